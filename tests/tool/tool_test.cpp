// The zelparse command from outside, as a shell and a CI job run it: every subcommand, its
// exit status, what it writes to standard output and error, and bad input of every kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/generic_parse.h"
#include "support/temp_dir.h"
#include "tool/run_tool.h"
#include "zelparse.h"

namespace {

const char kSettings[] =
    "# settings\r\n"
    "width = 640\r\n"
    "title = {Main view}\r\n"
    "\r\n"
    "window = {\r\n"
    "    x = 10   // left edge\r\n"
    "    visible = True\r\n"
    "}\r\n"
    "layers = {\r\n"
    "\tname = base\r\n"
    "}\r\n"
    "layers = {\r\n"
    "\tname = {top \\{1\\}}\r\n"
    "}\r\n";

class Tool : public ::testing::Test {
protected:
    TempDir dir;

    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        WriteFile(path, bytes);
        return path;
    }
    Ran Run(const std::vector<std::string>& args, const std::string& input = "") {
        return RunTool(dir, args, input);
    }
};

// ---- check ---------------------------------------------------------------------------------

// check's messages less its warnings, which the other commands do not show.
std::string WithoutWarnings(const std::string& err) {
    std::string faults;
    size_t from = 0;
    while (from < err.size()) {
        size_t end = err.find('\n', from);
        end = end == std::string::npos ? err.size() : end + 1;
        const std::string line = err.substr(from, end - from);
        if (line.find(": warning: ") == std::string::npos) faults += line;
        from = end;
    }
    return faults;
}

struct CheckCase {
    const char* text;
    std::vector<std::string> messages;  // after "FILE:"
    std::vector<std::string> warnings;  // after "FILE:"
};

TEST_F(Tool, CheckReportsEveryFaultOfEveryFile) {
    const std::vector<CheckCase> cases = {
        {"width = 640\r\n", {}, {}},
        {"", {}, {}},
        {"CONTAINER window = {\r\n\tx = 1\r\n\toops\r\ny = 2\r\n",
         {"3:2: 'window.oops' has no '=' and no entry here takes bare words",
          "5:1: end of file inside section 'window' opened at line 1"},
         {}},
        // The last word of the text is dropped; the section it is in is left open.
        {"CONTAINER window = {\r\n\tx = 1\r\n\toops\r\n",
         {"4:1: end of file inside section 'window' opened at line 1"},
         {"3:2: warning: 'window.oops' is the last word of the text, without '=': it is not read"}},
        // Without CONTAINER a braced value with a fault as items is a string.
        {"window = {\r\n\tx = 1\r\n\toops\r\n}\r\n",
         {},
         {"1:10: warning: the braced value of 'window' is read as a string: read as a section's items it has "
          "a fault (3:2: 'window.oops' has no '=' and no entry here takes bare words)"}},
        {"motd = {cut off\r\n", {"2:1: end of file inside the value of 'motd' begun at line 1"}, {}},
        {"x = 1\r\n}\r\n}\r\n", {"2:1: '}' closes no section", "3:1: '}' closes no section"}, {}},
        {"title = {a {b} c}\r\nx = 1\r\n",
         {"1:12: the braced value of 'title', begun at 1:9, holds a raw '{' (a '}' missing before it, or "
          "write "
          "it as \\{)",
          "1:16: 'c}' has no '=' and no entry here takes bare words"},
         {}},
        {"c = {\r\n\tn = 12}\r\n",
         {},
         {"2:8: warning: 'c.n' = 12}: this '}' belongs to the word for a program that reads a number or a "
          "word; "
          "the section then stays open: put a space before it"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = File("f" + std::to_string(i) + ".cfg", cases[i].text);
        std::string expected;
        for (const std::string& message : cases[i].messages) expected += path + ":" + message + "\n";
        for (const std::string& message : cases[i].warnings) expected += path + ":" + message + "\n";
        for (bool strict : {false, true}) {
            Ran ran = strict ? Run({"check", "--strict", path}) : Run({"check", path});
            const bool clean = cases[i].messages.empty() && (!strict || cases[i].warnings.empty());
            EXPECT_EQ(ran.status, clean ? 0 : 1) << cases[i].text;
            EXPECT_EQ(ran.err, expected);
            EXPECT_EQ(ran.out, "");
        }
    }
}

TEST_F(Tool, CheckNestingBeyondTheLimit) {
    for (const char* open : {"s = {\n", "CONTAINER s = {\n"}) {
        std::string text;
        for (int i = 0; i < 300; ++i) text += open;
        text += "x = 1\n";
        for (int i = 0; i < 300; ++i) text += "}\n";
        const std::string path = File("deep.cfg", text);
        Ran ran = Run({"check", path});
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.err.rfind(path + (open[0] == 'C' ? ":256:15: 's.s." : ":256:5: 's.s."), 0), 0u)
            << ran.err;
        EXPECT_NE(ran.err.find("' is nested deeper than 256 levels\n"), std::string::npos);
    }
}

// The texts the command once read otherwise than the library: check's first fault is the one
// the library's generic parse stops at (tests/support/generic_parse.h), with its place and
// words, and a text it reads whole is clean, whatever the warnings.
TEST_F(Tool, CheckFaultsWhereTheLibrarysParseDoes) {
    const char* const texts[] = {
        "x = {ab{c}\n",
        "a = 1\nword",
        "x = a}",
        "x = {a}}",
        "c = {\nn = 12}\n",
        "plugins = {\n\tCONTAINER chat = {\n\t\tx = 1\n\t}\n}\n",
        "query = {x = 1 AND y = 2}\n",
        "plugins = {\n\t# chat = on\n}\n",
        "x = {1}b",
        "} = 2",
        "a =  b",
        "window = {\n\tx = 1\n",
        "a = {\n\tb = {\n\t\tv = {x { y}\n\t}\n}\n",
        "s = {a b}\nt = 1\n",
    };
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
        const std::string path = File("why" + std::to_string(i) + ".cfg", texts[i]);
        const generic_parse::Reading parse =
            generic_parse::GenericRead(texts[i], generic_parse::Stream::Memory, path.c_str());
        ASSERT_EQ(parse.problems, "") << texts[i];
        const Ran ran = Run({"check", path});
        const std::string faults = WithoutWarnings(ran.err);
        EXPECT_EQ(ran.status, parse.result == Parse_OK ? 0 : 1) << texts[i] << ran.err;
        EXPECT_EQ(faults.substr(0, faults.find('\n')), parse.detail) << texts[i];
    }
}

