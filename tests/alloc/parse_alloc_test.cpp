// The parse allocates only the copies of dynamic strings (and the recorded error name): each
// of those allocations failed in turn gives Parse_Error_Memory and leaves nothing behind.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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
            const long live = failing_new::Live();
            const int made = failing_new::Disarm();
            ParseClose(parser);
            EXPECT_EQ(live, 0) << text.substr(0, 20) << ", allocation " << n << " leaves memory behind";
            EXPECT_EQ(gTable[0].data2.pointer, nullptr);
            EXPECT_EQ(gTable[1].data2.pointer, nullptr);
            if (made < n) {
                EXPECT_EQ(result, Parse_OK) << "with every allocation granted";
                break;
            }
            EXPECT_EQ(result, Parse_Error_Memory) << text.substr(0, 20) << ", allocation " << n;
            // The string whose copy failed holds no pointer; one read before keeps its own.
            const bool failedOnT =
                text.find("t = ") != std::string::npos && n == made && record.other == nullptr;
            EXPECT_TRUE(record.text == nullptr || failedOnT) << text.substr(0, 20) << ", allocation " << n;
        }
    }
}

}  // namespace
