// Items, sections, containers, comments and the header, and the two worked layouts of a whole
// file, byte for byte.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/ctime_date.h"
#include "support/text_writer.h"
#include "zelparse.h"

namespace {

// Replaces the date after "#Date: " with D's, once it has checked that it is a date as this
// platform's ctime writes it and that the date text's own line feed follows.
std::string MaskDate(const std::string& text) {
    // The mark is 7 bytes long. A text without it, or one that ends before the date and its line
    // feed, comes back unchanged, so the caller's comparison fails and shows the real bytes.
    const std::string mark = "#Date: ";
    size_t at = text.find(mark);
    if (at == std::string::npos || at + mark.size() + kCtimeDateSize + 1 > text.size()) return text;
    at += mark.size();
    // These checks report a malformed date but do not stop the masking, so a bad date fails here
    // with its own text and not as a puzzling mismatch in the caller.
    EXPECT_TRUE(IsCtimeDate(text.substr(at, kCtimeDateSize))) << text.substr(at, kCtimeDateSize + 1);
    EXPECT_EQ(text[at + kCtimeDateSize], '\n') << text.substr(at, kCtimeDateSize + 1);
    std::string masked = text;
    // The mask is as long as the date, so everything behind it keeps its place and the callers can
    // compare with a fixed row of 24 letters.
    masked.replace(at, kCtimeDateSize, std::string(kCtimeDateSize, 'D'));
    return masked;
}

TEST(WriteItem, NumbersInTheirPrintfForms) {
    TextWriter out;
    EXPECT_TRUE(out->WriteItem("i", -5));
    // The u suffix picks the unsigned overload. Taken as a signed 32-bit int, the same bits would
    // be written as -1.
    EXPECT_TRUE(out->WriteItem("u", 4294967295u));
    EXPECT_TRUE(out->WriteItem("l", -7L));
    EXPECT_TRUE(out->WriteItem("ul", 7UL));
    EXPECT_TRUE(out->WriteItem("d", 0.1));
    EXPECT_TRUE(out->WriteItem("big", 1e20));
    // Six digits would give 1.23457e+06, which reads back as 1234570, so a seventh digit is needed
    // and the notation becomes fixed.
    EXPECT_TRUE(out->WriteItem("seven", 1234567.0));
    EXPECT_TRUE(out->WriteItem("min", INT_MIN));
    EXPECT_EQ(out.Text(),
              "i = -5\r\nu = 4294967295\r\nl = -7\r\nul = 7\r\nd = 0.1\r\nbig = 1e+20\r\n"
              "seven = 1234567\r\nmin = -2147483648\r\n");
}

// "%g" where its six digits read back as the same double, else the fewest of 7 to 17 that do.
TEST(WriteItem, DoublesTakeTheDigitsTheyNeedToReadBack) {
    struct Case {
        double value;
        // Only the value's own text. The loop adds the name in front and the line end behind.
        const char* text;
    };
    // clang-format off
    const std::vector<Case> cases = {
        // What "%g" writes exactly keeps its bytes.
        {0.1, "0.1"}, {1.5, "1.5"}, {-5.25, "-5.25"}, {100.0, "100"}, {1e20, "1e+20"}, {1e-5, "1e-05"},
        {1e16, "1e+16"}, {1e23, "1e+23"}, {0.0, "0"}, {-0.0, "-0"}, {DBL_TRUE_MIN, "4.94066e-324"},
        // Seven digits and more, in the same style.
        {1234567.0, "1234567"}, {0.1234567, "0.1234567"}, {123456789.0, "123456789"}, {123456.5, "123456.5"},
        {-1234567.0, "-1234567"}, {9007199254740993.0, "9007199254740992"}, {2.0 / 3.0, "0.6666666666666666"},
        {0.1 + 0.2, "0.30000000000000004"}, {-1.2345678901234567e300, "-1.2345678901234567e+300"},
        {12345678901234567890.0, "1.2345678901234567e+19"},
        {DBL_MAX, "1.7976931348623157e+308"}, {DBL_MIN, "2.2250738585072014e-308"},
        // A float's value as a double.
        {double(0.1f), "0.10000000149011612"}, {double(1.1f), "1.100000023841858"},
        {double(FLT_MAX), "3.4028234663852886e+38"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new writer for each case, so that Text() holds this one item and a failure does not
        // carry over to the next.
        TextWriter out;
        EXPECT_TRUE(out->WriteItem("d", c.value));
        EXPECT_EQ(out.Text(), std::string("d = ") + c.text + "\r\n") << c.text;
    }
}

// Words that the reader takes back as a number: a bare inf or nan is no number to it.
TEST(WriteItem, NonFiniteDoublesAreWrittenWithTheirSign) {
    TextWriter out;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(out->WriteItem("a", inf));
    EXPECT_TRUE(out->WriteItem("b", -inf));
    EXPECT_TRUE(out->WriteItem("c", nan));
    // copysign sets the sign bit whatever the platform's quiet NaN carries. A NaN compares false
    // with zero, so the writer can tell -nan from +nan only by that bit.
    EXPECT_TRUE(out->WriteItem("d", std::copysign(nan, -1.0)));
    EXPECT_EQ(out.Text(), "a = +inf\r\nb = -inf\r\nc = +nan\r\nd = -nan\r\n");
    EXPECT_EQ(out.Close(), Parse_OK);
}

TEST(WriteItem, LongTypesAreThePlatformsOwn) {
    TextWriter out;
    // long has 32 bits on Windows and 64 on most other platforms, so the expected text comes from
    // std::to_string and not from a literal.
    EXPECT_TRUE(out->WriteItem("max", LONG_MAX));
    EXPECT_TRUE(out->WriteItem("umax", ULONG_MAX));
    EXPECT_EQ(out.Text(),
              "max = " + std::to_string(LONG_MAX) + "\r\numax = " + std::to_string(ULONG_MAX) + "\r\n");
}

// Every integer type resolves to an overload of its own width and signedness, on every
// platform: int64_t is long here and long long there, size_t unsigned long or unsigned long long.
template <typename T>
void ExpectIntegerItem(T value, const std::string& what) {
    TextWriter out;
    // Narrow types such as int8_t must come out as numbers: -128 is written as four characters,
    // not as the one character with that code. std::to_string promotes them to int in the same
    // way.
    EXPECT_TRUE(out->WriteItem("n", value)) << what;
    EXPECT_EQ(out.Text(), "n = " + std::to_string(value) + "\r\n") << what;
}

template <typename T>
void ExpectIntegerLimits(const std::string& what) {
    // The two ends of the range expose a wrong width or sign. The largest int64_t,
    // 9223372036854775807, cut to 32 bits would be written as -1, and so would the largest
    // uint64_t if it were taken as signed. For unsigned types the lower end is 0.
    ExpectIntegerItem<T>(std::numeric_limits<T>::min(), what + " min");
    ExpectIntegerItem<T>(std::numeric_limits<T>::max(), what + " max");
}

TEST(WriteItem, EveryIntegerTypeHasAnOverload) {
    // Much of this test is done by the compiler: an integer type that fits several overloads
    // equally well makes the WriteItem call ambiguous, and the file no longer builds.
    ExpectIntegerLimits<signed char>("signed char");
    ExpectIntegerLimits<unsigned char>("unsigned char");
    ExpectIntegerLimits<short>("short");
    ExpectIntegerLimits<unsigned short>("unsigned short");
    ExpectIntegerLimits<long long>("long long");
    ExpectIntegerLimits<unsigned long long>("unsigned long long");
    ExpectIntegerLimits<int8_t>("int8_t");
    ExpectIntegerLimits<uint8_t>("uint8_t");
    ExpectIntegerLimits<int16_t>("int16_t");
    ExpectIntegerLimits<uint16_t>("uint16_t");
    ExpectIntegerLimits<int32_t>("int32_t");
    ExpectIntegerLimits<uint32_t>("uint32_t");
    ExpectIntegerLimits<int64_t>("int64_t");
    ExpectIntegerLimits<uint64_t>("uint64_t");
    ExpectIntegerLimits<size_t>("size_t");
    ExpectIntegerLimits<ptrdiff_t>("ptrdiff_t");
    ExpectIntegerLimits<intptr_t>("intptr_t");
    ExpectIntegerLimits<uintptr_t>("uintptr_t");
    ExpectIntegerLimits<intmax_t>("intmax_t");
    ExpectIntegerLimits<uintmax_t>("uintmax_t");
    ExpectIntegerItem(int64_t{5}, "int64_t 5");
    ExpectIntegerItem(size_t{3}, "size_t 3");
    ExpectIntegerItem(-1LL, "-1LL");
    // One more than the largest signed 64-bit value. A signed overload would write it with a minus
    // sign.
    ExpectIntegerItem(0x8000000000000000ULL, "2^63");

    TextWriter out;
    out->mDepth = 1;
    EXPECT_TRUE(out->WriteItem(nullptr, 7LL));
    EXPECT_TRUE(out->WriteItem("u", 7ULL));
    // The depth was raised by hand, with no section to close, so it has to go back to 0 by hand:
    // closing a parser with a level still open gives Parse_Error_Corrupt.
    out->mDepth = 0;
    EXPECT_EQ(out.Text(), "\t = 7\r\n\tu = 7\r\n") << "indented, a null name empty";
}

TEST(WriteItem, TextValuesByTheBracingRule) {
    TextWriter out;
    EXPECT_TRUE(out->WriteItem("mode", "fast"));
    // The space calls for the braces. "fast" needs none, while the empty text gets them so that a
    // value still stands after the equals sign.
    EXPECT_TRUE(out->WriteItem("title", "Main view"));
    EXPECT_TRUE(out->WriteItem("empty", ""));
    // The cast gives the null a text type, so this is plainly the text overload. A null value is
    // written like the empty text.
    EXPECT_TRUE(out->WriteItem("none", static_cast<const char*>(nullptr)));
    EXPECT_EQ(out.Text(), "mode = fast\r\ntitle = {Main view}\r\nempty = {}\r\nnone = {}\r\n");
}

TEST(WriteItem, NullNameIsTheEmptyText) {
    TextWriter out;
    // A null name writes nothing before " = " and is no error. The item forms and BeginSection
    // share this, and the result stays Parse_OK through all the calls.
    out->WriteItem(nullptr, 1);
    out->WriteItem(nullptr, "v");
    out->WriteItemBool(nullptr, true);
    out->BeginSection(nullptr);
    out->EndSection();
    EXPECT_EQ(out.Text(), " = 1\r\n = v\r\n = True\r\n = {\r\n}\r\n\r\n");
    EXPECT_EQ(out->GetResult(), Parse_OK);
}

TEST(WriteItemBool, TrueFalseAndTheDefault) {
    TextWriter out;
    EXPECT_TRUE(out->WriteItemBool("a", true));
    EXPECT_TRUE(out->WriteItemBool("b", false));
    // The third argument is the default. A value equal to it writes nothing and still returns
    // true, so c and d are missing from the expected text, while e and f differ from theirs and
    // appear. Without the argument, as in a and b, both values are written.
    EXPECT_TRUE(out->WriteItemBool("c", false, false));
    EXPECT_TRUE(out->WriteItemBool("d", true, true));
    EXPECT_TRUE(out->WriteItemBool("e", true, false));
    EXPECT_TRUE(out->WriteItemBool("f", false, true));
    EXPECT_EQ(out.Text(), "a = True\r\nb = False\r\ne = True\r\nf = False\r\n");

    // The skipped item still returns the state of the sticky result. A caller who checks just the
    // last call therefore learns of an earlier failure even when that call had nothing to write.
    out->SetResult(Parse_Error_Write);
    EXPECT_FALSE(out->WriteItemBool("g", true, true)) << "nothing to write, but the result is set";
}

bool ItemVString(ParseObject* parser, const char* name, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // WriteItemVString takes a va_list, which only a variadic function can make from its own
    // arguments, hence this helper. The return value is held in ok because va_end has to run
    // before the function returns.
    bool ok = parser->WriteItemVString(name, format, args);
    va_end(args);
    return ok;
}

TEST(WriteItemVString, NameThenTheFormattedValue) {
    TextWriter out;
    out->mDepth = 1;
    EXPECT_TRUE(ItemVString(out.get(), "pos", "%d,%d", 3, 4));
    // Bracing is decided on the formatted text: "View %d" becomes "View 2", whose space brings the
    // braces, while "3,4" above stays bare. In the same way "%s" with an empty argument gives {}
    // below.
    EXPECT_TRUE(out->WriteItemStringVa("title", "View %d", 2));
    // From here the line end of a text item is a single space. The tab of depth 1 is still
    // written, since indentation does not depend on this flag.
    out->SetWriteNewLine(false);
    EXPECT_TRUE(out->WriteItemStringVa("x", "%s", ""));
    EXPECT_EQ(out.Text(), "\tpos = 3,4\r\n\ttitle = {View 2}\r\n\tx = {} ");
    out->mDepth = 0;
}

// Which line ends follow Parse_No_New_Line: text items, brackets and comments; never the
// numeric and bool items.
TEST(Writers, LineEndsWithoutNewLines) {
    TextWriter out;
    out->SetWriteNewLine(false);
    out->WriteItem("n", 1);
    out->WriteItem("d", 2.5);
    out->WriteItemBool("b", true);
    out->WriteItem("s", "t");
    out->WriteComment("c");
    out->BeginSection("sec");
    out->EndSection();
    // The number and bool items keep their CR LF. "t", the comment and the opening bracket are
    // each followed by one space, and the closing bracket by two: one for its own line end and one
    // for the empty line after it.
    EXPECT_EQ(out.Text(), "n = 1\r\nd = 2.5\r\nb = True\r\ns = t #c sec = { }  ");
}

TEST(Sections, IndentationEmptyLinesAndContainerKeyword) {
    TextWriter out;
    out->BeginSection("a");
    out->BeginSection("b");
    out->BeginContainer("c");
    // A Begin call writes its line at the current depth and then raises it, and an End call lowers
    // the depth before it indents. So c opens and closes behind two tabs, with its item x behind
    // three.
    EXPECT_EQ(out->mDepth, 3);
    out->WriteItem("x", 1);
    out->EndContainer();
    out->EndSection();
    out->EndSection();
    EXPECT_EQ(out->mDepth, 0);
    // The CONTAINER keyword comes before the indentation, not after it. Each closing bracket is
    // followed by an empty line.
    EXPECT_EQ(out.Text(),
              "a = {\r\n\tb = {\r\nCONTAINER \t\tc = {\r\n\t\t\tx = 1\r\n\t\t}\r\n\r\n\t}\r\n\r\n}\r\n\r\n");
    EXPECT_EQ(out.Close(), Parse_OK);
}

TEST(Sections, QuietLayoutHasNoIndentationNorEmptyLines) {
    TextWriter out;
    // Quiet drops the tabs and the empty line after a closing bracket, but the ordinary line ends
    // stay. Those are turned off separately by SetWriteNewLine.
    out->SetVerbose(false);
    out->BeginSection("a");
    out->BeginContainer("c");
    out->WriteComment("note");
    out->EndContainer();
    out->EndSection();
    EXPECT_EQ(out.Text(), "a = {\r\nCONTAINER c = {\r\n#note\r\n}\r\n}\r\n");
}

TEST(Sections, LeftOpenIsCorruptAtClose) {
    TextWriter out;
    out->BeginSection("a");
    // The stream took every byte. The error comes from the depth, which BeginSection left at 1.
    EXPECT_EQ(out.Close(), Parse_Error_Corrupt);
}

TEST(WriteComment, HashOrSlashesAndIndented) {
    TextWriter out;
    out->mDepth = 2;
    EXPECT_TRUE(out->WriteComment("one"));
    out->SetSlashComments(true);
    EXPECT_TRUE(out->WriteComment("two"));
    // A null comment still writes its mark and line end. The slash form has a space after the mark
    // even then, and the "#" form has none.
    EXPECT_TRUE(out->WriteComment(nullptr));
    out->mDepth = 0;
    EXPECT_EQ(out.Text(), "\t\t#one\r\n\t\t// two\r\n\t\t// \r\n");
}

TEST(WriteHeader, ExactBytesWhateverTheSettings) {
    // The loop counter serves as two switches: bit 0 turns slash comments on and bit 1 turns new
    // lines off, so 0 to 3 covers each combination. The depth of 2 shows that the header is not
    // indented either.
    for (int settings = 0; settings < 4; ++settings) {
        TextWriter out;
        out->mDepth = 2;
        out->SetSlashComments(settings & 1);
        out->SetWriteNewLine(!(settings & 2));
        EXPECT_TRUE(out->WriteHeader("Scene settings"));
        out->mDepth = 0;
        // After the date come ctime's own bare line feed and then two CR LF pairs. They stay CR LF
        // even when new lines are off.
        EXPECT_EQ(MaskDate(out.Text()), "#Scene settings\r\n#Date: " + std::string(24, 'D') + "\n\r\n\r\n");
    }
    TextWriter out;
    EXPECT_TRUE(out->WriteHeader(nullptr));
    EXPECT_EQ(MaskDate(out.Text()), "#\r\n#Date: " + std::string(24, 'D') + "\n\r\n\r\n");
}

// The check of the date line takes what each C runtime's ctime writes, and nothing else: a day
// of one digit after a space (glibc) or a zero (Windows).
TEST(WriteHeader, DateCheckTakesEachRuntimesCtime) {
    struct Case {
        const char* date;
        bool taken;
    };
    // The check looks at the form and the ranges. A day is two characters wide, so "4" with one
    // space is refused, as is a 4 with the space on the wrong side. A 60th second passes, as a
    // leap second may give it. The weekday is not matched against the date: the Sat case is a
    // Sunday in the calendar.
    const std::vector<Case> cases = {
        {"Mon Jan  4 11:51:14 2027", true},   {"Mon Jan 04 11:51:14 2027", true},
        {"Thu Dec 31 06:26:51 2026", true},   {"Sun Feb 28 00:00:60 2027", true},
        {"Sat Jan 10 23:59:59 2027", true},   {"Mon Jan 4 11:51:14 2027", false},
        {"Mon Jan 4  11:51:14 2027", false},  {"Mon Jan 00 11:51:14 2027", false},
        {"Mon Jan 32 11:51:14 2027", false},  {"Mon Jan  4 24:00:00 2027", false},
        {"Mon Jan  4 11:61:14 2027", false},  {"mon Jan  4 11:51:14 2027", false},
        {"Mon Jun  4 11:51:14 27", false},    {"Mon Jan  4 11:51:14 2027\n", false},
        {"Mon Jan  4 11:51:14 20270", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsCtimeDate(c.date), c.taken) << '"' << c.date << '"';
    TextWriter out;
    EXPECT_TRUE(out->WriteHeader("now"));
    const std::string text = out.Text();
    // The date starts at byte 13: 6 for "#now" with its CR LF and 7 for "#Date: ". This is an
    // ASSERT because substr throws when it starts past the end of the text.
    ASSERT_GE(text.size(), 13 + kCtimeDateSize);
    EXPECT_TRUE(IsCtimeDate(text.substr(13, kCtimeDateSize))) << text;
}

// The calls of a whole small file, one step each, and what each writes in the three layouts.
struct Step {
    // Returns what the writer returned. The strings beside it hold only what this one call adds,
    // with the date already masked.
    std::function<bool(ParseObject*)> call;
    std::string verbose;
    std::string quiet;
    std::string noNewLine;  // verbose, with Parse_No_New_Line
};

const std::string kDate = std::string(24, 'D');

// The list is built on the first call, from a running test, when kDate has long been initialised,
// and is then shared by the three layouts. WriteToken leaves its line open, so the EndWriteItem
// step begins with the line end that finishes it, before the closing bracket.
const std::vector<Step>& SceneSteps() {
    // clang-format off
    static const std::vector<Step> steps = {
        {[](ParseObject* p) { return p->WriteHeader("Scene settings"); },
         "#Scene settings\r\n#Date: " + kDate + "\n\r\n\r\n",
         "#Scene settings\r\n#Date: " + kDate + "\n\r\n\r\n",
         "#Scene settings\r\n#Date: " + kDate + "\n\r\n\r\n"},
        {[](ParseObject* p) { return p->WriteComment("Display"); }, "#Display\r\n", "#Display\r\n",
         "#Display "},
        {[](ParseObject* p) { return p->BeginSection("Window"); }, "Window = {\r\n", "Window = {\r\n",
         "Window = { "},
        {[](ParseObject* p) { return p->WriteItem("Width", 640); }, "\tWidth = 640\r\n", "Width = 640\r\n",
         "\tWidth = 640\r\n"},
        {[](ParseObject* p) { return p->WriteItem("Scale", 1.5); }, "\tScale = 1.5\r\n", "Scale = 1.5\r\n",
         "\tScale = 1.5\r\n"},
        {[](ParseObject* p) { return p->WriteItem("Title", "Main view"); }, "\tTitle = {Main view}\r\n",
         "Title = {Main view}\r\n", "\tTitle = {Main view} "},
        {[](ParseObject* p) { return p->WriteItemBool("Visible", true); }, "\tVisible = True\r\n",
         "Visible = True\r\n", "\tVisible = True\r\n"},
        {[](ParseObject* p) { return p->WriteItemBool("Docked", false, false); }, "", "", ""},
        {[](ParseObject* p) { return p->BeginContainer("Layer"); }, "CONTAINER \tLayer = {\r\n",
         "CONTAINER Layer = {\r\n", "CONTAINER \tLayer = { "},
        {[](ParseObject* p) { return p->WriteItem("Count", 3u); }, "\t\tCount = 3\r\n", "Count = 3\r\n",
         "\t\tCount = 3\r\n"},
        {[](ParseObject* p) { return p->EndContainer(); }, "\t}\r\n\r\n", "}\r\n", "\t}  "},
        {[](ParseObject* p) { return p->EndSection(); }, "}\r\n\r\n", "}\r\n", "}  "},
        {[](ParseObject* p) { return p->BeginWriteItem("Points"); }, "Points = {\r\n", "Points = {\r\n",
         "Points = { "},
        {[](ParseObject* p) { return p->WriteToken("1 2 3"); }, "1 2 3", "1 2 3", "1 2 3"},
        {[](ParseObject* p) { return p->EndWriteItem(); }, "\r\n}\r\n\r\n", "\r\n}\r\n", " }  "},
    };
    // clang-format on
    return steps;
}

enum class Layout { Verbose, Quiet, NoNewLine };

void CheckScene(Layout layout) {
    TextWriter out;
    // NoNewLine keeps verbose on, so its expected strings still hold the tabs, and a space in
    // place of each empty line.
    out->SetVerbose(layout != Layout::Quiet);
    out->SetWriteNewLine(layout != Layout::NoNewLine);
    std::string whole;
    int number = 1;
    for (const Step& step : SceneSteps()) {
        const std::string& expected = layout == Layout::Verbose ? step.verbose
                                      : layout == Layout::Quiet ? step.quiet
                                                                : step.noNewLine;
        EXPECT_TRUE(step.call(out.get())) << "call " << number;
        // The loop counts on Take giving just the text added since the Take before, while Text
        // below still holds all of it. A step that writes too much or too little is thus named by
        // its number.
        EXPECT_EQ(MaskDate(out.Take()), expected) << "call " << number;
        whole += expected;
        ++number;
    }
    EXPECT_EQ(MaskDate(out.Text()), whole);
    // Parse_OK here also shows that the steps balance: each Begin call has its End, so the depth
    // is back at 0.
    EXPECT_EQ(out.Close(), Parse_OK);
}

TEST(SceneFile, Verbose) { CheckScene(Layout::Verbose); }
TEST(SceneFile, Quiet) { CheckScene(Layout::Quiet); }
TEST(SceneFile, VerboseWithoutNewLines) { CheckScene(Layout::NoNewLine); }

// The 21 lines of the demo file with the default settings.
TEST(DemoFile, TwentyOneLines) {
    TextWriter out;
    out->WriteHeader("demo settings");
    out->WriteItem("width", 640);
    out->WriteItem("scale", 1.5);
    out->WriteItem("title", "Main view");
    // The value is logs\day1 with one backslash. The backslash brings the braces, and inside them
    // it is written doubled.
    out->WriteItem("path", "logs\\day1");
    out->WriteItem("mode", "fast");
    out->WriteComment("window layout");
    out->BeginSection("window");
    out->WriteItem("x", 10);
    out->WriteItemBool("visible", true);
    // The tab in the value is a single byte. It is written as a backslash and a t, inside braces.
    out->WriteItem("note", "a\tb");
    out->WriteItem("empty", "");
    out->EndSection();
    out->BeginContainer("extra");
    out->WriteItem("level", 3);
    // Checking this last call is enough: the result is sticky, so a failure in any writer above
    // would make it false too.
    EXPECT_TRUE(out->EndContainer());

    // clang-format off
    const std::vector<std::string> lines = {
        "#demo settings",
        "#Date: " + kDate + "\n",  // the date line ends with ctime's own line feed
        "",
        "",
        "width = 640",
        "scale = 1.5",
        "title = {Main view}",
        "path = {logs\\\\day1}",
        "mode = fast",
        "#window layout",
        "window = {",
        "\tx = 10",
        "\tvisible = True",
        "\tnote = {a\\tb}",
        "\tempty = {}",
        "}",
        "",
        "CONTAINER extra = {",
        "\tlevel = 3",
        "}",
        "",
    };
    // clang-format on
    ASSERT_EQ(lines.size(), 21u);
    std::string expected;
    for (size_t i = 0; i < lines.size(); ++i) expected += i == 1 ? lines[i] : lines[i] + "\r\n";
    EXPECT_EQ(MaskDate(out.Text()), expected);
    EXPECT_EQ(out.Close(), Parse_OK);
}

}  // namespace
