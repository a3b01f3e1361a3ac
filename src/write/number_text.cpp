// Doubles written with a decimal dot whatever the locale says, with the digits they need to
// read back: std::to_chars writes as printf does in the "C" locale, and reads no locale.
#include "number_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "../parse/number_words.h"

namespace zelparse {

namespace {

bool CopyWord(char* buffer, size_t size, const char* word) {
    const size_t length = std::strlen(word);
    if (length >= size) return false;
    std::memcpy(buffer, word, length + 1);
    return true;
}

// The same bits: -0 is not 0.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Room for every text: "-2.2250738585072014e-308" and its terminator take 25 bytes.
constexpr size_t kDoubleTextSize = 32;

// A decimal of at most 6 significant digits: digits[0] is not '0', the last is not '0' either
// (but for the number 0 itself, never here), and the value is 0.d1d2... times 10^(exponent+1).
struct FewDigits {
    char digits[6];
    int count;
    int exponent;  // of the first digit, as "%e" writes it
};

// The powers of ten that a double holds exactly.
// clang-format off
constexpr double kExactPowers[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
// clang-format on
constexpr int kLastExactPower = 22;

// The decimal of at most 6 significant digits that reads back as the normal, positive
// magnitude, if there is one that is m times 10^-k with m below 10^6 and 10^|k| exact: the
// reader gives the double nearest the decimal, and with m and 10^|k| exact doubles one IEEE
// division (or product) of them is that double, so the test is exact. The candidate m is the
// magnitude scaled to 6 digits and rounded; where that rounding is off, or the decimal needs
// more digits, there is no candidate, and the caller searches.
bool ExactFewDigits(double magnitude, FewDigits* few) {
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    // magnitude lies in [2^(binary - 1), 2^binary); its decimal exponent is floor(log10) of it,
    // which (binary - 1) * log10(2) gives or misses by one below.
    const int binary = static_cast<int>((bits >> 52) & 0x7FF) - 1022;
    const int scaled = (binary - 1) * 1233;  // 1233 / 4096 is log10(2) within 2^-17
    int exponent = scaled >= 0 ? scaled / 4096 : -((-scaled + 4095) / 4096);
    for (int tries = 0; tries < 2; ++tries, ++exponent) {
        const int k = 5 - exponent;  // m = magnitude * 10^k has 6 digits before the point
        if (k > kLastExactPower || -k > kLastExactPower) return false;
        const double power = kExactPowers[k >= 0 ? k : -k];
        const double m = k >= 0 ? magnitude * power : magnitude / power;
        if (m >= 999999.5) continue;  // 7 digits: the exponent is one more
        if (m < 99999.5) return false;
        const uint64_t digits = static_cast<uint64_t>(m + 0.5);
        const double value =
            k >= 0 ? static_cast<double>(digits) / power : static_cast<double>(digits) * power;
        if (!SameDouble(value, magnitude)) return false;
        uint64_t left = digits;
        int count = 6;
        while (left % 10 == 0) {
            left /= 10;
            --count;
        }
        for (int i = count - 1; i >= 0; --i) {
            few->digits[i] = static_cast<char>('0' + left % 10);
            left /= 10;
        }
        few->count = count;
        few->exponent = exponent;
        return true;
    }
    return false;
}

// The shortest decimal from std::to_chars' shortest scientific text ("-d.ddde-XX"), when it
// has at most 6 significant digits; the digit count otherwise.
bool ShortestFewDigits(const char* scientific, FewDigits* few, int* count) {
    int n = 0;
    const char* p = scientific;
    if (*p == '-') ++p;
    for (; *p != 'e'; ++p) {
        if (*p == '.') continue;
        if (n < 6) few->digits[n] = *p;
        ++n;
    }
    *count = n;
    if (n > 6) return false;
    few->count = n;
    few->exponent = std::atoi(p + 1);
    return true;
}

// The "%g" text of a normal double whose shortest decimal has at most 6 significant digits.
// "%.6g" rounds the value to 6 digits, and that is the shortest decimal itself: it lies
// within half a unit in the last place of the value (a relative 2^-53), far closer than half a
// step of 6 digits (a relative 10^-6 at least), so no other decimal of 6 digits is as near, and
// any decimal of up to 6 digits that reads back is that one. The text reads back, so the
// search below would stop at 6 digits with it. "%g" writes it in exponent notation ("%e", at
// least two exponent digits) for an exponent below -4 or from 6 on, and in fixed notation
// between, trailing zeros left out either way. Returns the text's length.
size_t GeneralText(char* text, bool negative, const FewDigits& few) {
    char* out = text;
    if (negative) *out++ = '-';
    const int exponent = few.exponent;
    if (exponent < -4 || exponent >= 6) {
        *out++ = few.digits[0];
        if (few.count > 1) {
            *out++ = '.';
            for (int i = 1; i < few.count; ++i) *out++ = few.digits[i];
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int power = exponent < 0 ? -exponent : exponent;
        if (power >= 100) *out++ = static_cast<char>('0' + power / 100);
        *out++ = static_cast<char>('0' + power / 10 % 10);
        *out++ = static_cast<char>('0' + power % 10);
    } else if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i) *out++ = '0';
        for (int i = 0; i < few.count; ++i) *out++ = few.digits[i];
    } else {
        for (int i = 0; i <= exponent; ++i) *out++ = i < few.count ? few.digits[i] : '0';
        if (few.count > exponent + 1) {
            *out++ = '.';
            for (int i = exponent + 1; i < few.count; ++i) *out++ = few.digits[i];
        }
    }
    return static_cast<size_t>(out - text);
}

}  // namespace

// The text is the shortest of "%.6g" to "%.17g" that reads back. No text with fewer
// significant digits than the shortest decimal reads back, so the search starts there (6 at
// the least); for a decimal of up to 6 digits that reads back the text is known without a
// search. Zero, the subnormals (whose unit in the last place is large beside them, so that
// "%.6g" may read back with other digits than the shortest) and a buffer smaller than any
// text (where the search's first, failing try decides) search from 6. Every finite double
// reads back from 17 significant digits, so the last try needs no check. The words of the
// non-finite values carry a sign, which the reader needs to take them as a number.
bool FormatDouble(char* buffer, size_t size, double value) {
    if (!buffer || size == 0) return false;
    if (std::isnan(value)) return CopyWord(buffer, size, std::signbit(value) ? "-nan" : "+nan");
    if (std::isinf(value)) return CopyWord(buffer, size, value < 0 ? "-inf" : "+inf");
    int first = 6;
    const double magnitude = std::fabs(value);
    if (size >= kDoubleTextSize && magnitude >= DBL_MIN) {
        FewDigits few;
        if (ExactFewDigits(magnitude, &few)) {
            buffer[GeneralText(buffer, value < 0, few)] = '\0';
            return true;
        }
        char scientific[kDoubleTextSize];
        const std::to_chars_result shortest = std::to_chars(scientific, scientific + sizeof scientific - 1,
                                                            value, std::chars_format::scientific);
        if (shortest.ec != std::errc()) return false;
        *shortest.ptr = '\0';
        if (ShortestFewDigits(scientific, &few, &first)) {
            buffer[GeneralText(buffer, value < 0, few)] = '\0';
            return true;
        }
    }
    for (int digits = first;; ++digits) {
        // The text, then room for the terminator.
        const std::to_chars_result written =
            std::to_chars(buffer, buffer + size - 1, value, std::chars_format::general, digits);
        if (written.ec != std::errc()) return false;
        *written.ptr = '\0';
        if (digits == 17 || SameDouble(ParseFloat(buffer), value)) return true;
    }
}

}  // namespace zelparse
