// Strict reading (ParseSetStrict): number words that must be numbers whole, and items no entry
// takes, which end the parse with a detail that suggests the nearest entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "support/detail_helpers.h"

namespace {

// Puts short config texts through a parser and compares the result, the stored value and the
// detail text with strictness off and on. Number words go through Read and the kNumbers table into
// a Record; unknown items go through StrictDetail and mostly the kNames table into a Names. Both
// helpers open their own stream and parser and set strictness before Parse, so no setting leaks
// from one case into the next. The entry tables are shared, writable and reused by parse after
// parse.
struct Record {
    // The kNumbers entries give each field's width as a literal: 4 for count, natural and hex, 8
    // for real, 1 for flag and mode. The offsets follow a change here by themselves, the widths do
    // not.
    int32_t count;
    uint32_t natural;
    int32_t hex;
    double real;
    uint8_t flag;
    uint8_t mode;
    int32_t x;
};

// A match stores the word's index, so fast stores 1. No length is passed with the list, so the
// null pointer has to stay last to end it.
const char* const kModes[] = {"slow", "fast", nullptr};

// clang-format off
ParseVar kNumbers[] = {
    {"int", Parse_Type_Int, offsetof(Record, count), 4},
    {"uint", Parse_Type_UInt, offsetof(Record, natural), 4},
    {"hex", Parse_Type_Hex, offsetof(Record, hex), 4},
    {"real", Parse_Type_Float, offsetof(Record, real), 8},
    {"flag", Parse_Type_Bool, offsetof(Record, flag), 1},
    {"mode", Parse_Type_List, offsetof(Record, mode), 1, {kModes}},
    {},
};
// clang-format on

// The result of parsing text, strictly or not, and the record it filled.
ParseResult Read(const std::string& text, uint32_t strict, Record* record, std::string* detail = nullptr) {
    // The stream is declared before the parser that points to it, so it is destroyed after it.
    NamedMemory stream(text);
    TextParser parser(&stream);
    // Strictness has to be set before Parse, as it governs how that call reads its words.
    ParseSetStrict(parser.get(), strict);
    const ParseResult result = parser->Parse(kNumbers, record);
    // The detail is fetched while the parser still exists, after a success as well as after a
    // failure.
    if (detail) *detail = DetailOf(parser.get());
    return result;
}

// One word for one entry, with the results expected from a loose and from a strict reading.
struct WordCase {
    // Names the entry in kNumbers and also, in the test, the Record field to look at.
    const char* item;
    std::string word;
    ParseResult loose;  // without Parse_Strict_Numbers
    bool looseChecked;  // false: what the reader makes of it without strictness is not the point
    ParseResult strict;
    // Where strict is an error the 0 is only a filler: the loop moves on before it compares.
    double stored;  // what the entry holds after the word was taken whole
};

// Strictness turns a word with a good start and something left over from OK into a number error:
// 24x passes loosely and fails strictly. A word that is out of range keeps its own error both
// ways, as 99999999999 does for int and -1 for uint. The word of 1023 digits is the exception: too
// large when read loosely, a number error when read strictly. The flag and mode rows show that
// booleans and lists answer the same in both readings.
TEST(StrictNumbers, TheWordsEachTypeTakes) {
    const ParseResult OK = Parse_OK;
    const ParseResult NUMBER = Parse_Error_Number;
    // clang-format off
    const std::vector<WordCase> cases = {
        {"int", "24", OK, true, OK, 24},
        {"int", "+24", OK, true, OK, 24},
        {"int", "-0012", OK, true, OK, -12},
        {"int", "24x", OK, true, NUMBER, 0},
        {"int", "66,5", OK, true, NUMBER, 0},
        {"int", "1.5", OK, true, NUMBER, 0},
        {"int", "1.5.2", OK, true, NUMBER, 0},
        {"int", "-", OK, true, NUMBER, 0},
        {"int", "+", OK, true, NUMBER, 0},
        {"int", "0x10", OK, true, NUMBER, 0},
        {"int", "1e3", OK, true, NUMBER, 0},
        {"int", "x1", NUMBER, true, NUMBER, 0},
        {"int", "99999999999", Parse_Error_Too_Large, true, Parse_Error_Too_Large, 0},
        {"int", std::string(1023, '1'), Parse_Error_Too_Large, true, NUMBER, 0},
        {"uint", "7", OK, true, OK, 7},
        {"uint", "7u", OK, true, NUMBER, 0},
        {"uint", "-1", Parse_Error_Too_Small, true, Parse_Error_Too_Small, 0},
        {"hex", "FF8800", OK, true, OK, 0xFF8800},
        {"hex", "0xff", OK, true, OK, 255},
        {"hex", "0XFF", OK, true, OK, 255},
        {"hex", "-10", OK, true, OK, -16},
        {"hex", "0x", OK, true, NUMBER, 0},
        {"hex", "FFG", OK, true, NUMBER, 0},
        {"hex", "0x1.8p3", OK, true, NUMBER, 0},
        {"hex", "-", OK, true, NUMBER, 0},
        {"hex", "g1", NUMBER, true, NUMBER, 0},
        {"real", "1.5", OK, true, OK, 1.5},
        {"real", ".5", OK, true, OK, 0.5},
        {"real", "5.", OK, true, OK, 5},
        {"real", "-2e-3", OK, true, OK, -2e-3},
        {"real", "+1E+2", OK, true, OK, 100},
        {"real", "+inf", OK, true, OK, HUGE_VAL},
        {"real", "-Infinity", OK, true, OK, -HUGE_VAL},
        {"real", "+NaN", OK, true, OK, NAN},
        {"real", "1.5.2", OK, true, NUMBER, 0},
        {"real", "66,5", OK, true, NUMBER, 0},
        {"real", "1e", OK, true, NUMBER, 0},
        {"real", "1e+", OK, true, NUMBER, 0},
        {"real", ".", OK, true, NUMBER, 0},
        {"real", "-", OK, true, NUMBER, 0},
        {"real", "1.5f", OK, true, NUMBER, 0},
        {"real", "0x1p3", OK, false, NUMBER, 0},
        {"real", "+nan(1)", OK, false, NUMBER, 0},
        {"real", "+infinite", OK, false, NUMBER, 0},
        {"real", "inf", NUMBER, true, NUMBER, 0},
        {"flag", "yes", OK, true, OK, 1},
        {"flag", "yes!", Parse_Error_Bool, true, Parse_Error_Bool, 0},
        {"mode", "fast", OK, true, OK, 1},
        {"mode", "fastest", Parse_Error_List, true, Parse_Error_List, 0},
    };
    // clang-format on
    for (const WordCase& c : cases) {
        const std::string text = std::string(c.item) + " = " + c.word + "\n";
        // Cuts the 1023-digit word down so that a failure message stays readable.
        const std::string shown = c.word.substr(0, 20);
        // The loose reading gets a record of its own, so nothing it stores can pass for a strict
        // result.
        Record loose{};
        if (c.looseChecked) {
            EXPECT_EQ(Read(text, 0, &loose), c.loose) << shown << " without strictness";
        }
        Record record{};
        EXPECT_EQ(Read(text, Parse_Strict_Numbers, &record), c.strict) << shown;
        // A refused word has no stored value to compare.
        if (c.strict != Parse_OK) continue;
        // The field is widened to double so that one comparison serves every type; 32-bit and
        // 8-bit integers fit in it exactly. For hex, the word -10 arrives here as -16.
        double stored = 0;
        // A std::string makes the comparisons below compare characters, not pointers.
        const std::string item = c.item;
        if (item == "int") stored = record.count;
        if (item == "uint") stored = record.natural;
        if (item == "hex") stored = record.hex;
        if (item == "real") stored = record.real;
        if (item == "flag") stored = record.flag;
        if (item == "mode") stored = record.mode;
        // NaN is not equal even to itself, so it needs a test of its own; the infinities compare
        // as usual.
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(stored)) << shown;
        else
            EXPECT_EQ(stored, c.stored) << shown;
    }
}

