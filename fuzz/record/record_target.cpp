// The record target: tables and records made from the input, the record written with
// WriteRecord into memory, read back with Parse by the same table and compared exactly.
//
// The tables hold every plain type WriteRecord writes: Bit (masks of the member's size and
// wider ones, inverted or not, several entries on one member), Bool of 1, 2 and 4 bytes with
// and without invert, Int, UInt and Hex of 1, 2 and 4 bytes, Float of 4 and 8 bytes of any
// bits, fixed strings of any capacity and bytes, dynamic strings (null, or of any bytes), List
// over good and bad word lists, named sections, sections with records of their own and merged
// tables, nested, with order ranks, Required and the other flags; and nameless value entries,
// entries of no known type and entries that ignore their items (Parse_Callback_Ignore), which
// WriteRecord leaves out, the last without handing them to its function. The members' bytes come from the
// input, and so do the writer's options: SetVerbose(false) or ParseSetVerbose,
// SetWriteNewLine(false), SetSlashComments(true) with a comment before the record, the record
// inside a section the caller opened, a null record.
//
// What the text keeps, and so what is compared:
// - Int, UInt and Hex of every width, at the limits of their types too (with the limits of
//   their size, or with limits of their own that span the type), a List index that is
//   written, a Float of any other bits than a NaN's, and the text of a string: bit for bit.
// - A Bool member reads back as 1 for any nonzero value, as 0 for 0 (invert or not).
// - A Bit item sets or clears the whole mask, as its word says, in the order the items come: a
//   mask that is only partly set reads back clear, and bits no mask covers stay as the
//   reading record had them.
// - A NaN reads back as the quiet NaN of its sign: the text says only the sign.
// - A fixed string reads back up to its terminator; the bytes after it stay as the reading
//   record had them, and so do a null dynamic string, which is left out, and every byte no
//   member covers.
// Not generated, since no text can say them: a null dynamic string in a Required entry (the
// read finds the item missing), a Required merged table (which is never an item), and names
// the reader cannot find (every name is a short word, unique in the whole table).
//
// What WriteRecord refuses with Parse_Error_Write: a List index that no word reads back as, a
// fixed string whose capacity holds no terminator, an entry of a size the reader stores
// nothing into, a value entry at a level whose record is null. For such a record the target
// also writes the record with those values made writable (a terminator in the last byte,
// index 0, a size that is read, the record itself) and reads that text back as above; the
// refused text must be exactly that text cut just before the first refused entry's item:
// nothing written for the entry nor after it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/fuzz_support.h"
#include "zelparse.h"

namespace {

// ---- Word lists -----------------------------------------------------------------------------
//
// Word 0 of each is one that WriteRecord writes, so that an entry refused for its index can be
// written with index 0 instead.

// clang-format off
const char* const kPlainWords[] = {"slow", "Fast", "fastest", "#x{y}", "}", "{", "//", "CONTAINER", "\x80\xff",
                                   nullptr};
// "ON" and "oN" read as "on", "off" as "Off": those three are refused.
const char* const kCaseWords[] = {"on", "ON", "Off", "oN", "off", nullptr};
// Empty, or holding whitespace, '=' or the byte that ends the input: every word but the first
// and the last is refused.
const char* const kOddWords[] = {"ok", "", "two words", "a=b", "tab\tx", "line\nend", "cr\rx", "\x04", "vt\vx",
                                 "ff\fx", "=", "end", nullptr};
// clang-format on

// Words near the length of the reader's word buffer, which holds 1023 bytes: the word of 1023
// bytes reads back whole; the one of 1024 bytes is that word and one byte more, and the one of
// 1025 bytes begins like no other.
struct LongWords {
    std::string fits = std::string(1023, 'w');
    std::string longer = fits + "x";
    std::string longest = std::string(1025, 'z');
    const char* words[5] = {"short", fits.c_str(), longer.c_str(), longest.c_str(), nullptr};
};

const char* const* WordList(uint8_t which) {
    static const LongWords kLong;
    switch (which % 4) {
    case 0: return kPlainWords;
    case 1: return kCaseWords;
    case 2: return kOddWords;
    default: return kLong.words;
    }
}

uint32_t WordCount(const char* const* words) {
    uint32_t count = 0;
    while (words[count]) ++count;
    return count;
}

bool SameNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// WriteRecord writes the index's word when the reader takes it back as the same index: the
// list has it, no earlier word equals it without regard to case, and the parse reads it back
// whole (not empty; no whitespace, '=' or 0x04; at most 1023 bytes).
bool WordWritten(const char* const* words, uint32_t index) {
    for (uint32_t i = 0; i <= index; ++i)
        if (!words[i]) return false;
    const char* word = words[index];
    if (word[0] == '\0') return false;
    for (uint32_t i = 0; i < index; ++i)
        if (SameNoCase(words[i], word)) return false;
    for (const char* p = word; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ' || (c >= 0x09 && c <= 0x0D) || c == '=' || c == 0x04) return false;
    }
    return std::strlen(word) <= 1023;
}

// ---- The model: levels of entries and the records they describe -----------------------------

enum class Kind { Bit, Bool, Int, UInt, Hex, Float, String, List, Section, Merged, Ignored };

struct Entry {
    Kind kind = Kind::Int;
    std::string name;  // empty: nameless
    int32_t type = Parse_Type_End;
    uint32_t flags = 0;
    int32_t order = 0;
    int buffer = 0;  // the record of the entry's level: 0 the top one, else a section's own
    uint64_t offset = 0;
    uint64_t size = 0;      // as WriteRecord is given it
    uint64_t readSize = 0;  // as the table that reads the text has it (another for a bad size)
    bool badSize = false;   // a size the reader stores nothing into: refused
    uint32_t mask = 0;      // Bit
    bool invert = false;    // Bit, Bool
    bool boolDefault = false;
    bool span = false;                   // Int, UInt, Hex: limits of its own, the member type's
    uint64_t capacity = 0;               // String: 0 for a dynamic one
    const std::string* text = nullptr;   // a dynamic string's text; null for a null pointer
    const char* const* words = nullptr;  // List
    int level = -1;                      // Section, Merged: the level of its entries
    bool ownRecord = false;              // Section: its entries are in a record of its own,
    int inner = 0;                       // this one
};

struct Level {
    std::vector<Entry> entries;
};

// The input's first byte.
constexpr uint8_t kQuietVerbose = 0x01;  // SetVerbose(false)
constexpr uint8_t kQuietC = 0x02;        // ParseSetVerbose(parser, false)
constexpr uint8_t kSpaces = 0x04;        // SetWriteNewLine(false)
constexpr uint8_t kSlash = 0x08;         // SetSlashComments(true)
constexpr uint8_t kComment = 0x10;       // a comment before the record, while line ends are CR LF
constexpr uint8_t kOuter = 0x20;         // the record inside a section the caller opened
constexpr uint8_t kNullRecord = 0x40;    // WriteRecord gets a null record

constexpr int kMaxEntries = 300;
constexpr int kMaxNesting = 6;  // sections and merged tables inside one another

struct Model {
    uint8_t options = 0;
    uint8_t fill = 0;  // every byte of the records the text is read into, before the read
    std::vector<std::unique_ptr<Level>> levels;       // 0 is the top level
    std::vector<std::vector<unsigned char>> records;  // as generated: 0 the top record
    std::vector<std::unique_ptr<std::string>> texts;  // the dynamic strings' texts
    int entries = 0;

