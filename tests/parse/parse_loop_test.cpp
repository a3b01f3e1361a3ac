// The parse loop over whole texts: items, comments, unknown items, sections, the CONTAINER
// keyword, catch-all and bare-word entries, the order check, required entries and defaults,
// the abort function, the messages, and tables reused.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/parse_helpers.h"

namespace {

// Table entries write into this record by offset and byte size, so a field's type must keep the
// size its entry states: 8 bytes for scale, 1 byte each for visible and mode.
struct Flat {
    int32_t width;
    int32_t height;
    double scale;
    char title[32];
    uint8_t visible;
    uint8_t mode;
};

// The null pointer ends the list. What gets stored is the position of the matching word, so "fast"
// gives 1 and "slow" gives 0.
const char* const kModes[] = {"slow", "fast", nullptr};
// The scale entry holds this variable's address as its default, not the number itself, so it has
// to live as long as the static table.
double gDefaultScale = 1.0;

// Hands out the same static table on each call, and a parse marks its entries while it runs. Tests
// therefore check that the table is clean afterwards, because a leftover mark would leak into the
// next test. The pair {1, 8192} is the range allowed for Width, so 9000 is refused. The empty
// entry ends the table.
ParseVar* FlatTable() {
    // clang-format off
    static ParseVar table[] = {
        {"Width", Parse_Type_Int, offsetof(Flat, width), 4, {1, 8192}},
        {"height", Parse_Type_Int, offsetof(Flat, height), 4, {}, {480}, {}, nullptr, nullptr, Parse_Flag_Default},
        {"scale", Parse_Type_Float, offsetof(Flat, scale), 8, {}, {}, {&gDefaultScale}, nullptr, nullptr,
         Parse_Flag_Default},
        {"title", Parse_Type_String, offsetof(Flat, title), 0, {sizeof Flat::title}},
        {"visible", Parse_Type_Bool, offsetof(Flat, visible), 1},
        {"mode", Parse_Type_List, offsetof(Flat, mode), 1, {kModes}},
        {},
    };
    // clang-format on
    return table;
}

// Walks one text through the layouts the loop has to accept: comment lines, a name in another
// case, a braced string with a space, an unknown item, an unknown nested block that runs over a
// line end, an item whose name, '=' and value stand on three lines, and two items on one line.
TEST(Parse, FlatFile) {
    Flat record{};
    ParseOutcome outcome = ParseText(
        "#settings\r\n"
        "// written by hand\r\n"
        "WIDTH = 640\r\n"
        "title = {Main view}\r\n"
        "unknown = some words here\r\n"
        "block = {a = {b}\r\n c}\r\n"
        "visible\r\n=\r\nyes mode=fast",
        FlatTable(), &record);
    EXPECT_EQ(outcome.result, Parse_OK);
    // The returned result and the stored code are separate. Reaching the end of the text would
    // leave the end-of-input code behind, but storing the defaults for height and scale replaces
    // it.
    EXPECT_EQ(outcome.stored, Parse_OK) << "defaults were stored at the end";
    EXPECT_EQ(record.width, 640);
    // The text never mentions height, so 480 can only come from the entry's default. The record
    // started zeroed.
    EXPECT_EQ(record.height, 480);
    EXPECT_EQ(record.scale, 1.0);
    EXPECT_STREQ(record.title, "Main view");
    EXPECT_EQ(record.visible, 1);
    EXPECT_EQ(record.mode, 1);
    EXPECT_EQ(outcome.depthAfter, 0);
    // The parse must take back the marks it set, since other tests use this same table.
    EXPECT_TRUE(TableIsClean(FlatTable()));
}

// The counterpart to the stored code in FlatFile: with no default entry in the table, nothing
// overwrites the end-of-input code, although the parse itself returns OK. The entry has offset 0
// and size 4, so a plain int32_t serves as the whole record.
TEST(Parse, EndOfInputStaysTheStoredResultWhenNoDefaultIsStored) {
    ParseVar table[] = {{"a", Parse_Type_Int, 0, 4}, {}};
    int32_t a = 0;
    ParseOutcome outcome = ParseText("a = 1", table, &a);
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(outcome.stored, Parse_Error_EOF);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(ParseText("", table, &a).result, Parse_OK);
    EXPECT_EQ(ParseText("a = ", table, &a).result, Parse_OK) << "the item is dropped at the end";
}

struct ErrorCase {
    const char* what;
    std::string text;
    ParseResult result;
    std::string message;
};

// Errors end the parse with a message naming the stream and the line.
TEST(Parse, ErrorsAndTheirMessages) {
    // clang-format off
    const std::vector<ErrorCase> cases = {
        {"too large", "width = 1\r\n\r\nwidth2 = 3\r\nWidth = 9000\r\n", Parse_Error_Multiple,
         "Multiple instances of 'Width' found: file 'ZelMemIO', line 4"},
        {"range", "\n\nwidth = 9000\n", Parse_Error_Too_Large,
         "Value too large for item: file 'ZelMemIO', line 3"},
        {"number", "width = x1", Parse_Error_Number, "Value not a valid number: file 'ZelMemIO', line 1"},
        {"bool", "\nvisible = perhaps", Parse_Error_Bool,
         "Value must be either TRUE or FALSE: file 'ZelMemIO', line 2"},
        {"list", "mode = medium", Parse_Error_List, "Value not legal for this list item: file 'ZelMemIO', line 1"},
        {"string length", "title = {" + std::string(40, 't') + "}", Parse_Error_String_Length,
         "String value too long: file 'ZelMemIO', line 1"},
        {"raw brace in a string", "title = {a{b}", Parse_Error_String, "Invalid string: file 'ZelMemIO', line 1"},
        {"bare word", "width = 1\nlonely word\n", Parse_Error_Corrupt, "Corrupt file: 'ZelMemIO', line 2"},
        {"word with a brace", "a{b = 1", Parse_Error_Corrupt, "Corrupt file: 'ZelMemIO', line 1"},
        {"closing brace at the top", "\n}\n", Parse_Error_Corrupt, "Corrupt file: 'ZelMemIO', line 2"},
        {"#{ is a bare word", "#{ x", Parse_Error_Corrupt, "Corrupt file: 'ZelMemIO', line 1"},
        {"unclosed skipped block", "skip = {\n", Parse_Error_Unexpected_EOF, "Unexpected end of file 'ZelMemIO'"},
    };
    // clang-format on
    for (const ErrorCase& c : cases) {
        // Each case gets a fresh record but shares the static table, so a mark left by one failing
        // parse would turn up in the next case.
        Flat record{};
        ParseOutcome outcome = ParseText(c.text, FlatTable(), &record);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        // After an error the stored code equals the returned one, unlike a successful parse, where
        // the two can differ.
        EXPECT_EQ(outcome.stored, c.result) << c.what;
        EXPECT_EQ(outcome.message, c.message) << c.what;
        // The depth has to return to 0 on the error path as well, not just after a complete parse.
        EXPECT_EQ(outcome.depthAfter, 0) << c.what;
        EXPECT_TRUE(TableIsClean(FlatTable())) << c.what;
    }
}

// The entry allows repeats, so an assignment that should have been skipped shows up as a wrong
// result or value rather than as a duplicate error. A brace opened in a comment or a skipped value
// carries the skipping over line ends to its closing brace, a backslash at a line end continues a
// comment, and an escaped brace does not close a block.
TEST(Parse, CommentsAndSkippedItemsFollowTheirBlocksAndBackslashes) {
    ParseVar table[] = {{"a", Parse_Type_Int, 0, 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple}, {}};
    struct Case {
        std::string text;
        ParseResult result;
        // Stays 0 in the unclosed case: "a = 5" lies inside the comment's open block, so it is
        // never read before the text runs out.
        int32_t a;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"# x {\n a = 5\n}\na = 1", Parse_OK, 1},
        {"# goes on \\\na = 5\na = 2", Parse_OK, 2},
        {"a = 1 #one\na = 3", Parse_OK, 3},
        {"/single = 2\na = 4", Parse_OK, 4},
        {"# a { never closed\na = 5", Parse_Error_Unexpected_EOF, 0},
        {"skip = abc {x\n} more\na = 6", Parse_OK, 6},
        {"s = {x\\}y}\na = 7", Parse_OK, 7},
    };
    // clang-format on
    for (const Case& c : cases) {
        int32_t a = 0;
        EXPECT_EQ(ParseText(c.text, table, &a).result, c.result) << c.text;
        EXPECT_EQ(a, c.a) << c.text;
    }
}