// The column is that of the value, not of the item: in "int = 24x" the word starts at column 7, in
// "real = 1.5.2" at column 8. The texts have no final line end, so the refused word is also the
// last thing in the stream.
TEST(StrictNumbers, TheDetailNamesTheWord) {
    struct Case {
        std::string text;
        std::string detail;
    };
    // clang-format off
    const Case cases[] = {
        {"int = 24x", "server.cfg:1:7: 'int' = 24x is not a whole number"},
        {"hex = 0x", "server.cfg:1:7: 'hex' = 0x is not a hexadecimal number"},
        {"int = 1\nreal = 1.5.2", "server.cfg:2:8: 'real' = 1.5.2 is not a number"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Record record{};
        std::string detail;
        // With both strict bits set, a bad number under a known name must still be reported as a
        // number error.
        EXPECT_EQ(Read(c.text, Parse_Strict_Numbers | Parse_Strict_Unknown, &record, &detail),
                  Parse_Error_Number);
        EXPECT_EQ(detail, c.detail);
    }
}

// ParseSetStrict keeps the known bits, for every parse after it, until it is called again.
TEST(StrictReading, ParseSetStrict) {
    ParseSetStrict(nullptr, Parse_Strict_Numbers);  // nothing to set
    const std::string text = "int = 24x\nint = 25x\n";
    NamedMemory stream(text);
    TextParser parser(&stream);
    // Turns on every bit, known or not; the number bit is what makes 24x fail below.
    ParseSetStrict(parser.get(), 0xFFFFFFFF);
    Record record{};
    EXPECT_EQ(parser->Parse(kNumbers, &record), Parse_Error_Number);
    // Clears the stored error so that the same object can go on parsing from where it stopped.
    parser->SetResult(Parse_OK);
    ParseSetStrict(parser.get(), 0);
    EXPECT_EQ(parser->Parse(kNumbers, &record), Parse_OK) << "the rest, read as before";
    // 25 can only come from the second line, so the second parse went on after the refused word;
    // reading 24x again loosely would have left 24.
    EXPECT_EQ(record.count, 25);
}

// Reads the value first and decides afterwards, so a declined item's value has been consumed as
// well. The decision rests on entry->name, which must hold the item's name while this runs:
// strncmp cannot take a null pointer.
ParseResult TakeAny(ParseObject* parser, void*, ParseVar* entry) {
    parser->SkipWhitespace();
    char value[32];
    parser->ReadString(value, sizeof value);
    // Items named skip* are declined: their values are not this function's to take.
    return std::strncmp(entry->name, "skip", 4) == 0 ? Parse_Error_Unsupported : Parse_OK;
}

// Succeeds without touching the stream, so the error expected for words.mystery cannot come from
// this function.
ParseResult TakeWord(ParseObject*, void*, ParseVar*) { return Parse_OK; }

// The integer entries of the tables below share this one field. Its value is never checked: these
// tests look at results and details only.
struct Names {
    int32_t value;
};

// clang-format off
ParseVar kDeeper[] = {
    {"x_pos", Parse_Type_Int, offsetof(Names, value), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {},
};
// Joined to kNames by a nameless Table entry, so its names count as names of that level: deph
// finds depth with no section around it.
ParseVar kMerged[] = {
    {"depth", Parse_Type_Int, offsetof(Names, value), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {},
};
// Parse_Flag_Any_Name is what lets the nameless entry take items by whatever name they have, and
// Parse_Flag_Multiple lets it do so repeatedly.
ParseVar kAny[] = {
    {nullptr, Parse_Type_Callback, 0, 0, {TakeAny}, {}, {}, nullptr, nullptr, Parse_Flag_Any_Name | Parse_Flag_Multiple},
    {},
};
// Nameless like the entry of kAny, but without Parse_Flag_Any_Name, so a strict parse still calls
// mystery unknown.
ParseVar kWords[] = {
    {nullptr, Parse_Type_Callback, 0, 0, {TakeWord}},
    {},
};
// The order matters: cot is one edit from both cat and cut, and the test expects cat because it
// comes first. Mode keeps its capital to show that a suggestion uses the entry's own spelling.
ParseVar kNames[] = {
    {"width", Parse_Type_Int, offsetof(Names, value), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"Mode", Parse_Type_Int, offsetof(Names, value), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"cat", Parse_Type_Int, offsetof(Names, value), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"cut", Parse_Type_Int, offsetof(Names, value), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"lamp", Parse_Type_Int, offsetof(Names, value), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"lump", Parse_Type_Int, offsetof(Names, value), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {nullptr, Parse_Type_Table, 0, 0, {kMerged}},
    {"window", Parse_Type_Table, 0, 0, {kDeeper}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"any", Parse_Type_Table, 0, 0, {kAny}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"words", Parse_Type_Table, 0, 0, {kWords}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {nullptr, Parse_Type_Container, 0, 0, {kDeeper}},
    {},
};
// Has no nameless Container entry, unlike kNames, so a CONTAINER at the top level has nothing to
// take it.
ParseVar kNoContainer[] = {
    {"width", Parse_Type_Int, offsetof(Names, value), 4},
    {},
};
// clang-format on

std::string StrictDetail(const std::string& text, ParseVar* table, ParseResult* result,
                         Stream kind = Stream::Memory) {
    // Both streams are built over the same text and outlive the parser, which reads just one of
    // them.
    NamedMemory memory(text);
    NamedBytes bytes(text);
    // The cast gives both arms of the conditional the common type ZelIO*; the two stream pointer
    // types differ.
    TextParser parser(kind == Stream::OneByte ? static_cast<ZelIO*>(&bytes) : &memory);
    // Only the unknown-item check is on, so number words are read loosely here.
    ParseSetStrict(parser.get(), Parse_Strict_Unknown);
    Names names{};
    *result = parser->Parse(table, &names);
    return DetailOf(parser.get());
}

// Swapping two neighbours has to count as one edit: wdht reaches width by inserting the i and
// swapping h and t, which makes two. wzdzz needs three letters replaced and gets no suggestion.
// x_po is one edit from x_pos, but that entry belongs to another level.
TEST(StrictUnknown, TheNearestEntryWithinTwoEdits) {
    struct Case {
        const char* what;
        std::string name;
        std::string suggestion;  // empty: none
    };
    // clang-format off
    const Case cases[] = {
        {"two neighbours swapped", "widht", "width"},
        {"a byte deleted", "widt", "width"},
        {"a byte inserted", "widths", "width"},
        {"a byte replaced", "wodth", "width"},
        {"case does not count", "WIDHT", "width"},
        {"two edits", "wdht", "width"},
        {"three edits are too many", "wzdzz", ""},
        {"the entry's own spelling", "mdoe", "Mode"},
        {"an entry of a merged table", "deph", "depth"},
        {"not an entry of another level", "x_po", ""},
        {"of two as near, the first in the table", "cot", "cat"},
        {"the nearer of two", "lamps", "lamp"},
        {"nothing near", "colour", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        ParseResult result;
        const std::string detail = StrictDetail("width = 1\n" + c.name + " = 2\n", kNames, &result);
        EXPECT_EQ(result, Parse_Error_Unsupported) << c.what;
        std::string expected = "server.cfg:2:1: unknown item '" + c.name + "'";
        if (!c.suggestion.empty()) expected += "; did you mean '" + c.suggestion + "'?";
        EXPECT_EQ(detail, expected) << c.what;
    }

    // In a section: its path, and the entries of its own level.
    for (Stream kind : {Stream::Memory, Stream::OneByte}) {
        // The tab counts as one column, so x_po is at column 2. The item is shown with its section
        // path, the suggestion without it, and both kinds of stream must give the same position.
        ParseResult result;
        EXPECT_EQ(StrictDetail("window = {\n\tx_po = 1\n}\n", kNames, &result, kind),
                  "server.cfg:2:2: unknown item 'window.x_po'; did you mean 'x_pos'?");
        EXPECT_EQ(result, Parse_Error_Unsupported);
    }

    // The message of GetErrorString is as it ever was.
    const std::string text = "widht = 1\n";
    // StrictDetail returns only the detail and its parser is gone by then, so the message needs a
    // parser kept open here.
    NamedMemory stream(text);
    TextParser parser(&stream);
    ParseSetStrict(parser.get(), Parse_Strict_Unknown);
    Names names{};
    EXPECT_EQ(parser->Parse(kNames, &names), Parse_Error_Unsupported);
    char message[256];
    parser->GetErrorString(message, sizeof message);
    // File and line only: neither the item's name nor the suggestion shows up here.
    EXPECT_STREQ(message, "Unsupported option: file 'server.cfg', line 1");
}

// What takes an item when nothing takes it by name, reading strictly and not.
TEST(StrictUnknown, CatchAllsContainersAndBareWords) {
    struct Case {
        const char* what;
        std::string text;
        ParseResult loose;
        ParseResult strict;
        // The position is that of the part refused: the value for the declined skip_this (column
        // 13), the name after the word CONTAINER for box (column 11), and otherwise the item's own
        // name.
        std::string detail;  // reading strictly
    };
    // clang-format off
    const Case cases[] = {
        {"a catch-all takes every item", "any = {\nfoo = 1\nbar = 2\n}\n", Parse_OK, Parse_OK, ""},
        {"a value the catch-all declines", "any = {\nfoo = 1\nskip_this = 2\n}\n", Parse_OK, Parse_Error_Unsupported,
         "server.cfg:3:13: 'any.skip_this': the value function gave: unsupported value"},
        {"CONTAINER, to the nameless Container entry", "CONTAINER box = {\nx_pos = 1\n}\n", Parse_OK, Parse_OK, ""},
        {"CONTAINER without a nameless Container entry", "window = {\nCONTAINER box = {\nx_pos = 1\n}\n}\n",
         Parse_OK, Parse_Error_Unsupported, "server.cfg:2:11: unknown item 'window.box'"},
        {"a bare word passed on as a name", "words = {\nmystery 5\n}\n", Parse_OK, Parse_Error_Unsupported,
         "server.cfg:2:1: unknown item 'words.mystery'"},
        {"an unknown item's block is not looked at", "zzz = {\n\tdepht = 1\n}\nwidth = 1\n", Parse_OK,
         Parse_Error_Unsupported, "server.cfg:1:1: unknown item 'zzz'"},
    };
    // clang-format on
    for (const Case& c : cases) {
        NamedMemory stream(c.text);
        // Strictness is never set on this parser, so the loose results also check that it is off
        // by default.
        TextParser loose(&stream);
        Names names{};
        EXPECT_EQ(loose->Parse(kNames, &names), c.loose) << c.what << ", without strictness";
        ParseResult result;
        const std::string detail = StrictDetail(c.text, kNames, &result);
        EXPECT_EQ(result, c.strict) << c.what;
        // The detail is compared only where the strict parse fails.
        if (c.strict != Parse_OK) {
            EXPECT_EQ(detail, c.detail) << c.what;
        }
    }
    // The top-level counterpart of the window case above. It needs a table of its own, as kNames
    // would take the container.
    ParseResult result;
    EXPECT_EQ(StrictDetail("CONTAINER box = {\n}\n", kNoContainer, &result),
              "server.cfg:1:11: unknown item 'box'");
    EXPECT_EQ(result, Parse_Error_Unsupported);
}

}  // namespace
