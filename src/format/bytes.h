// The bytes the format gives a meaning, for the readers and the writers alike: whitespace, the
// line ends, the byte that ends the input, the bytes a string value cannot hold bare or
// written as they are, and a table of byte classes built from these rules (the words that
// begin comments are in words.h).
#ifndef ZELPARSE_FORMAT_BYTES_H
#define ZELPARSE_FORMAT_BYTES_H

#include <cstdint>

namespace zelparse {

// The six whitespace bytes of the format, whatever the locale says.
constexpr bool IsSpace(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The UTF-8 byte-order mark that editors put at the start of a file: a reader drops it there,
// before the first line, rather than take it into the first item's name.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr uint64_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

// The byte that ends the input inside a stream, as the end of the stream does.
constexpr int kEndOfInputByte = 0x04;

// A byte of the stream as the character reader gives it: 0 to 255, or -1 for the byte that
// ends the input.
constexpr int CharOfByte(int byte) { return byte == kEndOfInputByte ? -1 : byte; }

// A CR LF pair, a lone CR and a lone LF are each one line end. The bytes of the line end that
// begins with first, second being the byte after it (-1 for none): 2 for a CR LF, 1 for a lone
// CR or an LF, 0 when first begins no line end.
constexpr bool IsLineEndByte(int c) { return c == '\n' || c == '\r'; }
constexpr int LineEndLength(int first, int second) {
    return first == '\r' ? (second == '\n' ? 2 : 1) : first == '\n' ? 1 : 0;
}
// Whether byte is the last byte of a line end, next being the byte after it (-1 for none): an
// LF, or a CR that no LF follows.
constexpr bool EndsLine(int byte, int next) { return byte == '\n' || (byte == '\r' && next != '\n'); }

// A byte that a braced string writes behind a backslash: the control bytes, the braces and the
// backslash itself.
constexpr bool IsEscapedByte(int byte) { return byte < 0x20 || byte == '{' || byte == '}' || byte == '\\'; }

// A byte that keeps a string value from being written bare: every escaped byte, and the space,
// which would end a bare word.
constexpr bool NeedsBracesByte(int byte) { return IsEscapedByte(byte) || byte == ' '; }

// Classes of bytes, one bit each, looked up in one table. The readers take bytes of their
// classes as they are, in runs straight from the stream's buffer: none of those is a line end,
// the byte 0x04 or anything else a reader looks at. The writers test the last two.
enum : uint8_t {
    kTokenByte = 0x01,      // not whitespace, '=' (braces belong to tokens)
    kBareByte = 0x02,       // not whitespace, '{', '}'
    kBlockByte = 0x04,      // inside braces (strings, skipped blocks): not '{', '}', backslash, CR, LF
    kLineByte = 0x08,       // not CR, LF
    kBlankByte = 0x10,      // whitespace that is not a line end
    kPlainByte = 0x20,      // written as it is inside braces: not an escaped byte
    kBareValueByte = 0x40,  // may stand in a value written bare: not a byte that needs braces
    kNameByte = 0x80,       // a token byte that is neither '{' nor 0, which a name holds
};

struct ByteClasses {
    uint8_t of[256];
    constexpr ByteClasses() : of() {
        for (int b = 0; b < 256; ++b) {
            const bool space = IsSpace(b);
            const bool lineEnd = IsLineEndByte(b);
            const bool brace = b == '{' || b == '}';
            uint8_t bits = 0;
            if (b != kEndOfInputByte) {
                if (!space && b != '=') bits |= kTokenByte;
                if (!space && b != '=' && b != '{' && b != 0) bits |= kNameByte;
                if (!space && !brace) bits |= kBareByte;
                if (!brace && b != '\\' && !lineEnd) bits |= kBlockByte;
                if (!lineEnd) bits |= kLineByte;
                if (space && !lineEnd) bits |= kBlankByte;
            }
            if (!IsEscapedByte(b)) bits |= kPlainByte;
            if (!NeedsBracesByte(b)) bits |= kBareValueByte;
            of[b] = bits;
        }
    }
};
inline constexpr ByteClasses kByteClasses{};

// Whether the byte belongs to the class.
constexpr bool ByteIs(unsigned char byte, uint8_t byteClass) {
    return (kByteClasses.of[byte] & byteClass) != 0;
}

}  // namespace zelparse

#endif  // ZELPARSE_FORMAT_BYTES_H
