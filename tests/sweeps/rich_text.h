// The rich file and the rich document the sweeps go through. The file uses every entry type,
// flag and kind of function: nested, merged and self-nested sections, containers by name and
// by the keyword, a catch-all, a bare-word function, callbacks in each brace mode and one that
// calls Parse, order ranks, required, defaults, lenient, no-min and no-max, before and after
// functions, and dynamic strings short and long (one grows through several heap blocks). The
// document uses every writer and every option, and is long enough to pass the writers'
// 64 KB buffer several times, once in a single Write larger than the buffer. Nothing here
// allocates while it parses or writes: the allocation sweeps count every allocation.
#ifndef ZELPARSE_TEST_RICH_TEXT_H
#define ZELPARSE_TEST_RICH_TEXT_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "zelparse.h"

struct RichInner {
    int32_t x;
    uint8_t visible;
    char title[24];
    const char* note;  // dynamic
};

struct RichRecord {
    uint16_t bits;      // Bit
    uint8_t flag;       // Bool, inverted
    int16_t small;      // Int of size 2
    int32_t number;     // Int, required, order 1, with before and after functions
    uint32_t count;     // UInt
    int32_t mask;       // Hex
    float ratio;        // Float of size 4
    double scale;       // Float of size 8, with limits
    char name[32];      // fixed string
    const char* path;   // dynamic string, given twice
    const char* notes;  // dynamic string that grows through several heap blocks
    uint8_t mode;       // List
    RichInner window;   // a section, and a section inside it
    RichInner child;
    int32_t depth;      // a section of itself: the deepest level's value
    int32_t merged;     // an entry of a merged table
    int32_t callback;   // a value function
    int32_t braced;     // a value function that reads the block's closing brace itself
    char direct[32];    // a value function that reads the value, braces and all
    int32_t nested;     // a value function that calls Parse
    int32_t clamped;    // lenient: held to its maximum
    int32_t unlimited;  // no maximum
    int32_t lowest;     // no minimum
    int32_t ordered;    // order 2: after number
    int32_t defaulted;  // defaults stored at the end
    double defaultedScale;
    uint8_t defaultedFlag;
    uint8_t defaultedMode;
    int32_t caught;        // items the catch-all took
    char caughtNames[48];  // their names, each followed by a space
    int32_t before;        // calls of number's before and after functions
    int32_t after;
};

// What the containers and the bare-word function store: their functions get no record of
// the parse (a container's is its entry's own), so they write here. Cleared before each parse.
struct RichSide {
    int32_t extraLevel;  // the container the keyword brings
    char extraName[16];  // the name it came with
    int32_t boxSize;     // the container found by its own name
    int32_t boxCalls;
    char bareWords[48];  // the bare words and the words after them, each with a space
};
inline RichSide gRichSide;

inline void AppendWord(char* list, size_t size, const char* word) {
    const size_t used = std::strlen(list);
    if (used < size) std::snprintf(list + used, size - used, "%s ", word);
}

inline ParseResult RichBefore(ParseObject*, void* record, ParseVar*) {
    ++static_cast<RichRecord*>(record)->before;
    return Parse_OK;
}
inline ParseResult RichAfter(ParseObject*, void* record, ParseVar*) {
    ++static_cast<RichRecord*>(record)->after;
    return Parse_OK;
}

// A value function: one decimal word into the int at the entry's offset.
inline ParseResult RichReadNumber(ParseObject* parser, void* target, ParseVar* entry) {
    char word[16];
    ParseResult result = parser->GetToken(word, sizeof word);
    if (result != Parse_OK) return result;
    const int32_t value = static_cast<int32_t>(std::atoi(word));
    std::memcpy(static_cast<char*>(target) + entry->offset, &value, sizeof value);
    return Parse_OK;
}

// Reads "{ 7 }" to its closing brace itself.
inline ParseResult RichReadBraced(ParseObject* parser, void* target, ParseVar* entry) {
    ParseResult result = RichReadNumber(parser, target, entry);
    if (result != Parse_OK) return result;
    char brace[4];
    result = parser->GetToken(brace, sizeof brace);
    return result == Parse_OK && std::strcmp(brace, "}") == 0 ? Parse_OK : Parse_Error_Corrupt;
}

// Reads the whole value, braces and all.
inline ParseResult RichReadDirect(ParseObject* parser, void* target, ParseVar*) {
    return parser->ReadString(static_cast<RichRecord*>(target)->direct, sizeof RichRecord::direct);
}

