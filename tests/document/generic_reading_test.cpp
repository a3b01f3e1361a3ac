// A document reads what a generic parse reads: the texts that show where the two could part,
// each read by the generic parse (support/generic_parse.h) and loaded as a document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/generic_parse.h"
#include "zeldoc.h"

namespace {

using generic_parse::Reading;

struct ReadingCase {
    const char* name;
    std::string text;
    std::vector<std::string> items;  // as generic_parse::Shown gives them
    ParseResult result;
    uint64_t line;  // of the first fault
    uint64_t column;
};

std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "a = {";
    text += "x = 1";
    for (int i = 0; i < levels; ++i) text += " }";
    return text;
}

std::vector<std::string> NestedItems(int levels) {
    std::vector<std::string> items;
    std::string path;
    for (int i = 0; i < levels; ++i) {
        path += i == 0 ? "a" : ".a";
        items.push_back(path + " {   @1:" + std::to_string(1 + 5 * i));
    }
    items.push_back(path + ".x = 1   @1:" + std::to_string(1 + 5 * levels));
    for (int i = levels; i-- > 0;) {
        items.push_back(path + " }");
        path = path.substr(0, path.size() < 2 ? 0 : path.size() - 2);
    }
    return items;
}

const std::vector<ReadingCase>& Cases() {
    static const std::vector<ReadingCase> cases = {
        // ReadString takes the braced value and refuses its raw '{': the fault is at the brace.
        {"raw brace in a string", "x = {ab{c}\n", {}, Parse_Error_String, 1, 8},
        // A string's raw '{' is its own fault: the sections around it are sections.
        {"raw brace in a string in sections",
         "a = {\n\tb = {\n\t\tv = {x { y}\n\t}\n}\n",
         {"a {   @1:1", "a.b {   @2:2"},
         Parse_Error_String,
         3,
         10},
        {"word at the end", "a = 1\nword", {"a = 1   @1:1"}, Parse_OK, 0, 0},
        {"close after a word", "x = a}", {"x = a   @1:1"}, Parse_Error_Corrupt, 1, 6},
        {"close after a string", "x = {a}}", {"x = a   @1:1"}, Parse_Error_Corrupt, 1, 8},
        // A bare word ends at '}', which then closes the section.
        {"word closed by its brace",
         "c = {\nn = 12}\n",
         {"c {   @1:1", "c.n = 12   @2:1", "c }"},
         Parse_OK,
         0,
         0},
        {"words without '='",
         "query = {x = 1 AND y = 2}",
         {"query = x = 1 AND y = 2   @1:1"},
         Parse_OK,
         0,
         0},
        {"comment alone", "plugins = {\n# chat = on\n}", {"plugins {   @1:1", "plugins }"}, Parse_OK, 0, 0},
        {"container inside a section",
         "plugins = {\nCONTAINER chat = {\nx = 1\n}\n}",
         {"plugins {   @1:1", "plugins.chat {   @2:11", "plugins.chat.x = 1   @3:1", "plugins.chat }",
          "plugins }"},
         Parse_OK,
         0,
         0},
        {"string then a word", "x = {1}b", {"x = 1   @1:1"}, Parse_OK, 0, 0},
        {"close as a name", "} = 2", {}, Parse_Error_Corrupt, 1, 1},
        {"two spaces before a value", "a =  b", {"a = b   @1:1"}, Parse_OK, 0, 0},
        {"empty braces", "x = {}", {"x {   @1:1", "x }"}, Parse_OK, 0, 0},
        {"container at the top",
         "CONTAINER scene = {\r\n\tx = 1\r\n}\r\n",
         {"scene {   @1:11", "scene.x = 1   @2:2", "scene }"},
         Parse_OK,
         0,
         0},
        {"container before content that is no items",
         "CONTAINER odd = {\na b\n}\n",
         {"odd {   @1:11"},
         Parse_Error_Corrupt,
         2,
         1},
        // After the keyword a value that is not braced is a string.
        {"container before a word", "CONTAINER x = 5", {"x = 5   @1:11"}, Parse_OK, 0, 0},
        {"levels up to the limit", Nested(Parse_Max_Depth - 1), NestedItems(Parse_Max_Depth - 1), Parse_OK, 0,
         0},
    };
    return cases;
}

std::vector<std::string> ShownItems(const Reading& reading) {
    std::vector<std::string> items;
    for (const generic_parse::Item& item : reading.items) items.push_back(generic_parse::Shown(item));
    return items;
}

// The generic parse itself, through the library: what the loader is held to.
TEST(GenericReading, ReadsEachTextAsTheParseDoes) {
    for (const ReadingCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Reading reading = generic_parse::GenericRead(c.text);
        EXPECT_EQ(reading.problems, "");
        EXPECT_EQ(ShownItems(reading), c.items);
        EXPECT_EQ(reading.result, c.result) << reading.detail;
        EXPECT_EQ(reading.line, c.line) << reading.detail;
        EXPECT_EQ(reading.column, c.column) << reading.detail;
    }
}

TEST(GenericReading, ReadsAlikeFromMemoryAndOneByteAtATime) {
    for (const ReadingCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Reading memory = generic_parse::GenericRead(c.text);
        const Reading oneByte = generic_parse::GenericRead(c.text, generic_parse::Stream::OneByte);
        EXPECT_EQ(oneByte.problems, "");
        EXPECT_EQ(generic_parse::Compare(memory, oneByte, "one-byte read"), "");
        EXPECT_EQ(memory.detail, oneByte.detail);
    }
}

// A section nested one level beyond the limit ends with the library's own fault at its brace,
// and the items before it are read.
TEST(GenericReading, NestingBeyondTheLimitIsTheParsesFault) {
    const Reading reading = generic_parse::GenericRead(Nested(Parse_Max_Depth));
    EXPECT_EQ(reading.problems, "");
    EXPECT_EQ(reading.result, Parse_Error_Corrupt);
    EXPECT_EQ(reading.line, 1u);
    EXPECT_EQ(reading.column, 5u * (Parse_Max_Depth - 1) + 5u);
    EXPECT_NE(reading.detail.find("is nested deeper than 256 levels"), std::string::npos) << reading.detail;
    ASSERT_EQ(reading.items.size(), static_cast<size_t>(Parse_Max_Depth - 1));
    EXPECT_EQ(reading.items.back().kind, generic_parse::Kind::SectionBegin);
}

// The loader, held to the generic parse.
TEST(GenericReading, DocumentReadsWhatTheGenericParseReads) {
    for (const ReadingCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Reading parse = generic_parse::GenericRead(c.text);
        EXPECT_EQ(generic_parse::Compare(parse, generic_parse::DocumentRead(c.text)), "");
        EXPECT_EQ(generic_parse::Compare(parse, generic_parse::VisitRead(c.text), "visit"), "");
        Reading faults = parse;
        faults.items.clear();
        EXPECT_EQ(generic_parse::Compare(faults, generic_parse::CheckRead(c.text), "check"), "");
    }
}

}  // namespace