TEST_F(Tool, CheckStatusOfSeveralFiles) {
    const std::string clean = File("clean.cfg", "a = 1\n");
    const std::string faulty = File("faulty.cfg", "word\nb = 2\n");
    EXPECT_EQ(Run({"check", clean, clean}).status, 0);
    Ran ran = Run({"check", faulty, clean});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, faulty + ":1:1: 'word' has no '=' and no entry here takes bare words\n");
    // A file that cannot be read is status 2 whatever the others are, and the others are still
    // checked.
    ran = Run({"check", faulty, dir.File("missing.cfg"), clean});
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find(faulty + ":1:1: "), std::string::npos);
    EXPECT_NE(ran.err.find("zelparse: cannot open '" + dir.File("missing.cfg") + "'"), std::string::npos);
}

TEST_F(Tool, CheckBadInput) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
    const std::string binaryPath = File("binary.bin", binary);
    Ran ran = Run({"check", binaryPath});
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("a NUL byte: the file holds binary data, not text"), std::string::npos) << ran.err;

    ran = Run({"check", File("empty.cfg", "")});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");

    ran = Run({"check", dir.File("missing.cfg")});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err.rfind("zelparse: cannot open '", 0), 0u) << ran.err;

    ran = Run({"check", dir.File("")});  // the folder itself
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err.rfind("zelparse: cannot open '", 0), 0u) << ran.err;

    EXPECT_EQ(Run({"check"}).status, 2);
    EXPECT_EQ(Run({"check", "--bogus", binaryPath}).status, 2);
}

TEST_F(Tool, CheckReadsStandardInput) {
    Ran ran = Run({"check", "-"}, "a = 1\nstray\nb = 2\n");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "<stdin>:2:1: 'stray' has no '=' and no entry here takes bare words\n");
    // A last word is dropped, as the parse drops it: a warning, a fault only with --strict.
    ran = Run({"check", "-"}, "a = 1\nstray\n");
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err,
              "<stdin>:2:1: warning: 'stray' is the last word of the text, without '=': it is not read\n");
    EXPECT_EQ(Run({"check", "--strict", "-"}, "a = 1\nstray\n").status, 1);
    EXPECT_EQ(Run({"check", "-"}, kSettings).status, 0);
}

// No progress bar on a pipe or a file, however large the input.
TEST_F(Tool, NoProgressBarWhenStandardErrorIsNoTerminal) {
    std::string big;
    big.reserve(9u << 20);
    for (int i = 0; big.size() < (9u << 20); ++i)
        big += "item" + std::to_string(i % 100) + " = {value " + std::to_string(i) + "}\r\n";
    const std::string path = File("big.cfg", big);
    Ran ran = Run({"check", path});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    ran = Run({"get", path, "item7"});
    EXPECT_EQ(ran.out, "value 7\n");
    EXPECT_EQ(ran.err, "");
}

