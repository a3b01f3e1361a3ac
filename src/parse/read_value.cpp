// One entry's value: the frame every type shares (before, once only, Seen, after), and the
// conversion of the word and string types.
#include <new>

#include "../object/error_detail.h"
#include "../object/object_internal.h"
#include "../read/scan_reader.h"
#include "../read/string_reader.h"
#include "brace_words.h"
#include "parse_internal.h"

namespace zelparse {

namespace {

// The bits of the mask in the integer of size bytes are set, or cleared.
void ApplyBit(unsigned char* destination, uint64_t size, uint32_t mask, bool set) {
    if (!destination || (size != 1 && size != 2 && size != 4)) return;
    uint32_t bits = 0;
    if (size == 1) {
        uint8_t v;
        std::memcpy(&v, destination, 1);
        bits = v;
    } else if (size == 2) {
        uint16_t v;
        std::memcpy(&v, destination, 2);
        bits = v;
    } else {
        std::memcpy(&bits, destination, 4);
    }
    bits = set ? (bits | mask) : (bits & ~mask);
    StoreInt(destination, static_cast<int32_t>(bits), size);
}

void BitAction(const ParseVar* entry, unsigned char* destination, bool value) {
    const bool invert = (SecondHalf(entry->data1) & 1) != 0;
    ApplyBit(destination, entry->size, static_cast<uint32_t>(FirstHalf(entry->data1)), value != invert);
}

void StoreBool(const ParseVar* entry, unsigned char* destination, bool value) {
    const bool invert = (FirstHalf(entry->data1) & 1) != 0;
    StoreInt(destination, value != invert ? 1 : 0, entry->size);
}

void StoreFloat(const ParseVar* entry, unsigned char* destination, double value) {
    if (!destination) return;
    if (entry->size == 4) {
        float f = static_cast<float>(value);
        std::memcpy(destination, &f, sizeof f);
    } else if (entry->size == 8) {
        std::memcpy(destination, &value, sizeof value);
    }
}

void StorePointer(unsigned char* destination, char* text) {
    if (destination) std::memcpy(destination, &text, sizeof text);
}

// A value of any length: on the stack while it is short, then in blocks on the heap that never
// move, each twice the size of the one before, up to kLastStringBlock. Copy makes the one
// block the record points at and releases the blocks as it fills it, the last first, so that
// the value is never resident twice: a long value costs its own size and one block.
class GrowingText {
public:
    // The stack buffer is filled before it is read: no need to clear it.
    // cppcheck-suppress uninitMemberVar
    GrowingText() = default;
    GrowingText(const GrowingText&) = delete;
    GrowingText& operator=(const GrowingText&) = delete;
    ~GrowingText() { ReleaseBlocks(); }

    void Add(int c) {
        unsigned char byte = static_cast<unsigned char>(c);
        (*this)(&byte, 1);
    }
    void operator()(const unsigned char* bytes, uint64_t count) {
        while (count > 0 && !mFailed) {
            if (mRoom == 0 && !AddBlock()) {
                mFailed = true;
                return;
            }
            const uint64_t take = count < mRoom ? count : mRoom;
            std::memcpy(mNext, bytes, static_cast<size_t>(take));
            mNext += take;
            mRoom -= take;
            mLength += take;
            bytes += take;
            count -= take;
        }
    }
    void End() {}

    bool Failed() const { return mFailed; }
    // The value in a new copy with its terminator, made so that the object can keep it, and
    // the blocks released; null without memory (the blocks then stay for the destructor).
    char* Copy() {
        char* copy = ParseObjectInternal::NewText(mLength);
        if (!copy) return nullptr;
        // The last block holds what its room leaves; every block before it is full.
        uint64_t end = mLength;
        uint64_t used = mBlockCount > 0 ? BlockSize(mBlockCount - 1) - mRoom : 0;
        while (mBlockCount > 0) {
            end -= used;
            std::memcpy(copy + end, mLast + kLinkSize, static_cast<size_t>(used));
            ReleaseLast();
            used = mBlockCount > 0 ? BlockSize(mBlockCount - 1) : 0;
        }
        std::memcpy(copy, mStack, static_cast<size_t>(end));
        copy[mLength] = '\0';
        return copy;
    }

private:
    // Each block starts with the link to the one before it, copied in and out as bytes.
    static constexpr size_t kLinkSize = sizeof(char*);

