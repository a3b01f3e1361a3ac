// WriteRecord: a record written by the table that reads it. The exact text of every kind of
// entry, the values the text cannot say (refused, with nothing after them), the caller's
// function for the entries only it can write, the order check of the read, and the sticky
// result.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/comma_locale.h"
#include "support/parse_helpers.h"
#include "support/test_streams.h"
#include "support/text_writer.h"
#include "zelparse.h"

namespace {

struct Window {
    int32_t x;
    bool visible;
};

struct Colors {
    uint32_t fore;
    uint16_t back;
};

struct Everything {
    bool on;
    uint16_t off;  // an inverted Bool
    uint32_t options;
    int8_t i8;
    int16_t i16;
    int32_t i32;
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    uint8_t h8;
    uint16_t h16;
    uint32_t h32;
    float f;
    double d;
    char title[16];
    const char* motd;
    const char* none;
    uint8_t mode;
    Window window;
    int32_t merged;
};

const char* const kModes[] = {"slow", "fast", nullptr};
Colors gColors;

// clang-format off
ParseVar kWindow[] = {
    {"x", Parse_Type_Int, offsetof(Everything, window.x), 4, {0, 10000}},
    {"visible", Parse_Type_Bool, offsetof(Everything, window.visible), 1},
    {},
};
ParseVar kColors[] = {
    {"fore", Parse_Type_Hex, offsetof(Colors, fore), 4},
    {"back", Parse_Type_Hex, offsetof(Colors, back), 2},
    {},
};
ParseVar kMerged[] = {
    {"merged", Parse_Type_Int, offsetof(Everything, merged), 4},
    {},
};
ParseVar kEverything[] = {
    {"on", Parse_Type_Bool, offsetof(Everything, on), 1},
    {"Off", Parse_Type_Bool, offsetof(Everything, off), 2, {1}},
    {"fullscreen", Parse_Type_Bit, offsetof(Everything, options), 4, {0x4}},
    {"both", Parse_Type_Bit, offsetof(Everything, options), 4, {0x3}},
    {"hidden", Parse_Type_Bit, offsetof(Everything, options), 4, {0x8, 1}},
    {"i8", Parse_Type_Int, offsetof(Everything, i8), 1},
    {"i16", Parse_Type_Int, offsetof(Everything, i16), 2},
    {"i32", Parse_Type_Int, offsetof(Everything, i32), 4},
    {"u8", Parse_Type_UInt, offsetof(Everything, u8), 1},
    {"u16", Parse_Type_UInt, offsetof(Everything, u16), 2},
    {"u32", Parse_Type_UInt, offsetof(Everything, u32), 4},
    {"h8", Parse_Type_Hex, offsetof(Everything, h8), 1},
    {"h16", Parse_Type_Hex, offsetof(Everything, h16), 2},
    {"h32", Parse_Type_Hex, offsetof(Everything, h32), 4},
    {"f", Parse_Type_Float, offsetof(Everything, f), 4},
    {"d", Parse_Type_Float, offsetof(Everything, d), 8},
    {"title", Parse_Type_String, offsetof(Everything, title), 0, {sizeof Everything::title}},
    {"motd", Parse_Type_String, offsetof(Everything, motd), 0, {0}},
    {"none", Parse_Type_String, offsetof(Everything, none), 0, {0}},
    {"mode", Parse_Type_List, offsetof(Everything, mode), 1, {kModes}},
    {"window", Parse_Type_Table, 0, 0, {kWindow}},
    {"colors", Parse_Type_Table, 0, 0, {kColors}, {&gColors}},
    {nullptr, Parse_Type_Table, 0, 0, {kMerged}},
    {},
};
// clang-format on

Everything SampleRecord() {
    Everything r{};
    r.on = true;
    r.off = 1;  // stored 1 under invert: the item said False
    r.options = 0x4 | 0x1;
    r.i8 = -128;
    r.i16 = -32768;
    r.i32 = INT32_MIN;
    r.u8 = 255;
    r.u16 = 65535;
    r.u32 = 2147483647;
    r.h8 = 0xAB;
    r.h16 = 0xBEEF;
    r.h32 = 0xFF8800FF;
    r.f = FLT_MAX;
    r.d = 0.1;
    std::strcpy(r.title, "Main view");
    r.motd = "hello";
    r.mode = 1;
    r.window = {640, true};
    r.merged = 7;
    return r;
}

std::string Written(const ParseVar* table, const void* record, ParseWriteProc write = nullptr,
                    bool* returned = nullptr) {
    TextWriter out;
    const bool ok = out->WriteRecord(table, record, write);
    if (returned) *returned = ok;
    EXPECT_EQ(out->mDepth, 0);
    return out.Text();
}

TEST(WriteRecord, EveryKindOfEntryAsTheTableReadsIt) {
    gColors = {0x00FF00, 0x12};
    const Everything record = SampleRecord();
    bool ok = false;
    const std::string text = Written(kEverything, &record, nullptr, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text,
              "on = True\r\n"
              "Off = False\r\n"
              "fullscreen = True\r\n"
              "both = False\r\n"   // one bit of two
              "hidden = True\r\n"  // inverted, and clear
              "i8 = -128\r\ni16 = -32768\r\ni32 = -2147483648\r\n"
              "u8 = 255\r\nu16 = 65535\r\nu32 = 2147483647\r\n"
              "h8 = 0xAB\r\nh16 = 0xBEEF\r\nh32 = 0xFF8800FF\r\n"
              "f = 3.4028235e+38\r\n"
              "d = 0.1\r\n"
              "title = {Main view}\r\n"
              "motd = hello\r\n"
              "mode = fast\r\n"
              "window = {\r\n\tx = 640\r\n\tvisible = True\r\n}\r\n\r\n"
              "colors = {\r\n\tfore = 0xFF00\r\n\tback = 0x12\r\n}\r\n\r\n"
              "merged = 7\r\n");

    // Read back by the same table, every member but the bits "both" covers is as it was.
    // (The parser keeps the dynamic string it read until it is closed.)
    gColors = {};
    Everything back{};
    TextParser in(text);
    ASSERT_EQ(in->Parse(kEverything, &back), Parse_OK);
    EXPECT_EQ(back.on, true);
    EXPECT_EQ(back.off, 1);
    EXPECT_EQ(back.options, 0x4u);  // "both" = False cleared the bit it shared
    EXPECT_EQ(back.i8, -128);
    EXPECT_EQ(back.i16, -32768);
    EXPECT_EQ(back.i32, INT32_MIN);
    EXPECT_EQ(back.u8, 255);
    EXPECT_EQ(back.u16, 65535);
    EXPECT_EQ(back.u32, 2147483647u);
    EXPECT_EQ(back.h8, 0xAB);
    EXPECT_EQ(back.h16, 0xBEEF);
    EXPECT_EQ(back.h32, 0xFF8800FFu);
    EXPECT_EQ(back.f, FLT_MAX);
    EXPECT_EQ(back.d, 0.1);
    EXPECT_STREQ(back.title, "Main view");
    ASSERT_NE(back.motd, nullptr);
    EXPECT_STREQ(back.motd, "hello");
    EXPECT_EQ(back.none, nullptr);
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.window.x, 640);
    EXPECT_EQ(back.window.visible, true);
    EXPECT_EQ(gColors.fore, 0xFF00u);
    EXPECT_EQ(gColors.back, 0x12);
    EXPECT_EQ(back.merged, 7);
}