#if !defined(_WIN32)
// On a terminal the bar shows while a large file loads, and is cleared; on a pipe nothing of it
// comes, and a file of 8 MB or less shows none on a terminal either.
TEST_F(Tool, ProgressBarOnlyOnATerminalForLargeFiles) {
    std::string big;
    for (int i = 0; big.size() <= (8u << 20); ++i) big += "item = {value " + std::to_string(i) + "}\r\n";
    const std::string path = File("big.cfg", big);
    Ran ran = RunToolStderrOn(dir, {"check", path}, StderrOn::Terminal);
    EXPECT_EQ(ran.status, 0);
    EXPECT_NE(ran.err.find("] 100%"), std::string::npos) << ran.err.substr(0, 200);
    EXPECT_NE(ran.err.find("[#"), std::string::npos);
    ASSERT_GE(ran.err.size(), 50u);
    EXPECT_EQ(ran.err.substr(ran.err.size() - 50), "\r" + std::string(48, ' ') + "\r");
    ran = RunToolStderrOn(dir, {"check", path}, StderrOn::Pipe);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    ran = RunToolStderrOn(dir, {"dump", "--json", path}, StderrOn::Pipe);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    const std::string small = File("small.cfg", big.substr(0, big.rfind("\r\n", (8u << 20) - 2) + 2));
    ran = RunToolStderrOn(dir, {"check", small}, StderrOn::Terminal);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
}
#endif

// ---- get and set ---------------------------------------------------------------------------

TEST_F(Tool, GetPrintsOneValue) {
    const std::string path = File("a.cfg", kSettings);
    struct Case {
        const char* path;
        int status;
        const char* out;
        std::string err;
    };
    const Case cases[] = {
        {"width", 0, "640\n", ""},
        {"title", 0, "Main view\n", ""},
        {"window.x", 0, "10\n", ""},
        {"layers[1].name", 0, "top {1}\n", ""},
        {"window.y", 1, "", path + ": no item 'window.y'\n"},
        {"window", 1, "", path + ": 'window' is a section\n"},
        {"a..b", 1, "", path + ": 'a..b' is no path\n"},
    };
    for (const Case& c : cases) {
        Ran ran = Run({"get", path, c.path});
        EXPECT_EQ(ran.status, c.status) << c.path;
        EXPECT_EQ(ran.out, c.out) << c.path;
        EXPECT_EQ(ran.err, c.err) << c.path;
    }
    EXPECT_EQ(Run({"get", "-", "window.visible"}, kSettings).out, "True\n");
    EXPECT_EQ(Run({"get", path}).status, 2);
    EXPECT_EQ(Run({"get", dir.File("missing.cfg"), "x"}).status, 2);
}

TEST_F(Tool, SetKeepsEveryOtherByte) {
    const std::string path = File("a.cfg", kSettings);
    std::string expected = kSettings;
    expected.replace(expected.find("x = 10"), 6, "x = {20 px}");
    Ran ran = Run({"set", path, "window.x", "20 px"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, expected);
    EXPECT_EQ(ReadFile(path), kSettings);  // only written where asked

    ran = Run({"set", path, "window.y", "-5", "-o", dir.File("out.cfg")});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, "");
    std::string added = kSettings;
    added.insert(added.find("    visible = True\r\n") + 20, "    y = -5\r\n");
    EXPECT_EQ(ReadFile(dir.File("out.cfg")), added);

    ran = Run({"set", path, "layers[1].name", "top", "--in-place"});
    EXPECT_EQ(ran.status, 0);
    std::string changed = kSettings;
    changed.replace(changed.find("{top \\{1\\}}"), 11, "top");
    EXPECT_EQ(ReadFile(path), changed);

    EXPECT_EQ(Run({"set", "-", "a", "2"}, "a = 1\n# kept\n").out, "a = 2\n# kept\n");
}

