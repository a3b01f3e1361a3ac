// Hostile inputs: texts made to exhaust the stack, the memory or the reader's patience. Each
// case runs in a child process of its own (child_run.h), which reports the parse's result,
// line and message and whether the record holds what it must; the test checks them exactly
// and checks the child's peak resident memory, measured, against the bound the case states.
// The big inputs come from a stream that generates them (pattern_stream.h) through a buffered
// stream, as a file is read: no input is ever held whole in memory. The times are printed,
// never checked: the CTest TIMEOUT (tests/CMakeLists.txt) only ends a case that hangs.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hostile/child_run.h"
#include "hostile/pattern_stream.h"
#include "support/parse_helpers.h"
#include "zelparse.h"

// Under AddressSanitizer or ThreadSanitizer a peak says little of the library (shadow memory,
// released blocks held in quarantine): the results are checked, the memory bounds are not.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZELPARSE_TEST_PEAK_MEASURED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZELPARSE_TEST_PEAK_MEASURED 0
#endif
#endif
#if !defined(ZELPARSE_TEST_PEAK_MEASURED)
#define ZELPARSE_TEST_PEAK_MEASURED 1
#endif

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

struct Record {
    char fixed[64];
    const char* text;
    int32_t number;
    int32_t calls;
    int32_t named[8];  // the entries of gUtf8Table
};

// A callback that goes one level deeper through the caller's own Parse call.
ParseResult ParseAgain(ParseObject* parser, void* record, ParseVar* entry);