// Three levels: a section holding a section holding a section, each into its own record.
struct Inner {
    // Filled by RecordDepth rather than by a table entry.
    int32_t depthSeen;
    int32_t value;
};
struct Middle {
    int32_t count;
    Inner inner;
};
struct Outer {
    int32_t top;
    Middle middle;
    int32_t last;
};

// Used as an entry's before function, so it runs while the section holding that entry is being
// parsed. The record must be an Inner, since the cast is unchecked. Returning OK lets the value be
// read afterwards.
ParseResult RecordDepth(ParseObject* parser, void* record, ParseVar*) {
    static_cast<Inner*>(record)->depthSeen = parser->mDepth;
    return Parse_OK;
}

// Checks that each section writes to the right record and that the enclosing table takes over
// again once a section closes.
TEST(Parse, ThreeLevelsDeep) {
    // The middle record is given in data2; the inner section has no record of its own (data2
    // null), so its entries store into the middle record at their own offsets.
    // clang-format off
    static ParseVar innerTable[] = {
        {"value", Parse_Type_Int, offsetof(Middle, inner) + offsetof(Inner, value), 4},
        {},
    };
    // clang-format on
    // clang-format off
    static ParseVar middleTable[] = {
        {"count", Parse_Type_UInt, offsetof(Middle, count), 4},
        {"inner", Parse_Type_Table, 0, 0, {innerTable}, {}},
        {},
    };
    // clang-format on
    Outer record{};
    // clang-format off
    ParseVar outerTable[] = {
        {"top", Parse_Type_Int, offsetof(Outer, top), 4},
        {"middle", Parse_Type_Table, 0, 0, {middleTable}, {&record.middle}},
        {"last", Parse_Type_Int, offsetof(Outer, last), 4},
        {},
    };
    // clang-format on
    ParseOutcome outcome = ParseText(
        "top = 1\n"
        "middle = {\n"
        "\tcount = 2\n"
        "\tinner = {\n"
        "\t\tvalue = 3\n"
        "\t}\n"
        "}\n"
        "last = 4\n",
        outerTable, &record);
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(record.top, 1);
    EXPECT_EQ(record.middle.count, 2);
    // The value entry's offset is the sum of two: inner starts 4 bytes into Middle and value 4
    // bytes into Inner, so 3 lands at byte 8 of the middle record.
    EXPECT_EQ(record.middle.inner.value, 3);
    // This item follows the closing brace of the middle section, so it is stored only if the parse
    // has gone back to the outer table and the outer record.
    EXPECT_EQ(record.last, 4);
    EXPECT_EQ(outcome.depthAfter, 0);
}

