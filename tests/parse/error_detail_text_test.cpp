// The text of GetErrorDetail: values as written, cut and escaped; limits as their entries hold
// them; the plain form for results without a detail; and the rules of the caller's buffer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "support/detail_helpers.h"
#include "support/named_stream.h"

namespace {

// Target of the parse tables. Several entries share a field under different limits: big serves
// "big" and "capped", scale serves "scale" and "unbounded", mode serves "mode" and "pick". A
// change to a field's type must be matched by the size in each entry that points at it.
struct Record {
    int32_t count;
    int16_t shortCount;
    uint32_t big;
    int32_t wide;
    int32_t hex;
    int32_t pattern;
    float ratio;
    double scale;
    // Eight bytes hold a string of at most 7 and its terminator, which is where the 7 in the
    // too-long detail comes from.
    char name[8];
    uint8_t mode;
};

// 0.1 has no exact binary form, so the float and the double hold different values. Both must still
// print as 0.1; a float widened and printed as a double would show 0.10000000149011612. The type
// of each limit follows the size of its entry, 4 or 8.
float kRatioMax = 0.1f;
double kScaleMax = 0.1;
// Ten words, two more than the detail shows, so that the list has to end in "...". The null
// pointer ends the list.
const char* const kWords[] = {"one",   "two",   "three", "four", "five", "six",
                              "seven", "eight", "nine",  "ten",  nullptr};
// The second word is 68 bytes long, 4 over the cut, and therefore loses its final "t-64".
const char* const kLongWord[] = {
    "short", "a-word-longer-than-sixty-four-bytes-which-the-detail-shows-cut-at-64", nullptr};

// clang-format off
ParseVar kTable[] = {
    {"count", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
    {"short", Parse_Type_Int, offsetof(Record, shortCount), 2},
    {"big", Parse_Type_UInt, offsetof(Record, big), 4},
    {"capped", Parse_Type_UInt, offsetof(Record, big), 4, ParseCell::Unsigned(3000000000u, 3000000000u)},
    {"wide", Parse_Type_Int, offsetof(Record, wide), 4, {1, 64}, {}, {}, nullptr, nullptr, Parse_Flag_No_Max},
    {"hex", Parse_Type_Hex, offsetof(Record, hex), 4, {0, 255}},
    {"pattern", Parse_Type_Hex, offsetof(Record, pattern), 4},
    {"ratio", Parse_Type_Float, offsetof(Record, ratio), 4, {nullptr}, {&kRatioMax}},
    {"scale", Parse_Type_Float, offsetof(Record, scale), 8, {nullptr}, {&kScaleMax}},
    {"unbounded", Parse_Type_Float, offsetof(Record, scale), 8, {nullptr}, {&kScaleMax}, {}, nullptr, nullptr,
     Parse_Flag_No_Max},
    {"name", Parse_Type_String, offsetof(Record, name), 0, {sizeof Record::name}},
    {"mode", Parse_Type_List, offsetof(Record, mode), 1, {kWords}},
    {"pick", Parse_Type_List, offsetof(Record, mode), 1, {kLongWord}},
    {"back\\slash\x02", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
    {},
};
// clang-format on

std::string Detail(const std::string& text) {
    // A zeroed record for each call keeps one case from seeing what another stored.
    Record record{};
    return ParseDetail(text, kTable, &record, Stream::Memory);
}

// One line of input and the exact detail it must give; what names the case in a failure.
struct Case {
    const char* what;
    std::string text;
    std::string detail;
};

// Uses EXPECT, so one wrong text doesn't hide the results of the cases after it.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Detail(c.text), c.detail) << c.what;
}

// The column in each expected text is that of the value, counted from 1: in "short = 40000" the
// value starts at 9. "short" gives no limits, so its 2 bytes set the maximum of 32767. "capped"
// has 3000000000 at both ends, which would print as -1294967296 if taken as signed. Hex input is
// read in base 16 but limits print in decimal: 100 is 256, just above 255, and -80000001 is one
// below -2147483648. An entry without a maximum still stops at what its type can hold, so "wide"
// reports 2147483647 and not its 64.
TEST(ErrorDetailText, LimitsAsTheEntryHoldsThem) {
    // clang-format off
    Check({
        {"the limit of a size", "short = 40000", "server.cfg:1:9: 'short' = 40000 is above its maximum of 32767"},
        {"a UInt of size 4", "big = 4294967296", "server.cfg:1:7: 'big' = 4294967296 is above its maximum of 4294967295"},
        {"a UInt's limit above 2^31, unsigned", "capped = 3000000001",
         "server.cfg:1:10: 'capped' = 3000000001 is above its maximum of 3000000000"},
        {"a UInt's minimum above 2^31, unsigned", "capped = 2999999999",
         "server.cfg:1:10: 'capped' = 2999999999 is below its minimum of 3000000000"},
        {"a UInt below 0", "big = -1", "server.cfg:1:7: 'big' = -1 is below its minimum of 0"},
        {"beyond 32 bits without a maximum", "wide = 99999999999",
         "server.cfg:1:8: 'wide' = 99999999999 is above its maximum of 2147483647"},
        {"beyond 32 bits below, the entry's minimum", "wide = -99999999999",
         "server.cfg:1:8: 'wide' = -99999999999 is below its minimum of 1"},
        {"a hex word's limit in decimal", "hex = 100", "server.cfg:1:7: 'hex' = 100 is above its maximum of 255"},
        {"a hex word below its limit", "hex = -1", "server.cfg:1:7: 'hex' = -1 is below its minimum of 0"},
        {"a negative hex word beyond 32 bits", "pattern = -80000001",
         "server.cfg:1:11: 'pattern' = -80000001 is below its minimum of -2147483648"},
        {"a float's limit in the shortest text of a float", "ratio = 0.2",
         "server.cfg:1:9: 'ratio' = 0.2 is above its maximum of 0.1"},
        {"a float's null minimum is 0", "ratio = -0.5", "server.cfg:1:9: 'ratio' = -0.5 is below its minimum of 0"},
        {"a double's limit in the shortest text of a double", "scale = 0.25",
         "server.cfg:1:9: 'scale' = 0.25 is above its maximum of 0.1"},
        {"a float beyond the finite floats", "ratio = -1e39",
         "server.cfg:1:9: 'ratio' = -1e39 is below its minimum of 0"},
        {"a double beyond its finite values, without a maximum", "unbounded = 1e400",
         "server.cfg:1:13: 'unbounded' = 1e400 is above its maximum of 1.7976931348623157e+308"},
    });
    // clang-format on
}

// Cuts count the bytes of the value before escaping. In the "name" case the 7 bytes kept are a,
// tab, b, }, c, d and e, though the tab and the brace each take two characters in the detail.
TEST(ErrorDetailText, ValuesAsWritten) {
    const std::string longWord(100, 'w');
    // The accented letter takes bytes 64 and 65, so a cut at 64 would keep half of it; the detail
    // has to fall back to 63.
    const std::string cutBeforeAnAccent = std::string(63, 'x') + "\xC3\xA9" + "y";
    // clang-format off
    Check({
        {"control bytes and backslashes escaped", "count = a\x01\\b\x7F",
         "server.cfg:1:9: 'count' = a\\001\\\\b\\177 is not a whole number"},
        {"a word cut to 64 bytes", "count = " + longWord,
         "server.cfg:1:9: 'count' = " + std::string(64, 'w') + "... is not a whole number"},
        {"a cut never splits a character", "count = " + cutBeforeAnAccent,
         "server.cfg:1:9: 'count' = " + std::string(63, 'x') + "... is not a whole number"},
        {"a string's bytes in braces, with its braces and tabs escaped", "name = {a\\tb\\}cdefgh}",
         "server.cfg:1:8: 'name' = {a\\tb\\}cde...} is longer than the 7 bytes it holds"},
        {"a list shows eight words", "mode = eleven",
         "server.cfg:1:8: 'mode' = eleven is not one of: one, two, three, four, five, six, seven, eight, ..."},
        {"a list word cut to 64 bytes", "pick = long",
         "server.cfg:1:8: 'pick' = long is not one of: short, "
         "a-word-longer-than-sixty-four-bytes-which-the-detail-shows-cut-a..."},
        {"an item named with bytes that need escapes", "back\\slash\x02 = 99",
         "server.cfg:1:15: 'back\\\\slash\\002' = 99 is above its maximum of 64"},
    });
    // clang-format on
}

// An object over a stream of a chosen name, for the results that no parse gave.
class PlainForm : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(parser, nullptr); }
    void TearDown() override { ParseClose(parser); }

