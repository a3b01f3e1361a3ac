// String values: bare words and braced strings with their escapes.
#include "bounded_text.h"
#include "char_reader.h"

using zelparse::BoundedText;
using zelparse::IsSpace;
using zelparse::TakeRun;

namespace {

// Counts every value byte and stores it while there is room.
struct ValueBytes {
    BoundedText text;
    uint64_t count;

    void Add(int c) {
        text.Put(c);
        ++count;
    }
    void operator()(const unsigned char* bytes, uint64_t n) {
        text.Put(bytes, n);
        count += n;
    }
};

// The low eight bits of (c - '0') * scale, the way an octal escape combines its characters.
unsigned OctalTerm(int c, int scale) { return static_cast<unsigned>((c - '0') * scale) & 0xFFu; }

}  // namespace

ParseResult ParseObject::ReadString(char* buffer, uint64_t size, uint64_t* count) {
    if (count) *count = 0;
    ValueBytes value{BoundedText(buffer, size), 0};
    int c = NextChar();
    if (c == '{') {
        for (;;) {
            TakeRun(this, zelparse::kBracedByte, UINT64_MAX, value);
            c = NextChar();
            if (c == -1 || c == '}') break;  // an unclosed string ends with the input
            if (c == '{') {
                UnreadChar(c);
                value.text.End();
                return Parse_Error_String;
            }
            if (c == '\n') continue;  // raw line ends are not part of the value
            if (c == '\\') {
                c = NextChar();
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
                        int second = NextChar();
                        int third = NextChar();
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
            TakeRun(this, zelparse::kBareByte, UINT64_MAX, value);
            c = NextChar();
            if (c == -1 || c == '{' || c == '}') break;
        }
        if (c != -1) UnreadChar(c);
    }
    value.text.End();
    if (count) *count = value.count;
    return Parse_OK;
}
