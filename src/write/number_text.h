// Numbers as the writers put them in a file: the text must read back in any process, so a
// double never takes the decimal comma of the locale the host application has chosen.
#ifndef ZELPARSE_NUMBER_TEXT_H
#define ZELPARSE_NUMBER_TEXT_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zelparse {

// value in the "%g" style of the "C" locale, into buffer of size bytes (32 are always
// enough): the shortest of "%.6g" (what "%g" writes) to "%.17g" that the reader takes back
// as the same double, sign of zero included. The infinities are "+inf" and "-inf", a NaN
// "+nan" or, with its sign bit set, "-nan". False when the text does not fit.
bool FormatDouble(char* buffer, size_t size, double value);

// The digits of magnitude in Base (10 or 16, upper-case letters), no leading zeros, at at;
// the end. At most 20 bytes.
template <unsigned Base>
char* DigitsText(char* at, uint64_t magnitude) {
    char digits[20];
    char* first = digits + sizeof digits;
    do {
        *--first = "0123456789ABCDEF"[magnitude % Base];
        magnitude /= Base;
    } while (magnitude != 0);
    while (first != digits + sizeof digits) *at++ = *first++;
    return at;
}

// value as printf's %d and its kin write an integer: a '-' before a negative one, then its
// decimal digits; at most 20 bytes. The end.
template <typename Integer>
char* DecimalText(char* at, Integer value) {
    static_assert(std::is_integral<Integer>::value && sizeof(Integer) <= sizeof(uint64_t), "an integer");
    uint64_t magnitude = static_cast<uint64_t>(value);
    if constexpr (std::is_signed<Integer>::value) {
        if (value < 0) {
            *at++ = '-';
            magnitude = 0 - magnitude;
        }
    }
    return DigitsText<10>(at, magnitude);
}

}  // namespace zelparse

#endif  // ZELPARSE_NUMBER_TEXT_H
