// Entries built with zeltable.h: the same bytes as hand-written ones, and tables of them read
// what they describe, each value into its own member's bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "support/parse_helpers.h"
#include "table/typed_tables.h"

namespace {

using namespace typed_tables;

// The 80 bytes of an entry with its padding zeroed: each field copied, at its own offset, into
// zeroed storage, so that two images are equal exactly when every field is. The name is the
// one field compared by its text, not its address: a typed entry's name points into the text
// of the member's path ("outer.inner.deep"), a hand-written one at a literal of its own.
using Image = std::array<unsigned char, sizeof(ParseVar)>;

template <typename T>
void Put(Image& image, size_t at, const T& field) {
    std::memcpy(image.data() + at, &field, sizeof field);
}

Image ImageOf(const ParseVar& entry) {
    Image image{};
    Put(image, offsetof(ParseVar, type), entry.type);
    Put(image, offsetof(ParseVar, offset), entry.offset);
    Put(image, offsetof(ParseVar, size), entry.size);
    Put(image, offsetof(ParseVar, data1), entry.data1);
    Put(image, offsetof(ParseVar, data2), entry.data2);
    Put(image, offsetof(ParseVar, data3), entry.data3);
    Put(image, offsetof(ParseVar, before), entry.before);
    Put(image, offsetof(ParseVar, after), entry.after);
    Put(image, offsetof(ParseVar, flags), entry.flags);
    Put(image, offsetof(ParseVar, order), entry.order);
    return image;
}

// The fields of the two entries that differ, for a failure's message.
std::string Differences(const ParseVar& a, const ParseVar& b) {
    static const struct {
        const char* name;
        size_t at, size;
    } kFields[] = {
        {"type", offsetof(ParseVar, type), 4},     {"offset", offsetof(ParseVar, offset), 8},
        {"size", offsetof(ParseVar, size), 8},     {"data1", offsetof(ParseVar, data1), 8},
        {"data2", offsetof(ParseVar, data2), 8},   {"data3", offsetof(ParseVar, data3), 8},
        {"before", offsetof(ParseVar, before), 8}, {"after", offsetof(ParseVar, after), 8},
        {"flags", offsetof(ParseVar, flags), 4},   {"order", offsetof(ParseVar, order), 4},
    };
    const Image x = ImageOf(a), y = ImageOf(b);
    std::string text;
    for (const auto& field : kFields)
        if (std::memcmp(x.data() + field.at, y.data() + field.at, field.size) != 0)
            text += std::string(" ") + field.name;
    return text;
}

TEST(TypedEntry, SameAsTheHandWrittenEntry) {
    size_t count = 0;
    const EntryCase* cases = EntryCases(&count);
    ASSERT_GT(count, 60u);
    for (size_t i = 0; i < count; ++i) {
        const EntryCase& c = cases[i];
        const Image typed = ImageOf(c.typed), hand = ImageOf(c.hand);
        EXPECT_EQ(std::memcmp(typed.data(), hand.data(), typed.size()), 0)
            << c.what << ": differs in" << Differences(c.typed, c.hand);
        if (!c.hand.name) {
            EXPECT_EQ(c.typed.name, nullptr) << c.what;
        } else {
            ASSERT_NE(c.typed.name, nullptr) << c.what;
            EXPECT_STREQ(c.typed.name, c.hand.name) << c.what;
        }
    }
    // The images tell entries apart: one bit of the flags makes two differ.
    ParseVar flagged = cases[0].hand;
    flagged.flags |= Parse_Flag_Seen;
    EXPECT_NE(ImageOf(flagged), ImageOf(cases[0].hand));
}

TEST(TypedTable, ReadsTheHeadersExample) {
    TextParser parser(
        "width = 640\n"
        "title = {Main view}\n"
        "motd = {Welcome, all}\n"
        "mode = fast\n"
        "color = FF8800FF\n"
        "fullscreen = yes\n"
        "window = {\n"
        "\tx = 10\n"
        "}\n");
    Settings settings{};
    settings.options = 0x3;
    settings.scale = -1.0;
    ASSERT_EQ(parser->Parse(kSettings, &settings), Parse_OK);
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.scale, 1.0);  // the default
    EXPECT_STREQ(settings.title, "Main view");
    ASSERT_NE(settings.motd, nullptr);
    EXPECT_STREQ(settings.motd, "Welcome, all");
    EXPECT_EQ(settings.mode, 1);
    EXPECT_EQ(settings.color, 0xFF8800FFu);
    EXPECT_EQ(settings.options, 0x7u);  // the mask's bit set, the others kept
    EXPECT_EQ(settings.window.x, 10);
    EXPECT_TRUE(settings.window.visible);  // the default
    EXPECT_TRUE(TableIsClean(kSettings));
}