// The layout flags of the object hold for a record too.
TEST(WriteRecord, QuietAndSpaceLineEndsAsTheWritersHaveThem) {
    gColors = {1, 2};
    const Everything record = SampleRecord();
    TextWriter out;
    out->SetVerbose(false);
    out->SetWriteNewLine(false);
    EXPECT_TRUE(out->WriteRecord(kEverything, &record));
    const std::string text = out.Text();
    EXPECT_NE(text.find("title = {Main view} motd = hello mode = fast\r\nwindow = { x = 640\r\nvisible = "
                        "True\r\n} colors = { fore = 0x1\r\n"),
              std::string::npos)
        << text;
    Everything back{};
    TextParser in(text);
    EXPECT_EQ(in->Parse(kEverything, &back), Parse_OK);
    EXPECT_STREQ(back.motd, "hello");
    EXPECT_EQ(back.window.x, 640);
}

// Bools and bits as the words the reader turns into the same bits; a Bool member that holds
// another nonzero value is true.
TEST(WriteRecord, BoolAndBitWords) {
    struct Case {
        int32_t type;
        uint64_t size;
        ParseCell data1;
        uint32_t stored;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {Parse_Type_Bool, 1, {0},         0,          "v = False\r\n"},
        {Parse_Type_Bool, 1, {0},         1,          "v = True\r\n"},
        {Parse_Type_Bool, 1, {1},         1,          "v = False\r\n"},
        {Parse_Type_Bool, 1, {1},         0,          "v = True\r\n"},
        {Parse_Type_Bool, 2, {0},         0x100,      "v = True\r\n"},
        {Parse_Type_Bool, 4, {0},         0x80000000, "v = True\r\n"},
        {Parse_Type_Bool, 4, {1},         7,          "v = False\r\n"},
        {Parse_Type_Bit,  1, {0x81},      0x81,       "v = True\r\n"},
        {Parse_Type_Bit,  1, {0x81},      0x80,       "v = False\r\n"},
        {Parse_Type_Bit,  2, {0x8000, 1}, 0x8000,     "v = False\r\n"},
        {Parse_Type_Bit,  2, {0x8000, 1}, 0x7FFF,     "v = True\r\n"},
        {Parse_Type_Bit,  4, {0x80000000},0x80000000, "v = True\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " size " + std::to_string(c.size) + " stored " +
                     std::to_string(c.stored));
        uint32_t slot = 0;
        std::memcpy(&slot, &c.stored, static_cast<size_t>(c.size));  // little-endian: the low bytes
        ParseVar table[] = {{"v", c.type, 0, c.size, c.data1}, {}};
        const std::string text = Written(table, &slot);
        EXPECT_EQ(text, c.text);
        // What is read back has the same truth: the mask's bits set or clear, or 0 and 1.
        uint32_t back = c.type == Parse_Type_Bit ? slot : 0xFFFFFFFF;
        ASSERT_EQ(ParseText(text, table, &back).result, Parse_OK);
        uint32_t stored = 0, read = 0;
        std::memcpy(&stored, &slot, static_cast<size_t>(c.size));
        std::memcpy(&read, &back, static_cast<size_t>(c.size));
        if (c.type == Parse_Type_Bool) {
            EXPECT_EQ(read != 0, stored != 0);
        } else {
            const uint32_t mask = static_cast<uint32_t>(c.data1.half[0]);
            if ((stored & mask) == mask || (stored & mask) == 0) {
                EXPECT_EQ(read, stored);
            }
        }
    }
}