TEST_F(Tool, SetErrors) {
    const std::string path = File("a.cfg", kSettings);
    Ran ran = Run({"set", path, "window", "1", "--in-place"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, path + ": 'window' is a section\n");
    EXPECT_EQ(ReadFile(path), kSettings);
    EXPECT_EQ(Run({"set", path, "bad name", "1"}).status, 1);
    EXPECT_EQ(Run({"set", path, "x"}).status, 2);
    EXPECT_EQ(Run({"set", path, "x", "1", "--in-place", "-o", dir.File("o.cfg")}).status, 2);
    EXPECT_EQ(Run({"set", "-", "x", "1", "--in-place"}, "a = 1\n").status, 2);
    EXPECT_EQ(Run({"set", dir.File("missing.cfg"), "x", "1"}).status, 2);
    // A file that cannot be written: a path through a file that is no folder.
    EXPECT_EQ(Run({"set", path, "x", "1", "-o", path + "/under.cfg"}).status, 2);
}

// ---- dump ----------------------------------------------------------------------------------

TEST_F(Tool, DumpListsTheTree) {
    const std::string path =
        File("a.cfg", kSettings + std::string("CONTAINER s = {\r\n\tv = {a\\tb}\r\n}\r\n"));
    Ran ran = Run({"dump", path});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out,
              "width = 640\n"
              "title = {Main view}\n"
              "window:\n"
              "  x = 10\n"
              "  visible = True\n"
              "layers[0]:\n"
              "  name = base\n"
              "layers[1]:\n"
              "  name = {top \\{1\\}}\n"
              "CONTAINER\n"
              "s:\n"
              "  v = {a\\tb}\n");
    EXPECT_EQ(ran.err, "");
}

TEST_F(Tool, DumpJson) {
    const std::string path = File(
        "a.cfg", kSettings + std::string("q = {say \"hi\"\\n}\r\nlatin = caf\xE9\r\nutf = caf\xC3\xA9\r\n"));
    Ran ran = Run({"dump", path, "--json"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out,
              "{\"width\":\"640\",\"title\":\"Main view\",\"window\":{\"x\":\"10\",\"visible\":\"True\"},"
              "\"layers\":[{\"name\":\"base\"},{\"name\":\"top {1}\"}],\"q\":\"say \\\"hi\\\"\\n\","
              "\"latin\":\"caf\\u00e9\",\"utf\":\"caf\xC3\xA9\"}\n");
}

// Names are grouped as a parse compares them, ASCII letters without regard to case and every
// other byte as it is, in a level of a few names and in one of many; each group in the order
// of its first name, its members in theirs.
TEST_F(Tool, DumpGroupsNamesWithoutRegardToAsciiCase) {
    std::string text = "s = {\n\tA = 1\n\tb = 2\n\ta = {x = 3}\n\tB = 4\n}\n";
    std::string listing = "s:\n  A[0] = 1\n  b[0] = 2\n  a[1]:\n    x = 3\n  B[1] = 4\n";
    std::string json = "{\"s\":{\"A\":[\"1\",{\"x\":\"3\"}],\"b\":[\"2\",\"4\"]}";
    const char* const layers[] = {"Layer = {x = a}\n", "LAYER = b\n", "layer = {x = c}\n"};
    const char* const listed[] = {"Layer[0]:\n  x = a\n", "LAYER[1] = b\n", "layer[2]:\n  x = c\n"};
    for (int i = 0; i < 18; ++i) {
        const std::string n = std::to_string(i);
        text += "n" + n + " = " + n + "\n";
        listing += "n" + n + " = " + n + "\n";
        if (i % 6 == 2) {
            text += layers[i / 6];
            listing += listed[i / 6];
        }
        json += ",\"n" + n + "\":\"" + n + "\"";
        if (i == 2) json += ",\"Layer\":[{\"x\":\"a\"},\"b\",{\"x\":\"c\"}]";
    }
    // 0xE9 and U+00E9 have no case here: caf\xC9 and lat\xC3\x89 are names of their own.
    text += "caf\xE9 = 1\nCAF\xE9 = 2\ncaf\xC9 = 3\nlat\xC3\xA9 = 4\nLAT\xC3\xA9 = 5\nlat\xC3\x89 = 6\n";
    listing +=
        "caf\xE9[0] = 1\nCAF\xE9[1] = 2\ncaf\xC9 = 3\n"
        "lat\xC3\xA9[0] = 4\nLAT\xC3\xA9[1] = 5\nlat\xC3\x89 = 6\n";
    json +=
        ",\"caf\\u00e9\":[\"1\",\"2\"],\"caf\\u00c9\":\"3\","
        "\"lat\xC3\xA9\":[\"4\",\"5\"],\"lat\xC3\x89\":\"6\"}\n";
    const std::string path = File("a.cfg", text);
    Ran ran = Run({"dump", path});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, listing);
    ran = Run({"dump", "--json", path});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, json);
}