    // The bytes block number index (0 for the first) holds.
    static uint64_t BlockSize(uint64_t index) {
        uint64_t size = kFirstStringBlock;
        for (; index > 0 && size < kLastStringBlock; --index) size *= 2;
        return size;
    }
    bool AddBlock() {
        const uint64_t size = BlockSize(mBlockCount);
        char* block = new (std::nothrow) char[kLinkSize + static_cast<size_t>(size)];
        if (!block) return false;
        std::memcpy(block, &mLast, kLinkSize);
        mLast = block;
        ++mBlockCount;
        mNext = block + kLinkSize;
        mRoom = size;
        return true;
    }
    void ReleaseLast() {
        char* previous;
        std::memcpy(&previous, mLast, kLinkSize);
        delete[] mLast;
        mLast = previous;
        --mBlockCount;
    }
    void ReleaseBlocks() {
        while (mBlockCount > 0) ReleaseLast();
    }

    char mStack[kTokenSize];
    char* mNext = mStack;  // where the next byte goes
    uint64_t mRoom = kTokenSize;
    char* mLast = nullptr;  // the block being filled; null while the stack is
    uint64_t mBlockCount = 0;
    uint64_t mLength = 0;
    bool mFailed = false;
};

// An entry given a second time, the reader at its value; a catch-all holds the item's name
// while it takes it.
ZELPARSE_NOINLINE ParseResult GivenTwice(ParseObject& parser, ParseVar* entry) {
    const ParseObjectInternal::Level* level = ParseObjectInternal::LevelOf(parser);
    const char* name = level->item;
    const bool catchAll =
        entry->type == Parse_Type_Callback && (entry->flags & Parse_Flag_Any_Name) && entry->name == name;
    DetailFacts facts{Parse_Error_Multiple, catchAll ? DetailKind::SecondCatchAll : DetailKind::GivenTwice,
                      level->passedOn ? level->bareSpot : SpotOfName(parser, name, kNameSize)};
    const ParseResult multiple = parser.Set_Parse_Error_Multiple(entry->name);
    RecordDetail(parser, facts);
    return multiple;
}

// The detail of a word value that failed: the word, the entry, the place it began. Out of
// line, so that the readers of the values that do not fail pay nothing for it.
ZELPARSE_NOINLINE ParseResult WordError(ParseObject& parser, ParseResult code, const ParseVar* entry,
                                        const char* word, DetailKind kind) {
    DetailFacts facts{code, kind, SpotOfWord(parser, word, kTokenSize)};
    facts.entry = entry;
    facts.value = word;
    facts.valueLength = std::strlen(word);
    facts.valueCut = facts.valueLength + 1 >= kTokenSize;
    BraceWord braceWord;
    if (RefusedForItsBrace(parser, entry, kind, word, facts.spot, &braceWord)) facts.braceWord = &braceWord;
    RecordDetail(parser, facts);
    return code;
}

// A number's range check that failed: above, below, or a NaN its limits cannot take.
ParseResult RangeError(ParseObject& parser, ParseResult code, const ParseVar* entry, const char* word) {
    DetailKind kind = DetailKind::Unchecked;
    if (code == Parse_Error_Too_Large) kind = DetailKind::AboveMaximum;
    if (code == Parse_Error_Too_Small) kind = DetailKind::BelowMinimum;
    return WordError(parser, code, entry, word, kind);
}

// A word that begins as a number of the entry's type but, reading strictly, is not one whole.
bool NotWhole(const ParseObject& parser, const ParseVar* entry, const char* word) {
    return (ParseObjectInternal::Strict(parser) & Parse_Strict_Numbers) && !IsWholeNumber(entry->type, word);
}

ParseResult NotANumber(ParseObject& parser, const ParseVar* entry, const char* word) {
    return WordError(parser, Parse_Error_Number, entry, word, DetailKind::NotANumber);
}

// The detail of a string value that failed: stored holds the bytes kept of it.
ZELPARSE_NOINLINE ParseResult StringError(ParseObject& parser, ParseResult code, const ParseVar* entry,
                                          const char* stored, uint64_t length) {
    DetailFacts facts{code, DetailKind::TooLong, SpotOfValue(parser)};
    facts.entry = entry;
    switch (code) {
    case Parse_Error_String_Length:
        facts.value = stored;
        facts.valueLength = stored ? length : 0;
        facts.valueIsString = true;
        facts.valueCut = true;
        break;
    case Parse_Error_String: {
        facts.kind = DetailKind::RawBrace;
        const TextSpot begun = facts.spot;
        facts.line = begun.line;
        facts.column = begun.column;
        facts.spot = SpotHere(parser);  // the brace, given back
        break;
    }
    case Parse_Error_Unexpected_EOF:
        facts.kind = DetailKind::EndInValue;
        facts.spot = SpotAtEnd(parser);
        facts.line = ParseObjectInternal::PlaceOf(parser).markLine;
        break;
    case Parse_Error_Memory: facts.kind = DetailKind::OutOfMemory; break;
    default: return code;  // a failed read: the level tells it
    }
    RecordDetail(parser, facts);
    return code;
}

// A before or after function: a result other than Parse_OK gets its detail, placed where the
// reader stood when the function returned, unless a Parse it called recorded one. A value
// read names its item as the text does; a default names the entry. Out of line, so that an
// entry without functions pays nothing for it.
ZELPARSE_NOINLINE ParseResult CallAround(ParseObject& parser, ParseVarProc function, void* record,
                                         ParseVar* entry, FunctionRole role, ValueMode mode) {
    const uint32_t details = ParseObjectInternal::DetailCount(parser);
    const uint32_t texts = ParseObjectInternal::CallerTextCount(parser);
    SettleScan(parser);
    const ParseResult result = function(&parser, record, entry);
    if (result != Parse_OK) {
        const char* item = mode == ValueMode::Read ? nullptr : entry->name;
        RecordFunctionResult(parser, result, role, item, SpotHere(parser), details, texts);
    }
    return result;
}

}  // namespace

namespace {

// A default stored, with the entry's functions around it. Out of line, so that the frame of
// the values read stays small.
ZELPARSE_NOINLINE ParseResult StoreDefault(ParseObject& parser, ParseVar* entry, void* record) {
    if (entry->before) {
        ParseResult result =
            CallAround(parser, entry->before, record, entry, FunctionRole::Before, ValueMode::Default);
        if (result != Parse_OK) return result;
    }
    unsigned char* destination = record ? static_cast<unsigned char*>(record) + entry->offset : nullptr;
    switch (entry->type) {
    case Parse_Type_Bit: BitAction(entry, destination, false); break;
    case Parse_Type_Bool: StoreBool(entry, destination, SecondHalf(entry->data1) != 0); break;
    case Parse_Type_Int:
    case Parse_Type_UInt:
    case Parse_Type_Hex:
    case Parse_Type_List: StoreInt(destination, FirstHalf(entry->data2), entry->size); break;
    case Parse_Type_Float: {
        const void* value = PointerOf<const void>(entry->data3);
        if (!value || !destination) break;
        if (entry->size == 4)
            std::memcpy(destination, value, sizeof(float));
        else if (entry->size == 8)
            std::memcpy(destination, value, sizeof(double));
        break;
    }
    default: break;  // strings, callbacks and blocks have no default to store
    }
    if (entry->after)
        return CallAround(parser, entry->after, record, entry, FunctionRole::After, ValueMode::Default);
    return Parse_OK;
}

}  // namespace

namespace {

// The value of the entry's type read and stored, its Seen mark set (and taken back for an
// entry of no type, whose value text is then read as the next item's name).
ZELPARSE_ALWAYS_INLINE ParseResult ReadByType(ParseObject& parser, ParseVar* entry, void* record) {
    unsigned char* destination = record ? static_cast<unsigned char*>(record) + entry->offset : nullptr;
    if ((entry->flags & Parse_Flag_Seen) && !(entry->flags & Parse_Flag_Multiple))
        return GivenTwice(parser, entry);
    // Set before the value is handled, so it stays set when the value then fails.
    entry->flags |= Parse_Flag_Seen;
    switch (entry->type) {
    ZELPARSE_WORD_TYPE_CASES:
        return ReadTokenValue(parser, entry, destination, nullptr);
    case Parse_Type_String: return ReadStringValue(parser, entry, destination);
    case Parse_Type_Callback: return ReadCallbackValue(parser, entry, record);
    case Parse_Type_Table:
    case Parse_Type_Container: return ReadBlockValue(parser, entry, record);
    default: entry->flags &= ~Parse_Flag_Seen; return Parse_OK;
    }
}

// A value read between the entry's before and after functions.
ZELPARSE_NOINLINE ParseResult ReadAround(ParseObject& parser, ParseVar* entry, void* record) {
    if (entry->before) {
        ParseResult result =
            CallAround(parser, entry->before, record, entry, FunctionRole::Before, ValueMode::Read);
        if (result != Parse_OK) return result;
    }
    ParseResult result = ReadByType(parser, entry, record);
    if (result == Parse_OK && entry->after)
        result = CallAround(parser, entry->after, record, entry, FunctionRole::After, ValueMode::Read);
    return result;
}

}  // namespace

// An entry without functions goes straight to its type's reader, which returns to the loop.
ParseResult ReadValue(ParseObject& parser, ParseVar* entry, void* record, ValueMode mode) {
    if (mode == ValueMode::Default) return StoreDefault(parser, entry, record);
    if (entry->before || entry->after) return ReadAround(parser, entry, record);
    return ReadByType(parser, entry, record);
}

// The types whose value is one word. Kept out of ReadValue so that the word buffer is not on
// the stack of every nesting level.
ZELPARSE_NOINLINE ParseResult ReadTokenValue(ParseObject& parser, ParseVar* entry, unsigned char* destination,
                                             AreaScan* scan) {
    char word[kTokenSize];
    const auto braceEnd = [&parser, &word] { NoteBraceWord(parser, word); };
    // The scan passed the item's " = ".
    ParseResult result = scan ? ScanTokenFrom(parser, *scan, true, word, sizeof word, braceEnd, true)
                              : ScanToken(parser, word, sizeof word, braceEnd);
    if (result != Parse_OK) return result;
    const char first = word[0];
    const bool sign = first == '+' || first == '-';
    const bool digit = first >= '0' && first <= '9';
    switch (entry->type) {
    case Parse_Type_Bit:
    case Parse_Type_Bool: {
        bool value;
        if (IsTrueWord(word))
            value = true;
        else if (IsFalseWord(word) || (entry->flags & Parse_Flag_Lenient))
            value = false;
        else
            return WordError(parser, Parse_Error_Bool, entry, word, DetailKind::NotABool);
        if (entry->type == Parse_Type_Bit)
            BitAction(entry, destination, value);
        else
            StoreBool(entry, destination, value);
        return Parse_OK;
    }
    case Parse_Type_Int: {
        if (!digit && !sign) return NotANumber(parser, entry, word);
        if (NotWhole(parser, entry, word)) return NotANumber(parser, entry, word);
        IntegerWord number = ParseDecimal(word);
        result = HoldsWithoutCheck(entry, number.overflow)
                     ? Parse_OK
                     : CheckIntRange(entry, &number.value, number.overflow);
        if (result != Parse_OK) return RangeError(parser, result, entry, word);
        StoreInt(destination, number.value, entry->size);
        return Parse_OK;
    }
    case Parse_Type_UInt: {
        if (!digit && !sign) return NotANumber(parser, entry, word);
        if (NotWhole(parser, entry, word)) return NotANumber(parser, entry, word);
        UnsignedWord number = ParseUnsignedDecimal(word);
        result = HoldsUnsignedWithoutCheck(entry, number.value, number.overflow)
                     ? Parse_OK
                     : CheckUIntRange(entry, &number.value, number.overflow);
        if (result != Parse_OK) return RangeError(parser, result, entry, word);
        // A negative value the limits let through (Parse_Flag_No_Min) is stored as its bits.
        StoreBits(destination, static_cast<uint32_t>(number.value), entry->size);
        return Parse_OK;
    }
    case Parse_Type_Hex: {
        const bool hexDigit = digit || (first >= 'a' && first <= 'f') || (first >= 'A' && first <= 'F');
        if (!hexDigit && !sign) return NotANumber(parser, entry, word);
        if (NotWhole(parser, entry, word)) return NotANumber(parser, entry, word);
        IntegerWord number = ParseHex(word);
        result = CheckHexRange(entry, &number.value, number.overflow);
        if (result != Parse_OK) return RangeError(parser, result, entry, word);
        StoreInt(destination, number.value, entry->size);
        return Parse_OK;
    }
    case Parse_Type_Float: {
        if (!digit && !sign && first != '.') return NotANumber(parser, entry, word);
        if (NotWhole(parser, entry, word)) return NotANumber(parser, entry, word);
        if (entry->size != 4 && entry->size != 8) return Parse_OK;
        double value = ParseFloat(word);
        result = CheckFloatRange(entry, &value, FloatOverflow(word, value, entry->size));
        if (result != Parse_OK) return RangeError(parser, result, entry, word);
        StoreFloat(entry, destination, value);
        return Parse_OK;
    }
    default: {  // Parse_Type_List
        int32_t index = 0;
        result = FindListWord(entry, word, &index);
        StoreInt(destination, index, entry->size);  // the default index also when not found
        return result == Parse_OK ? result : WordError(parser, result, entry, word, DetailKind::NotInList);
    }
    }
}

// A fixed string goes straight into the caller's array. A dynamic one is read whole, however
// long; its copy belongs to the entry until its next value releases it or the end of the
// table's parse hands it to the object. A value that fails leaves the record as it was.
ZELPARSE_NOINLINE ParseResult ReadStringValue(ParseObject& parser, ParseVar* entry,
                                              unsigned char* destination) {
    MarkValue(parser);
    const uint64_t capacity = CellAs<uint64_t>(entry->data1);
    if (capacity != 0) {
        char* stored = reinterpret_cast<char*>(destination);
        uint64_t count = 0;
        ParseResult result = ReadStringLeavingEnd(parser, stored, capacity, &count);
        if (result != Parse_OK) return StringError(parser, result, entry, stored, 0);
        if (count >= capacity)
            return StringError(parser, Parse_Error_String_Length, entry, stored, capacity - 1);
        return Parse_OK;
    }
    GrowingText text;
    ParseResult result = ReadStringInto<true>(parser, text);
    if (result != Parse_OK) return StringError(parser, result, entry, nullptr, 0);
    ParseObjectInternal::ReleaseText(PointerOf<char>(entry->data2));
    char* copy = text.Failed() ? nullptr : text.Copy();
    entry->data2.pointer = copy;
    StorePointer(destination, copy);
    return copy ? Parse_OK : StringError(parser, Parse_Error_Memory, entry, nullptr, 0);
}

}  // namespace zelparse