// clang-format off
inline ParseVar kRichNestedTable[] = {
    {"inner", Parse_Type_Int, offsetof(RichRecord, nested), 4},
    {},
};
// clang-format on

// Reads its block with Parse, through the closing brace.
inline ParseResult RichParseNested(ParseObject* parser, void* target, ParseVar*) {
    return parser->Parse(kRichNestedTable, target);
}

// The window's catch-all takes every item no entry of the window takes; "declined" it leaves
// to be skipped. (At the top level it would take the keyword's container too.)
inline ParseResult RichCatchAll(ParseObject* parser, void* target, ParseVar* entry) {
    if (std::strcmp(entry->name, "declined") == 0) return Parse_Error_Unsupported;
    RichRecord* record = static_cast<RichRecord*>(target);
    ++record->caught;
    AppendWord(record->caughtNames, sizeof record->caughtNames, entry->name);
    return parser->ReadString(nullptr, 0);  // the value itself is not kept
}

// A bare word, and the word after it on its line; the bare word then goes on as a name that
// no entry takes, and the rest of its line is skipped.
inline ParseResult RichBareWord(ParseObject* parser, void* word, ParseVar*) {
    AppendWord(gRichSide.bareWords, sizeof gRichSide.bareWords, static_cast<const char*>(word));
    char value[16];
    ParseResult result = parser->GetToken(value, sizeof value);
    if (result != Parse_OK) return result;
    AppendWord(gRichSide.bareWords, sizeof gRichSide.bareWords, value);
    return Parse_OK;
}

// clang-format off
inline ParseVar kRichLevelTable[] = {
    {"level", Parse_Type_Int, offsetof(RichSide, extraLevel), 4},
    {},
};
inline ParseVar kRichBoxTable[] = {
    {"size", Parse_Type_Int, offsetof(RichSide, boxSize), 4},
    {},
};
// clang-format on

// The keyword's container: its name, then its block through Parse.
inline ParseResult RichExtra(ParseObject* parser, ParseVar* entry, const char* name) {
    std::snprintf(gRichSide.extraName, sizeof gRichSide.extraName, "%s", name ? name : "(none)");
    return parser->Parse(static_cast<ParseVar*>(entry->data1.pointer), &gRichSide);
}
inline ParseResult RichBox(ParseObject* parser, ParseVar* entry, const char* name) {
    ++gRichSide.boxCalls;
    if (name) return Parse_Error_Corrupt;  // found by its own name: no name is given
    return parser->Parse(static_cast<ParseVar*>(entry->data1.pointer), &gRichSide);
}

inline double kRichMinScale = -10.0, kRichMaxScale = 10.0, kRichDefaultScale = 2.5;
inline const char* const kRichModes[] = {"slow", "fast", "auto", nullptr};
constexpr uint32_t kRichRepeat = Parse_Flag_Multiple;