    // Hides the free function of the same name inside the fixture's tests: this one reads the
    // fixture's own parser and parses nothing.
    std::string Detail() { return DetailOf(parser); }
    std::string Message() {
        char message[512];
        parser->GetErrorString(message, sizeof message);
        return message;
    }

    // Must stay declared before parser, whose initializer passes the address of this stream to
    // ParseOpen. It also outlives the parser, which TearDown closes before the members are
    // destroyed.
    NamedStream stream{"a.cfg"};
    ParseObject* parser = ParseOpen(&stream);
};

// The results are set by hand, so there is no value to point at: the plain form has a file and a
// line but no column, followed by the text of GetErrorString.
TEST_F(PlainForm, ResultsWithoutADetail) {
    EXPECT_EQ(Detail(), "") << "Parse_OK: nothing, as GetErrorString writes nothing";
    for (ParseResult result : {Parse_Error_Write, Parse_Error_Open, Parse_Error_Too_Large}) {
        parser->SetResult(result);
        // No parse has run to count lines, so the test supplies the number that the prefix must
        // show.
        parser->mLineNumber = 12;
        EXPECT_EQ(Detail(), "a.cfg:12: " + Message()) << "result " << result;
    }
    parser->SetResult(Parse_Error_EOF);
    EXPECT_EQ(Detail(), "") << "the normal end of the top level is no failure";
    EXPECT_EQ(Message(), "Unexpected end of file 'a.cfg'") << "GetErrorString's message stays";
}

