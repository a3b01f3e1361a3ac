// The detail of an error, recorded where the error happens: what the parse loop knows then
// (the item, its entry, the value as read, the place) goes in, the message GetErrorDetail gives
// comes out. Nothing here runs unless an error is being reported.
#ifndef ZELPARSE_ERROR_DETAIL_H
#define ZELPARSE_ERROR_DETAIL_H

#include <cstdint>

#include "../read/reader_position.h"
#include "object_internal.h"

namespace zelparse {
class TableCache;
class TableIndex;
struct ArrayFacts;
}  // namespace zelparse

// One table level being parsed, on the parse loop's stack; the object points at the innermost.
struct ParseObjectInternal::Level {
    const char* item;   // the name of the item being read at this level, as written
    uint64_t openLine;  // the line the level began on
    const Level* outer;
    // The item's name is a bare word that the level's bare-word function passed on, which has
    // no '=' to find it by: the word's place.
    bool passedOn;
    zelparse::TextSpot bareSpot;
    // The prepared tables of the Parse call, and the level's own, or null (src/parse/level_entries.h).
    zelparse::TableCache* tables;
    const zelparse::TableIndex* index;
};

namespace zelparse {

// The shapes of the messages (GetErrorDetail in zelparse.h shows each).
enum class DetailKind {
    AboveMaximum,       // a number above its limit
    BelowMinimum,       // a number below its limit
    NotANumber,         // a word that is no number of the entry's type
    Unchecked,          // a NaN against limits
    NotABool,           // a word that is no bool word
    NotInList,          // a word that is not in the entry's list
    TooLong,            // a string longer than its array holds
    RawBrace,           // a '{' inside a braced value, which began at line and column
    EndInSection,       // the input ended inside a section
    EndInValue,         // the input ended inside a braced value or a block
    EndInComment,       // the input ended inside a block a comment opened
    RequiredMissing,    // a required item missing at the end of its section
    RequiredOrder,      // a required item missing when an item of higher order came
    GivenTwice,         // an item given a second time
    SecondCatchAll,     // a second item for a catch-all that takes one
    BareWord,           // a word without '=' where nothing takes bare words
    StrayClose,         // a '}' at the top level
    NotASection,        // a section's value that does not begin with '{'
    TooDeep,            // a section nested deeper than the parse goes
    FunctionResult,     // a caller's function ended the parse
    OutOfMemory,        // no memory for a value's copy
    ReadFailed,         // a Read of the stream failed
    Aborted,            // the abort function stopped the parse
    UnknownItem,        // (strict) an item no entry takes
    ArrayFull,          // an array's element past its last one
    ArrayCountOutside,  // an array's element, the record's count outside the array
    ArrayNotSection,    // an array's element that does not begin with '{'
};

// Whose function a FunctionResult names.
enum class FunctionRole { Before, After, Value, Container, BareWord };

// A word value that took in the '}' written right after it (braces end no word), so that the
// brace closes nothing: where the braces it ends with begin, and the word as read (its first
// bytes, and whether more followed).
struct BraceWord {
    TextSpot brace;
    const char* word;
    uint64_t length;
    bool cut;
};

struct DetailFacts {
    ParseResult code;
    DetailKind kind;
    TextSpot spot;
    // The item, as the text or the entry spells it; null: the innermost level's item. The
    // levels around it give its path.
    const char* item = nullptr;
    const ParseVar* entry = nullptr;  // the item's entry: its limits, its words, its capacity
    // The value as read (a word, or a string's bytes, shown in braces), and whether more
    // bytes of it followed these.
    const char* value = nullptr;
    uint64_t valueLength = 0;
    bool valueIsString = false;
    bool valueCut = false;
    uint64_t line = 0;            // where the section, value or comment began
    uint64_t column = 0;          // and its column, where told (0: not known)
    const char* other = nullptr;  // the later item of an order error; the name suggested
    FunctionRole role = FunctionRole::Value;
    // A FunctionResult: the caller's texts counted before the function ran, to tell whether
    // the text it gave is its own.
    uint32_t callerTexts = 0;
    // The word whose '}' is the cause: of a section left open at the end, of a word refused.
    const BraceWord* braceWord = nullptr;
    // What an array holds, as its function told.
    const ArrayFacts* array = nullptr;
};

// Makes the message and keeps it in the object as the current detail, the one before
// released; without memory the object keeps none, and GetErrorDetail gives the plain form.
void RecordDetail(ParseObject& parser, const DetailFacts& facts);

// The detail of a message made elsewhere (the writers' refusals): room for length bytes, which
// the caller fills, and its terminator, kept in the object as the current detail, the one
// before released; null without memory, and the plain form stands. A spot of line 0 has no
// place: GetErrorDetail writes "FILE: " before the message.
char* NewDetailText(ParseObject& parser, ParseResult code, TextSpot spot, uint64_t length);

// A caller's function ended the parse with result: its detail, unless one with that result
// was recorded while it ran (by a Parse it called), which then stands.
void RecordFunctionResult(ParseObject& parser, ParseResult result, FunctionRole role, const char* item,
                          TextSpot spot, uint32_t detailsBefore, uint32_t callerTextsBefore);

// The code of the current detail, Parse_OK when there is none.
ParseResult DetailCode(const ParseObject& parser);

}  // namespace zelparse

#endif  // ZELPARSE_ERROR_DETAIL_H