// clang-format off
inline ParseVar kRichChildTable[] = {
    {"x", Parse_Type_Int, offsetof(RichRecord, child.x), 4},
    {"note", Parse_Type_String, offsetof(RichRecord, child.note), 0, {0}},
    {},
};
inline ParseVar kRichWindowTable[] = {
    {"x", Parse_Type_Int, offsetof(RichRecord, window.x), 4, {-100, 100}},
    {"visible", Parse_Type_Bool, offsetof(RichRecord, window.visible), 1},
    {"title", Parse_Type_String, offsetof(RichRecord, window.title), 0, {sizeof RichInner::title}},
    {"note", Parse_Type_String, offsetof(RichRecord, window.note), 0, {0}},
    {"child", Parse_Type_Table, 0, 0, {kRichChildTable}},
    {nullptr, Parse_Type_Callback, 0, 0, {RichCatchAll}, {}, {}, nullptr, nullptr,
     Parse_Flag_Any_Name | Parse_Flag_Multiple},
    {},
};
inline ParseVar kRichSelfTable[] = {
    {"depth", Parse_Type_Int, offsetof(RichRecord, depth), 4, {}, {}, {}, nullptr, nullptr, kRichRepeat},
    {"self", Parse_Type_Table, 0, 0, {kRichSelfTable}, {}, {}, nullptr, nullptr, kRichRepeat},
    {},
};
inline ParseVar kRichMergedTable[] = {
    {"merged", Parse_Type_Int, offsetof(RichRecord, merged), 4},
    {},
};
inline ParseVar kRichTable[] = {
    {"bits", Parse_Type_Bit, offsetof(RichRecord, bits), 2, {0x0101, 0}},
    {"flag", Parse_Type_Bool, offsetof(RichRecord, flag), 1, {1, 0}},
    {"small", Parse_Type_Int, offsetof(RichRecord, small), 2},
    {"number", Parse_Type_Int, offsetof(RichRecord, number), 4, {}, {}, {}, RichBefore, RichAfter,
     Parse_Flag_Required, 1},
    {"count", Parse_Type_UInt, offsetof(RichRecord, count), 4},
    {"mask", Parse_Type_Hex, offsetof(RichRecord, mask), 4},
    {"ratio", Parse_Type_Float, offsetof(RichRecord, ratio), 4},
    {"scale", Parse_Type_Float, offsetof(RichRecord, scale), 8, {&kRichMinScale}, {&kRichMaxScale}},
    {"name", Parse_Type_String, offsetof(RichRecord, name), 0, {sizeof RichRecord::name}},
    {"path", Parse_Type_String, offsetof(RichRecord, path), 0, {0}, {}, {}, nullptr, nullptr, kRichRepeat},
    {"notes", Parse_Type_String, offsetof(RichRecord, notes), 0, {0}},
    {"mode", Parse_Type_List, offsetof(RichRecord, mode), 1, {kRichModes}},
    {"window", Parse_Type_Table, 0, 0, {kRichWindowTable}},
    {"self", Parse_Type_Table, 0, 0, {kRichSelfTable}},
    {nullptr, Parse_Type_Table, 0, 0, {kRichMergedTable}},
    {"callback", Parse_Type_Callback, offsetof(RichRecord, callback), 0, {RichReadNumber}},
    {"braced", Parse_Type_Callback, offsetof(RichRecord, braced), 0, {RichReadBraced}, {},
     {Parse_Callback_Reads_Brace}},
    {"direct", Parse_Type_Callback, 0, 0, {RichReadDirect}, {}, {Parse_Callback_Direct}},
    {"nested", Parse_Type_Callback, 0, 0, {RichParseNested}, {}, {Parse_Callback_Reads_Brace}},
    {"box", Parse_Type_Container, 0, 0, {kRichBoxTable}, {&gRichSide}, {RichBox}},
    {nullptr, Parse_Type_Container, 0, 0, {kRichLevelTable}, {&gRichSide}, {RichExtra}},
    {"clamped", Parse_Type_Int, offsetof(RichRecord, clamped), 4, {0, 100}, {}, {}, nullptr, nullptr,
     Parse_Flag_Lenient},
    {"unlimited", Parse_Type_Int, offsetof(RichRecord, unlimited), 4, {0, 10}, {}, {}, nullptr, nullptr,
     Parse_Flag_No_Max},
    {"lowest", Parse_Type_Int, offsetof(RichRecord, lowest), 4, {0, 10}, {}, {}, nullptr, nullptr,
     Parse_Flag_No_Min},
    {"ordered", Parse_Type_Int, offsetof(RichRecord, ordered), 4, {}, {}, {}, nullptr, nullptr, 0, 2},
    {"defaulted", Parse_Type_Int, offsetof(RichRecord, defaulted), 4, {}, {77}, {}, nullptr, nullptr,
     Parse_Flag_Default},
    {"defaultedScale", Parse_Type_Float, offsetof(RichRecord, defaultedScale), 8, {}, {}, {&kRichDefaultScale},
     nullptr, nullptr, Parse_Flag_Default},
    {"defaultedFlag", Parse_Type_Bool, offsetof(RichRecord, defaultedFlag), 1, {0, 1}, {}, {}, nullptr, nullptr,
     Parse_Flag_Default},
    {"defaultedMode", Parse_Type_List, offsetof(RichRecord, defaultedMode), 1, {kRichModes}, {2}, {}, nullptr,
     nullptr, Parse_Flag_Default},
    {nullptr, Parse_Type_Callback, 0, 0, {RichBareWord}},
    {},
};
// clang-format on

// The long note: 100 000 bytes, through the stack buffer and five heap blocks.
inline std::string RichNotes() {
    std::string notes(100000, ' ');
    for (size_t i = 0; i < notes.size(); ++i) notes[i] = static_cast<char>('a' + i % 26);
    return notes;
}