// A detail stays with the error it tells: a result set after it, or a new parse, leaves the
// plain form.
TEST(ErrorDetailText, ADetailBelongsToItsError) {
    const std::string text = "count = 99\n";
    NamedMemory stream(text);
    TextParser parser(&stream);
    Record record{};
    EXPECT_EQ(parser->Parse(kTable, &record), Parse_Error_Too_Large);
    EXPECT_EQ(DetailOf(parser.get()), "server.cfg:1:9: 'count' = 99 is above its maximum of 64");
    // The code is the one the parse has just given, so comparing codes could not tell the two
    // apart; setting a result must itself drop the detail.
    parser->SetResult(Parse_Error_Too_Large);
    EXPECT_EQ(DetailOf(parser.get()), "server.cfg:1: Value too large for item: file 'server.cfg', line 1")
        << "a result the caller set has no detail, the same code as the error's too";

    NamedMemory again(text);
    TextParser second(&again);
    EXPECT_EQ(second->Parse(kTable, &record), Parse_Error_Too_Large);
    // The same rule through the static form of SetResult, which takes the object as an argument.
    ParseObject::SetResult(second.get(), Parse_Error_Too_Large);
    EXPECT_EQ(DetailOf(second.get()), "server.cfg:1: Value too large for item: file 'server.cfg', line 1");

    const std::string clean = "count = 9\ncount2 = 1\n";
    // The refused line comes first, so the first parse stops there and the second goes on with the
    // two lines of clean. The table has no entry named count2, and that parse must still end with
    // Parse_OK.
    NamedMemory third(text + clean);
    TextParser parser3(&third);
    EXPECT_EQ(parser3->Parse(kTable, &record), Parse_Error_Too_Large);
    parser3->SetResult(Parse_OK);
    EXPECT_EQ(parser3->Parse(kTable, &record), Parse_OK) << "the parse goes on after the first line";
    EXPECT_EQ(DetailOf(parser3.get()), "")
        << "a new parse drops the detail of the one before, and its normal end has none";
}