    bool IsValue(const Entry& e) const { return e.kind <= Kind::List && !e.name.empty(); }
    bool NullLevel(const Entry& e) const { return (options & kNullRecord) && e.buffer == 0; }

    uint32_t Bits(const std::vector<std::vector<unsigned char>>& in, const Entry& e, uint64_t size) const {
        uint32_t bits = 0;
        std::memcpy(&bits, in[static_cast<size_t>(e.buffer)].data() + e.offset, static_cast<size_t>(size));
        return bits;  // little-endian, as every machine the suite runs on
    }

    // A value no text says: a fixed string without its terminator, a list index without a
    // word that reads back as it.
    bool ValueRefused(const Entry& e, const std::vector<std::vector<unsigned char>>& in) const {
        if (!IsValue(e) || e.badSize) return false;
        const unsigned char* at = in[static_cast<size_t>(e.buffer)].data() + e.offset;
        if (e.kind == Kind::String && e.capacity > 0)
            return !std::memchr(at, 0, static_cast<size_t>(e.capacity));
        if (e.kind == Kind::List) return !WordWritten(e.words, Bits(in, e, e.size));
        return false;
    }
    // Why WriteRecord must refuse the entry, given the record it is written from.
    bool Refused(const Entry& e, const std::vector<std::vector<unsigned char>>& in) const {
        return IsValue(e) && (NullLevel(e) || e.badSize || ValueRefused(e, in));
    }

    // The records with every refused value made writable.
    std::vector<std::vector<unsigned char>> Clean() const {
        std::vector<std::vector<unsigned char>> clean = records;
        for (const auto& level : levels) {
            for (const Entry& e : level->entries) {
                if (!ValueRefused(e, records)) continue;
                unsigned char* at = clean[static_cast<size_t>(e.buffer)].data() + e.offset;
                if (e.kind == Kind::String) at[e.capacity - 1] = 0;
                if (e.kind == Kind::List) std::memset(at, 0, static_cast<size_t>(e.size));
            }
        }
        return clean;
    }
};

// ---- The generator --------------------------------------------------------------------------
//
// Each entry is an operation byte (the kind in op % 16, its variant in op / 16), a flags byte,
// an order byte, then what the kind takes: a mask, a capacity, a word list, the member's bytes.

class Generator {
public:
    Generator(fuzz::Input& input, Model& model) : mInput(input), mModel(model) {}

    void Top() {
        mModel.records.emplace_back();
        Reserve(0, 1);  // a byte no member covers, and never an empty record
        Generate(0, 0);
    }

private:
    int Generate(int buffer, int depth) {
        const int index = static_cast<int>(mModel.levels.size());
        mModel.levels.emplace_back(new Level());
        while (!mInput.Empty() && mModel.entries < kMaxEntries) {
            const uint8_t op = mInput.Byte();
            const int kind = op % 16;
            if (kind == 13) {  // the end of the level
                if (depth > 0) break;
                continue;
            }
            Entry e;
            e.flags = Flags(mInput.Byte());
            e.order = static_cast<int32_t>(mInput.Byte() % 7) - 2;
            e.buffer = buffer;
            if (!Make(kind, op / 16, e, depth)) continue;
            ++mModel.entries;
            mModel.levels[static_cast<size_t>(index)]->entries.push_back(std::move(e));
        }
        return index;
    }

