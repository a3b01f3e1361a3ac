// The message for every result, and how it is cut to the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/named_stream.h"
#include "zelparse.h"

namespace {

// An object over a stream named a.cfg, at a chosen line and result.
class ErrorString : public ::testing::Test {
protected:
    void SetUp() override {
        parser = ParseOpen(&stream);
        ASSERT_NE(parser, nullptr);
    }
    void TearDown() override { ParseClose(parser); }

    // The message in a buffer of size bytes; the bytes after the buffer must stay untouched.
    std::string Message(uint64_t size, const char* name = nullptr) {
        std::string buffer(size + 16, '~');
        parser->GetErrorString(&buffer[0], size, name);
        EXPECT_EQ(buffer.substr(size), std::string(16, '~')) << "written past size " << size;
        if (size == 0) return buffer.substr(0, 0);
        EXPECT_NE(buffer.find('\0'), std::string::npos);
        return std::string(buffer.c_str());
    }

    void At(ParseResult result, uint64_t line) {
        parser->SetResult(result);
        parser->mLineNumber = line;
    }

    NamedStream stream{"a.cfg"};
    ParseObject* parser = nullptr;
};

TEST_F(ErrorString, EveryCodeHasItsMessage) {
    parser->Set_Parse_Error_Required("Width");
    const char* const expected[] = {
        "",
        "Unexpected end of file 'a.cfg'",
        "Could not open file 'a.cfg'",
        "Invalid file 'a.cfg'",
        "Out of memory parsing file 'a.cfg', line 7",
        "Corrupt file: 'a.cfg', line 7",
        "Error writing file 'a.cfg'",
        "Value too small for item: file 'a.cfg', line 7",
        "Value too large for item: file 'a.cfg', line 7",
        "Value must be either TRUE or FALSE: file 'a.cfg', line 7",
        "Value must be either 1 or 0: file 'a.cfg', line 7",
        "Value not legal for this list item: file 'a.cfg', line 7",
        "String value too long: file 'a.cfg', line 7",
        "Value not a valid number: file 'a.cfg', line 7",
        "Unexpected end of file 'a.cfg'",
        "Invalid string: file 'a.cfg', line 7",
        "Required argument 'Width' missing or out of order: file 'a.cfg', line 7",
        "User Abort",
        "Multiple instances of 'Width' found: file 'a.cfg', line 7",
        "Unsupported option: file 'a.cfg', line 7",
        "Width in file 'a.cfg', line 7",
    };
    for (int code = 0; code <= 20; ++code) {
        At(static_cast<ParseResult>(code), 7);
        EXPECT_EQ(Message(200), expected[code]) << "code " << code;
    }
}

TEST_F(ErrorString, MessageIsCutToTheBufferAsTheSizesSay) {
    At(Parse_Error_Number, 7);  // "Value not a valid number: file '%s', line %d" is 44 bytes
    struct Case {
        uint64_t size;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {60, "Value not a valid number: file 'a.cfg', line 7"},
        {59, "Parse error number 13 a.cfg 7"},
        {42, "Parse error"},  // the file is admitted, and then refused: exactly len(F) + 37
        {41, "Parse error number 13  7"},
        {38, "Parse error number 13  7"},
        {37, "Parse error"},
        {28, "Parse error"},
        {27, "Parse error"},
        {12, "Parse error"},
        {11, "Parse erro"},
        {5, "Pars"},
        {1, ""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Message(c.size), c.text) << "size " << c.size;
}

TEST_F(ErrorString, SizeZeroTouchesNothing) {
    At(Parse_Error_Number, 7);
    char byte = 'q';
    parser->GetErrorString(&byte, 0);
    EXPECT_EQ(byte, 'q');
    parser->GetErrorString(nullptr, 0);
    parser->GetErrorString(nullptr, 10);
}

TEST_F(ErrorString, BoundedCopyFillsTheRestOfTheBufferWithZeros) {
    At(Parse_Error_Number, 7);
    char buffer[20];
    std::memset(buffer, '~', sizeof buffer);
    parser->GetErrorString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Parse error");
    for (size_t i = 11; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '\0') << i;
}

TEST_F(ErrorString, TheNameCountsEvenWhereTheMessageDoesNotShowIt) {
    At(Parse_Error_Number, 7);
    const std::string name(100, 'n');
    parser->Set_Parse_Error_Multiple(name.c_str());
    EXPECT_EQ(Message(100), "Parse error number 13 a.cfg 7");
    EXPECT_EQ(Message(160), "Value not a valid number: file 'a.cfg', line 7");
}

TEST_F(ErrorString, ANameArgumentStandsInForThisMessageOnly) {
    At(Parse_Error_Required, 3);
    parser->Set_Parse_Error_Required("Width");
    EXPECT_EQ(Message(200), "Required argument 'Width' missing or out of order: file 'a.cfg', line 3");
    EXPECT_EQ(Message(200, "Depth"),
              "Required argument 'Depth' missing or out of order: file 'a.cfg', line 3");
    EXPECT_STREQ(parser->mErrorName, "Width");
}

TEST_F(ErrorString, WithoutANameTheMessageShowsTheEmptyText) {
    At(Parse_Error_Multiple, 2);
    EXPECT_EQ(Message(200), "Multiple instances of '' found: file 'a.cfg', line 2");
}

TEST_F(ErrorString, AbortNeedsRoomForTheFileAndTheNameToo) {
    At(Parse_Error_Abort, 9);
    // "User Abort" is 10 bytes: the test is size > 10 + len(F) + len(N) + 10, here 25.
    EXPECT_EQ(Message(26), "User Abort");
    EXPECT_EQ(Message(25), "Parse error");
    parser->Set_Parse_Error_Generic("abcdef");
    EXPECT_EQ(Message(32), "User Abort");
    EXPECT_EQ(Message(31), "Parse error");
}

TEST_F(ErrorString, CodesOutsideTheTableGiveTheFallback) {
    At(static_cast<ParseResult>(25), 7);
    EXPECT_EQ(Message(100), "Parse error number 25 a.cfg 7");
    At(static_cast<ParseResult>(-1), 7);
    EXPECT_EQ(Message(100), "Parse error number -1 a.cfg 7");
    At(static_cast<ParseResult>(21), 7);
    EXPECT_EQ(Message(20), "Parse error");
}

// The line counter is 64 bits wide and every message shows it as it is. The rows at 2^31 - 1
// and below are the texts of old; above it, a 32-bit conversion would show a negative or a
// wrapped number.
TEST_F(ErrorString, LineNumbersShowAsTheCounterHasThem) {
    parser->Set_Parse_Error_Required("Width");
    struct Case {
        ParseResult result;
        uint64_t line;
        uint64_t size;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {Parse_Error_Corrupt, 1, 100, "Corrupt file: 'a.cfg', line 1"},
        {Parse_Error_Corrupt, 2147483647, 100, "Corrupt file: 'a.cfg', line 2147483647"},
        {Parse_Error_Corrupt, 2147483648, 100, "Corrupt file: 'a.cfg', line 2147483648"},
        {Parse_Error_Corrupt, 2200000000, 100, "Corrupt file: 'a.cfg', line 2200000000"},
        {Parse_Error_Corrupt, 4294967295, 100, "Corrupt file: 'a.cfg', line 4294967295"},
        {Parse_Error_Corrupt, 4294967301, 100, "Corrupt file: 'a.cfg', line 4294967301"},
        {Parse_Error_Corrupt, UINT64_MAX, 100, "Corrupt file: 'a.cfg', line 18446744073709551615"},
        {Parse_Error_Required, 3000000000, 100,
         "Required argument 'Width' missing or out of order: file 'a.cfg', line 3000000000"},
        {Parse_Error_Generic, 3000000000, 100, "Width in file 'a.cfg', line 3000000000"},
        // The fallback: "Value not a valid number: ..." needs more than 44 + 5 + 5 + 10 bytes.
        {Parse_Error_Number, 2147483647, 60, "Parse error number 13 a.cfg 2147483647"},
        {Parse_Error_Number, 3000000000, 60, "Parse error number 13 a.cfg 3000000000"},
        {Parse_Error_Number, 3000000000, 41, "Parse error number 13  3000000000"},
        // Which text fits is decided as for any line: the message needs more than 27 + 5 + 5 +
        // 10 bytes here, the fallback more than 5 + 37 with the file and 37 without it.
        {Parse_Error_Corrupt, 2147483647, 48, "Corrupt file: 'a.cfg', line 2147483647"},
        {Parse_Error_Corrupt, 2147483648, 48, "Corrupt file: 'a.cfg', line 2147483648"},
        {Parse_Error_Corrupt, 2147483648, 47, "Parse error number 5 a.cfg 2147483648"},
        {Parse_Error_Corrupt, 2147483648, 42, "Parse error"},
        {Parse_Error_Corrupt, 2147483648, 41, "Parse error number 5  2147483648"},
    };
    // clang-format on
    for (const Case& c : cases) {
        At(c.result, c.line);
        EXPECT_EQ(Message(c.size), c.text) << "line " << c.line << ", size " << c.size;
    }
}

}  // namespace
