// What a caller's functions see of the reader while a parse runs: the line, the stream's
// position and the push-back stack, before they read anything, and what they then read. The
// parse loop reads a buffered stream's area in place and a caller's stream without an area a
// character at a time; every function must find the reader the same over both, and over
// buffered streams whose tiny buffers end in the middle of names, values and line ends.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_streams.h"
#include "zelparse.h"

namespace {

struct Record {
    int32_t a;
    int32_t def;
    char fixed[16];
    const char* dynamic;
    int32_t x;
    int32_t y;
};

std::string* gLog = nullptr;

// The reader as a function finds it: line, stream position, stack (bottom first).
void View(ParseObject* parser, const char* who) {
    std::string& log = *gLog;
    log += std::string(" ") + who + ":L" + std::to_string(parser->mLineNumber) + " P" +
           std::to_string(parser->mIO->GetPosition()) + " S[";
    for (int32_t i = 0; i < parser->mPushCount; ++i) log += std::to_string(parser->mPushBack[i]) + ",";
    log += "]";
}

ParseResult Before(ParseObject* parser, void*, ParseVar* entry) {
    View(parser, (std::string("before ") + (entry->name ? entry->name : "-")).c_str());
    return Parse_OK;
}

ParseResult After(ParseObject* parser, void*, ParseVar* entry) {
    View(parser, (std::string("after ") + (entry->name ? entry->name : "-")).c_str());
    return Parse_OK;
}

// A value function in the plain brace mode: one token.
ParseResult OneToken(ParseObject* parser, void*, ParseVar*) {
    View(parser, "token");
    char word[16];
    const ParseResult result = parser->GetToken(word, sizeof word);
    *gLog += " got " + std::to_string(result) + (result == Parse_OK ? std::string(word) : std::string());
    return result;
}

// A direct value function: the value as a string, braces and all.
ParseResult Direct(ParseObject* parser, void*, ParseVar*) {
    View(parser, "direct");
    char value[16];
    uint64_t count = 0;
    const ParseResult result = parser->ReadString(value, sizeof value, &count);
    *gLog += " got " + std::to_string(result) + ":" + std::to_string(count);
    return result;
}

// Reads its block's characters through the closing brace itself.
ParseResult ReadsBrace(ParseObject* parser, void*, ParseVar*) {
    View(parser, "brace");
    for (int c = parser->ReadChar(); c != -1 && c != '}'; c = parser->ReadChar())
        *gLog += std::to_string(c) + ".";
    return Parse_OK;
}

// A container's function: its block's characters one at a time, up to the closing brace.
ParseResult Container(ParseObject* parser, ParseVar*, const char* name) {
    View(parser, (std::string("container ") + (name ? name : "-")).c_str());
    for (int c = parser->ReadChar(); c != -1 && c != '}'; c = parser->ReadChar())
        *gLog += std::to_string(c) + ".";
    return Parse_OK;
}

// The bare-word function: "skip" goes on as a name no entry takes; any other word is refused.
ParseResult BareWord(ParseObject* parser, void* data, ParseVar*) {
    View(parser, (std::string("bare ") + static_cast<const char*>(data)).c_str());
    return std::strcmp(static_cast<const char*>(data), "skip") == 0 ? Parse_OK : Parse_Error_Corrupt;
}

// The catch-all takes every other item as a string.
ParseResult CatchAll(ParseObject* parser, void*, ParseVar* entry) {
    View(parser, (std::string("any ") + entry->name).c_str());
    char value[16];
    return parser->ReadString(value, sizeof value);
}

int32_t Abort(ParseObject* parser, void*) {
    View(parser, "abort");
    return 0;
}

// The whole parse over one stream: every function's view, then the result, the detail, the
// reader after Parse returned, and the rest of the stream read a character at a time.
std::string ParseLog(ZelIO* stream, bool abortProc) {
    std::string log;
    gLog = &log;
    Record record{};
    ParseVar box[] = {{"x", Parse_Type_Int, offsetof(Record, x), 4, {0, 0}}, {}};
    ParseVar inner[] = {
        {"x", Parse_Type_Int, offsetof(Record, x), 4, {0, 0}, {}, {}, Before, After},
        {"y", Parse_Type_Int, offsetof(Record, y), 4, {0, 0}},
        {nullptr, Parse_Type_Container, 0, 0, {box}, {&record}, {}, Before, After},
        {},
    };
    ParseVar table[] = {
        {"a", Parse_Type_Int, offsetof(Record, a), 4, {0, 0}, {}, {}, Before, After, Parse_Flag_Multiple},
        {"def", Parse_Type_Int, offsetof(Record, def), 4, {0, 0}, {7}, {}, Before, After, Parse_Flag_Default},
        {"fixed",
         Parse_Type_String,
         offsetof(Record, fixed),
         0,
         {sizeof Record::fixed},
         {},
         {},
         nullptr,
         After,
         Parse_Flag_Multiple},
        {"dynamic",
         Parse_Type_String,
         offsetof(Record, dynamic),
         0,
         {0},
         {},
         {},
         Before,
         nullptr,
         Parse_Flag_Multiple},
        {"token", Parse_Type_Callback, 0, 0, {OneToken}, {}, {}, nullptr, After, Parse_Flag_Multiple},
        {"direct",
         Parse_Type_Callback,
         0,
         0,
         {Direct},
         {},
         {Parse_Callback_Direct},
         nullptr,
         nullptr,
         Parse_Flag_Multiple},
        {"brace",
         Parse_Type_Callback,
         0,
         0,
         {ReadsBrace},
         {},
         {Parse_Callback_Reads_Brace},
         nullptr,
         nullptr,
         Parse_Flag_Multiple},
        {"sec", Parse_Type_Table, 0, 0, {inner}, {}, {}, Before, After, Parse_Flag_Multiple},
        {"box", Parse_Type_Container, 0, 0, {box}, {}, {Container}, nullptr, After, Parse_Flag_Multiple},
        {nullptr, Parse_Type_Container, 0, 0, {box}, {}, {Container}, Before, After},
        {nullptr, Parse_Type_Callback, 0, 0, {BareWord}},
        {nullptr,
         Parse_Type_Callback,
         0,
         0,
         {CatchAll},
         {},
         {},
         nullptr,
         After,
         Parse_Flag_Any_Name | Parse_Flag_Multiple},
        {},
    };
    ParseObject* parser = ParseOpen(stream);
    if (abortProc) ParseSetAbort(parser, Abort, nullptr);
    const ParseResult result = parser->Parse(table, &record);
    char detail[256];
    parser->GetErrorDetail(detail, sizeof detail);
    // The stream's name, its class's, left out.
    std::string message = detail;
    const std::string name = parser->mFileName;
    for (size_t at = message.find(name); at != std::string::npos; at = message.find(name, at))
        message.replace(at, name.size(), "");
    log += " | " + std::to_string(result) + " " + message;
    View(parser, "returned");
    log += " rest ";
    for (int c = parser->ReadChar(); c != -1; c = parser->ReadChar()) log += std::to_string(c) + ".";
    View(parser, "end");
    ParseClose(parser);
    gLog = nullptr;
    return log;
}

// Every way the parse loop meets the end of a name, a value and a section: each line end form,
// '=' with and without spaces, a tab or 0x04 after a word, comments, the keyword and bare
// words, the end of input at each step.
const char* const kTexts[] = {
    "a = 1\nfixed = two\r\ndynamic = {three}\ra=4",
    "a=1 def\t=\t2\n\n\r\n\r\r\na = 5\x04 a = 6",
    "sec = {\r\n\tx = 1\r\n\ty = 2\r\n}\r\n\r\nsec={x=3}a = 4",
    "token = {word rest}\ntoken = bare\r\ntoken=last\n",
    "direct = {a b}\r\ndirect = plain\tbrace = { 1 2 }\n",
    "box = { 1 2 }\r\nCONTAINER other = { 3 }\r\nCONTAINER\nthird={4}",
    "sec = { CONTAINER other = { x = 3 }\r\n} sec = {\nCONTAINER\r\nnext=\n{\n}\n}\n",
    "# comment\r\n// also { a block\r\n } a = 1\r\nskip there\r\nunknown = value\r\n",
    "a = 1\r\nwrong\r\na = 2",
    "a = 1\r\n}\r\n",
    "sec = {\r\n\tx = 1\r\n",
    "a = 1\r\nsec = { x = 2 } } ",
    "a = 99999999999\r\n",
    "fixed = {a value far too long}\r\n",
    "a = \r\n",
    "a =",
    "a",
    "a\r",
    "\r\n\r\n\t \r",
    "a = 1\r\nx\x04 = 2\r\n",
    "a{b = 1\r\n}\r\nsec = 3\r\n",
    "lone\rcr = 1\rnext = 2\r\r= 3",
    "fixed = a b\tfixed = c\vfixed = d\ffixed = e\rfixed = f\r\nfixed = g{h}\r\nfixed = i}",
    "dynamic = a b\tdynamic = c\rdynamic = d\r\ndynamic = e{f}dynamic = g\x04 dynamic = h",
    "fixed = far-too-long-for-its-array\r\ndynamic = x",
    "sec = { x = 1 }\r\nfixed = {braced}\r\ndynamic = bare\r",
};

TEST(CallerView, FunctionsSeeTheReaderAlikeOverEveryStream) {
    for (const char* text : kTexts) {
        for (bool abortProc : {false, true}) {
            OneByteStream bytes(text);
            const std::string expected = ParseLog(&bytes, abortProc);

            ZelMemIO memory(text, std::strlen(text));
            EXPECT_EQ(ParseLog(&memory, abortProc), expected) << "memory: " << text;

            for (int64_t bufferSize : {1, 2, 3, 5, 8, 64}) {
                ChunkStream chunks(text, 3);
                ZelBufIO buffered;
                ASSERT_TRUE(buffered.Open(&chunks, bufferSize, Zel_Mode_Read));
                EXPECT_EQ(ParseLog(&buffered, abortProc), expected)
                    << "buffer of " << bufferSize << ": " << text;
            }
        }
    }
}

// Entries without functions, whose values the parse loop reads on from its scan of the area:
// the result, the detail, the values stored, and the reader after Parse returned, as a caller
// reading on finds it.
std::string PlainLog(ZelIO* stream, bool abortProc) {
    struct Plain {
        int32_t i, once, ord, req, longName, x, y;
        uint16_t u, bits;
        int32_t h;
        double f;
        uint8_t b, l;
        char s[8];
        const char* d;
    } plain{};
    static const char* const kWords[] = {"one", "two", "three", nullptr};
    static const double kHalf = 0.5;
    std::string log;
    gLog = &log;
    ParseVar section[] = {
        {"x", Parse_Type_Int, offsetof(Plain, x), 4, {0, 0}},
        {"y", Parse_Type_Int, offsetof(Plain, y), 4, {-5, 5}},
        {},
    };
    ParseVar table[] = {
        {"i", Parse_Type_Int, offsetof(Plain, i), 4, {0, 0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {"u",
         Parse_Type_UInt,
         offsetof(Plain, u),
         2,
         {0, 100},
         {},
         {},
         nullptr,
         nullptr,
         Parse_Flag_Multiple},
        {"h", Parse_Type_Hex, offsetof(Plain, h), 4, {0, 0}},
        {"f", Parse_Type_Float, offsetof(Plain, f), 8, {nullptr}, {&kHalf}},
        {"b", Parse_Type_Bool, offsetof(Plain, b), 1, {0, 0}},
        {"l", Parse_Type_List, offsetof(Plain, l), 1, {kWords}, {1}},
        {"bit", Parse_Type_Bit, offsetof(Plain, bits), 2, {4, 0}},
        {"s",
         Parse_Type_String,
         offsetof(Plain, s),
         0,
         {sizeof Plain::s},
         {},
         {},
         nullptr,
         nullptr,
         Parse_Flag_Multiple},
        {"d", Parse_Type_String, offsetof(Plain, d), 0, {0}},
        {"sec", Parse_Type_Table, 0, 0, {section}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {"box", Parse_Type_Table, 0, 0, {section}},
        {"once", Parse_Type_Int, offsetof(Plain, once), 4, {0, 0}},
        {"req",
         Parse_Type_Int,
         offsetof(Plain, req),
         4,
         {0, 0},
         {},
         {},
         nullptr,
         nullptr,
         Parse_Flag_Required,
         1},
        {"ord", Parse_Type_Int, offsetof(Plain, ord), 4, {0, 0}, {}, {}, nullptr, nullptr, 0, 2},
        {"geometry8",
         Parse_Type_Int,
         offsetof(Plain, longName),
         4,
         {0, 0},
         {},
         {},
         nullptr,
         nullptr,
         Parse_Flag_Multiple},
        {},
    };
    ParseObject* parser = ParseOpen(stream);
    if (abortProc) ParseSetAbort(parser, Abort, nullptr);
    const ParseResult result = parser->Parse(table, &plain);
    char detail[256];
    parser->GetErrorDetail(detail, sizeof detail);
    std::string message = detail;
    const std::string name = parser->mFileName;
    for (size_t at = message.find(name); at != std::string::npos; at = message.find(name, at))
        message.replace(at, name.size(), "");
    log += " | " + std::to_string(result) + " " + message + " |";
    for (int32_t v : {plain.i, plain.once, plain.ord, plain.req, plain.longName, plain.x, plain.y, plain.h,
                      int32_t{plain.u}, int32_t{plain.bits}, int32_t{plain.b}, int32_t{plain.l}})
        log += " " + std::to_string(v);
    log += " " + std::to_string(plain.f) + " [" + std::string(plain.s, strnlen(plain.s, sizeof plain.s)) +
           "] [" + (plain.d ? plain.d : "-") + "]";
    View(parser, "returned");
    log += " rest ";
    for (int c = parser->ReadChar(); c != -1; c = parser->ReadChar()) log += std::to_string(c) + ".";
    ParseClose(parser);
    gLog = nullptr;
    return log;
}

// Items as the writers write them, "name = value" and a CR LF, of every type, and what breaks
// that form or fails: values cut by the end of input or by 0x04, a brace or a line end right
// after a word, values that are no number or out of range, strings too long, a second value,
// an item before a required one, a section where a word belongs and the reverse, names in
// other cases, a name longer than eight bytes, comments and a stray brace.
const char* const kPlainTexts[] = {
    ("i = 12\r\nu = 7\r\nh = ff\r\nf = 0.25\r\nb = True\r\nl = three\r\nbit = yes\r\ns = word\r\n"
     "d = {two words}\r\nsec = {\r\n\tx = 1\r\n\ty = 2\r\n}\r\ngeometry8 = 3\r\nreq = 4\r\nord = 5\r\n"),
    "\ti = 1\r\n\t\tsec = {\r\n\t\t\tx = 1\r\n\t\t\ty = 9\r\n\t\t}\r\n",
    "I = 1\r\nGEOMETRY8 = 2\r\nGeometry8 = 3\r\ngeometry = 4\r\ngeometry89 = 5\r\nS = up\r\n",
    "i = 1\nu = 2\rh = 3\r\n\r\nf = 4\n\n",
    "i = 12x\r\n",
    "i = abc\r\n",
    "u = 300\r\n",
    "i = 99999999999\r\n",
    "b = maybe\r\n",
    "l = nine\r\n",
    "f = 1e999\r\n",
    "s = far-too-long\r\n",
    "s = {braced, too long}\r\n",
    "s = a}\r\ns = b{c}\r\n",
    "once = 1\r\nonce = 2\r\n",
    "d = one\r\nd = {two}\r\n",
    "box = {\r\n\tx = 1\r\n}\r\nbox = {\r\n\tx = 2\r\n}\r\n",
    "ord = 1\r\n",
    "sec = 5\r\n",
    "i = {1}\r\n",
    "sec = {x = 1}\r\nsec = {\r\n\tx = 2 }\r\nsec = {\r\n\ty = 3}\r\n",
    "sec = {\r\n\tx = 1\r\n",
    "sec = {\r\n\tx = ",
    "i = 12",
    "s = word",
    "i = 1\x04 u = 2\r\n",
    "i = 1\x04",
    "zzz = 1\r\nsecond = {a block}\r\ni = 2\r\n",
    "# comment\r\ni = 1\r\n// another\r\n}\r\n",
    "i = 1\r\n  u = 2   \r\ni =  3\r\ni  = 4\r\n",
};

TEST(CallerView, PlainEntriesReadAlikeOverEveryStream) {
    for (const char* text : kPlainTexts) {
        for (bool abortProc : {false, true}) {
            OneByteStream bytes(text);
            const std::string expected = PlainLog(&bytes, abortProc);

            ZelMemIO memory(text, std::strlen(text));
            EXPECT_EQ(PlainLog(&memory, abortProc), expected) << "memory: " << text;

            for (int64_t bufferSize : {1, 2, 3, 5, 8, 64}) {
                ChunkStream chunks(text, 3);
                ZelBufIO buffered;
                ASSERT_TRUE(buffered.Open(&chunks, bufferSize, Zel_Mode_Read));
                EXPECT_EQ(PlainLog(&buffered, abortProc), expected)
                    << "buffer of " << bufferSize << ": " << text;
            }
        }
    }
}

// The views themselves, over memory: the before function stands before the value, whose first
// character the reader has looked at and given back; the after function after the value's
// word, whose line feed was given back; the default's functions at the end after the line
// feed that followed '}'; Parse returns with that line feed still given back.
TEST(CallerView, FunctionsFindWhatTheReaderGaveBack) {
    const char text[] = "a = 12\r\nsec = {\n x = 3\n}\n";
    ZelMemIO memory(text, sizeof text - 1);
    EXPECT_EQ(ParseLog(&memory, false),
              " before a:L1 P5 S[49,] after a:L1 P8 S[10,]"
              " before sec:L2 P15 S[123,] before x:L3 P22 S[51,] after x:L3 P23 S[10,]"
              " after sec:L4 P25 S[10,] before def:L5 P25 S[] after def:L5 P25 S[]"
              " | 0 "
              " returned:L5 P25 S[] rest  end:L5 P25 S[]");
}

}  // namespace
