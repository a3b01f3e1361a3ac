// The writers' own steps, seen from inside: their results, the calls they make on the stream,
// and the decimal point of doubles.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/test_streams.h"
#include "write/number_text.h"
#include "write/output.h"
#include "zelparse.h"

namespace {

struct Counted {
    FailingStream stream;
    ParseObject* parser = ParseOpen(&stream);
    ~Counted() { ParseClose(parser); }
};

TEST(PutSteps, ReturnTheResultTheyLeave) {
    Counted c;
    EXPECT_EQ(zelparse::PutChar(*c.parser, 'a'), Parse_OK);
    EXPECT_EQ(zelparse::PutString(*c.parser, "bc"), Parse_OK);
    EXPECT_EQ(zelparse::PutFormat(*c.parser, "%s", "de"), Parse_OK);
    EXPECT_EQ(c.stream.written, "abcde");
    c.stream.writesAllowed = 5;
    EXPECT_EQ(zelparse::PutChar(*c.parser, 'f'), Parse_Error_Write);
    c.stream.writesAllowed = UINT64_MAX;
    EXPECT_EQ(zelparse::PutString(*c.parser, "g"), Parse_Error_Write) << "sticky";
    c.parser->SetResult(Parse_Error_Corrupt);
    EXPECT_EQ(zelparse::PutFormat(*c.parser, "%s", "h"), Parse_Error_Corrupt) << "the result found is kept";
    EXPECT_EQ(c.stream.written, "abcde");
}

TEST(PutString, OneWritePerTextAndTheEmptyTextIsAWriteOfNothing) {
    Counted c;
    zelparse::PutString(*c.parser, "abc");
    zelparse::PutString(*c.parser, "");
    EXPECT_EQ(c.stream.writeCalls, 2);
    EXPECT_EQ(c.stream.written, "abc");
    EXPECT_EQ(c.parser->GetResult(), Parse_OK);
}

TEST(PutFormat, FailsOnAShortWrite) {
    Counted c;
    c.stream.shortWrite = 1;
    EXPECT_EQ(zelparse::PutFormat(*c.parser, "%s", "abc"), Parse_Error_Write);
}

// A stream without a write area sees one Write per byte of a braced value, the wrap's CR LF
// as one.
TEST(PutEscaped, EveryByteIsAWriteOfItsOwnAndNoBraces) {
    Counted c;
    const std::string value = std::string(200, 'a') + "{";
    EXPECT_EQ(zelparse::PutEscaped(*c.parser, value.data(), value.size()), Parse_OK);
    EXPECT_EQ(c.stream.written, std::string(200, 'a') + "\\{\r\n");
    EXPECT_EQ(c.stream.writeCalls, 203);
}

TEST(PutEscaped, RunsToTheEndAfterAFailureWithoutWriting) {
    Counted c;
    c.stream.writesAllowed = 3;
    EXPECT_EQ(zelparse::PutEscaped(*c.parser, "abcdef", 6), Parse_Error_Write);
    EXPECT_EQ(c.stream.written, "abc");
    EXPECT_EQ(c.stream.writeCalls, 4) << "no write after the refused one";
}

TEST(PutBracedAndPutValue, TheBracingRule) {
    struct Case {
        const char* text;
        std::string written;
    };
    for (const Case& k : std::vector<Case>{{"abc", "abc"}, {"a b", "{a b}"}, {"", "{}"}, {nullptr, "{}"}}) {
        Counted c;
        zelparse::PutValue(*c.parser, k.text);
        EXPECT_EQ(c.stream.written, k.written);
    }
    Counted c;
    zelparse::PutBraced(*c.parser, nullptr, 3);
    zelparse::PutBraced(*c.parser, "xyz", 0);
    zelparse::PutBraced(*c.parser, "xyz", 2);
    EXPECT_EQ(c.stream.written, "{}{}{xy}");
}

TEST(PutIndentAndPutNewLine, FollowTheFlags) {
    Counted c;
    c.parser->mDepth = 2;
    zelparse::PutIndent(*c.parser);
    zelparse::PutNewLine(*c.parser);
    c.parser->mFlags |= Parse_Quiet | Parse_No_New_Line;
    zelparse::PutIndent(*c.parser);
    zelparse::PutNewLine(*c.parser);
    c.parser->mDepth = 0;
    EXPECT_EQ(c.stream.written, "\t\t\r\n ");
}

TEST(FormatDouble, LikePrintfInTheCLocaleAndRefusesASmallBuffer) {
    char text[32];
    ASSERT_TRUE(zelparse::FormatDouble(text, sizeof text, -1.5e-7));
    EXPECT_STREQ(text, "-1.5e-07");
    EXPECT_FALSE(zelparse::FormatDouble(text, 4, 1.5e-7));
    EXPECT_FALSE(zelparse::FormatDouble(text, 0, 1.0));
    // The longest text, and the words of the non-finite values, with and without room.
    ASSERT_TRUE(zelparse::FormatDouble(text, 25, -2.2250738585072014e-308));
    EXPECT_STREQ(text, "-2.2250738585072014e-308");
    EXPECT_FALSE(zelparse::FormatDouble(text, 24, -2.2250738585072014e-308));
    ASSERT_TRUE(zelparse::FormatDouble(text, 5, -std::numeric_limits<double>::infinity()));
    EXPECT_STREQ(text, "-inf");
    EXPECT_FALSE(zelparse::FormatDouble(text, 4, std::numeric_limits<double>::quiet_NaN()));
}

// The shortest "%.Ng" from N = 6 that strtod reads back as the same bits, else "%.17g": the
// text the writers have always given a double.
std::string PrintfText(double value) {
    char text[64];
    for (int digits = 6;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        const double back = std::strtod(text, nullptr);
        if (digits == 17 || std::memcmp(&back, &value, sizeof value) == 0) return text;
    }
}

// Where the text is known without a search (a shortest decimal of up to 6 digits) and where it
// is not: each side of the switch between fixed and exponent notation at 1e-4 and 1e6, values
// that "%.6g" rounds up into the next power of ten, 6 and 7 digits, at every power of ten of
// the normal range and on either side of it, and the smallest normal double and its neighbours.
TEST(FormatDouble, TheTextPrintfGivesAtEveryPowerOfTenAndDigitCount) {
    // clang-format off
    const double mantissas[] = {
        1, 1.5, 2, 9.99999, 9.999995, 9.9999949, 9.9999951, 1.23456, 1.234565, 1.2345650000000001,
        1.234567, 9.5, 9.95, 9.9999999999999982, 3.0000000000000004,
    };
    // clang-format on
    std::vector<double> values = {DBL_MIN,
                                  std::nextafter(DBL_MIN, 0.0),
                                  std::nextafter(DBL_MIN, 1.0),
                                  DBL_MAX,
                                  999999.5,
                                  999999.4,
                                  99999.95,
                                  0.00009999995,
                                  0.000099999949,
                                  1e-4,
                                  1e6,
                                  100000,
                                  123456,
                                  1234567,
                                  0.0001234565};
    for (int exponent = -310; exponent <= 308; ++exponent) {
        const double power = std::pow(10.0, exponent);
        for (double mantissa : mantissas) values.push_back(mantissa * power);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(std::nextafter(power, HUGE_VAL));
    }
    char text[32];
    for (double value : values) {
        for (double signed_value : {value, -value}) {
            if (!std::isfinite(signed_value)) continue;
            ASSERT_TRUE(zelparse::FormatDouble(text, sizeof text, signed_value)) << signed_value;
            EXPECT_EQ(std::string(text), PrintfText(signed_value));
        }
    }
}

// Decimals of 1 to 7 digits at powers of ten within and beyond those a double holds exactly,
// read as the reader reads them: most have a text of at most 6 digits found without a search,
// the rest are searched.
TEST(FormatDouble, TheTextPrintfGivesForDecimalsOfFewDigits) {
    std::mt19937_64 random(20261231);
    char word[48];
    char text[32];
    for (int i = 0; i < 20000; ++i) {
        const long long digits = static_cast<long long>(random() % 9999999) + 1;
        const int exponent = static_cast<int>(random() % 71) - 35;
        std::snprintf(word, sizeof word, "%s%llde%d", i % 2 ? "-" : "", digits, exponent);
        const double value = std::strtod(word, nullptr);
        ASSERT_TRUE(zelparse::FormatDouble(text, sizeof text, value)) << word;
        EXPECT_EQ(std::string(text), PrintfText(value)) << word;
    }
}

}  // namespace
