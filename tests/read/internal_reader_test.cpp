// The readers the parse loop stands on: item names, skipping blocks, lines and values, and the
// push-back stack's limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/char_reader.h"
#include "read/readers.h"
#include "support/failing_read_stream.h"
#include "support/text_parser.h"

namespace {

// Pins down how the low-level readers behave on their own. Most tests feed short texts to a new
// parser and check the result code, the bytes stored and the text left unread, since a reader that
// stops one byte early or late would spoil whatever reads next. The remaining tests check state
// that the readers share: the line number, the push-back stack and a failed first Read.
struct NameCase {
    std::string input;
    ParseResult result;
    std::string name;
    std::string rest;
};

// An ordinary name needs an equals sign, and the whitespace on both sides of it is consumed, line
// ends included. Names such as "}" or "//comment" succeed without one, and then "#comment = 1"
// leaves "= 1" for the caller. When the sign is missing, the character found in its place stays
// unread: "bare\nnext = 1" leaves "next = 1".
TEST(GetItemName, Cases) {
    // clang-format off
    const std::vector<NameCase> cases = {
        {"width = 640", Parse_OK, "width", "640"},
        {"a=1", Parse_OK, "a", "1"},
        {"width\r\n=\r\n640", Parse_OK, "width", "640"},
        {"CONTAINER extra = {", Parse_Error_Corrupt, "CONTAINER", "extra = {"},
        {"bare\nnext = 1", Parse_Error_Corrupt, "bare", "next = 1"},
        {"} more", Parse_OK, "}", "more"},
        {"}}\nx", Parse_OK, "}}", "\nx"},
        {"#comment = 1", Parse_OK, "#comment", "= 1"},
        {"//comment", Parse_OK, "//comment", ""},
        {"/single = 2", Parse_OK, "/single", "2"},
        {"a{b = 1", Parse_Error_Corrupt, "a{b", "= 1"},
        {"#{ x", Parse_Error_Corrupt, "#{", "x"},
        {"name =", Parse_Error_EOF, "name", ""},
        {"name = \n ", Parse_Error_EOF, "name", ""},
        {"name", Parse_Error_EOF, "name", ""},
        {"name  ", Parse_Error_EOF, "name", ""},
        {"  \n", Parse_Error_EOF, "untouched", ""},
    };
    // clang-format on
    for (const NameCase& c : cases) {
        TextParser parser(c.input);
        // The preset text shows whether the buffer was written: input of whitespace alone must
        // leave it as it was.
        char name[50] = "untouched";
        EXPECT_EQ(zelparse::GetItemName(*parser.get(), name, sizeof name), c.result) << c.input;
        EXPECT_EQ(std::string(name), c.name) << c.input;
        // Rest drains the input, so it has to come after the other checks.
        EXPECT_EQ(parser.Rest(), c.rest) << c.input;
    }
}

// The buffer of 50 keeps 49 bytes and the terminator. The other 11 bytes of the name are still
// consumed, otherwise the equals sign would not be found.
TEST(GetItemName, LongNameKeepsItsFirst49Bytes) {
    TextParser parser(std::string(60, 'n') + " = v");
    char name[50];
    EXPECT_EQ(zelparse::GetItemName(*parser.get(), name, sizeof name), Parse_OK);
    EXPECT_EQ(std::string(name), std::string(49, 'n'));
    EXPECT_EQ(parser.Rest(), "v");
}

struct SkipCase {
    const char* what;
    std::string input;
    ParseResult result;
    std::string rest;
};

// A value that opens with a brace ends right after the matching one, so " c" stays unread. Any
// other value runs through its line feed, and a block inside it may span lines. Input that ends
// within a block gives Parse_Error_Unexpected_EOF, outside one Parse_Error_EOF.
TEST(SkipValue, Cases) {
    // clang-format off
    const std::vector<SkipCase> cases = {
        {"nested block", "{a = {b}} c", Parse_OK, " c"},
        {"block inside the line", "abc {x\n} more\nnext", Parse_OK, "next"},
        {"backslash continues the line", "a\\\nb\nnext", Parse_OK, "next"},
        {"escaped braces do not count", "{x\\}y} after", Parse_OK, " after"},
        {"line feed first", "\nnext", Parse_OK, "next"},
        {"backslash first hides nothing", "\\\nnext", Parse_OK, "next"},
        {"end of the line then input", "abc", Parse_Error_EOF, ""},
        {"unclosed block", "{a {b}", Parse_Error_Unexpected_EOF, ""},
        {"unclosed block in the line", "x {a\n", Parse_Error_Unexpected_EOF, ""},
        {"backslash at the end", "x\\", Parse_Error_EOF, ""},
    };
    // clang-format on
    for (const SkipCase& c : cases) {
        TextParser parser(c.input);
        EXPECT_EQ(zelparse::SkipValue(*parser.get()), c.result) << c.what;
        EXPECT_EQ(parser.Rest(), c.rest) << c.what;
    }
}

// Reading starts inside the block, its opening brace already consumed. In "a{b{c}d}e} f" the depth
// goes 1, 2, 3, 2, 1, 0, which leaves " f".
TEST(SkipBlock, Cases) {
    // clang-format off
    const std::vector<SkipCase> cases = {
        {"escaped brace", "x\\}y}", Parse_OK, ""},
        {"nesting", "a{b{c}d}e} f", Parse_OK, " f"},
        {"over lines", "\r\n#c\n}\nz", Parse_OK, "\nz"},
        {"end inside", "abc", Parse_Error_Unexpected_EOF, ""},
        {"backslash at the end", "ab\\", Parse_Error_Unexpected_EOF, ""},
    };
    // clang-format on
    for (const SkipCase& c : cases) {
        TextParser parser(c.input);
        EXPECT_EQ(zelparse::SkipBlock(*parser.get()), c.result) << c.what;
        EXPECT_EQ(parser.Rest(), c.rest) << c.what;
    }
}

// The target counts only outside blocks and when no backslash precedes it; it is consumed too.
TEST(SkipTo, Cases) {
    // clang-format off
    const std::vector<SkipCase> cases = {
        {"rest of a comment", " comment\nnext", Parse_OK, "next"},
        {"block over lines", " {\n\n}\nnext", Parse_OK, "next"},
        {"backslash hides the line feed", "a\\\nb\nnext", Parse_OK, "next"},
        {"unclosed block", " {\n", Parse_Error_Unexpected_EOF, ""},
        {"no line feed", "abc", Parse_Error_EOF, ""},
    };
    // clang-format on
    for (const SkipCase& c : cases) {
        TextParser parser(c.input);
        EXPECT_EQ(zelparse::SkipTo(*parser.get(), '\n'), c.result) << c.what;
        EXPECT_EQ(parser.Rest(), c.rest) << c.what;
    }
    // A character above 0x7F, widened with its sign, is never found.
    TextParser parser(
        "a\xE9"
        "b\n");
    // Where char is signed the argument becomes -23, which cannot equal the byte value 233.
    EXPECT_EQ(zelparse::SkipTo(*parser.get(), static_cast<char>(0xE9)), Parse_Error_EOF);
}

// Two of the three line feeds lie inside the block, so they do not end the skip, yet they move the
// line from 1 to 4.
TEST(SkipTo, CountsTheLinesItSkips) {
    TextParser parser("# x {\r\n\r\n}\r\nname");
    EXPECT_EQ(zelparse::SkipTo(*parser.get(), '\n'), Parse_OK);
    EXPECT_EQ(parser->mLineNumber, 4u);
}

TEST(UnreadChar, LastInFirstOutAndLineFeedsUncounted) {
    TextParser parser("z");
    ParseObject* p = parser.get();
    p->mLineNumber = 5;
    zelparse::UnreadChar(*p, 'a');
    zelparse::UnreadChar(*p, '\n');
    // The end marker takes a slot like any character, and reading it back does not hide what lies
    // beneath.
    zelparse::UnreadChar(*p, -1);
    EXPECT_EQ(p->mPushCount, 3);
    EXPECT_EQ(p->mLineNumber, 4u);
    EXPECT_EQ(p->ReadChar(), -1);
    EXPECT_EQ(p->ReadChar(), '\n');
    EXPECT_EQ(p->mLineNumber, 5u);
    EXPECT_EQ(p->ReadChar(), 'a');
    EXPECT_EQ(p->ReadChar(), 'z');
}

TEST(UnreadChar, AFullStackDropsTheCharacter) {
    TextParser parser("");
    ParseObject* p = parser.get();
    // Ten digits fill the stack exactly, so the next two pushes find no room.
    for (int c = '0'; c <= '9'; ++c) zelparse::UnreadChar(*p, c);
    zelparse::UnreadChar(*p, 'X');
    zelparse::UnreadChar(*p, '\n');
    EXPECT_EQ(p->mPushCount, 10);
    EXPECT_EQ(p->mLineNumber, 1u) << "a dropped line feed is not uncounted";
    std::string read;
    for (int c; (c = zelparse::ReadRawChar(*p)) != -1;) read += static_cast<char>(c);
    EXPECT_EQ(read, "9876543210");
}

// The first Read of a file, which looks for the byte-order mark, fails like any other: the
// parse that follows reads nothing and reports the failure, though the stream would go on.
TEST(DropByteOrderMark, AFailedFirstReadEndsTheInput) {
    FailingReadStream stream("n = 1\n", 0, 1);
    TextParser parser(&stream);
    zelparse::DropByteOrderMark(*parser.get());
    EXPECT_EQ(stream.failedReads, 1);
    EXPECT_EQ(parser->PeekChar(), -1);
    ParseVar table[] = {{"n", Parse_Type_Int, 0, 4}, {}};
    int32_t n = 0;
    EXPECT_EQ(parser->Parse(table, &n), Parse_Error_Invalid_File);
    // The stream fails only once, so a second Read would have delivered "n = 1"; zero shows that
    // the failure was remembered.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(stream.failedReads, 1);
}

}  // namespace
