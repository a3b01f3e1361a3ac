// What the parse loop and the value conversion share: reading table cells, looking up
// entries, converting number words and checking their ranges.
#ifndef ZELPARSE_PARSE_INTERNAL_H
#define ZELPARSE_PARSE_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zelparse.h"

#if defined(_MSC_VER)
#define ZELPARSE_NOINLINE __declspec(noinline)
#else
#define ZELPARSE_NOINLINE __attribute__((noinline))
#endif

namespace zelparse {

// Cells are read by their bytes, whichever member a table initialised: a T at byte at.
template <typename T>
T CellAs(const ParseCell& cell, size_t at = 0) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&cell) + at, sizeof value);
    return value;
}
inline int32_t FirstHalf(const ParseCell& cell) { return CellAs<int32_t>(cell); }
inline int32_t SecondHalf(const ParseCell& cell) { return CellAs<int32_t>(cell, 4); }
template <typename T>
T* PointerOf(const ParseCell& cell) {
    return static_cast<T*>(CellAs<void*>(cell));
}

// Names and keywords compare bytewise with only A to Z folded onto a to z.
bool EqualNoCase(const char* a, const char* b);

// Entry lookup (find_entry.cpp).
ParseVar* FindEntry(ParseVar* table, const char* word);
ParseVar* FindBareWordEntry(ParseVar* table);
ParseVar* FindContainerEntry(ParseVar* table);

// Number words (number_words.cpp). A decimal number beyond the 32-bit range saturates, and
// overflow says which way it went (1 above, -1 below, 0 in range).
struct Decimal {
    int32_t value;
    int overflow;
};
Decimal ParseDecimal(const char* word);
int32_t ParseHex(const char* word);
double ParseFloat(const char* word);
bool IsTrueWord(const char* word);
bool IsFalseWord(const char* word);

// Ranges and stores (value_checks.cpp).
ParseResult CheckIntRange(const ParseVar* entry, int32_t* value, int overflow);
ParseResult CheckHexRange(const ParseVar* entry, int32_t* value);
ParseResult CheckFloatRange(const ParseVar* entry, double* value);
ParseResult FindListWord(const ParseVar* entry, const char* word, int32_t* index);
void StoreInt(unsigned char* destination, int32_t value, uint64_t size);

}  // namespace zelparse

#endif  // ZELPARSE_PARSE_INTERNAL_H
