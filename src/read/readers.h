// The internal readers that the parse loop and the value conversion stand on, beside the
// public ones (SkipWhitespace, GetToken, ReadString, ReadLine).
#ifndef ZELPARSE_READERS_H
#define ZELPARSE_READERS_H

#include <cstdint>

#include "zelparse.h"

namespace zelparse {

// What the next element of a section or of the file is, told by its first token.
enum class Element {
    Name,      // a name and its '='; the value's first character is next
    BareWord,  // a token no '=' follows, or one holding '{' (the keyword CONTAINER among them)
    Comment,   // a token beginning with "#" or "//"; the rest of its line is still to be read
    Close,     // a token beginning with '}': the end of the section
    End,       // the end of input, before a name or after one (the item is then dropped)
    // A name and its '=' that the scan of the area passed and did not take: the scan stands
    // at the value's first byte, a byte above ' ' (only for NextElement given a scan).
    NameBeforeValue,
};

// Reads the next element's first token into buffer (as GetToken, cut to size - 1 bytes) and,
// for a name, the '=' and the whitespace after it; a bare word's next character is given back.
// What it gives back may be left in the stream's read area instead (scan_reader.h). Given a
// scan, a name and its '=' found in the area may be left untaken in it instead: the caller
// then reads the value on from that scan, or takes what it passed (TakeLeaving) first.
// Given a spot, its line is 0, unless the reader looked on for the first token's '=', and past
// it, so far that the bytes it keeps behind it might no longer show the token: the token's
// place is then put there, found before.
class AreaScan;
struct TextSpot;
Element NextElement(ParseObject& parser, char* buffer, uint64_t size, AreaScan* value = nullptr,
                    TextSpot* spot = nullptr);

// What a word read as a name stands for, for a bare word that a table's bare-word function
// passed on: a comment, the end of the section, or a name.
Element KindOfName(const char* word);

// NextElement as a result: Parse_OK for a name, a comment or a closing brace (the caller looks
// at the buffer), Parse_Error_Corrupt for a bare word, Parse_Error_EOF at the end of input.
ParseResult GetItemName(ParseObject& parser, char* buffer, uint64_t size);

// After a '{': up to and including its matching '}', honouring backslashes.
// Parse_Error_Unexpected_EOF when the input ends first.
ParseResult SkipBlock(ParseObject& parser);

// Up to and including the character c, skipping blocks and the byte after every backslash.
// c is compared as a char widened with its sign. Parse_Error_EOF when the input ends first.
ParseResult SkipTo(ParseObject& parser, char c);

// The value of an item nothing takes, from its first character: a block, or the rest of the
// line.
ParseResult SkipValue(ParseObject& parser);

}  // namespace zelparse

#endif  // ZELPARSE_READERS_H