// A read that ends cleanly has nothing to tell, however the text ends and whatever stream it
// comes through; GetErrorString keeps its message for the object's result.
TEST(ErrorDetailText, NothingAfterACleanRead) {
    static const int32_t kSeven = 7;
    // clang-format off
    static ParseVar defaulted[] = {
        {"count", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
        {"wide", Parse_Type_Int, offsetof(Record, wide), 4, {}, {kSeven}, {}, nullptr, nullptr, Parse_Flag_Default},
        {},
    };
    // clang-format on
    struct CleanCase {
        const char* what;
        ParseVar* table;
        std::string text;
        ParseResult result;  // the object's own
    };
    const CleanCase cases[] = {
        {"items and a line end", kTable, "count = 9\nname = abc\n", Parse_Error_EOF},
        {"no line end after the last value", kTable, "count = 9", Parse_Error_EOF},
        {"an empty text", kTable, "", Parse_Error_EOF},
        {"a comment alone", kTable, "# nothing here\n", Parse_Error_EOF},
        {"a name without its value at the end", kTable, "count = 9\nname =", Parse_Error_EOF},
        {"a default stored at the end", defaulted, "count = 9\n", Parse_OK},
    };
    for (const CleanCase& c : cases) {
        // The same text over each kind of stream, with a new record each time, must give the same
        // empty detail.
        for (Stream kind : kEveryStream) {
            Record record{};
            ParseResult parsed;
            EXPECT_EQ(ParseDetail(c.text, c.table, &record, kind, &parsed), "")
                << c.what << ", stream " << static_cast<int>(kind);
            EXPECT_EQ(parsed, Parse_OK) << c.what;
        }
        // A second run on a parser held here, because the object's own result and its message are
        // checked too: Parse returns Parse_OK even where GetResult is Parse_Error_EOF.
        NamedMemory stream(c.text);
        TextParser parser(&stream);
        Record record{};
        EXPECT_EQ(parser->Parse(c.table, &record), Parse_OK) << c.what;
        EXPECT_EQ(parser->GetResult(), c.result) << c.what;
        char message[256];
        parser->GetErrorString(message, sizeof message);
        EXPECT_EQ(std::string(message), c.result == Parse_OK ? "" : "Unexpected end of file 'server.cfg'")
            << c.what;
    }
}

// Every size of buffer: never a byte past it, always terminated, the whole detail when it
// fits, else its start cut on a whole character and a whole escape, ending with "..." where
// there is room for it.
TEST(ErrorDetailText, EverySizeOfBuffer) {
    // clang-format off
    static ParseVar table[] = {
        {"mod\xC3\xA9", Parse_Type_List, offsetof(Record, mode), 1, {kWords}},
        {},
    };
    // clang-format on
    const std::string text = "mod\xC3\xA9 = \xE2\x82\xAC\x01\\x";
    Record record{};
    NamedMemory stream(text);
    TextParser parser(&stream);
    EXPECT_EQ(parser->Parse(table, &record), Parse_Error_List);
    const std::string full =
        "server.cfg:1:9: 'mod\xC3\xA9' = \xE2\x82\xAC\\001\\\\x is not one of: one, two, three, four, five, "
        "six, "
        "seven, eight, ...";
    EXPECT_EQ(DetailOf(parser.get()), full);

    // Where a cut may fall: not inside an escape (\\001, \\\\) nor a UTF-8 character.
    const size_t message = full.find("'mod");
    // An index is a number of bytes kept, so the end of the text needs a slot as well. Index 0
    // stays true: keeping nothing is a valid cut.
    std::vector<bool> boundary(full.size() + 1, true);
    for (size_t i = 0; i < full.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(full[i]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut just before one would
        // split it.
        if ((byte & 0xC0) == 0x80) boundary[i] = false;
    }
    for (size_t i = message; i < full.size(); ++i) {
        if (full[i] != '\\') continue;
        // An octal digit after the backslash means three digits, 4 bytes in all; any other escape
        // is 2 bytes.
        const size_t length = full[i + 1] >= '0' && full[i + 1] <= '7' ? 4 : 2;
        for (size_t k = 1; k < length; ++k) boundary[i + k] = false;
        // Steps over the whole escape. Otherwise the second backslash of an escaped backslash
        // would count as the start of another escape and rule out the valid cut after it.
        i += length - 1;
    }

    // Runs past full.size() + 1, the first size with room for the whole text and its terminator.
    for (uint64_t size = 0; size <= full.size() + 2; ++size) {
        // Eight marker bytes follow the size passed in, so a write past the end shows up. They
        // also give size 0 a real address to pass.
        std::string buffer(size + 8, '~');
        parser->GetErrorDetail(&buffer[0], size);
        EXPECT_EQ(buffer.substr(size), std::string(8, '~')) << "written past size " << size;
        if (size == 0) {
            EXPECT_EQ(buffer, std::string(8, '~')) << "size 0 writes nothing";
            continue;
        }
        const std::string got(buffer.c_str());
        // Without a terminator the copy would run on through the markers and be longer than size.
        // ASSERT stops here because the checks below index by this length.
        ASSERT_LT(got.size(), size) << "terminated within size " << size;
        if (full.size() < size) {
            EXPECT_EQ(got, full);
            continue;
        }
        // Three dots and the terminator need 4 bytes. At size 4 the result is "..." alone; sizes 1
        // to 3 hold only the start of the text.
        const bool ellipsis = size >= 4;
        const size_t kept = ellipsis ? got.size() - 3 : got.size();
        if (ellipsis) {
            EXPECT_EQ(got.substr(kept), "...") << "size " << size;
        }
        EXPECT_EQ(got.substr(0, kept), full.substr(0, kept)) << "size " << size;
        EXPECT_TRUE(boundary[kept]) << "cut inside a character or an escape at " << kept << ", size " << size;
        // The longest cut that fits: no boundary between it and the room.
        const size_t room = size - 1 - (ellipsis ? 3 : 0);
        for (size_t at = kept + 1; at <= room; ++at)
            EXPECT_FALSE(boundary[at]) << "a longer cut fits at " << at;
    }
}

}  // namespace
