// The parse target: one table that uses every entry type, flag and kind of caller's function,
// parsed over the same text three ways (memory, a small buffer over a stream of the target's
// own, and that stream alone). The three must agree on everything a caller can see: the
// result, the line, the messages, the record's bytes and strings, every call made to the
// caller's functions with what each saw and read, and where the stream stands after. They are
// parsed so once with the progress and abort functions and once without them. Each parse
// must also leave its tables exactly as they were before it and its depth at 0.
//
// Input: three bytes for the streams (fuzz_support.h), one for the abort function (below 32:
// the parse is aborted at that call, 0 never) whose top two bits are the Parse_Strict_ bits
// the parse reads with, then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../support/fuzz_support.h"
#include "zelparse.h"

namespace {

struct Inner {
    int32_t x;
    uint8_t visible;
    char name[8];
};

struct Node {
    int32_t value;
    int32_t count;
};

struct Box {
    int32_t a;
    uint32_t b;
    const char* s;  // a dynamic string
    int32_t inner;
};

struct Record {
    uint8_t bit8;
    uint16_t bit16;
    uint32_t bit32;
    uint8_t bool8;
    uint16_t bool16;
    uint32_t bool32;
    int8_t i8;
    int16_t i16;
    int32_t i32;
    int32_t ilim;
    int32_t inomin;
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    uint32_t hex;
    uint16_t hexlim;
    float f4;
    double f8;
    double fnomax;
    double fpos;
    char fixed[12];
    const char* text;  // a dynamic string
    uint8_t mode;
    uint32_t level;
    int32_t first;
    int32_t second;
    int32_t third;
    int32_t m1;
    const char* m2;  // a dynamic string in a merged table
    uint32_t deep;
    Inner window;
    Node tree;
    Box box;
    Box box2;
    Box kw;
    Box cbox;
};

// What one parse records of the calls made to the caller's functions.
struct Run {
    Record* record;
    std::string log;
    int abortCalls;
    int abortAt;
};

Run* gRun = nullptr;

// Which of the run's records a function was given, by name: pointers differ between runs.
std::string Tag(const void* data) {
    if (!data) return "null";
    const Record* r = gRun->record;
    if (data == r) return "record";
    if (data == &r->window) return "window";
    if (data == &r->tree) return "tree";
    if (data == &r->box) return "box";
    if (data == &r->box2) return "box2";
    if (data == &r->kw) return "kw";
    if (data == &r->cbox) return "cbox";
    return "elsewhere";
}

// Each call with the line, the depth, and where the stream and the push-back stack stand.
void Note(ParseObject* parser, const char* what, const ParseVar* entry, const std::string& detail) {
    std::string stack;
    for (int32_t i = 0; i < parser->mPushCount; ++i) stack += "," + std::to_string(parser->mPushBack[i]);
    gRun->log += std::string(what) + "(" + (entry && entry->name ? entry->name : "-") + " " + detail + " @" +
                 std::to_string(parser->GetLineNumber()) + "/" + std::to_string(parser->mDepth) + " " +
                 std::to_string(parser->mIO->GetPosition()) + stack + ")";
}

std::string Word(const char* buffer, uint64_t count) {
    return "'" + std::string(buffer, static_cast<size_t>(count)) + "'";
}

ParseResult Before(ParseObject* parser, void* record, ParseVar* entry) {
    Note(parser, "before", entry, Tag(record));
    return Parse_OK;
}

ParseResult After(ParseObject* parser, void* record, ParseVar* entry) {
    Note(parser, "after", entry, Tag(record));
    return Parse_OK;
}

// An after function that refuses one value, so a caller's error after a stored value is tried.
ParseResult AfterI32(ParseObject* parser, void* record, ParseVar* entry) {
    const int32_t value = static_cast<Record*>(record)->i32;
    Note(parser, "afterI32", entry, std::to_string(value));
    return value == 13 ? parser->Set_Parse_Error_Generic("thirteen") : Parse_OK;
}

// The bare-word function: a word no '=' follows. A word starting with '!' is refused with the
// caller's own message; any other goes on as a name.
ParseResult BareWord(ParseObject* parser, void* data, ParseVar* entry) {
    const char* word = static_cast<const char*>(data);
    Note(parser, "bare", entry, Word(word, std::strlen(word)));
    return word[0] == '!' ? parser->Set_Parse_Error_Generic(word) : Parse_OK;
}

// The catch-alls lend their entry the item's name while they run.
void CheckLentName(const ParseVar* entry) {
    fuzz::Check(entry->name != nullptr, "a catch-all has its item's name");
}

ParseResult AnyBefore(ParseObject* parser, void* record, ParseVar* entry) {
    CheckLentName(entry);
    Note(parser, "anyBefore", entry, Tag(record));
    return Parse_OK;
}

ParseResult AnyAfter(ParseObject* parser, void* record, ParseVar* entry) {
    CheckLentName(entry);
    Note(parser, "anyAfter", entry, Tag(record));
    return Parse_OK;
}

// The main table's catch-all reads the value as a string; it declines the items whose name
// begins with 'u', whose values the parse then skips.
ParseResult AnyValue(ParseObject* parser, void* target, ParseVar* entry) {
    CheckLentName(entry);
    if (entry->name[0] == 'u' || entry->name[0] == 'U') {
        Note(parser, "anyDecline", entry, Tag(target));
        return Parse_Error_Unsupported;
    }
    char value[24];
    uint64_t count = 0;
    ParseResult result = parser->ReadString(value, sizeof value, &count);
    Note(parser, "any", entry,
         Tag(target) + " " + std::to_string(result) + " " + std::to_string(count) + " " +
             Word(value, count < sizeof value ? count : sizeof value - 1));
    return result;
}

// The tree's catch-all takes one item (no Parse_Flag_Multiple) and counts it.
ParseResult TreeAny(ParseObject* parser, void* target, ParseVar* entry) {
    CheckLentName(entry);
    char word[16];
    ParseResult result = parser->GetToken(word, sizeof word);
    Note(parser, "treeAny", entry, Tag(target) + " " + std::to_string(result));
    if (result == Parse_OK) ++static_cast<Node*>(target)->count;
    return result;
}

// A callback in the plain brace mode: it reads one word; the rest of a block is skipped.
ParseResult PlainCallback(ParseObject* parser, void* target, ParseVar* entry) {
    char word[16];
    std::memset(word, 0, sizeof word);
    ParseResult result = parser->GetToken(word, sizeof word);
    Note(parser, "plain", entry,
         Tag(target) + " " + std::to_string(result) + " " + Word(word, std::strlen(word)));
    if (result != Parse_OK) return result;
    if (std::strcmp(word, "fail") == 0) return parser->Set_Parse_Error_Generic("plain refused");
    if (std::strcmp(word, "skip") == 0) return Parse_Error_Unsupported;
    return Parse_OK;
}

ParseVar* gBoxTable = nullptr;

// A callback that reads its block's closing brace itself: it parses the block with the box
// table into its target.
ParseResult ParsingCallback(ParseObject* parser, void* target, ParseVar* entry) {
    Note(parser, "parsing", entry, Tag(target));
    static_cast<Box*>(target)->inner += 1;
    ParseResult result = parser->Parse(gBoxTable, target);
    Note(parser, "parsed", entry, std::to_string(result));
    return result;
}

// A callback that reads the whole value itself, braces and all.
ParseResult DirectCallback(ParseObject* parser, void* target, ParseVar* entry) {
    char value[16];
    uint64_t count = 0;
    ParseResult result = parser->ReadString(value, sizeof value, &count);
    Note(parser, "direct", entry,
         Tag(target) + " " + std::to_string(result) + " " + std::to_string(count) + " " +
             Word(value, count < sizeof value ? count : sizeof value - 1));
    return result;
}

// A container found by its name, parsed with Parse from the function.
ParseResult NamedContainer(ParseObject* parser, ParseVar* entry, const char* name) {
    Note(parser, "container", entry, name ? std::string("name ") + name : "by name");
    ParseResult result = parser->Parse(static_cast<ParseVar*>(entry->data1.pointer), entry->data2.pointer);
    Note(parser, "contained", entry, std::to_string(result));
    return result;
}

// The box table's container for the CONTAINER keyword (the main table's catch-all takes every
// name there first): a name beginning with 'r' has its block read
// character by character through its closing brace, any other is parsed with Parse.
ParseResult KeywordContainer(ParseObject* parser, ParseVar* entry, const char* name) {
    fuzz::Check(name != nullptr, "the keyword's container gets the item's name");
    Note(parser, "keyword", entry, name);
    if (name[0] != 'r') {
        ParseResult result =
            parser->Parse(static_cast<ParseVar*>(entry->data1.pointer), entry->data2.pointer);
        Note(parser, "keywordParsed", entry, std::to_string(result));
        return result;
    }
    int depth = 1;
    std::string read;
    for (;;) {
        int c = parser->ReadChar();
        if (c == -1) {
            Note(parser, "keywordCut", entry, Word(read.data(), read.size()));
            return Parse_Error_Unexpected_EOF;
        }
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) break;
        read += static_cast<char>(c);
    }
    Note(parser, "keywordRead", entry, Word(read.data(), read.size()));
    return Parse_OK;
}