// None of the section entries names a record, so the Inner passed at the top is handed down
// through all three levels, and the offsets in level3 apply to it directly.
TEST(Parse, SectionsNestAndTrackTheirDepth) {
    static ParseVar level3[] = {{"value", Parse_Type_Int, offsetof(Inner, value), 4, {}, {}, {}, RecordDepth},
                                {}};
    static ParseVar level2[] = {{"c", Parse_Type_Table, 0, 0, {level3}}, {}};
    static ParseVar level1[] = {{"b", Parse_Type_Table, 0, 0, {level2}}, {}};
    ParseVar top[] = {{"a", Parse_Type_Table, 0, 0, {level1}}, {}};
    struct Case {
        std::string text;
        // In the last case n is unknown, and skipping its value takes closing braces on that line
        // with it. Too few of the three are left to end both sections, so the text ends inside
        // one. In the case before it, a section entry finds a word where its opening brace should
        // be.
        ParseResult result;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a = { b = { c = { value = 7 } } }", Parse_OK},
        {"a = { b = { c = { value = 7 } }", Parse_Error_Unexpected_EOF},
        {"a = { b = { c = { value = 7 }}\n}\n", Parse_Error_Unexpected_EOF},  // }} closes one only
        {"a = { b = { c = { other = x", Parse_Error_Unexpected_EOF},
        {"a = { b = word }", Parse_Error_Corrupt},
        {"a = { b = { n = 12} } }", Parse_Error_Unexpected_EOF},
    };
    // clang-format on
    for (const Case& c : cases) {
        Inner record{};
        ParseOutcome outcome = ParseText(c.text, top, &record);
        EXPECT_EQ(outcome.result, c.result) << c.text;
        // Checked for the failing texts too: an error several sections down must unwind the depth
        // of each open level.
        EXPECT_EQ(outcome.depthAfter, 0) << c.text;
        if (c.result == Parse_OK) {
            EXPECT_EQ(record.value, 7);
            // The top-level parse counts as 1 and sections a, b and c add one each, which makes 4
            // when the value entry's function runs.
            EXPECT_EQ(record.depthSeen, 4) << "three sections under the top level";
        }
    }
}