// The float text is the shortest of 6 to 9 digits that reads back as the same float, never
// more digits than the float needs (a double's text would be longer).
TEST(WriteRecord, FloatsWithTheDigitsTheyNeed) {
    struct Case {
        float value;
        const char* text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        {0.1f,                "0.1"},
        {1.1f,                "1.1"},
        {-0.0f,               "-0"},
        {3.14159274f,         "3.1415927"},
        {FLT_MAX,             "3.4028235e+38"},
        {-FLT_MIN,            "-1.1754944e-38"},
        {FLT_TRUE_MIN,        "1.4013e-45"},
        {16777216.0f,         "16777216"},
        {123456.0f,           "123456"},
        {1e10f,               "1e+10"},
        {inf,                 "+inf"},
        {-inf,                "-inf"},
        {nan,                 "+nan"},
        {std::copysign(nan, -1.0f), "-nan"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float slot = c.value;
        ParseVar table[] = {{"v", Parse_Type_Float, 0, 4}, {}};
        const std::string text = Written(table, &slot);
        EXPECT_EQ(text, std::string("v = ") + c.text + "\r\n");
        float back = 5.0f;
        ASSERT_EQ(ParseText(text, table, &back).result, Parse_OK);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(back));
            EXPECT_EQ(std::signbit(back), std::signbit(c.value));
        } else {
            EXPECT_EQ(std::memcmp(&back, &slot, sizeof back), 0) << back;
        }
    }
}

// A double's item is WriteItem's, byte for byte.
TEST(WriteRecord, DoublesAsWriteItemWritesThem) {
    const double values[] = {0.1,        1.0 / 3.0,    -0.0,
                             DBL_MAX,    DBL_TRUE_MIN, 123456789.0,
                             1e300 * 10, -1e300 * 10,  std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        TextWriter item;
        item->WriteItem("v", value);
        ParseVar table[] = {{"v", Parse_Type_Float, 0, 8}, {}};
        EXPECT_EQ(Written(table, &value), item.Text());
    }
}

TEST(WriteRecord, FloatsKeepTheirDotInADecimalCommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale on this machine";
    struct {
        float f;
        double d;
    } record{0.3f, 2.5};
    ParseVar table[] = {{"f", Parse_Type_Float, 0, 4}, {"d", Parse_Type_Float, 8, 8}, {}};
    const std::string text = Written(table, &record);
    EXPECT_EQ(text, "f = 0.3\r\nd = 2.5\r\n");
    decltype(record) back{};
    ASSERT_EQ(ParseText(text, table, &back).result, Parse_OK);
    EXPECT_EQ(back.f, 0.3f);
    EXPECT_EQ(back.d, 2.5);
}

// Written as the record holds them: a value outside the entry's limits (the read reports it),
// and an entry with Parse_Flag_Default that holds its default.
TEST(WriteRecord, ValuesAsTheRecordHoldsThem) {
    struct {
        int32_t width;
        bool visible;
        uint8_t mode;
    } record{0, true, 1};
    // clang-format off
    ParseVar table[] = {
        {"width", Parse_Type_Int, 0, 4, {1, 8192}},
        {"visible", Parse_Type_Bool, 4, 1, {0, 1}, {}, {}, nullptr, nullptr, Parse_Flag_Default},
        {"mode", Parse_Type_List, 5, 1, {kModes}, {1}, {}, nullptr, nullptr, Parse_Flag_Default},
        {},
    };
    // clang-format on
    const std::string text = Written(table, &record);
    EXPECT_EQ(text, "width = 0\r\nvisible = True\r\nmode = fast\r\n");
    decltype(record) back{};
    EXPECT_EQ(ParseText(text, table, &back).result, Parse_Error_Too_Small);
}