int32_t Abort(ParseObject* parser, void*) {
    ++gRun->abortCalls;
    const bool stop = gRun->abortCalls == gRun->abortAt;
    if (stop) Note(parser, "abort", nullptr, std::to_string(gRun->abortCalls));
    return stop ? 1 : 0;
}

int32_t Meter(ParseObject* parser, void*, int32_t percent) {
    Note(parser, "meter", nullptr, std::to_string(percent));
    return 0;
}

const char* const kModes[] = {"slow", "fast", "Auto", nullptr};
const char* const kLevels[] = {"low", "mid", "high", "max", nullptr};
const double kFloatMin = -1e6, kFloatMax = 1e6, kFloatDefault = 2.5, kPositiveMax = 100.0;

constexpr uint32_t kReadsBrace = Parse_Callback_Reads_Brace;
constexpr uint32_t kDirect = Parse_Callback_Direct;
constexpr uint32_t kIgnore = Parse_Callback_Ignore;
constexpr uint32_t kMultiple = Parse_Flag_Multiple;
constexpr uint32_t kDefault = Parse_Flag_Default;
constexpr uint32_t kLenient = Parse_Flag_Lenient;
constexpr uint32_t kRequired = Parse_Flag_Required;

// Every table of a parse, made afresh over each run's record, so that the entries that point
// at a part of the record point at this run's.
struct Tables {
    ParseVar main[39];
    ParseVar window[5];
    ParseVar tree[4];
    ParseVar box[8];
    ParseVar merged[4];
    ParseVar merged2[2];

