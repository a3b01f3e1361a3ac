// Doubles keep their decimal dot when the host application has chosen a locale with a
// decimal comma, so the file reads back in any process.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "support/comma_locale.h"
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
    EXPECT_EQ(out.Text(), "scale = 1.5\r\nbig = -1.23457e+06\r\nwhole = 2\r\n");
}

}  // namespace