    static uint32_t Flags(uint8_t byte) {
        const uint32_t bits[] = {Parse_Flag_Required, Parse_Flag_Default, Parse_Flag_Lenient,
                                 Parse_Flag_No_Min,   Parse_Flag_No_Max,  Parse_Flag_Multiple};
        uint32_t flags = 0;
        for (int i = 0; i < 6; ++i)
            if (byte & (1 << i)) flags |= bits[i];
        return flags;
    }

    std::string Name(const char* stem) { return stem + std::to_string(mNames++); }

    uint64_t Reserve(int buffer, uint64_t size) {
        std::vector<unsigned char>& record = mModel.records[static_cast<size_t>(buffer)];
        const uint64_t at = record.size();
        record.resize(static_cast<size_t>(at + size), 0);
        return at;
    }
    unsigned char* At(const Entry& e) {
        return mModel.records[static_cast<size_t>(e.buffer)].data() + e.offset;
    }
    void TakeBytes(unsigned char* at, uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) at[i] = mInput.Byte();
    }
    // A member of the entry's level, of room bytes, its first size bytes from the input.
    void Member(Entry& e, uint64_t room, uint64_t size) {
        e.offset = Reserve(e.buffer, room);
        TakeBytes(At(e), size);
    }

    static uint64_t IntegerSize(int variant) {
        const uint64_t sizes[] = {1, 2, 4, 4};
        return sizes[variant & 3];
    }

    // The value of a kind that a bad size may replace: a member of room bytes, its first
    // readSize bytes from the input.
    void Value(Kind kind, int variant, Entry& e, uint64_t room) {
        const uint64_t size = e.readSize;
        switch (kind) {
        case Kind::Bit:
        case Kind::Bool:
        case Kind::Int:
        case Kind::UInt:
        case Kind::Hex:
            Member(e, room, size);
            if (variant & 8) Edge(At(e), size, kind == Kind::Int, mInput.Byte());
            break;
        case Kind::List: {
            Member(e, room, size);
            // Mostly an index into the list or the one just past it; raw bits otherwise.
            if (!(variant & 4)) {
                const uint32_t index = mModel.Bits(mModel.records, e, size) % (WordCount(e.words) + 1);
                std::memset(At(e), 0, static_cast<size_t>(size));
                std::memcpy(At(e), &index, static_cast<size_t>(size < 4 ? size : 4));
            }
            break;
        }
        case Kind::Float: {
            Member(e, room, size);
            Shape(At(e), size, variant & 7);
            break;
        }
        default: break;
        }
    }

    // The edges of an integer member of size bytes, signed or not, more often than chance
    // gives them: its least and greatest values, the ones next to them, 0, the bits all set,
    // the top bit alone and all but it.
    static void Edge(unsigned char* at, uint64_t size, bool isSigned, uint8_t which) {
        const uint32_t bits = static_cast<uint32_t>(8 * size);
        const uint32_t all = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        const uint32_t top = 1u << (bits - 1);
        const uint32_t least = isSigned ? top : 0;
        const uint32_t greatest = isSigned ? top - 1 : all;
        const uint32_t edges[] = {least, greatest, (least + 1) & all, (greatest - 1) & all, 0, all,
                                  top,   top - 1};
        const uint32_t value = edges[which % 8];
        std::memcpy(at, &value, static_cast<size_t>(size));  // little-endian
    }

    // The edges of floats (zeros and subnormals, NaNs and infinities, the largest and the
    // smallest normal exponents) more often than chance gives them.
    static void Shape(unsigned char* at, uint64_t size, int shape) {
        if (size == 4) {
            uint32_t bits;
            std::memcpy(&bits, at, 4);
            bits = ShapeBits<uint32_t>(bits, 23, shape);
            std::memcpy(at, &bits, 4);
        } else {
            uint64_t bits;
            std::memcpy(&bits, at, 8);
            bits = ShapeBits<uint64_t>(bits, 52, shape);
            std::memcpy(at, &bits, 8);
        }
    }
    template <typename Word>
    static Word ShapeBits(Word bits, int mantissa, int shape) {
        const Word sign = Word(1) << (sizeof(Word) * 8 - 1);
        const Word exponent = static_cast<Word>(~(~Word(0) << (sizeof(Word) * 8 - 1 - mantissa))) << mantissa;
        const Word low = static_cast<Word>(~Word(0)) >> (sizeof(Word) * 8 - mantissa);
        switch (shape) {
        case 0: return bits & static_cast<Word>(~exponent);                         // zero or subnormal
        case 1: return bits | exponent;                                             // NaN or infinity
        case 2: return (bits & sign) | exponent;                                    // infinity
        case 3: return (bits & (sign | low)) | (exponent - (Word(1) << mantissa));  // the largest exponent
        case 4: return (bits & (sign | low)) | (Word(1) << mantissa);               // the smallest normal one
        default: return bits;
        }
    }

