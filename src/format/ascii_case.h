// Names and keywords compare bytewise with only A to Z folded onto a to z, whatever the locale
// says: the parse loop's lookups, the list words, the bool words, the CONTAINER keyword, the
// document's paths and the writers' check of list words all compare so.
#ifndef ZELPARSE_FORMAT_ASCII_CASE_H
#define ZELPARSE_FORMAT_ASCII_CASE_H

#include <cstdint>

namespace zelparse {

// A to Z onto a to z, every other byte as it is.
constexpr unsigned char FoldByte(unsigned char c) {
    return static_cast<unsigned>(c - 'A') < 26u ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Two terminated texts the same but for case, inline for the lookups; bytes that are the same
// need no folding.
inline bool SameNameNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(*a);
        const unsigned char y = static_cast<unsigned char>(*b);
        if (x == y) {
            if (x == 0) return true;
        } else if (FoldByte(x) != FoldByte(y)) {
            return false;
        }
    }
}

// SameNameNoCase out of line, for the callers off the lookups' path.
bool EqualNoCase(const char* a, const char* b);

// Two runs of bytes of their lengths the same but for case; a byte 0 is a byte like any other.
inline bool EqualNoCase(const char* a, uint64_t aLength, const char* b, uint64_t bLength) {
    if (aLength != bLength) return false;
    for (uint64_t i = 0; i < aLength; ++i)
        if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace zelparse

#endif  // ZELPARSE_FORMAT_ASCII_CASE_H
