// The value of an item that an entry ignores (Parse_Callback_Ignore): skipped as the value of
// an item no entry takes is skipped.
#include "../object/error_detail.h"
#include "../read/readers.h"
#include "parse_internal.h"

namespace zelparse {

// The end of input after a word is the end of its line: the item is whole, and the next element
// the level reads tells what that end means (the normal end at the top level, a section left
// open inside one). A block it cuts off is the value's own end of file.
ParseResult IgnoreValue(ParseObject& parser) {
    const uint64_t line = parser.mLineNumber;
    const ParseResult result = SkipValue(parser);
    if (result == Parse_Error_EOF) return Parse_OK;
    if (result == Parse_Error_Unexpected_EOF) {
        DetailFacts facts{result, DetailKind::EndInValue, SpotAtEnd(parser)};
        facts.line = line;
        RecordDetail(parser, facts);
    }
    return result;
}

}  // namespace zelparse