// Every byte of a value, and of a name, escaped where JSON asks it wherever it stands: in
// strings shorter and longer than 8 bytes, at and across each 8th byte, and sequences that
// are no UTF-8 (a lone lead byte, a surrogate, an overlong form, past U+10FFFF, cut off).
TEST_F(Tool, DumpJsonEscapesEveryByteWhereverItStands) {
    struct Case {
        const char* value;  // as the file writes it
        const char* json;
    };
    const Case cases[] = {
        {"{abcdefg}", "abcdefg"},
        {"a\xE9z", "a\\u00e9z"},
        {"{a\\\\}", "a\\\\"},
        {"{abc\x1F}", "abc\\u001f"},
        {"{abcde\"}", "abcde\\\""},
        {"abcdefgh", "abcdefgh"},
        {"abcdefghi", "abcdefghi"},
        {"{abcdefgh\"}", "abcdefgh\\\""},
        {"{abcdefg\\\\}", "abcdefg\\\\"},
        {"{\"bcdefghijklmnopq}", "\\\"bcdefghijklmnopq"},
        {"abcdefgh\xE9", "abcdefgh\\u00e9"},
        {"abcdefg\xC3\xA9", "abcdefg\xC3\xA9"},
        {"abcdefghijklmno\xF0\x9F\x98\x80z", "abcdefghijklmno\xF0\x9F\x98\x80z"},
        {"\x7F", "\x7F"},
        {"{abcdefghijklmnop\x1F}", "abcdefghijklmnop\\u001f"},
        {"{a\\tb\\r\\nc\\b}", "a\\tb\\r\\nc\\u0008"},
        {"\xC3(", "\\u00c3("},
        {"\xED\xA0\x80", "\\u00ed\\u00a0\\u0080"},
        {"\xC0\x80", "\\u00c0\\u0080"},
        {"\xF4\x90\x80\x80", "\\u00f4\\u0090\\u0080\\u0080"},
        {"abc\xE2\x82", "abc\\u00e2\\u0082"},
    };
    for (const Case& c : cases) {
        const std::string path = File("a.cfg", std::string("v = ") + c.value + "\n");
        Ran ran = Run({"dump", "--json", path});
        EXPECT_EQ(ran.status, 0) << c.value << ran.err;
        EXPECT_EQ(ran.out, std::string("{\"v\":\"") + c.json + "\"}\n") << c.value;
    }
    const std::string path = File("a.cfg", "k\xFF = 1\nabcdefgh\xE9 = 2\nq\"\\ = 3\n");
    EXPECT_EQ(Run({"dump", "--json", path}).out,
              "{\"k\\u00ff\":\"1\",\"abcdefgh\\u00e9\":\"2\",\"q\\\"\\\\\":\"3\"}\n");
}

// A value holding a NUL byte is listed whole, braced, as WriteRawData writes it (a NUL as the
// escape of its byte plus 0x80), wherever the NUL stands.
TEST_F(Tool, DumpListsAValueHoldingANulWhole) {
    const std::string path = File("a.cfg", "v = {\\000\\001 raw}\nw = {abcdefghij\\000}\nx = {a b}\n");
    Ran ran = Run({"dump", path});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "v = {\\\x80\\\x81 raw}\nw = {abcdefghij\\\x80}\nx = {a b}\n");
    EXPECT_EQ(Run({"dump", "--json", path}).out,
              "{\"v\":\"\\u0000\\u0001 raw\",\"w\":\"abcdefghij\\u0000\",\"x\":\"a b\"}\n");
}

// Names and values larger than the tool's output buffer, and values whose JSON is: the output
// is the same as for short ones, byte for byte.
TEST_F(Tool, DumpOfLargeNamesAndValues) {
    std::string euros;
    for (int i = 0; i < 100000; ++i) euros += "\xE2\x82\xAC";
    const std::string controls(200000, '\x01');
    std::string escaped;
    for (size_t i = 0; i < controls.size(); ++i) escaped += "\\u0001";
    const std::string name(1200000, 'n');
    const std::string path = File("a.cfg", "e = " + euros + "\nc = {" + controls + "}\n" + name + " = 1\n");
    Ran ran = Run({"dump", "--json", path});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out == "{\"e\":\"" + euros + "\",\"c\":\"" + escaped + "\",\"" + name + "\":\"1\"}\n");
    const std::string bare = File("b.cfg", "e = " + euros + "\n" + name + " = 1\n");
    ran = Run({"dump", bare});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out == "e = " + euros + "\n" + name + " = 1\n");
}

