// Loading a text into a document: every byte kept, the tree as the library's own parse reads
// the text, every fault noted in one load, and the tree written in the writers' layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_helpers.h"
#include "support/temp_dir.h"
#include "support/test_streams.h"
#include "zeldoc.h"
#include "zelparse.h"

namespace {

// Texts without faults: every line end, both comments, blocks in comments, CONTAINER, bare
// words, nested and repeated sections, braced strings with escapes and raw line ends, a
// byte-order mark, whitespace of every kind, no line end at the end.
const char* const kCleanTexts[] = {
    "",
    "   \t\r\n\n",
    "width = 640\r\nheight = 480\r\n",
    "width = 640\nheight = 480\n",
    "width = 640\rheight = 480\r",
    "width = 640\r\nheight = 480\nscale = 1.5\rdepth = 24",
    "\xEF\xBB\xBFwidth = 640\r\n",
    "# a comment\r\n// another\r\nwidth = 640 # after an item\r\n\t//indented\r\n",
    "# a comment with a block { that runs\r\n over = two lines }\r\nx = 1\r\n",
    "# a comment that goes on \\\r\nto the next line\r\nx = 1\r\n",
    "title = {Main view}\r\npath = {C:\\\\maps\\\\a b}\r\nmotd = {line\\none\\ttab \\{braces\\} \\101}\r\n",
    "long = {first part\r\n second part}\r\n",
    "empty = {}\r\nspace = { }\r\n",
    "window = {\r\n\tx = 10\r\n\tvisible = True\r\n\tinner = {\r\n\t\tdeep = {a b}\r\n\t}\r\n}\r\n\r\n",
    "layers = {\r\n\tname = base\r\n}\r\nlayers = {\r\n\tname = top\r\n}\r\n",
    "CONTAINER scene = {\r\n\ta = 1\r\n}\r\ncontainer other = {\r\n\tb = 2\r\n}\r\n",
    "a=1 b=2\tc =\r\n 3\r\nd\t=\t{x = 1}\r\n",
    "odd = }x\r\nword = a\\b\r\nkey = #notacomment\r\n",
    "s = {\r\n\t# only comments before\r\n\tx = 1\r\n}\r\n",
    "v\013=\0141\r\n",
    // A '{' just past the bytes the reader looks at in the comment's first token, which "#"
    // instead of "//" would bring inside them.
    "//01234567890123456789012345678901234567890123456{ far\r\n",
    "//012345678901234567890123456789012345678901234567{ far\r\n",
    "a = {1}b = 2\r\n",
    // A comment that would run past the value's closing brace: a string.
    "v = {#a}\r\nw = 1\r\n",
    // Backslashes in a comment's first word are no escapes; one that ends the text escapes
    // nothing.
    "#a\\ b\r\nx = 1\r\n# last \\",
    // Octal escapes: the two characters after the first digit, whatever they are, a line end
    // of any form as one.
    "v = {\\1xy}\r\nw = {\\0\r\n1}\r\n",
    // Names that begin with the bytes of a byte-order mark, first after a blank and after a
    // mark of the text's own.
    " \xEF\xBB\xBF"
    "a = 1\n",
    "\xEF\xBB\xBF\xEF\xBB\xBF"
    "s = {\r\n\tx = 1\r\n}\r\n",
};

// Texts with faults, kept byte for byte all the same.
const char* const kFaultyTexts[] = {
    "window = {\r\n\tx = 1\r\n", "}\r\nx = 1\r\n",
    "word\r\nx = 1\r\n",         "title = {never closed\r\n",
    "bad = {a {b} c}\r\n",       "x = 1\x04 after the end\r\n",
    "bin\0ary = 1\r\n",          "x =\r\n",
    "# {open block\r\n",         "a = {b = {c = 1}}\r\n",
};

std::vector<std::string> AllTexts() {
    std::vector<std::string> texts(std::begin(kCleanTexts), std::end(kCleanTexts));
    for (const char* text : kFaultyTexts) texts.emplace_back(text);
    texts.emplace_back(std::string("bin\0ary = 1\r\n", 13));
    texts.emplace_back(std::string("v = {a\0b}\r\n", 11));
    return texts;
}

TEST(DocumentBytes, SavingAnUnchangedDocumentGivesBackEveryByte) {
    for (const std::string& text : AllTexts()) {
        ParseDocumentPtr doc = Load(text);
        ASSERT_TRUE(doc) << text;
        EXPECT_EQ(Saved(doc.get()), text);
    }
}

TEST(DocumentBytes, EveryStreamGivesTheSameDocument) {
    TempDir dir;
    for (const std::string& text : AllTexts()) {
        ParseDocumentPtr fromMemory = Load(text);
        OneByteStream oneByte(text);
        ParseResult result;
        ParseDocumentPtr fromStream(ParseDocumentLoad(&oneByte, "a.cfg", nullptr, nullptr, &result));
        ASSERT_TRUE(fromStream);
        const std::string path = dir.File("a.cfg");
        WriteFile(path, text);
        ParseDocumentPtr fromFile(ParseDocumentLoadFile(path.c_str(), nullptr, nullptr, &result));
        ASSERT_TRUE(fromFile);
        EXPECT_EQ(Saved(fromStream.get()), text);
        EXPECT_EQ(Saved(fromFile.get()), text);
        EXPECT_EQ(Tree(fromStream.get()), Tree(fromMemory.get()));
        EXPECT_EQ(Faults(fromStream.get()), Faults(fromMemory.get()));
        // The file's messages name it by its path.
        for (const std::string& fault : Faults(fromFile.get()))
            EXPECT_EQ(fault.rfind(path + ":", 0), 0u) << fault;
    }
}

// A stream's size is a hint: the load takes every byte the stream gives, whether it stops at
// that size, short of it or past it (by less and by more than one small read takes).
TEST(DocumentBytes, StreamsGivingOtherThanTheirSizeLoadWhole) {
    class SizedStream : public ChunkStream {
    public:
        SizedStream(std::string text, uint64_t chunk, int64_t size)
            : ChunkStream(std::move(text), chunk), mSize(size) {}
        int64_t GetSize() override { return mSize; }

    private:
        int64_t mSize;
    };
    std::string text;
    for (int i = 0; i < 200; ++i) text += "item = {x = " + std::to_string(i) + "}\r\n";
    const int64_t length = static_cast<int64_t>(text.size());
    const struct {
        int64_t size;
        uint64_t chunk;
    } cases[] = {
        {length, 1 << 20},       {length, 7},       {length - 1, 1 << 20}, {length - 255, 1 << 20},
        {length - 256, 1 << 20}, {length - 257, 3}, {length / 3, 1 << 20}, {1, 1 << 20},
        {length + 1, 1 << 20},   {length * 2, 5},
    };
    const ParseDocumentPtr fromMemory = Load(text);
    for (const auto& c : cases) {
        SizedStream stream(text, c.chunk, c.size);
        ParseResult result;
        ParseDocumentPtr doc(ParseDocumentLoad(&stream, "a.cfg", nullptr, nullptr, &result));
        ASSERT_TRUE(doc) << c.size;
        EXPECT_EQ(result, Parse_OK) << c.size;
        EXPECT_EQ(Saved(doc.get()), text) << c.size << " " << c.chunk;
        EXPECT_EQ(Tree(doc.get()), Tree(fromMemory.get())) << c.size;
    }
}

TEST(DocumentBytes, SavedFileIsTheTextAndReplacesTheOldOneWhole) {
    TempDir dir;
    const std::string path = dir.File("a.cfg");
    const std::string text = "# kept\r\nwidth = 640\r\n";
    WriteFile(path, "old contents");
    ParseDocumentPtr doc = Load(text);
    EXPECT_EQ(ParseDocumentSaveFile(doc.get(), path.c_str()), Parse_OK);
    EXPECT_EQ(ReadFile(path), text);
    // A folder cannot take the file's place: the save fails and leaves the folder as it was.
    EXPECT_NE(ParseDocumentSaveFile(doc.get(), dir.File("").c_str()), Parse_OK);
    char error[256];
    ParseDocumentError(doc.get(), error, sizeof error);
    EXPECT_NE(std::string(error), "");
}

// A stream whose Write takes nothing: the save ends, as one the stream refuses.
class TakesNothing : public ZelIO {
public:
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void*, uint64_t) override {
        ++calls;
        return 0;
    }
    int calls = 0;
};

