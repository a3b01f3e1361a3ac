// The writers' own steps. PutChar, PutString and PutFormat write only while the object's result
// is Parse_OK, set Parse_Error_Write when the stream refuses, and return the result; the others
// are made of them.
#ifndef ZELPARSE_OUTPUT_H
#define ZELPARSE_OUTPUT_H

#include <cstdarg>
#include <cstdint>

#include "zelparse.h"

namespace zelparse {

ParseResult PutChar(ParseObject& out, char c);
ParseResult PutString(ParseObject& out, const char* text);
ParseResult PutFormat(ParseObject& out, const char* format, ...) ZELPARSE_PRINTF(2, 3);
ParseResult PutVFormat(ParseObject& out, const char* format, va_list args);
// One tab per open section, none with Parse_Quiet.
ParseResult PutIndent(ParseObject& out);
// CR LF, or one space with Parse_No_New_Line.
ParseResult PutNewLine(ParseObject& out);
// The body of a braced string: every byte, escaped where it must be, wrapped when long.
ParseResult PutEscaped(ParseObject& out, const char* data, uint64_t length);
// The bytes in braces; {} for none.
ParseResult PutBraced(ParseObject& out, const char* data, uint64_t length);
// A string value: bare when it can be read back as one word, else braced.
ParseResult PutValue(ParseObject& out, const char* text);

}  // namespace zelparse

#endif  // ZELPARSE_OUTPUT_H
