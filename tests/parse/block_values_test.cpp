// Callback, Table and Container values, and the limit on nesting.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/parse_helpers.h"

namespace {

struct Points {
    int32_t count;
    int32_t x[4];
    int32_t after;
};

// Reads one word of the value.
ParseResult ReadOneWord(ParseObject* parser, void* target, ParseVar*) {
    char word[32];
    ParseResult result = parser->GetToken(word, sizeof word);
    static_cast<Points*>(target)->x[static_cast<Points*>(target)->count++] = std::atoi(word);
    return result;
}

struct CallbackCase {
    const char* what;
    uint32_t bits;
    std::string text;
    ParseResult result;
    std::vector<int32_t> x;
    int32_t after;
};

TEST(CallbackValue, BracesAroundTheFunction) {
    // clang-format off
    const std::vector<CallbackCase> cases = {
        {"braced: the rest of the block is skipped", 0, "p = { 1 2 {3} 4 }\nafter = 9", Parse_OK, {1}, 9},
        {"unbraced: the first character is left unread", 0, "p = 5 6\nafter = 9", Parse_Error_Corrupt, {5}, 0},
        {"unclosed block after the function", 0, "p = { 1 2", Parse_Error_Unexpected_EOF, {1}, 0},
        {"direct: the function meets the brace", Parse_Callback_Direct, "p = {7}\nafter = 9", Parse_OK, {0}, 9},
    };
    // clang-format on
    for (const CallbackCase& c : cases) {
        // clang-format off
        ParseVar table[] = {
            {"p", Parse_Type_Callback, 0, 0, {ReadOneWord}, {}, {int32_t(c.bits)}},
            {"after", Parse_Type_Int, offsetof(Points, after), 4},
            {},
        };
        // clang-format on
        Points points{};
        ParseOutcome outcome = ParseText(c.text, table, &points);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(std::vector<int32_t>(points.x, points.x + points.count), c.x) << c.what;
        EXPECT_EQ(points.after, c.after) << c.what;
    }
}

TEST(CallbackValue, DirectFunctionReadsTheWholeValue) {
    static std::string read;
    static ParseVarProc direct = [](ParseObject* parser, void*, ParseVar*) -> ParseResult {
        read.clear();
        char value[32];
        uint64_t count = 0;
        ParseResult result = parser->ReadString(value, sizeof value, &count);
        read.assign(value, count);
        return result;
    };
    ParseVar table[] = {{"s", Parse_Type_Callback, 0, 0, {direct}, {}, {int32_t(Parse_Callback_Direct)}},
                        {"n", Parse_Type_Int, 0, 4},
                        {}};
    int32_t n = 0;
    EXPECT_EQ(ParseText("s = {a\\tb}\nn = 3", table, &n).result, Parse_OK);
    EXPECT_EQ(read, "a\tb");
    EXPECT_EQ(n, 3);
}

// A function that reads the block through its closing brace with a nested Parse.
TEST(CallbackValue, ReadsBraceWithANestedParse) {
    struct Layer {
        int32_t level;
        int32_t depthInside;
        int32_t next;
    };
    static ParseVarProc depth = [](ParseObject* parser, void* record, ParseVar*) -> ParseResult {
        static_cast<Layer*>(record)->depthInside = parser->mDepth;
        return Parse_OK;
    };
    static ParseVar layerTable[] = {{"level", Parse_Type_Int, offsetof(Layer, level), 4, {}, {}, {}, depth},
                                    {}};
    static ParseVarProc nested = [](ParseObject* parser, void* target, ParseVar*) -> ParseResult {
        return parser->Parse(layerTable, target);
    };
    // clang-format off
    ParseVar table[] = {
        {"layer", Parse_Type_Callback, 0, 0, {nested}, {}, {int32_t(Parse_Callback_Reads_Brace)}},
        {"next", Parse_Type_Int, offsetof(Layer, next), 4},
        {},
    };
    // clang-format on
    Layer layer{};
    ParseOutcome outcome = ParseText("layer = {\n\tlevel = 3\n}\nnext = 4\n", table, &layer);
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(layer.level, 3);
    EXPECT_EQ(layer.depthInside, 2);
    EXPECT_EQ(layer.next, 4);
    EXPECT_EQ(outcome.depthAfter, 0);

    // The nested parse meets the end of input inside the block.
    EXPECT_EQ(ParseText("layer = {\n\tlevel = 3\n", table, &layer).result, Parse_Error_Unexpected_EOF);
}

TEST(CallbackValue, TargetIsData2OrTheRecord) {
    static void* seen = nullptr;
    static ParseVarProc record = [](ParseObject* parser, void* target, ParseVar*) -> ParseResult {
        seen = target;
        char word[8];
        return parser->GetToken(word, sizeof word);
    };
    int32_t own = 0, other = 0;
    ParseVar toRecord[] = {{"v", Parse_Type_Callback, 123, 0, {record}}, {}};
    EXPECT_EQ(ParseText("v = 1", toRecord, &own).result, Parse_OK);
    EXPECT_EQ(seen, &own) << "the offset is not applied";
    ParseVar toTarget[] = {{"v", Parse_Type_Callback, 0, 0, {record}, {&other}}, {}};
    EXPECT_EQ(ParseText("v = 1", toTarget, &own).result, Parse_OK);
    EXPECT_EQ(seen, &other);
}

// A table parsed inside itself, into a record of its own, by a section and by a caller's
// function: every dynamic string of either record stays valid until ParseClose, also the one
// the enclosing level read before the nested level read the same item.
struct Named {
    const char* s;
};
Named gInnerNamed;
ParseResult ParseAgain(ParseObject* parser, void* target, ParseVar*);
// clang-format off
ParseVar gSelfStrings[] = {
    {"s", Parse_Type_String, offsetof(Named, s), 0, {0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"inner", Parse_Type_Table, 0, 0, {gSelfStrings}, {&gInnerNamed}},
    {"again", Parse_Type_Callback, 0, 0, {ParseAgain}, {&gInnerNamed}, {Parse_Callback_Reads_Brace}},
    {},
};
// clang-format on
ParseResult ParseAgain(ParseObject* parser, void* target, ParseVar*) {
    return parser->Parse(gSelfStrings, target);
}

TEST(BlockValue, NestedLevelOfTheSameTableKeepsTheEnclosingStrings) {
    // clang-format off
    const char* const texts[] = {
        "s = {outer value} inner = { s = {inner value} }",
        "s = {outer value} again = { s = {inner value} }",
        "s = {first} s = {outer value} inner = { s = {x} s = {inner value} }",
    };
    // clang-format on
    for (const char* text : texts) {
        Named outer{};
        gInnerNamed = Named{};
        TextParser parser(text);
        ASSERT_EQ(parser->Parse(gSelfStrings, &outer), Parse_OK) << text;
        ASSERT_NE(outer.s, nullptr) << text;
        ASSERT_NE(gInnerNamed.s, nullptr) << text;
        EXPECT_STREQ(outer.s, "outer value") << text;
        EXPECT_STREQ(gInnerNamed.s, "inner value") << text;
        EXPECT_TRUE(TableIsClean(gSelfStrings)) << text;
    }
}

TEST(BlockValue, ContainerFoundByNameGetsANullName) {
    static std::vector<std::string> names;
    static ParseContainerProc function = [](ParseObject* parser, ParseVar*, const char* name) -> ParseResult {
        names.push_back(name ? name : "(null)");
        static ParseVar inner[] = {{"level", Parse_Type_Int, 0, 4}, {}};
        int32_t level = 0;
        return parser->Parse(inner, &level);
    };
    ParseVar table[] = {{"extra", Parse_Type_Container, 0, 0, {}, {}, {function}}, {}};
    names.clear();
    EXPECT_EQ(ParseText("extra = {\n\tlevel = 3\n}\n", table, nullptr).result, Parse_OK);
    EXPECT_EQ(ParseText("CONTAINER extra = { level = 3 }", table, nullptr).result, Parse_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"(null)", "(null)"}));
    EXPECT_EQ(ParseText("extra = word", table, nullptr).result, Parse_Error_Corrupt);
}

