// Doubles written with a decimal dot whatever the locale says, with the digits they need to
// read back: std::to_chars writes as printf does in the "C" locale, and reads no locale.
#include "number_text.h"

#include <charconv>
#include <cmath>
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

}  // namespace

// Every finite double reads back from 17 significant digits, so the last try needs no check.
// The words of the non-finite values carry a sign, which the reader needs to take them as a
// number.
bool FormatDouble(char* buffer, size_t size, double value) {
    if (!buffer || size == 0) return false;
    if (std::isnan(value)) return CopyWord(buffer, size, std::signbit(value) ? "-nan" : "+nan");
    if (std::isinf(value)) return CopyWord(buffer, size, value < 0 ? "-inf" : "+inf");
    for (int digits = 6;; ++digits) {
        // The text, then room for the terminator.
        const std::to_chars_result written =
            std::to_chars(buffer, buffer + size - 1, value, std::chars_format::general, digits);
        if (written.ec != std::errc()) return false;
        *written.ptr = '\0';
        if (digits == 17 || SameDouble(ParseFloat(buffer), value)) return true;
    }
}

}  // namespace zelparse
