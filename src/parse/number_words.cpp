// Number and boolean words, read the same whatever locale the host application has set.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <system_error>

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

// After a leading - or +, which negative tells.
const char* SkipSign(const char* word, bool* negative) {
    *negative = *word == '-';
    return (*word == '-' || *word == '+') ? word + 1 : word;
}

}  // namespace

// A positive word of up to 32 significant bits is its bit pattern, read back as signed; a
// negative one, and anything wider, is a signed number like a decimal word.
IntegerWord ParseHex(const char* word) {
    bool negative;
    word = SkipSign(word, &negative);
    if (word[0] == '0' && (word[1] == 'x' || word[1] == 'X') && HexDigit(word[2]) >= 0) word += 2;
    uint64_t magnitude = 0;
    for (int digit; (digit = HexDigit(*word)) >= 0; ++word)
        if (magnitude < number_detail::kMagnitudeCap)
            magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
    if (!negative && magnitude <= UINT32_MAX)
        return {static_cast<int32_t>(static_cast<uint32_t>(magnitude)), 0};
    return number_detail::Saturate(negative, magnitude);
}

namespace {

// Where a text that std::from_chars found beyond a double's range goes: true when its
// magnitude is too large, false when it is too small. digits holds what from_chars matched, a
// mantissa of decimal digits (hexadecimal ones when hex) with at most one point, then perhaps
// an exponent; only the side of 1 the magnitude lies on matters, as the limits are far from it.
bool BeyondTheLargest(const char* digits, const char* end, bool hex) {
    const int64_t cap = int64_t(1) << 40;  // no text of a token comes near
    // Digits from the first nonzero one to the point, or less the zeros between the point and
    // the first nonzero digit: the power of the base just above the mantissa.
    int64_t place = 0;
    bool seenNonzero = false, afterPoint = false;
    const char* at = digits;
    for (; at < end; ++at) {
        const char c = *at;
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (hex ? HexDigit(c) < 0 : !IsDigit(c)) break;
        if (c != '0') seenNonzero = true;
        if (seenNonzero && !afterPoint) ++place;
        if (!seenNonzero && afterPoint) --place;
    }
    int64_t exponent = 0;
    if (at < end) {  // e or p, a sign, digits: from_chars matched nothing else
        bool negative;
        for (const char* e = SkipSign(at + 1, &negative); e < end && IsDigit(*e); ++e)
            if (exponent < cap) exponent = exponent * 10 + (*e - '0');
        if (negative) exponent = -exponent;
    }
    return (hex ? place * 4 : place) + exponent > 0;
}

// The powers of ten a double holds exactly.
// clang-format off
const double kExactPowers[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
// clang-format on

// A word that is whole a sign, at most 19 decimal digits with at most one point among or
// around them, and an exponent, whose digits make a mantissa of at most 2^53 and whose power
// of ten, the exponent less the digits after the point, lies within 22 of zero: the mantissa
// and the power are exact doubles, so one multiplication or division gives the correctly
// rounded value, which is the value from_chars gives. False, with value untouched, for every
// other word.
bool ReadShortDecimal(const char* word, double* value) {
    const char* at = word;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    // The mantissa wraps around for more than 19 digits, and the word is then refused.
    uint64_t mantissa = 0;
    const char* const whole = at;
    for (unsigned digit; (digit = static_cast<unsigned char>(*at) - 48u) <= 9; ++at)
        mantissa = mantissa * 10 + digit;
    ptrdiff_t digits = at - whole;
    ptrdiff_t fraction = 0;
    if (*at == '.') {
        const char* const part = ++at;
        for (unsigned digit; (digit = static_cast<unsigned char>(*at) - 48u) <= 9; ++at)
            mantissa = mantissa * 10 + digit;
        fraction = at - part;
        digits += fraction;
    }
    if (digits == 0 || digits > 19) return false;
    ptrdiff_t power = -fraction;
    if (*at == 'e' || *at == 'E') {
        ++at;
        const bool negativeExponent = *at == '-';
        if (*at == '-' || *at == '+') ++at;
        if (!IsDigit(*at)) return false;
        ptrdiff_t exponent = 0;
        for (; IsDigit(*at); ++at)
            if (exponent < 1000) exponent = exponent * 10 + (*at - '0');
        power += negativeExponent ? -exponent : exponent;
    }
    if (*at != '\0' || mantissa > (uint64_t(1) << 53) || power < -22 || power > 22) return false;
    const double exact = static_cast<double>(mantissa);
    const double magnitude = power < 0 ? exact / kExactPowers[-power] : exact * kExactPowers[power];
    *value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

double ParseFloat(const char* word) {
    double value;
    if (ReadShortDecimal(word, &value)) return value;
    return ParseFloatFromChars(word);
}

// As strtod reads in the "C" locale, with std::from_chars, which no locale touches: from_chars
// takes neither a leading + nor a 0x before hexadecimal digits, and leaves the value alone
// beyond the range, where strtod gives an infinity or a zero of the word's sign.
double ParseFloatFromChars(const char* word) {
    const char* end = word + std::strlen(word);
    bool negative;
    const char* digits = SkipSign(word, &negative);
    if (*digits == '+' || *digits == '-') return 0.0;  // a second sign: no number
    std::chars_format format = std::chars_format::general;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') &&
        (HexDigit(digits[2]) >= 0 || (digits[2] == '.' && HexDigit(digits[3]) >= 0))) {
        format = std::chars_format::hex;
        digits += 2;
    }
    double magnitude = 0.0;
    const std::from_chars_result read = std::from_chars(digits, end, magnitude, format);
    if (read.ec == std::errc::invalid_argument) return 0.0;
    if (read.ec == std::errc::result_out_of_range)
        magnitude = BeyondTheLargest(digits, read.ptr, format == std::chars_format::hex) ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
}

int FloatOverflow(const char* word, double value, uint64_t size) {
    bool negative;
    const char first = *SkipSign(word, &negative);
    if (first == 'i' || first == 'I' || std::isnan(value)) return 0;  // inf, infinity, nan
    const bool beyond = size == 4 ? std::isinf(static_cast<float>(value)) : std::isinf(value);
    if (!beyond) return 0;
    return value < 0 ? -1 : 1;
}

// true, yes or 1; false, no or 0: the first byte tells which word to compare.
bool IsTrueWord(const char* word) {
    switch (FoldByte(static_cast<unsigned char>(word[0]))) {
    case 't': return SameNameNoCase(word + 1, "rue");
    case 'y': return SameNameNoCase(word + 1, "es");
    case '1': return word[1] == '\0';
    default: return false;
    }
}

bool IsFalseWord(const char* word) {
    switch (FoldByte(static_cast<unsigned char>(word[0]))) {
    case 'f': return SameNameNoCase(word + 1, "alse");
    case 'n': return SameNameNoCase(word + 1, "o");
    case '0': return word[1] == '\0';
    default: return false;
    }
}

}  // namespace zelparse