    bool Make(int kind, int variant, Entry& e, int depth) {
        switch (kind) {
        case 0: {
            e.kind = Kind::Bit;
            e.type = Parse_Type_Bit;
            e.name = Name("bit");
            e.size = e.readSize = (variant & 3) == 3 ? 1 : IntegerSize(variant);
            const uint64_t maskBytes = (variant & 3) == 3 ? 4 : e.size;  // wider than its member
            for (uint64_t i = 0; i < maskBytes; ++i)
                e.mask |= static_cast<uint32_t>(mInput.Byte()) << (8 * i);
            e.invert = (variant & 4) != 0;
            // On the member of the record's last Bit of the same size, or on a member of its own.
            auto shared = mLastBit.find({e.buffer, e.size});
            if ((variant & 8) && shared != mLastBit.end()) {
                e.offset = shared->second;
            } else {
                Member(e, e.size, e.size);
                mLastBit[{e.buffer, e.size}] = e.offset;
            }
            return true;
        }
        case 1:
            e.kind = Kind::Bool;
            e.type = Parse_Type_Bool;
            e.name = Name("bool");
            e.size = e.readSize = (variant & 3) == 3 ? 1 : IntegerSize(variant);
            e.invert = (variant & 4) != 0;
            e.boolDefault = (variant & 8) != 0;
            Member(e, e.size, e.size);
            return true;
        case 2:
        case 3:
        case 4: {
            const Kind kinds[] = {Kind::Int, Kind::UInt, Kind::Hex};
            const int32_t types[] = {Parse_Type_Int, Parse_Type_UInt, Parse_Type_Hex};
            const char* stems[] = {"int", "uint", "hex"};
            e.kind = kinds[kind - 2];
            e.type = types[kind - 2];
            e.name = Name(stems[kind - 2]);
            e.size = e.readSize = IntegerSize(variant);
            e.span = (variant & 4) != 0;
            Value(e.kind, variant, e, e.size);
            return true;
        }
        case 5:
        case 6:
            e.kind = Kind::Float;
            e.type = Parse_Type_Float;
            e.name = Name(kind == 5 ? "float" : "double");
            e.size = e.readSize = kind == 5 ? 4 : 8;
            Value(Kind::Float, variant, e, e.size);
            return true;
        case 7: {
            e.kind = Kind::String;
            e.type = Parse_Type_String;
            e.name = Name("fixed");
            e.capacity = 1 + mInput.Byte() % 64;
            e.offset = Reserve(e.buffer, e.capacity);
            unsigned char* at = At(e);
            if (variant & 8) {  // the whole array from the input, a terminator in it or not
                TakeBytes(at, e.capacity);
            } else {  // a text, its terminator, then bytes that are no part of it
                const uint64_t length = mInput.Byte() % e.capacity;
                TakeBytes(at, length);
                std::memset(at + length, 0xA5, static_cast<size_t>(e.capacity - length));
                at[length] = 0;
            }
            return true;
        }
        case 8: {
            e.kind = Kind::String;
            e.type = Parse_Type_String;
            e.name = Name("text");
            const bool mustHave = (e.flags & Parse_Flag_Required) || mModel.NullLevel(e);
            Member(e, sizeof(const char*), 0);
            if ((variant & 1) && !mustHave) return true;  // a null pointer
            const uint8_t length = mInput.Byte();
            // Long ones go past the wrap of long braced values.
            std::string* text =
                new std::string(mInput.Bytes(length < 200 ? length : static_cast<size_t>(length - 199) * 64));
            mModel.texts.emplace_back(text);
            e.text = text;
            const char* pointer = text->c_str();
            std::memcpy(At(e), &pointer, sizeof pointer);
            return true;
        }
        case 9:
            e.kind = Kind::List;
            e.type = Parse_Type_List;
            e.name = Name("list");
            e.size = e.readSize = IntegerSize(variant);
            e.words = WordList(mInput.Byte());
            Value(Kind::List, variant, e, e.size);
            return true;
        case 10:
        case 11:
        case 12: {
            if (depth >= kMaxNesting) return false;
            if (kind == 12) {
                e.kind = Kind::Merged;
                e.flags &= ~Parse_Flag_Required;
            } else {
                e.kind = Kind::Section;
                e.name = Name("section");
            }
            e.type = Parse_Type_Table;
            e.ownRecord = kind == 11;
            e.inner = e.buffer;
            if (e.ownRecord) {
                e.inner = static_cast<int>(mModel.records.size());
                mModel.records.emplace_back();
                Reserve(e.inner, 1);
            }
            e.level = Generate(e.inner, depth + 1);
            return true;
        }
        case 14: {
            // Left out by WriteRecord: a nameless value entry, which no item can name, an entry
            // of no known type, or an entry that ignores its item. Its member stays as the
            // reading record had it.
            e.kind = Kind::Ignored;
            e.flags = 0;
            e.order = 0;
            const int32_t valueTypes[] = {Parse_Type_Bit,    Parse_Type_Bool, Parse_Type_Int,
                                          Parse_Type_UInt,   Parse_Type_Hex,  Parse_Type_Float,
                                          Parse_Type_String, Parse_Type_List};
            if (variant & 1) {
                e.type = valueTypes[(variant / 2) % 8];
            } else if (variant == 14) {
                e.type = Parse_Type_Callback;
                e.flags = Parse_Flag_Multiple;
                e.name = Name("ignored");
            } else {
                e.type = 12 + variant / 2;
                e.name = Name("unknown");
            }
            e.size = e.readSize = 4;
            Member(e, 8, 4);
            return true;
        }
        case 15: {
            // A size the reader stores nothing into, which WriteRecord refuses; the text it is
            // compared with is written and read with a size that is read.
            const Kind kinds[] = {Kind::Bit, Kind::Bool, Kind::Int,  Kind::UInt,
                                  Kind::Hex, Kind::List, Kind::Float};
            const int32_t types[] = {Parse_Type_Bit, Parse_Type_Bool, Parse_Type_Int,  Parse_Type_UInt,
                                     Parse_Type_Hex, Parse_Type_List, Parse_Type_Float};
            const int which = variant % 7;
            e.kind = kinds[which];
            e.type = types[which];
            e.name = Name("size");
            e.badSize = true;
            const uint8_t pick = mInput.Byte() % 4;
            if (e.kind == Kind::Float) {
                const uint64_t bad[] = {0, 2, 3, 16};
                e.size = bad[pick];
                e.readSize = e.size == 16 ? 8 : 4;
            } else {
                const uint64_t bad[] = {0, 3, 5, 8};
                e.size = bad[pick];
                e.readSize = 4;
            }
            if (e.kind == Kind::Bit) e.mask = 1;
            if (e.kind == Kind::List) e.words = kPlainWords;
            // A value the read size can say: a float of any bits, an integer of any bits, an
            // index in the list.
            const uint64_t room = e.size > e.readSize ? e.size : e.readSize;
            if (e.kind == Kind::Float)
                Member(e, room, e.readSize);
            else
                Value(e.kind, 0, e, room);
            if (e.kind == Kind::List) {
                const uint32_t index = mModel.Bits(mModel.records, e, 4) % WordCount(e.words);
                std::memcpy(At(e), &index, 4);
            }
            return true;
        }
        default: return false;
        }
    }