TEST(DocumentBytes, StreamThatTakesNothingEndsTheSave) {
    ParseDocumentPtr doc = Load("width = 640\r\nheight = 480\r\n");
    TakesNothing out;
    EXPECT_EQ(ParseDocumentSave(doc.get(), &out), Parse_Error_Write);
    EXPECT_GE(out.calls, 1);
    EXPECT_LE(out.calls, 4);
}

// A fault asked for at the count or past it: nothing, and nothing read beyond the faults.
TEST(DocumentFaults, AFaultPastTheLastIsNone) {
    ParseDocumentPtr doc = Load("word\r\nx = 1\r\n}\r\n");
    ASSERT_EQ(ParseDocumentFaultCount(doc.get()), 2u);
    for (uint64_t index : {uint64_t{2}, uint64_t{3}, UINT64_MAX}) {
        char text[64] = "left as it was";
        EXPECT_EQ(ParseDocumentFault(doc.get(), index, text, sizeof text), Parse_OK);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(ParseDocumentWarning(doc.get(), index, text, sizeof text), Parse_OK);
    }
    char text[64];
    EXPECT_EQ(ParseDocumentFault(doc.get(), 1, text, sizeof text), Parse_Error_Corrupt);
    EXPECT_STREQ(text, "a.cfg:3:1: '}' closes no section");
}

