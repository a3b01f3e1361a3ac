// What the parse loop and the value conversion share: reading table cells, the roles of
// nameless entries, looking up entries, the steps of the loop and of the value conversion,
// converting number words and checking their ranges.
#ifndef ZELPARSE_PARSE_INTERNAL_H
#define ZELPARSE_PARSE_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../format/ascii_case.h"
#include "../format/inlining.h"
#include "../format/limits.h"
#include "number_words.h"
#include "zelparse.h"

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

// The entry types whose value is one word, a number, a bool or a list word (ReadTokenValue):
// the case labels of a switch over entry types, for the loops that switch over the others too,
// and the test.
#define ZELPARSE_WORD_TYPE_CASES \
    case Parse_Type_Bit:         \
    case Parse_Type_Bool:        \
    case Parse_Type_Int:         \
    case Parse_Type_UInt:        \
    case Parse_Type_Hex:         \
    case Parse_Type_Float:       \
    case Parse_Type_List
constexpr bool IsWordType(int32_t type) {
    switch (type) {
    ZELPARSE_WORD_TYPE_CASES:
        return true;
    default: return false;
    }
}

// A nameless Table entry: its sub-table's entries count as the table's own names.
inline bool IsMergedTable(const ParseVar* entry) { return !entry->name && entry->type == Parse_Type_Table; }

// A nameless Callback entry with Parse_Flag_Any_Name: it takes every item no other entry takes.
inline bool IsCatchAll(const ParseVar* entry) {
    return !entry->name && entry->type == Parse_Type_Callback && (entry->flags & Parse_Flag_Any_Name);
}

// Calls action(entry) for every entry of the table and of its merged sub-tables, at any depth.
template <typename Action>
void ForEachEntry(ParseVar* table, Action&& action) {
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        action(entry);
        if (IsMergedTable(entry)) ForEachEntry(PointerOf<ParseVar>(entry->data1), action);
    }
}

// An entry that takes its item and drops it (Parse_Callback_Ignore): no function of it is a
// value function or a bare-word function, and WriteRecord writes nothing for it.
inline bool IgnoresItsItem(const ParseVar* entry) {
    return entry->type == Parse_Type_Callback &&
           (static_cast<uint32_t>(FirstHalf(entry->data3)) & Parse_Callback_Ignore);
}

// Entry lookup (find_entry.cpp).
ParseVar* FindEntry(ParseVar* table, const char* word);
ParseVar* FindBareWordEntry(ParseVar* table);
ParseVar* FindContainerEntry(ParseVar* table);

// The parse loop (parse_loop.cpp). ParseTable parses one table level, up to the end of input
// or the level's closing brace, and ends it with the end pass; tables are the prepared tables
// of a Parse call that begins (src/parse/level_entries.h), null for a level inside one.
// CheckEntries is the order check (limit: the order of the entry about to be read, result
// Parse_OK) and the end pass (limit kEndPass, result the loop's): every copy handed over, the
// table's own entries checked (CheckOwnEntries), every Seen mark cleared.
constexpr int32_t kEndPass = INT32_MAX;
class TableCache;
ParseResult ParseTable(ParseObject& parser, ParseVar* table, void* record, TableCache* tables = nullptr);
ParseResult CheckEntries(ParseObject& parser, ParseVar* table, void* record, ParseResult result,
                         int32_t limit);
ParseResult CheckOwnEntries(ParseObject& parser, ParseVar* table, void* record, ParseResult result,
                            int32_t limit);

// One entry's value (read_value.cpp): read from the text and stored, or its default stored.
enum class ValueMode { Read, Default };
ParseResult ReadValue(ParseObject& parser, ParseVar* entry, void* record, ValueMode mode);
// The value of the word types. Given the scan that passed the item's name and '=' and took
// nothing (NextElement), the word is read on from it; without one, from where the reader stands.
class AreaScan;
ParseResult ReadTokenValue(ParseObject& parser, ParseVar* entry, unsigned char* destination,
                           AreaScan* scan = nullptr);
ParseResult ReadStringValue(ParseObject& parser, ParseVar* entry, unsigned char* destination);