// A brace ends an unbraced value and is left in place to close the section, so "abc}" gives "abc"
// and the next item goes to the outer table. A brace at the very start of the value belongs to it:
// "}x" is stored whole, and the later brace closes the section.
TEST(Parse, BareValueEndsAtAClosingBrace) {
    struct Rec {
        char s[8];
        int32_t after;
    };
    static ParseVar inner[] = {{"s", Parse_Type_String, offsetof(Rec, s), 0, {uint64_t(8)}}, {}};
    ParseVar table[] = {
        {"sec", Parse_Type_Table, 0, 0, {inner}}, {"after", Parse_Type_Int, offsetof(Rec, after), 4}, {}};
    Rec record{};
    EXPECT_EQ(ParseText("sec = { s = abc}\nafter = 5", table, &record).result, Parse_OK);
    EXPECT_STREQ(record.s, "abc");
    EXPECT_EQ(record.after, 5);
    EXPECT_EQ(ParseText("sec = { s = }x }", table, &record).result, Parse_OK);
    EXPECT_STREQ(record.s, "}x");
}

// A nameless table entry merges its entries into the table around it, with the same record. Here
// "mode" goes to the outer MODE entry, "merged" is found in the sub table, and the two unknown
// names go to the sub table's catch-all.
TEST(Parse, MergedSubTablesAndCatchAllEntries) {
    struct Rec {
        int32_t own;
        int32_t merged;
        char caught[16];
    };
    // Four slots used in rotation, so the index stays in range however often the function runs.
    // The pointers kept here must not be read after the call, because the item's name is lent to
    // the entry only for its duration.
    static ParseVar caughtNames[4];
    static int caughtCount = 0;
    static ParseVarProc catchSub = [](ParseObject* parser, void*, ParseVar* entry) -> ParseResult {
        EXPECT_NE(entry->name, nullptr);
        caughtNames[caughtCount++ % 4].name = entry->name;  // only looked at during the call
        char word[16];
        // A callback entry reads its own value. Taking the token here consumes the "3" or "4", so
        // the loop goes on at the next item.
        return parser->GetToken(word, sizeof word);
    };
    // clang-format off
    static ParseVar sub[] = {
        {"mode", Parse_Type_Int, offsetof(Rec, merged), 4},
        {"merged", Parse_Type_Int, offsetof(Rec, merged), 4},
        {nullptr, Parse_Type_Callback, 0, 0, {catchSub}, {}, {}, nullptr, nullptr, Parse_Flag_Any_Name | Parse_Flag_Multiple},
        {},
    };
    // clang-format on
    static ParseVarProc catchOwn = [](ParseObject*, void*, ParseVar*) -> ParseResult {
        // Would end the parse with an error if it were called, so the OK result below also shows
        // that this catch-all was not chosen.
        return Parse_Error_Generic;
    };
    // clang-format off
    ParseVar table[] = {
        {nullptr, Parse_Type_Callback, 0, 0, {catchOwn}, {}, {}, nullptr, nullptr, Parse_Flag_Any_Name},
        {nullptr, Parse_Type_Table, 0, 0, {sub}},
        {"MODE", Parse_Type_Int, offsetof(Rec, own), 4},
        {},
    };
    // clang-format on
    Rec record{};
    // The counter is static and would carry over if the test ran again in the same process.
    caughtCount = 0;
    ParseOutcome outcome = ParseText("mode = 1\nmerged = 2\nanything = 3\nelse = 4\n", table, &record);
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(record.own, 1) << "the table's own entry wins over the merged one";
    EXPECT_EQ(record.merged, 2);
    EXPECT_EQ(caughtCount, 2) << "the merged table's catch-all wins over the table's own";
    // The catch-all entry carried the item's name during each call and must be nameless again
    // afterwards, or it would act as a named entry in the next parse.
    EXPECT_EQ(sub[2].name, nullptr);
    // A second parse with the same table works: the merged entries' marks were cleared too.
    outcome = ParseText("merged = 5\n", table, &record);
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(record.merged, 5);
    EXPECT_EQ(sub[1].flags & Parse_Flag_Seen, 0u);
}

