// Doubles written with a decimal dot whatever the locale says, with the digits they need to
// read back.
#include "number_text.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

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

}  // namespace

void UseDecimalDot(char* text, const char* point) {
    if (!text || !point || point[0] == '\0' || std::strcmp(point, ".") == 0) return;
    char* at = std::strstr(text, point);
    if (!at) return;
    const size_t width = std::strlen(point);
    *at = '.';
    if (width > 1) std::memmove(at + 1, at + width, std::strlen(at + width) + 1);
}

// Every finite double reads back from 17 significant digits, so the last try needs no check.
// The words of the non-finite values carry a sign, which the reader needs to take them as a
// number.
bool FormatDouble(char* buffer, size_t size, double value) {
    if (!buffer || size == 0) return false;
    if (std::isnan(value)) return CopyWord(buffer, size, std::signbit(value) ? "-nan" : "+nan");
    if (std::isinf(value)) return CopyWord(buffer, size, value < 0 ? "-inf" : "+inf");
    const std::lconv* numeric = std::localeconv();
    const char* point = numeric ? numeric->decimal_point : nullptr;
    for (int digits = 6;; ++digits) {
        const int length = std::snprintf(buffer, size, "%.*g", digits, value);
        if (length < 0 || static_cast<size_t>(length) >= size) return false;
        UseDecimalDot(buffer, point);
        if (digits == 17 || SameDouble(ParseFloat(buffer), value)) return true;
    }
}

}  // namespace zelparse