// A file nested deeper than the limit ends with an error instead of running out of stack;
// the stack each level takes is small enough for the limit on a 1 MiB thread stack.
struct DepthProbe {
    int32_t deepest;
    uintptr_t stackAtLevel[Parse_Max_Depth + 2];
};

ParseResult Probe(ParseObject* parser, void* record, ParseVar*) {
    volatile char here = 0;
    DepthProbe* probe = static_cast<DepthProbe*>(record);
    if (parser->mDepth > probe->deepest) probe->deepest = parser->mDepth;
    probe->stackAtLevel[parser->mDepth] = reinterpret_cast<uintptr_t>(&here);
    return Parse_OK;
}

// One table for every level (it shares its marks across them, so its items may repeat); the
// probe's value has no width and stores nothing.
// clang-format off
ParseVar gNested[] = {
    {"s", Parse_Type_Table, 0, 0, {gNested}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"probe", Parse_Type_Int, 0, 0, {}, {}, {}, Probe, nullptr, Parse_Flag_Multiple},
    {},
};
// clang-format on

std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "probe = 0 s = {\n";
    text += "probe = 0\n";
    for (int i = 0; i < levels; ++i) text += "}\n";
    return text;
}

TEST(BlockValue, NestingIsLimited) {
    DepthProbe probe{};
    ParseOutcome outcome = ParseText(Nested(Parse_Max_Depth - 1), gNested, &probe);
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(probe.deepest, Parse_Max_Depth);

    probe = DepthProbe{};
    outcome = ParseText(Nested(Parse_Max_Depth), gNested, &probe);
    EXPECT_EQ(outcome.result, Parse_Error_Corrupt);
    EXPECT_EQ(probe.deepest, Parse_Max_Depth);
    EXPECT_EQ(outcome.depthAfter, 0);

    outcome = ParseText(std::string(100000, '{').insert(0, "s = "), gNested, &probe);
    EXPECT_EQ(outcome.result, Parse_Error_Corrupt) << "a word with braces at every level";
    outcome = ParseText(Nested(5000), gNested, &probe);
    EXPECT_EQ(outcome.result, Parse_Error_Corrupt);
}

TEST(BlockValue, StackPerLevelIsSmall) {
    DepthProbe probe{};
    ASSERT_EQ(ParseText(Nested(Parse_Max_Depth - 1), gNested, &probe).result, Parse_OK);
    const uintptr_t top = probe.stackAtLevel[1];
    const uintptr_t bottom = probe.stackAtLevel[Parse_Max_Depth];
    const uintptr_t perLevel = (top > bottom ? top - bottom : bottom - top) / (Parse_Max_Depth - 1);
    RecordProperty("stack_bytes_per_level", static_cast<int>(perLevel));
    // All the levels together stay well inside a Windows thread's default 1 MiB stack.
    EXPECT_LT(perLevel * Parse_Max_Depth, 256u * 1024u) << perLevel << " bytes per level";
}

}  // namespace
