// How a parse ends. The end of input after a complete item is the normal end of the top level;
// a braced value, a section or a block opened in a comment that the end of input (or the byte
// 0x04) cuts off ends the parse with Parse_Error_Unexpected_EOF at every depth; a failed read
// of the stream ends it with Parse_Error_Invalid_File wherever it comes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/failing_read_stream.h"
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

struct FailureCase {
    const char* what;
    std::string text;  // the read fails where '|' stands
};

// Whatever the parse was reading when the stream's Read failed, the parse ends with
// Parse_Error_Invalid_File, as its result, the stored result and the message: never with the
// normal end, whether the stream then fails for good or would go on. The stream is not asked
// again after the failure.
TEST(ParseEnd, AFailedReadEndsTheParseWithInvalidFile) {
    // clang-format off
    const std::vector<FailureCase> cases = {
        {"between items", "n = 1\n|n = 2\n"},
        {"where the text ends", "n = 1\n|"},
        {"inside a name", "n = 1\nn|n = 2\n"},
        {"before a value", "n = |2\n"},
        {"in a nested level", "section = {\n\tsection = {\n\t\tn = 1\n|\t}\n}\nn = 2\n"},
        {"in a skipped block", "skip = {a\n|b}\nn = 2\n"},
        {"in a skipped line", "skip = a b|c\nn = 2\n"},
        {"in a braced value", "title = {Main |view}\n"},
        {"in a bare value", "note = Main|\nn = 2\n"},
        {"in a comment", "# comment |more\nn = 2\n"},
        {"in a comment's block", "# {comment |more}\nn = 2\n"},
        {"in a function's reads", "section = { words = one two| three }\n"},
    };
    // clang-format on
    for (const FailureCase& c : cases) {
        const size_t failAt = c.text.find('|');
        std::string text = c.text;
        text.erase(failAt, 1);
        for (int failures : {-1, 1}) {
            for (int64_t bufferSize : {0, 1, 64}) {
                FailingReadStream stream(text, failAt, failures);
                ZelBufIO buffered;
                ZelIO* io = &stream;
                if (bufferSize) {
                    ASSERT_TRUE(buffered.Open(&stream, bufferSize, Zel_Mode_Read));
                    io = &buffered;
                }
                const std::string where = std::string(c.what) + (failures < 0 ? ", for good" : ", once") +
                                          ", buffer " + std::to_string(bufferSize);
                Record record{};
                TextParser parser(io);
                EXPECT_EQ(parser->Parse(Table(), &record), Parse_Error_Invalid_File) << where;
                EXPECT_EQ(parser->GetResult(), Parse_Error_Invalid_File) << where;
                EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Invalid_File) << where;
                char message[128];
                parser->GetErrorString(message, sizeof message);
                EXPECT_EQ(std::string(message), std::string("Invalid file '") + io->ClassName() + "'")
                    << where;
                EXPECT_EQ(parser->mDepth, 0) << where;
                EXPECT_EQ(stream.failedReads, 1) << where;
                EXPECT_EQ(record.note, nullptr) << where << ": a value the failure ended is not stored";
                EXPECT_TRUE(TableIsClean(Table())) << where;
            }
        }
    }
}

// A failed read before the parse starts (here while the caller read on its own) ends the parse
// too, before it reads anything or stores a default.
TEST(ParseEnd, AReadThatFailedBeforeTheParseEndsItAtOnce) {
    FailingReadStream stream("ab n = 1\n", 2);
    TextParser parser(&stream);
    char word[8];
    EXPECT_EQ(parser->GetToken(word, sizeof word), Parse_OK);
    EXPECT_STREQ(word, "ab");
    ParseVar table[] = {{"n", Parse_Type_Int, 0, 4, {}, {5}, {}, nullptr, nullptr, Parse_Flag_Default}, {}};
    int32_t n = 0;
    EXPECT_EQ(parser->Parse(table, &n), Parse_Error_Invalid_File);
    EXPECT_EQ(n, 0);
}

}  // namespace