    void Build(Record* r) {
        // clang-format off
        const ParseVar mainEntries[] = {
            {"bit8", Parse_Type_Bit, offsetof(Record, bit8), 1, {0x81, 0}},
            {"bit16", Parse_Type_Bit, offsetof(Record, bit16), 2, {0x8001, 1}},
            {"bit32", Parse_Type_Bit, offsetof(Record, bit32), 4, {0x80000001u}, {}, {}, Before, After, kDefault | kMultiple},
            {"bool8", Parse_Type_Bool, offsetof(Record, bool8), 1, {0, 0}},
            {"bool16", Parse_Type_Bool, offsetof(Record, bool16), 2, {1, 1}, {}, {}, nullptr, nullptr, kDefault},
            {"bool32", Parse_Type_Bool, offsetof(Record, bool32), 4, {0, 0}, {}, {}, nullptr, nullptr, kLenient},
            {"i8", Parse_Type_Int, offsetof(Record, i8), 1, {0, 0}},
            {"i16", Parse_Type_Int, offsetof(Record, i16), 2, {-300, 300}, {}, {}, nullptr, nullptr, kLenient},
            {"i32", Parse_Type_Int, offsetof(Record, i32), 4, {0, 0}, {}, {}, Before, AfterI32, kMultiple},
            {"ilim", Parse_Type_Int, offsetof(Record, ilim), 4, {-5, 1000}, {}, {}, nullptr, nullptr, Parse_Flag_No_Max},
            {"inomin", Parse_Type_Int, offsetof(Record, inomin), 4, {10, 20}, {15}, {}, nullptr, nullptr, Parse_Flag_No_Min | kDefault},
            {"u8", Parse_Type_UInt, offsetof(Record, u8), 1, {0, 0}},
            {"u16", Parse_Type_UInt, offsetof(Record, u16), 2, {0, 0}, {}, {}, nullptr, nullptr, kLenient},
            {"u32", Parse_Type_UInt, offsetof(Record, u32), 4, {0, 0}},
            {"hex", Parse_Type_Hex, offsetof(Record, hex), 4, {0, 0}},
            {"hexlim", Parse_Type_Hex, offsetof(Record, hexlim), 2, {16, 0x7FFF}, {0x20}, {}, nullptr, nullptr, kLenient | kDefault},
            {"f4", Parse_Type_Float, offsetof(Record, f4), 4, {nullptr}, {nullptr}},
            {"f8", Parse_Type_Float, offsetof(Record, f8), 8, {&kFloatMin}, {&kFloatMax}, {}, nullptr, nullptr, kLenient},
            {"fnomax", Parse_Type_Float, offsetof(Record, fnomax), 8, {&kFloatMin}, {&kFloatMax}, {&kFloatDefault}, nullptr, nullptr, Parse_Flag_No_Max | kDefault},
            {"fpos", Parse_Type_Float, offsetof(Record, fpos), 8, {nullptr}, {&kPositiveMax}},
            {"fixed", Parse_Type_String, offsetof(Record, fixed), 0, {uint64_t{sizeof r->fixed}}},
            {"text", Parse_Type_String, offsetof(Record, text), 0, {0}, {}, {}, Before, After, kMultiple},
            {"mode", Parse_Type_List, offsetof(Record, mode), 1, {kModes}, {1}},
            {"level", Parse_Type_List, offsetof(Record, level), 4, {kLevels}, {2}, {}, nullptr, nullptr, kLenient | kDefault},
            {"first", Parse_Type_Int, offsetof(Record, first), 4, {0, 0}, {7}, {}, nullptr, nullptr, kDefault, 1},
            {"second", Parse_Type_Int, offsetof(Record, second), 4, {0, 0}, {8}, {}, nullptr, nullptr, kDefault, 2},
            {"third", Parse_Type_Int, offsetof(Record, third), 4, {0, 0}, {}, {}, nullptr, nullptr, 0, 3},
            {"window", Parse_Type_Table, 0, 0, {window}, {&r->window}, {}, Before, After},
            {"tree", Parse_Type_Table, offsetof(Record, tree), 0, {tree}, {&r->tree}},
            {nullptr, Parse_Type_Table, 0, 0, {merged}},
            {"box", Parse_Type_Container, 0, 0, {box}, {&r->box}},
            {"cont", Parse_Type_Container, 0, 0, {box}, {&r->box2}, {NamedContainer}, Before, After},
            {"cb", Parse_Type_Callback, 0, 0, {PlainCallback}, {}, {}, Before, After, kMultiple},
            {"cbrace", Parse_Type_Callback, 0, 0, {ParsingCallback}, {&r->cbox}, {kReadsBrace}, nullptr, nullptr, kMultiple},
            {"cdirect", Parse_Type_Callback, 0, 0, {DirectCallback}, {}, {kDirect}},
            {"dropped", Parse_Type_Callback, 0, 0, {}, {}, {kIgnore}, Before, After, kMultiple},
            {nullptr, Parse_Type_Callback, 0, 0, {BareWord}},
            {nullptr, Parse_Type_Callback, 0, 0, {AnyValue}, {}, {}, AnyBefore, AnyAfter, Parse_Flag_Any_Name | kMultiple},
            {},
        };
        const ParseVar windowEntries[] = {
            {"x", Parse_Type_Int, offsetof(Inner, x), 4, {0, 10000}, {}, {}, nullptr, nullptr, kRequired, 1},
            {"visible", Parse_Type_Bool, offsetof(Inner, visible), 1, {0, 1}, {}, {}, nullptr, nullptr, kDefault},
            {"name", Parse_Type_String, offsetof(Inner, name), 0, {uint64_t{sizeof r->window.name}}, {}, {}, nullptr, nullptr, 0, 2},
            {"window", Parse_Type_Table, 0, 0, {window}, {}, {}, nullptr, nullptr, kMultiple},
            {},
        };
        const ParseVar treeEntries[] = {
            {"value", Parse_Type_Int, offsetof(Node, value), 4, {0, 0}, {}, {}, nullptr, nullptr, kMultiple},
            {"node", Parse_Type_Table, 0, 0, {tree}, {}, {}, nullptr, nullptr, kMultiple},
            {nullptr, Parse_Type_Callback, 0, 0, {TreeAny}, {}, {}, AnyBefore, nullptr, Parse_Flag_Any_Name},
            {},
        };
        const ParseVar boxEntries[] = {
            {"a", Parse_Type_Int, offsetof(Box, a), 4, {0, 0}, {}, {}, nullptr, nullptr, kMultiple},
            {"b", Parse_Type_UInt, offsetof(Box, b), 4, {0, 0}, {}, {}, nullptr, nullptr, kLenient},
            {"s", Parse_Type_String, offsetof(Box, s), 0, {0}, {}, {}, nullptr, nullptr, kMultiple},
            {"inner", Parse_Type_Callback, 0, 0, {ParsingCallback}, {}, {kReadsBrace}, nullptr, nullptr, kMultiple},
            {"deeper", Parse_Type_Table, 0, 0, {box}, {}, {}, nullptr, nullptr, kMultiple},
            {"CONTAINER", Parse_Type_Int, offsetof(Box, a), 4},
            {nullptr, Parse_Type_Container, 0, 0, {box}, {&r->kw}, {KeywordContainer}, Before, After},
            {},
        };
        const ParseVar mergedEntries[] = {
            {"m1", Parse_Type_Int, offsetof(Record, m1), 4, {-100, 100}, {3}, {}, Before, After, kDefault | kMultiple},
            {"m2", Parse_Type_String, offsetof(Record, m2), 0, {0}, {}, {}, nullptr, nullptr, kMultiple},
            {nullptr, Parse_Type_Table, 0, 0, {merged2}},
            {},
        };
        const ParseVar merged2Entries[] = {
            {"deep", Parse_Type_Hex, offsetof(Record, deep), 4, {0, 0}, {}, {}, nullptr, nullptr, kMultiple},
            {},
        };
        // clang-format on
        static_assert(sizeof mainEntries == sizeof main, "the main table's size");
        static_assert(sizeof windowEntries == sizeof window, "the window table's size");
        static_assert(sizeof treeEntries == sizeof tree, "the tree table's size");
        static_assert(sizeof boxEntries == sizeof box, "the box table's size");
        static_assert(sizeof mergedEntries == sizeof merged, "the merged table's size");
        static_assert(sizeof merged2Entries == sizeof merged2, "the second merged table's size");
        std::memcpy(main, mainEntries, sizeof main);
        std::memcpy(window, windowEntries, sizeof window);
        std::memcpy(tree, treeEntries, sizeof tree);
        std::memcpy(box, boxEntries, sizeof box);
        std::memcpy(merged, mergedEntries, sizeof merged);
        std::memcpy(merged2, merged2Entries, sizeof merged2);
    }
};

