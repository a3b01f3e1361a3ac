// The round-trip target: a document made from the input (integers of every width through every
// WriteItem overload, doubles of any bits, bools with and without a default, texts and raw
// bytes of any value through each string writer, caller-written braced values, sections,
// containers by name and by the keyword, comments, headers, and the quiet, line-end and
// comment options switched anywhere), written into memory, read back with Parse through a
// table made for it, and compared exactly. Every item must be taken exactly once.
//
// What the writers cannot express is not generated: names are words of letters, digits and
// "_.+-" (made unique with a ":" and a number); a comment or header text holds no line end,
// no NUL, no 0x04 (the end of input), no '{' (a block the comment would open) and no
// backslash (which would hide the byte after it, the line end too); and no comment is written
// while line ends are written as spaces, since the comment would then take in the items after
// it on the same line. A NaN compares by being a NaN with the same sign.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/fuzz_support.h"
#include "zelparse.h"

namespace {

enum class Kind { Integer, Double, Bool, Text, Raw, Block, Section, Container, Comment, Header, Option };

struct Item {
    Kind kind = Kind::Option;
    std::string name;
    int way = 0;  // which writer, or which option
    bool isSigned = false;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    uint64_t doubleBits = 0;
    bool boolValue = false;
    bool hasDefault = false;
    bool defaultValue = false;
    uint64_t boolSize = 1;
    bool invert = false;
    std::string text;
    std::vector<std::string> tokens;  // a caller-written braced value
    std::vector<Item> children;       // a section's or a container's items
    bool byKeyword = false;           // a container the table's nameless entry takes
    // The reading side.
    uint64_t offset = 0;
    uint64_t size = 0;
    bool viaCallback = false;  // an integer beyond 32 bits, read as its word
    std::vector<std::string> seen;
    int taken = 0;
};

// The options as the writer has them at each point of the document.
struct Options {
    bool quiet = false;
    bool noNewLine = false;
    bool slash = false;
};

class Generator {
public:
    explicit Generator(fuzz::Input& input) : mInput(input) {}

    void Level(std::vector<Item>& items, int depth) {
        while (!mInput.Empty() && mItems < 400) {
            const uint8_t op = mInput.Byte();
            if (op % 16 == 10 && depth > 0) return;  // the end of the section
            Item item;
            if (!Make(op, item, depth)) continue;
            ++mItems;
            items.push_back(std::move(item));
        }
    }

private:
    std::string Name() {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.+-";
        std::string name;
        const int length = mInput.Byte() % 9;
        for (int i = 0; i < length; ++i) name += kLetters[mInput.Byte() % (sizeof kLetters - 1)];
        return name + ":" + std::to_string(mNames++);
    }

    // 0 to 199 bytes, or longer ones up to 3584, for the wrap of long braced values.
    std::string Bytes() {
        const uint8_t length = mInput.Byte();
        return mInput.Bytes(length < 200 ? length : static_cast<size_t>(length - 199) * 64);
    }

    std::string CommentText() {
        std::string text;
        for (char c : Bytes()) {
            if (c != '\0' && c != '\r' && c != '\n' && c != 0x04 && c != '{' && c != '\\') text += c;
        }
        return text;
    }