TEST(DocumentBytes, StreamThatRefusesBytesIsAWriteError) {
    ParseDocumentPtr doc = Load("width = 640\r\n");
    FailingStream out;
    out.writesAllowed = 4;
    EXPECT_EQ(ParseDocumentSave(doc.get(), &out), Parse_Error_Write);
}

// ---- The tree agrees with the library's own parse --------------------------------------------

// A table for every level the document has: a catch-all reading each value with ReadString,
// and for each section name a Table entry of its own level's table, so that the library's parse
// of the text logs every item it reads, with its path.
struct Level {
    std::string prefix;
    std::string* log;
    std::vector<ParseVar> table;
    std::vector<std::unique_ptr<Level>> inner;
    std::vector<std::string> names;
};

ParseResult LogValue(ParseObject* parser, void* data, ParseVar* entry) {
    Level* level = static_cast<Level*>(data);
    parser->SkipWhitespace();
    uint64_t length = 0;
    std::string value(1 << 16, '\0');
    ParseResult result = parser->ReadString(&value[0], value.size(), &length);
    value.resize(length);
    *level->log += level->prefix + entry->name + " = " + Shown(value) + "\n";
    return result;
}

void BuildLevel(const ParseNode* section, Level* level) {
    for (const ParseNode* node = ParseNodeFirst(section); node; node = ParseNodeNext(node)) {
        if (ParseNodeKind(node) != Parse_Node_Section) continue;
        uint64_t length;
        const char* text = ParseNodeText(node, &length);
        std::string name(text, length);
        bool known = false;
        for (size_t i = 0; i < level->names.size(); ++i) {
            if (level->names[i] == name) {
                BuildLevel(node, level->inner[i].get());
                known = true;
            }
        }
        if (known) continue;
        level->names.push_back(name);
        level->inner.push_back(std::make_unique<Level>());
        Level* inner = level->inner.back().get();
        inner->prefix = level->prefix + name + ".";
        inner->log = level->log;
        BuildLevel(node, inner);
    }
}

// The sections' log lines ("name {") come from their before functions.
ParseResult LogSection(ParseObject*, void* record, ParseVar* entry) {
    Level* outer = static_cast<Level*>(record);
    *outer->log += outer->prefix + entry->name + " {\n";
    return Parse_OK;
}

void FinishTables(Level* level) {
    level->table.clear();
    for (size_t i = 0; i < level->names.size(); ++i) {
        FinishTables(level->inner[i].get());
        ParseVar section{};
        section.name = level->names[i].c_str();
        section.type = Parse_Type_Table;
        section.data1 = ParseCell(level->inner[i]->table.data());
        section.data2 = ParseCell(level->inner[i].get());
        section.before = LogSection;
        section.flags = Parse_Flag_Multiple;
        level->table.push_back(section);
    }
    ParseVar all{};
    all.type = Parse_Type_Callback;
    all.data1 = ParseCell(LogValue);
    all.data2 = ParseCell(level);
    all.data3 = ParseCell(Parse_Callback_Direct);
    all.flags = Parse_Flag_Any_Name | Parse_Flag_Multiple;
    level->table.push_back(all);
    level->table.push_back(ParseVar{});
}

// The items and sections of the document's tree, as the parse's log writes them.
void ItemsOf(const ParseNode* level, const std::string& prefix, std::string* log) {
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        uint64_t length;
        const char* text = ParseNodeText(node, &length);
        const std::string name(text, length);
        if (ParseNodeKind(node) == Parse_Node_Item)
            *log += prefix + name + " = " + Shown(NodeValue(node)) + "\n";
        if (ParseNodeKind(node) == Parse_Node_Section) {
            *log += prefix + name + " {\n";
            ItemsOf(node, prefix + name + ".", log);
        }
    }
}

TEST(DocumentTree, ReadsEveryCleanTextAsTheLibrarysParseDoes) {
    for (const char* text : kCleanTexts) {
        ParseDocumentPtr doc = Load(text);
        ASSERT_TRUE(doc);
        EXPECT_EQ(Faults(doc.get()), std::vector<std::string>()) << text;
        std::string parsed;
        Level top;
        top.log = &parsed;
        BuildLevel(ParseDocumentRoot(doc.get()), &top);
        FinishTables(&top);
        ZelMemIO in(text, strlen(text));
        ParseObject* parser = ParseOpen(&in);
        // A text in memory keeps its byte-order mark, which a file opener drops.
        if (strncmp(text, "\xEF\xBB\xBF", 3) == 0) {
            in.OpenRead(text + 3, strlen(text) - 3);
        }
        EXPECT_EQ(parser->Parse(top.table.data(), &top), Parse_OK) << text;
        ParseClose(parser);
        std::string documented;
        ItemsOf(ParseDocumentRoot(doc.get()), "", &documented);
        EXPECT_EQ(documented, parsed) << text;
    }
}

