// The string value reader, for any kind of destination. A Sink takes value bytes one at a time
// (Add) and in runs (operator()), and ends the text (End); it counts what it is given.
#ifndef ZELPARSE_STRING_READER_H
#define ZELPARSE_STRING_READER_H

#include "char_reader.h"

namespace zelparse {

// The low eight bits of (c - '0') * scale, the way an octal escape combines its characters.
inline unsigned OctalTerm(int c, int scale) { return static_cast<unsigned>((c - '0') * scale) & 0xFFu; }

// ReadString's body, for any kind of destination.
template <typename Sink>
ParseResult ReadStringInto(ParseObject& parser, Sink& value) {
    int c = parser.ReadChar();
    if (c == '{') {
        for (;;) {
            TakeRun(parser, kBlockByte, UINT64_MAX, value);
            c = parser.ReadChar();
            if (c == -1 || c == '}') break;  // an unclosed string ends with the input
            if (c == '{') {
                UnreadChar(parser, c);
                value.End();
                return Parse_Error_String;
            }
            if (c == '\n') continue;  // raw line ends are not part of the value
            if (c == '\\') {
                c = parser.ReadChar();
                if (c == -1) break;
                switch (c) {
                case 'b': c = 0x08; break;
                case 'n': c = 0x0A; break;
                case 'r': c = 0x0D; break;
                case 't': c = 0x09; break;
                default:
                    if (c >= '0' && c <= '7') {
                        // Always two more characters, whatever they are; one that is the end
                        // of input adds nothing.
                        int second = parser.ReadChar();
                        int third = parser.ReadChar();
                        unsigned byte = OctalTerm(c, 64);
                        if (second != -1) byte |= OctalTerm(second, 8);
                        if (third != -1) byte |= OctalTerm(third, 1);
                        c = static_cast<int>(byte);
                    } else if (c >= 0x80 && c <= 0x9F) {
                        c -= 0x80;  // a control byte, written with 0x80 added
                    }
                    break;
                }
            }
            value.Add(c);
        }
    } else if (c != -1) {
        // A bare word; only the bytes after the first end it at a brace.
        while (!IsSpace(c)) {
            value.Add(c);
            TakeRun(parser, kBareByte, UINT64_MAX, value);
            c = parser.ReadChar();
            if (c == -1 || c == '{' || c == '}') break;
        }
        if (c != -1) UnreadChar(parser, c);
    }
    value.End();
    return Parse_OK;
}

}  // namespace zelparse

#endif  // ZELPARSE_STRING_READER_H
