// Doubles keep their decimal dot when the host application has chosen a locale with a
// decimal comma, so the file reads back in any process.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/comma_locale.h"
#include "support/parse_helpers.h"
#include "support/text_writer.h"
#include "zelparse.h"

namespace {

TEST(WriteItem, DoubleKeepsItsDotInADecimalCommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale on this machine";
    TextWriter out;
    EXPECT_TRUE(out->WriteItem("scale", 1.5));
    EXPECT_TRUE(out->WriteItem("big", -1234567.0));
    EXPECT_TRUE(out->WriteItem("whole", 2.0));
    EXPECT_TRUE(out->WriteItem("seven", 0.1234567));
    EXPECT_TRUE(out->WriteItem("small", -2.5e-7));
    EXPECT_EQ(out.Text(),
              "scale = 1.5\r\nbig = -1234567\r\nwhole = 2\r\nseven = 0.1234567\r\nsmall = -2.5e-07\r\n");
}

// The writer's check that a text reads back goes through the reader's own conversion, so in a
// decimal-comma locale too a double written needs no more digits than in the C locale and
// Parse takes it back with every bit.
TEST(WriteItem, DoublesReadBackWithEveryBitInADecimalCommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale on this machine";
    const std::vector<double> values = {0.1234567, 2.0 / 3.0, -1e-300 / 3.0, 123456.5, double(0.1f)};
    TextWriter out;
    for (double v : values) EXPECT_TRUE(out->WriteItem("v", v));
    EXPECT_EQ(out.Close(), Parse_OK);
    EXPECT_EQ(out.Text(),
              "v = 0.1234567\r\nv = 0.6666666666666666\r\nv = -3.3333333333333334e-301\r\nv = 123456.5\r\n"
              "v = 0.10000000149011612\r\n");
    static std::vector<double> read;
    read.clear();
    double slot = 0;
    ParseVarProc keep = [](ParseObject*, void* record, ParseVar*) {
        read.push_back(*static_cast<double*>(record));
        return Parse_OK;
    };
    ParseVar table[] = {{"v", Parse_Type_Float, 0, 8, {}, {}, {}, nullptr, keep, Parse_Flag_Multiple}, {}};
    EXPECT_EQ(ParseText(out.Text(), table, &slot).result, Parse_OK);
    ASSERT_EQ(read.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::memcmp(&read[i], &values[i], 8), 0) << values[i];
}

}  // namespace
