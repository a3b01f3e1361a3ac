// A visit of a text: each element told as it is read, in the order and with the contents a
// walk of the loaded tree gives, and the same faults, with no tree kept.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/document_helpers.h"
#include "support/temp_dir.h"
#include "zeldoc.h"
#include "zelparse.h"

namespace {

// One element as a line: what was told, the depth, the kind, the text, an item's value and
// its result, the line and the column.
std::string Told(const ParseNode* node, int32_t event, int32_t depth) {
    uint64_t length = 0;
    const char* text = ParseNodeText(node, &length);
    std::string line = (event == Parse_Visit_End ? "end " : "") + std::to_string(depth) + " " +
                       std::to_string(ParseNodeKind(node)) + " [" + Shown(std::string(text, length)) + "]";
    if (ParseNodeKind(node) == Parse_Node_Item) {
        uint64_t count = 0;
        const ParseResult result = ParseNodeValue(node, nullptr, 0, &count);
        line += " = [" + Shown(NodeValue(node)) + "] " + std::to_string(result);
    }
    return line + " " + std::to_string(ParseNodeLine(node)) + ":" + std::to_string(ParseNodeColumn(node));
}

// The lines a walk of the tree gives: a section before its elements and again after them.
void Walk(const ParseNode* level, int32_t depth, std::vector<std::string>* lines) {
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        lines->push_back(Told(node, Parse_Visit_Element, depth));
        if (ParseNodeKind(node) == Parse_Node_Section) {
            Walk(node, depth + 1, lines);
            lines->push_back(Told(node, Parse_Visit_End, depth));
        }
    }
}

struct Visited {
    std::vector<std::string> lines;
    int linked = 0;  // nodes that gave a first element or a next one
};

void Record(void* data, const ParseNode* node, int32_t event, int32_t depth) {
    Visited& visited = *static_cast<Visited*>(data);
    visited.lines.push_back(Told(node, event, depth));
    if (ParseNodeFirst(node) || ParseNodeNext(node)) ++visited.linked;
}

std::vector<std::string> Texts() {
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "a = {\n";
    deep += "x = 1\n";
    for (int i = 0; i < 300; ++i) deep += "}\n";
    // Sections of more elements than a visit holds back while it cannot yet tell whether they
    // are sections: read twice, and told the same.
    std::string many;
    for (int i = 0; i < 70000; ++i) many += "x = " + std::to_string(i) + "\n";
    return {
        "",
        "width = 640\r\nheight = 480\r\n",
        "\xEF\xBB\xBFwidth = 640\r\n",
        "# head\nwindow = {\r\n\tx = 10 // why\r\n\tinner = {deep = {a b}}\r\n}\rCONTAINER s = {\r\n}\r\n",
        "a = 1 b = {x y} c = {\\t\\101}\td = {e = {f = 2}\n g = 3}\n",
        "layers = {n = 1}\nlayers = {n = 2}\nLAYERS = {n = {3}}\n",
        "window = {\r\n\tx = 1\r\n",
        "}\r\nword\r\nx =\r\n",
        "title = {never closed\r\n",
        "# see {notes\n",
        "s = {a {b} c}\n",
        "x = 1\x04 after the end\r\n",
        std::string("bin\0ary = 1\r\n", 13),
        deep,
        "big = {\n" + many + "}\nafter = 1\n",
        "outer = {\n\tbig = {\n" + many + "\t}\n\tnext = {y = 2}\n}\n",
        "big = {\n" + many + "oops\n}\nafter = 1\n",
        "big = {\n" + many + "\tinner = {\n" + many + "\t\toops\n\t}\n}\n",
        "plugins = {\n# chat = on\n}\nq = {x = 1 AND y = 2}\nc = {\nn = 12}\nCONTAINER p = {\nCONTAINER chat "
        "= {\n}\n}\n",
    };
}