    fuzz::Input& mInput;
    Model& mModel;
    int mNames = 0;
    std::map<std::pair<int, uint64_t>, uint64_t> mLastBit;
};

// ---- Tables ---------------------------------------------------------------------------------

// The entries of the items Parse read, in the order it read them, with the record it gave.
std::vector<std::pair<const ParseVar*, const void*>>* gRead = nullptr;

// Every entry's after function: a read item is Seen by then; a default stored is not.
ParseResult Logged(ParseObject*, void* record, ParseVar* entry) {
    if (entry->flags & Parse_Flag_Seen) gRead->push_back({entry, record});
    return Parse_OK;
}

// Limits of an integer entry's own that span its member's type: a signed one's, an unsigned
// one's as unsigned halves, a hex word's as the values its words of that size read as (for 4
// bytes the signed bit patterns, which its limits compare).
ParseCell Span(Kind kind, uint64_t size) {
    if (kind == Kind::Int) {
        if (size == 1) return ParseCell(INT8_MIN, INT8_MAX);
        if (size == 2) return ParseCell(INT16_MIN, INT16_MAX);
        return ParseCell(INT32_MIN, INT32_MAX);
    }
    if (kind == Kind::Hex && size == 4) return ParseCell(INT32_MIN, INT32_MAX);
    if (size == 1) return ParseCell::Unsigned(0, UINT8_MAX);
    if (size == 2) return ParseCell::Unsigned(0, UINT16_MAX);
    return ParseCell::Unsigned(0, UINT32_MAX);
}

// The tables of the model: the sizes as generated, or (clean) every size one that is read, with
// the sections' own records at the given records.
class Tables {
public:
    Tables(const Model& model, bool clean, const std::vector<unsigned char*>& records)
        : mModel(model), mClean(clean), mRecords(records) {
        mTop = Build(0);
        std::unique_ptr<std::vector<ParseVar>> outer(new std::vector<ParseVar>(2));
        (*outer)[0].name = "outer";
        (*outer)[0].type = Parse_Type_Table;
        (*outer)[0].data1 = ParseCell(static_cast<const void*>(mTop));
        mOuter = outer->data();
        mTables.push_back(std::move(outer));
    }

    // The top table, or the one that reads the section the caller opened around the record.
    ParseVar* Top() { return mTop; }
    ParseVar* Reading() { return (mModel.options & kOuter) ? mOuter : mTop; }

    const Entry* EntryOf(const ParseVar* var) const {
        auto found = mEntries.find(var);
        return found == mEntries.end() ? nullptr : found->second;
    }

