// The writers' own steps. PutChar, PutString, PutRun, PutJoined and PutFormat write only while
// the object's result is Parse_OK, set Parse_Error_Write when the stream refuses, and return
// the result; the others are made of them. Where the stream's write area has room, the steps
// fill it in place (write_area.h says when that stands in for the stream's own calls).
#ifndef ZELPARSE_OUTPUT_H
#define ZELPARSE_OUTPUT_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "zelparse.h"

namespace zelparse {

// The joined texts (PutJoined's, and the part of an item's or a section's line that is not
// indentation) take memory of their own from this length on, as ZelIO::VPrintf formats a
// text too long for its stack buffer of this size, and are never put in place: a line that
// long fails with Parse_Error_Write when that memory cannot be had.
constexpr uint64_t kJoinedOnStack = 1024;

// A text the writers join with others into one Write.
struct Piece {
    const char* data;
    size_t length;
};

ParseResult PutChar(ParseObject& out, char c);
ParseResult PutString(ParseObject& out, const char* text);
// length bytes with one Write.
ParseResult PutRun(ParseObject& out, const char* data, uint64_t length);
// The pieces joined with one Write, as PutFormat writes the text it formats: up to 1023 bytes
// in place or from the stack, a longer text from memory of its size. The first piece is the
// name of the item or section the line begins: without that memory the result is
// Parse_Error_Memory, with a detail that names it.
ParseResult PutJoined(ParseObject& out, const Piece* pieces, int count);
ParseResult PutFormat(ParseObject& out, const char* format, ...) ZELPARSE_PRINTF(2, 3);
ParseResult PutVFormat(ParseObject& out, const char* format, va_list args);
// One tab per open section, none with Parse_Quiet.
ParseResult PutIndent(ParseObject& out);
// The tabs PutIndent writes: the depth, or 0 with Parse_Quiet or below zero.
int32_t IndentTabs(const ParseObject& out);
// CR LF, or one space with Parse_No_New_Line.
ParseResult PutNewLine(ParseObject& out);
// The body of a braced string: every byte, escaped where it must be, wrapped when long.
ParseResult PutEscaped(ParseObject& out, const char* data, uint64_t length);
// The bytes in braces; {} for none.
ParseResult PutBraced(ParseObject& out, const char* data, uint64_t length);
// A string value: bare when it can be read back as one word, else braced.
ParseResult PutValue(ParseObject& out, const char* text);

// The lines of the item writers, indented: "name = word" and CR LF whatever Parse_No_New_Line
// says, as every number and bool item is written; "name = " and the text as PutValue writes
// it, then the line end of PutNewLine.
ParseResult PutWordItem(ParseObject& out, const char* name, const char* word, size_t wordLength);
ParseResult PutTextItem(ParseObject& out, const char* name, const char* text);

}  // namespace zelparse

#endif  // ZELPARSE_OUTPUT_H
