// Doubles written with a decimal dot whatever the locale says.
#include "number_text.h"

#include <clocale>
#include <cstdio>
#include <cstring>

namespace zelparse {

void UseDecimalDot(char* text, const char* point) {
    if (!text || !point || point[0] == '\0' || std::strcmp(point, ".") == 0) return;
    char* at = std::strstr(text, point);
    if (!at) return;
    const size_t width = std::strlen(point);
    *at = '.';
    if (width > 1) std::memmove(at + 1, at + width, std::strlen(at + width) + 1);
}

bool FormatDouble(char* buffer, size_t size, double value) {
    if (!buffer || size == 0) return false;
    const int length = std::snprintf(buffer, size, "%g", value);
    if (length < 0 || static_cast<size_t>(length) >= size) return false;
    const std::lconv* numeric = std::localeconv();
    UseDecimalDot(buffer, numeric ? numeric->decimal_point : nullptr);
    return true;
}

}  // namespace zelparse
