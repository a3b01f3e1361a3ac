// Strict reading: the number words that are numbers whole, and the entry whose name is nearest
// to an item's that no entry takes.
#include <cstring>

#include "parse_internal.h"

namespace zelparse {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

const char* AfterSign(const char* word) { return *word == '+' || *word == '-' ? word + 1 : word; }

// One or more bytes that pass test, from word; where they end, or null when there are none.
template <typename Test>
const char* Run(const char* word, Test test) {
    const char* at = word;
    while (test(*at)) ++at;
    return at == word ? nullptr : at;
}

bool IsWholeDecimal(const char* word) {
    const char* end = Run(AfterSign(word), IsDigit);
    return end && *end == '\0';
}

bool IsWholeHex(const char* word) {
    const char* digits = AfterSign(word);
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits += 2;
    const char* end = Run(digits, IsHexDigit);
    return end && *end == '\0';
}

bool IsWholeFloat(const char* word) {
    const char* at = AfterSign(word);
    if (at != word && (EqualNoCase(at, "inf") || EqualNoCase(at, "infinity") || EqualNoCase(at, "nan")))
        return true;
    const char* whole = Run(at, IsDigit);
    if (whole) at = whole;
    bool fraction = false;
    if (*at == '.') {
        const char* after = Run(at + 1, IsDigit);
        fraction = after != nullptr;
        at = after ? after : at + 1;
    }
    if (!whole && !fraction) return false;
    if (*at == 'e' || *at == 'E') {
        const char* exponent = Run(AfterSign(at + 1), IsDigit);
        if (!exponent) return false;
        at = exponent;
    }
    return *at == '\0';
}

// A byte of a name as the distance compares it, folded.
unsigned char Folded(char c) { return FoldByte(static_cast<unsigned char>(c)); }

// Names no longer than this are measured; an item's name is at most kNameSize - 1 bytes, and
// a name within two edits of it at most two longer.
constexpr uint64_t kMeasured = kNameSize + 2;

// The optimal string alignment distance between a and b, ASCII case folded: a byte inserted,
// deleted or replaced, or two neighbours swapped, each one edit. More than limit is limit + 1.
int Distance(const char* a, const char* b, int limit) {
    const uint64_t m = std::strlen(a);
    const uint64_t n = std::strlen(b);
    if (m >= kMeasured || n >= kMeasured) return limit + 1;
    if ((m > n ? m - n : n - m) > static_cast<uint64_t>(limit)) return limit + 1;
    // The whole table: the distance of every start of a to every start of b.
    int d[kMeasured + 1][kMeasured + 1];
    for (uint64_t i = 0; i <= m; ++i) d[i][0] = static_cast<int>(i);
    for (uint64_t j = 0; j <= n; ++j) d[0][j] = static_cast<int>(j);
    for (uint64_t i = 1; i <= m; ++i) {
        for (uint64_t j = 1; j <= n; ++j) {
            const int cost = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
            int best = d[i - 1][j] + 1;
            if (d[i][j - 1] + 1 < best) best = d[i][j - 1] + 1;
            if (d[i - 1][j - 1] + cost < best) best = d[i - 1][j - 1] + cost;
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
                Folded(a[i - 2]) == Folded(b[j - 1]) && d[i - 2][j - 2] + 1 < best)
                best = d[i - 2][j - 2] + 1;
            d[i][j] = best;
        }
    }
    return d[m][n] > limit ? limit + 1 : d[m][n];
}

}  // namespace

bool IsWholeNumber(int32_t type, const char* word) {
    // A word that filled the reader's buffer may have been cut.
    if (std::strlen(word) + 1 >= kTokenSize) return false;
    switch (type) {
    case Parse_Type_Hex: return IsWholeHex(word);
    case Parse_Type_Float: return IsWholeFloat(word);
    default: return IsWholeDecimal(word);
    }
}

const char* NearestName(ParseVar* table, const char* name) {
    constexpr int kEdits = 2;
    const char* nearest = nullptr;
    int best = kEdits + 1;
    ForEachEntry(table, [&](ParseVar* entry) {
        if (!entry->name) return;
        const int distance = Distance(name, entry->name, kEdits);
        if (distance < best) {
            best = distance;
            nearest = entry->name;
        }
    });
    return nearest;
}

}  // namespace zelparse
