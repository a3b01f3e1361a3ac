// The string value reader, for any kind of destination. A Sink takes value bytes one at a time
// (Add) and in runs (operator()), and ends the text (End); it counts what it is given.
#ifndef ZELPARSE_STRING_READER_H
#define ZELPARSE_STRING_READER_H

#include "char_reader.h"
#include "scan_reader.h"

namespace zelparse {

// The low eight bits of (c - '0') * scale, the way an octal escape combines its characters.
inline unsigned OctalTerm(int c, int scale) { return static_cast<unsigned>((c - '0') * scale) & 0xFFu; }

// The byte an escape that is no octal one stands for, c being the character after its
// backslash: \b, \n, \r and \t their control bytes, 0x80 to 0x9F the control byte 0x80 below
// (written so), any other character itself.
inline int EscapedChar(int c) {
    switch (c) {
    case 'b': return 0x08;
    case 'n': return 0x0A;
    case 'r': return 0x0D;
    case 't': return 0x09;
    default: return c >= 0x80 && c <= 0x9F ? c - 0x80 : c;
    }
}

// Ends a braced value that the end of input cut off: what was read stays, terminated.
template <typename Sink>
ParseResult CutOffValue(ParseObject& parser, Sink& value) {
    value.End();
    return CutOff(parser);
}

// ReadString's body, for any kind of destination. A braced value that the end of input cuts
// off ends as CutOffValue ends it; a bare one that a failed read ends, as a failed read. With
// kLeaveEnd, the byte that ends a bare word is left in the read area where it can be
// (scan_reader.h).
template <bool kLeaveEnd = false, typename Sink>
ParseResult ReadStringInto(ParseObject& parser, Sink& value) {
    int c = parser.ReadChar();
    if (c == '{') {
        for (;;) {
            TakeRun(parser, kBlockByte, UINT64_MAX, value);
            c = parser.ReadChar();
            if (c == '}') break;
            if (c == -1) return CutOffValue(parser, value);
            if (c == '{') {
                UnreadChar(parser, c);
                value.End();
                return Parse_Error_String;
            }
            if (c == '\n') continue;  // raw line ends are not part of the value
            if (c == '\\') {
                c = parser.ReadChar();
                if (c == -1) return CutOffValue(parser, value);
                if (c >= '0' && c <= '7') {
                    // Always two more characters, whatever they are. The end of input among
                    // them cuts the value off after the byte the terms read make.
                    unsigned byte = OctalTerm(c, 64);
                    int next = parser.ReadChar();
                    if (next != -1) {
                        byte |= OctalTerm(next, 8);
                        next = parser.ReadChar();
                        if (next != -1) byte |= OctalTerm(next, 1);
                    }
                    c = static_cast<int>(byte);
                    if (next == -1) {
                        value.Add(c);
                        return CutOffValue(parser, value);
                    }
                } else {
                    c = EscapedChar(c);
                }
            }
            value.Add(c);
        }
    } else if (c != -1) {
        // A bare word; only the bytes after the first end it at a brace.
        while (!IsSpace(c)) {
            value.Add(c);
            TakeRun(parser, kBareByte, UINT64_MAX, value);
            if (kLeaveEnd && LeaveWordEnd(parser)) {
                value.End();
                return Parse_OK;
            }
            c = parser.ReadChar();
            if (c == -1 || c == '{' || c == '}') break;
        }
        if (c != -1) UnreadChar(parser, c);
    }
    value.End();
    return c == -1 && ReadFailed(parser) ? Parse_Error_Invalid_File : Parse_OK;
}

// ReadString for a string value of the parse loop: the byte that ends a bare word may be left
// in the read area.
ParseResult ReadStringLeavingEnd(ParseObject& parser, char* buffer, uint64_t size, uint64_t* count);

}  // namespace zelparse

#endif  // ZELPARSE_STRING_READER_H