// Unsupported has two meanings. From a catch-all it declines the item, which is then skipped
// whole, nested blocks and remaining words included. From a named entry it is an error that ends
// the parse.
TEST(Parse, CatchAllNamesTheItemAndMayDecline) {
    static std::vector<std::string> names;
    static ParseVarProc decline = [](ParseObject*, void*, ParseVar* entry) -> ParseResult {
        // Copies the characters, because the entry's name is set back to null after the call.
        names.push_back(entry->name);
        return Parse_Error_Unsupported;
    };
    // clang-format off
    ParseVar table[] = {
        {nullptr, Parse_Type_Callback, 0, 0, {decline}, {}, {}, nullptr, nullptr, Parse_Flag_Any_Name | Parse_Flag_Multiple},
        {"last", Parse_Type_Int, 0, 4},
        {},
    };
    // clang-format on
    int32_t last = 0;
    names.clear();
    ParseOutcome outcome = ParseText("skipme = {a = {b}\n}\nword = two words\nlast = 9", table, &last);
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(names, (std::vector<std::string>{"skipme", "word"}));
    EXPECT_EQ(table[0].name, nullptr);

    // Without Parse_Flag_Multiple, a second item the catch-all takes names that item.
    static ParseVarProc take = [](ParseObject* parser, void*, ParseVar*) -> ParseResult {
        char word[16];
        return parser->GetToken(word, sizeof word);
    };
    // The callback does not touch its record, so the parse below can be given a null one.
    ParseVar once[] = {
        {nullptr, Parse_Type_Callback, 0, 0, {take}, {}, {}, nullptr, nullptr, Parse_Flag_Any_Name}, {}};
    outcome = ParseText("first = 1\nsecond = 2\n", once, nullptr);
    EXPECT_EQ(outcome.result, Parse_Error_Multiple);
    EXPECT_EQ(outcome.message, "Multiple instances of 'second' found: file 'ZelMemIO', line 2");

    // From a named entry, Unsupported ends the parse like any error.
    ParseVar named[] = {{"x", Parse_Type_Callback, 0, 0, {decline}}, {"last", Parse_Type_Int, 0, 4}, {}};
    EXPECT_EQ(ParseText("x = 1\nlast = 2", named, &last).result, Parse_Error_Unsupported);
}

