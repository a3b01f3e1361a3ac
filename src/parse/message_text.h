// The text of a message, counted first and written after: what GetErrorDetail's messages, read
// or written, are made of.
#ifndef ZELPARSE_MESSAGE_TEXT_H
#define ZELPARSE_MESSAGE_TEXT_H

#include <charconv>
#include <cstdint>
#include <cstring>

#include "../format/decimal_text.h"
#include "../format/escapes.h"

class ParseObject;

namespace zelparse {

// Text that is counted first and written after, into a block of the length counted; given
// the object, the paths it writes name the array elements being read in it.
class Text {
public:
    explicit Text(char* out, const ParseObject* parser = nullptr) : mOut(out), mParser(parser) {}

    const ParseObject* Parser() const { return mParser; }

    void Put(char c) {
        if (mOut) mOut[mLength] = c;
        ++mLength;
    }
    void Put(const char* text) {
        while (*text) Put(*text++);
    }
    template <typename Integer>
    void Decimal(Integer n) {
        char digits[20];
        const char* end = DecimalText(digits, n);
        for (const char* p = digits; p != end; ++p) Put(*p);
    }
    void Number(uint64_t n) { Decimal(n); }
    void Signed(int64_t n) { Decimal(n); }
    template <typename T>
    void Float(T value) {
        char digits[64];
        const std::to_chars_result made = std::to_chars(digits, digits + sizeof digits, value);
        for (const char* p = digits; p != made.ptr; ++p) Put(*p);
    }
    // Bytes as a braced string escapes them: the control bytes, the backslash and, inside
    // braces, the braces. A byte 0x7F is shown as \177.
    void Escaped(const char* bytes, uint64_t count, bool inBraces) {
        for (uint64_t i = 0; i < count; ++i) {
            const unsigned char byte = static_cast<unsigned char>(bytes[i]);
            char escape[4];
            if (const int length = ShownEscape(byte, escape)) {
                for (int j = 0; j < length; ++j) Put(escape[j]);
            } else if (inBraces && (byte == '{' || byte == '}')) {
                Put(kEscapeByte);
                Put(static_cast<char>(byte));
            } else {
                Put(static_cast<char>(byte));
            }
        }
    }
    void Escaped(const char* text) { Escaped(text, std::strlen(text), false); }
    uint64_t Length() const { return mLength; }

private:
    char* mOut;
    const ParseObject* mParser;
    uint64_t mLength = 0;
};

// The first count bytes of text, or fewer so that a UTF-8 character is not split.
inline uint64_t WholeCharacters(const char* text, uint64_t count) {
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
    return count;
}

}  // namespace zelparse

#endif  // ZELPARSE_MESSAGE_TEXT_H