// Every integer member at the limits of its type reads back through the table that wrote it:
// with the limits of its size, with either limit unchecked, leniently, and with limits of the
// entry's own that span the type (a UInt's unsigned, a hex word's its signed bit pattern).
TEST(WriteRecord, IntegersAtTheLimitsOfTheirTypesReadBack) {
    struct Integers {
        int8_t i8;
        int16_t i16;
        int32_t i32;
        uint8_t u8;
        uint16_t u16;
        uint32_t u32;
        uint8_t h8;
        uint16_t h16;
        uint32_t h32;
    };
    // clang-format off
    const Integers records[] = {
        {INT8_MIN, INT16_MIN, INT32_MIN, 0, 0, 0, 0, 0, 0},
        {INT8_MAX, INT16_MAX, INT32_MAX, UINT8_MAX, UINT16_MAX, UINT32_MAX, UINT8_MAX, UINT16_MAX, UINT32_MAX},
        {-1, -1, -1, 1, 1, 1, 1, 1, 1},
        {0, 0, 0, 0x80, 0x8000, 0x80000000u, 0x80, 0x8000, 0x80000000u},
        {1, 1, 1, UINT8_MAX - 1, UINT16_MAX - 1, 4000000000u, 0x7F, 0x7FFF, 0x7FFFFFFF},
    };
    // clang-format on
    struct Limits {
        const char* what;
        uint32_t flags;
        bool span;  // limits of the entry's own, those of the member's type
    };
    const Limits limits[] = {
        {"the limits of the size", 0, false},
        {"no maximum", Parse_Flag_No_Max, false},
        {"no minimum", Parse_Flag_No_Min, false},
        {"lenient", Parse_Flag_Lenient, false},
        {"nothing checked, lenient", Parse_Flag_No_Max | Parse_Flag_No_Min | Parse_Flag_Lenient, false},
        {"limits spanning the type", 0, true},
    };
    for (const Limits& l : limits) {
        auto cell = [&l](ParseCell span) { return l.span ? span : ParseCell(); };
        // clang-format off
        ParseVar table[] = {
            {"i8", Parse_Type_Int, offsetof(Integers, i8), 1, cell({INT8_MIN, INT8_MAX}), {}, {}, nullptr, nullptr, l.flags},
            {"i16", Parse_Type_Int, offsetof(Integers, i16), 2, cell({INT16_MIN, INT16_MAX}), {}, {}, nullptr, nullptr, l.flags},
            {"i32", Parse_Type_Int, offsetof(Integers, i32), 4, cell({INT32_MIN, INT32_MAX}), {}, {}, nullptr, nullptr, l.flags},
            {"u8", Parse_Type_UInt, offsetof(Integers, u8), 1, cell({0, UINT8_MAX}), {}, {}, nullptr, nullptr, l.flags},
            {"u16", Parse_Type_UInt, offsetof(Integers, u16), 2, cell({0, UINT16_MAX}), {}, {}, nullptr, nullptr, l.flags},
            {"u32", Parse_Type_UInt, offsetof(Integers, u32), 4, cell(ParseCell::Unsigned(0, UINT32_MAX)), {}, {}, nullptr, nullptr, l.flags},
            {"h8", Parse_Type_Hex, offsetof(Integers, h8), 1, cell({0, UINT8_MAX}), {}, {}, nullptr, nullptr, l.flags},
            {"h16", Parse_Type_Hex, offsetof(Integers, h16), 2, cell({0, UINT16_MAX}), {}, {}, nullptr, nullptr, l.flags},
            {"h32", Parse_Type_Hex, offsetof(Integers, h32), 4, cell({INT32_MIN, INT32_MAX}), {}, {}, nullptr, nullptr, l.flags},
            {},
        };
        // clang-format on
        for (const Integers& record : records) {
            const std::string text = Written(table, &record);
            Integers back;
            std::memset(&back, 0x5A, sizeof back);
            const ParseOutcome outcome = ParseText(text, table, &back);
            EXPECT_EQ(outcome.result, Parse_OK) << l.what << ":\n" << text << outcome.message;
            EXPECT_EQ(back.i8, record.i8) << l.what;
            EXPECT_EQ(back.i16, record.i16) << l.what;
            EXPECT_EQ(back.i32, record.i32) << l.what;
            EXPECT_EQ(back.u8, record.u8) << l.what;
            EXPECT_EQ(back.u16, record.u16) << l.what;
            EXPECT_EQ(back.u32, record.u32) << l.what << ":\n" << text;
            EXPECT_EQ(back.h8, record.h8) << l.what;
            EXPECT_EQ(back.h16, record.h16) << l.what;
            EXPECT_EQ(back.h32, record.h32) << l.what;
        }
    }
}

