// Array entries at work: the element being read kept in the object's chain, the facts their
// functions tell, and the details of what they refuse.
#include "array_elements.h"

#include "../read/char_reader.h"
#include "../read/reader_position.h"

namespace zelparse {

namespace {

using ArrayElement = ParseObjectInternal::ArrayElement;

// What the array holds, asked of its function with the data it reads into: false when the
// function does not tell (one an earlier zeltable.h made refuses the request as a write).
bool AskFacts(ParseObject& parser, const ParseVar* entry, ParseVarProc function, void* target,
              ArrayFacts* facts) {
    ParseVar request = *entry;
    request.flags |= kArrayWriteFlag | kArrayFactsFlag;
    facts->record = target;
    return function(&parser, facts, &request) == Parse_OK && facts->member;
}

// The value the function refused, from its first byte, which the function read, on through
// the rest of its word: the first bytes of it, and whether more followed.
struct RefusedWord {
    unsigned char bytes[65];
    uint64_t length = 0;
    bool cut = false;
    bool known = false;
};

void ReadRefusedWord(ParseObject& parser, ReaderMark mark, RefusedWord* word) {
    if (!BytesSinceMark(parser, mark, word->bytes, sizeof word->bytes, &word->length)) return;
    word->known = true;
    // A bare word as the string reader reads it: only the bytes after the first end it at a brace.
    if (word->length == 0) {
        const int first = parser.ReadChar();
        if (first == -1 || IsSpace(first)) {
            if (first != -1) UnreadChar(parser, first);
            return;
        }
        word->bytes[word->length++] = static_cast<unsigned char>(first);
    }
    for (;;) {
        const int c = parser.ReadChar();
        if (c == -1 || IsSpace(c) || c == '{' || c == '}') {
            if (c != -1) UnreadChar(parser, c);
            return;
        }
        if (word->length < sizeof word->bytes)
            word->bytes[word->length++] = static_cast<unsigned char>(c);
        else
            word->cut = true;
    }
}

}  // namespace

ParseResult CallArrayFunction(ParseObject& parser, ParseVar* entry, ParseVarProc function, void* target) {
    const ArrayElement element{ParseObjectInternal::LevelOf(parser), entry, function, target,
                               ParseObjectInternal::ElementsOf(parser)};
    ParseObjectInternal::SetElements(parser, &element);
    const ParseResult result = function(&parser, target, entry);
    ParseObjectInternal::SetElements(parser, element.outer);
    return result;
}

bool RecordArrayRefusal(ParseObject& parser, ParseVar* entry, ParseVarProc function, void* target,
                        ParseResult result, ReaderMark mark) {
    if (result == Parse_Error_Corrupt) {
        RefusedWord word;
        ReadRefusedWord(parser, mark, &word);
        DetailFacts facts{result, DetailKind::ArrayNotSection, SpotOfMark(parser, mark)};
        if (word.known) {
            facts.value = reinterpret_cast<const char*>(word.bytes);
            facts.valueLength = word.length;
            facts.valueCut = word.cut;
        }
        RecordDetail(parser, facts);
        return true;
    }
    if (result != Parse_Error_Multiple) return false;
    ArrayFacts array;
    if (!AskFacts(parser, entry, function, target, &array) || !array.counted || array.inUse < array.size)
        return false;
    DetailFacts facts{result,
                      array.inUse == array.size ? DetailKind::ArrayFull : DetailKind::ArrayCountOutside,
                      SpotOfMark(parser, mark)};
    facts.array = &array;
    RecordDetail(parser, facts);
    return true;
}

bool ElementIndex(const ParseObject& parser, const ParseObjectInternal::Level* level, uint64_t* index) {
    for (const ArrayElement* element = ParseObjectInternal::ElementsOf(parser); element;
         element = element->outer) {
        if (element->level != level) continue;
        // The function tells without reading or changing anything of the object's.
        ArrayFacts array;
        if (!AskFacts(const_cast<ParseObject&>(parser), element->entry, element->function, element->target,
                      &array) ||
            !array.counted || array.inUse >= array.size)
            return false;
        *index = array.inUse;
        return true;
    }
    return false;
}

}  // namespace zelparse