// Values that are blocks or belong to a caller's function (block_values.cpp). ParseContainer
// takes an item after the CONTAINER keyword that no entry takes by name.
ParseResult ReadCallbackValue(ParseObject& parser, ParseVar* entry, void* record);
// The value of an item an entry ignores, from its first character, dropped as the value of an
// item no entry takes is skipped (ignored_item.cpp): Parse_OK also when the end of input ends
// a word (the level's next element tells what that end means), Parse_Error_Unexpected_EOF with
// its detail for a block it cuts off.
ParseResult IgnoreValue(ParseObject& parser);
ParseResult ReadBlockValue(ParseObject& parser, ParseVar* entry, void* record);
ParseResult ParseContainer(ParseObject& parser, ParseVar* entry, const char* name);

// Strict reading (strict_reading.cpp). Whether the word is a number of the entry type
// (Int, UInt, Hex or Float) whole, as Parse_Strict_Numbers wants it; the name of the entry of
// the table level (merged tables' entries among them) nearest to an item's name, within two
// edits, or null.
bool IsWholeNumber(int32_t type, const char* word);
const char* NearestName(ParseVar* table, const char* name);

// Number words (number_words.h) and the bool words (number_words.cpp).
bool IsTrueWord(const char* word);
bool IsFalseWord(const char* word);

// Ranges and list words (value_checks.cpp), and integer stores. overflow is what the number word gave: a
// number beyond 32 bits, or beyond the finite values of the entry's float type, is out of range whatever the
// limits and flags say, unless the entry is lenient, and then it is checked against the limits as the
// saturated value (the largest finite value for a float). A NaN fails every limit that is checked, with
// Parse_Error_Number.
ParseResult CheckIntRange(const ParseVar* entry, int32_t* value, int overflow);
// Where CheckIntRange has nothing to check, told inline: a value that fitted in 32 bits, for an
// Int entry of 4 bytes with the limits of its size, which hold it.
inline bool HoldsWithoutCheck(const ParseVar* entry, int overflow) {
    return overflow == 0 && entry->size == 4 && FirstHalf(entry->data1) == 0 && SecondHalf(entry->data1) == 0;
}
// The same for a UInt entry of 4 bytes and a word that fitted: every value but a negative one.
inline bool HoldsUnsignedWithoutCheck(const ParseVar* entry, int64_t value, int overflow) {
    return value >= 0 && HoldsWithoutCheck(entry, overflow);
}
// A UInt entry's limits are unsigned 32-bit halves, so that they reach 4294967295; {0, 0} gives
// those of an unsigned integer of its size (0 and 0 for a size the reader stores nothing into).
// UIntLimits gives them as numbers; CheckUIntRange compares a word's value with them (a negative
// word is below them all), as CheckIntRange does, the value left where it clamped it.
void UIntLimits(const ParseVar* entry, int64_t* minimum, int64_t* maximum);
ParseResult CheckUIntRange(const ParseVar* entry, int64_t* value, int overflow);
ParseResult CheckHexRange(const ParseVar* entry, int32_t* value, int overflow);
ParseResult CheckFloatRange(const ParseVar* entry, double* value, int overflow);
ParseResult FindListWord(const ParseVar* entry, const char* word, int32_t* index);
// The low size bytes of the bits, for a size of 1, 2 or 4; nothing for any other size or a
// null destination.
inline void StoreBits(unsigned char* destination, uint32_t bits, uint64_t size) {
    if (!destination) return;
    if (size == 1) {
        uint8_t low = static_cast<uint8_t>(bits);
        std::memcpy(destination, &low, 1);
    } else if (size == 2) {
        uint16_t low = static_cast<uint16_t>(bits);
        std::memcpy(destination, &low, 2);
    } else if (size == 4) {
        std::memcpy(destination, &bits, 4);
    }
}
// The low size bytes of the value, as StoreBits stores them.
inline void StoreInt(unsigned char* destination, int32_t value, uint64_t size) {
    StoreBits(destination, static_cast<uint32_t>(value), size);
}

}  // namespace zelparse

#endif  // ZELPARSE_PARSE_INTERNAL_H
