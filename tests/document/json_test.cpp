// The JSON of a text: a table of texts and the JSON each one gives, the same from a visit of
// the text (ParseDocumentVisitJson) and from its loaded tree (ParseDocumentWriteJson), and
// what each refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_helpers.h"
#include "zeldoc.h"
#include "zelparse.h"

namespace {

struct JsonCase {
    std::string text;
    std::string json;
};

// The JSON of a visit of the text, or "(null)" and the result.
std::string VisitJson(const std::string& text, ParseResult* result) {
    ZelMemIO in(text.data(), text.size());
    ParseObject* parser = ParseOpen(&in);
    ZelMemIO out;
    ParseDocumentPtr faults(ParseDocumentVisitJson(parser, &out, 0, result));
    ParseClose(parser);
    if (!faults) return "(null)";
    EXPECT_EQ(Faults(faults.get()), std::vector<std::string>()) << text;
    return std::string(out.Data(), out.Size());
}

std::string TreeJson(const std::string& text) {
    ParseDocumentPtr doc = Load(text);
    ZelMemIO out;
    const ParseResult result = ParseDocumentWriteJson(doc.get(), &out, 0);
    EXPECT_EQ(result, Parse_OK) << text;
    return std::string(out.Data(), out.Size());
}

std::vector<JsonCase> Cases() {
    std::string many = "s = {\n", manyJson = "{\"s\":{";
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        many += "\tn" + n + " = " + n + "\n";
        manyJson += std::string(i > 0 ? "," : "") + "\"n" + n +
                    "\":" + (i == 7 ? "[\"7\",\"again\"]" : "\"" + n + "\"");
    }
    many += "\tN7 = again\n}\n";
    manyJson += "}}";
    std::string deep, deepJson;
    for (int i = 0; i < 200; ++i) {
        deep += "a = {\n";
        deepJson += "{\"a\":";
    }
    deep += "x = 1\n";
    for (int i = 0; i < 200; ++i) deep += "}\n";
    deepJson += "{\"x\":\"1\"}" + std::string(200, '}');
    return {
        {"", "{}"},
        {"# only a comment\r\n// and another\r\n", "{}"},
        {"width = 640\r\ntitle = {Main view}\r\n", "{\"width\":\"640\",\"title\":\"Main view\"}"},
        // Empty braces are an empty section.
        {"empty = {}\nlist = {1 2 3}\n", "{\"empty\":{},\"list\":\"1 2 3\"}"},
        {"w = {x = 1\n\tinner = {deep = {a\\tb\\nc}}\n}\n",
         "{\"w\":{\"x\":\"1\",\"inner\":{\"deep\":\"a\\tb\\nc\"}}}"},
        // A name given more than once: an array where it first comes, spelt as it first comes.
        {"a = 1\nb = 2\nA = {x = 3}\nB = 4\nc = 5\n",
         "{\"a\":[\"1\",{\"x\":\"3\"}],\"b\":[\"2\",\"4\"],\"c\":\"5\"}"},
        {"s = {v = 1}\ns = {v = 2\n\tV = 3}\ns = {w = {v = 4}\n}\n",
         "{\"s\":[{\"v\":\"1\"},{\"v\":[\"2\",\"3\"]},{\"w\":{\"v\":\"4\"}}]}"},
        {"r = {a = 1\n\tb = {a = 2\n\t\ta = 3}\n\ta = 4}\n",
         "{\"r\":{\"a\":[\"1\",\"4\"],\"b\":{\"a\":[\"2\",\"3\"]}}}"},
        {many, manyJson},
        {deep, deepJson},
        // Words and comments have no place in it: CONTAINER, and comments inside sections.
        {"CONTAINER s = {\n\t# note\n\tv = 1\n}\nCONTAINER t = {u = 2}\n",
         "{\"s\":{\"v\":\"1\"},\"t\":{\"u\":\"2\"}}"},
        // The escapes JSON asks for, control bytes as \u00XX, a NUL among them.
        {"q = {say \"hi\" \\\\ back}\n", "{\"q\":\"say \\\"hi\\\" \\\\ back\"}"},
        {"c = {\\001\\037\\177\\r\\n\\t\\b\\000}\n", "{\"c\":\"\\u0001\\u001f\x7f\\r\\n\\t\\u0008\\u0000\"}"},
        {"k\"\\ = 1\n", "{\"k\\\"\\\\\":\"1\"}"},
        // UTF-8 as it is; each byte that begins no sequence of it as the character of its byte.
        {"utf = caf\xC3\xA9\nlatin = caf\xE9\nemoji = \xF0\x9F\x98\x80\n",
         "{\"utf\":\"caf\xC3\xA9\",\"latin\":\"caf\\u00e9\",\"emoji\":\"\xF0\x9F\x98\x80\"}"},
        {"bad = \xC3(\xED\xA0\x80\xC0\x80\xF4\x90\x80\x80\xE2\x82\n",
         "{\"bad\":\"\\u00c3("
         "\\u00ed\\u00a0\\u0080\\u00c0\\u0080\\u00f4\\u0090\\u0080\\u0080\\u00e2\\u0082\"}"},
        {"caf\xE9 = 1\nCAF\xE9 = 2\ncaf\xC9 = 3\n", "{\"caf\\u00e9\":[\"1\",\"2\"],\"caf\\u00c9\":\"3\"}"},
        // Values longer than a piece of the escaping, and escapes across every 8th byte.
        {"long = {" + std::string(20000, '\x01') + "x}\n", "{\"long\":\"" +
                                                               [] {
                                                                   std::string escaped;
                                                                   for (int i = 0; i < 20000; ++i)
                                                                       escaped += "\\u0001";
                                                                   return escaped;
                                                               }() +
                                                               "x\"}"},
        {"v = abcdefgh\xE9\nw = {abcdefg\\\\}\nx = {abcdefghijklmnop\\037}\n",
         "{\"v\":\"abcdefgh\\u00e9\",\"w\":\"abcdefg\\\\\",\"x\":\"abcdefghijklmnop\\u001f\"}"},
    };
}