TEST(TypedTable, TheExamplesLimitsAndDefaults) {
    struct Case {
        std::string text;
        ParseResult result;
    };
    // clang-format off
    const Case cases[] = {
        {"width = 8193", Parse_Error_Too_Large},
        {"width = 0", Parse_Error_Too_Small},
        {"title = {no width}", Parse_Error_Required},
        {"width = 1\nscale = 8.5", Parse_Error_Too_Large},
        {"width = 1\nscale = -0.5", Parse_Error_Too_Small},
        {"width = 1\nmode = medium", Parse_Error_List},
        {"width = 1\nfullscreen = maybe", Parse_Error_Bool},
        {"width = 1\nwindow = { x = 10001 }", Parse_Error_Too_Large},
        {"width = 1\ntitle = {" + std::string(64, 'a') + "}", Parse_Error_String_Length},
        {"width = 1\ntitle = {" + std::string(63, 'a') + "}", Parse_OK},
    };
    // clang-format on
    for (const Case& c : cases) {
        Settings settings{};
        EXPECT_EQ(ParseText(c.text, kSettings, &settings).result, c.result) << c.text;
    }
    Settings settings{};
    settings.mode = 0;
    ASSERT_EQ(ParseText("width = 1", kSettings, &settings).result, Parse_OK);
    EXPECT_EQ(settings.mode, 1);  // .List(kModes).Default(1)
}

// Every member gets the bytes of its own type and no others: a record filled with a pattern
// keeps it outside the member an item names.
TEST(TypedTable, EachValueGoesIntoItsMembersBytes) {
    struct Case {
        std::string text;
        size_t at, size;
        ParseResult result;
        std::vector<unsigned char> value;  // the member's bytes afterwards, when Parse_OK
    };
    auto bytes = [](auto v) {
        std::vector<unsigned char> out(sizeof v);
        std::memcpy(out.data(), &v, sizeof v);
        return out;
    };
    const unsigned char p = 0x5A;  // the pattern
#define MEMBER(m) offsetof(Packed, m), sizeof(Packed::m)
    // clang-format off
    const std::vector<Case> cases = {
        {"i8 = -128", MEMBER(i8), Parse_OK, bytes(int8_t{-128})},
        {"i8 = 128", MEMBER(i8), Parse_Error_Too_Large, {}},
        {"u8 = 255", MEMBER(u8), Parse_OK, bytes(uint8_t{255})},
        {"u8 = 256", MEMBER(u8), Parse_Error_Too_Large, {}},
        {"u8 = -1", MEMBER(u8), Parse_Error_Too_Small, {}},
        {"i16 = -32768", MEMBER(i16), Parse_OK, bytes(int16_t{-32768})},
        {"i16 = 32768", MEMBER(i16), Parse_Error_Too_Large, {}},
        {"u16 = 65535", MEMBER(u16), Parse_OK, bytes(uint16_t{65535})},
        {"u16 = 65536", MEMBER(u16), Parse_Error_Too_Large, {}},
        {"i32 = -2147483648", MEMBER(i32), Parse_OK, bytes(int32_t{INT32_MIN})},
        {"u32 = 2147483647", MEMBER(u32), Parse_OK, bytes(uint32_t{2147483647u})},
        {"u32 = 4000000000", MEMBER(u32), Parse_OK, bytes(uint32_t{4000000000u})},
        {"u32 = 4294967295", MEMBER(u32), Parse_OK, bytes(uint32_t{4294967295u})},
        {"u32 = 4294967296", MEMBER(u32), Parse_Error_Too_Large, {}},
        {"u32 = -1", MEMBER(u32), Parse_Error_Too_Small, {}},
        {"level = -1", MEMBER(level), Parse_OK, bytes(Level::Low)},
        {"level = 128", MEMBER(level), Parse_Error_Too_Large, {}},
        {"bits = true", MEMBER(bits), Parse_OK, bytes(static_cast<uint8_t>(p | 0x82))},
        {"bits = false", MEMBER(bits), Parse_OK, bytes(static_cast<uint8_t>(p & ~0x82))},
        {"speed = Fastest", MEMBER(speed), Parse_OK, bytes(Speed::Fastest)},
        {"speed = slowest", MEMBER(speed), Parse_Error_List, {}},
        {"flag = yes", MEMBER(flag), Parse_OK, bytes(true)},
        {"name = abc", MEMBER(name), Parse_OK, {'a', 'b', 'c', 0}},
        {"name = abcd", MEMBER(name), Parse_Error_String_Length, {}},
        {"f = 0.1", MEMBER(f), Parse_OK, bytes(0.1f)},
        {"f = 3.5e38", MEMBER(f), Parse_Error_Too_Large, {}},  // beyond a float: the member is one
        {"d = 3.5e38", MEMBER(d), Parse_OK, bytes(3.5e38)},
        {"hex = FFFFFFFF", MEMBER(hex), Parse_OK, bytes(0xFFFFFFFFu)},
        {"text = {a b}", MEMBER(text), Parse_OK, {}},
    };
    // clang-format on
#undef MEMBER
    for (const Case& c : cases) {
        Packed record;
        std::memset(&record, p, sizeof record);
        TextParser parser(c.text);
        EXPECT_EQ(parser->Parse(kPacked, &record), c.result) << c.text;
        const unsigned char* all = reinterpret_cast<const unsigned char*>(&record);
        for (size_t i = 0; i < sizeof record; ++i) {
            if (i >= c.at && i < c.at + c.size) continue;
            EXPECT_EQ(all[i], p) << c.text << ": byte " << i << " is outside the member";
        }
        if (!c.value.empty()) {
            ASSERT_EQ(c.value.size(), c.size) << c.text;
            EXPECT_EQ(std::vector<unsigned char>(all + c.at, all + c.at + c.size), c.value) << c.text;
        }
        if (c.at == offsetof(Packed, text)) {
            EXPECT_STREQ(record.text, "a b");  // valid until ParseClose
        }
    }
}