TEST(DocumentTree, ElementsOfATextInOrder) {
    ParseDocumentPtr doc = Load(
        "# head\r\nwidth = 640\r\nCONTAINER scene = {\r\n\t// in\r\n\tname = {a b}\r\n}\r\nlist = {1 2 3}\r\n"
        "x = {}\r\nodd = }x\r\n");
    EXPECT_EQ(Tree(doc.get()),
              "# head\n"
              "width = 640\n"
              "CONTAINER\n"
              "scene {\n"
              "scene.# in\n"
              "scene.name = a b\n"
              "list = 1 2 3\n"
              "x {\n"
              "odd = }x\n");
    const ParseNode* scene = ParseDocumentFind(doc.get(), "scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(ParseNodeLine(scene), 3u);
    EXPECT_EQ(ParseNodeColumn(scene), 11u);
    EXPECT_EQ(ParseNodeKind(ParseNodeNext(ParseNodeFirst(scene))), Parse_Node_Item);
}

// ---- Faults --------------------------------------------------------------------------------

struct FaultCase {
    const char* text;
    ParseResult first;
    std::vector<std::string> faults;
    std::vector<std::string> warnings;
};

TEST(DocumentFaults, EveryFaultOfATextInOneLoad) {
    const std::string nul("bin\0ary = 1\r\n", 13);
    const std::vector<FaultCase> cases = {
        // A braced value whose items the end of the text cuts off is a string, cut off too.
        {"window = {\r\n\tx = 1\r\n",
         Parse_Error_Unexpected_EOF,
         {"a.cfg:3:1: end of file inside the value of 'window' begun at line 1"},
         {"a.cfg:1:10: warning: the braced value of 'window' is read as a string: read as a section's items "
          "it has a fault (3:1: end of file inside section 'window' opened at line 1)"}},
        // After CONTAINER it is a section whatever it holds.
        {"CONTAINER window = {\r\n\tx = 1\r\n",
         Parse_Error_Unexpected_EOF,
         {"a.cfg:3:1: end of file inside section 'window' opened at line 1"},
         {}},
        {"CONTAINER a = {\r\n\tCONTAINER b = {\r\n\t\tc = 1\r\n",
         Parse_Error_Unexpected_EOF,
         {"a.cfg:4:1: end of file inside section 'a.b' opened at line 2",
          "a.cfg:4:1: end of file inside section 'a' opened at line 1"},
         {}},
        // The string of a holds the raw '{' of b.
        {"a = {\r\n\tb = {\r\n\t\tc = 1\r\n",
         Parse_Error_String,
         {"a.cfg:2:6: the braced value of 'a', begun at 1:5, holds a raw '{' (a '}' missing before it, or "
          "write it as \\{)"},
         {"a.cfg:1:5: warning: the braced value of 'a' is read as a string: read as a section's items it has "
          "a fault (4:1: end of file inside the value of 'a.b' begun at line 2)"}},
        {"x = 1\r\n}\r\ny = 2\r\n}\r\n",
         Parse_Error_Corrupt,
         {"a.cfg:2:1: '}' closes no section", "a.cfg:4:1: '}' closes no section"},
         {}},
        {"word\r\ns = {\r\n\tx = 1\r\n\toops\r\n}\r\n",
         Parse_Error_Corrupt,
         {"a.cfg:1:1: 'word' has no '=' and no entry here takes bare words"},
         {"a.cfg:2:5: warning: the braced value of 's' is read as a string: read as a section's items it has "
          "a fault (4:2: 's.oops' has no '=' and no entry here takes bare words)"}},
        {"CONTAINER s = {\r\n\tx = 1\r\n\toops\r\n}\r\n",
         Parse_Error_Corrupt,
         {"a.cfg:3:2: 's.oops' has no '=' and no entry here takes bare words"},
         {}},
        // An octal escape takes the two characters after its first digit, a brace too.
        {"v = {\\30}\r\nw = 1\r\n",
         Parse_Error_Unexpected_EOF,
         {"a.cfg:3:1: end of file inside the value of 'v' begun at line 1"},
         {}},
        {"title = {never closed\r\n",
         Parse_Error_Unexpected_EOF,
         {"a.cfg:2:1: end of file inside the value of 'title' begun at line 1"},
         {}},
        // A string ends at its first '}', as ReadString reads it: what follows is read on.
        {"bad = {a {b} c}\r\n",
         Parse_Error_String,
         {"a.cfg:1:10: the braced value of 'bad', begun at 1:7, holds a raw '{' (a '}' missing before it, or "
          "write it as \\{)"},
         {"a.cfg:1:14: warning: 'c}' is the last word of the text, without '=': it is not read"}},
        {"# {open block\r\nx = 1\r\n",
         Parse_Error_Unexpected_EOF,
         {"a.cfg:3:1: end of file inside a block of the comment at line 1"},
         {}},
        // The parse drops a last word, or a name and '=', that the end of the text cuts off.
        {"x = 1\r\ny =\r\n",
         Parse_OK,
         {},
         {"a.cfg:2:1: warning: the text ends before the value of 'y': the item is not read"}},
        {"x = 1\r\nlast",
         Parse_OK,
         {},
         {"a.cfg:2:1: warning: 'last' is the last word of the text, without '=': it is not read"}},
        {"x = 1\x04 after\r\n",
         Parse_Error_Corrupt,
         {"a.cfg:1:6: the byte 0x04 ends the text here: the 8 bytes after it are not read"},
         {}},
        {"\xEF\xBB\xBF"
         "a\r\nb = 1\r\n",
         Parse_Error_Corrupt,
         {"a.cfg:1:1: 'a' has no '=' and no entry here takes bare words"},
         {}},
        // "}}" is one token: it closes b, and a, left open, is a string holding b's raw '{'.
        {"a = {b = {c = 1}}\r\n",
         Parse_Error_String,
         {"a.cfg:1:10: the braced value of 'a', begun at 1:5, holds a raw '{' (a '}' missing before it, or "
          "write it as \\{)",
          "a.cfg:1:17: '}' closes no section"},
         {"a.cfg:1:5: warning: the braced value of 'a' is read as a string: read as a section's items it has "
          "a fault (2:1: end of file inside section 'a' opened at line 1)"}},
        {"CONTAINER a = {b = {c = 1}}\r\n",
         Parse_Error_Unexpected_EOF,
         {"a.cfg:2:1: end of file inside section 'a' opened at line 1"},
         {"a.cfg:1:26: warning: 'a.b.c' = 1}: this '}' belongs to the word for a program that reads a number "
          "or a word; the section then stays open: put a space before it",
          "a.cfg:1:26: warning: this '}}' closes one section: the second '}' is part of its token; put a "
          "space between them"}},
    };
    for (const FaultCase& c : cases) {
        ParseResult result;
        ParseDocumentPtr doc = Load(c.text, &result);
        ASSERT_TRUE(doc);
        EXPECT_EQ(result, c.first) << c.text;
        EXPECT_EQ(Faults(doc.get()), c.faults) << c.text;
        EXPECT_EQ(Warnings(doc.get()), c.warnings) << c.text;
        EXPECT_EQ(Saved(doc.get()), c.text);
    }
    ParseResult result;
    ParseDocumentPtr binary = Load(nul, &result);
    EXPECT_EQ(result, Parse_Error_Corrupt);
    EXPECT_EQ(Faults(binary.get()),
              std::vector<std::string>{"a.cfg:1:4: a NUL byte: the file holds binary data, not text"});
}

// The places and texts are those the library's own parse gives for the same fault.
TEST(DocumentFaults, PlaceAndTextAsTheParseGivesThem) {
    const char* const texts[] = {
        "CONTAINER server = {\r\n\tCONTAINER map = {\r\n\t\tname = x\r\n\r\n",
        "x = 1\r\n  }\r\n",
        "# {cut\r\n",
        "CONTAINER s = {\r\n\tx = 1\r\n\t  loose\r\n}\r\n",
    };
    for (const char* text : texts) {
        ParseDocumentPtr doc = Load(text);
        ASSERT_FALSE(Faults(doc.get()).empty()) << text;
        Level top;
        std::string log;
        top.log = &log;
        BuildLevel(ParseDocumentRoot(doc.get()), &top);
        FinishTables(&top);
        ZelMemIO in(text, strlen(text));
        ParseObject* parser = ParseOpen(&in);
        strcpy(parser->mFileName, "a.cfg");
        EXPECT_NE(parser->Parse(top.table.data(), &top), Parse_OK);
        char detail[512];
        parser->GetErrorDetail(detail, sizeof detail);
        ParseClose(parser);
        EXPECT_EQ(Faults(doc.get()).front(), detail) << text;
    }
}

TEST(DocumentFaults, TenThousandFaultsThenOneThatCountsTheRest) {
    std::string text;
    for (int i = 0; i < 10005; ++i) text += "w\n";
    text += "x = 1\n";
    ParseDocumentPtr doc = Load(text);
    const std::vector<std::string> faults = Faults(doc.get());
    ASSERT_EQ(faults.size(), 10001u);
    EXPECT_EQ(faults[9999], "a.cfg:10000:1: 'w' has no '=' and no entry here takes bare words");
    EXPECT_EQ(faults[10000], "a.cfg:10001:1: 5 more faults from here on are not listed");
    EXPECT_EQ(Saved(doc.get()), text);
    text.erase(text.size() - 8, 2);
    EXPECT_EQ(Faults(Load(text).get()).back(), "a.cfg:10001:1: 4 more faults from here on are not listed");
}

// A section one level deeper than a parse goes is a fault at its brace, as the parse's own, with
// CONTAINER before it or not; whether a braced value there is a section does not hang on its
// depth. One level less is read whole.
TEST(DocumentFaults, NestingBeyondTheLimitIsAFault) {
    for (const char* open : {"s = {\n", "CONTAINER s = {\n"}) {
        std::string text;
        for (int i = 0; i < Parse_Max_Depth; ++i) text += open;
        text += "x = 1\n";
        for (int i = 0; i < Parse_Max_Depth; ++i) text += "}\n";
        ParseDocumentPtr doc = Load(text);
        const bool container = open[0] == 'C';
        const std::vector<std::string> faults = Faults(doc.get());
        ASSERT_EQ(faults.size(), 1u) << open;
        EXPECT_EQ(faults[0].rfind(container ? "a.cfg:256:15: 's.s.s." : "a.cfg:256:5: 's.s.s.", 0), 0u)
            << faults[0];
        EXPECT_NE(faults[0].find("' is nested deeper than 256 levels"), std::string::npos);
        EXPECT_EQ(Warnings(doc.get()), std::vector<std::string>());
        EXPECT_EQ(Saved(doc.get()), text);
        // A braced string there is no fault.
        std::string strings;
        for (int i = 1; i < Parse_Max_Depth; ++i) strings += open;
        strings += "s = {a b}\n";
        for (int i = 1; i < Parse_Max_Depth; ++i) strings += "}\n";
        EXPECT_EQ(Faults(Load(strings).get()), std::vector<std::string>());
        std::string within;
        for (int i = 1; i < Parse_Max_Depth; ++i) within += open;
        within += "x = 1\n";
        for (int i = 1; i < Parse_Max_Depth; ++i) within += "}\n";
        ParseDocumentPtr whole = Load(within);
        EXPECT_EQ(Faults(whole.get()), std::vector<std::string>());
        EXPECT_EQ(Warnings(whole.get()), std::vector<std::string>());
        const ParseNode* node = ParseDocumentRoot(whole.get());
        for (int i = 1; i < Parse_Max_Depth; ++i) {
            node = ParseNodeFirst(node);
            if (container) node = ParseNodeNext(node);
            ASSERT_NE(node, nullptr);
            ASSERT_EQ(ParseNodeKind(node), Parse_Node_Section);
        }
    }
}

TEST(DocumentFaults, FilesThatCannotBeRead) {
    TempDir dir;
    ParseResult result = Parse_OK;
    EXPECT_EQ(ParseDocumentLoadFile(dir.File("missing.cfg").c_str(), nullptr, nullptr, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Open);
    result = Parse_OK;
    EXPECT_EQ(ParseDocumentLoadFile(dir.File("").c_str(), nullptr, nullptr, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Open);
    ChunkStream failing("x = 1\r\n", 2);
    failing.FailFromNow();
    EXPECT_EQ(ParseDocumentLoad(&failing, nullptr, nullptr, nullptr, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Invalid_File);
}

TEST(DocumentFaults, ProgressMovesOnToAHundred) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "item = " + std::to_string(i) + "\r\n";
    ChunkStream in(text, 4096);
    std::vector<int32_t> seen;
    ParseResult result;
    ParseDocumentPtr doc(ParseDocumentLoad(
        &in, "a.cfg",
        [](ParseObject* parser, void* data, int32_t percent) -> int32_t {
            EXPECT_EQ(parser, nullptr);
            static_cast<std::vector<int32_t>*>(data)->push_back(percent);
            return 0;
        },
        &seen, &result));
    ASSERT_TRUE(doc);
    ASSERT_FALSE(seen.empty());
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
    EXPECT_EQ(seen.back(), 100);
    // A stream without a size gives no percentage to show.
    class NoSize : public ChunkStream {
    public:
        using ChunkStream::ChunkStream;
        int64_t GetSize() override { return 0; }
    } unsized(text, 4096);
    seen.clear();
    ParseDocumentPtr again(ParseDocumentLoad(
        &unsized, "a.cfg",
        [](ParseObject*, void* data, int32_t percent) -> int32_t {
            static_cast<std::vector<int32_t>*>(data)->push_back(percent);
            return 0;
        },
        &seen, &result));
    ASSERT_TRUE(again);
    EXPECT_EQ(seen, std::vector<int32_t>());
}

// ---- Faults alone ---------------------------------------------------------------------------

// The texts of every fault, nesting just within and beyond the limit, and more faults than
// are listed.
std::vector<std::string> CheckedTexts() {
    std::vector<std::string> texts = AllTexts();
    for (int depth : {Parse_Max_Depth - 1, Parse_Max_Depth, Parse_Max_Depth + 1}) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "s = {\n";
        text += "x = {1\n";
        for (int i = 0; i < depth; ++i) text += "}\n";
        texts.push_back(text);
    }
    std::string words;
    for (int i = 0; i < 10005; ++i) words += i % 7 ? "w\n" : "}\n";
    texts.push_back(words);
    texts.push_back("a = {\r\n\tb = {\r\n\t\tc = 1\r\n");
    texts.push_back("v = {\\30}\r\nw = 1\r\n");
    texts.push_back("x = 1\r\ny =\r\n");
    texts.push_back("word\r\ns = {\r\n\tx = 1\r\n\toops\r\n}\r\n");
    return texts;
}

std::vector<int32_t> Percents(ZelIO* stream, bool check) {
    std::vector<int32_t> seen;
    ParseResult result;
    const auto meter = [](ParseObject*, void* data, int32_t percent) -> int32_t {
        static_cast<std::vector<int32_t>*>(data)->push_back(percent);
        return 0;
    };
    ParseDocumentPtr doc(check ? ParseDocumentCheck(stream, "a.cfg", meter, &seen, &result)
                               : ParseDocumentLoad(stream, "a.cfg", meter, &seen, &result));
    EXPECT_TRUE(doc);
    return seen;
}

TEST(DocumentCheck, SameFaultsAndResultAsTheLoadWithNothingElseKept) {
    for (const std::string& text : CheckedTexts()) {
        ParseResult loaded;
        ParseDocumentPtr doc = Load(text, &loaded);
        ChunkStream chunks(text, 7);
        OneByteStream oneByte(text);
        for (ZelIO* stream : {static_cast<ZelIO*>(&chunks), static_cast<ZelIO*>(&oneByte)}) {
            ParseResult checked = Parse_Error_Memory;
            ParseDocumentPtr faults(ParseDocumentCheck(stream, "a.cfg", nullptr, nullptr, &checked));
            ASSERT_TRUE(faults) << Shown(text);
            EXPECT_EQ(checked, loaded) << Shown(text);
            EXPECT_EQ(Faults(faults.get()), Faults(doc.get())) << Shown(text);
            // Otherwise as a document of no bytes: no elements, nothing saved, and a value set
            // as in an empty text.
            EXPECT_EQ(ParseNodeFirst(ParseDocumentRoot(faults.get())), nullptr);
            EXPECT_EQ(Saved(faults.get()), "");
            ParseDocumentPtr empty = Load("");
            ASSERT_EQ(ParseDocumentSet(faults.get(), "s.x", "1 2", 3), Parse_OK);
            ASSERT_EQ(ParseDocumentSet(empty.get(), "s.x", "1 2", 3), Parse_OK);
            EXPECT_EQ(Saved(faults.get()), Saved(empty.get()));
        }
    }
    // The meter moves on as it does for the load.
    std::string text;
    for (int i = 0; i < 500; ++i) text += "item = {\r\n\tx = " + std::to_string(i) + "\r\n}\r\n";
    ChunkStream forLoad(text, 4096), forCheck(text, 4096);
    const std::vector<int32_t> percents = Percents(&forLoad, false);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(Percents(&forCheck, true), percents);
    EXPECT_EQ(ParseDocumentCheck(nullptr, "a.cfg", nullptr, nullptr, nullptr), nullptr);
}

// ---- The writers' layout -------------------------------------------------------------------

std::string Formatted(const ParseDocument* doc, bool slash) {
    ZelMemIO out;
    ParseObject* writer = ParseOpen(&out);
    writer->SetSlashComments(slash);
    EXPECT_EQ(ParseDocumentWrite(doc, writer), Parse_OK);
    EXPECT_EQ(ParseClose(writer), Parse_OK);
    return std::string(out.Data(), out.Size());
}

TEST(DocumentLayout, WrittenTextReadsBackAsTheSameTreeAndStaysSo) {
    for (const char* text : kCleanTexts) {
        for (bool slash : {false, true}) {
            ParseDocumentPtr doc = Load(text);
            const std::string formatted = Formatted(doc.get(), slash);
            ParseDocumentPtr again = Load(formatted);
            EXPECT_EQ(Faults(again.get()), std::vector<std::string>()) << formatted;
            EXPECT_EQ(Tree(again.get()), Tree(doc.get())) << text;
            EXPECT_EQ(Formatted(again.get(), slash), formatted) << text;
        }
    }
}

TEST(DocumentLayout, CommentsStayInTheirPlaces) {
    ParseDocumentPtr doc = Load(
        "# head\nwidth=640 // why\nwindow = {   x = 1\n # inner\n  y = {a  b}\n}\nCONTAINER s = {\nz = "
        "1\n}\n");
    EXPECT_EQ(Formatted(doc.get(), false),
              "# head\r\n"
              "width = 640\r\n"
              "# why\r\n"
              "window = {\r\n"
              "\tx = 1\r\n"
              "\t# inner\r\n"
              "\ty = {a  b}\r\n"
              "}\r\n"
              "\r\n"
              "CONTAINER s = {\r\n"
              "\tz = 1\r\n"
              "}\r\n"
              "\r\n");
    EXPECT_EQ(Formatted(doc.get(), true).substr(0, 34), "// head\r\nwidth = 640\r\n// why\r\nwind");
}

// A reader drops the bytes EF BB BF at the very start of a text as a byte-order mark: a first
// name that begins with them is written after a space, and a name anywhere else as it is.
TEST(DocumentLayout, NameThatBeginsLikeAByteOrderMarkIsNotWrittenFirst) {
    const std::string mark = "\xEF\xBB\xBF", partial = mark.substr(0, 2);
    struct Case {
        std::string text, formatted;
    };
    const std::vector<Case> cases = {
        {" " + mark + "a = 1\n", " " + mark + "a = 1\r\n"},
        {mark + mark + "a = 1\n", " " + mark + "a = 1\r\n"},
        {"\n\t" + mark + "s = {x = 1}\n", " " + mark + "s = {\r\n\tx = 1\r\n}\r\n\r\n"},
        {"# first\n " + mark + "a = 1\n", "# first\r\n" + mark + "a = 1\r\n"},
        {"b = 2\n " + mark + "a = 1\n", "b = 2\r\n" + mark + "a = 1\r\n"},
        {"s = {\n " + mark + "a = 1\n}\n", "s = {\r\n\t" + mark + "a = 1\r\n}\r\n\r\n"},
        {" " + partial + "a = 1\n", partial + "a = 1\r\n"},
    };
    for (const Case& c : cases) {
        ParseDocumentPtr doc = Load(c.text);
        ASSERT_EQ(Faults(doc.get()), std::vector<std::string>()) << Shown(c.text);
        EXPECT_EQ(Shown(Formatted(doc.get(), false)), Shown(c.formatted)) << Shown(c.text);
    }
    // After bytes of the caller's the name is not first: it is written as it is.
    ParseDocumentPtr doc = Load(" " + mark + "a = 1\n");
    ZelMemIO out;
    ParseObject* writer = ParseOpen(&out);
    writer->WriteComment("head");
    EXPECT_EQ(ParseDocumentWrite(doc.get(), writer), Parse_OK);
    EXPECT_EQ(ParseClose(writer), Parse_OK);
    EXPECT_EQ(Shown(std::string(out.Data(), out.Size())), Shown("#head\r\n" + mark + "a = 1\r\n"));
}

// A last word, or a name and its '=', that the end of the text cuts off is no element, and is
// written last as it stands: the elements before it read back as they were.
TEST(DocumentLayout, WordsTheEndOfTheTextCutsOffAreWrittenLast) {
    const struct {
        const char* text;
        const char* formatted;
    } cases[] = {
        {"x = 1\nCONTAINER\nword", "x = 1\r\nCONTAINER\r\nword"},
        {"s = {\n a = 1\n}\nlast =  \n", "s = {\r\n\ta = 1\r\n}\r\n\r\nlast ="},
        {"x = 1\n", "x = 1\r\n"},
    };
    for (const auto& c : cases) {
        ParseDocumentPtr doc = Load(c.text);
        const std::string formatted = Formatted(doc.get(), false);
        EXPECT_EQ(Shown(formatted), Shown(c.formatted)) << c.text;
        EXPECT_EQ(Tree(Load(formatted).get()), Tree(doc.get())) << c.text;
    }
}

TEST(DocumentLayout, DocumentWithFaultsIsNotWritten) {
    ParseDocumentPtr doc = Load("word\r\nx = 1\r\n");
    ZelMemIO out;
    ParseObject* writer = ParseOpen(&out);
    EXPECT_EQ(ParseDocumentWrite(doc.get(), writer), Parse_Error_Corrupt);
    ParseClose(writer);
    EXPECT_EQ(out.Size(), 0u);
}

}  // namespace