// The rich file; with required false, without the required item and the one ordered after
// it, so that the parse ends with Parse_Error_Required once everything else is read.
inline std::string RichFile(bool required = true) {
    std::string text =
        "# a rich file\r\n"
        "// with comments of both kinds { and a balanced block }\r\n"
        "bits = yes\r\n"
        "flag = FALSE\n"
        "small = -1234\n";
    if (required) text += "number = 2147483647\n";
    text +=
        "count = 123456789\n"
        "mask = ff00ff00\n"
        "ratio = 0.5\n"
        "scale = -1.25e-3\r\n"
        "name = {Main view}\r\n"
        "path = {C:\\\\Program Files\\\\zel}\n"
        "path = /usr/share/zel\n"
        "notes = {" +
        RichNotes() +
        "}\n"
        "mode = fast\n"
        "window = {\n"
        "\tx = -10\n"
        "\tvisible = true\n"
        "\ttitle = Top\n"
        "\tnote = {window note}\n"
        "\tchild = { x = 3 note = inner }\n"
        "\tunknown1 = 5\n"
        "\tunknown2 = {a b}\n"
        "\tdeclined = { skipped = 1 }\n"
        "}\n"
        "self = { depth = 1 self = { depth = 2 self = { depth = 3 } } }\n"
        "merged = 5\n"
        "callback = 42\n"
        "braced = { 7 }\n"
        "direct = {raw text}\n"
        "nested = { inner = 11 }\n"
        "box = { size = 4 }\n"
        "CONTAINER extra = { level = 9 }\n"
        "clamped = 250\n"
        "unlimited = 5000\n"
        "lowest = -5\n";
    if (required) text += "ordered = 8\n";
    text += "KEYWORD value rest of the line\n";
    return text;
}

// What the record and the side hold after a clean parse of RichFile(); the first difference
// as text, or the empty text.
inline std::string RichDifference(const RichRecord& r) {
    auto text = [](const char* t) { return std::string(t ? t : "(null)"); };
    const RichSide& s = gRichSide;
    // clang-format off
    const struct { const char* what; bool same; } checks[] = {
        {"bits", r.bits == 0x0101}, {"flag", r.flag == 1}, {"small", r.small == -1234},
        {"number", r.number == 2147483647}, {"count", r.count == 123456789u},
        {"mask", static_cast<uint32_t>(r.mask) == 0xff00ff00u}, {"ratio", r.ratio == 0.5f},
        {"scale", r.scale == -1.25e-3}, {"name", text(r.name) == "Main view"},
        {"path", text(r.path) == "/usr/share/zel"}, {"notes", text(r.notes) == RichNotes()},
        {"mode", r.mode == 1}, {"window.x", r.window.x == -10}, {"window.visible", r.window.visible == 1},
        {"window.title", text(r.window.title) == "Top"}, {"window.note", text(r.window.note) == "window note"},
        {"child.x", r.child.x == 3}, {"child.note", text(r.child.note) == "inner"}, {"depth", r.depth == 3},
        {"merged", r.merged == 5}, {"callback", r.callback == 42}, {"braced", r.braced == 7},
        {"direct", text(r.direct) == "raw text"}, {"nested", r.nested == 11},
        {"box", s.boxSize == 4 && s.boxCalls == 1}, {"extra", s.extraLevel == 9 && text(s.extraName) == "extra"},
        {"clamped", r.clamped == 100}, {"unlimited", r.unlimited == 5000}, {"lowest", r.lowest == -5},
        {"ordered", r.ordered == 8}, {"defaulted", r.defaulted == 77}, {"defaultedScale", r.defaultedScale == 2.5},
        {"defaultedFlag", r.defaultedFlag == 1}, {"defaultedMode", r.defaultedMode == 2},
        {"caught", r.caught == 2 && text(r.caughtNames) == "unknown1 unknown2 "},
        {"bare words", text(s.bareWords) == "KEYWORD value "}, {"before and after", r.before == 1 && r.after == 1},
    };
    // clang-format on
    for (const auto& check : checks)
        if (!check.same) return check.what;
    return "";
}

// Every entry of the table and of the tables it reaches is as a fresh table has it: no Seen
// mark, no catch-all name, no string copy.
inline bool RichTableIsClean(const ParseVar* table, int depth = 0) {
    if (depth > 4) return true;  // the self-nested table
    for (const ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (entry->flags & Parse_Flag_Seen) return false;
        if (entry->type == Parse_Type_String && entry->data2.pointer) return false;
        if (entry->type == Parse_Type_Callback && (entry->flags & Parse_Flag_Any_Name) && entry->name)
            return false;
        if ((entry->type == Parse_Type_Table || entry->type == Parse_Type_Container) &&
            entry->data1.pointer &&
            !RichTableIsClean(static_cast<const ParseVar*>(entry->data1.pointer), depth + 1))
            return false;
    }
    return true;
}

