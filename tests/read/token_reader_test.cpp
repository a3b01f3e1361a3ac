// The public token and value readers: whitespace, tokens, string values with their escapes,
// lines, and the bracing test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/failing_read_stream.h"
#include "support/text_parser.h"
#include "zelparse.h"

namespace {

TEST(SkipWhitespace, SkipsExactlyTheSixBytesAndCountsLines) {
    TextParser parser(" \t\n\v\f\r\r\nx");
    EXPECT_EQ(parser->SkipWhitespace(), Parse_OK);
    EXPECT_EQ(parser->mLineNumber, 4u);
    EXPECT_EQ(parser.Rest(), "x");
    EXPECT_EQ(parser->SkipWhitespace(), Parse_Error_EOF);

    // Bytes that some locales call space are ordinary bytes here.
    for (const char* text : {"\xA0x", "\x85x", "\x1Fx", "\x00x"}) {
        std::string input(text, 2);
        TextParser other(input);
        EXPECT_EQ(other->SkipWhitespace(), Parse_OK);
        EXPECT_EQ(other.Rest(), input);
    }
}

struct TokenCase {
    std::string input;
    uint64_t size;
    ParseResult result;
    std::string token;  // what the buffer holds afterwards
    std::string rest;   // what is still to be read
};

TEST(GetToken, Cases) {
    // clang-format off
    const std::vector<TokenCase> cases = {
        {"abcdef=1", 4, Parse_OK, "abc", "=1"},
        {"abcdef=1", 64, Parse_OK, "abcdef", "=1"},
        {"  width = 640", 64, Parse_OK, "width", "= 640"},
        {"a{b}c d", 64, Parse_OK, "a{b}c", "d"},
        {"12}\n", 64, Parse_OK, "12}", "\n"},
        {"tab\tnext", 64, Parse_OK, "tab", "next"},
        {"last", 64, Parse_OK, "last", ""},
        {"= 5", 64, Parse_OK, "", "= 5"},
        {"word", 1, Parse_OK, "", ""},
        {"\n\n \t", 64, Parse_Error_EOF, "untouched", ""},
        {"", 64, Parse_Error_EOF, "untouched", ""},
    };
    // clang-format on
    for (const TokenCase& c : cases) {
        TextParser parser(c.input);
        char buffer[64] = "untouched";
        EXPECT_EQ(parser->GetToken(buffer, c.size), c.result) << c.input;
        EXPECT_EQ(std::string(buffer), c.token) << c.input;
        EXPECT_EQ(parser.Rest(), c.rest) << c.input;
    }
}

TEST(GetToken, GivesTheLineFeedBackSoTheLineIsCountedWhereItEnds) {
    TextParser parser("name\r\nnext");
    char buffer[16];
    EXPECT_EQ(parser->GetToken(buffer, sizeof buffer), Parse_OK);
    EXPECT_STREQ(buffer, "name");
    EXPECT_EQ(parser->mLineNumber, 1u);
    EXPECT_EQ(parser->ReadChar(), '\n');
    EXPECT_EQ(parser->mLineNumber, 2u);
}

TEST(GetToken, SizeZeroConsumesTheTokenAndWritesNothing) {
    TextParser parser("token rest");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(parser->GetToken(buffer, 0), Parse_OK);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    EXPECT_EQ(parser.Rest(), "rest");
}

struct StringCase {
    std::string input;
    uint64_t size;
    std::string value;  // what the buffer holds
    uint64_t count;
    std::string rest;
    ParseResult result = Parse_OK;
};

TEST(ReadString, BareAndBracedForms) {
    // clang-format off
    const std::vector<StringCase> cases = {
        // Braced: cut to the buffer, counted whole, the closing brace consumed.
        {"{Main view} x", 8, "Main vi", 9, " x"},
        {"{Main view} x", 10, "Main view", 9, " x"},
        {"{Main view}", 1, "", 9, ""},
        {"{Main view}", 2, "M", 9, ""},
        {"{}", 16, "", 0, ""},
        {"{ab{c}", 16, "ab", 0, "{c}", Parse_Error_String},
        {"{unclosed", 16, "unclosed", 8, "", Parse_Error_Unexpected_EOF},
        {"{a\r\nb\nc\rd}", 16, "abcd", 4, ""},
        {"{a\\\r\nb}", 16, "a\nb", 3, ""},
        {"{x\\", 16, "x", 1, "", Parse_Error_Unexpected_EOF},
        // Bare: up to whitespace or a brace after the first byte, which is given back.
        {"abc} more", 16, "abc", 3, "} more"},
        {"abc{", 16, "abc", 3, "{"},
        {"}x rest", 16, "}x", 2, " rest"},
        {"a=b#c//d\n", 16, "a=b#c//d", 8, "\n"},
        {"word", 16, "word", 4, ""},
        {"toolong word", 4, "too", 7, " word"},
        {" lead", 16, "", 0, " lead"},
        {"", 16, "", 0, ""},
    };
    // clang-format on
    for (const StringCase& c : cases) {
        TextParser parser(c.input);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        uint64_t count = 99;
        EXPECT_EQ(parser->ReadString(buffer, c.size, &count), c.result) << c.input;
        EXPECT_EQ(std::string(buffer), c.value) << c.input;
        EXPECT_EQ(count, c.count) << c.input;
        EXPECT_EQ(parser.Rest(), c.rest) << c.input;
    }
}

TEST(ReadString, SizeZeroMeasuresTheValueWithoutWriting) {
    TextParser parser("{measure me} next");
    char buffer[2] = {'x', 'x'};
    uint64_t count = 0;
    EXPECT_EQ(parser->ReadString(buffer, 0, &count), Parse_OK);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::string(buffer, 2), "xx");
    EXPECT_EQ(parser.Rest(), " next");