    // Every field of every entry, to tell that a write or a parse left the tables as they were
    // (a parse leaves no Seen mark, no lent name and no string copy).
    std::string State() const {
        std::string state;
        auto add = [&state](const void* field, size_t size) {
            state.append(static_cast<const char*>(field), size);
        };
        for (const auto& table : mTables)
            for (const ParseVar& var : *table) {
                add(&var.name, sizeof var.name);
                add(&var.type, sizeof var.type);
                add(&var.offset, sizeof var.offset);
                add(&var.size, sizeof var.size);
                add(&var.data1.number, sizeof var.data1.number);
                add(&var.data2.number, sizeof var.data2.number);
                add(&var.data3.number, sizeof var.data3.number);
                add(&var.before, sizeof var.before);
                add(&var.after, sizeof var.after);
                add(&var.flags, sizeof var.flags);
                add(&var.order, sizeof var.order);
            }
        return state;
    }

private:
    ParseVar* Build(int index) {
        const Level& level = *mModel.levels[static_cast<size_t>(index)];
        std::unique_ptr<std::vector<ParseVar>> table(new std::vector<ParseVar>());
        for (const Entry& e : level.entries) {
            ParseVar var;
            var.name = e.name.empty() ? nullptr : e.name.c_str();
            var.type = e.type;
            var.offset = e.offset;
            var.size = mClean ? e.readSize : e.size;
            var.flags = e.flags;
            var.order = e.order;
            var.after = Logged;
            switch (e.kind) {
            case Kind::Bit: var.data1 = ParseCell(static_cast<int32_t>(e.mask), e.invert ? 1 : 0); break;
            case Kind::Bool: var.data1 = ParseCell(e.invert ? 1 : 0, e.boolDefault ? 1 : 0); break;
            case Kind::String: var.data1 = ParseCell(uint64_t{e.capacity}); break;
            case Kind::List: var.data1 = ParseCell(static_cast<const void*>(e.words)); break;
            case Kind::Int:
            case Kind::UInt:
            case Kind::Hex:
                if (e.span) var.data1 = Span(e.kind, e.readSize);
                break;
            case Kind::Section:
            case Kind::Merged: {
                var.data1 = ParseCell(static_cast<const void*>(Build(e.level)));
                if (e.ownRecord)
                    var.data2 = ParseCell(static_cast<const void*>(mRecords[static_cast<size_t>(e.inner)]));
                break;
            }
            case Kind::Ignored:
                if (e.type == Parse_Type_Callback) var.data3 = ParseCell(Parse_Callback_Ignore);
                if (e.type == Parse_Type_String) var.data1 = ParseCell(uint64_t{8});
                if (e.type == Parse_Type_List) var.data1 = ParseCell(static_cast<const void*>(kPlainWords));
                break;
            default: break;
            }
            table->push_back(var);
        }
        table->push_back(ParseVar{});
        ParseVar* vars = table->data();
        for (size_t i = 0; i < level.entries.size(); ++i) mEntries[&vars[i]] = &level.entries[i];
        mTables.push_back(std::move(table));
        return vars;
    }

    const Model& mModel;
    bool mClean;
    std::vector<unsigned char*> mRecords;
    std::vector<std::unique_ptr<std::vector<ParseVar>>> mTables;
    std::map<const ParseVar*, const Entry*> mEntries;
    ParseVar* mTop = nullptr;
    ParseVar* mOuter = nullptr;
};

std::vector<unsigned char*> Pointers(std::vector<std::vector<unsigned char>>& records) {
    std::vector<unsigned char*> pointers;
    for (auto& record : records) pointers.push_back(record.data());
    return pointers;
}

// ---- Showing what was made ------------------------------------------------------------------

std::string Describe(const Model& model, int index = 0, int depth = 0) {
    static const char* const kKinds[] = {"Bit",    "Bool", "Int",     "UInt",   "Hex",    "Float",
                                         "String", "List", "Section", "Merged", "Ignored"};
    std::string text;
    for (const Entry& e : model.levels[static_cast<size_t>(index)]->entries) {
        text += std::string(static_cast<size_t>(depth) * 2, ' ') + kKinds[static_cast<int>(e.kind)] + " " +
                (e.name.empty() ? "(nameless)" : e.name) + " type " + std::to_string(e.type) + " record " +
                std::to_string(e.buffer) + "+" + std::to_string(e.offset) + " size " + std::to_string(e.size);
        if (e.badSize) text += " (read " + std::to_string(e.readSize) + ")";
        text += " flags " + std::to_string(e.flags) + " order " + std::to_string(e.order);
        if (e.kind == Kind::Bit) {
            char mask[16];
            std::snprintf(mask, sizeof mask, "0x%X", static_cast<unsigned>(e.mask));
            text += std::string(" mask ") + mask + (e.invert ? " inverted" : "");
        }
        if (e.kind == Kind::Bool && e.invert) text += " inverted";
        if (e.span) text += " limits of the type";
        if (e.kind == Kind::String)
            text += e.capacity ? " capacity " + std::to_string(e.capacity) : " dynamic";
        text += "\n";
        if (e.level >= 0) text += Describe(model, e.level, depth + 1);
    }
    return text;
}

std::string Records(const std::vector<std::vector<unsigned char>>& records) {
    std::string text;
    for (size_t i = 0; i < records.size(); ++i)
        text += "record " + std::to_string(i) + ": " + fuzz::Hex(records[i].data(), records[i].size()) + "\n";
    return text;
}

// ---- Writing --------------------------------------------------------------------------------

struct Written {
    std::string text;
    bool returned = false;
    ParseResult result = Parse_OK;  // the object's right after WriteRecord
    int32_t depthBefore = 0;
    int32_t depthAfter = 0;
    ParseResult closed = Parse_OK;
};

// WriteRecord's function: no entry of the tables goes to it (the only Callback entries ignore
// their items, and WriteRecord writes nothing for them).
bool gHanded = false;
bool NoEntryToWrite(ParseObject*, const void*, const ParseVar*) {
    gHanded = true;
    return true;
}