std::string Text(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// The record as bytes, with each dynamic string's pointer left out and its text put after.
std::string RecordDigest(const Record& record) {
    Record copy;
    std::memcpy(&copy, &record, sizeof copy);
    std::string strings = Text(record.text) + Text(record.m2);
    copy.text = nullptr;
    copy.m2 = nullptr;
    Box* boxes[] = {&copy.box, &copy.box2, &copy.kw, &copy.cbox};
    for (Box* box : boxes) {
        strings += Text(box->s);
        box->s = nullptr;
    }
    return fuzz::Hex(&copy, sizeof copy) + strings;
}

// One parse of the text the given way; everything a caller can see of it, as text. Without
// the progress function (and the abort function, when it never aborts) the parse loop reads a
// buffered stream's area in place.
std::string ParseOneWay(fuzz::Way way, const std::string& text, const fuzz::StreamShape& shape, int abortAt,
                        uint32_t strict, bool watched) {
    fuzz::WayStream stream(way, text, shape);
    Record record;
    std::memset(&record, 0, sizeof record);
    Run run{&record, std::string(), 0, abortAt};
    gRun = &run;

    static Tables tables;
    tables.Build(&record);
    gBoxTable = tables.box;
    Tables before;
    std::memcpy(&before, &tables, sizeof before);

    ParseObject* parser = ParseOpen(stream.Stream());
    fuzz::Check(parser != nullptr, "the parser opens");
    if (watched || abortAt != 0) ParseSetAbort(parser, Abort, nullptr);
    if (watched) ParseSetMeter(parser, Meter, nullptr);
    ParseSetStrict(parser, strict);
    const ParseResult result = parser->Parse(tables.main, &record);

    fuzz::Check(parser->mDepth == 0, "the depth is 0 after the parse");
    fuzz::CheckOr(
        std::memcmp(&before, &tables, sizeof before) == 0, "the tables are ready for the next parse",
        [&] { return fuzz::Hex(&before, sizeof before) + "\n" + fuzz::Hex(&tables, sizeof tables); });

    std::string seen = "result " + std::to_string(result) + " object " + std::to_string(parser->GetResult()) +
                       " code " + std::to_string(ParseObject::sErrorCode) + " line " +
                       std::to_string(parser->GetLineNumber()) + " at " +
                       std::to_string(parser->mIO->GetPosition()) + "+" + std::to_string(parser->mPushCount) +
                       "\n" + fuzz::Messages(parser) + "\n" + RecordDigest(record) + "\n" + run.log;
    const ParseResult closed = ParseClose(parser);
    seen += "\nclosed " + std::to_string(closed);
    gRun = nullptr;
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const fuzz::StreamShape shape = fuzz::StreamShape::From(input);
    const uint8_t abortByte = input.Byte();
    const int abortAt = abortByte < 32 ? abortByte : 0;
    const uint32_t strict = static_cast<uint32_t>(abortByte >> 6);
    const std::string text = input.Rest();

    for (bool watched : {true, false}) {
        const std::string memory = ParseOneWay(fuzz::Way::Memory, text, shape, abortAt, strict, watched);
        fuzz::Show(memory);
        fuzz::Same(memory, ParseOneWay(fuzz::Way::Buffered, text, shape, abortAt, strict, watched),
                   "memory and the buffered small stream parse alike");
        fuzz::Same(memory, ParseOneWay(fuzz::Way::Small, text, shape, abortAt, strict, watched),
                   "memory and the small stream parse alike");
    }
    return 0;
}