    TextParser withoutCount("{a}");
    EXPECT_EQ(withoutCount->ReadString(nullptr, 0), Parse_OK);
    EXPECT_EQ(withoutCount.Rest(), "");
}

// The writer's encoding of each byte inside braces, as the format defines it.
std::string Encode(unsigned char byte) {
    switch (byte) {
    case 0x08: return "\\b";
    case 0x09: return "\\t";
    case 0x0A: return "\\n";
    case 0x0D: return "\\r";
    case '{':
    case '}':
    case '\\': return std::string("\\") + static_cast<char>(byte);
    default:
        if (byte < 0x20) return std::string("\\") + static_cast<char>(byte + 0x80);
        return std::string(1, static_cast<char>(byte));
    }
}

TEST(ReadString, EveryByteReadsBackFromItsEncoding) {
    std::string encoded = "{";
    std::string expected;
    for (int byte = 0; byte < 256; ++byte) {
        encoded += Encode(static_cast<unsigned char>(byte));
        expected += static_cast<char>(byte);
    }
    encoded += "}";
    TextParser parser(encoded);
    char buffer[300];
    uint64_t count = 0;
    ASSERT_EQ(parser->ReadString(buffer, sizeof buffer, &count), Parse_OK);
    ASSERT_EQ(count, 256u);
    EXPECT_EQ(std::string(buffer, 256), expected);
}

TEST(ReadString, EscapeForms) {
    struct Case {
        std::string escape;  // what follows the backslash, inside braces
        std::string value;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"101", "\x41"},  {"377", "\xFF"},  {"477", "\x3F"},  {"0}}", "\x6D"},  // the braces are taken as
                                                                                // digits
        {"1\n2", "\xD2"},  // 0x40 | ((10 - 48) * 8 & 0xFF) | 2 = 0x40 | 0xD0 | 2
        {"7", "\xC0"},     // the input ends: the missing terms add nothing
        {"B", "B"},        // capitals stand for themselves
        {"8", "8"},       {"\x84", "\x04"}, {"\x9F", "\x1F"}, {"\xA0", "\xA0"}, {"\r\n", "\n"},
        {"\r", "\n"},     {"\"", "\""},
    };
    // clang-format on
    for (const Case& c : cases) {
        bool ends = c.escape == "7";
        TextParser parser("{\\" + c.escape + (ends ? "" : "z}"));
        char buffer[8];
        uint64_t count = 0;
        // An escape the input ends keeps the byte of its terms, and cuts the value off.
        EXPECT_EQ(parser->ReadString(buffer, sizeof buffer, &count),
                  ends ? Parse_Error_Unexpected_EOF : Parse_OK)
            << c.escape;
        EXPECT_EQ(std::string(buffer, count), c.value + (ends ? "" : "z")) << c.escape;
    }
}

