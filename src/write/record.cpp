// A record written by its own table: each entry's value as the item that the same table reads
// back, sections for named sub-tables, and the caller's function for what only it can write.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "../format/ascii_case.h"
#include "../format/bytes.h"
#include "../format/decimal_text.h"
#include "../format/limits.h"
#include "../object/object_internal.h"
#include "../object/write_detail.h"
#include "../parse/number_words.h"
#include "../parse/parse_internal.h"
#include "number_text.h"
#include "output.h"

using namespace zelparse;

struct ParseObjectInternal::WriteFrame {
    const WritePath* path;   // the sections around the entry handed to the write function
    const ParseVar* handed;  // that entry; null while none is
    WriteFrame* outer;
};

namespace {

// The longest list word the reader takes whole: its word buffer less the terminator.
constexpr std::ptrdiff_t kWordLength = static_cast<std::ptrdiff_t>(kTokenSize) - 1;

// A WriteRecord call under way on an object, and the entry its write function is writing: a
// WriteRecord that function makes for the same object names its entries by that entry's path.
using ActiveRecord = ParseObjectInternal::WriteFrame;

// One WriteRecord call: the object, the caller's function and the frame that says what the
// function is writing.
struct Writer {
    ParseObject& out;
    ParseWriteProc write;
    ActiveRecord& active;
};

// The first failure of the record is the object's result, with its detail; a later one
// changes nothing.
bool Refuse(ParseObject& out, const WriteFacts& facts) {
    if (out.mResult != Parse_OK) return false;
    out.mResult = facts.code;
    RecordWriteRefusal(out, facts);
    return false;
}

bool Refuse(ParseObject& out, WriteRefusal refusal, const ParseVar* entry, const WritePath* path,
            ParseResult code = Parse_Error_Write) {
    return Refuse(out, WriteFacts{code, refusal, entry, path});
}

// name = word and CR LF, as the writers write a number or a bool.
bool WordItem(ParseObject& out, const char* name, const char* word) {
    return PutWordItem(out, name, word, std::strlen(word)) == Parse_OK;
}

// The bits as printf's 0x%X writes them: upper-case digits, no leading zeros.
bool HexItem(ParseObject& out, const char* name, uint32_t bits) {
    char number[16] = {'0', 'x'};
    const char* end = DigitsText<16>(number + 2, bits);
    return PutWordItem(out, name, number, static_cast<size_t>(end - number)) == Parse_OK;
}

// The unsigned bits of an integer member of size 1, 2 or 4; false for any other size, which
// the reader stores nothing into.
bool LoadBits(const unsigned char* at, uint64_t size, uint32_t* bits) {
    if (size == 1) {
        uint8_t v;
        std::memcpy(&v, at, 1);
        *bits = v;
    } else if (size == 2) {
        uint16_t v;
        std::memcpy(&v, at, 2);
        *bits = v;
    } else if (size == 4) {
        std::memcpy(bits, at, 4);
    } else {
        return false;
    }
    return true;
}

// The bits of a signed integer member of size bytes as its value.
int32_t SignExtend(uint32_t bits, uint64_t size) {
    if (size == 1) return static_cast<int8_t>(static_cast<uint8_t>(bits));
    if (size == 2) return static_cast<int16_t>(static_cast<uint16_t>(bits));
    return static_cast<int32_t>(bits);
}

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A float in the "%g" style, with the fewest of 6 to 9 significant digits that the reader
// takes back as the same float (it reads a double and stores it as a float, so that is the
// test); 9 digits always do. to_chars never writes a decimal comma. The non-finite values are
// the words the double writer uses.
bool FormatFloat(char* buffer, size_t size, float value) {
    const char* word = nullptr;
    if (std::isnan(value)) word = std::signbit(value) ? "-nan" : "+nan";
    if (std::isinf(value)) word = value < 0 ? "-inf" : "+inf";
    if (word) {
        if (std::strlen(word) >= size) return false;
        std::memcpy(buffer, word, std::strlen(word) + 1);
        return true;
    }
    for (int digits = 6; digits <= 9; ++digits) {
        const std::to_chars_result written =
            std::to_chars(buffer, buffer + size - 1, value, std::chars_format::general, digits);
        if (written.ec != std::errc()) return false;
        *written.ptr = '\0';
        if (SameFloat(static_cast<float>(ParseFloat(buffer)), value)) return true;
    }
    return true;
}

// The word that reads back as the index: the list has it, no earlier word takes it first
// (they compare without regard to case), and the parse reads it back whole: GetToken stops at
// none of its bytes, and the parse's word buffer holds it (a longer word would be cut, and
// read as another word or as none). Null when there is none, with the reason in facts.
const char* ListWord(const ParseVar* entry, uint32_t index, WriteFacts& facts) {
    facts.value = index;
    facts.refusal = WriteRefusal::NoListWord;
    const char* const* words = PointerOf<const char* const>(entry->data1);
    if (!words) return nullptr;
    for (uint32_t i = 0; i < index; ++i)
        if (!words[i]) return nullptr;
    const char* word = words[index];
    if (!word) return nullptr;
    facts.refusal = WriteRefusal::EmptyListWord;
    if (word[0] == '\0') return nullptr;
    facts.refusal = WriteRefusal::SameListWord;
    for (uint32_t i = 0; i < index; ++i) {
        if (EqualNoCase(words[i], word)) {
            facts.earlier = i;
            return nullptr;
        }
    }
    for (const char* p = word; *p; ++p) {
        facts.refusal = p - word >= kWordLength ? WriteRefusal::LongListWord : WriteRefusal::SplitListWord;
        if (!ByteIs(static_cast<unsigned char>(*p), kTokenByte) || p - word >= kWordLength) return nullptr;
    }
    return word;
}

// An entry that holds one value: Bit, Bool, Int, UInt, Hex, Float, String or List.
bool IsValueType(int32_t type) { return IsWordType(type) || type == Parse_Type_String; }

bool WriteText(ParseObject& out, const ParseVar* entry, const unsigned char* at, const WritePath* path) {
    const uint64_t capacity = CellAs<uint64_t>(entry->data1);
    if (capacity == 0) {
        const char* text;
        std::memcpy(&text, at, sizeof text);
        return !text || out.WriteItem(entry->name, text);
    }
    // A fixed string is a char array: its text ends within it.
    if (!std::memchr(at, 0, static_cast<size_t>(capacity)))
        return Refuse(out, WriteRefusal::NoTerminator, entry, path);
    return out.WriteItem(entry->name, reinterpret_cast<const char*>(at));
}

bool WriteFloat(ParseObject& out, const ParseVar* entry, const unsigned char* at, const WritePath* path) {
    if (entry->size == 8) {
        double value;
        std::memcpy(&value, at, sizeof value);
        return out.WriteItem(entry->name, value);
    }
    if (entry->size != 4) return Refuse(out, WriteRefusal::BadSize, entry, path);
    float value;
    std::memcpy(&value, at, sizeof value);
    char number[64];  // 9 digits, a sign, a point and an exponent never need more than 16
    if (!FormatFloat(number, sizeof number, value)) {
        if (out.mResult == Parse_OK) out.mResult = Parse_Error_Write;
        return false;
    }
    return WordItem(out, entry->name, number);
}

// The value of a named value entry, from the record of its level.
bool WriteValue(ParseObject& out, const ParseVar* entry, const void* record, const WritePath* path) {
    if (!record) return Refuse(out, WriteRefusal::NoRecord, entry, path);
    const unsigned char* at = static_cast<const unsigned char*>(record) + entry->offset;
    if (entry->type == Parse_Type_String) return WriteText(out, entry, at, path);
    if (entry->type == Parse_Type_Float) return WriteFloat(out, entry, at, path);
    uint32_t bits = 0;
    if (!LoadBits(at, entry->size, &bits)) return Refuse(out, WriteRefusal::BadSize, entry, path);
    switch (entry->type) {
    case Parse_Type_Bit: {
        const uint32_t mask = static_cast<uint32_t>(FirstHalf(entry->data1));
        const bool invert = (SecondHalf(entry->data1) & 1) != 0;
        return out.WriteItemBool(entry->name, ((bits & mask) == mask) != invert);
    }
    case Parse_Type_Bool: {
        const bool invert = (FirstHalf(entry->data1) & 1) != 0;
        return out.WriteItemBool(entry->name, (bits != 0) != invert);
    }
    case Parse_Type_Int: return out.WriteItem(entry->name, static_cast<int>(SignExtend(bits, entry->size)));
    case Parse_Type_UInt: return out.WriteItem(entry->name, static_cast<unsigned int>(bits));
    case Parse_Type_Hex: return HexItem(out, entry->name, bits);
    default: {  // Parse_Type_List
        WriteFacts facts{Parse_Error_Write, WriteRefusal::NoListWord, entry, path};
        const char* word = ListWord(entry, bits, facts);
        if (!word) return Refuse(out, facts);
        return WordItem(out, entry->name, word);
    }
    }
}

// The highest order above 0 among the entries that the level's order check runs for when the
// item of this entry is read: the entry's own, or for a merged table the highest of its
// entries at any depth. 0 when there is none. merges counts the merged tables around the
// entry, so that a table merged into itself ends.
int32_t CheckOrder(const ParseVar* entry, int32_t merges) {
    if (!IsMergedTable(entry)) return entry->order > 0 ? entry->order : 0;
    const ParseVar* table = PointerOf<const ParseVar>(entry->data1);
    if (!table || merges + 1 >= kMaxDepth) return 0;
    int32_t highest = 0;
    for (const ParseVar* e = table; e->type != Parse_Type_End; ++e) {
        const int32_t order = CheckOrder(e, merges + 1);
        if (order > highest) highest = order;
    }
    return highest;
}

// Where a Required entry of the level goes: before the first entry listed ahead of it whose
// item's order check would find it missing (an order above its own, and above 0); its own
// place when there is none.
const ParseVar* RequiredPlace(const ParseVar* level, const ParseVar* entry, int32_t merges) {
    if (!(entry->flags & Parse_Flag_Required)) return entry;
    const int32_t own = entry->order > 0 ? entry->order : 0;
    for (const ParseVar* e = level; e != entry; ++e)
        if (CheckOrder(e, merges) > own) return e;
    return entry;
}

bool WriteLevel(Writer& w, const ParseVar* table, const void* record, int32_t merges, const WritePath* path);

// One entry of a level. A section is one level more for the reader, as mDepth counts them: the
// text goes no deeper than the reader reads (the top level is one of its levels). A merged
// table is no level of the text; merges counts them, so that a table merged into itself ends
// too. path: the sections around the entry.
bool WriteEntry(Writer& w, const ParseVar* entry, const void* record, int32_t merges, const WritePath* path) {
    ParseObject& out = w.out;
    switch (entry->type) {
    case Parse_Type_Callback:
    case Parse_Type_Container: {
        if (!w.write || IgnoresItsItem(entry)) return true;  // an ignored item has nothing to write
        w.active.path = path;
        w.active.handed = entry;
        const bool written = w.write(&out, record, entry);
        w.active.handed = nullptr;
        if (!written) return Refuse(out, WriteRefusal::WriteFunction, entry, path, Parse_Error_Abort);
        return out.mResult == Parse_OK;
    }
    case Parse_Type_Table: {
        const ParseVar* table = PointerOf<const ParseVar>(entry->data1);
        if (!table) return true;
        if (!entry->name) {
            if (merges + 1 >= kMaxDepth)
                return Refuse(out, WriteRefusal::MergedTooDeep, entry, path, Parse_Error_Corrupt);
            return WriteLevel(w, table, record, merges + 1, path);
        }
        if (out.mDepth + 1 >= kMaxDepth)
            return Refuse(out, WriteRefusal::TooDeep, entry, path, Parse_Error_Corrupt);
        const void* own = PointerOf<const void>(entry->data2);
        const WritePath inner{entry->name, path};
        out.BeginSection(entry->name);
        WriteLevel(w, table, own ? own : record, 0, &inner);
        return out.EndSection();
    }
    default:
        if (!entry->name || !IsValueType(entry->type)) return true;
        return WriteValue(out, entry, record, path);
    }
}

bool HasRequired(const ParseVar* table) {
    for (const ParseVar* entry = table; entry->type != Parse_Type_End; ++entry)
        if (entry->flags & Parse_Flag_Required) return true;
    return false;
}

// The entries of one table level. The Required entries that an entry's order check needs
// before it are written, lowest order first, just before that entry; a level without Required
// entries is written in table order as it stands.
bool WriteLevel(Writer& w, const ParseVar* table, const void* record, int32_t merges, const WritePath* path) {
    if (!HasRequired(table)) {
        for (const ParseVar* entry = table; entry->type != Parse_Type_End; ++entry)
            if (!WriteEntry(w, entry, record, merges, path)) return false;
        return w.out.mResult == Parse_OK;
    }
    for (const ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (CheckOrder(entry, merges) > 0) {
            int64_t written = INT64_MIN;  // the orders written so far, in rising order
            for (;;) {
                int64_t next = INT64_MAX;
                for (const ParseVar* e = entry + 1; e->type != Parse_Type_End; ++e)
                    if (e->order > written && e->order < next && RequiredPlace(table, e, merges) == entry)
                        next = e->order;
                if (next == INT64_MAX) break;
                for (const ParseVar* e = entry + 1; e->type != Parse_Type_End; ++e)
                    if (e->order == next && RequiredPlace(table, e, merges) == entry &&
                        !WriteEntry(w, e, record, merges, path))
                        return false;
                written = next;
            }
        }
        if (RequiredPlace(table, entry, merges) != entry) continue;  // written before
        if (!WriteEntry(w, entry, record, merges, path)) return false;
    }
    return w.out.mResult == Parse_OK;
}

}  // namespace

bool ParseObject::WriteRecord(const ParseVar* table, const void* record, ParseWriteProc write) {
    if (mResult != Parse_OK) return false;
    if (!table) return true;
    // Called from the write function of a WriteRecord of this object, the record is what that
    // function writes for its entry: its entries are named from that entry's path.
    const WritePath* path = nullptr;
    WritePath handed{nullptr, nullptr};
    if (const ActiveRecord* active = ParseObjectInternal::WriteFrameOf(*this); active && active->handed) {
        path = active->path;
        if (active->handed->name) {
            handed = WritePath{active->handed->name, active->path};
            path = &handed;
        }
    }
    // This call's frame is on the object's list while it runs, whatever way it ends.
    struct Frame {
        ParseObject& out;
        ActiveRecord frame;
        explicit Frame(ParseObject& o)
            : out(o), frame{nullptr, nullptr, ParseObjectInternal::WriteFrameOf(o)} {
            ParseObjectInternal::SetWriteFrame(out, &frame);
        }
        ~Frame() { ParseObjectInternal::SetWriteFrame(out, frame.outer); }
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
    } frame(*this);
    Writer writer{*this, write, frame.frame};
    WriteLevel(writer, table, record, 0, path);
    return mResult == Parse_OK;
}
