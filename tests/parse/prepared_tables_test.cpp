// A Parse call prepares each table it reads once and keeps a few of them: the lookup must
// follow a table the caller changes between parses, a table a caller's function changes
// before it parses with it, and levels nested deeper, in more distinct tables, than it keeps.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/parse_helpers.h"

namespace {

struct Pair {
    int32_t a;
    int32_t b;
};

// The table's one entry is renamed between two parses of the same object's tables: each parse
// finds the entry by the name it has when the parse begins, a merged table added between them
// and a catch-all taken away too.
TEST(PreparedTables, FollowATableChangedBetweenParses) {
    static int caught = 0;
    static ParseVarProc take = [](ParseObject* parser, void*, ParseVar*) -> ParseResult {
        ++caught;
        char value[16];
        return parser->ReadString(value, sizeof value);
    };
    // clang-format off
    ParseVar merged[] = {
        {"b", Parse_Type_Int, offsetof(Pair, b), 4},
        {},
    };
    ParseVar table[] = {
        {"a", Parse_Type_Int, offsetof(Pair, a), 4},
        {nullptr, Parse_Type_Callback, 0, 0, {take}, {}, {}, nullptr, nullptr,
         Parse_Flag_Any_Name | Parse_Flag_Multiple},
        {},
        {},
    };
    // clang-format on
    const std::string text = "a = 1\nb = 2\nc = 3\n";
    Pair record{-1, -1};
    ASSERT_EQ(ParseText(text, table, &record).result, Parse_OK);
    EXPECT_EQ(record.a, 1);
    EXPECT_EQ(record.b, -1);
    EXPECT_EQ(caught, 2);  // b and c

    table[0].name = "c";
    table[1] = ParseVar{nullptr, Parse_Type_Table, 0, 0, {merged}};
    record = {-1, -1};
    caught = 0;
    ASSERT_EQ(ParseText(text, table, &record).result, Parse_OK);
    EXPECT_EQ(record.a, 3);  // c
    EXPECT_EQ(record.b, 2);
    EXPECT_EQ(caught, 0);
    EXPECT_TRUE(TableIsClean(table));
}

// The inner table is read by a section first, with its entry named a; then the value function
// of the next item renames the entry b and parses the item's block with it.
TEST(PreparedTables, FollowATableAFunctionChangesBeforeItParses) {
    // clang-format off
    static ParseVar inner[] = {
        {"a", Parse_Type_Int, offsetof(Pair, a), 4},
        {},
    };
    static ParseVarProc reparse = [](ParseObject* parser, void* record, ParseVar*) -> ParseResult {
        inner[0].name = "b";
        return parser->Parse(inner, record);
    };
    ParseVar table[] = {
        {"inner", Parse_Type_Table, 0, 0, {inner}},
        {"again", Parse_Type_Callback, 0, 0, {reparse}, {}, {Parse_Callback_Reads_Brace}},
        {},
    };
    // clang-format on
    Pair record{-1, -1};
    const ParseOutcome outcome = ParseText("inner = { a = 1 }\nagain = { b = 2 }\n", table, &record);
    EXPECT_EQ(outcome.result, Parse_OK) << outcome.message;
    EXPECT_EQ(record.a, 2);  // the renamed entry took b
    EXPECT_EQ(outcome.depthAfter, 0);
    inner[0].name = "a";
}

// Six tables open at once, more than a Parse call keeps prepared, one of them inside itself:
// every level still finds its own names after the levels inside it closed, and a section of a
// table read before, at a level where the others were prepared meanwhile, reads it again.
TEST(PreparedTables, HoldEveryOpenLevelsTable) {
    struct Deep {
        int32_t v[7];
    };
    // clang-format off
    static ParseVar t6[] = {{"v6", Parse_Type_Int, offsetof(Deep, v) + 6 * 4, 4}, {}};
    static ParseVar t5[] = {{"V5", Parse_Type_Int, offsetof(Deep, v) + 5 * 4, 4}, {"s", Parse_Type_Table, 0, 0, {t6}}, {}};
    static ParseVar t4[] = {{"s", Parse_Type_Table, 0, 0, {t5}}, {"v4", Parse_Type_Int, offsetof(Deep, v) + 4 * 4, 4},
                            {"self", Parse_Type_Table, 0, 0, {t4}}, {}};
    static ParseVar t3[] = {{"s", Parse_Type_Table, 0, 0, {t4}}, {"v3", Parse_Type_Int, offsetof(Deep, v) + 3 * 4, 4}, {}};
    static ParseVar t2[] = {{"v2", Parse_Type_Int, offsetof(Deep, v) + 2 * 4, 4}, {"s", Parse_Type_Table, 0, 0, {t3}}, {}};
    static ParseVar t1[] = {{"s", Parse_Type_Table, 0, 0, {t2}}, {"v1", Parse_Type_Int, offsetof(Deep, v) + 1 * 4, 4},
                            {"again", Parse_Type_Table, 0, 0, {t5}}, {}};
    ParseVar top[] = {{"s", Parse_Type_Table, 0, 0, {t1}}, {"v0", Parse_Type_Int, offsetof(Deep, v), 4}, {}};
    // clang-format on
    const std::string text =
        "s = { s = { v2 = 2 s = { s = { self = { v4 = 40 s = { v5 = 50 } }\n"
        "  s = { s = { v6 = 6 } v5 = 5 } v4 = 4 } v3 = 3 } }\n"
        "  v1 = 1 again = { v5 = 55 } }\n"
        "v0 = 0\n";
    Deep record{};
    for (int32_t& v : record.v) v = -1;
    const ParseOutcome outcome = ParseText(text, top, &record);
    ASSERT_EQ(outcome.result, Parse_OK) << outcome.message;
    EXPECT_EQ(record.v[0], 0);
    EXPECT_EQ(record.v[1], 1);
    EXPECT_EQ(record.v[2], 2);
    EXPECT_EQ(record.v[3], 3);
    EXPECT_EQ(record.v[4], 4);
    EXPECT_EQ(record.v[5], 55);
    EXPECT_EQ(record.v[6], 6);
    for (const ParseVar* table : {top, t1, t2, t3, t4, t5, t6}) EXPECT_TRUE(TableIsClean(table));
}

// A catch-all that holds the item's name is a named entry to every lookup while its function
// runs: its function parses the item's block with its own table, and with a table that merges
// it, not read before. Inside, the name it holds finds it again and another name finds
// nothing; after, the merging table, read again, finds it as the catch-all.
TEST(PreparedTables, FollowACatchAllWhileItHoldsAName) {
    struct Log {
        std::string calls;
    };
    static ParseVar* self = nullptr;
    static ParseVar* merging = nullptr;
    static ParseVarProc take = [](ParseObject* parser, void* record, ParseVar* entry) -> ParseResult {
        Log* log = static_cast<Log*>(record);
        const std::string name = entry->name ? entry->name : "(none)";
        if (parser->PeekChar() == '{') {
            parser->ReadChar();
            log->calls += name + "{ ";
            const ParseResult result = parser->Parse(name == "m" ? merging : self, record);
            log->calls += "} ";
            return result;
        }
        char value[16];
        const ParseResult result = parser->ReadString(value, sizeof value);
        log->calls += name + "=" + value + " ";
        return result;
    };
    // clang-format off
    static ParseVar table[] = {
        {"a", Parse_Type_Int, 0, 0},
        {"u", Parse_Type_Table, 0, 0, {}},
        {nullptr, Parse_Type_Callback, 0, 0, {take}, {}, {Parse_Callback_Direct}, nullptr, nullptr,
         Parse_Flag_Any_Name | Parse_Flag_Multiple},
        {},
    };
    static ParseVar merged[] = {
        {nullptr, Parse_Type_Table, 0, 0, {table}},
        {},
    };
    // clang-format on
    self = table;
    merging = merged;
    table[1].data1 = ParseCell(static_cast<const void*>(merged));
    Log log;
    const ParseOutcome outcome =
        ParseText("x = {\nx = 2\ny = 3\n}\nm = {\nm = 4\nz = 5\n}\nu = {\nmm = 6\n}\n", table, &log);
    EXPECT_EQ(outcome.result, Parse_OK) << outcome.message;
    EXPECT_EQ(log.calls, "x{ x=2 } m{ m=4 } mm=6 ");
    EXPECT_TRUE(TableIsClean(table));
}

// A table inside itself, with fewer and with more dynamic strings than a prepared table lists:
// the inner level hands the outer level's copies over before it reads its own values, so the
// outer record's strings outlive the inner values, and every copy is handed over at the end.
TEST(PreparedTables, HandOverEveryStringCopyOfATableInsideItself) {
    struct Strings {
        const char* s[12];
    };
    for (const int count : {3, 12}) {
        SCOPED_TRACE(count);
        static Strings inner;
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("s" + std::to_string(i));
        std::vector<ParseVar> table;
        for (int i = 0; i < count; ++i)
            table.push_back({names[static_cast<size_t>(i)].c_str(),
                             Parse_Type_String,
                             offsetof(Strings, s) + static_cast<size_t>(i) * sizeof(const char*),
                             0,
                             {0},
                             {},
                             {},
                             nullptr,
                             nullptr,
                             Parse_Flag_Multiple});  // the levels share the Seen marks
        table.push_back({"self", Parse_Type_Table, 0, 0, {}, {&inner}});
        table.push_back({});
        table[static_cast<size_t>(count)].data1 = ParseCell(static_cast<const void*>(table.data()));
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "s" + std::to_string(i) + " = {outer " + std::to_string(i) + "}\n";
        text += "self = {\n";
        for (int i = 0; i < count; ++i)
            text += "s" + std::to_string(i) + " = {inner " + std::to_string(i) + "}\n";
        text += "}\n";
        Strings outer{};
        inner = Strings{};
        TextParser parser(text);
        ASSERT_EQ(parser->Parse(table.data(), &outer), Parse_OK);
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(outer.s[i], nullptr);
            ASSERT_NE(inner.s[i], nullptr);
            EXPECT_EQ(std::string(outer.s[i]), "outer " + std::to_string(i));
            EXPECT_EQ(std::string(inner.s[i]), "inner " + std::to_string(i));
        }
        EXPECT_TRUE(TableIsClean(table.data()));
    }
}

}  // namespace