TEST(ReadString, RawByte04InsideBracesEndsTheInput) {
    TextParser parser(
        std::string("{ab\x04"
                    "cd}"));
    char buffer[8];
    uint64_t count = 0;
    EXPECT_EQ(parser->ReadString(buffer, sizeof buffer, &count), Parse_Error_Unexpected_EOF);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(parser.Rest(), "cd}");
}

// A braced value that the end of input, or the byte 0x04, cuts off is reported: what was read
// is stored, terminated and counted whatever the buffer's size, and reading stops at the end.
TEST(ReadString, ABracedValueTheInputCutsOffIsReportedStoredAndCounted) {
    // clang-format off
    const std::vector<StringCase> cases = {
        {"{Main view", 16, "Main view", 9, ""},
        {"{Main view", 5, "Main", 9, ""},
        {"{Main view\r\nnext = 1\r\n", 32, "Main viewnext = 1", 17, ""},
        {"{ab\\", 16, "ab", 2, ""},
        {"{\\12", 16, "\x50", 1, ""},  // an octal escape keeps the terms it has
        {std::string("{\\1\x04" "5}"), 16, "\x40", 1, "5}"},
        {std::string("{ab\x04" "}cd"), 16, "ab", 2, "}cd"},
        {"{", 16, "", 0, ""},
    };
    // clang-format on
    for (const StringCase& c : cases) {
        TextParser parser(c.input);
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        uint64_t count = 99;
        EXPECT_EQ(parser->ReadString(buffer, c.size, &count), Parse_Error_Unexpected_EOF) << c.input;
        EXPECT_EQ(std::string(buffer), c.value) << c.input;
        EXPECT_EQ(count, c.count) << c.input;
        EXPECT_EQ(parser.Rest(), c.rest) << c.input;
    }
    TextParser measured("{Main view");
    char untouched[2] = {'x', 'x'};
    uint64_t count = 0;
    EXPECT_EQ(measured->ReadString(untouched, 0, &count), Parse_Error_Unexpected_EOF);
    EXPECT_EQ(count, 9u);
    EXPECT_EQ(std::string(untouched, 2), "xx");
}

// A value that a failed read ends, braced or bare, is no value that ended: what was read is
// stored and counted, and ReadString says the read failed.
TEST(ReadString, AValueAFailedReadEndsIsReportedStoredAndCounted) {
    struct Case {
        std::string text;
        size_t failAt;
        std::string value;
        uint64_t count;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"{Main view} next", 5, "Main", 4},
        {"{a\\n}", 3, "a", 1},
        {"{\\123}", 3, "\x40", 1},
        {"word next", 3, "wor", 3},
        {"word", 0, "", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (int64_t bufferSize : {0, 16}) {
            FailingReadStream stream(c.text, c.failAt, 1);
            ZelBufIO buffered;
            ZelIO* io = &stream;
            if (bufferSize) {
                ASSERT_TRUE(buffered.Open(&stream, bufferSize, Zel_Mode_Read));
                io = &buffered;
            }
            TextParser parser(io);
            char buffer[16];
            uint64_t count = 99;
            EXPECT_EQ(parser->ReadString(buffer, sizeof buffer, &count), Parse_Error_Invalid_File) << c.text;
            EXPECT_EQ(std::string(buffer), c.value) << c.text;
            EXPECT_EQ(count, c.count) << c.text;
            EXPECT_EQ(parser.Rest(), "") << c.text;
        }
    }
}