// A bare word first goes to the nameless callback entry. If that returns OK, the word is offered
// to the catch-all as an item name. If it returns end of input, the parse stops there with
// success.
TEST(Parse, BareWordsGoToTheBareWordEntry) {
    static std::vector<std::string> words;
    static ParseVarProc bare = [](ParseObject* parser, void* word, ParseVar*) -> ParseResult {
        // For a bare word the second argument carries the word itself instead of the record, hence
        // the cast to text.
        words.push_back(static_cast<const char*>(word));
        if (words.back() == "stop") return Parse_Error_EOF;
        if (words.back() == "keyword") {  // a keyword with one value word after it
            char value[16];
            // The value must be taken here. Otherwise it would be skipped with the rest of the
            // line once the catch-all declines.
            parser->GetToken(value, sizeof value);
            words.push_back(value);
        }
        return Parse_OK;
    };
    // The catch-all is never the bare-word entry, but takes a bare word as an item name once
    // the bare-word function has let it go on; it declines, so the rest is skipped.
    static ParseVarProc anyName = [](ParseObject*, void*, ParseVar* entry) -> ParseResult {
        words.push_back(std::string("caught ") + entry->name);
        return Parse_Error_Unsupported;
    };
    // clang-format off
    ParseVar table[] = {
        {nullptr, Parse_Type_Callback, 0, 0, {anyName}, {}, {}, nullptr, nullptr, Parse_Flag_Any_Name | Parse_Flag_Multiple},
        {nullptr, Parse_Type_Callback, 0, 0, {bare}},
        {"n", Parse_Type_Int, 0, 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {},
    };
    // clang-format on
    int32_t n = 0;
    words.clear();
    // "a{b" is a bare word; "keyword value" is read by the function; "plain" has the rest of
    // its line skipped; "stop" ends the file as its end would.
    ParseOutcome outcome =
        ParseText("a{b\nkeyword value\nn = 1\nplain rest of line\nn = 2\nstop\nn = 3", table, &n);
    EXPECT_EQ(outcome.result, Parse_OK);
    // The order shows the hand-over: "value" is read inside the bare-word function, before the
    // catch-all sees "keyword". There is no "caught stop", because the end-of-input result ends
    // the parse before the catch-all's turn.
    EXPECT_EQ(words, (std::vector<std::string>{"a{b", "caught a{b", "keyword", "value", "caught keyword",
                                               "plain", "caught plain", "stop"}));
    // "n = 3" comes after "stop" and is never read, so the second assignment stands.
    EXPECT_EQ(n, 2);
}

// An item after the CONTAINER word goes first to an entry of its own name, then to a container
// entry, which supplies either a function or a table with its record. If neither takes it, the
// item is skipped. The seen log shows which path ran.
TEST(Parse, ContainerKeyword) {
    struct Rec {
        int32_t x;
        int32_t level;
    };
    static std::vector<std::string> seen;
    static ParseVarProc before = [](ParseObject*, void* record, ParseVar*) -> ParseResult {
        // The expected log says "without record" even though the parse was given one: a container
        // entry's before function receives null.
        seen.push_back(record ? "before with record" : "before without record");
        return Parse_OK;
    };
    static ParseContainerProc function = [](ParseObject* parser, ParseVar*, const char* name) -> ParseResult {
        seen.push_back(name ? name : "(null)");
        static ParseVar inner[] = {{"level", Parse_Type_Int, 0, 4}, {}};
        static int32_t level;
        // The function parses the section's contents itself, through the same parser, into its own
        // variable. That is why record.level stays 0 in this case.
        return parser->Parse(inner, &level);
    };
    static ParseVar inner[] = {{"level", Parse_Type_Int, offsetof(Rec, level), 4}, {}};
    // The entries below hold this record's address, so the cases reset it in place instead of
    // making a new one.
    Rec record{};
    struct Case {
        const char* what;
        std::vector<ParseVar> table;
        std::string text;
        std::vector<std::string> seen;
        int32_t x, level;
    };
    const std::string text = "CONTAINER x = {\n\tlevel = 3\n}\nx2 = 1\n";
    // The plain entry for x wins over the container handling, so no before function runs and the
    // expected log is empty.
    ParseVar byName = {"x", Parse_Type_Table, 0, 0, {inner}, {&record}};
    ParseVar withFunction = {nullptr, Parse_Type_Container, 0, 0, {}, {}, {function}, before};
    ParseVar withTable = {nullptr, Parse_Type_Container, 0, 0, {inner}, {&record}, {}, before};
    // Same as withTable apart from the Any_Name flag, which keeps it from being used as a
    // container entry: the section is skipped and level stays 0.
    ParseVar anyNameContainer = {nullptr, Parse_Type_Container, 0, 0, {inner}, {&record}, {}, before,
                                 nullptr, Parse_Flag_Any_Name};
    // Stores into x an item that follows the section, which shows that the outer parse went on
    // properly after the section was taken or skipped.
    ParseVar x2 = {"x2", Parse_Type_Int, offsetof(Rec, x), 4};
    // clang-format off
    const std::vector<Case> cases = {
        {"an entry by name takes it", {byName, x2, {}}, text, {}, 1, 3},
        {"the container function gets the name", {withFunction, x2, {}}, text,
         {"before without record", "x"}, 1, 0},
        {"the container table", {withTable, x2, {}}, text, {"before without record"}, 1, 3},
        {"an Any_Name container is not used", {anyNameContainer, x2, {}}, text, {}, 1, 0},
        {"nothing takes it: skipped", {x2, {}}, text, {}, 1, 0},
        {"lower case keyword", {withTable, x2, {}}, "container x = {\nlevel = 4\n}\nx2 = 2", {"before without record"}, 2, 4},
        {"the mark stays over a comment", {withTable, x2, {}}, "CONTAINER\n# note\nx = { level = 5 }", {"before without record"}, 0, 5},
        {"the mark ends with the item", {withTable, x2, {}}, "CONTAINER x2 = 3\ny = { level = 6 }", {}, 3, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        record = Rec{};
        seen.clear();
        // The case is const and a parse marks its table, so it works on a copy.
        std::vector<ParseVar> table = c.table;
        ParseOutcome outcome = ParseText(c.text, table.data(), &record);
        EXPECT_EQ(outcome.result, Parse_OK) << c.what;
        EXPECT_EQ(seen, c.seen) << c.what;
        EXPECT_EQ(record.x, c.x) << c.what;
        EXPECT_EQ(record.level, c.level) << c.what;
    }
    // No brace after a container item's '='.
    std::vector<ParseVar> table = {withTable, {}};
    // A container item needs a block after its '='. A plain value is treated as a corrupt file,
    // not skipped.
    EXPECT_EQ(ParseText("CONTAINER x = 5", table.data(), &record).result, Parse_Error_Corrupt);
}

// Before an item is read, the entries of lower order are settled: a missing required one is an
// error, and an absent default is stored. The end of the text settles what remains. Entries of
// equal order do not settle each other, so "d" at order 1 leaves the default of "c", also order 1,
// to the end.
TEST(Parse, OrderCheckRequiredAndDefaults) {
    struct Rec {
        int32_t a, b, c, d;
    };
    static int afterCalls = 0;  // after runs for a value read and for a default stored
    static ParseVarProc countAfter = [](ParseObject*, void*, ParseVar*) -> ParseResult {
        ++afterCalls;
        return Parse_OK;
    };
    // clang-format off
    ParseVar table[] = {
        {"a", Parse_Type_Int, offsetof(Rec, a), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Required},
        {"c", Parse_Type_Int, offsetof(Rec, c), 4, {}, {77}, {}, nullptr, countAfter, Parse_Flag_Default, 1},
        {"b", Parse_Type_Int, offsetof(Rec, b), 4, {}, {}, {}, nullptr, nullptr, 0, 2},
        {"d", Parse_Type_Int, offsetof(Rec, d), 4, {}, {}, {}, nullptr, nullptr, 0, 1},
        {},
    };
    // clang-format on
    struct Case {
        std::string text;
        ParseResult result;
        std::string message;
        // For "a = 1, b = 1" this is 2: the default of c is stored before b and again at the end,
        // so storing a default does not count as having read the item. For "b = x" it is 1: the
        // default was stored before b's value failed, and the error prevents the second time.
        int afterCalls;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"b = 1", Parse_Error_Required, "Required argument 'a' missing or out of order: file 'ZelMemIO', line 1", 0},
        // Order 1 is an order like any above 0: the required entries of order 0 come first,
        // for an entry with functions (c) and one without (d).
        {"c = 5\na = 1", Parse_Error_Required, "Required argument 'a' missing or out of order: file 'ZelMemIO', line 1", 0},
        {"a = 1\nc = 5", Parse_OK, "", 1},
        {"d = 5\na = 1", Parse_Error_Required, "Required argument 'a' missing or out of order: file 'ZelMemIO', line 1", 0},
        {"a = 1\nd = 5", Parse_OK, "", 1},
        {"a = 1\nb = 1", Parse_OK, "", 2},  // at the order check of b and again at the end
        {"a = 1\nc = 5\nb = 1", Parse_OK, "", 1},
        {"", Parse_Error_Required, "Required argument 'a' missing or out of order: file 'ZelMemIO', line 1", 0},
        {"a = 1\nb = x", Parse_Error_Number, "Value not a valid number: file 'ZelMemIO', line 2", 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        Rec record{};
        afterCalls = 0;
        ParseOutcome outcome = ParseText(c.text, table, &record);
        EXPECT_EQ(outcome.result, c.result) << c.text;
        // An empty message means that the text is not compared, which is the case for the
        // successful parses.
        if (!c.message.empty()) {
            EXPECT_EQ(outcome.message, c.message) << c.text;
        }
        EXPECT_EQ(afterCalls, c.afterCalls) << c.text;
        EXPECT_TRUE(TableIsClean(table)) << c.text;
    }
    // After a required entry was missing, the corrected text parses with the same table.
    Rec record{};
    EXPECT_EQ(ParseText("a = 3\nb = 4", table, &record).result, Parse_OK);
    // The text leaves out c, so its default of 77 must be in the record.
    EXPECT_EQ(record.c, 77);
}

// The abort function is asked before each item. The first two calls let a and b be stored, and the
// third stops the parse before c is read.
TEST(Parse, AbortBeforeTheThirdItemStoresNoDefaults) {
    struct Rec {
        int32_t a, b, c;
    };
    // clang-format off
    ParseVar table[] = {
        {"a", Parse_Type_Int, offsetof(Rec, a), 4},
        {"b", Parse_Type_Int, offsetof(Rec, b), 4},
        {"c", Parse_Type_Int, offsetof(Rec, c), 4, {}, {5}, {}, nullptr, nullptr, Parse_Flag_Default},
        {},
    };
    // clang-format on
    TextParser parser("a = 1\nb = 2\nc = 3\n");
    int calls = 0;
    // The counter's address is passed as the data pointer and handed back on each call, so it must
    // outlive the parse. The function returns nonzero only on its third call.
    ParseSetAbort(
        parser.get(), [](ParseObject*, void* data) -> int32_t { return ++*static_cast<int*>(data) == 3; },
        &calls);
    Rec record{};
    EXPECT_EQ(parser->Parse(table, &record), Parse_Error_Abort);
    EXPECT_EQ(record.a, 1);
    EXPECT_EQ(record.b, 2);
    // Neither the 3 from the text nor the default 5 may appear, since an aborted parse skips the
    // defaults at the end.
    EXPECT_EQ(record.c, 0);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Abort);
    char message[64];
    parser->GetErrorString(message, sizeof message);
    // Unlike the syntax errors above, this message names no stream and no line.
    EXPECT_STREQ(message, "User Abort");
}

TEST(Parse, ATableServesRepeatedParsesAlike) {
    struct Rec {
        const char* text;
        int32_t n;
    };
    static std::vector<std::string> texts;
    static ParseVarProc keep = [](ParseObject*, void* record, ParseVar*) -> ParseResult {
        // Runs as the after function, when the pointer in the record is already set. It copies the
        // characters, so the check below does not depend on how long the parser's string lives.
        texts.push_back(static_cast<Rec*>(record)->text);
        return Parse_OK;
    };
    // clang-format off
    ParseVar table[] = {
        {"text", Parse_Type_String, offsetof(Rec, text), 0, {0}, {}, {}, nullptr, keep},
        {"n", Parse_Type_Int, offsetof(Rec, n), 4},
        {},
    };
    // clang-format on
    // The second n is refused before its value is read, so the first one stays; the string's
    // copy goes to the object at the end of the parse, and ParseText has closed the parser.
    const std::string text = "text = {hello world}\nn = 5\nn = 6\n";
    for (int parse = 1; parse <= 2; ++parse) {
        texts.clear();
        // Starts n at -1 so that the 5 expected below can only come from this parse.
        Rec record{nullptr, -1};
        ParseOutcome outcome = ParseText(text, table, &record);
        EXPECT_EQ(outcome.result, Parse_Error_Multiple) << "parse " << parse;
        EXPECT_EQ(outcome.stored, Parse_Error_Multiple) << "parse " << parse;
        EXPECT_EQ(outcome.message, "Multiple instances of 'n' found: file 'ZelMemIO', line 3")
            << "parse " << parse;
        EXPECT_EQ(outcome.depthAfter, 0) << "parse " << parse;
        // Only the pointer is compared. Its text is not read here, because the parser is already
        // closed.
        EXPECT_NE(record.text, nullptr) << "parse " << parse;
        EXPECT_EQ(record.n, 5) << "parse " << parse;
        EXPECT_EQ(texts, (std::vector<std::string>{"hello world"})) << "parse " << parse;
        EXPECT_TRUE(TableIsClean(table)) << "parse " << parse;
        // These entries have no flags of their own, so after the marks are cleared the whole field
        // must be 0, even though the parse failed.
        EXPECT_EQ(table[0].flags, 0u) << "parse " << parse;
        EXPECT_EQ(table[1].flags, 0u) << "parse " << parse;
    }
}

// The item name is 49 letters plus a 19-character tail, 68 in all. It still finds the entry,
// because only the first 49 take part in the lookup.
TEST(Parse, LongNamesAreLookedUpByTheirFirst49Characters) {
    std::string name(49, 'n');
    ParseVar table[] = {{name.c_str(), Parse_Type_Int, 0, 4}, {}};
    int32_t value = 0;
    EXPECT_EQ(ParseText(name + "tail_ignored_xxxxxx = 12", table, &value).result, Parse_OK);
    EXPECT_EQ(value, 12);
}

// An item takes the entry whose name equals its own with A..Z folded onto a..z and every other
// byte as it is: @ just below A and [ just after Z (and ] and ^) stay apart from ` and { (and }
// and ~), where a fold would put them.
TEST(Parse, NamesFoldOnlyTheLettersAToZ) {
    // An entry name, an item name and whether they should match. Upper and lower case letters
    // differ by 32, and so do '@' (64) and the backquote (96), so a fold that just set that bit
    // would wrongly join them.
    struct Case {
        const char* entry;
        const char* item;
        bool taken;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"ZOrder", "zorder", true},
        {"zorder", "ZORDER", true},
        {"size_z", "SIZE_Z", true},
        {"Alpha", "aLPHA", true},
        {"a@", "a@", true},
        {"a[", "A[", true},
        {"a@", "a`", false},
        {"a`", "a@", false},
        {"A@", "a`", false},
        {"a{", "a[", false},  // (no item can name an entry with a brace)
        {"a]", "a}", false},
        {"a}", "a]", false},
        {"a^", "a~", false},
        {"a~", "A^", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        ParseVar table[] = {{c.entry, Parse_Type_Int, 0, 4}, {}};
        int32_t value = -1;
        ParseOutcome outcome = ParseText(std::string(c.item) + " = 12\r\n", table, &value);
        EXPECT_EQ(outcome.result, Parse_OK) << c.entry << " / " << c.item;
        // An item that finds no entry is skipped without an error, so the result is OK either way
        // and only the value, 12 or the starting -1, tells the cases apart.
        EXPECT_EQ(value, c.taken ? 12 : -1) << c.entry << " / " << c.item;
        EXPECT_TRUE(TableIsClean(table)) << c.entry << " / " << c.item;
    }
}

// The empty entry ends the lookup, so "b" is an unknown item and is skipped even though an entry
// of that name follows.
TEST(Parse, EntriesAfterTheEndAreNeverFound) {
    ParseVar table[] = {{"a", Parse_Type_Int, 0, 4}, {}, {"b", Parse_Type_Int, 0, 4}};
    int32_t value = 0;
    EXPECT_EQ(ParseText("b = 3", table, &value).result, Parse_OK);
    EXPECT_EQ(value, 0);
}

}  // namespace