TEST_F(Tool, DumpOfAFileWithFaultsReportsThem) {
    const std::string path = File("a.cfg", "CONTAINER a = {\n\tb = 1\n");
    Ran ran = Run({"dump", path, "--json"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, path + ":3:1: end of file inside section 'a' opened at line 1\n");
    EXPECT_EQ(Run({"dump"}).status, 2);
    EXPECT_EQ(Run({"dump", path, path}).status, 2);
}

// Sibling sections whose values are of every size, from a few bytes to more than a large
// page, short and long ones in turn, and whose names come once or twice: each level's output is
// gathered as it is read, in memory kept from one section to the next, and the whole is the
// same as for a tree walked in order.
TEST_F(Tool, DumpOfSiblingSectionsOfEverySize) {
    const size_t sizes[] = {1, 7, 8, 9, 16, 17, 63, 64, 65, 300, 5000, 70000, 3, 2200000, 12, 130000, 1, 40};
    const size_t count = sizeof sizes / sizeof sizes[0];
    std::string text, listing, json = "{\"s\":[";
    for (size_t i = 0; i < count; ++i) {
        const std::string v(sizes[i], static_cast<char>('a' + i % 26));
        const std::string x(sizes[count - 1 - i], static_cast<char>('A' + i % 26));
        text += "s = {\n\tv = " + v + "\n\tw = {\n\t\tx = " + x + "\n\t}\n";
        listing += "s[" + std::to_string(i) + "]:\n";
        json += std::string(i > 0 ? "," : "") + "{\"v\":";
        if (i % 3 == 1) {
            // v a second time, after a section: an array, and positions in the listing.
            text += "\tV = " + x + "\n}\n";
            listing += "  v[0] = " + v + "\n  w:\n    x = " + x + "\n  V[1] = " + x + "\n";
            json += "[\"" + v + "\",\"" + x + "\"],\"w\":{\"x\":\"" + x + "\"}}";
        } else {
            text += "}\n";
            listing += "  v = " + v + "\n  w:\n    x = " + x + "\n";
            json += "\"" + v + "\",\"w\":{\"x\":\"" + x + "\"}}";
        }
    }
    json += "]}\n";
    const std::string path = File("a.cfg", text);
    Ran ran = Run({"dump", path});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out == listing) << ran.out.size() << " bytes, not " << listing.size();
    ran = Run({"dump", "--json", path});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out == json) << ran.out.size() << " bytes, not " << json.size();
}

// A level of 100 distinct names, each given once and some twice, in the order of their first
// place.
TEST_F(Tool, DumpOfALevelOfAHundredNames) {
    std::string text, json = "{";
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        text += "name" + n + " = " + n + "\n";
        json += std::string(i > 0 ? "," : "") + "\"name" + n +
                "\":" + (i % 10 == 0 ? "[\"" + n + "\",\"again\"]" : "\"" + n + "\"");
    }
    for (int i = 0; i < 100; i += 10) text += "NAME" + std::to_string(i) + " = again\n";
    json += "}\n";
    const Ran ran = Run({"dump", "--json", File("a.cfg", text)});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, json);
}

// Each section's names are its own: a section of many names (looked up by hash) and then ones
// of a few, at the same depth, some of the same names in another case.
TEST_F(Tool, DumpGroupsEachSectionsNamesAfresh) {
    std::string text = "s = {\n", listing = "s[0]:\n", json = "{\"s\":[{";
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        text += "\tn" + n + " = " + n + "\n";
        listing += "  n" + n + " = " + n + "\n";
        json += std::string(i > 0 ? "," : "") + "\"n" + n + "\":\"" + n + "\"";
    }
    text += "}\ns = {\n\tN1 = a\n\tn1 = b\n}\ns = {\n\tn0 = c\n\tCONTAINER\n\tn19 = d\n}\n";
    listing += "s[1]:\n  N1[0] = a\n  n1[1] = b\ns[2]:\n  n0 = c\n  CONTAINER\n  n19 = d\n";
    json += "},{\"N1\":[\"a\",\"b\"]},{\"n0\":\"c\",\"n19\":\"d\"}]}\n";
    const std::string path = File("a.cfg", text);
    Ran ran = Run({"dump", path});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, listing);
    ran = Run({"dump", "--json", path});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, json);
}

// A file whose faults come after much that reads well, deep in sections, or in values that
// cannot be decoded: nothing on stdout in either form, and the faults as check reports them.
TEST_F(Tool, DumpOfFaultsAfterMuchOutput) {
    const char* const faults[] = {
        "a = {\n\tb = {\n\t\tv = {x { y}\n\t}\n}\n",      // a raw '{' in a braced value
        "a = {\n\tb = {\n\t\tv = \xE9\n\t\tw = {\\n}\n",  // left open at the end: a string with a raw '{'
        "a = {\n\tb = {\n\t\tword\n\t}\n}\n}\n",          // a word (b a string), a '}' that closes nothing
        "a = {\n\tv = {\x01\x02}\n\tw = {cut off",        // a value cut off by the end
    };
    std::string before;
    for (int i = 0; i < 3000; ++i)
        before += "item = {\n\tid = " + std::to_string(i) + "\n\tname = {n \\{}\n}\n";
    for (const char* fault : faults) {
        const std::string path = File("a.cfg", before + fault);
        const Ran check = Run({"check", path});
        ASSERT_EQ(check.status, 1) << fault;
        ASSERT_NE(check.err, "") << fault;
        for (const char* form : {"", "--json"}) {
            std::vector<std::string> args = {"dump", path};
            if (*form) args.push_back(form);
            const Ran ran = Run(args);
            EXPECT_EQ(ran.status, 1) << fault << form;
            EXPECT_EQ(ran.out, "") << fault << form;
            EXPECT_EQ(ran.err, WithoutWarnings(check.err)) << fault << form;
        }
    }
}

