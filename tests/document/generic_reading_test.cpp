// A document reads what a generic parse reads: the texts that show where the two could part,
// each read by the generic parse (support/generic_parse.h) and loaded as a document.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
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

// ---- The oracle's sections, read by named tables ---------------------------------------------
//
// Where the generic parse reads a text without a fault, a parse through tables made from its
// reading, a named Table entry for each section and a catch-all that reads the other values
// with ReadString, must read the same items in the same order: the library's own Table
// entries then read every section the oracle's probes decided, at its real depth and through
// the bytes the probes stepped over, and the oracle's paths, values and ends are held to them.

struct NamedLevel {
    bool top = true;
    std::string path;
    std::string* log = nullptr;
    std::vector<std::string> sections;  // the names read as sections here
    std::vector<std::string> strings;   // the names read as strings here
    std::vector<std::unique_ptr<NamedLevel>> inner;
    std::vector<ParseVar> table;
};

std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The level of this name among the inner levels: the one made for it, or a new one. False when
// the name is read as a string here too, or spelt otherwise (a table finds names without regard
// to case, and names its entries one way).
bool Note(std::vector<std::string>* names, const std::vector<std::string>& others, const std::string& name,
          size_t* index) {
    for (const std::string& other : others)
        if (Folded(other) == Folded(name)) return false;
    for (size_t i = 0; i < names->size(); ++i) {
        if (Folded((*names)[i]) != Folded(name)) continue;
        *index = i;
        return (*names)[i] == name;
    }
    names->push_back(name);
    *index = names->size() - 1;
    return true;
}

// The tables for a reading; false when no table can read it so (see Note), or a name holds
// what a table's name cannot (a NUL byte, more bytes than the parse's name buffer).
bool BuildLevels(const Reading& reading, NamedLevel* top) {
    std::vector<NamedLevel*> open{top};
    for (const generic_parse::Item& item : reading.items) {
        NamedLevel* level = open.back();
        if (item.kind == generic_parse::Kind::SectionEnd) {
            open.pop_back();
            continue;
        }
        const std::string name = level->top ? item.path : item.path.substr(level->path.size() + 1);
        if (name.size() >= 49 || name.find('\0') != std::string::npos) return false;
        size_t index = 0;
        if (item.kind == generic_parse::Kind::String) {
            if (!Note(&level->strings, level->sections, name, &index)) return false;
            continue;
        }
        if (!Note(&level->sections, level->strings, name, &index)) return false;
        if (index == level->inner.size()) {
            level->inner.push_back(std::make_unique<NamedLevel>());
            NamedLevel* inner = level->inner.back().get();
            inner->top = false;
            inner->path = item.path;
            inner->log = level->log;
        }
        open.push_back(level->inner[index].get());
    }
    return true;
}

std::string PathIn(const NamedLevel* level, const char* name) {
    return level->top ? std::string(name) : level->path + "." + name;
}

ParseResult LogBegin(ParseObject*, void* record, ParseVar* entry) {
    const NamedLevel* level = static_cast<NamedLevel*>(record);
    *level->log += PathIn(level, entry->name) + " {\n";
    return Parse_OK;
}

ParseResult LogEnd(ParseObject*, void* record, ParseVar* entry) {
    const NamedLevel* level = static_cast<NamedLevel*>(record);
    *level->log += PathIn(level, entry->name) + " }\n";
    return Parse_OK;
}

// The values of a text are never longer than the text, which the test keeps below this.
constexpr size_t kLongestText = 4096;

ParseResult LogString(ParseObject* parser, void* record, ParseVar* entry) {
    const NamedLevel* level = static_cast<NamedLevel*>(record);
    parser->SkipWhitespace();
    std::string value(kLongestText + 1, '\0');
    uint64_t count = 0;
    const ParseResult result = parser->ReadString(&value[0], value.size(), &count);
    if (result != Parse_OK) return result;
    value.resize(count);
    *level->log += generic_parse::Shown(generic_parse::Item{generic_parse::Kind::String,
                                                            PathIn(level, entry->name), value, 0, 0}) +
                   "\n";
    return Parse_OK;
}

