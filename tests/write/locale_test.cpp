// Doubles keep their decimal dot when the host application has chosen a locale with a
// decimal comma, so the file reads back in any process.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "support/text_writer.h"
#include "zelparse.h"

namespace {

// Puts a decimal-comma locale in force for LC_NUMERIC while it lives, if the machine has one.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "German_Germany.1252"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                char text[16];
                std::snprintf(text, sizeof text, "%g", 1.5);
                if (std::string(text) == "1,5") {
                    mActive = true;
                    return;
                }
            }
        }
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    bool Active() const { return mActive; }

private:
    bool mActive = false;
};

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
