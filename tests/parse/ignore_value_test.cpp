// An entry that ignores its item (Parse_Callback_Ignore, ZELPARSE_IGNORE): a strict parse takes
// an item kept for another program, whatever its value and however often it comes, and still
// catches the mistakes around it; WriteRecord writes nothing for it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "support/detail_helpers.h"
#include "support/parse_helpers.h"
#include "support/text_writer.h"
#include "zeltable.h"

namespace {

struct Screen {
    int32_t width;
    int32_t height;
    struct {
        int32_t x;
    } window;
};

// clang-format off
ParseVar kWindow[] = {
    {"x", Parse_Type_Int, offsetof(Screen, window.x), 4},
    ZELPARSE_IGNORE("launcher"),
    {},
};
// The hand-written form.
ParseVar kScreen[] = {
    {"width", Parse_Type_Int, offsetof(Screen, width), 4},
    {"height", Parse_Type_Int, offsetof(Screen, height), 4},
    {"launcher", Parse_Type_Callback, 0, 0, {}, {}, {Parse_Callback_Ignore}, nullptr, nullptr, Parse_Flag_Multiple},
    {"window", Parse_Type_Table, 0, 0, {kWindow}},
    {},
};
// The same without the entries, to read loosely: launcher is then an item no entry takes.
ParseVar kLooseWindow[] = {
    {"x", Parse_Type_Int, offsetof(Screen, window.x), 4},
    {},
};
ParseVar kLoose[] = {
    {"width", Parse_Type_Int, offsetof(Screen, width), 4},
    {"height", Parse_Type_Int, offsetof(Screen, height), 4},
    {"window", Parse_Type_Table, 0, 0, {kLooseWindow}},
    {},
};
// clang-format on

struct Outcome {
    ParseResult result;
    std::string detail;
    Screen screen;
    std::string rest;  // what the parse left unread
};

Outcome Read(const std::string& text, ParseVar* table, uint32_t strict, Stream kind = Stream::Memory) {
    StreamOfKind stream(text, kind);
    TextParser parser(stream.get());
    ParseSetStrict(parser.get(), strict);
    Outcome outcome{};
    std::memset(&outcome.screen, 0x5A, sizeof outcome.screen);
    outcome.result = parser->Parse(table, &outcome.screen);
    outcome.detail = DetailOf(parser.get());
    outcome.rest = parser.Rest();
    return outcome;
}

constexpr uint32_t kStrict = Parse_Strict_Unknown | Parse_Strict_Numbers;
constexpr int32_t kUntouched = 0x5A5A5A5A;

TEST(IgnoreValue, StrictReadingTakesTheItemWhateverItsValue) {
    struct Case {
        const char* what;
        std::string text;
        ParseResult result;
        int32_t width;       // after the parse
        std::string detail;  // when the result is not Parse_OK
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a word", "launcher = -dedicated\nwidth = 5\n", Parse_OK, 5, ""},
        {"a word with more words on its line", "launcher = -dedicated -nosound\nwidth = 5\n", Parse_OK, 5, ""},
        {"a braced string", "launcher = {-dedicated -nosound}\nwidth = 5\n", Parse_OK, 5, ""},
        {"a braced string with escaped braces", "launcher = {a \\} \\{ b\\\\}\nwidth = 5\n", Parse_OK, 5, ""},
        {"a braced string over lines", "launcher = {one\ntwo\n}\nwidth = 5\n", Parse_OK, 5, ""},
        {"an empty braced value", "launcher = {}\nwidth = 5\n", Parse_OK, 5, ""},
        {"a section, nested", "launcher = {\n\tmode = {\n\t\tdepth = { a = 1 }\n\t}\n}\nwidth = 5\n", Parse_OK, 5, ""},
        {"nothing strict inside: unknown items, a misspelt one, a bad number",
         "launcher = {\n\twidht = 24x\n\tzzz = { height = 1.5 }\n}\nwidth = 5\n", Parse_OK, 5, ""},
        {"a section on the same line as the next item", "launcher = { a = 1 } width = 5\n", Parse_OK, 5, ""},
        {"repeated, in every form", "launcher = a\nlauncher = {b c}\nlauncher = { d = 1 }\nLAUNCHER = e\nwidth = 5\n",
         Parse_OK, 5, ""},
        {"the last item, with no line end", "width = 5\nlauncher = x", Parse_OK, 5, ""},
        {"the last item, a section with no line end", "width = 5\nlauncher = {x}", Parse_OK, 5, ""},
        {"inside a section", "window = {\n\tlauncher = { a = 1 }\n\tx = 3\n\tlauncher = b\n}\nwidth = 5\n",
         Parse_OK, 5, ""},
        // The mistakes around it are still caught.
        {"a misspelt item after it", "launcher = {-dedicated}\nwidht = 5\n", Parse_Error_Unsupported, kUntouched,
         "server.cfg:2:1: unknown item 'widht'; did you mean 'width'?"},
        {"a misspelt item before it", "widht = 5\nlauncher = {-dedicated}\n", Parse_Error_Unsupported, kUntouched,
         "server.cfg:1:1: unknown item 'widht'; did you mean 'width'?"},
        {"a misspelt item between two", "launcher = a\nwidht = 5\nlauncher = b\n", Parse_Error_Unsupported,
         kUntouched, "server.cfg:2:1: unknown item 'widht'; did you mean 'width'?"},
        {"a misspelt name of the entry itself", "launcer = a\n", Parse_Error_Unsupported, kUntouched,
         "server.cfg:1:1: unknown item 'launcer'; did you mean 'launcher'?"},
        {"a number that is not whole after it", "launcher = {x}\nwidth = 5x\n", Parse_Error_Number, kUntouched,
         "server.cfg:2:9: 'width' = 5x is not a whole number"},
        // A broken text inside it is still an error.
        {"a block the end of input cuts off", "width = 5\nlauncher = {a {b}\n", Parse_Error_Unexpected_EOF, 5,
         "server.cfg:3:1: end of file inside the value of 'launcher' begun at line 2"},
        {"a '}' too many", "launcher = {a} }\nwidth = 5\n", Parse_Error_Corrupt, kUntouched,
         "server.cfg:1:16: '}' closes no section"},
        {"the end of input inside the section around it", "width = 5\nwindow = {\n\tlauncher = x\n",
         Parse_Error_Unexpected_EOF, 5, "server.cfg:4:1: end of file inside section 'window' opened at line 2"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Stream kind : kEveryStream) {
            const Outcome outcome = Read(c.text, kScreen, kStrict, kind);
            EXPECT_EQ(outcome.result, c.result) << c.what;
            EXPECT_EQ(outcome.screen.width, c.width) << c.what;
            if (c.result != Parse_OK) {
                EXPECT_EQ(outcome.detail, c.detail) << c.what;
            }
        }
    }
}

// What the entry drops is what a loose parse skips for an item no entry takes: the same
// result, the same detail, the same record and the same text left unread.
TEST(IgnoreValue, DropsWhatALooseParseSkips) {
    const std::string texts[] = {
        "launcher = -dedicated -nosound\nheight = 7\n",
        "launcher = {-dedicated\n-nosound} height = 7\n",
        "launcher = {a {b {c}} \\} d}\nheight = 7\nlauncher = x\n",
        "launcher = a {b\nc} d\nheight = 7\n",
        "launcher = \\{ height = 7\nwidth = 1\n",
        "launcher = {a {b}\nheight = 7\n",
        "launcher = {a}} height = 7\n",
        "window = {\n\tlauncher = {a = 1}\n\tx = 2\n}\nheight = 7\n",
        "window = {\n\tlauncher = {a = 1\n}\n",
        "window = {\n\tlauncher = a",
        "height = 7\nlauncher = {",
        "height = 7\nlauncher = ",
        "launcher = # not a comment: the value's first byte\nheight = 7\n",
    };
    for (const std::string& text : texts) {
        const Outcome loose = Read(text, kLoose, 0);
        const Outcome ignored = Read(text, kScreen, Parse_Strict_Unknown);
        EXPECT_EQ(ignored.result, loose.result) << text;
        EXPECT_EQ(ignored.detail, loose.detail) << text;
        EXPECT_EQ(std::memcmp(&ignored.screen, &loose.screen, sizeof loose.screen), 0) << text;
        EXPECT_EQ(ignored.rest, loose.rest) << text;
    }
}

// Without Parse_Flag_Multiple the entry takes its item once, like any entry; a function in it
// is never called, whatever the other callback bits say, while before and after functions are;
// a nameless one is a catch-all that drops every item no named entry takes, with
// Parse_Flag_Any_Name, and takes no bare words without it.
int gCalls = 0;
ParseResult Counted(ParseObject*, void*, ParseVar*) {
    ++gCalls;
    return Parse_OK;
}
ParseResult Refuse(ParseObject*, void*, ParseVar*) { return Parse_Error_Generic; }

TEST(IgnoreValue, TheFlagsAndFunctionsOfTheEntry) {
    ParseVar once[] = {{"launcher", Parse_Type_Callback, 0, 0, {}, {}, {Parse_Callback_Ignore}}, {}};
    Outcome outcome = Read("launcher = a\nlauncher = {b}\n", once, kStrict);
    EXPECT_EQ(outcome.result, Parse_Error_Multiple);
    EXPECT_EQ(outcome.detail, "server.cfg:2:1: 'launcher' is given more than once");
    EXPECT_TRUE(TableIsClean(once));

    const uint32_t allBits = Parse_Callback_Ignore | Parse_Callback_Direct | Parse_Callback_Reads_Brace;
    ParseVar functions[] = {
        {"launcher",
         Parse_Type_Callback,
         0,
         0,
         {Refuse},
         {},
         {allBits},
         Counted,
         Counted,
         Parse_Flag_Multiple},
        {"width", Parse_Type_Int, offsetof(Screen, width), 4},
        {},
    };
    gCalls = 0;
    outcome = Read("launcher = {a {b} c}\nwidth = 5\nlauncher = d\n", functions, kStrict);
    EXPECT_EQ(outcome.result, Parse_OK) << outcome.detail;
    EXPECT_EQ(outcome.screen.width, 5);
    EXPECT_EQ(gCalls, 4);  // before and after, twice; the value function never

    ParseVar everything[] = {
        {"width", Parse_Type_Int, offsetof(Screen, width), 4},
        {nullptr,
         Parse_Type_Callback,
         0,
         0,
         {},
         {},
         {Parse_Callback_Ignore},
         nullptr,
         nullptr,
         Parse_Flag_Any_Name | Parse_Flag_Multiple},
        {},
    };
    outcome = Read("a = {b = 1}\nwidth = 5\nc = d e\n", everything, kStrict);
    EXPECT_EQ(outcome.result, Parse_OK) << outcome.detail;
    EXPECT_EQ(outcome.screen.width, 5);
    EXPECT_TRUE(TableIsClean(everything));

    // Not a bare-word entry: a bare word finds none (the one after it is the table's).
    ParseVar noBareWords[] = {
        {nullptr, Parse_Type_Callback, 0, 0, {}, {}, {Parse_Callback_Ignore}},
        {"width", Parse_Type_Int, offsetof(Screen, width), 4},
        {},
    };
    outcome = Read("width = 5\nalone\nwidth = 6\n", noBareWords, kStrict);
    EXPECT_EQ(outcome.result, Parse_Error_Corrupt);
    EXPECT_EQ(outcome.detail, "server.cfg:2:1: 'alone' has no '=' and no entry here takes bare words");
    ParseVar bareWords[] = {
        {nullptr, Parse_Type_Callback, 0, 0, {}, {}, {Parse_Callback_Ignore}},
        {nullptr, Parse_Type_Callback, 0, 0, {Counted}},
        {},
    };
    gCalls = 0;
    outcome = Read("alone\nthen\n", bareWords, 0);
    EXPECT_EQ(outcome.result, Parse_OK) << outcome.detail;
    EXPECT_EQ(gCalls, 1);
}

// ZELPARSE_IGNORE is the hand-written entry, byte for byte, and a constant.
constexpr ParseVar kTyped = ZELPARSE_IGNORE("launcher");

TEST(IgnoreValue, TheTypedEntryIsTheHandWrittenOne) {
    const ParseVar& written = kScreen[2];
    EXPECT_STREQ(kTyped.name, written.name);
    EXPECT_EQ(kTyped.type, written.type);
    EXPECT_EQ(kTyped.offset, written.offset);
    EXPECT_EQ(kTyped.size, written.size);
    EXPECT_EQ(kTyped.data1.number, written.data1.number);
    EXPECT_EQ(kTyped.data2.number, written.data2.number);
    EXPECT_EQ(kTyped.data3.number, written.data3.number);
    EXPECT_EQ(kTyped.before, written.before);
    EXPECT_EQ(kTyped.after, written.after);
    EXPECT_EQ(kTyped.flags, written.flags);
    EXPECT_EQ(kTyped.order, written.order);
}

// WriteRecord writes nothing for the entry, and its function never sees it.
std::vector<const ParseVar*> gHanded;
bool Handed(ParseObject*, const void*, const ParseVar* entry) {
    gHanded.push_back(entry);
    return true;
}

TEST(IgnoreValue, WriteRecordWritesNothingForIt) {
    Screen screen{640, 480, {3}};
    for (ParseWriteProc write : {static_cast<ParseWriteProc>(nullptr), Handed, zelparse::WriteTyped}) {
        gHanded.clear();
        TextWriter out;
        EXPECT_TRUE(out->WriteRecord(kScreen, &screen, write));
        EXPECT_EQ(out.Text(), "width = 640\r\nheight = 480\r\nwindow = {\r\n\tx = 3\r\n}\r\n\r\n");
        EXPECT_TRUE(gHanded.empty());
    }

    // A callback of the caller's beside it still goes to the function.
    ParseVar table[] = {
        ZELPARSE_IGNORE("launcher"),
        {"other", Parse_Type_Callback, 0, 0, {Counted}},
        {},
    };
    gHanded.clear();
    TextWriter out;
    EXPECT_TRUE(out->WriteRecord(table, &screen, Handed));
    EXPECT_EQ(out.Text(), "");
    ASSERT_EQ(gHanded.size(), 1u);
    EXPECT_EQ(gHanded[0], &table[1]);
}

}  // namespace