// Sections with and without their own record, a merged table, a callback with its target,
// and containers found by name and by the keyword alone.
TEST(TypedTable, SectionsCallbacksAndContainers) {
    gOthers = Others{};
    gPanel = Window{};
    gExtra = Window{};
    const std::string text =
        "width = 640\n"
        "window = { x = 10 }\n"
        "panel = { x = 20 }\n"
        "size = 800x600\n"
        "CONTAINER plugin = { level = 3 }\n"
        "CONTAINER other = { x = 30 }\n"
        "colour = red\n";
    ParseOutcome outcome = ParseText(text, kOthers, &gOthers);
    EXPECT_EQ(outcome.result, Parse_OK) << outcome.message;
    EXPECT_EQ(gOthers.width, 640);
    EXPECT_EQ(gOthers.window.x, 10);
    EXPECT_EQ(gOthers.panel.x, 0);
    EXPECT_EQ(gPanel.x, 20);
    EXPECT_EQ(gOthers.size[0], 800);
    EXPECT_EQ(gOthers.size[1], 600);
    EXPECT_EQ(gOthers.pluginLevel, 3);
    EXPECT_EQ(gExtra.x, 30);
    EXPECT_TRUE(TableIsClean(kOthers));
    // The merged width is one entry: given twice, it is refused as in the table itself.
    EXPECT_EQ(ParseText("width = 1\nwidth = 2", kOthers, &gOthers).result, Parse_Error_Multiple);
}

TEST(TypedTable, CatchAllAndBareWords) {
    gOthers = Others{};
    ParseOutcome outcome =
        ParseText("width = 5\ncolour = red\ndepth = { a = 1 }\nlonely word\n", kCatching, &gOthers);
    EXPECT_EQ(outcome.result, Parse_OK) << outcome.message;
    EXPECT_EQ(gOthers.width, 5);
    EXPECT_STREQ(gOthers.lastWord, "lonely");
    EXPECT_EQ(gOthers.unknown, 3);  // colour, depth, and the bare word going on as a name
    EXPECT_TRUE(TableIsClean(kCatching));
}

}  // namespace
