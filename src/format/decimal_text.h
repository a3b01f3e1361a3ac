// Integers as decimal (and hexadecimal) text, as printf's %d, %u and %X write them, with no
// locale and no call: the writers' numbers, the line numbers and counts of every message.
#ifndef ZELPARSE_FORMAT_DECIMAL_TEXT_H
#define ZELPARSE_FORMAT_DECIMAL_TEXT_H

#include <cstdint>
#include <type_traits>

namespace zelparse {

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

#endif  // ZELPARSE_FORMAT_DECIMAL_TEXT_H