TEST(DocumentVisit, TellsWhatAWalkOfTheTreeGivesWithTheSameFaults) {
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(Shown(text.substr(0, 80)));
        ZelMemIO forTree(text.data(), text.size()), forVisit(text.data(), text.size()),
            forFaults(text.data(), text.size());
        ParseObject* treeParser = ParseOpen(&forTree);
        ParseObject* visitParser = ParseOpen(&forVisit);
        ParseObject* faultsParser = ParseOpen(&forFaults);
        ASSERT_TRUE(treeParser && visitParser && faultsParser);
        ParseResult treeResult = Parse_Error_Generic, visitResult = Parse_Error_Generic,
                    faultsResult = Parse_Error_Generic;
        ParseDocumentPtr tree(ParseDocumentLoadFrom(treeParser, 0, &treeResult));
        Visited visited;
        ParseDocumentPtr faults(ParseDocumentVisit(visitParser, Record, &visited, &visitResult));
        ParseDocumentPtr faultsOnly(
            ParseDocumentLoadFrom(faultsParser, Parse_Document_Faults_Only, &faultsResult));
        ASSERT_TRUE(tree && faults && faultsOnly);
        std::vector<std::string> walked;
        Walk(ParseDocumentRoot(tree.get()), 1, &walked);
        EXPECT_EQ(visited.lines, walked);
        EXPECT_EQ(visited.linked, 0);
        EXPECT_EQ(visitResult, treeResult);
        EXPECT_EQ(Faults(faults.get()), Faults(tree.get()));
        EXPECT_EQ(Faults(faults.get()), Faults(faultsOnly.get()));
        EXPECT_EQ(Warnings(faults.get()), Warnings(tree.get()));
        EXPECT_EQ(Warnings(faults.get()), Warnings(faultsOnly.get()));
        // The visit keeps no tree: the document it gives is as a faults-only load's.
        EXPECT_EQ(ParseNodeFirst(ParseDocumentRoot(faults.get())), nullptr);
        EXPECT_EQ(Saved(faults.get()), "");
        ParseClose(treeParser);
        ParseClose(visitParser);
        ParseClose(faultsParser);
    }
}

// The text as a caller's function keeps it: the bytes ParseNodeText gave for an element stay
// as they were through the calls for the elements after it.
struct Kept {
    std::vector<std::pair<const char*, uint64_t>> names;
    std::vector<std::string> copies;
    int changed = 0;
};

void Keep(void* data, const ParseNode* node, int32_t event, int32_t) {
    Kept& kept = *static_cast<Kept*>(data);
    for (size_t i = 0; i < kept.names.size(); ++i)
        if (std::string(kept.names[i].first, kept.names[i].second) != kept.copies[i]) ++kept.changed;
    if (event != Parse_Visit_Element) return;
    uint64_t length = 0;
    const char* name = ParseNodeText(node, &length);
    kept.names.emplace_back(name, length);
    kept.copies.emplace_back(name, length);
}

TEST(DocumentVisit, NamesStayAsTheyWereWhileTheVisitGoesOn) {
    const std::string text = "alpha = 1\nbeta = {gamma = 2}\n# note\nlast = {x y}\n";
    ZelMemIO in(text.data(), text.size());
    ParseObject* parser = ParseOpen(&in);
    ASSERT_NE(parser, nullptr);
    ParseResult result = Parse_Error_Generic;
    Kept kept;
    ParseDocumentPtr faults(ParseDocumentVisit(parser, Keep, &kept, &result));
    ParseClose(parser);
    ASSERT_TRUE(faults);
    EXPECT_EQ(result, Parse_OK);
    EXPECT_EQ(kept.copies, (std::vector<std::string>{"alpha", "beta", "gamma", "# note", "last"}));
    EXPECT_EQ(kept.changed, 0);
}

TEST(DocumentVisit, RefusesNoParserNoVisitAndAWritingParser) {
    ParseResult result = Parse_OK;
    Visited visited;
    EXPECT_EQ(ParseDocumentVisit(nullptr, Record, &visited, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Open);
    const std::string text = "a = 1\n";
    ZelMemIO in(text.data(), text.size());
    ParseObject* parser = ParseOpen(&in);
    ASSERT_NE(parser, nullptr);
    result = Parse_OK;
    EXPECT_EQ(ParseDocumentVisit(parser, nullptr, nullptr, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Unsupported);
    ParseClose(parser);
    TempDir dir;
    const std::string path = dir.File("out.cfg");
    ParseObject* writer = ParseOpenWriteFile(path.c_str());
    ASSERT_NE(writer, nullptr);
    result = Parse_OK;
    EXPECT_EQ(ParseDocumentVisit(writer, Record, &visited, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Unsupported);
    EXPECT_EQ(ParseClose(writer), Parse_OK);
    EXPECT_TRUE(visited.lines.empty());
}

}  // namespace