TEST(DocumentJson, TextsAndTheirJson) {
    for (const JsonCase& c : Cases()) {
        ParseResult result = Parse_Error_Unsupported;
        EXPECT_EQ(VisitJson(c.text, &result), c.json) << c.text;
        EXPECT_EQ(result, Parse_OK) << c.text;
        EXPECT_EQ(TreeJson(c.text), c.json) << c.text;
    }
}

// A level of many names, most of them given more than once in other cases, in sections whose
// values are of every size: each group in the order of its first name.
TEST(DocumentJson, ManyNamesGivenOverAndOver) {
    std::string text, json = "{";
    std::vector<std::string> values(300);
    for (int i = 0; i < 3000; ++i) {
        const int n = i % 300;
        const std::string name = (i / 300) % 2 ? "Name" + std::to_string(n) : "name" + std::to_string(n);
        const std::string value(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26));
        text += name + " = {" + value + "}\n";
        // Empty braces are an empty section.
        values[static_cast<size_t>(n)] +=
            std::string(i >= 300 ? "," : "") + (value.empty() ? std::string("{}") : "\"" + value + "\"");
    }
    for (int n = 0; n < 300; ++n)
        json += std::string(n > 0 ? "," : "") + "\"name" + std::to_string(n) + "\":[" +
                values[static_cast<size_t>(n)] + "]";
    json += "}";
    ParseResult result;
    EXPECT_TRUE(VisitJson(text, &result) == json);
    EXPECT_TRUE(TreeJson(text) == json);
}

// A document changed by Set: its JSON is that of its new text.
TEST(DocumentJson, OfAChangedDocument) {
    ParseDocumentPtr doc = Load("window = {\n\tx = 10\n}\n");
    ASSERT_EQ(ParseDocumentSet(doc.get(), "window.title", "Main \"view\"", 11), Parse_OK);
    ASSERT_EQ(ParseDocumentSet(doc.get(), "layers.name", "base", 4), Parse_OK);
    ZelMemIO out;
    ASSERT_EQ(ParseDocumentWriteJson(doc.get(), &out, 0), Parse_OK);
    EXPECT_EQ(std::string(out.Data(), out.Size()),
              "{\"window\":{\"x\":\"10\",\"title\":\"Main \\\"view\\\"\"},\"layers\":{\"name\":\"base\"}}");
}

