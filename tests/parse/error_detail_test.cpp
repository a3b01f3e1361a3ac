// GetErrorDetail: every shape of message, at the place of the value or word at fault, for
// items at the top, one and three sections deep, found through merged tables, containers,
// callbacks, catch-alls and bare words; the same over every stream and every line end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/detail_helpers.h"
#include "support/failing_read_stream.h"
#include "support/temp_dir.h"
#include "zelparse.h"
#include "zeltable.h"

namespace {

struct Record {
    int32_t count;
    uint8_t small;
    uint8_t flag;
    int32_t hex;
    double scale;
    float ratio;
    char name[8];
    const char* note;
    uint8_t mode;
    int32_t merged;
    int32_t inner;
    int32_t first;
    int32_t second;
    int32_t x;
};

double kScaleMin = 0.5;
double kScaleMax = 8.0;
const char* const kModes[] = {"slow", "fast", nullptr};

// The value function: "bad" is the caller's own error, "big" a result of its own.
ParseResult Colour(ParseObject* parser, void*, ParseVar*) {
    char word[32];
    parser->GetToken(word, sizeof word);
    if (std::strcmp(word, "bad") == 0) return parser->Set_Parse_Error_Generic("not a colour");
    if (std::strcmp(word, "big") == 0) return Parse_Error_Too_Large;
    return Parse_OK;
}

// clang-format off
ParseVar kBox[] = {
    {"inner", Parse_Type_Int, offsetof(Record, inner), 4, {0, 5}},
    {},
};
// clang-format on

// A container's function that reads its block with a table of its own.
ParseResult ReadBox(ParseObject* parser, ParseVar*, const char*) {
    Record box{};
    return parser->Parse(kBox, &box);
}

// The catch-all: a value "bad" is its own error.
ParseResult TakeAny(ParseObject* parser, void*, ParseVar*) {
    char value[32];
    parser->ReadString(value, sizeof value);
    return std::strcmp(value, "bad") == 0 ? parser->Set_Parse_Error_Generic("no such thing") : Parse_OK;
}

// The bare-word function: "stop" is its own error.
ParseResult TakeWord(ParseObject* parser, void* word, ParseVar*) {
    if (std::strcmp(static_cast<const char*>(word), "stop") == 0)
        return parser->Set_Parse_Error_Generic("stopped here");
    return Parse_OK;
}

// clang-format off
ParseVar kMerged[] = {
    {"merged", Parse_Type_Int, offsetof(Record, merged), 4, {0, 10}},
    {},
};
ParseVar kRequired[] = {
    {"need", Parse_Type_String, offsetof(Record, name), 0, {sizeof Record::name}, {}, {}, nullptr, nullptr,
     Parse_Flag_Required},
    {},
};
ParseVar kOrdered[] = {
    {"first", Parse_Type_Int, offsetof(Record, first), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Required, 1},
    {"second", Parse_Type_Int, offsetof(Record, second), 4, {}, {}, {}, nullptr, nullptr, 0, 2},
    {},
};
ParseVar kAny[] = {
    {nullptr, Parse_Type_Callback, 0, 0, {TakeAny}, {}, {}, nullptr, nullptr, Parse_Flag_Any_Name},
    {},
};
ParseVar kWords[] = {
    {nullptr, Parse_Type_Callback, 0, 0, {TakeWord}},
    {"x", Parse_Type_Int, offsetof(Record, x), 4},
    {},
};
// clang-format on

// One level: every kind of entry, and the section that leads one level deeper (none at the
// deepest).
std::vector<ParseVar> Level(const char* child, ParseVar* childTable) {
    // clang-format off
    std::vector<ParseVar> level = {
        {"count", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
        {"small", Parse_Type_UInt, offsetof(Record, small), 1},
        {"flag", Parse_Type_Bool, offsetof(Record, flag), 1},
        {"hex", Parse_Type_Hex, offsetof(Record, hex), 4},
        {"scale", Parse_Type_Float, offsetof(Record, scale), 8, {&kScaleMin}, {&kScaleMax}},
        {"ratio", Parse_Type_Float, offsetof(Record, ratio), 4},
        {"name", Parse_Type_String, offsetof(Record, name), 0, {sizeof Record::name}},
        {"note", Parse_Type_String, offsetof(Record, note), 0, {0}},
        {"mode", Parse_Type_List, offsetof(Record, mode), 1, {kModes}},
        {nullptr, Parse_Type_Table, 0, 0, {kMerged}},
        {"call", Parse_Type_Callback, 0, 0, {Colour}},
        {"box", Parse_Type_Container, 0, 0, {kBox}, {}, {ReadBox}},
        {nullptr, Parse_Type_Container, 0, 0, {kBox}},
        {"req", Parse_Type_Table, 0, 0, {kRequired}},
        {"ord", Parse_Type_Table, 0, 0, {kOrdered}},
        {"any", Parse_Type_Table, 0, 0, {kAny}},
        {"words", Parse_Type_Table, 0, 0, {kWords}},
    };
    // clang-format on
    if (child) level.push_back({child, Parse_Type_Table, 0, 0, {childTable}});
    level.push_back({});
    return level;
}

// The top level and the sections a, a.b and a.b.c, each with every entry.
struct Levels {
    std::vector<ParseVar> deepest = Level(nullptr, nullptr);
    std::vector<ParseVar> second = Level("c", deepest.data());
    std::vector<ParseVar> first = Level("b", second.data());
    std::vector<ParseVar> top = Level("a", first.data());
};

// A case: lines of text inside the sections of a depth, the place of the detail in them
// (line and column from 1; a column of 0 is one that the depth does not indent, at the end of
// the text) and its message, where {} stands for the path of the sections around, {n} for
// line n of the case and {cn} for column n of a line of it.
struct Shape {
    const char* what;
    std::string lines;
    int line;
    int column;
    std::string message;
    bool endsText = false;  // the text ends inside the case: no section is closed after it
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// clang-format off
const std::vector<Shape> kShapes = {
    {"above an explicit maximum", "count = 9000\n", 1, 9, "'{}count' = 9000 is above its maximum of 64"},
    {"below an explicit minimum", "count = -5\n", 1, 9, "'{}count' = -5 is below its minimum of 1"},
    {"above the maximum of its size", "small = 300\n", 1, 9, "'{}small' = 300 is above its maximum of 255"},
    {"beyond 32 bits, the entry's own limit", "count = 99999999999\n", 1, 9,
     "'{}count' = 99999999999 is above its maximum of 64"},
    {"a hex word beyond 32 bits", "hex = 100000000\n", 1, 7, "'{}hex' = 100000000 is above its maximum of 4294967295"},
    {"above a double's maximum", "scale = 9.5\n", 1, 9, "'{}scale' = 9.5 is above its maximum of 8"},
    {"below a double's minimum", "scale = 0.25\n", 1, 9, "'{}scale' = 0.25 is below its minimum of 0.5"},
    {"beyond a float's finite values", "ratio = 1e39\n", 1, 9,
     "'{}ratio' = 1e39 is above its maximum of 3.4028235e+38"},
    {"a NaN against limits", "scale = +nan\n", 1, 9, "'{}scale' = +nan cannot be checked against its limits of 0.5 and 8"},
    {"not a whole number", "count = many\n", 1, 9, "'{}count' = many is not a whole number"},
    {"not a hexadecimal number", "hex = zz\n", 1, 7, "'{}hex' = zz is not a hexadecimal number"},
    {"not a number", "scale = fast\n", 1, 9, "'{}scale' = fast is not a number"},
    {"not a bool word", "flag = maybe\n", 1, 8, "'{}flag' = maybe is not one of: true, false, yes, no, 1, 0"},
    {"not a list word", "mode = slowest\n", 1, 8, "'{}mode' = slowest is not one of: slow, fast"},
    {"a string longer than its array", "name = {a long name}\n", 1, 8,
     "'{}name' = {a long ...} is longer than the 7 bytes it holds"},
    {"a bare string longer than its array", "name = overlong\n", 1, 8,
     "'{}name' = {overlon...} is longer than the 7 bytes it holds"},
    {"a raw brace in a braced value", "name = {a{b}\n", 1, 10,
     "the braced value of '{}name', begun at {1}:{c8}, holds a raw '{' (a '}' missing before it, or write it as \\{)"},
    {"a raw brace lines after the braced value began", "note = {Welcome\nflag = 1\nbox = {\ninner = 1\n}\n", 3, 7,
     "the braced value of '{}note', begun at {1}:{c8}, holds a raw '{' (a '}' missing before it, or write it as \\{)"},
    {"an item of a merged table", "merged = 11\n", 1, 10, "'{}merged' = 11 is above its maximum of 10"},
    {"an item given twice", "count = 1\ncount = 2\n", 2, 1, "'{}count' is given more than once"},
    {"a bare word nothing takes", "bare\ncount = 1\n", 1, 1, "'{}bare' has no '=' and no entry here takes bare words"},
    {"a section's value without a brace", "box = x\n", 1, 7, "'{}box' is not a section: its value must begin with '{'"},
    {"an item of a container found by its name", "box = {\ninner = 9\n}\n", 2, 9,
     "'{}box.inner' = 9 is above its maximum of 5"},
    {"an item of a container found by the keyword", "CONTAINER thing = {\ninner = 9\n}\n", 2, 9,
     "'{}thing.inner' = 9 is above its maximum of 5"},
    {"a callback's own text", "call = bad\n", 1, 8, "'{}call': not a colour"},
    {"a callback's result", "call = big\n", 1, 8, "'{}call': the value function gave: value too large"},
    {"a required item missing", "req = {\n}\n", 2, 1, "required item 'need' missing in section '{}req'"},
    {"a required item out of order", "ord = {\nsecond = 1\n}\n", 2, 1,
     "required item 'first' must come before 'second' in section '{}ord'"},
    {"a catch-all's own text", "any = {\nfoo = bad\n}\n", 2, 7, "'{}any.foo': no such thing"},
    {"a second item for a catch-all", "any = {\nfoo = 1\nbar = 2\n}\n", 3, 1,
     "'{}any.bar' is a second item for a catch-all that takes one"},
    {"a bare-word function's own text", "words = {\nstop\nx = 1\n}\n", 2, 1, "'{}words.stop': stopped here"},
    {"the end of the text inside a section", "ord = {\nfirst = 1\n", 3, 0,
     "end of file inside section '{}ord' opened at line {1}", true},
    {"the end of the text inside a braced value", "count = 1\nnote = {no end\n", 3, 0,
     "end of file inside the value of '{}note' begun at line {2}", true},
    {"the end of the text inside an unknown item's block", "zzz = {\n", 2, 0,
     "end of file inside the value of '{}zzz' begun at line {1}", true},
    {"the end of the text inside a comment's block", "# a {\n", 2, 0,
     "end of file inside a block of the comment at line {1}", true},
};
// clang-format on

const char* const kDepthPaths[] = {"", "a.", "", "a.b.c."};
const char* const kDepthOpen[] = {"", "a = {\n", "", "a = {\nb = {\nc = {\n"};
const char* const kDepthClose[] = {"", "}\n", "", "}\n}\n}\n"};

// The text of a case at a depth, its lines indented one tab a level, with line ends of the
// given kind.
// With spaces, that many more spaces before each of its lines.
std::string CaseText(const Shape& shape, int depth, const std::string& lineEnd, size_t spaces = 0) {
    std::string text = kDepthOpen[depth];
    const std::string indent = std::string(static_cast<size_t>(depth), '\t') + std::string(spaces, ' ');
    std::string lines = shape.lines;
    for (size_t at = 0; at < lines.size();) {
        lines.insert(at, indent);
        at = lines.find('\n', at);
        if (at == std::string::npos) break;
        ++at;
    }
    text += lines;
    if (!shape.endsText) text += kDepthClose[depth];
    return Replace(text, "\n", lineEnd);
}

// The detail of a case at a depth, after linesBefore lines that come before the case's text,
// its lines indented with that many more spaces.
std::string Expected(const Shape& shape, int depth, int linesBefore = 0, size_t spaces = 0) {
    const int line = shape.line + depth + linesBefore;
    const size_t column = shape.column == 0 ? 1 : static_cast<size_t>(shape.column + depth) + spaces;
    std::string message = Replace(shape.message, "{}", kDepthPaths[depth]);
    for (int n = 1; n <= 3; ++n)
        message = Replace(message, "{" + std::to_string(n) + "}", std::to_string(n + depth + linesBefore));
    for (int n = 1; n <= 9; ++n)
        message = Replace(message, "{c" + std::to_string(n) + "}",
                          std::to_string(n + depth + static_cast<int>(spaces)));
    return "server.cfg:" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

TEST(ErrorDetail, EveryShapeAtTheTopAndOneAndThreeSectionsDeep) {
    Levels levels;
    for (const Shape& shape : kShapes) {
        for (int depth : {0, 1, 3}) {
            const std::string text = CaseText(shape, depth, "\n");
            Record record{};
            EXPECT_EQ(ParseDetail(text, levels.top.data(), &record, Stream::Memory), Expected(shape, depth))
                << shape.what << ", depth " << depth << ":\n"
                << text;
        }
    }
}

// The columns count bytes from the one after each line end, whatever line ends the text has
// and whichever stream it comes through.
TEST(ErrorDetail, TheSameOverEveryStreamAndEveryLineEnd) {
    Levels levels;
    for (const Shape& shape : kShapes) {
        for (int depth : {0, 3}) {
            for (const char* lineEnd : {"\r\n", "\r", "\n"}) {
                const std::string text = CaseText(shape, depth, lineEnd);
                for (Stream kind : kEveryStream) {
                    Record record{};
                    EXPECT_EQ(ParseDetail(text, levels.top.data(), &record, kind), Expected(shape, depth))
                        << shape.what << ", depth " << depth << ", stream " << static_cast<int>(kind)
                        << ", line end " << static_cast<int>(lineEnd[0]) << static_cast<int>(lineEnd[1]);
                }
            }
        }
    }
}

// How a text reaches the parser, beyond the memory stream: a caller's stream without a read
// area, or a buffered stream (buffer bytes) over one that hands out at most chunk bytes a Read.
struct StreamShape {
    int64_t buffer;  // 0: no buffered stream, the caller's stream is read one byte at a time
    uint64_t chunk;
};

std::string DetailThrough(const std::string& text, ParseVar* table, const StreamShape& shape) {
    NamedBytes bytes(text);
    ChunkStream chunks(text, shape.chunk);
    NamedBuffer buffered;
    ZelIO* stream = &bytes;
    if (shape.buffer > 0) {
        EXPECT_TRUE(buffered.Open(&chunks, shape.buffer, Zel_Mode_Read));
        stream = &buffered;
    }
    TextParser parser(stream);
    Record record{};
    parser->Parse(table, &record);
    return DetailOf(parser.get());
}

// Every shape's line and column through streams that hand the reader its bytes in every way:
// one at a time with no read area, and through buffers of a few bytes that refill at every
// place of the text, in the middle of a name, of a value, of a CR LF. Comment lines of each
// length and empty lines before the case move it across the refills; lines indented further than the
// bytes the reader keeps behind it put their starts out of those bytes.
TEST(ErrorDetail, ThePlaceThroughStreamsWithoutAReadAreaAndWithTinyBuffers) {
    Levels levels;
    // Lines before the case, each a comment or empty, its line end written as \n.
    std::vector<std::string> leads = {"", "\n", "\n\n", "\n#c\n\n"};
    for (size_t length = 1; length <= 8; ++length) leads.push_back("#" + std::string(length - 1, 'c') + "\n");
    // A buffer refills from what one Read gives: up to its size here, and less than it in the
    // last shape. The larger ones hold whole names, and end inside the white space after them.
    std::vector<StreamShape> streams = {{0, 1}};
    for (int64_t buffer : {1, 2, 3, 4, 5, 7, 16, 64, 256}) streams.push_back({buffer, 256});
    streams.push_back({16, 5});
    for (const Shape& shape : kShapes) {
        for (int depth : {0, 1}) {
            for (const char* lineEnd : {"\r\n", "\r", "\n"}) {
                for (size_t spaces : {size_t(0), size_t(2045), size_t(2100)}) {
                    for (const std::string& lead : leads) {
                        const std::string text =
                            Replace(lead, "\n", lineEnd) + CaseText(shape, depth, lineEnd, spaces);
                        const int linesBefore = static_cast<int>(std::count(lead.begin(), lead.end(), '\n'));
                        const std::string expected = Expected(shape, depth, linesBefore, spaces);
                        for (const StreamShape& stream : streams) {
                            EXPECT_EQ(DetailThrough(text, levels.top.data(), stream), expected)
                                << shape.what << ", depth " << depth << ", line end "
                                << static_cast<int>(lineEnd[0]) << static_cast<int>(lineEnd[1]) << ", spaces "
                                << spaces << ", lines before " << linesBefore << ", buffer " << stream.buffer
                                << ", chunk " << stream.chunk;
                        }
                    }
                }
            }
        }
    }
}

// The shapes only the top level has, and the places of the text's end.
TEST(ErrorDetail, AtTheTopLevel) {
    // clang-format off
    static ParseVar top[] = {
        {"width", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}, {}, {}, nullptr, nullptr, Parse_Flag_Required},
        {"name", Parse_Type_String, offsetof(Record, name), 0, {sizeof Record::name}},
        {},
    };
    // clang-format on
    struct Case {
        const char* what;
        std::string text;
        std::string detail;
    };
    // clang-format off
    const Case cases[] = {
        {"a '}' that closes nothing", "width = 1\n}\n", "server.cfg:2:1: '}' closes no section"},
        {"a '}' after a token", "width = 1\n  }} \n", "server.cfg:2:3: '}' closes no section"},
        {"a required item missing at the end of the text", "other = 1\n", "server.cfg:2:1: required item 'width' missing"},
        {"the end of the text without a line end", "other = 1", "server.cfg:1:10: required item 'width' missing"},
        {"the byte 0x04 that ended the text", "width = 1\nname = {ab\x04 more",
         "server.cfg:2:11: end of file inside the value of 'name' begun at line 2"},
        {"a name before its '=' and value on later lines", "width\n\n=\n\n 9000\n",
         "server.cfg:5:2: 'width' = 9000 is above its maximum of 64"},
        {"a name given twice across lines", "width = 1\n\twidth\n\t=\n\t2\n", "server.cfg:2:2: 'width' is given more than once"},
        {"a token cut off by '='", "width=9000\n", "server.cfg:1:7: 'width' = 9000 is above its maximum of 64"},
        // A NUL ends the word as the buffer holds it: the token that begins with those bytes and
        // a 0 is its place, on its own line, not the one the reader has gone on to.
        {"a bare word holding a NUL", std::string("width = 1\nbad\0word\n\n!x = 1\n", 23),
         "server.cfg:2:1: 'bad' has no '=' and no entry here takes bare words"},
        {"a bare word beginning with a NUL", std::string("width = 1\n\0 a\n", 14),
         "server.cfg:2:1: '' has no '=' and no entry here takes bare words"},
        // A byte 0 in the value before a '}' is the value's: the brace is placed after it.
        {"a close after a value holding a NUL", std::string("width = 1\nname = \0" "9}\n", 21),
         "server.cfg:2:10: '}' closes no section"},
        // A '}' the buffer cuts is placed after the value it ends against, as a short one is.
        {"a long close after a value", "width = 1\nname = a}" + std::string(60, 'a') + "\n",
         "server.cfg:2:9: '}' closes no section"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Stream kind : kEveryStream) {
            Record record{};
            EXPECT_EQ(ParseDetail(c.text, top, &record, kind), c.detail)
                << c.what << ", stream " << static_cast<int>(kind);
        }
    }
}

// A name the reader looks on from, for its '=' or its value, past more bytes than it keeps
// behind it: its place is its own, whatever the stream and wherever its refills fall.
TEST(ErrorDetail, ANameLookedOnFromFarAway) {
    static ParseVar table[] = {
        {"width", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
        {},
    };
    const std::string spaces(3000, ' ');
    struct Case {
        const char* what;
        std::string text;
        std::string detail;
    };
    // clang-format off
    const Case cases[] = {
        {"a bare word, more white space after it than is kept", "width = 1\n  word" + spaces + "\n\nx = 1\n",
         "server.cfg:2:3: 'word' has no '=' and no entry here takes bare words"},
        {"a name given twice, its '=' further on than is kept", "width = 1\n  width\n" + std::string(3000, '\t') + "= 2\n",
         "server.cfg:2:3: 'width' is given more than once"},
        {"a name given twice, its value further on than is kept",
         "width = 1\n  width = " + spaces + "\r\n" + spaces + "2\n", "server.cfg:2:3: 'width' is given more than once"},
        {"a name given twice, white space on both sides of its '='",
         "width = 1\n  width" + spaces + "=" + spaces + "2\n", "server.cfg:2:3: 'width' is given more than once"},
    };
    // clang-format on
    std::vector<StreamShape> streams = {{0, 1}};
    for (int64_t buffer : {1, 7, 64, 256, 1000, 4096, 65536}) streams.push_back({buffer, 65536});
    for (const Case& c : cases) {
        Record record{};
        EXPECT_EQ(ParseDetail(c.text, table, &record, Stream::Memory), c.detail) << c.what;
        for (const StreamShape& stream : streams)
            EXPECT_EQ(DetailThrough(c.text, table, stream), c.detail)
                << c.what << ", buffer " << stream.buffer;
    }
}

// A stream whose first Read gives at most first bytes and every later one at most rest: under
// a large buffer, one read area that ends where first says, then areas of rest - 1 bytes (none
// at all for a rest of 1, every byte then coming with a Read of its own).
class FirstThenRest : public ZelIO {
public:
    FirstThenRest(std::string text, uint64_t first, uint64_t rest)
        : mText(std::move(text)), mFirst(first), mRest(rest) {}
    int64_t Read(void* buffer, uint64_t count) override {
        const uint64_t most = mAt == 0 ? mFirst : mRest;
        uint64_t take = count < most ? count : most;
        if (take > mText.size() - mAt) take = mText.size() - mAt;
        mText.copy(static_cast<char*>(buffer), take, mAt);
        mAt += take;
        return static_cast<int64_t>(take);
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetSize() override { return static_cast<int64_t>(mText.size()); }

private:
    std::string mText;
    uint64_t mFirst;
    uint64_t mRest;
    uint64_t mAt = 0;
};

// A braced value whose '}' was left out, its line indented further than the bytes the reader
// keeps, and the raw '{' that tells of it more lines on: the place it began at keeps its column
// wherever the first read area ends (before the value's line, inside its indent, right before
// or after its '{') and however small the areas after it are, none at all included.
TEST(ErrorDetail, ABracedValueBegunFurtherBackThanIsKept) {
    Levels levels;
    const std::string indent(2100, ' ');
    const std::string text = "count = 1\n" + indent + "note = {Welcome\n" + indent + "flag = 1\n" + indent +
                             "box = {\ninner = 1\n}\n";
    const std::string expected =
        "server.cfg:4:2107: the braced value of 'note', begun at 2:2108, holds a raw '{' "
        "(a '}' missing before it, or write it as \\{)";
    Record record{};
    ASSERT_EQ(ParseDetail(text, levels.top.data(), &record, Stream::Memory), expected);
    const uint64_t lineStart = 10;
    const uint64_t brace = lineStart + 2107;  // the value's '{'
    std::vector<uint64_t> firsts;
    for (uint64_t at = 1; at <= lineStart + 3; ++at) firsts.push_back(at);
    for (uint64_t at = brace - 4; at <= brace + 4; ++at) firsts.push_back(at);
    firsts.push_back(lineStart + 1000);
    for (uint64_t first : firsts) {
        for (uint64_t rest : {1, 2, 3, 8}) {
            FirstThenRest source(text, first, rest);
            NamedBuffer buffered;
            ASSERT_TRUE(buffered.Open(&source, 8192, Zel_Mode_Read));
            TextParser parser(&buffered);
            Record parsed{};
            parser->Parse(levels.top.data(), &parsed);
            EXPECT_EQ(DetailOf(parser.get()), expected) << "first read " << first << ", then " << rest;
        }
    }
}

// A '}' right after a string value, with no space between: the value ends there, and the '}'
// that follows has its column, over every stream.
TEST(ErrorDetail, AClosingBraceRightAfterAValue) {
    // clang-format off
    static ParseVar inner[] = {
        {"need", Parse_Type_Int, offsetof(Record, count), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Required},
        {"name", Parse_Type_String, offsetof(Record, name), 0, {sizeof Record::name}},
        {},
    };
    static ParseVar top[] = {
        {"name", Parse_Type_String, offsetof(Record, name), 0, {sizeof Record::name}},
        {"width", Parse_Type_Int, offsetof(Record, count), 4},
        {"req", Parse_Type_Table, 0, 0, {inner}},
        {},
    };
    // clang-format on
    struct Case {
        const char* what;
        std::string text;
        std::string detail;
    };
    // clang-format off
    const Case cases[] = {
        {"a bare value", "name = a}\n", "server.cfg:1:9: '}' closes no section"},
        {"a braced value", "name = {a}}\n", "server.cfg:1:11: '}' closes no section"},
        {"two braces after a bare value, on a later line", "width = 1\r\n\tname = ab}}\r\n",
         "server.cfg:2:11: '}' closes no section"},
        {"a braced value over two lines", "name = {a\nb}}", "server.cfg:2:3: '}' closes no section"},
        {"a braced value with a space and an escaped brace", "name = {a \\}b}}\n",
         "server.cfg:1:15: '}' closes no section"},
        {"a section's '}' after a bare value, its required item missing", "req = {\n\tname = a}\n",
         "server.cfg:2:10: required item 'need' missing in section 'req'"},
        {"a section's '}' after a braced value", "req = { name = {a b}}\n",
         "server.cfg:1:21: required item 'need' missing in section 'req'"},
        {"a section's '}' after a bare value that begins with '}'", "req = { name = }a}\n",
         "server.cfg:1:18: required item 'need' missing in section 'req'"},
        {"a section's '}' with a space before it, as ever", "req = { name = a }\n",
         "server.cfg:1:18: required item 'need' missing in section 'req'"},
        {"an item right after a braced value", "width = 1\nname = {a}name = c\n",
         "server.cfg:2:11: 'name' is given more than once"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Stream kind : kEveryStream) {
            Record record{};
            EXPECT_EQ(ParseDetail(c.text, top, &record, kind), c.detail)
                << c.what << ", stream " << static_cast<int>(kind);
        }
        // Buffers of one and two bytes, refilled at every place in the text.
        for (uint64_t buffer : {1u, 2u}) {
            ChunkStream chunks(c.text, 1);
            NamedBuffer buffered;
            ASSERT_TRUE(buffered.Open(&chunks, buffer, Zel_Mode_Read));
            TextParser parser(&buffered);
            Record record{};
            parser->Parse(top, &record);
            EXPECT_EQ(DetailOf(parser.get()), c.detail) << c.what << ", a buffer of " << buffer;
        }
    }
}

// A word value runs on through a '}' written right after it (braces do not end a word), so the
// section that brace was to close stays open: the detail of the end of the text in it, and of
// a word refused for the brace it took in, shows where that brace went.
TEST(ErrorDetail, AWordThatTookInASectionsBrace) {
    struct Words {
        int32_t y;
        double f;
        int32_t h;
        uint8_t b;
        uint8_t bit;
        uint8_t l;
        uint8_t b2;
        uint8_t mode;
    };
    static const char* const kWordList[] = {"1", "slow", "fast", nullptr};
    // clang-format off
    static ParseVar section[] = {
        {"y", Parse_Type_Int, offsetof(Words, y), 4},
        {"f", Parse_Type_Float, offsetof(Words, f), 8},
        {"h", Parse_Type_Hex, offsetof(Words, h), 4},
        {"b", Parse_Type_Bool, offsetof(Words, b), 1, {}, {}, {}, nullptr, nullptr, Parse_Flag_Lenient},
        {"bit", Parse_Type_Bit, offsetof(Words, bit), 1, {1}, {}, {}, nullptr, nullptr, Parse_Flag_Lenient},
        {"l", Parse_Type_List, offsetof(Words, l), 1, {kWordList}, {}, {}, nullptr, nullptr, Parse_Flag_Lenient},
        {"b2", Parse_Type_Bool, offsetof(Words, b2), 1},
        {"mode", Parse_Type_List, offsetof(Words, mode), 1, {kWordList}},
        {"v", Parse_Type_Table, 0, 0, {section}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {},
    };
    static ParseVar top[] = {
        {"y", Parse_Type_Int, offsetof(Words, y), 4},
        {"w", Parse_Type_Table, 0, 0, {section}},
        {"v", Parse_Type_Table, 0, 0, {section}},
        {},
    };
    // clang-format on
    const std::string hint = "belongs to the word '1}': put a space before it";
    const std::string comments(40, 'c');
    std::string longTail;
    for (int i = 0; i < 100; ++i) longTail += "# " + comments + "\n";
    struct Case {
        const char* what;
        uint32_t strict;
        std::string text;
        std::string detail;
    };
    // clang-format off
    const Case cases[] = {
        {"an Int", 0, "w = {y = 1}\n",
         "server.cfg:2:1: end of file inside section 'w' opened at line 1; the '}' at 1:11 " + hint},
        {"a Float", 0, "w = {f = 1.5}",
         "server.cfg:1:14: end of file inside section 'w' opened at line 1; the '}' at 1:13 belongs to the word "
         "'1.5}': put a space before it"},
        {"a Hex", 0, "w = {\r\n\th = ff}\r\n",
         "server.cfg:3:1: end of file inside section 'w' opened at line 1; the '}' at 2:8 belongs to the word "
         "'ff}': put a space before it"},
        {"a lenient Bool", 0, "w = {b = 1}\n", "server.cfg:2:1: end of file inside section 'w' opened at line 1; "
         "the '}' at 1:11 " + hint},
        {"a lenient Bit", 0, "w = {bit = 1}\n", "server.cfg:2:1: end of file inside section 'w' opened at line 1; "
         "the '}' at 1:13 " + hint},
        {"a lenient List", 0, "w = {l = 1}\n", "server.cfg:2:1: end of file inside section 'w' opened at line 1; "
         "the '}' at 1:11 " + hint},
        {"two braces taken in: the first", 0, "w = {y = 1}}\n",
         "server.cfg:2:1: end of file inside section 'w' opened at line 1; the '}' at 1:11 belongs to the word "
         "'1}}': put a space before it"},
        {"in a section inside, closed by the next brace", 0, "w = {\n\tv = {\n\t\ty = 1}\n\t}\n",
         "server.cfg:5:1: end of file inside section 'w' opened at line 1; the '}' at 3:8 " + hint},
        {"lines of text after it", 0, "w = {y = 1}\n" + longTail,
         "server.cfg:102:1: end of file inside section 'w' opened at line 1; the '}' at 1:11 " + hint},
        {"a Bool refused", 0, "w = {b2 = 1}\n",
         "server.cfg:1:11: 'w.b2' = 1} is not one of: true, false, yes, no, 1, 0; the '}' at 1:12 " + hint},
        {"a List word refused", 0, "w = {mode = fast}\n",
         "server.cfg:1:13: 'w.mode' = fast} is not one of: 1, slow, fast; the '}' at 1:17 belongs to the word "
         "'fast}': put a space before it"},
        {"strict numbers", Parse_Strict_Numbers, "w = {y = 1}\n",
         "server.cfg:1:10: 'w.y' = 1} is not a whole number; the '}' at 1:11 " + hint},
        {"strict numbers, a Float", Parse_Strict_Numbers, "w = {v = {f = -2e3}}\n",
         "server.cfg:1:15: 'w.v.f' = -2e3}} is not a number; the '}' at 1:19 belongs to the word '-2e3}}': put a "
         "space before it"},
        // Where the brace is not the fault, or closes nothing, the messages stay as they were.
        {"a word that is no number without its brace", Parse_Strict_Numbers, "w = {y = 1x}\n",
         "server.cfg:1:10: 'w.y' = 1x} is not a whole number"},
        {"a Bool word that is none without its brace", 0, "w = {b2 = maybe}\n",
         "server.cfg:1:11: 'w.b2' = maybe} is not one of: true, false, yes, no, 1, 0"},
        {"strict numbers at the top level", Parse_Strict_Numbers, "y = 1}\n",
         "server.cfg:1:5: 'y' = 1} is not a whole number"},
        {"a word at the top level, then a section left open", 0, "y = 1}\nw = {\n",
         "server.cfg:3:1: end of file inside section 'w' opened at line 2"},
        {"a word in a section closed before", 0, "w = {y = 1} }\nv = {\n",
         "server.cfg:3:1: end of file inside section 'v' opened at line 2"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Stream kind : kEveryStream) {
            Words record{};
            EXPECT_EQ(ParseDetail(c.text, top, &record, kind, nullptr, c.strict), c.detail)
                << c.what << ", stream " << static_cast<int>(kind);
        }
    }

    // A parse from outside starts with nothing noted: the word the parse before it read, on the
    // same line, is no part of the section this one leaves open.
    NamedMemory stream("v = {y = 1} } stop w = {\n");
    TextParser parser(&stream);
    Words record{};
    EXPECT_EQ(parser->Parse(top, &record), Parse_Error_Corrupt);
    EXPECT_EQ(DetailOf(parser.get()),
              "server.cfg:1:15: 'stop' has no '=' and no entry here takes bare words");
    EXPECT_EQ(parser->Parse(top, &record), Parse_Error_Unexpected_EOF);
    EXPECT_EQ(DetailOf(parser.get()), "server.cfg:2:1: end of file inside section 'w' opened at line 1");
}

// Arrays of sections (ZELPARSE_ARRAY): the detail says what the text did, an element too many
// for the array or a value that is no section, and names an element a fault lies in by its
// index.
namespace arrays {

struct Spawn {
    int32_t x;
};
struct Map {
    char name[16];
    int32_t rounds;
    int32_t spawnCount;
    Spawn spawns[2];
};
struct Server {
    int32_t mapCount;
    Map maps[8];
    struct {
        int32_t count;
        Map list[2];
    } group;
    int32_t cellCount;
    Spawn cellsOfTheGridThatTheMapsShareAmongThem[1];
};

ParseVar kSpawn[] = {ZELPARSE_FIELD(Spawn, x).Range(0, 10), ZELPARSE_END};
ParseVar kMap[] = {
    ZELPARSE_FIELD(Map, name),
    ZELPARSE_FIELD(Map, rounds).Range(1, 100),
    ZELPARSE_ARRAY("spawn", Map, spawns, spawnCount, kSpawn),
    ZELPARSE_END,
};
ParseVar kNamedMap[] = {ZELPARSE_FIELD(Map, name).Required(), ZELPARSE_END};
ParseVar kServer[] = {
    ZELPARSE_ARRAY("map", Server, maps, mapCount, kMap),
    ZELPARSE_ARRAY("spot", Server, group.list, group.count, kNamedMap),
    ZELPARSE_ARRAY("cell", Server, cellsOfTheGridThatTheMapsShareAmongThem, cellCount, kSpawn),
    ZELPARSE_END,
};
ParseVar kFile[] = {
    ZELPARSE_SECTION("server", kServer),
    ZELPARSE_ARRAY("map", Server, maps, mapCount, kMap),
    ZELPARSE_END,
};

// An array entry's function as an earlier zeltable.h made it, which knows no request for what
// its array holds: its refusal keeps the message of any function's result.
ParseResult EarlierArray(ParseObject* parser, void* data, ParseVar* entry) {
    if (entry->flags & zelparse::kArrayWriteFlag) {
        const auto* request = static_cast<const zelparse::table_detail::ArrayWrite*>(data);
        return request->record ? Parse_OK : Parse_Error_Write;
    }
    return parser->Set_Parse_Error_Multiple(entry->name);
}
ParseVar kEarlier[] = {
    {"map",
     Parse_Type_Callback,
     0,
     0,
     {EarlierArray},
     {},
     {zelparse::kArrayEntryBit | Parse_Callback_Direct},
     nullptr,
     nullptr,
     Parse_Flag_Multiple},
    ZELPARSE_END,
};

std::string Maps(int count, const std::string& body = "rounds = 3") {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\tmap = { " + body + " }\n";
    return text;
}

}  // namespace arrays

TEST(ErrorDetail, ArraysOfSections) {
    using namespace arrays;
    const std::string longWord(70, 'h');
    struct Case {
        const char* what;
        std::string text;
        int32_t count;  // the maps the record holds before the parse
        std::string detail;
    };
    // clang-format off
    const Case cases[] = {
        {"a ninth element for eight", "server = {\n" + Maps(9) + "}\n", 0,
         "server.cfg:10:8: 'server.map' is given 9 times; 'maps' holds 8"},
        {"elements the record held count too", "server = {\n" + Maps(1) + "}\n", 8,
         "server.cfg:2:8: 'server.map' is given 9 times; 'maps' holds 8"},
        {"a member named by its path", "server = {\n\tspot = { name = a }\n\tspot = { name = b }\n\tspot = {}\n}\n", 0,
         "server.cfg:4:9: 'server.spot' is given 3 times; 'group.list' holds 2"},
        {"a member's long name, cut", "server = {\n\tcell = {}\n\tcell = {}\n}\n", 0,
         "server.cfg:3:9: 'server.cell' is given 2 times; 'cellsOfTheGridThatTheMapsShareAm...' holds 1"},
        {"the record's count below 0", "server = {\n" + Maps(1) + "}\n", -1,
         "server.cfg:2:8: 'server.map' is not read: the record counts 'maps' below 0 or above 8"},
        {"the record's count above the array", "server = {\n" + Maps(1) + "}\n", 9,
         "server.cfg:2:8: 'server.map' is not read: the record counts 'maps' below 0 or above 8"},
        {"a word", "server = {\n\tmap = harbour\n}\n", 0, "server.cfg:2:8: 'server.map' = harbour is no section"},
        {"a word before a brace", "map = harbour{x}\n", 0, "server.cfg:1:7: 'map' = harbour is no section"},
        {"a '}'", "server = {\n\tmap = }\n", 0, "server.cfg:2:8: 'server.map' = } is no section"},
        {"a long word, cut", "map = " + longWord + "\n", 0,
         "server.cfg:1:7: 'map' = " + std::string(64, 'h') + "... is no section"},
        {"a word at the end of the text", "map = x", 0, "server.cfg:1:7: 'map' = x is no section"},
        {"a fault inside an element", "server = {\n" + Maps(2) + "\tmap = {\n\t\trounds = 0\n\t}\n}\n", 0,
         "server.cfg:5:12: 'server.map[2].rounds' = 0 is below its minimum of 1"},
        {"an element after those the record held", "server = {\n\tmap = { rounds = 0 }\n}\n", 5,
         "server.cfg:2:19: 'server.map[5].rounds' = 0 is below its minimum of 1"},
        {"inside an element of an element", "map = {}\nmap = { spawn = { x = 1 } spawn = { x = 11 } }\n", 0,
         "server.cfg:2:41: 'map[1].spawn[1].x' = 11 is above its maximum of 10"},
        {"an element of an element too many", "map = { spawn = {} spawn = {} spawn = {} }\n", 0,
         "server.cfg:1:39: 'map[0].spawn' is given 3 times; 'spawns' holds 2"},
        {"an element left open at the end", "server = {\n" + Maps(1) + "\tmap = {\n\t\trounds = 3\n", 0,
         "server.cfg:5:1: end of file inside section 'server.map[1]' opened at line 3"},
        {"a required item missing in an element", "server = {\n\tspot = { }\n}\n", 0,
         "server.cfg:2:11: required item 'name' missing in section 'server.spot[0]'"},
        {"the element's index after the array's item is read", "server = {\n" + Maps(1) + "\tmap = 5x\n}\n", 0,
         "server.cfg:3:8: 'server.map' = 5x is no section"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Stream kind : kEveryStream) {
            Server server{};
            server.mapCount = c.count;
            EXPECT_EQ(ParseDetail(c.text, kFile, &server, kind), c.detail)
                << c.what << ", stream " << static_cast<int>(kind);
        }
    }

    // The result, the message of old and the line stay what they were.
    NamedMemory stream("server = {\n" + Maps(9) + "}\n");
    TextParser parser(&stream);
    Server server{};
    EXPECT_EQ(parser->Parse(kFile, &server), Parse_Error_Multiple);
    char message[256];
    parser->GetErrorString(message, sizeof message);
    EXPECT_STREQ(message, "Multiple instances of 'map' found: file 'server.cfg', line 10");
    EXPECT_EQ(server.mapCount, 8);

    // A function that does not tell what its array holds: the message of its result.
    Server earlier{};
    EXPECT_EQ(ParseDetail("map = {}\n", kEarlier, &earlier, Stream::Memory),
              "server.cfg:1:7: 'map': the value function gave: an item given more than once");
}

// A line far longer than the bytes the reader keeps behind it: the column still counts from
// the line's start, over a stream that buffers nothing too.
TEST(ErrorDetail, ColumnsOnALongLine) {
    // clang-format off
    static ParseVar table[] = {
        {"count", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
        {"note", Parse_Type_String, offsetof(Record, note), 0, {0}},
        {"name", Parse_Type_String, offsetof(Record, name), 0, {sizeof Record::name}},
        {},
    };
    // clang-format on
    const std::string padding(5000, 'p');
    struct Case {
        std::string text;
        std::string detail;
    };
    const Case cases[] = {
        {"note = {" + padding + "} count = 99\n",
         "server.cfg:1:5019: 'count' = 99 is above its maximum of 64"},
        {"name = a\r\nnote = " + padding + " count = 99\r\n",
         "server.cfg:2:5017: 'count' = 99 is above its maximum of 64"},
        {"count = 1\nname = {" + padding + "\n" + padding + "}\n",
         "server.cfg:2:8: 'name' = {ppppppp...} is longer than the 7 bytes it holds"},
        {"name = a\r\r" + padding + " = 1\rcount = 99",
         "server.cfg:4:9: 'count' = 99 is above its maximum of 64"},
        {"count = 1\n  note = {" + padding + "\n" + padding + "\nx = {\n",
         "server.cfg:4:5: the braced value of 'note', begun at 2:10, holds a raw '{' (a '}' missing before "
         "it, or "
         "write it as \\{)"},
    };
    for (const Case& c : cases) {
        for (Stream kind : kEveryStream) {
            Record record{};
            EXPECT_EQ(ParseDetail(c.text, table, &record, kind), c.detail)
                << c.text.substr(0, 20) << ", stream " << static_cast<int>(kind);
        }
    }
}

int gAbortAfter = 0;
int32_t AbortAtSecondItem(ParseObject*, void*) { return --gAbortAfter < 0; }

ParseResult FailBefore(ParseObject* parser, void*, ParseVar*) {
    return parser->Set_Parse_Error_Generic("not now");
}
ParseResult FailAfter(ParseObject*, void*, ParseVar*) { return Parse_Error_Number; }
ParseResult FailSilently(ParseObject*, void*, ParseVar*) { return Parse_Error_Generic; }
// Reads on through the next '!' (or to the end), then fails.
ParseResult ReadOnAndFail(ParseObject* parser, void*, ParseVar*) {
    for (int c = parser->ReadChar(); c != -1 && c != '!';) c = parser->ReadChar();
    return Parse_Error_Number;
}

// A callback that reads its block with a table and then passes over the nested error: the
// parse goes on, and a later error has its own detail.
ParseResult SwallowBox(ParseObject* parser, void*, ParseVar*) {
    Record box{};
    parser->Parse(kBox, &box);
    return Parse_OK;
}

TEST(ErrorDetail, FunctionsAbortAndFailedReads) {
    // clang-format off
    static ParseVar table[] = {
        {"count", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
        {"early", Parse_Type_Int, offsetof(Record, first), 4, {}, {}, {}, FailBefore},
        {"late", Parse_Type_Int, offsetof(Record, second), 4, {}, {}, {}, nullptr, FailAfter},
        {"silent", Parse_Type_Callback, 0, 0, {FailSilently}},
        {"reads", Parse_Type_Callback, 0, 0, {ReadOnAndFail}},
        {"swallow", Parse_Type_Callback, 0, 0, {SwallowBox}},
        {},
    };
    static ParseVar defaulted[] = {
        {"count", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
        {"dflt", Parse_Type_Int, offsetof(Record, x), 4, {}, {7}, {}, FailBefore, nullptr, Parse_Flag_Default},
        {},
    };
    // clang-format on
    struct Case {
        const char* what;
        ParseVar* table;
        std::string text;
        std::string detail;
    };
    // clang-format off
    const Case cases[] = {
        {"a before function: where the reader stood, at the value", table, "count = 1\nearly = 5\n",
         "server.cfg:2:9: 'early': not now"},
        {"an after function: where the reader stood, after the value", table, "late = 55 \n",
         "server.cfg:1:11: 'late': the after function gave: value not a valid number"},
        {"a function's Parse_Error_Generic without a text", table, "silent = x\n",
         "server.cfg:1:10: 'silent': the value function failed without a text"},
        {"a function that read past line ends: its value on the first line", table, "reads = x\n\n\n!\n",
         "server.cfg:1:9: 'reads': the value function gave: value not a valid number"},
        {"a function that read on further than every stream keeps: the line alone", table,
         "count = 1\nreads = x" + std::string(3000, ' ') + "!\n",
         "server.cfg:2: 'reads': the value function gave: value not a valid number"},
        {"a default's before function at the end of the level", defaulted, "count = 1\n",
         "server.cfg:2:1: 'dflt': not now"},
        {"a nested error a function passed over", table, "swallow = { inner = 9 }\ncount = 99\n",
         "server.cfg:2:9: 'count' = 99 is above its maximum of 64"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Stream kind : kEveryStream) {
            Record record{};
            EXPECT_EQ(ParseDetail(c.text, c.table, &record, kind), c.detail)
                << c.what << ", stream " << static_cast<int>(kind);
        }
    }

    // The abort function stops the parse before the second item: where the reader stood,
    // after the first.
    const std::string twoItems = "count = 1\ncount = 2\n";
    NamedMemory text(twoItems);
    TextParser parser(&text);
    gAbortAfter = 1;
    ParseSetAbort(parser.get(), AbortAtSecondItem, nullptr);
    Record record{};
    EXPECT_EQ(parser->Parse(table, &record), Parse_Error_Abort);
    EXPECT_EQ(DetailOf(parser.get()), "server.cfg:1:10: the abort function stopped the parse");

    // A failed read, where the reader stopped: in the middle of the second item.
    FailingReadStream failing("name = 1\ncount = 12345\n", 16);
    TextParser failed(&failing);
    EXPECT_EQ(failed->Parse(table, &record), Parse_Error_Invalid_File);
    EXPECT_EQ(DetailOf(failed.get()), "FailingRead:2:8: the stream failed to read here");
}

// Sections nested deeper than the parse goes: the path of the one that goes too deep, at its
// brace.
TEST(ErrorDetail, NestedTooDeep) {
    static ParseVar deep[] = {
        {"a", Parse_Type_Table, 0, 0, {deep}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
        {},
    };
    std::string text;
    for (int level = 0; level < Parse_Max_Depth; ++level) text += "a = {\n";
    std::string path;
    for (int level = 1; level < Parse_Max_Depth; ++level) path += "a.";
    path += "a";
    Record record{};
    ParseResult result;
    EXPECT_EQ(ParseDetail(text, deep, &record, Stream::Memory, &result),
              "server.cfg:256:5: '" + path + "' is nested deeper than 256 levels");
    EXPECT_EQ(result, Parse_Error_Corrupt);
}

// A section's first element right after its '{', on its line: the word is placed there, as it
// is after whitespace, through every stream.
TEST(ErrorDetail, AWordRightAfterASectionsBrace) {
    static ParseVar inner[] = {{"x", Parse_Type_Int, offsetof(Record, count), 4}, {}};
    static ParseVar top[] = {{"s", Parse_Type_Table, 0, 0, {inner}}, {}};
    const struct {
        std::string text;
        std::string detail;
    } cases[] = {
        {"s = {a b}\n", "server.cfg:1:6: 's.a' has no '=' and no entry here takes bare words"},
        {"s = { a b}\n", "server.cfg:1:7: 's.a' has no '=' and no entry here takes bare words"},
        {"s = {\n  a b}\n", "server.cfg:2:3: 's.a' has no '=' and no entry here takes bare words"},
    };
    for (const auto& c : cases) {
        for (Stream kind : kEveryStream) {
            Record record{};
            EXPECT_EQ(ParseDetail(c.text, top, &record, kind), c.detail) << c.text;
        }
    }
}

// A caller's stream that starts to offer a read area only after its first Read: the reader
// cannot place the bytes it takes from it, and gives the line alone.
class LateAreaStream : public ZelIO {
public:
    explicit LateAreaStream(std::string text) : mText(std::move(text)) {}
    const char* ClassName() const override { return "late.cfg"; }
    int64_t Read(void* buffer, uint64_t count) override {
        if (mGiven || count == 0 || mText.empty()) return 0;
        mGiven = true;
        static_cast<char*>(buffer)[0] = mText[0];
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(mText.data());
        mReadNext = bytes + 1;
        mReadEnd = bytes + mText.size();
        return 1;
    }
    int64_t Write(const void*, uint64_t) override { return -1; }

private:
    std::string mText;
    bool mGiven = false;
};

TEST(ErrorDetail, AStreamWhoseBytesTheReaderCannotPlaceGivesTheLine) {
    static ParseVar table[] = {
        {"count", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
        {},
    };
    LateAreaStream stream("count = 1\ncount = 99\n");
    TextParser parser(&stream);
    Record record{};
    EXPECT_EQ(parser->Parse(table, &record), Parse_Error_Multiple);
    EXPECT_EQ(DetailOf(parser.get()), "late.cfg:2: 'count' is given more than once");
}

// A file read through the buffered stream ParseOpenFile puts under the parser: the byte-order
// mark an editor wrote is no part of the first line's columns.
TEST(ErrorDetail, AFileAndItsByteOrderMark) {
    static ParseVar table[] = {
        {"count", Parse_Type_Int, offsetof(Record, count), 4, {1, 64}},
        {},
    };
    TempDir dir;
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        const std::string path = dir.File("server.cfg");
        WriteFile(path, mark + "count = 99\r\n");
        ParseObject* parser = ParseOpenFile(path.c_str());
        ASSERT_NE(parser, nullptr);
        Record record{};
        EXPECT_EQ(parser->Parse(table, &record), Parse_Error_Too_Large);
        EXPECT_EQ(DetailOf(parser), path + ":1:9: 'count' = 99 is above its maximum of 64") << mark.size();
        ParseClose(parser);
    }
}

}  // namespace
