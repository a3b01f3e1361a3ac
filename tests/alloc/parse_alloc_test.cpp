// The parse allocates only the copies of dynamic strings (and, when it fails, the recorded
// error name and the detail of the error): each of those allocations failed in turn gives
// Parse_Error_Memory and leaves nothing behind once the parser is closed. The copies the parse
// hands back stay allocated until ParseClose, and so does the detail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "failing_new.h"
#include "zelparse.h"

namespace {

struct Record {
    const char* text;
    const char* other;
};

// clang-format off
ParseVar gTable[] = {
    {"s", Parse_Type_String, offsetof(Record, text), 0, {0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"t", Parse_Type_String, offsetof(Record, other), 0, {0}},
    {},
};
// clang-format on

TEST(ParseAllocation, EachDynamicStringAllocationFailedInTurn) {
    const std::string longValue(5000, 'x');  // grows past the first buffer, then is copied
    // clang-format off
    const std::string texts[] = {
        "s = short",
        "s = {" + longValue + "}",
        "s = first\ns = second\nt = third",
    };
    // clang-format on
    for (const std::string& text : texts) {
        for (int n = 1;; ++n) {
            ZelMemIO stream(text.data(), text.size());
            ParseObject* parser = ParseOpen(&stream);
            ASSERT_NE(parser, nullptr);
            Record record{"untouched", "untouched"};
            failing_new::Arm(n);
            ParseResult result = parser->Parse(gTable, &record);
            const int made = failing_new::Disarm();
            ParseClose(parser);  // the copies the parse kept go with the object
            const long live = failing_new::Live();
            EXPECT_EQ(live, 0) << text.substr(0, 20) << ", allocation " << n << " leaves memory behind";
            EXPECT_EQ(gTable[0].data2.pointer, nullptr);
            EXPECT_EQ(gTable[1].data2.pointer, nullptr);
            if (made < n) {
                EXPECT_EQ(result, Parse_OK) << "with every allocation granted";
                break;
            }
            EXPECT_EQ(result, Parse_Error_Memory) << text.substr(0, 20) << ", allocation " << n;
            // The string whose copy failed holds no pointer; one read before keeps its own. The
            // allocation after the one that failed is the error's detail.
            const bool failedOnT =
                text.find("t = ") != std::string::npos && n + 1 == made && record.other == nullptr;
            EXPECT_TRUE(record.text == nullptr || failedOnT) << text.substr(0, 20) << ", allocation " << n;
        }
    }
}

// The copies a parse hands back in the record stay allocated until ParseClose, whether the
// parse succeeds or fails: the end of each section's parse hands its last copy to the object
// without an allocation of its own, and a value given again releases the copy it replaces.
TEST(ParseAllocation, CopiesLiveUntilParseCloseAndTheHandOverAllocatesNothing) {
    // clang-format off
    static ParseVar sectionTable[] = {
        {"note", Parse_Type_String, offsetof(Record, other), 0, {0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {},
    };
    static ParseVar table[] = {
        {"section", Parse_Type_Table, 0, 0, {sectionTable}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {"s", Parse_Type_String, offsetof(Record, text), 0, {0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {},
    };
    // clang-format on
    struct Case {
        std::string text;
        ParseResult result;
        int made;   // one allocation per value read, its copy, and the detail of an error
        long kept;  // the copies (and the detail) still held while the parser is open
        const char* note;
        const char* s;
    };
    // clang-format off
    const Case cases[] = {
        {"section = { note = one note = two }\nsection = { note = three }\ns = four\ns = five", Parse_OK, 5, 3,
         "three", "five"},
        {"s = first\nsection = { note = kept }\ns = {cut off", Parse_Error_Unexpected_EOF, 3, 3, "kept", "first"},
        {"section = { note = kept\n", Parse_Error_Unexpected_EOF, 2, 2, "kept", nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        ZelMemIO stream(c.text.data(), c.text.size());
        ParseObject* parser = ParseOpen(&stream);
        ASSERT_NE(parser, nullptr);
        Record record{nullptr, nullptr};
        failing_new::Arm(0);
        EXPECT_EQ(parser->Parse(table, &record), c.result) << c.text;
        const int made = failing_new::Disarm();
        EXPECT_EQ(made, c.made) << c.text;
        EXPECT_EQ(failing_new::Live(), c.kept) << c.text;
        EXPECT_STREQ(record.other, c.note) << c.text;
        EXPECT_STREQ(record.text, c.s) << c.text;
        EXPECT_EQ(sectionTable[0].data2.pointer, nullptr) << c.text;
        EXPECT_EQ(table[1].data2.pointer, nullptr) << c.text;
        ParseClose(parser);
        EXPECT_EQ(failing_new::Live(), 0) << c.text << ": ParseClose releases every copy";
    }
}

// A long dynamic string grows in blocks that never move, and the copy the record gets is filled
// as they are released (so that the value is resident once, and one block: the hostile-input
// tests measure that); no allocation is larger than that copy or one block. Lengths on each side of where
// the stack buffer (1 KiB) and each block (4 KiB, doubling up to 1 MiB) fill, then a few MiB:
// each is read back exactly, and every allocation failed in turn gives Parse_Error_Memory and
// leaves nothing behind.
TEST(ParseAllocation, LongDynamicStringGrowsInBlocksNoLargerThanItsCopyOrOneMiB) {
    std::vector<uint64_t> lengths = {0, 1};
    for (uint64_t filled = 1024, block = 4096; filled < 6 * 1024 * 1024;
         filled += block, block = block < 1024 * 1024 ? block * 2 : block) {
        lengths.insert(lengths.end(), {filled - 1, filled, filled + 1});
    }
    lengths.push_back(6 * 1024 * 1024 + 12345);
    for (uint64_t length : lengths) {
        std::string value(static_cast<size_t>(length), ' ');
        for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + (i * 7) % 26);
        const std::string text = "s = {" + value + "}\n";
        ZelMemIO stream(text.data(), text.size());
        ParseObject* parser = ParseOpen(&stream);
        ASSERT_NE(parser, nullptr);
        Record record{nullptr, nullptr};
        failing_new::Arm(0);
        const ParseResult result = parser->Parse(gTable, &record);
        const int made = failing_new::Disarm();
        const size_t largest = failing_new::Largest();
        EXPECT_EQ(result, Parse_OK) << length;
        EXPECT_TRUE(record.text && record.text == value) << length;
        // The copy with its link and terminator, or a block of 1 MiB with its link.
        const size_t copy = static_cast<size_t>(length) + sizeof(char*) + 1;
        EXPECT_LE(largest, std::max(copy, size_t{1024 * 1024} + sizeof(char*))) << length;
        ParseClose(parser);
        EXPECT_EQ(failing_new::Live(), 0) << length;
        if (length > 64 * 1024) continue;  // the sweep below is the same for every longer one
        for (int n = 1; n <= made; ++n) {
            ZelMemIO again(text.data(), text.size());
            ParseObject* other = ParseOpen(&again);
            ASSERT_NE(other, nullptr);
            Record failed{nullptr, nullptr};
            failing_new::Arm(n);
            EXPECT_EQ(other->Parse(gTable, &failed), Parse_Error_Memory) << length << ", allocation " << n;
            EXPECT_EQ(failing_new::Disarm(), n + 1)
                << "nothing but the error's detail is allocated after the failure";
            EXPECT_EQ(failed.text, nullptr);
            ParseClose(other);
            EXPECT_EQ(failing_new::Live(), 0) << length << ", allocation " << n;
        }
    }
}

ParseResult BadThing(ParseObject* parser, void*, ParseVar*) {
    parser->SkipWhitespace();
    return parser->Set_Parse_Error_Generic("a bad thing");
}

// The detail of an error is made when the error happens: without memory for it, or for the
// copy of the caller's text it shows, GetErrorDetail gives the plain form, never a detail cut
// short or one of another error; nothing is left behind.
TEST(ParseAllocation, ADetailWithoutMemoryLeavesThePlainForm) {
    struct Numbers {
        int32_t count;
    };
    // clang-format off
    static ParseVar table[] = {
        {"count", Parse_Type_Int, offsetof(Numbers, count), 4, {1, 64}},
        {"call", Parse_Type_Callback, 0, 0, {BadThing}},
        {},
    };
    // clang-format on
    struct Case {
        std::string text;
        std::string detail;
        std::string plain;
    };
    // clang-format off
    const Case cases[] = {
        {"x = 1\ncount = 99", "ZelMemIO:2:9: 'count' = 99 is above its maximum of 64",
         "ZelMemIO:2: Value too large for item: file 'ZelMemIO', line 2"},
        {"x = 1\ncall = x", "ZelMemIO:2:8: 'call': a bad thing",
         "ZelMemIO:2: a bad thing in file 'ZelMemIO', line 2"},
    };
    // clang-format on
    for (const Case& c : cases) {
        bool plainSeen = false;
        for (int n = 1;; ++n) {
            ZelMemIO stream(c.text.data(), c.text.size());
            ParseObject* parser = ParseOpen(&stream);
            ASSERT_NE(parser, nullptr);
            Numbers record{};
            failing_new::Arm(n);
            parser->Parse(table, &record);
            const int made = failing_new::Disarm();
            char detail[256];
            parser->GetErrorDetail(detail, sizeof detail);
            ParseClose(parser);
            EXPECT_EQ(failing_new::Live(), 0) << c.text << ", allocation " << n << " leaves memory behind";
            if (made < n) {
                EXPECT_EQ(std::string(detail), c.detail) << "with every allocation granted";
                break;
            }
            const std::string got = detail;
            EXPECT_TRUE(got == c.plain || got == c.detail) << c.text << ", allocation " << n << ": " << got;
            plainSeen = plainSeen || got != c.detail;
        }
        EXPECT_TRUE(plainSeen) << c.text << ": no allocation failed took the detail";
    }
}

}  // namespace