    bool Make(uint8_t op, Item& item, int depth) {
        const int variant = op / 16;
        switch (op % 16) {
        case 0: {
            item.kind = Kind::Integer;
            item.name = Name();
            item.way = variant % 6;  // int, unsigned, long, unsigned long, long long, unsigned long long
            const int widths[] = {1, 2, 4, 8};
            const int width = widths[mInput.Byte() % 4];
            uint64_t bits = 0;
            for (int i = 0; i < width; ++i) bits |= static_cast<uint64_t>(mInput.Byte()) << (8 * i);
            // Sign-extended from its width, then cut to the overload's type.
            const int shift = 64 - 8 * width;
            const int64_t extended = static_cast<int64_t>(bits << shift) >> shift;
            switch (item.way) {
            case 0: item.signedValue = static_cast<int>(extended); break;
            case 1: item.unsignedValue = static_cast<unsigned int>(extended); break;
            case 2: item.signedValue = static_cast<long>(extended); break;
            case 3: item.unsignedValue = static_cast<unsigned long>(extended); break;
            case 4: item.signedValue = static_cast<long long>(extended); break;
            default: item.unsignedValue = static_cast<unsigned long long>(extended); break;
            }
            item.isSigned = item.way % 2 == 0;
            return true;
        }
        case 1:
            item.kind = Kind::Double;
            item.name = Name();
            item.doubleBits = mInput.Bits64();
            return true;
        case 2: {
            item.kind = Kind::Bool;
            item.name = Name();
            item.boolValue = variant & 1;
            item.hasDefault = variant & 2;
            item.defaultValue = variant & 4;
            item.invert = variant & 8;
            const uint64_t sizes[] = {1, 2, 4, 1};
            item.boolSize = sizes[mInput.Byte() % 4];
            return true;
        }
        case 3:
        case 4:
            // WriteItem, name and WriteString, WriteItemStringVa, name and WriteStringVa; the
            // formatted ones take at most 1023 bytes.
            item.kind = Kind::Text;
            item.name = Name();
            item.way = (op % 16 - 3) * 2 + variant % 2;
            for (char c : Bytes())
                if (c != '\0') item.text += c;
            if (item.way >= 2 && item.text.size() > 1023) item.text.resize(1023);
            return true;
        case 5:
            item.kind = Kind::Raw;
            item.name = Name();
            item.text = Bytes();
            return true;
        case 6: {
            item.kind = Kind::Block;
            item.name = Name();
            const int count = variant;
            for (int i = 0; i < count; ++i) {
                std::string token = Name();
                item.tokens.push_back(token.substr(0, token.find(':')) + std::to_string(i));
            }
            return true;
        }
        case 7:
        case 8:
            if (depth >= 40) return false;
            item.kind = op % 16 == 7 ? Kind::Section : Kind::Container;
            item.name = Name();
            item.byKeyword = item.kind == Kind::Container && (variant & 1);
            Level(item.children, depth + 1);
            return true;
        case 9:
            // The writers have no comment that ends with a space and stays one line.
            if (mOptions.noNewLine) return false;
            item.kind = variant & 1 ? Kind::Header : Kind::Comment;
            item.text = CommentText();
            return true;
        case 10: return false;  // an end at the top level
        default:
            item.kind = Kind::Option;
            item.way = op % 16 - 11;  // 0 to 4
            if (item.way == 0 || item.way == 1) mOptions.quiet = !mOptions.quiet;
            if (item.way == 2) mOptions.noNewLine = !mOptions.noNewLine;
            if (item.way == 3) mOptions.slash = !mOptions.slash;
            item.boolValue = item.way == 2   ? mOptions.noNewLine
                             : item.way == 3 ? mOptions.slash
                                             : mOptions.quiet;
            return true;
        }
    }

