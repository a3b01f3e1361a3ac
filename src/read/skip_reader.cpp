// Skipping blocks, the rest of a line, and values nothing takes.
#include "char_reader.h"
#include "readers.h"

namespace zelparse {

ParseResult SkipBlock(ParseObject& parser) {
    uint64_t depth = 1;
    for (;;) {
        SkipRun(parser, kBlockByte);
        int c = parser.ReadChar();
        if (c == -1) return Parse_Error_Unexpected_EOF;
        if (c == '\\') {
            // The escaped character is not looked at, so an escaped brace does not count.
            if (parser.ReadChar() == -1) return Parse_Error_Unexpected_EOF;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return Parse_OK;
        }
    }
}

ParseResult SkipTo(ParseObject& parser, char target) {
    // Compared as a char widened with its sign, so only a character below 0x80 is ever found.
    const int wanted = static_cast<signed char>(target);  // NOLINT(bugprone-signed-char-misuse)
    for (;;) {
        if (wanted == '\n') SkipRun(parser, kBlockByte);
        int c = parser.ReadChar();
        if (c == -1) return Parse_Error_EOF;
        if (c == '\\') {
            if (parser.ReadChar() == -1) return Parse_Error_EOF;
        } else if (c == wanted) {
            return Parse_OK;
        } else if (c == '{') {
            ParseResult result = SkipBlock(parser);
            if (result != Parse_OK) return result;
        }
    }
}

ParseResult SkipValue(ParseObject& parser) {
    int c = parser.ReadChar();
    if (c == '{') return SkipBlock(parser);
    if (c == '\n') return Parse_OK;
    // The first character is not looked at again: a backslash there hides nothing.
    return SkipTo(parser, '\n');
}

}  // namespace zelparse