Written Write(const Model& model, const ParseVar* table, const void* record) {
    ZelMemIO stream;
    ParseObject* out = ParseOpen(&stream);
    fuzz::Check(out != nullptr, "the writer opens");
    const uint8_t options = model.options;
    if (options & kQuietVerbose) out->SetVerbose(false);
    if (options & kQuietC) ParseSetVerbose(out, false);
    if (options & kSpaces) out->SetWriteNewLine(false);
    if (options & kSlash) out->SetSlashComments(true);
    // With line ends written as spaces a comment would take in what follows it.
    if ((options & kComment) && !(options & kSpaces)) out->WriteComment("written by WriteRecord");
    if (options & kOuter) out->BeginSection("outer");
    Written written;
    written.depthBefore = out->mDepth;
    gHanded = false;
    written.returned = out->WriteRecord(table, record, NoEntryToWrite);
    fuzz::Check(!gHanded, "WriteRecord hands no entry that ignores its item to its function");
    written.result = out->GetResult();
    written.depthAfter = out->mDepth;
    if (options & kOuter) out->EndSection();
    written.closed = ParseClose(out);
    written.text.assign(stream.Data(), static_cast<size_t>(stream.Size()));
    return written;
}

// ---- Reading back ---------------------------------------------------------------------------

template <typename T>
void AsRead(unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    if (std::isnan(value)) value = std::copysign(std::numeric_limits<T>::quiet_NaN(), value);
    std::memcpy(at, &value, sizeof value);
}

// What the item of the entry stores into the record it is read into, from the record it was
// written from.
void Apply(const Model& model, const Entry& e, const std::vector<std::vector<unsigned char>>& from,
           std::vector<std::vector<unsigned char>>& into) {
    const unsigned char* source = from[static_cast<size_t>(e.buffer)].data() + e.offset;
    unsigned char* target = into[static_cast<size_t>(e.buffer)].data() + e.offset;
    const size_t size = static_cast<size_t>(e.readSize);
    switch (e.kind) {
    case Kind::Bit: {
        const bool set = (model.Bits(from, e, size) & e.mask) == e.mask;
        uint32_t bits = model.Bits(into, e, size);
        bits = set ? bits | e.mask : bits & ~e.mask;
        std::memcpy(target, &bits, size);
        break;
    }
    case Kind::Bool: {
        const uint32_t value = model.Bits(from, e, size) != 0 ? 1 : 0;
        std::memcpy(target, &value, size);
        break;
    }
    case Kind::Int:
    case Kind::UInt:
    case Kind::Hex:
    case Kind::List: std::memcpy(target, source, size); break;
    case Kind::Float:
        std::memcpy(target, source, size);
        if (size == 4)
            AsRead<float>(target);
        else
            AsRead<double>(target);
        break;
    case Kind::String:
        if (e.capacity > 0)
            std::memcpy(target, source, std::strlen(reinterpret_cast<const char*>(source)) + 1);
        break;  // a dynamic string's text is compared on its own
    default: break;
    }
}