// What the text cannot say is refused with Parse_Error_Write: nothing is written for the entry
// nor after it, and what came before stays.
TEST(WriteRecord, RefusesWhatNoTextReadsBack) {
    struct Record {
        int32_t before;
        uint8_t index;
        int32_t index4;
        char fixed[4];
        int64_t wide;
        uint16_t narrow;
        int32_t after;
    };
    const char* const kFoldedTwice[] = {"Slow", "slow", nullptr};
    const char* const kSpaced[] = {"a b", nullptr};
    const char* const kEqual[] = {"a=b", nullptr};
    const char* const kEmpty[] = {"", nullptr};
    // The parse reads a word of at most 1023 bytes whole; it would read the longer one as the
    // first, which it begins with.
    const std::string fits(1023, 'w'), longer = fits + "x";
    const char* const kLong[] = {fits.c_str(), longer.c_str(), nullptr};
    struct Case {
        const char* what;
        ParseVar entry;
        Record record;
    };
    const Record good{1, 1, 0, {'a', 0}, 0, 0, 2};
    Record unterminated = good;
    std::memcpy(unterminated.fixed, "abcd", 4);
    Record index2 = good, index255 = good, indexMinus = good;
    index2.index = 2;
    index255.index = 255;
    indexMinus.index4 = -1;
    // clang-format off
    const Case cases[] = {
        {"index past the words",     {"v", Parse_Type_List, offsetof(Record, index), 1, {kModes}}, index2},
        {"index far past the words", {"v", Parse_Type_List, offsetof(Record, index), 1, {kModes}}, index255},
        {"negative index",           {"v", Parse_Type_List, offsetof(Record, index4), 4, {kModes}}, indexMinus},
        {"no words",                 {"v", Parse_Type_List, offsetof(Record, index), 1, {nullptr}}, good},
        {"an earlier word folds",    {"v", Parse_Type_List, offsetof(Record, index), 1, {kFoldedTwice}}, good},
        {"a word with a space",      {"v", Parse_Type_List, offsetof(Record, index4), 4, {kSpaced}}, good},
        {"a word with '='",          {"v", Parse_Type_List, offsetof(Record, index4), 4, {kEqual}}, good},
        {"an empty word",            {"v", Parse_Type_List, offsetof(Record, index4), 4, {kEmpty}}, good},
        {"a word past 1023 bytes",   {"v", Parse_Type_List, offsetof(Record, index), 1, {kLong}}, good},
        {"unterminated fixed",       {"v", Parse_Type_String, offsetof(Record, fixed), 0, {uint64_t(4)}}, unterminated},
        {"Int of 8 bytes",           {"v", Parse_Type_Int, offsetof(Record, wide), 8}, good},
        {"UInt of 3 bytes",          {"v", Parse_Type_UInt, offsetof(Record, wide), 3}, good},
        {"Hex of 0 bytes",           {"v", Parse_Type_Hex, offsetof(Record, wide), 0}, good},
        {"Bool of 8 bytes",          {"v", Parse_Type_Bool, offsetof(Record, wide), 8}, good},
        {"Bit of 8 bytes",           {"v", Parse_Type_Bit, offsetof(Record, wide), 8, {1}}, good},
        {"List of 8 bytes",          {"v", Parse_Type_List, offsetof(Record, wide), 8, {kModes}}, good},
        {"Float of 2 bytes",         {"v", Parse_Type_Float, offsetof(Record, narrow), 2}, good},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParseVar table[] = {{"before", Parse_Type_Int, offsetof(Record, before), 4},
                            c.entry,
                            {"after", Parse_Type_Int, offsetof(Record, after), 4},
                            {}};
        TextWriter out;
        EXPECT_FALSE(out->WriteRecord(table, &c.record));
        EXPECT_EQ(out->GetResult(), Parse_Error_Write);
        EXPECT_EQ(out.Text(), "before = 1\r\n");
        EXPECT_EQ(out.Close(), Parse_Error_Write);
    }
    // The same entries with a value the text can say are written.
    const char* const kOne[] = {"slow", "Fast", nullptr};
    ParseVar listed[] = {{"v", Parse_Type_List, offsetof(Record, index), 1, {kOne}}, {}};
    EXPECT_EQ(Written(listed, &good), "v = Fast\r\n");
    ParseVar fixed[] = {{"v", Parse_Type_String, offsetof(Record, fixed), 0, {uint64_t(4)}}, {}};
    EXPECT_EQ(Written(fixed, &good), "v = a\r\n");
    Record first = good;
    first.index = 0;
    ParseVar longest[] = {{"v", Parse_Type_List, offsetof(Record, index), 1, {kLong}}, {}};
    EXPECT_EQ(Written(longest, &first), "v = " + fits + "\r\n");
}