// A text with faults: its faults, and no JSON written.
TEST(DocumentJson, OfATextWithFaultsNothingIsWritten) {
    for (const char* text :
         {"CONTAINER a = {\n\tb = 1\n", "a = 1\nword\nb = 2\n", "v = {x { y}\n", "}\nx = 1\n"}) {
        ZelMemIO in(text, std::char_traits<char>::length(text));
        ParseObject* parser = ParseOpen(&in);
        ZelMemIO out;
        ParseResult result = Parse_OK;
        ParseDocumentPtr faults(ParseDocumentVisitJson(parser, &out, 0, &result));
        ParseClose(parser);
        ASSERT_TRUE(faults) << text;
        EXPECT_NE(ParseDocumentFaultCount(faults.get()), 0u) << text;
        EXPECT_NE(result, Parse_OK) << text;
        EXPECT_EQ(out.Size(), 0u) << text;
        ParseDocumentPtr doc = Load(text);
        EXPECT_EQ(ParseDocumentWriteJson(doc.get(), &out, 0), Parse_Error_Corrupt) << text;
        EXPECT_EQ(out.Size(), 0u) << text;
    }
}

// A stream that takes the first few bytes and refuses the rest.
class RefusingIO : public ZelIO {
public:
    explicit RefusingIO(uint64_t room) : mRoom(room) {}
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void*, uint64_t count) override {
        if (count > mRoom) return -1;
        mRoom -= count;
        return static_cast<int64_t>(count);
    }

private:
    uint64_t mRoom;
};

TEST(DocumentJson, AStreamThatRefusesIsParseErrorWrite) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "item" + std::to_string(i) + " = {value " + std::to_string(i) + "}\n";
    for (const uint64_t room : {uint64_t{0}, uint64_t{100000}}) {
        ZelMemIO in(text.data(), text.size());
        ParseObject* parser = ParseOpen(&in);
        RefusingIO out(room);
        ParseResult result = Parse_OK;
        ParseDocumentPtr faults(ParseDocumentVisitJson(parser, &out, 0, &result));
        ParseClose(parser);
        EXPECT_FALSE(faults);
        EXPECT_EQ(result, Parse_Error_Write);
        ParseDocumentPtr doc = Load(text);
        RefusingIO tree(room);
        EXPECT_EQ(ParseDocumentWriteJson(doc.get(), &tree, 0), Parse_Error_Write);
    }
}

TEST(DocumentJson, WhatEachRefuses) {
    ParseDocumentPtr doc = Load("a = 1\n");
    ZelMemIO out;
    EXPECT_EQ(ParseDocumentWriteJson(nullptr, &out, 0), Parse_Error_Unsupported);
    EXPECT_EQ(ParseDocumentWriteJson(doc.get(), nullptr, 0), Parse_Error_Unsupported);
    EXPECT_EQ(ParseDocumentWriteJson(doc.get(), &out, 1), Parse_Error_Unsupported);
    EXPECT_EQ(out.Size(), 0u);

    ParseResult result = Parse_OK;
    EXPECT_EQ(ParseDocumentVisitJson(nullptr, &out, 0, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Open);
    const char text[] = "a = 1\n";
    ZelMemIO in(text, sizeof text - 1);
    ParseObject* parser = ParseOpen(&in);
    for (const int32_t flags : {0, 1, -1}) {
        result = Parse_OK;
        EXPECT_EQ(ParseDocumentVisitJson(parser, flags == 0 ? nullptr : &out, flags, &result), nullptr);
        EXPECT_EQ(result, Parse_Error_Unsupported);
    }
    // Refused before reading: the parser still reads the text from its start.
    ParseDocumentPtr faults(ParseDocumentVisitJson(parser, &out, 0, nullptr));
    ASSERT_TRUE(faults);
    EXPECT_EQ(std::string(out.Data(), out.Size()), "{\"a\":\"1\"}");
    ParseClose(parser);
}

}  // namespace