// An item is written for the entry: every named value entry but a null dynamic string, and
// every named section.
bool HasItem(const Model& model, const Entry& e) {
    if (e.kind == Kind::Section) return true;
    if (!model.IsValue(e)) return false;
    return !(e.kind == Kind::String && e.capacity == 0 && !e.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    Model model;
    model.options = input.Byte();
    model.fill = input.Byte();
    Generator(input, model).Top();
    const std::string table = Describe(model);

    // The entries WriteRecord must refuse, and the records with their values made writable.
    std::vector<std::vector<unsigned char>> records = model.records;
    const std::vector<std::vector<unsigned char>> source = model.Clean();
    std::vector<const Entry*> refused;
    for (const auto& level : model.levels)
        for (const Entry& e : level->entries)
            if (model.Refused(e, records)) refused.push_back(&e);
    const bool nullRecord = (model.options & kNullRecord) != 0;

    // The record written whole, with those values, by tables of sizes that are read; the
    // same tables read the text back, into the same records.
    std::vector<std::vector<unsigned char>> clean = source;
    Tables cleanTables(model, true, Pointers(clean));
    const std::string tables = cleanTables.State();
    const Written written = Write(model, cleanTables.Top(), clean[0].data());
    const std::string& text = written.text;
    // And as it was made, by the tables as they were made, when that is another record.
    Written asMade;
    if (!refused.empty() || nullRecord) {
        Tables madeTables(model, false, Pointers(records));
        const std::string made = madeTables.State();
        asMade = Write(model, madeTables.Top(), nullRecord ? nullptr : records[0].data());
        fuzz::Check(madeTables.State() == made, "WriteRecord leaves its table as it was");
    }
    fuzz::Show(table + Records(records) +
               (refused.empty() && !nullRecord ? "" : "--- as made:\n" + asMade.text + "\n") +
               "--- written:\n" + text);

    auto about = [&] { return table + Records(source) + "--- text:\n" + text; };
    fuzz::CheckOr(written.returned && written.result == Parse_OK && written.closed == Parse_OK,
                  "the record is written", [&] {
                      return about() + "\nresult " + std::to_string(written.result) + ", closed " +
                             std::to_string(written.closed);
                  });
    fuzz::CheckOr(written.depthAfter == written.depthBefore, "WriteRecord leaves the depth as it was", about);
    fuzz::Check(cleanTables.State() == tables, "WriteRecord leaves its table as it was");
    auto both = [&] {
        return table + Records(records) + "--- as made:\n" + asMade.text + "\n--- written:\n" + text;
    };
    if (!refused.empty()) {
        fuzz::CheckOr(
            !asMade.returned && asMade.result == Parse_Error_Write && asMade.closed == Parse_Error_Write,
            "WriteRecord refuses with Parse_Error_Write", [&] {
                return both() + "\nreturned " + std::to_string(asMade.returned) + ", result " +
                       std::to_string(asMade.result) + ", closed " + std::to_string(asMade.closed);
            });
        fuzz::CheckOr(asMade.depthAfter == asMade.depthBefore, "a refused record leaves the depth as it was",
                      both);
        fuzz::CheckOr(
            asMade.text.size() <= text.size() && text.compare(0, asMade.text.size(), asMade.text) == 0,
            "the refused text is the written one cut short", both);
    } else if (nullRecord) {
        // No entry needed the record: the same text.
        fuzz::CheckOr(
            asMade.returned && asMade.result == Parse_OK && asMade.closed == Parse_OK && asMade.text == text,
            "a null record that no entry needs is written", both);
    }

    // Read back by the same tables into the same records, now every byte the fill byte.
    std::vector<std::vector<unsigned char>>& back = clean;
    for (auto& record : back) std::memset(record.data(), model.fill, record.size());
    Tables& reading = cleanTables;
    std::vector<std::pair<const ParseVar*, const void*>> read;
    gRead = &read;
    ZelMemIO stream(text.data(), text.size());
    ParseObject* parser = ParseOpen(&stream);
    fuzz::Check(parser != nullptr, "the reader opens");
    const ParseResult result = parser->Parse(reading.Reading(), back[0].data());
    char message[256];
    parser->GetErrorString(message, sizeof message);
    gRead = nullptr;
    fuzz::Check(parser->mDepth == 0, "the depth is 0 after the parse");
    fuzz::CheckOr(reading.State() == tables, "the tables are as they were after the parse", about);
    // The dynamic strings the record points at are the parser's until it is closed, at the end.
    const ParseResult kept = parser->GetResult();

    fuzz::CheckOr(result == Parse_OK && (kept == Parse_OK || kept == Parse_Error_EOF),
                  "the record reads back", [&] { return about() + "\n" + message; });

    // Every item read by the entry that wrote it, into the record of its level, and the values
    // as the text keeps them.
    std::map<const Entry*, int> times;
    std::vector<const Entry*> order;
    std::vector<std::vector<unsigned char>> expected = back;
    for (auto& record : expected) std::memset(record.data(), model.fill, record.size());
    for (const auto& item : read) {
        const Entry* e = reading.EntryOf(item.first);
        fuzz::CheckOr(e != nullptr && HasItem(model, *e), "only the items written are read", about);
        fuzz::CheckOr(item.second == back[static_cast<size_t>(e->buffer)].data(),
                      "an item is read into the record of its level",
                      [&] { return about() + "\n" + e->name; });
        ++times[e];
        order.push_back(e);
        Apply(model, *e, source, expected);
    }

    if (!refused.empty()) {
        // The refused text ends just before the item of the first refused entry the text
        // holds (when the read stopped early, of one of them), after any tabs.
        const Entry* first = nullptr;
        for (const Entry* e : order)
            for (const Entry* r : refused)
                if (!first && e == r) first = e;
        fuzz::CheckOr(first != nullptr, "every refused entry is written when it can be", about);
        std::string rest = text.substr(asMade.text.size());
        rest.erase(0, rest.find_first_not_of('\t'));
        bool atItem = false;
        for (const Entry* r : refused)
            if ((!first || r == first) && rest.compare(0, r->name.size() + 3, r->name + " = ") == 0)
                atItem = true;
        fuzz::CheckOr(atItem, "nothing is written for a refused entry nor after it",
                      [&] { return both() + "\n--- first refused: " + (first ? first->name : "?"); });
    }
    for (const auto& level : model.levels)
        for (const Entry& e : level->entries) {
            const int count = times.count(&e) ? times[&e] : 0;
            fuzz::CheckOr(count == (HasItem(model, e) ? 1 : 0), "every item written is read once",
                          [&] { return about() + "\n" + e.name + " read " + std::to_string(count); });
            if (e.kind != Kind::String || e.capacity != 0 || !e.text) continue;
            // The text up to its first NUL, which ends it in the record too; then the pointers
            // (the parser's copy and the target's text) are left out of the bytes compared.
            unsigned char* slot = back[static_cast<size_t>(e.buffer)].data() + e.offset;
            const char* got;
            std::memcpy(&got, slot, sizeof got);
            fuzz::CheckOr(got != nullptr && std::strcmp(got, e.text->c_str()) == 0,
                          "a dynamic string reads back", [&] { return about() + "\n" + e.name; });
            std::memset(slot, model.fill, sizeof got);
        }
    for (size_t i = 0; i < back.size(); ++i)
        fuzz::CheckOr(back[i] == expected[i], "the record reads back as the text keeps it", [&] {
            return about() + "--- read:\n" + Records(back) + "--- expected:\n" + Records(expected);
        });
    fuzz::Check(ParseClose(parser) == kept, "the reader closes with its result");
    return 0;
}
