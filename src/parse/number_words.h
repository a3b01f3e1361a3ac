// Number words as the reader converts them, the same whatever locale the host application has
// set. The writers use ParseFloat too, to know that the text they put down for a double reads
// back as that double.
#ifndef ZELPARSE_NUMBER_WORDS_H
#define ZELPARSE_NUMBER_WORDS_H

#include <cstdint>

namespace zelparse {

// A word as a signed 32-bit value. A word beyond what 32 bits hold saturates (INT32_MAX or
// INT32_MIN), and overflow says which way it went: 1 above, -1 below, 0 when it fitted.
struct IntegerWord {
    int32_t value;
    int overflow;
};

namespace number_detail {

// Beyond this a magnitude only needs to be known as too large.
constexpr uint64_t kMagnitudeCap = uint64_t(1) << 40;

// The signed 32-bit value of a sign and a magnitude, saturated, and which way it overflowed.
inline IntegerWord Saturate(bool negative, uint64_t magnitude) {
    if (negative) {
        if (magnitude > uint64_t(INT32_MAX) + 1) return {INT32_MIN, -1};
        return {static_cast<int32_t>(-static_cast<int64_t>(magnitude)), 0};
    }
    if (magnitude > uint64_t(INT32_MAX)) return {INT32_MAX, 1};
    return {static_cast<int32_t>(magnitude), 0};
}

}  // namespace number_detail

namespace number_detail {

// The sign and the magnitude of a decimal word: a sign, then decimal digits up to the first
// other character. Twelve digits stay below the cap, so only a longer word needs the cap
// looked at.
inline uint64_t DecimalMagnitude(const char* word, bool* negative) {
    *negative = *word == '-';
    if (*word == '-' || *word == '+') ++word;
    uint64_t magnitude = 0;
    int digits = 0;
    for (unsigned digit; digits < 12 && (digit = static_cast<unsigned char>(*word) - 48u) <= 9;
         ++word, ++digits)
        magnitude = magnitude * 10 + digit;
    if (digits == 12)
        for (unsigned digit; (digit = static_cast<unsigned char>(*word) - 48u) <= 9; ++word)
            if (magnitude < kMagnitudeCap) magnitude = magnitude * 10 + digit;
    return magnitude;
}

}  // namespace number_detail

// As atol reads: a sign, then decimal digits up to the first other character. It fits from
// -2147483648 to 2147483647. Inline, for the reader of Int values.
inline IntegerWord ParseDecimal(const char* word) {
    bool negative;
    const uint64_t magnitude = number_detail::DecimalMagnitude(word, &negative);
    return number_detail::Saturate(negative, magnitude);
}

// A word of a UInt entry: the value and, as for IntegerWord, which way it overflowed.
struct UnsignedWord {
    int64_t value;
    int overflow;
};

// A decimal word as ParseDecimal reads it, for a UInt entry: it fits from -2147483648 (a
// negative word is a number below every unsigned limit, as it is for an entry of any other
// size) to 4294967295, every value of an unsigned 32-bit integer, and saturates beyond.
inline UnsignedWord ParseUnsignedDecimal(const char* word) {
    bool negative;
    const uint64_t magnitude = number_detail::DecimalMagnitude(word, &negative);
    if (negative) {
        if (magnitude > uint64_t(INT32_MAX) + 1) return {INT32_MIN, -1};
        return {-static_cast<int64_t>(magnitude), 0};
    }
    if (magnitude > UINT32_MAX) return {UINT32_MAX, 1};
    return {static_cast<int64_t>(magnitude), 0};
}

// A sign, an optional 0x, then hexadecimal digits up to the first other character. Up to 32
// significant bits are the value's bit pattern, so FFFFFFFF is -1; a negative word is the
// negation of its digits and fits down to -80000000.
IntegerWord ParseHex(const char* word);

// As atof reads in the "C" locale, whatever the locale. A short decimal word is converted in
// place; every other word as ParseFloatFromChars converts it, which gives the same double for
// the short ones too.
double ParseFloat(const char* word);
double ParseFloatFromChars(const char* word);

// Which way the number that word gave as value goes beyond the finite values of a float (size
// 4) or a double (any other size): 1 above, -1 below, 0 when it is finite there. The
// infinities that the words inf and infinity name are values, not overflows; a NaN is neither.
int FloatOverflow(const char* word, double value, uint64_t size);

}  // namespace zelparse

#endif  // ZELPARSE_NUMBER_WORDS_H