// A null record has no values to write: a value entry is refused, the entries that need no
// record are written (a section with its own record, the caller's function).
TEST(WriteRecord, NullRecord) {
    gColors = {0xA, 0xB};
    ParseVar own[] = {{"colors", Parse_Type_Table, 0, 0, {kColors}, {&gColors}}, {}};
    EXPECT_EQ(Written(own, nullptr), "colors = {\r\n\tfore = 0xA\r\n\tback = 0xB\r\n}\r\n\r\n");

    ParseVar values[] = {{"colors", Parse_Type_Table, 0, 0, {kColors}}, {}};
    TextWriter out;
    EXPECT_FALSE(out->WriteRecord(values, nullptr));
    EXPECT_EQ(out->GetResult(), Parse_Error_Write);
    EXPECT_EQ(out->mDepth, 0) << "the section opened is closed again";
    EXPECT_EQ(out.Text(), "colors = {\r\n");

    TextWriter nothing;
    EXPECT_TRUE(nothing->WriteRecord(nullptr, nullptr));
    EXPECT_EQ(nothing.Text(), "");
}

// The entries only the caller can write go to its function with the record of their level;
// without a function they are left out, and so are nameless value entries, which no item can
// name, and entries of no known type.
struct Seen {
    std::vector<std::string> calls;
    const void* record = nullptr;
};
Seen gSeen;

bool RecordCalls(ParseObject* parser, const void* record, const ParseVar* entry) {
    gSeen.calls.push_back(std::to_string(entry->type) + ":" + (entry->name ? entry->name : "-"));
    gSeen.record = record;
    return parser->WriteComment(entry->name ? entry->name : "nameless");
}

ParseResult TakeValue(ParseObject* parser, void*, ParseVar*) {
    char word[64];
    return parser->GetToken(word, sizeof word);
}

ParseResult TakeContainer(ParseObject* parser, ParseVar*, const char*) {
    return parser->Parse(kWindow, nullptr);
}

TEST(WriteRecord, TheCallersFunctionWritesWhatOnlyItCan) {
    Everything record = SampleRecord();
    // clang-format off
    ParseVar table[] = {
        {"value", Parse_Type_Callback, 0, 0, {TakeValue}},
        {nullptr, Parse_Type_Callback, 0, 0, {TakeValue}, {}, {}, nullptr, nullptr, Parse_Flag_Any_Name},
        {nullptr, Parse_Type_Callback, 0, 0, {TakeValue}},  // the bare-word entry
        {"box", Parse_Type_Container, 0, 0, {kWindow}, {}, {TakeContainer}},
        {nullptr, Parse_Type_Container, 0, 0, {kWindow}},
        {nullptr, Parse_Type_Int, offsetof(Everything, i32), 4},
        {"odd", 99, 0, 4},
        {"window", Parse_Type_Table, 0, 0, {kWindow}},
        {},
    };
    // clang-format on
    EXPECT_EQ(Written(table, &record), "window = {\r\n\tx = 640\r\n\tvisible = True\r\n}\r\n\r\n");

    gSeen = {};
    EXPECT_EQ(Written(table, &record, RecordCalls),
              "#value\r\n#nameless\r\n#nameless\r\n#box\r\n#nameless\r\n"
              "window = {\r\n\tx = 640\r\n\tvisible = True\r\n}\r\n\r\n");
    const std::vector<std::string> calls = {"7:value", "7:-", "7:-", "10:box", "10:-"};
    EXPECT_EQ(gSeen.calls, calls);
    EXPECT_EQ(gSeen.record, &record);

    // In a section with its own record the function gets that record.
    gSeen = {};
    ParseVar inner[] = {{"value", Parse_Type_Callback, 0, 0, {TakeValue}}, {}};
    ParseVar outer[] = {{"section", Parse_Type_Table, 0, 0, {inner}, {&gColors}}, {}};
    EXPECT_EQ(Written(outer, &record, RecordCalls), "section = {\r\n\t#value\r\n}\r\n\r\n");
    EXPECT_EQ(gSeen.record, &gColors);
}

// A container written by the caller's function with WriteRecord of its own table reads back
// through the container entry.
struct Box {
    int32_t level;
    Window window;
};
ParseVar kBoxWindow[] = {{"x", Parse_Type_Int, offsetof(Box, window.x), 4},
                         {"visible", Parse_Type_Bool, offsetof(Box, window.visible), 1},
                         {}};