void FinishTables(NamedLevel* level) {
    level->table.clear();
    for (size_t i = 0; i < level->sections.size(); ++i) {
        FinishTables(level->inner[i].get());
        ParseVar section{};
        section.name = level->sections[i].c_str();
        section.type = Parse_Type_Table;
        section.data1 = ParseCell(level->inner[i]->table.data());
        section.data2 = ParseCell(level->inner[i].get());
        section.before = LogBegin;
        section.after = LogEnd;
        section.flags = Parse_Flag_Multiple;
        level->table.push_back(section);
    }
    ParseVar all{};
    all.type = Parse_Type_Callback;
    all.data1 = ParseCell(LogString);
    all.data3 = ParseCell(Parse_Callback_Direct);
    all.flags = Parse_Flag_Any_Name | Parse_Flag_Multiple;
    level->table.push_back(all);
    level->table.push_back(ParseVar{});
}

std::string LogOf(const Reading& reading) {
    std::string log;
    for (const generic_parse::Item& item : reading.items) {
        generic_parse::Item shown = item;
        shown.line = 0;
        log += generic_parse::Shown(shown) + "\n";
    }
    return log;
}

// Texts made of items, sections, braced strings, comments and the keyword, with now and then
// a piece that is none of them, the same on every run: a linear congruential generator of its
// own, so that no library's choice of numbers plays a part.
class TextMaker {
public:
    std::string Text() { return Level(0); }

private:
    size_t Next(size_t bound) {
        mState = mState * 6364136223846793005u + 1442695040888963407u;
        return static_cast<size_t>((mState >> 33) % bound);
    }
    template <size_t N>
    const char* Pick(const char* const (&choices)[N]) {
        return choices[Next(N)];
    }
    std::string Level(int depth) {
        static const char* const kNames[] = {"a", "b", "x", "Window", "a.b", "n1"};
        static const char* const kSpaces[] = {" ", "\n", "\r\n", "\t", "\n\n"};
        static const char* const kWords[] = {"1", "on", "a}", "-2.5", "x=y", "\\t"};
        static const char* const kStrings[] = {"1 2 3", "x = 1 AND y = 2", "a\\{b\\}", "", " ", "# c\n", "=",
                                               "a=}",   "Main v",          "\\101\\n"};
        static const char* const kOdd[] = {"{", "}", "=", "a", "} ", "\\", "#", "// {", "{}"};
        std::string text;
        const size_t items = Next(depth == 0 ? 6 : 4);
        for (size_t i = 0; i < items; ++i) {
            const std::string name = Pick(kNames);
            switch (Next(depth < 4 ? 8 : 5)) {
            case 0:
            case 1: text += name + " = " + Pick(kWords); break;
            case 2: text += name + " = {" + Pick(kStrings) + "}"; break;
            case 3: text += std::string("# note ") + (Next(2) ? "{ }" : "x"); break;
            case 4: text += Next(4) ? std::string("n = 1") : std::string(Pick(kOdd)); break;
            case 5:
            case 6: text += name + " = {" + Pick(kSpaces) + Level(depth + 1) + " }"; break;
            default: text += "CONTAINER " + name + " = {" + Pick(kSpaces) + Level(depth + 1) + " }"; break;
            }
            text += Pick(kSpaces);
        }
        return text;
    }

    uint64_t mState = 12345;
};

TEST(GenericReading, ItsSectionsReadAsSectionsThroughNamedTables) {
    TextMaker maker;
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) texts.push_back(maker.Text());
    for (const ReadingCase& c : Cases()) texts.push_back(c.text);
    size_t compared = 0, sections = 0, strings = 0;
    for (const std::string& text : texts) {
        ASSERT_LT(text.size(), kLongestText);
        const Reading reading = generic_parse::GenericRead(text);
        ASSERT_EQ(reading.problems, "") << text;
        if (reading.result != Parse_OK) continue;
        std::string log;
        NamedLevel top;
        top.log = &log;
        if (!BuildLevels(reading, &top)) continue;
        FinishTables(&top);
        generic_parse::internal::NamedMemIO stream(text, generic_parse::kTextName);
        ParseObject* parser = ParseOpen(&stream);
        ASSERT_TRUE(parser);
        EXPECT_EQ(parser->Parse(top.table.data(), &top), Parse_OK) << text;
        ParseClose(parser);
        EXPECT_EQ(log, LogOf(reading)) << text;
        ++compared;
        for (const generic_parse::Item& item : reading.items) {
            if (item.kind == generic_parse::Kind::SectionBegin) ++sections;
            if (item.kind == generic_parse::Kind::String) ++strings;
        }
    }
    // The texts must give both kinds in numbers, or the comparison shows little.
    EXPECT_GT(compared, 1000u);
    EXPECT_GT(sections, 500u);
    EXPECT_GT(strings, 500u);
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