    fuzz::Input& mInput;
    Options mOptions;
    int mItems = 0;
    int mNames = 0;
};

double DoubleOf(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Write(ParseObject* out, const std::vector<Item>& items) {
    for (const Item& item : items) {
        const char* name = item.name.c_str();
        switch (item.kind) {
        case Kind::Integer:
            switch (item.way) {
            case 0: out->WriteItem(name, static_cast<int>(item.signedValue)); break;
            case 1: out->WriteItem(name, static_cast<unsigned int>(item.unsignedValue)); break;
            case 2: out->WriteItem(name, static_cast<long>(item.signedValue)); break;
            case 3: out->WriteItem(name, static_cast<unsigned long>(item.unsignedValue)); break;
            case 4: out->WriteItem(name, static_cast<long long>(item.signedValue)); break;
            default: out->WriteItem(name, static_cast<unsigned long long>(item.unsignedValue)); break;
            }
            break;
        case Kind::Double: out->WriteItem(name, DoubleOf(item.doubleBits)); break;
        case Kind::Bool:
            if (item.hasDefault)
                out->WriteItemBool(name, item.boolValue, item.defaultValue);
            else
                out->WriteItemBool(name, item.boolValue);
            break;
        case Kind::Text:
            switch (item.way) {
            case 0: out->WriteItem(name, item.text.c_str()); break;
            case 1:
                out->Indent();
                out->WriteToken(name);
                out->WriteToken(" = ");
                out->WriteString(item.text.c_str());
                out->WriteNewLine();
                break;
            case 2: out->WriteItemStringVa(name, "%s", item.text.c_str()); break;
            default:
                out->Indent();
                out->WriteDataVa("%s = ", name);
                out->WriteStringVa("%s", item.text.c_str());
                out->WriteNewLine();
                break;
            }
            break;
        case Kind::Raw:
            out->Indent();
            out->WriteTokenVa("%s = ", name);
            out->WriteRawData(item.text.data(), item.text.size());
            out->WriteNewLine();
            break;
        case Kind::Block:
            out->BeginWriteItem(name);
            for (const std::string& token : item.tokens) out->WriteDataVa("%s ", token.c_str());
            out->EndWriteItem();
            break;
        case Kind::Section:
            out->BeginSection(name);
            Write(out, item.children);
            out->EndSection();
            break;
        case Kind::Container:
            out->BeginContainer(name);
            Write(out, item.children);
            out->EndContainer();
            break;
        case Kind::Comment: out->WriteComment(item.text.c_str()); break;
        case Kind::Header: out->WriteHeader(item.text.c_str()); break;
        case Kind::Option:
            switch (item.way) {
            case 0: out->SetVerbose(!item.boolValue); break;
            case 1: ParseSetVerbose(out, !item.boolValue); break;
            case 2: out->SetWriteNewLine(!item.boolValue); break;
            case 3: out->SetSlashComments(item.boolValue); break;
            default: out->SetVerbose(!item.boolValue); break;  // the quiet option set again as it is
            }
            break;
        }
    }
}

// The items each entry stands for, so that every function call is counted against its item.
std::map<const ParseVar*, Item*>* gItems = nullptr;

Item* ItemOf(const ParseVar* entry) {
    auto found = gItems->find(entry);
    fuzz::Check(found != gItems->end(), "every entry stands for an item");
    return found->second;
}

ParseResult Taken(ParseObject*, void*, ParseVar* entry) {
    ++ItemOf(entry)->taken;
    return Parse_OK;
}

// An integer beyond 32 bits: its word as it was written.
ParseResult ReadWord(ParseObject* parser, void* target, ParseVar*) {
    char word[64];
    ParseResult result = parser->GetToken(word, sizeof word);
    if (result == Parse_OK) static_cast<Item*>(target)->seen.push_back(word);
    return result;
}

// A caller-written braced value: its words up to the closing brace, which the function reads.
ParseResult ReadWords(ParseObject* parser, void* target, ParseVar*) {
    for (;;) {
        char word[64];
        ParseResult result = parser->GetToken(word, sizeof word);
        if (result != Parse_OK) return result;
        if (std::strcmp(word, "}") == 0) return Parse_OK;
        static_cast<Item*>(target)->seen.push_back(word);
    }
}

// The tables for the items, each level its own, and the places of their values in one record.
class Reader {
public:
    ParseVar* Table(std::vector<Item>& items) {
        std::unique_ptr<std::vector<ParseVar>> table(new std::vector<ParseVar>());
        bool keywordTaken = false;
        std::vector<size_t> containers;
        for (Item& item : items) {
            ParseVar entry;
            entry.name = item.name.c_str();
            entry.after = Taken;
            switch (item.kind) {
            case Kind::Integer: Integer(item, entry); break;
            case Kind::Double: Place(item, entry, Parse_Type_Float, 8); break;
            case Kind::Bool:
                Place(item, entry, Parse_Type_Bool, item.boolSize);
                entry.data1 = ParseCell(item.invert ? 1 : 0, item.defaultValue ? 1 : 0);
                if (item.hasDefault) entry.flags = Parse_Flag_Default;
                break;
            case Kind::Text:
                Place(item, entry, Parse_Type_String, sizeof(const char*));
                entry.data1 = ParseCell(uint64_t{0});
                break;
            case Kind::Raw:
                Place(item, entry, Parse_Type_String, item.text.size() + 1);
                entry.data1 = ParseCell(uint64_t{item.text.size() + 1});
                break;
            case Kind::Block:
                entry.type = Parse_Type_Callback;
                entry.data1 = ParseCell(ReadWords);
                entry.data2 = ParseCell(static_cast<const void*>(&item));
                entry.data3 = ParseCell(Parse_Callback_Reads_Brace);
                break;
            case Kind::Section:
                entry.type = Parse_Type_Table;
                entry.data1 = ParseCell(static_cast<const void*>(Table(item.children)));
                break;
            case Kind::Container:
                entry.type = Parse_Type_Container;
                entry.data1 = ParseCell(static_cast<const void*>(Table(item.children)));
                containers.push_back(table->size());
                // One container of a level may come to its nameless entry by the keyword.
                if (item.byKeyword && !keywordTaken) {
                    keywordTaken = true;
                    entry.name = nullptr;
                } else {
                    item.byKeyword = false;
                }
                break;
            default: continue;  // comments, headers and options have no entry
            }
            table->push_back(entry);
        }
        table->push_back(ParseVar{});
        ParseVar* entries = table->data();
        size_t at = 0;
        for (Item& item : items) {
            if (item.kind == Kind::Comment || item.kind == Kind::Header || item.kind == Kind::Option)
                continue;
            mItems[&entries[at++]] = &item;
        }
        for (size_t index : containers) mContainers.push_back(&entries[index]);
        mTables.push_back(std::move(table));
        return entries;
    }

    // A container's block is parsed into the record itself, whose place is known only once
    // every value has its own.
    std::vector<unsigned char> Record() {
        std::vector<unsigned char> record(static_cast<size_t>(mEnd + 8), 0);
        for (ParseVar* entry : mContainers) entry->data2 = ParseCell(static_cast<const void*>(record.data()));
        return record;
    }

    std::map<const ParseVar*, Item*>& Items() { return mItems; }

private:
    void Place(Item& item, ParseVar& entry, int32_t type, uint64_t size) {
        entry.type = type;
        entry.offset = mEnd;
        entry.size = type == Parse_Type_String ? 0 : size;
        item.offset = mEnd;
        item.size = size;
        mEnd += size;
    }

    // An integer that a 32-bit entry can hold goes into the smallest Int or UInt that takes it;
    // a wider one is read as its word.
    void Integer(Item& item, ParseVar& entry) {
        const bool fits = item.isSigned ? item.signedValue >= INT32_MIN && item.signedValue <= INT32_MAX
                                        : item.unsignedValue <= INT32_MAX;
        if (!fits) {
            item.viaCallback = true;
            entry.type = Parse_Type_Callback;
            entry.data1 = ParseCell(ReadWord);
            entry.data2 = ParseCell(static_cast<const void*>(&item));
            return;
        }
        const int64_t value = item.isSigned ? item.signedValue : static_cast<int64_t>(item.unsignedValue);
        uint64_t size = 4;
        if (item.isSigned) {
            if (value >= -128 && value <= 127)
                size = 1;
            else if (value >= -32768 && value <= 32767)
                size = 2;
        } else {
            if (value <= 255)
                size = 1;
            else if (value <= 65535)
                size = 2;
        }
        Place(item, entry, item.isSigned ? Parse_Type_Int : Parse_Type_UInt, size);
    }

    std::vector<std::unique_ptr<std::vector<ParseVar>>> mTables;
    std::vector<ParseVar*> mContainers;
    std::map<const ParseVar*, Item*> mItems;
    uint64_t mEnd = 0;
};

template <typename T>
T Stored(const unsigned char* record, const Item& item) {
    T value;
    std::memcpy(&value, record + item.offset, sizeof value);
    return value;
}

int64_t StoredInteger(const unsigned char* record, const Item& item) {
    switch (item.size) {
    case 1:
        return item.isSigned ? int64_t{Stored<int8_t>(record, item)} : int64_t{Stored<uint8_t>(record, item)};
    case 2:
        return item.isSigned ? int64_t{Stored<int16_t>(record, item)}
                             : int64_t{Stored<uint16_t>(record, item)};
    default:
        return item.isSigned ? int64_t{Stored<int32_t>(record, item)}
                             : int64_t{Stored<uint32_t>(record, item)};
    }
}

void Compare(const unsigned char* record, const std::vector<Item>& items, const std::string& document) {
    for (const Item& item : items) {
        auto where = [&item, &document] { return item.name + " in\n" + document; };
        switch (item.kind) {
        case Kind::Comment:
        case Kind::Header:
        case Kind::Option: continue;
        default: break;
        }
        fuzz::CheckOr(item.taken == 1, "every item is taken once",
                      [&] { return where() + "\ntaken " + std::to_string(item.taken); });
        switch (item.kind) {
        case Kind::Integer:
            if (item.viaCallback) {
                fuzz::CheckOr(item.seen.size() == 1, "a wide integer's word is read", where);
                const std::string& word = item.seen[0];
                const char* end = word.data() + word.size();
                bool same;
                if (item.isSigned) {
                    int64_t value = 0;
                    std::from_chars_result got = std::from_chars(word.data(), end, value);
                    same = got.ec == std::errc() && got.ptr == end && value == item.signedValue;
                } else {
                    uint64_t value = 0;
                    std::from_chars_result got = std::from_chars(word.data(), end, value);
                    same = got.ec == std::errc() && got.ptr == end && value == item.unsignedValue;
                }
                fuzz::CheckOr(same, "a wide integer reads back", [&] { return where() + "\nword " + word; });
            } else {
                const int64_t expected =
                    item.isSigned ? item.signedValue : static_cast<int64_t>(item.unsignedValue);
                fuzz::CheckOr(StoredInteger(record, item) == expected, "an integer reads back", [&] {
                    return where() + "\nstored " + std::to_string(StoredInteger(record, item));
                });
            }
            break;
        case Kind::Double: {
            const double expected = DoubleOf(item.doubleBits);
            const double got = Stored<double>(record, item);
            const bool same = std::isnan(expected)
                                  ? std::isnan(got) && std::signbit(got) == std::signbit(expected)
                                  : std::memcmp(&got, &expected, sizeof got) == 0;
            fuzz::CheckOr(same, "a double reads back",
                          [&] { return where() + "\nbits " + fuzz::Hex(&item.doubleBits, 8); });
            break;
        }
        case Kind::Bool: {
            uint32_t stored = 0;
            std::memcpy(&stored, record + item.offset, static_cast<size_t>(item.boolSize));
            const uint32_t expected = item.boolValue != item.invert ? 1 : 0;
            fuzz::CheckOr(stored == expected, "a bool reads back", where);
            break;
        }
        case Kind::Text: {
            const char* got = Stored<const char*>(record, item);
            fuzz::CheckOr(got != nullptr && item.text == got, "a text reads back",
                          [&] { return where() + "\ngot " + (got ? got : "null"); });
            break;
        }
        case Kind::Raw: {
            const unsigned char* got = record + item.offset;
            const bool same =
                std::memcmp(got, item.text.data(), item.text.size()) == 0 && got[item.text.size()] == 0;
            fuzz::CheckOr(same, "raw bytes read back",
                          [&] { return where() + "\ngot " + fuzz::Hex(got, item.text.size() + 1); });
            break;
        }
        case Kind::Block:
            fuzz::CheckOr(item.seen == item.tokens, "a braced value's words read back", where);
            break;
        case Kind::Section:
        case Kind::Container: Compare(record, item.children, document); break;
        default: break;
        }
    }
}

}  // namespace

// Keeps every Write it is given, with the length written after each one.
class WriteLog : public ZelIO {
public:
    std::string bytes;
    std::string ends;

    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        bytes.append(static_cast<const char*>(data), count);
        ends += std::to_string(bytes.size()) + ' ';
        return static_cast<int64_t>(count);
    }
};

