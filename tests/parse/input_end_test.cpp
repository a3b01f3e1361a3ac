// How a parse ends. The end of input after a complete item is the normal end of the top level;
// a braced value, a section or a block opened in a comment that the end of input (or the byte
// 0x04) cuts off ends the parse with Parse_Error_Unexpected_EOF at every depth.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/parse_helpers.h"

namespace {

struct Record {
    char title[64];
    const char* note;
    int32_t n;
    int32_t words;
};

// Reads the words of its value up to the end of input, as a value function may.
ParseResult CountWords(ParseObject* parser, void* record, ParseVar*) {
    char word[16];
    while (parser->GetToken(word, sizeof word) == Parse_OK) ++static_cast<Record*>(record)->words;
    return Parse_OK;
}

// Every section is read with the same table, into the same record.
ParseVar* Table() {
    // clang-format off
    static ParseVar table[] = {
        {"title", Parse_Type_String, offsetof(Record, title), 0, {sizeof Record::title}, {}, {}, nullptr, nullptr,
         Parse_Flag_Multiple},
        {"note", Parse_Type_String, offsetof(Record, note), 0, {0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {"n", Parse_Type_Int, offsetof(Record, n), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {"words", Parse_Type_Callback, 0, 0, {CountWords}, {}, {int32_t(Parse_Callback_Direct)}, nullptr, nullptr,
         Parse_Flag_Multiple},
        {"section", Parse_Type_Table, 0, 0, {table}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {},
    };
    // clang-format on
    return table;
}

struct EndCase {
    const char* what;
    std::string body;  // after "n = 1", inside the sections
    bool closes;       // the sections' closing braces follow the body
    ParseResult result;
    int32_t n;
};

TEST(ParseEnd, WhatTheEndOfInputCutsOffEndsTheParseAtEveryDepth) {
    // clang-format off
    const std::vector<EndCase> cases = {
        {"a braced value", "title = {Main view\nn = 2\nnote = more\n", false, Parse_Error_Unexpected_EOF, 1},
        {"a dynamic one", "note = {Main view\nn = 2\n", false, Parse_Error_Unexpected_EOF, 1},
        {"inside an escape", "title = {Main\\", false, Parse_Error_Unexpected_EOF, 1},
        {"a block in a comment", "# see {notes\nn = 2\n", false, Parse_Error_Unexpected_EOF, 1},
        {"a block in a // comment", "// see {notes\nn = 2\n", false, Parse_Error_Unexpected_EOF, 1},
        {"a skipped value", "skip = {a\nn = 2\n", false, Parse_Error_Unexpected_EOF, 1},
        {"0x04 in a braced value", std::string("title = {Main\x04view}\nn = 2\n"), true, Parse_Error_Unexpected_EOF, 1},
        {"0x04 in a comment's block", std::string("# {x\x04}\nn = 2\n"), true, Parse_Error_Unexpected_EOF, 1},
        // What closes stays as it was.
        {"a closed value", "title = {Main view}\nn = 2\n", true, Parse_OK, 2},
        {"a closed block in a comment", "# see {notes}\nn = 2\n", true, Parse_OK, 2},
        {"a section commented out", "# old = {\n\tn = 7\n\tinner = {}\n}\nn = 2\n", true, Parse_OK, 2},
        {"a lone closing brace in a comment", "# }\nn = 2\n", true, Parse_OK, 2},
        {"a comment at the end", "n = 2\n# last {", false, Parse_Error_Unexpected_EOF, 2},
        {"the end after an item", "n = 2", true, Parse_OK, 2},
    };
    // clang-format on
    for (const EndCase& c : cases) {
        for (int depth = 0; depth <= 3; ++depth) {
            std::string text;
            for (int i = 0; i < depth; ++i) text += "section = {\n";
            text += "n = 1\n" + c.body;
            if (c.closes)
                for (int i = 0; i < depth; ++i) text += "\n}";
            Record record{};
            ParseOutcome outcome = ParseText(text, Table(), &record);
            const std::string where = std::string(c.what) + " at depth " + std::to_string(depth);
            EXPECT_EQ(outcome.result, c.result) << where;
            EXPECT_EQ(outcome.stored, c.result == Parse_OK ? Parse_Error_EOF : c.result) << where;
            if (c.result != Parse_OK) {
                EXPECT_EQ(outcome.message, "Unexpected end of file 'ZelMemIO'") << where;
            }
            EXPECT_EQ(record.n, c.n) << where;
            EXPECT_EQ(record.note, nullptr) << where << ": a cut-off value is not stored";
            EXPECT_EQ(outcome.depthAfter, 0) << where;
            EXPECT_TRUE(TableIsClean(Table())) << where;
        }
    }
}

}  // namespace