#if !defined(_WIN32)
// A path longer than a parser holds as its file name: the tree as for a short one, and each
// fault with the whole path as check shows it, cut where check cuts a message.
TEST_F(Tool, DumpOfAPathLongerThanAParserHolds) {
    for (const int folders : {5, 9}) {
        std::string path = dir.File("");
        for (int i = 0; i < folders; ++i) {
            path += std::string(200, static_cast<char>('a' + i)) + "/";
            std::filesystem::create_directory(path);
        }
        ASSERT_GE(path.size(), sizeof ParseObject::mFileName);
        const std::string clean = path + "clean.cfg", faulty = path + "faulty.cfg";
        WriteFile(clean, kSettings);
        WriteFile(faulty, std::string(kSettings) + "stray\nz = {\n\tv = 1\n");
        for (const char* form : {"", "--json"}) {
            std::vector<std::string> args = {"dump", clean}, shortArgs = {"dump", File("a.cfg", kSettings)};
            if (*form) {
                args.push_back(form);
                shortArgs.push_back(form);
            }
            Ran ran = Run(args);
            EXPECT_EQ(ran.status, 0) << ran.err;
            EXPECT_EQ(ran.out, Run(shortArgs).out);
            args[1] = faulty;
            ran = Run(args);
            const Ran check = Run({"check", faulty});
            EXPECT_EQ(ran.status, 1);
            EXPECT_EQ(ran.out, "");
            EXPECT_EQ(ran.err.rfind(faulty, 0), 0u) << ran.err.substr(0, 40);
            EXPECT_EQ(ran.err, WithoutWarnings(check.err));
        }
    }
}
#endif

// ---- fmt -----------------------------------------------------------------------------------

const char kFormatted[] =
    "# settings\r\n"
    "width = 640\r\n"
    "title = {Main view}\r\n"
    "window = {\r\n"
    "\tx = 10\r\n"
    "\t# left edge\r\n"
    "\tvisible = True\r\n"
    "}\r\n"
    "\r\n"
    "layers = {\r\n"
    "\tname = base\r\n"
    "}\r\n"
    "\r\n"
    "layers = {\r\n"
    "\tname = {top \\{1\\}}\r\n"
    "}\r\n"
    "\r\n";

TEST_F(Tool, FormatWritesTheWritersLayoutWithTheComments) {
    const std::string path = File("a.cfg", kSettings);
    Ran ran = Run({"fmt", path});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, kFormatted);
    std::string slashed = kFormatted;
    slashed.replace(slashed.find("# settings"), 1, "//");
    slashed.replace(slashed.find("# left"), 1, "//");
    EXPECT_EQ(Run({"fmt", "--slash-comments", path}).out, slashed);
    EXPECT_EQ(Run({"fmt", "-"}, kSettings).out, kFormatted);
}

TEST_F(Tool, FormatCheck) {
    const std::string formatted = File("formatted.cfg", kFormatted);
    const std::string unformatted = File("unformatted.cfg", kSettings);
    Ran ran = Run({"fmt", "--check", formatted});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out + ran.err, "");
    ran = Run({"fmt", "--check", formatted, unformatted});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, unformatted + ": not formatted\n");
    EXPECT_EQ(ran.out, "");
    ran = Run({"fmt", "--check", "--quiet", unformatted});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out + ran.err, "");
    EXPECT_EQ(ReadFile(unformatted), kSettings);
}

// A file is formatted only when it is byte for byte what fmt writes: the last line end too.
TEST_F(Tool, FormatCheckOfEveryByte) {
    struct Case {
        const char* text;
        int status;
    };
    const Case cases[] = {
        {"a = 1\r\n", 0}, {"a = 1", 1}, {"a = 1\n", 1}, {"a = 1\r\n\r\n", 1}, {"a = 1\r\nb = 2", 1}, {"", 0},
    };
    for (const Case& c : cases) {
        const std::string path = File("a.cfg", c.text);
        Ran ran = Run({"fmt", "--check", path});
        EXPECT_EQ(ran.status, c.status) << c.text;
        EXPECT_EQ(ran.err, c.status == 0 ? "" : path + ": not formatted\n") << c.text;
        EXPECT_EQ(ran.out, "") << c.text;
        EXPECT_EQ(ReadFile(path), c.text);
    }
}