// A buffered stream the writers cannot recognise as one, so that every text reaches its Write.
class OtherBufIO : public ZelBufIO {};

// The document through a buffered stream of size bytes: what reached the stream under it,
// with each header's date (which may tick between two writes) masked, and its writes' ends.
// Every "#Date: " of the bytes as written is followed by 24 masked bytes: a header or comment
// text may hold those words too (the 24 bytes after them are the same in every write), and
// the mask of one may cover the words of the next, whose date must still be masked.
template <typename Buffered>
std::string WrittenThrough(const std::vector<Item>& items, int64_t size) {
    WriteLog log;
    Buffered buffer;
    fuzz::Check(buffer.Open(&log, size, Zel_Mode_Write), "the buffered stream opens");
    ParseObject* out = ParseOpen(&buffer);
    fuzz::Check(out != nullptr, "the writer opens");
    Write(out, items);
    fuzz::Check(ParseClose(out) == Parse_OK && buffer.Close(), "the document is written");
    std::string masked = log.bytes;
    for (size_t at = log.bytes.find("#Date: "); at != std::string::npos;
         at = log.bytes.find("#Date: ", at + 1))
        for (size_t i = at + 7; i < at + 31 && i < masked.size(); ++i) masked[i] = 'D';
    return masked + "\n--- write ends: " + log.ends;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    std::vector<Item> items;
    Generator(input).Level(items, 0);

    ZelMemIO written;
    ParseObject* out = ParseOpen(&written);
    fuzz::Check(out != nullptr, "the writer opens");
    Write(out, items);
    const ParseResult writeResult = ParseClose(out);
    const std::string document(written.Data(), static_cast<size_t>(written.Size()));
    fuzz::Show(document);
    fuzz::Check(writeResult == Parse_OK, "the document is written", document.c_str());

    // The writers fill a ZelBufIO's buffer in place only where its own Write would have put the
    // same bytes: the stream under it sees the same writes as under one they do not recognise.
    const int64_t bufferSize = 1 + static_cast<int64_t>(size % 300);
    fuzz::Same(WrittenThrough<ZelBufIO>(items, bufferSize), WrittenThrough<OtherBufIO>(items, bufferSize),
               "the writes under a ZelBufIO and under a class derived from it");

    Reader tables;
    ParseVar* table = tables.Table(items);
    std::vector<unsigned char> record = tables.Record();
    gItems = &tables.Items();

    ZelMemIO text(written.Data(), written.Size());
    ParseObject* parser = ParseOpen(&text);
    fuzz::Check(parser != nullptr, "the reader opens");
    const ParseResult result = parser->Parse(table, record.data());
    char message[256];
    parser->GetErrorString(message, sizeof message);
    fuzz::CheckOr(result == Parse_OK, "the document reads back",
                  [&] { return std::string(message) + "\n" + document; });
    Compare(record.data(), items, document);
    const ParseResult closed = ParseClose(parser);
    fuzz::CheckOr(closed == Parse_OK || closed == Parse_Error_EOF, "the reader closes",
                  [&] { return std::to_string(closed); });
    gItems = nullptr;
    return 0;
}
