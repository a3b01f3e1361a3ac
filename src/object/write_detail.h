// The detail of a record WriteRecord refused: which entry, by its path, and why, for
// GetErrorDetail to give as "FILE: 'server.mode' = 5 has no word in its list (slow, fast)".
#ifndef ZELPARSE_WRITE_DETAIL_H
#define ZELPARSE_WRITE_DETAIL_H

#include <cstdint>

#include "zelparse.h"

namespace zelparse {

// The sections an entry is written in, innermost first: the named Table entries WriteRecord
// entered, and around them those of the WriteRecord whose write function called it.
struct WritePath {
    const char* name;
    const WritePath* outer;
};

// Why WriteRecord refused an entry.
enum class WriteRefusal {
    NoListWord,     // the index is outside the list (or there is no list)
    SameListWord,   // the index's word equals an earlier one without regard to case
    EmptyListWord,  // the index's word is empty
    SplitListWord,  // the index's word holds whitespace or '=': it would not read back whole
    LongListWord,   // the index's word is longer than a word is read with
    NoTerminator,   // a fixed string whose array holds no terminating zero
    BadSize,        // a size the type has no reader for
    NoRecord,       // a value entry at a level whose record is null
    TooDeep,        // a section deeper than the reader reads
    MergedTooDeep,  // tables merged deeper than that
    WriteFunction,  // the write function returned false without a result of its own
};

struct WriteFacts {
    ParseResult code;
    WriteRefusal refusal;
    const ParseVar* entry;
    const WritePath* path;  // the sections around the entry
    uint32_t value = 0;     // the member's bits: a list index
    uint32_t earlier = 0;   // the index of the earlier word a SameListWord equals
};

// Records the refusal as the object's detail, the one before released; without memory none.
void RecordWriteRefusal(ParseObject& out, const WriteFacts& facts);

// No memory for the line of the item or section named by the first length bytes of name.
void RecordWriteOutOfMemory(ParseObject& out, const char* name, uint64_t length);

}  // namespace zelparse

#endif  // ZELPARSE_WRITE_DETAIL_H