#if !defined(_WIN32)
// Standard output that takes no byte (a full disk, /dev/full): every command that writes its
// result there says so and exits 2, never 0.
TEST_F(Tool, StandardOutputThatTakesNothingIsStatus2) {
    const std::string path = File("a.cfg", "a = 1\nw = {\n x = 2\n}\n");
    const std::vector<std::vector<std::string>> commands = {
        {"fmt", path},
        {"fmt", "-o", "-", path},
        {"fmt", "-"},
        {"get", path, "w.x"},
        {"set", path, "a", "5"},
        {"dump", path},
        {"dump", "--json", path},
        // Help and the version are output too.
        {"--help"},
        {"--version"},
        {"fmt", "--help"},
        {"dump", "--help"},
        {"get", "-h"},
    };
    for (const std::vector<std::string>& args : commands) {
        Ran ran = RunToolStdoutTo(dir, args, "/dev/full", ReadFile(path));
        EXPECT_EQ(ran.status, 2) << args[0] << " " << args.back();
        EXPECT_EQ(ran.err.rfind("zelparse: cannot write ", 0), 0u) << args[0] << ": " << ran.err;
    }
    EXPECT_EQ(ReadFile(path), "a = 1\nw = {\n x = 2\n}\n");
}
#endif

TEST_F(Tool, FormatInPlaceAndToAFile) {
    const std::string a = File("a.cfg", kSettings), b = File("b.cfg", "x=1\n");
    Ran ran = Run({"fmt", "-o", dir.File("out.cfg"), a});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ReadFile(dir.File("out.cfg")), kFormatted);
    EXPECT_EQ(ReadFile(a), kSettings);
    ran = Run({"fmt", "--in-place", a, b});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ReadFile(a), kFormatted);
    EXPECT_EQ(ReadFile(b), "x = 1\r\n");
    EXPECT_EQ(Run({"fmt", a, b}).status, 2);
    EXPECT_EQ(Run({"fmt", "--in-place", "-"}).status, 2);
}

TEST_F(Tool, FormatOfAFileWithFaultsWritesNothing) {
    const std::string path = File("a.cfg", "a = 1\nstray\nb = 2\n");
    Ran ran = Run({"fmt", "--in-place", path});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, path + ":2:1: 'stray' has no '=' and no entry here takes bare words\n");
    EXPECT_EQ(ReadFile(path), "a = 1\nstray\nb = 2\n");
}

// Every file formatted reads back as the same tree (dump shows it whole) and is formatted.
TEST_F(Tool, FormattedFilesReadBackAsTheSameTree) {
    const char* const texts[] = {
        kSettings,
        "a=1\nb = {x\n y}\rc = {  }\n# {block\n in comment}\n",
        "\xEF\xBB\xBFs = {\n  t = {\n    u = v // c\n  }\n}\nCONTAINER k = {\n z = {\\101\\t}\n}\n",
        "v = {\\000\\001 raw}\nw = a\\b\n",
    };
    for (const char* text : texts) {
        const std::string path = File("t.cfg", text);
        Ran formatted = Run({"fmt", "-o", dir.File("f.cfg"), path});
        ASSERT_EQ(formatted.status, 0) << text << formatted.err;
        EXPECT_EQ(Run({"dump", dir.File("f.cfg")}).out, Run({"dump", path}).out) << text;
        EXPECT_EQ(Run({"fmt", "--check", dir.File("f.cfg")}).status, 0) << text;
    }
}

// ---- help and version ----------------------------------------------------------------------

TEST_F(Tool, HelpAndVersion) {
    for (const char* command : {"check", "fmt", "dump", "get", "set"}) {
        Ran ran = Run({command, "--help"});
        EXPECT_EQ(ran.status, 0) << command;
        EXPECT_EQ(ran.out.rfind(std::string("usage: zelparse ") + command, 0), 0u) << command;
        EXPECT_EQ(ran.err, "");
    }
    Ran ran = Run({"--help"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out.rfind("usage: zelparse COMMAND", 0), 0u);
    ran = Run({"--version"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, std::string("zelparse ") + ZELPARSE_VERSION_STRING + "\n");
    ran = Run({});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err.rfind("usage: zelparse COMMAND", 0), 0u);
    ran = Run({"frobnicate"});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err, "zelparse: unknown command 'frobnicate' (zelparse --help lists them)\n");
}

}  // namespace
