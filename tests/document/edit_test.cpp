// Finding, reading and changing values of a document: every byte around a change kept, values
// written as the writers write them and read back as ReadString reads them, and the errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/document_helpers.h"
#include "zeldoc.h"
#include "zelparse.h"

namespace {

std::string Get(const ParseDocument* doc, const char* path, ParseResult* result = nullptr) {
    uint64_t length = 0;
    ParseResult got = ParseDocumentGet(doc, path, nullptr, 0, &length);
    if (result) *result = got;
    std::string value(length + 1, '\0');
    ParseDocumentGet(doc, path, &value[0], value.size(), &length);
    value.resize(length);
    return value;
}

std::string Error(const ParseDocument* doc) {
    char text[512];
    ParseDocumentError(doc, text, sizeof text);
    return text;
}

const char kText[] =
    "# settings\r\n"
    "width = 640\r\n"
    "title = {Main view}\r\n"
    "Window = {\r\n"
    "    x = 10   # left edge\r\n"
    "    inner = {\r\n"
    "        deep = 1\r\n"
    "    }\r\n"
    "}\r\n"
    "layers = {\r\n"
    "\tname = base\r\n"
    "}\r\n"
    "layers = {\r\n"
    "\tname = {top \\{1\\}}\r\n"
    "}\r\n";

TEST(DocumentGet, ValuesByPath) {
    ParseDocumentPtr doc = Load(kText);
    struct Case {
        const char* path;
        const char* value;
    };
    const Case cases[] = {
        {"width", "640"},
        {"title", "Main view"},
        {"window.x", "10"},
        {"WINDOW.inner.deep", "1"},
        {"layers.name", "base"},
        {"layers[0].name", "base"},
        {"layers[1].name", "top {1}"},
        {"layers[1].NAME", "top {1}"},
    };
    for (const Case& c : cases) {
        ParseResult result;
        EXPECT_EQ(Get(doc.get(), c.path, &result), c.value) << c.path;
        EXPECT_EQ(result, Parse_OK) << c.path;
    }
}

TEST(DocumentGet, BufferRulesAreReadStrings) {
    ParseDocumentPtr doc = Load(kText);
    char small[4] = {'#', '#', '#', '#'};
    uint64_t count = 0;
    EXPECT_EQ(ParseDocumentGet(doc.get(), "title", small, sizeof small, &count), Parse_OK);
    EXPECT_STREQ(small, "Mai");
    EXPECT_EQ(count, 9u);
    char untouched = '#';
    EXPECT_EQ(ParseDocumentGet(doc.get(), "title", &untouched, 0, &count), Parse_OK);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(count, 9u);
}

TEST(DocumentGet, Errors) {
    ParseDocumentPtr doc = Load(kText + std::string("bad = {a {b} c}\r\n"));
    struct Case {
        const char* path;
        ParseResult result;
        const char* message;
    };
    const Case cases[] = {
        {"height", Parse_Error_Required, "a.cfg: no item 'height'"},
        {"window.y", Parse_Error_Required, "a.cfg: no item 'window.y'"},
        {"layers[2].name", Parse_Error_Required, "a.cfg: no item 'layers[2].name'"},
        {"width.x", Parse_Error_Required, "a.cfg: no item 'width.x'"},
        {"window", Parse_Error_Unsupported, "a.cfg: 'window' is a section"},
        {"", Parse_Error_Unsupported, "a.cfg: '' is no path"},
        {"a[]", Parse_Error_Unsupported, "a.cfg: 'a[]' is no path"},
        {"a[0]xb", Parse_Error_Unsupported, "a.cfg: 'a[0]xb' is no path"},
        {"a..b", Parse_Error_Unsupported, "a.cfg: 'a..b' is no path"},
        {"a[x]", Parse_Error_Unsupported, "a.cfg: 'a[x]' is no path"},
        {"a[1", Parse_Error_Unsupported, "a.cfg: 'a[1' is no path"},
        {"a.", Parse_Error_Unsupported, "a.cfg: 'a.' is no path"},
        {"bad", Parse_Error_String, "a.cfg: 'bad' has a '{' inside its braced value"},
    };
    for (const Case& c : cases) {
        ParseResult result;
        Get(doc.get(), c.path, &result);
        EXPECT_EQ(result, c.result) << c.path;
        EXPECT_EQ(Error(doc.get()), c.message) << c.path;
    }
    Get(doc.get(), "width");
    EXPECT_EQ(Error(doc.get()), "");
}

// Each change: the text after it, the whole of it, so that every other byte is seen kept.
struct SetCase {
    const char* text;
    const char* path;
    std::string value;
    const char* after;
};

TEST(DocumentSet, ChangesKeepEveryOtherByte) {
    const std::vector<SetCase> cases = {
        {"a = 1\r\nb = 2 # why\r\n", "b", "3", "a = 1\r\nb = 3 # why\r\n"},
        {"a = 1\r\nb = {x y}\r\n", "b", "z", "a = 1\r\nb = z\r\n"},
        {"a = 1\r\n", "a", "two words", "a = {two words}\r\n"},
        // "{}" reads as an empty section and is the empty string as well: Get gives "", Set
        // a new value in its place.
        {"a = 1\r\n", "a", "", "a = {}\r\n"},
        {"a = {}\r\nb = 2\r\n", "a", "x y", "a = {x y}\r\nb = 2\r\n"},
        {"s = {a = {} }\r\n", "s.a", "3", "s = {a = 3 }\r\n"},
        // A braced value whose content would begin with a comment mark has the mark escaped: the
        // comment would hide its '}' and read it as a section.
        {"s = {\n\tx = 1\n\ty = 2\n}\n", "s.x", "#c d", "s = {\n\tx = {\\043c d}\n\ty = 2\n}\n"},
        {"a = 1\r\n", "a", " //x y", "a = { \\057/x y}\r\n"},
        // And every '=', and the first of blanks alone, as octal escapes, which hold no byte a
        // reader of items looks at: braced content that reads as items, or as nothing, is a
        // section.
        {"a = 1\r\n", "a", "x = 1", "a = {x \\075 1}\r\n"},
        {"s = {\n\tt = 1\n}\n", "s.t", "--mode=fast x", "s = {\n\tt = {--mode\\075fast x}\n}\n"},
        {"a = 1\r\n", "a", "   ", "a = {\\040  }\r\n"},
        // A last word that the end of the text cuts off stays last, on a line of its own.
        {"word", "added", "vvv", "added = vvv\r\nword"},
        {"a = 1 word", "b", "2", "a = 1\r\nb = 2\r\n word"},
        {"a = 1\nword", "b", "2", "a = 1\nb = 2\nword"},
        {"a = 1\r\n", "a", "x{y}\\z", "a = {x\\{y\\}\\\\z}\r\n"},
        {"a = 1\r\n", "a", "line\nend\ttab", "a = {line\\nend\\ttab}\r\n"},
        // A control byte goes behind a backslash with 0x80 added, as WriteRawData writes it.
        {"a = 1\r\n", "a", std::string("n\0l", 3), "a = {n\\\x80l}\r\n"},
        {"a = 1\r\n", "A", "2", "a = 2\r\n"},
        // A bare word would take in what follows the old value: it is braced instead.
        {"a = {1}b = 2\r\n", "a", "3", "a = {3}b = 2\r\n"},
        {"s = {a = {1}}\r\n", "s.a", "3", "s = {a = 3}\r\n"},
        {"s = {a = {1}#c\r\n}\r\n", "s.a", "3", "s = {a = {3}#c\r\n}\r\n"},
        {"s = {\n    x = 1\n}\n", "s.x", "2", "s = {\n    x = 2\n}\n"},
        {"s = {\n    x = 1\n}\ns = {\n    x = 1\n}\n", "s[1].x", "2",
         "s = {\n    x = 1\n}\ns = {\n    x = 2\n}\n"},
        // Added at the end of its section, indented like the line before, with the text's line end.
        {"a = 1\r\n", "b", "2", "a = 1\r\nb = 2\r\n"},
        {"a = 1\n# last\n", "b", "2", "a = 1\n# last\nb = 2\n"},
        {"a = 1", "b", "2", "a = 1\r\nb = 2"},
        // The backslash that ends the text escapes a space rather than the new line end.
        {"a = 1\n# ends \\", "b", "2", "a = 1\n# ends \\ \nb = 2"},
        {"", "b", "2", "b = 2\r\n"},
        {"\xEF\xBB\xBF", "b", "2",
         "\xEF\xBB\xBF"
         "b = 2\r\n"},
        {"s = {\n    x = 1\n}\n", "s.y", "a b", "s = {\n    x = 1\n    y = {a b}\n}\n"},
        {"s = {\n\tt = {\n\t\tx = 1\n\t}\n}\n", "s.t.y", "2",
         "s = {\n\tt = {\n\t\tx = 1\n\t\ty = 2\n\t}\n}\n"},
        {"s = {\n    x = 1\n}\n", "s.t.u", "2", "s = {\n    x = 1\n    t = {\n    \tu = 2\n    }\n}\n"},
        {"a = 1\n", "s.t", "2", "a = 1\ns = {\n\tt = 2\n}\n"},
        {"s = {\n\tx = 1\n}\n", "s[1].x", "2", "s = {\n\tx = 1\n}\ns = {\n\tx = 2\n}\n"},
    };
    for (const SetCase& c : cases) {
        ParseDocumentPtr doc = Load(c.text);
        EXPECT_EQ(ParseDocumentSet(doc.get(), c.path, c.value.data(), c.value.size()), Parse_OK) << c.path;
        EXPECT_EQ(Saved(doc.get()), c.after) << c.text << " " << c.path;
        // The value reads back whole, and so does the changed text.
        EXPECT_EQ(Get(doc.get(), c.path), c.value) << c.path;
        ParseDocumentPtr again = Load(Saved(doc.get()));
        EXPECT_EQ(Faults(again.get()), std::vector<std::string>()) << c.after;
        EXPECT_EQ(Get(again.get(), c.path), c.value) << c.path;
    }
}

TEST(DocumentSet, LongValuesAreWrappedAsTheWritersWrapThem) {
    const std::string value(500, 'v');
    std::string spaced = value;
    spaced[10] = ' ';
    ParseDocumentPtr doc = Load("a = 1\r\n");
    ASSERT_EQ(ParseDocumentSet(doc.get(), "a", spaced.data(), spaced.size()), Parse_OK);
    ZelMemIO expected;
    ParseObject* writer = ParseOpen(&expected);
    writer->WriteItem("a", spaced.c_str());
    ParseClose(writer);
    EXPECT_EQ(Saved(doc.get()), std::string(expected.Data(), expected.Size()));
    EXPECT_EQ(Get(doc.get(), "a"), spaced);
}

TEST(DocumentSet, ErrorsChangeNothing) {
    struct Case {
        const char* path;
        ParseResult result;
        const char* message;
    };
    const Case cases[] = {
        {"s", Parse_Error_Unsupported, "a.cfg: 's' is a section"},
        {"a.x", Parse_Error_Unsupported, "a.cfg: 'a' in 'a.x' is no section"},
        {"s[2].x", Parse_Error_Required, "a.cfg: 's[2].x' names a section after the last of its name"},
        {"t.u[1].v", Parse_Error_Required, "a.cfg: 't.u[1].v' names a section after the last of its name"},
        {"", Parse_Error_Unsupported, "a.cfg: '' is no path"},
        {"#x", Parse_Error_Unsupported, "a.cfg: '#x' cannot be read back as an item's name"},
        {"//x", Parse_Error_Unsupported, "a.cfg: '//x' cannot be read back as an item's name"},
        {"}x", Parse_Error_Unsupported, "a.cfg: '}x' cannot be read back as an item's name"},
        {"a b", Parse_Error_Unsupported, "a.cfg: 'a b' cannot be read back as an item's name"},
        {"a=b", Parse_Error_Unsupported, "a.cfg: 'a=b' cannot be read back as an item's name"},
        {"x{", Parse_Error_Unsupported, "a.cfg: 'x{' cannot be read back as an item's name"},
        {"container", Parse_Error_Unsupported, "a.cfg: 'container' cannot be read back as an item's name"},
        {"s.CONTAINER", Parse_Error_Unsupported, "a.cfg: 'CONTAINER' cannot be read back as an item's name"},
    };
    const char text[] = "a = 1\r\ns = {\r\n\tx = 1\r\n}\r\n";
    for (const Case& c : cases) {
        ParseDocumentPtr doc = Load(text);
        EXPECT_EQ(ParseDocumentSet(doc.get(), c.path, "v", 1), c.result) << c.path;
        EXPECT_EQ(Error(doc.get()), c.message) << c.path;
        EXPECT_EQ(Saved(doc.get()), text) << c.path;
    }
}

// After the keyword CONTAINER a braced value reads as a section: only a bare value is set
// there, on an item that stands after it or on one added after it at the end of its level.
TEST(DocumentSet, AfterContainerOnlyABareValue) {
    const struct {
        const char* text;
        const char* path;
        const char* value;
        ParseResult result;
    } cases[] = {
        {"CONTAINER x = 1\r\n", "x", "two words", Parse_Error_Unsupported},
        {"CONTAINER\r\n# why\r\nx = 1\r\n", "x", "", Parse_Error_Unsupported},
        {"CONTAINER x = {}\r\n", "x", "a b", Parse_Error_Unsupported},
        {"a = 1\r\nCONTAINER\r\n# last\r\n", "b", "a b", Parse_Error_Unsupported},
        {"CONTAINER x = 1\r\n", "x", "2", Parse_OK},
        {"a = 1\r\nCONTAINER\r\n# last\r\n", "b", "2", Parse_OK},
        {"CONTAINER x = 1\r\ny = 1\r\n", "y", "a b", Parse_OK},
    };
    for (const auto& c : cases) {
        ParseDocumentPtr doc = Load(c.text);
        EXPECT_EQ(ParseDocumentSet(doc.get(), c.path, c.value, std::strlen(c.value)), c.result) << c.text;
        const std::string error = Error(doc.get());  // before a save, which clears it
        ParseDocumentPtr again = Load(Saved(doc.get()));
        EXPECT_EQ(Faults(again.get()), std::vector<std::string>()) << Saved(doc.get());
        if (c.result == Parse_OK) {
            EXPECT_EQ(Get(again.get(), c.path), c.value) << Saved(doc.get());
        } else {
            EXPECT_EQ(Saved(doc.get()), c.text);
            EXPECT_NE(error.find("follows the keyword CONTAINER"), std::string::npos) << error;
        }
    }
}

// A set whose text would read otherwise around the item is refused, and changes nothing: here
// the braced value that a word glued after it calls for would take that word as its item's
// name, and the sections around it would end elsewhere.
TEST(DocumentSet, ASetThatWouldChangeTheReadingIsRefused) {
    const char text[] = "w = {a = {b c}d = 1 }\r\n";
    ParseDocumentPtr doc = Load(text);
    ASSERT_EQ(Faults(doc.get()), std::vector<std::string>());
    EXPECT_EQ(ParseDocumentSet(doc.get(), "w.a", "v", 1), Parse_Error_Unsupported);
    EXPECT_EQ(Error(doc.get()),
              "a.cfg: 'w.a' set so would not read back as set: the text around it reads otherwise");
    EXPECT_EQ(Saved(doc.get()), text);
    EXPECT_EQ(Get(doc.get(), "w.a"), "b c");
    // A value with a space reads as a string there.
    EXPECT_EQ(ParseDocumentSet(doc.get(), "w.a", "v w", 3), Parse_OK);
    EXPECT_EQ(Saved(doc.get()), "w = {a = {v w}d = 1 }\r\n");
}

TEST(DocumentSet, NodesOfAddedItemsHaveNoPlace) {
    ParseDocumentPtr doc = Load("a = 1\r\n");
    ASSERT_EQ(ParseDocumentSet(doc.get(), "b", "2", 1), Parse_OK);
    const ParseNode* added = ParseDocumentFind(doc.get(), "b");
    ASSERT_TRUE(added);
    EXPECT_EQ(ParseNodeLine(added), 0u);
    EXPECT_EQ(ParseNodeLine(ParseDocumentFind(doc.get(), "a")), 1u);
    EXPECT_EQ(ParseDocumentFind(doc.get(), "c"), nullptr);
    EXPECT_EQ(ParseNodeValue(ParseDocumentRoot(doc.get()), nullptr, 0, nullptr), Parse_Error_Unsupported);
}

}  // namespace