TEST(ReadString, LongBracedStringBrokenByLineEnds) {
    std::string value;
    for (int i = 0; i < 1000; ++i) value += static_cast<char>('a' + i % 26);
    std::string text = "{";
    for (size_t i = 0; i < value.size(); i += 201) text += value.substr(i, 201) + "\r\n";
    text += "}";
    TextParser parser(text);
    std::vector<char> buffer(2000);
    uint64_t count = 0;
    EXPECT_EQ(parser->ReadString(buffer.data(), buffer.size(), &count), Parse_OK);
    EXPECT_EQ(count, value.size());
    EXPECT_EQ(std::string(buffer.data()), value);
    EXPECT_EQ(parser->mLineNumber, 6u);
}

struct LineCase {
    std::string input;
    uint64_t size;
    std::vector<std::string> lines;  // successive calls until Parse_Error_EOF
};

TEST(ReadLine, Cases) {
    // clang-format off
    const std::vector<LineCase> cases = {
        {"one\r\ntwo\rthree\nlast", 64, {"one", "two", "three", "last"}},
        {"\n\nx", 64, {"", "", "x"}},
        {"  spaced \t{x}\\n\n", 64, {"  spaced \t{x}\\n"}},
        // A full buffer leaves the rest of the line for the next call; a line that fills the
        // buffer exactly is read whole.
        {"abcdefg\nhi", 4, {"abc", "def", "g", "hi"}},
        {"abc\ndef", 4, {"abc", "def"}},
    };
    // clang-format on
    for (const LineCase& c : cases) {
        TextParser parser(c.input);
        char buffer[64];
        std::vector<std::string> lines;
        while (parser->ReadLine(buffer, c.size) == Parse_OK) lines.push_back(buffer);
        EXPECT_EQ(lines, c.lines) << c.input;
    }
}

TEST(ReadLine, OneByteBufferStoresTheEmptyStringAndLosesNothing) {
    TextParser parser("ab\n\nc");
    char buffer[4] = "xyz";
    EXPECT_EQ(parser->ReadLine(buffer, 1), Parse_OK);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'y');
    EXPECT_EQ(parser->PeekChar(), 'a');
    char line[8];
    EXPECT_EQ(parser->ReadLine(line, sizeof line), Parse_OK);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(parser->ReadLine(buffer, 1), Parse_OK) << "an empty line fits";
    EXPECT_EQ(parser.Rest(), "c");
    EXPECT_EQ(parser->ReadLine(buffer, 1), Parse_Error_EOF);
}

TEST(ReadLine, EndOfInputLeavesTheBufferUntouched) {
    TextParser parser("only");
    char buffer[8] = "before";
    EXPECT_EQ(parser->ReadLine(buffer, sizeof buffer), Parse_OK);
    EXPECT_STREQ(buffer, "only");
    std::strcpy(buffer, "kept");
    EXPECT_EQ(parser->ReadLine(buffer, sizeof buffer), Parse_Error_EOF);
    EXPECT_STREQ(buffer, "kept");

    TextParser sizeZero("line\nnext");
    EXPECT_EQ(sizeZero->ReadLine(buffer, 0), Parse_OK);
    EXPECT_STREQ(buffer, "kept");
    EXPECT_EQ(sizeZero.Rest(), "line\nnext");
}

TEST(NeedsBraces, Bytes) {
    struct Case {
        std::string bytes;
        bool braces;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"", false},
        {"fast", false},
        {"a=b", false},
        {"#x", false},
        {"//x", false},
        {"\"q\"", false},
        {"\x80\xFF", false},
        {"Main view", true},
        {"logs\\day1", true},
        {"{", true},
        {"a}", true},
        {"a\tb", true},
        {std::string("\0", 1), true},
        {"\x1F", true},
        {"\x7F", false},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(NeedsBraces(c.bytes.data(), c.bytes.size()), c.braces) << c.bytes;
    // Only the first count bytes are looked at.
    EXPECT_FALSE(NeedsBraces("ab cd", 2));
    EXPECT_FALSE(NeedsBraces(nullptr, 5));
}

}  // namespace