bool WriteBox(ParseObject* parser, const void* record, const ParseVar* entry) {
    parser->BeginContainer(entry->name);
    parser->WriteRecord(kBoxWindow, record);
    return parser->EndContainer();
}

TEST(WriteRecord, AContainerThroughTheCallersFunction) {
    ParseVar table[] = {{"level", Parse_Type_Int, offsetof(Box, level), 4},
                        {"box", Parse_Type_Container, 0, 0, {kBoxWindow}},
                        {}};
    const Box record{3, {-5, true}};
    const std::string text = Written(table, &record, WriteBox);
    EXPECT_EQ(text, "level = 3\r\nCONTAINER box = {\r\n\tx = -5\r\n\tvisible = True\r\n}\r\n\r\n");
    Box back{};
    ASSERT_EQ(ParseText(text, table, &back).result, Parse_OK);
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.window.x, -5);
    EXPECT_TRUE(back.window.visible);
}

bool Decline(ParseObject*, const void*, const ParseVar*) { return false; }

bool FailWithOwnResult(ParseObject* parser, const void*, const ParseVar*) {
    parser->SetResult(Parse_Error_Generic);
    return false;
}

// A function that returns false ends the record: with Parse_Error_Abort, or with the result
// it set itself.
TEST(WriteRecord, AFunctionThatFailsEndsTheRecord) {
    int32_t values[2] = {1, 2};
    ParseVar table[] = {{"a", Parse_Type_Int, 0, 4},
                        {"call", Parse_Type_Callback, 0, 0, {TakeValue}},
                        {"b", Parse_Type_Int, 4, 4},
                        {}};
    TextWriter declined;
    EXPECT_FALSE(declined->WriteRecord(table, values, Decline));
    EXPECT_EQ(declined->GetResult(), Parse_Error_Abort);
    EXPECT_EQ(declined.Text(), "a = 1\r\n");

    TextWriter own;
    EXPECT_FALSE(own->WriteRecord(table, values, FailWithOwnResult));
    EXPECT_EQ(own->GetResult(), Parse_Error_Generic);
    EXPECT_EQ(own.Text(), "a = 1\r\n");
}

// The result is sticky as for every writer: after an earlier failure nothing is written, and a
// stream that refuses in the middle of a section leaves the depth balanced.
TEST(WriteRecord, StickyResult) {
    gColors = {};
    const Everything record = SampleRecord();
    TextWriter failed;
    failed->SetResult(Parse_Error_Corrupt);
    EXPECT_FALSE(failed->WriteRecord(kEverything, &record));
    EXPECT_EQ(failed.Text(), "");
    EXPECT_EQ(failed->GetResult(), Parse_Error_Corrupt);

    FailingStream stream;
    stream.writesAllowed = 300;  // refused inside the window section
    ParseObject* out = ParseOpen(&stream);
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->WriteRecord(kEverything, &record));
    EXPECT_EQ(out->GetResult(), Parse_Error_Write);
    EXPECT_EQ(out->mDepth, 0);
    EXPECT_NE(stream.written.find("window = {"), std::string::npos) << stream.written;
    EXPECT_EQ(stream.written.find("merged"), std::string::npos) << stream.written;
    EXPECT_EQ(ParseClose(out), Parse_Error_Write);
}

