// The escapes of a braced string. A backslash escapes the character after it: the letters b,
// n, r and t stand for the control bytes 0x08, 0x0A, 0x0D and 0x09; an octal digit begins an
// octal escape of three characters, the two after it taken whatever they are; a byte from
// 0x80 to 0x9F stands for the control byte 0x80 below it; any other character stands for
// itself. The reader and the document decode them, the writers write the control bytes, the
// braces and the backslash so, and messages show the bytes of names and values in the same
// escapes, with an octal escape for a control byte that has no letter.
#ifndef ZELPARSE_FORMAT_ESCAPES_H
#define ZELPARSE_FORMAT_ESCAPES_H

#include "inlining.h"

namespace zelparse {

// The byte that begins every escape.
constexpr char kEscapeByte = '\\';

// An octal escape: its first character, an octal digit, and the characters after it, counted
// with the first.
constexpr bool IsOctalDigit(int c) { return c >= '0' && c <= '7'; }
constexpr int kOctalEscapeDigits = 3;

// The low eight bits of (c - '0') * scale, the way an octal escape combines its characters.
constexpr unsigned OctalTerm(int c, int scale) { return static_cast<unsigned>((c - '0') * scale) & 0xFFu; }

// The letter written after a backslash for a control byte that has one; 0 for every other
// byte.
constexpr char EscapeLetter(unsigned char byte) {
    switch (byte) {
    case 0x08: return 'b';
    case 0x09: return 't';
    case 0x0A: return 'n';
    case 0x0D: return 'r';
    default: return 0;
    }
}

// The byte an escape that is no octal one stands for, c being the character after its
// backslash: the letters their control bytes, 0x80 to 0x9F the control byte 0x80 below, any
// other character itself.
constexpr int EscapedChar(int c) {
    switch (c) {
    case 'b': return 0x08;
    case 'n': return 0x0A;
    case 'r': return 0x0D;
    case 't': return 0x09;
    default: return c >= 0x80 && c <= 0x9F ? c - 0x80 : c;
    }
}

// The character the writers put after a backslash for a byte that needs an escape (a control
// byte, a brace, the backslash): a control byte's letter, or the byte with 0x80 added for one
// without; a brace or the backslash as it is. EscapedChar gives the byte back.
constexpr char EscapeOf(unsigned char byte) {
    if (byte >= 0x20) return static_cast<char>(byte);
    const char letter = EscapeLetter(byte);
    return letter ? letter : static_cast<char>(byte + 0x80);
}

// The byte the escape after a backslash stands for, its characters read with next() (a
// character, or -1 for the end of input): -1 when the input ends right after the backslash.
// An octal escape always takes its two more characters, whatever they are; the end of input
// among them ends it after the byte the characters read make, and sets *cut (which is
// otherwise left as it is).
template <typename Next>
ZELPARSE_ALWAYS_INLINE int DecodeEscape(Next&& next, bool* cut) {
    int c = next();
    if (c == -1) return -1;
    if (!IsOctalDigit(c)) return EscapedChar(c);
    unsigned byte = 0;
    for (int i = 1, scale = 1 << (3 * (kOctalEscapeDigits - 1));; ++i, scale /= 8) {
        byte |= OctalTerm(c, scale);
        if (i == kOctalEscapeDigits) break;
        c = next();
        if (c == -1) {
            *cut = true;
            break;
        }
    }
    return static_cast<int>(byte);
}

// How a message shows a byte of a name or a value: a control byte with a letter, and the
// backslash, as their escape; every other control byte and 0x7F as an octal escape. The
// escape into out (at most four bytes) and its length; 0 for a byte shown as it is.
inline int ShownEscape(unsigned char byte, char* out) {
    out[0] = kEscapeByte;
    if (byte == kEscapeByte) {
        out[1] = kEscapeByte;
        return 2;
    }
    if (const char letter = EscapeLetter(byte)) {
        out[1] = letter;
        return 2;
    }
    if (byte >= 0x20 && byte != 0x7F) return 0;
    out[1] = static_cast<char>('0' + (byte >> 6));
    out[2] = static_cast<char>('0' + ((byte >> 3) & 7));
    out[3] = static_cast<char>('0' + (byte & 7));
    return 1 + kOctalEscapeDigits;
}

}  // namespace zelparse

#endif  // ZELPARSE_FORMAT_ESCAPES_H
