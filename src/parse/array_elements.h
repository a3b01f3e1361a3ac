// The elements of the arrays zeltable.h's ZELPARSE_ARRAY makes, as the parse sees them. An
// array entry's function reads each element itself (its value, brace and all) and refuses a
// value it cannot take with a plain result; asked, it tells what its array holds. With that the
// messages say what the text did: how many elements it gave for how many the array holds, that
// a value is no section, which element a fault inside one lies in. Nothing here runs but for
// an array entry.
#ifndef ZELPARSE_ARRAY_ELEMENTS_H
#define ZELPARSE_ARRAY_ELEMENTS_H

#include "../object/error_detail.h"
#include "parse_internal.h"
#include "zeltable.h"

// An array entry's function reading an element for the item of a level, with the data it was
// given (the record of the level, or the entry's target), on the frame of the call.
struct ParseObjectInternal::ArrayElement {
    const Level* level;
    ParseVar* entry;
    ParseVarProc function;
    void* target;
    const ArrayElement* outer;
};

namespace zelparse {

// Whether the entry is one that ZELPARSE_ARRAY made: its mark in data3, and a function.
inline bool IsArray(const ParseVar* entry) {
    return (static_cast<uint32_t>(FirstHalf(entry->data3)) & kArrayEntryBit) != 0 &&
           CellAs<ParseVarProc>(entry->data1);
}

// The array entry's function called to read its element, the element in the object's chain
// while it runs.
ParseResult CallArrayFunction(ParseObject& parser, ParseVar* entry, ParseVarProc function, void* target);

// The function ended the parse with result and recorded no detail: the detail of its own
// refusals (a block past the array's last element, a value that is no block, whose word is read
// on to be shown), the value begun at mark. False, with nothing recorded, for any other result,
// and where the function does not tell what its array holds.
bool RecordArrayRefusal(ParseObject& parser, ParseVar* entry, ParseVarProc function, void* target,
                        ParseResult result, ReaderMark mark);

// The index of the element an array's function is reading for the item of level: false when
// none is being read there, or the function does not tell it.
bool ElementIndex(const ParseObject& parser, const ParseObjectInternal::Level* level, uint64_t* index);

}  // namespace zelparse

#endif  // ZELPARSE_ARRAY_ELEMENTS_H
