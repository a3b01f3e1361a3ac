// The writers' own steps, seen from inside: their results, the calls they make on the stream,
// and the decimal point of doubles.
#include <gtest/gtest.h>

#include <limits>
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

}  // namespace