// The rich document's long texts, made before any test runs, so that writing it allocates
// nothing of the test's own.
inline std::string RichWrapped() {
    std::string wrapped(3000, 'w');
    for (size_t i = 0; i < wrapped.size(); i += 7) wrapped[i] = ' ';
    return wrapped;
}
inline const std::string kRichWrapped = RichWrapped();
inline const std::string kRichLongName(2000, 'n');
inline const std::string kRichLongComment(70000, 'c');
inline const std::string kRichComment(20000, 'k');
// Bytes of every value, braced with escapes and wrapped.
inline std::string RichRawBytes() {
    std::string bytes(3000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 % 256);
    return bytes;
}
inline const std::string kRichRawBytes = RichRawBytes();

// The rich document: every writer, every option, every integer width, non-finite doubles,
// strings that need every escape and a wrap, raw bytes with NULs, sections, containers, a
// caller's braced value, an item whose formatting outgrows the stack (the formatter's one
// allocation), a comment larger than the writers' buffer, a thousand items, 3 000 raw bytes
// of every value, and comments that fill the buffer in long texts.
inline void WriteRichDocument(ParseObject* out) {
    out->WriteHeader("rich document");
    out->WriteComment("a comment");
    out->SetSlashComments(true);
    out->WriteComment("a slash comment");
    out->SetSlashComments(false);
    out->WriteItem("int", std::numeric_limits<int>::min());
    out->WriteItem("unsigned", std::numeric_limits<unsigned>::max());
    out->WriteItem("long", std::numeric_limits<long>::min());
    out->WriteItem("unsignedLong", std::numeric_limits<unsigned long>::max());
    out->WriteItem("longLong", std::numeric_limits<long long>::min());
    out->WriteItem("unsignedLongLong", std::numeric_limits<unsigned long long>::max());
    const double doubles[] = {0.1,
                              -1.5e300,
                              5e-324,
                              123456789.0,
                              HUGE_VAL,
                              -HUGE_VAL,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0)};
    for (double value : doubles) out->WriteItem("double", value);
    out->WriteItemBool("yes", true);
    out->WriteItemBool("no", false);
    out->WriteItemBool("defaulted", true, true);  // writes nothing
    out->WriteItem("bare", "word");
    out->WriteItem("spaced", "two words");
    out->WriteItem("escaped", "tab\t cr\r lf\n {braces} back\\slash \x01\x7f\xff");
    out->WriteItem("empty", "");
    out->WriteItem("null", static_cast<const char*>(nullptr));
    out->WriteItem("wrapped", kRichWrapped.c_str());
    out->Indent();
    out->WriteToken("raw");
    out->WriteData(" = ");
    out->WriteRawData("a\0b\0\0c", 6);
    out->WriteNewLine();
    out->WriteItemStringVa("title", "View %d of %s", 2, "three");
    out->WriteTokenVa("%s", "token");
    out->WriteData(' ');
    out->WriteStringVa("%s %d", "value", 3);
    out->WriteDataVa("%s", "\r\n");
    out->BeginSection("window");
    out->WriteItem("x", -10);
    out->BeginSection("child");
    out->WriteItem("note", "inner");
    out->EndSection();
    out->EndSection();
    out->BeginContainer("extra");
    out->WriteItem("level", 9);
    out->EndContainer();
    out->BeginWriteItem("points");
    out->WriteToken("1 2 3");
    out->EndWriteItem();
    out->SetVerbose(false);
    out->BeginSection("quiet");
    out->WriteItem("a", 1);
    out->EndSection();
    out->SetVerbose(true);
    out->SetWriteNewLine(false);
    out->WriteItem("inline", "one line");
    out->BeginSection("flat");
    out->WriteComment("flat comment");
    out->EndSection();
    out->SetWriteNewLine(true);
    out->WriteItem(kRichLongName.c_str(), 1);     // formatted in memory of its own
    out->WriteComment(kRichLongComment.c_str());  // one Write larger than the buffer
    out->BeginSection("items");
    for (int i = 0; i < 1000; ++i) out->WriteItem("item", i);
    out->EndSection();
    out->BeginWriteItem("bytes");
    out->WriteRawData(kRichRawBytes.data(), kRichRawBytes.size());
    out->EndWriteItem();
    // Most of the length, in texts the buffer takes whole.
    for (int i = 0; i < 6; ++i) out->WriteComment(kRichComment.c_str());
}

#endif
