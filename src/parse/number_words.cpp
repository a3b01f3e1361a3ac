// Number and boolean words, read the same whatever locale the host application has set.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "parse_internal.h"

namespace zelparse {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Beyond this a magnitude only needs to be known as too large.
const uint64_t kMagnitudeCap = uint64_t(1) << 40;

// After a leading - or +, which negative tells.
const char* SkipSign(const char* word, bool* negative) {
    *negative = *word == '-';
    return (*word == '-' || *word == '+') ? word + 1 : word;
}

// The signed 32-bit value of a sign and a magnitude, saturated, and which way it overflowed.
IntegerWord Saturate(bool negative, uint64_t magnitude) {
    if (negative) {
        if (magnitude > uint64_t(INT32_MAX) + 1) return {INT32_MIN, -1};
        return {static_cast<int32_t>(-static_cast<int64_t>(magnitude)), 0};
    }
    if (magnitude > uint64_t(INT32_MAX)) return {INT32_MAX, 1};
    return {static_cast<int32_t>(magnitude), 0};
}

}  // namespace

IntegerWord ParseDecimal(const char* word) {
    bool negative;
    word = SkipSign(word, &negative);
    uint64_t magnitude = 0;
    for (; IsDigit(*word); ++word)
        if (magnitude < kMagnitudeCap) magnitude = magnitude * 10 + static_cast<uint64_t>(*word - '0');
    return Saturate(negative, magnitude);
}

// A positive word of up to 32 significant bits is its bit pattern, read back as signed; a
// negative one, and anything wider, is a signed number like a decimal word.
IntegerWord ParseHex(const char* word) {
    bool negative;
    word = SkipSign(word, &negative);
    if (word[0] == '0' && (word[1] == 'x' || word[1] == 'X') && HexDigit(word[2]) >= 0) word += 2;
    uint64_t magnitude = 0;
    for (int digit; (digit = HexDigit(*word)) >= 0; ++word)
        if (magnitude < kMagnitudeCap) magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
    if (!negative && magnitude <= UINT32_MAX)
        return {static_cast<int32_t>(static_cast<uint32_t>(magnitude)), 0};
    return Saturate(negative, magnitude);
}

// As atof reads in the "C" locale. Where the host's locale has another decimal point, strtod
// is given the text with that point in place of '.', and the text ends at a character of the
// locale's point, which the "C" locale would not take either.
double ParseFloat(const char* word) {
    const char* point = std::localeconv()->decimal_point;
    if (!point || !*point || std::strcmp(point, ".") == 0) return std::strtod(word, nullptr);
    const size_t pointLength = std::strlen(point);
    char text[2048];
    size_t length = 0;
    for (; *word && length + pointLength < sizeof text; ++word) {
        if (*word == '.') {
            std::memcpy(text + length, point, pointLength);
            length += pointLength;
        } else if (*word == point[0]) {
            break;
        } else {
            text[length++] = *word;
        }
    }
    text[length] = '\0';
    return std::strtod(text, nullptr);
}

int FloatOverflow(const char* word, double value, uint64_t size) {
    bool negative;
    const char first = *SkipSign(word, &negative);
    if (first == 'i' || first == 'I' || std::isnan(value)) return 0;  // inf, infinity, nan
    const bool beyond = size == 4 ? std::isinf(static_cast<float>(value)) : std::isinf(value);
    if (!beyond) return 0;
    return value < 0 ? -1 : 1;
}

bool IsTrueWord(const char* word) {
    return EqualNoCase(word, "true") || EqualNoCase(word, "yes") || std::strcmp(word, "1") == 0;
}

bool IsFalseWord(const char* word) {
    return EqualNoCase(word, "false") || EqualNoCase(word, "no") || std::strcmp(word, "0") == 0;
}

}  // namespace zelparse