// Every way a text can nest: a section of itself, a container of itself (by the keyword) and
// a function of the caller's that calls Parse with the same table. Beside them the string
// entries of both kinds and a number to show that the parse went on.
// clang-format off
ParseVar gTable[] = {
    {"a", Parse_Type_Table, 0, 0, {gTable}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"cb", Parse_Type_Callback, 0, 0, {ParseAgain}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"s", Parse_Type_String, offsetof(Record, text), 0, {0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {"f", Parse_Type_String, offsetof(Record, fixed), 0, {sizeof Record::fixed}, {}, {}, nullptr, nullptr,
     Parse_Flag_Multiple},
    {"t", Parse_Type_Int, offsetof(Record, number), 4, {0, 0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {nullptr, Parse_Type_Container, 0, 0, {gTable}},
    {},
};
// clang-format on

ParseResult ParseAgain(ParseObject* parser, void* record, ParseVar*) {
    ++static_cast<Record*>(record)->calls;
    return parser->Parse(gTable, record);
}

// Takes every bare word and keeps the last one (the child's own copy of this array).
char gBareWord[64];
ParseResult TakeBareWord(ParseObject*, void* word, ParseVar*) {
    std::snprintf(gBareWord, sizeof gBareWord, "%s", static_cast<const char*>(word));
    return Parse_OK;
}
// clang-format off
ParseVar gBareWordTable[] = {
    {nullptr, Parse_Type_Callback, 0, 0, {TakeBareWord}},
    {"s", Parse_Type_String, offsetof(Record, text), 0, {0}},
    {},
};
// clang-format on

// Names that are no UTF-8: matched byte for byte, with only A to Z folded.
// clang-format off
ParseVar gUtf8Table[] = {
    {"\xC3\x28", Parse_Type_Int, offsetof(Record, named[0]), 4},           // a lead byte before ASCII
    {"\xE2\x82", Parse_Type_Int, offsetof(Record, named[1]), 4},           // cut short
    {"\xC0\xAF", Parse_Type_Int, offsetof(Record, named[2]), 4},           // overlong '/'
    {"\xED\xA0\x80", Parse_Type_Int, offsetof(Record, named[3]), 4},       // a surrogate
    {"\xFF\xFE", Parse_Type_Int, offsetof(Record, named[4]), 4},           // never in UTF-8
    {"\x80", Parse_Type_Int, offsetof(Record, named[5]), 4},               // a lone continuation
    {"\xC3\xA9", Parse_Type_Int, offsetof(Record, named[6]), 4},           // e acute: E acute is another name
    {"a\xFF", Parse_Type_Int, offsetof(Record, named[7]), 4},              // ASCII folds beside it
    {"f", Parse_Type_String, offsetof(Record, fixed), 0, {sizeof Record::fixed}},
    {"s", Parse_Type_String, offsetof(Record, text), 0, {0}},
    {},
};
// clang-format on

// A text of head, unit repeated count times, and tail.
struct Input {
    std::string head;
    std::string unit;
    uint64_t count;
    std::string tail;
};

struct Case {
    std::string name;
    Input input;
    ParseVar* table;
    ParseResult result;
    uint64_t line;
    // What the case may take beyond the child's memory at its start, in MiB.
    uint64_t allowanceMiB;
    // Checks the record while the parser is still open; null checks nothing more.
    std::function<void(const Record&, ChildReport&)> check = nullptr;
    // Parses on a thread with a stack of this many bytes; 0: on the child's main thread.
    size_t stack = 0;
};

const char* ResultName(int32_t result) {
    // clang-format off
    static const char* const kNames[] = {
        "Parse_OK", "Parse_Error_EOF", "Parse_Error_Open", "Parse_Error_Invalid_File", "Parse_Error_Memory",
        "Parse_Error_Corrupt", "Parse_Error_Write", "Parse_Error_Too_Small", "Parse_Error_Too_Large",
        "Parse_Error_Bool", "Parse_Error_Binary", "Parse_Error_List", "Parse_Error_String_Length",
        "Parse_Error_Number", "Parse_Error_Unexpected_EOF", "Parse_Error_String", "Parse_Error_Required",
        "Parse_Error_Abort", "Parse_Error_Multiple", "Parse_Error_Unsupported", "Parse_Error_Generic",
    };
    // clang-format on
    return result >= 0 && result <= Parse_Error_Generic ? kNames[result] : "(none)";
}

// The child's memory at its start: a child that does nothing.
long BaselineKilobytes() {
    static const long baseline = RunInChild([](ChildReport&) {}).peakKilobytes;
    return baseline;
}

void ParseCase(const Input& input, ParseVar* table,
               const std::function<void(const Record&, ChildReport&)>& check, ChildReport& report) {
    PatternStream source(input.head, input.unit, input.count, input.tail);
    ZelBufIO buffer;
    if (!buffer.Open(&source, -1, Zel_Mode_Read)) return report.Fail("no buffered stream");
    ParseObject* parser = ParseOpen(&buffer);
    if (!parser) return report.Fail("no parser");
    Record record{};
    report.result = parser->Parse(table, &record);
    report.line = parser->GetLineNumber();
    report.depth = parser->mDepth;
    parser->GetErrorString(report.message, sizeof report.message);
    if (check) check(record, report);
    if (!TableIsClean(table)) report.Fail("the table is left marked");
    report.closeResult = ParseClose(parser);
}

// The case on a thread of its own with the given stack.
struct OnThread {
    const Case* c;
    ChildReport* report;
};
void* ParseOnThread(void* data) {
    OnThread* on = static_cast<OnThread*>(data);
    ParseCase(on->c->input, on->c->table, on->c->check, *on->report);
    return nullptr;
}

void RunCases(const std::vector<Case>& cases) {
    const long baseline = BaselineKilobytes();
    for (const Case& c : cases) {
        ChildOutcome outcome = RunInChild([&c](ChildReport& report) {
            if (c.stack == 0) return ParseCase(c.input, c.table, c.check, report);
            OnThread on{&c, &report};
            pthread_attr_t attributes;
            pthread_t thread;
            if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, c.stack) != 0 ||
                pthread_create(&thread, &attributes, ParseOnThread, &on) != 0)
                return report.Fail("no thread");
            pthread_join(thread, nullptr);
        });
        const long peakMiB = (outcome.peakKilobytes - baseline) / 1024;
        std::printf("[hostile] %-50s | %-26s | line %10llu | %6.2f s | peak +%ld MiB, bound +%llu MiB\n",
                    c.name.c_str(), ResultName(outcome.report.result),
                    static_cast<unsigned long long>(outcome.report.line), outcome.seconds, peakMiB,
                    static_cast<unsigned long long>(c.allowanceMiB));
        ASSERT_TRUE(outcome.reported) << c.name << ": the child ended with " << outcome.how;
        const ChildReport& report = outcome.report;
        EXPECT_EQ(report.result, c.result) << c.name << ": " << report.message;
        EXPECT_EQ(report.line, c.line) << c.name;
        EXPECT_EQ(report.depth, 0) << c.name;
        // A parse that read to the end leaves that end as the object's result.
        EXPECT_EQ(report.closeResult, c.result == Parse_OK ? Parse_Error_EOF : c.result) << c.name;
        EXPECT_STREQ(report.detail, "") << c.name;
#if ZELPARSE_TEST_PEAK_MEASURED
        EXPECT_LE(outcome.peakKilobytes - baseline, static_cast<long>(c.allowanceMiB * 1024))
            << c.name << ": peak resident memory " << outcome.peakKilobytes / 1024 << " MiB, "
            << baseline / 1024 << " MiB at the start";
#endif
    }
}

// The record's dynamic string is exactly count copies of unit.
std::function<void(const Record&, ChildReport&)> TextIs(const std::string& unit, uint64_t count) {
    return [unit, count](const Record& record, ChildReport& report) {
        if (!record.text) return report.Fail("no dynamic string");
        const uint64_t length = std::strlen(record.text);
        if (length != unit.size() * count) {
            std::snprintf(report.detail, sizeof report.detail, "the string holds %llu bytes, not %llu",
                          static_cast<unsigned long long>(length),
                          static_cast<unsigned long long>(unit.size() * count));
            return;
        }
        for (uint64_t i = 0; i < count; ++i)
            if (std::memcmp(record.text + i * unit.size(), unit.data(), unit.size()) != 0)
                return report.Fail("the string differs from its value");
    };
}

std::function<void(const Record&, ChildReport&)> NumberIs(int32_t number) {
    return [number](const Record& record, ChildReport& report) {
        if (record.number != number) report.Fail("the item after the hostile one was not read");
    };
}

// A million levels: the parse stops at the nesting limit however the levels are entered, and
// a value nothing takes is skipped by counting its braces, without a level of stack each.
TEST(Hostile, NestingFarPastTheLimit) {
    const uint64_t levels = 1000000;
    // Line n opens level n + 1, so the level past the limit opens on the limit's line; a
    // callback starts after the whitespace that follows its brace, on the next line.
    const uint64_t atLimit = Parse_Max_Depth;
    // clang-format off
    const std::vector<Case> cases = {
        {"a million sections", {"", "a = {\n", levels, ""}, gTable, Parse_Error_Corrupt, atLimit, 4},
        {"a million containers", {"", "CONTAINER c = {\n", levels, ""}, gTable, Parse_Error_Corrupt, atLimit, 4},
        {"a million callbacks calling Parse", {"", "cb = {\n", levels, ""}, gTable, Parse_Error_Corrupt,
         atLimit + 1, 4,
         [](const Record& record, ChildReport& report) {
             if (record.calls != Parse_Max_Depth) report.Fail("the callbacks were called another number of times");
         }},
        {"a million skipped levels", {"", "x = {\n", levels, ""}, gTable, Parse_Error_Unexpected_EOF,
         levels + 1, 4},
        {"a million levels in a comment", {"# ", "{\n", levels, ""}, gTable, Parse_Error_Unexpected_EOF,
         levels + 1, 4},
    };
    // clang-format on
    RunCases(cases);
}

// The limit is there so that the deepest nesting fits a small thread stack: the same cases on a
// thread with 1 MiB of stack (the sanitizers' larger frames get 8 MiB).
TEST(Hostile, NestingOnAOneMegabyteStack) {
    const uint64_t levels = 1000000;
#if ZELPARSE_TEST_PEAK_MEASURED
    const size_t stack = 1024 * 1024;
#else
    const size_t stack = 8 * 1024 * 1024;
#endif
    // clang-format off
    std::vector<Case> cases = {
        {"a million sections on a small stack", {"", "a = {\n", levels, ""}, gTable, Parse_Error_Corrupt,
         Parse_Max_Depth, 4},
        {"a million containers on a small stack", {"", "CONTAINER c = {\n", levels, ""}, gTable,
         Parse_Error_Corrupt, Parse_Max_Depth, 4},
        {"a million callbacks on a small stack", {"", "cb = {\n", levels, ""}, gTable, Parse_Error_Corrupt,
         Parse_Max_Depth + 1, 4},
    };
    // clang-format on
    for (Case& c : cases) c.stack = stack;
    RunCases(cases);
}

// Every dynamic string a parse hands back is kept until ParseClose, so a text of a million
// sections that each set one keeps a million copies: each costs its few bytes and the
// allocator's share, well within 48 bytes a section.
TEST(Hostile, AMillionSectionsEachKeepingADynamicString) {
    const uint64_t count = 1000000;
    // clang-format off
    const std::vector<Case> cases = {
        {"a million sections each keeping a string", {"", "a = { s = x }\n", count, ""}, gTable, Parse_OK,
         count + 1, count * 48 / kMiB,
         [](const Record& record, ChildReport& report) {
             if (!record.text || std::strcmp(record.text, "x") != 0) report.Fail("the last string is not kept");
         }},
    };
    // clang-format on
    RunCases(cases);
}

// 300 MB in one bare word: a fixed string takes what fits and says it was too long, a dynamic
// string takes it all, and an item nothing takes is skipped; the item after it is read.
TEST(Hostile, HugeBareWord) {
    const std::string unit = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-_\xE9\xFF";
    const uint64_t count = 300 * kMiB / unit.size();
    const uint64_t valueMiB = unit.size() * count / kMiB;
    // clang-format off
    const std::vector<Case> cases = {
        {"300 MB bare word into a fixed string", {"f = ", unit, count, "\n"}, gTable,
         Parse_Error_String_Length, 1, 4,
         [unit](const Record& record, ChildReport& report) {
             if (std::string(record.fixed) != unit.substr(0, sizeof record.fixed - 1))
                 report.Fail("the fixed string does not hold the value's first bytes");
         }},
        {"300 MB bare word into a dynamic string", {"s = ", unit, count, "\nt = 7\n"}, gTable, Parse_OK, 3,
         valueMiB + 8,
         [check = TextIs(unit, count)](const Record& record, ChildReport& report) {
             check(record, report);
             NumberIs(7)(record, report);
         }},
        {"300 MB bare word skipped", {"x = ", unit, count, "\nt = 7\n"}, gTable, Parse_OK, 3, 4, NumberIs(7)},
    };
    // clang-format on
    RunCases(cases);
}

// 300 MB in braces, with escapes and raw line ends the reader drops: the dynamic string costs
// its own size and a few MB, not a second copy of it.
TEST(Hostile, HugeBracedStringIntoADynamicString) {
    // Each escape (\t, \{, \}, \\) gives one byte, the CR LF none; each unit ends a line.
    const std::string unit = "The quick brown fox jumps over\\t\\{the\\} lazy dog \\\\ 0123456789\r\n";
    const std::string decoded = "The quick brown fox jumps over\t{the} lazy dog \\ 0123456789";
    const uint64_t count = 300 * kMiB / decoded.size();
    const uint64_t valueMiB = decoded.size() * count / kMiB;
    // clang-format off
    const std::vector<Case> cases = {
        {"300 MB braced string into a dynamic string", {"s = {", unit, count, "}\nt = 7\n"}, gTable, Parse_OK,
         count + 3, valueMiB + 8,
         [check = TextIs(decoded, count)](const Record& record, ChildReport& report) {
             check(record, report);
             NumberIs(7)(record, report);
         }},
    };
    // clang-format on
    RunCases(cases);
}

// 10 MB of opening braces, wherever they come.
TEST(Hostile, TenMegabytesOfOpeningBraces) {
    const uint64_t count = 10 * kMiB;
    // clang-format off
    const std::vector<Case> cases = {
        {"10 MB of { alone", {"", "{", count, ""}, gTable, Parse_Error_Corrupt, 1, 4},
        // The function gets the word cut to a name's size; it then goes on as a name that
        // finds no entry, and the end of input ends its value.
        {"10 MB of { as a bare word taken", {"", "{", count, ""}, gBareWordTable, Parse_OK, 1, 4,
         [](const Record&, ChildReport& report) {
             if (std::string(gBareWord) != std::string(49, '{')) report.Fail("the function got another word");
         }},
        {"10 MB of { into a dynamic string", {"s = ", "{", count, ""}, gTable, Parse_Error_String, 1, 4},
        {"10 MB of { skipped", {"x = ", "{", count, ""}, gTable, Parse_Error_Unexpected_EOF, 1, 4},
        {"10 MB of { in a section", {"a = ", "{", count, ""}, gTable, Parse_Error_Corrupt, 1, 4},
        {"10 MB of { in a comment", {"# ", "{", count, ""}, gTable, Parse_Error_Unexpected_EOF, 1, 4},
    };
    // clang-format on
    RunCases(cases);
}

// A million closing braces: the first one too many ends the parse.
TEST(Hostile, AMillionClosingBraces) {
    const uint64_t count = 1000000;
    // clang-format off
    const std::vector<Case> cases = {
        {"a million } alone", {"", "}", count, ""}, gTable, Parse_Error_Corrupt, 1, 4},
        // One token closes one level however many braces it holds: the outer section is
        // left open.
        {"a million } in one token after two sections", {"a = { a = { ", "}", count, ""}, gTable,
         Parse_Error_Unexpected_EOF, 1, 4},
        {"a million } on lines after two sections", {"a = { a = {\n", "}\n", count, ""}, gTable,
         Parse_Error_Corrupt, 4, 4},
        {"a million } as a dynamic string", {"s = ", "}", count, ""}, gTable, Parse_Error_Corrupt, 1, 4},
        {"a million } skipped", {"x = ", "}", count, "\nt = 7\n"}, gTable, Parse_OK, 3, 4, NumberIs(7)},
        {"a million } in a comment", {"# ", "}", count, "\nt = 7\n"}, gTable, Parse_OK, 3, 4, NumberIs(7)},
        {"a million } on lines of their own", {"", "}\n", count, ""}, gTable, Parse_Error_Corrupt, 1, 4},
    };
    // clang-format on
    RunCases(cases);
}

// The fixed string holds exactly these bytes and its terminator.
std::function<void(const Record&, ChildReport&)> FixedIs(const std::string& bytes) {
    return [bytes](const Record& record, ChildReport& report) {
        if (std::memcmp(record.fixed, bytes.data(), bytes.size()) != 0 || record.fixed[bytes.size()] != '\0')
            report.Fail("the fixed string holds other bytes");
    };
}

std::function<void(const Record&, ChildReport&)> Both(
    std::function<void(const Record&, ChildReport&)> first,
    std::function<void(const Record&, ChildReport&)> second) {
    return [first, second](const Record& record, ChildReport& report) {
        first(record, report);
        second(record, report);
    };
}

std::string Bytes(const char* text, size_t size) { return std::string(text, size); }

// A NUL is a byte of the value like any other; the byte 0x04 ends the input where it stands,
// inside a value too (a braced value it cuts off is an error), and what follows it is read
// as what comes next.
TEST(Hostile, NulAnd04InsideValues) {
    const uint64_t big = 10 * kMiB;
    // clang-format off
    const std::vector<Case> cases = {
        {"NUL in a bare word", {Bytes("f = a\0b\n", 8), "", 0, "t = 7\n"}, gTable, Parse_OK, 3, 4,
         Both(FixedIs(Bytes("a\0b", 3)), NumberIs(7))},
        {"NUL in braces", {Bytes("f = {a\0b}\n", 10), "", 0, "t = 7\n"}, gTable, Parse_OK, 3, 4,
         Both(FixedIs(Bytes("a\0b", 3)), NumberIs(7))},
        {"10 MB of NUL into a dynamic string", {"s = {", Bytes("\0", 1), big, "}\nt = 7\n"}, gTable, Parse_OK, 3,
         big / kMiB + 8,
         Both(NumberIs(7), [](const Record& record, ChildReport& report) {
             if (!record.text || record.text[0] != '\0') report.Fail("the string does not start with its NUL");
         })},
        // The bare word ends at the 0x04; the word after it is read as the next item's name,
        // which no '=' follows.
        {"0x04 in a bare word", {"f = ab\x04" "cd\n", "", 0, "t = 7\n"}, gTable, Parse_Error_Corrupt, 2, 4,
         FixedIs("ab")},
        {"0x04 in braces", {"f = {ab\x04" "cd}\n", "", 0, "t = 7\n"}, gTable, Parse_Error_Unexpected_EOF, 1, 4},
        {"0x04 after an escape", {"f = {ab\\\x04" "cd}\n", "", 0, "t = 7\n"}, gTable,
         Parse_Error_Unexpected_EOF, 1, 4},
        {"0x04 in an octal escape", {"f = {ab\\1\x04" "cd}\n", "", 0, "t = 7\n"}, gTable,
         Parse_Error_Unexpected_EOF, 1, 4},
        // Between items it ends the parse: nothing after the first one is read.
        {"10 MB of 0x04 between items", {"t = 7\n", "\x04", big, "t = 8\n"}, gTable, Parse_OK, 2, 4, NumberIs(7)},
        {"0x04 in a number", {"t = 7\x04" "8\n", "", 0, ""}, gTable, Parse_OK, 2, 4, NumberIs(7)},
    };
    // clang-format on
    RunCases(cases);
}

// The line ends the reader counts: CR LF is one, a lone CR and a lone LF are one each, so LF CR
// is two unless an LF follows. Line ends counted by this plain loop over the same bytes.
uint64_t LineEnds(const Input& input) {
    PatternStream stream(input.head, input.unit, input.count, input.tail);
    uint64_t count = 0;
    bool afterCr = false;
    char buffer[65536];
    for (int64_t got; (got = stream.Read(buffer, sizeof buffer)) > 0;) {
        for (int64_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n' && !afterCr) ++count;
            if (c == '\r') ++count;
            afterCr = c == '\r';
        }
    }
    return count;
}

// A million line ends of each form before an error: the line it names counts every one, and
// a braced value drops the ones inside it.
TEST(Hostile, EveryLineEndForm) {
    const uint64_t count = 1000000;
    // The last is every form at once: CR LF, LF, CR, LF CR, each between spaces.
    const char* const forms[] = {"\r", "\n", "\r\n", "\n\r", "\r\n \n \r \n\r "};
    std::vector<Case> cases;
    for (const char* form : forms) {
        const std::string eol = form;
        Input input{"t = 1", eol, count, "f = {a" + eol + "b}" + eol + "t = x"};
        const uint64_t line = 1 + LineEnds(input);
        std::string name = "a million line ends:";
        for (char c : eol) name += c == '\r' ? " CR" : c == '\n' ? " LF" : " _";
        std::string value = "a";  // the line ends dropped, the spaces kept
        for (char c : eol)
            if (c == ' ') value += c;
        value += "b";
        cases.push_back({name, input, gTable, Parse_Error_Number, line, 4,
                         [line, value](const Record& record, ChildReport& report) {
                             FixedIs(value)(record, report);
                             const std::string text = "line " + std::to_string(line);
                             if (!std::strstr(report.message, text.c_str()))
                                 report.Fail("the message names another line");
                         }});
    }
    RunCases(cases);
}

// Bytes that are no UTF-8 in names and values: names match byte for byte (only A to Z fold),
// values keep every byte, bare or braced, and 10 MB of them cost their size.
TEST(Hostile, InvalidUtf8InNamesAndValues) {
    // The last two find no entry and are skipped: another case of an accented letter, and a
    // sequence cut short.
    const std::string names =
        "\xC3\x28 = 1\n\xE2\x82 = 2\n\xC0\xAF = 3\n\xED\xA0\x80 = 4\n\xFF\xFE = 5\n\x80 = 6\n"
        "\xC3\x89 = 7\nA\xFF = 8\n\xF0\x9F\x98 = 9\n";
    // Every byte from 0x80 to 0xFF, none of which a bare word stops at.
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
    const uint64_t count = 10 * kMiB / high.size();
    // clang-format off
    const std::vector<Case> cases = {
        {"names that are no UTF-8", {names, "", 0, ""}, gUtf8Table, Parse_OK, 10, 4,
         [](const Record& record, ChildReport& report) {
             const int32_t expected[8] = {1, 2, 3, 4, 5, 6, 0, 8};  // E acute is no e acute
             if (std::memcmp(record.named, expected, sizeof expected) != 0)
                 report.Fail("a name found another entry, or none");
         }},
        {"bytes 0x80 to 0xFF as a bare word", {"f = ", high.substr(0, 63), 1, "\n"}, gUtf8Table, Parse_OK, 2, 4,
         FixedIs(high.substr(0, 63))},
        {"bytes 0x80 to 0xFF in braces", {"f = {", high.substr(64, 63), 1, "}\n"}, gUtf8Table, Parse_OK, 2, 4,
         FixedIs(high.substr(64, 63))},
        // A backslash before 0x80 to 0x9F gives that byte less 0x80; before 0xA0 and up, the byte.
        {"escaped bytes 0x80 to 0xFF in braces", {"f = {\\\x85\\\x9F\\\xA0\\\xFF}\n", "", 0, ""}, gUtf8Table,
         Parse_OK, 2, 4, FixedIs("\x05\x1F\xA0\xFF")},
        {"10 MB of bytes 0x80 to 0xFF into a dynamic string", {"s = ", high, count, "\n"}, gUtf8Table, Parse_OK,
         2, 10 + 8, TextIs(high, count)},
    };
    // clang-format on
    RunCases(cases);
}

}  // namespace