// Table order, but a Required entry that the table lists after an entry of higher order goes
// just before that entry, so that the read's order check finds it given.
TEST(WriteRecord, RequiredEntriesComeBeforeTheOrderCheckThatNeedsThem) {
    int32_t v[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const uint32_t required = Parse_Flag_Required;
    auto Entry = [](const char* name, int index, int32_t order, uint32_t flags) {
        ParseVar entry{name, Parse_Type_Int, uint64_t(index) * 4, 4};
        entry.order = order;
        entry.flags = flags;
        return entry;
    };
    ParseVar inner[] = {Entry("x", 6, 0, 0), {}};
    ParseVar section{"section", Parse_Type_Table, 0, 0, {inner}};
    section.order = 5;
    struct Case {
        const char* what;
        std::vector<ParseVar> entries;
        const char* text;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"orders that rise along the table",
         {Entry("a", 0, 0, required), Entry("b", 1, 1, required), Entry("c", 2, 2, 0), Entry("d", 3, 0, 0)},
         "a = 0\r\nb = 1\r\nc = 2\r\nd = 3\r\n"},
        {"a required entry after a higher order",
         {Entry("a", 0, 2, 0), Entry("b", 1, 1, required), Entry("c", 2, 0, 0)},
         "b = 1\r\na = 0\r\nc = 2\r\n"},
        {"several, lowest order first",
         {Entry("a", 0, 0, 0), Entry("b", 1, 3, 0), Entry("c", 2, 2, required), Entry("d", 3, 0, required),
          Entry("e", 4, 1, required), Entry("f", 5, 4, required)},
         "a = 0\r\nd = 3\r\ne = 4\r\nc = 2\r\nb = 1\r\nf = 5\r\n"},
        {"a section of higher order",
         {Entry("a", 0, 0, 0), section, Entry("b", 1, 0, required)},
         "a = 0\r\nb = 1\r\nsection = {\r\n\tx = 6\r\n}\r\n\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ParseVar> table = c.entries;
        table.push_back({});
        const std::string text = Written(table.data(), v);
        EXPECT_EQ(text, c.text);
        int32_t back[8] = {};
        EXPECT_EQ(ParseText(text, table.data(), back).result, Parse_OK) << text;
        for (const ParseVar& entry : c.entries) {
            if (entry.type == Parse_Type_Int) {
                EXPECT_EQ(back[entry.offset / 4], v[entry.offset / 4]) << entry.name;
            }
        }
    }
}

// An order above 0 inside a merged table counts for the level it is merged into.
TEST(WriteRecord, AMergedTablesOrderCountsForItsLevel) {
    int32_t v[2] = {10, 20};
    ParseVar merged[] = {{"a", Parse_Type_Int, 0, 4}, {"b", Parse_Type_Int, 4, 4}, {}};
    merged[1].order = 2;
    ParseVar table[] = {{nullptr, Parse_Type_Table, 0, 0, {merged}}, {"c", Parse_Type_Int, 0, 4}, {}};
    table[1].flags = Parse_Flag_Required;
    table[1].order = 1;
    EXPECT_EQ(Written(table, v), "c = 10\r\na = 10\r\nb = 20\r\n");
}

// Sections nest as deep as the reader reads them (Parse_Max_Depth levels, the top one
// included; a merged table is no level); a table nested deeper, such as a table that holds
// itself as a section or merged, ends with Parse_Error_Corrupt, with every section closed
// again.
ParseVar kLoop[] = {{"x", Parse_Type_Int, 0, 4}, {"inner", Parse_Type_Table, 0, 0, {}}, {}};
ParseVar kMergeLoop[] = {{"x", Parse_Type_Int, 0, 4}, {nullptr, Parse_Type_Table, 0, 0, {}}, {}};

TEST(WriteRecord, NestingStopsWhereTheReaderStops) {
    // A chain of tables, each merging a small one of its own (a parse marks the entries it has
    // seen, so levels read one inside another share no table) and holding the next as a
    // section.
    auto Chain = [](std::vector<ParseVar>& storage, size_t sections) {
        storage.assign(6 * (sections + 1), ParseVar{});
        for (size_t i = 0; i <= sections; ++i) {
            ParseVar* level = &storage[6 * i];
            level[0] = {"x", Parse_Type_Int, 0, 4};
            level[1] = {nullptr, Parse_Type_Table, 0, 0, {&level[4]}};
            if (i < sections) level[2] = {"s", Parse_Type_Table, 0, 0, {&storage[6 * (i + 1)]}};
            level[4] = {"y", Parse_Type_Int, 4, 4};
        }
        return storage.data();
    };
    int32_t x[2] = {1, 2};
    std::vector<ParseVar> deepest;
    TextWriter out;
    EXPECT_TRUE(out->WriteRecord(Chain(deepest, Parse_Max_Depth - 1), x));
    int32_t back[2] = {};
    EXPECT_EQ(ParseText(out.Text(), deepest.data(), back).result, Parse_OK);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 2);

    // One section more, or one the caller opened around the record, is too deep.
    std::vector<ParseVar> deeper;
    TextWriter tooDeep;
    EXPECT_FALSE(tooDeep->WriteRecord(Chain(deeper, Parse_Max_Depth), x));
    EXPECT_EQ(tooDeep->GetResult(), Parse_Error_Corrupt);
    EXPECT_EQ(tooDeep->mDepth, 0);
    TextWriter inside;
    inside->BeginSection("outer");
    EXPECT_FALSE(inside->WriteRecord(deepest.data(), x));
    EXPECT_EQ(inside->GetResult(), Parse_Error_Corrupt);
    EXPECT_EQ(inside->mDepth, 1);
    inside->EndSection();

    kLoop[1].data1 = ParseCell(static_cast<const void*>(kLoop));
    kMergeLoop[1].data1 = ParseCell(static_cast<const void*>(kMergeLoop));
    for (ParseVar* table : {kLoop, kMergeLoop}) {
        TextWriter loop;
        EXPECT_FALSE(loop->WriteRecord(table, x));
        EXPECT_EQ(loop->GetResult(), Parse_Error_Corrupt);
        EXPECT_EQ(loop->mDepth, 0);
    }
}

}  // namespace
