// Several threads at once, each with its own objects and its own tables: over one text in
// memory, over files each thread writes and reads back, and over one file they all read. One
// table serves one parse at a time, handed from thread to thread under a lock. Numbers are
// written and read back while another thread changes the process's locale. Every record,
// result and message is checked; the threads collect what differs and the test reports it.
// scripts/test --tsan runs them under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/c_numbers.h"
#include "support/comma_locale.h"
#include "support/temp_dir.h"
#include "zelparse.h"

namespace {

constexpr int kThreads = 8;

struct Server {
    char name[32];
    uint32_t port;
    int32_t colour;
    double tick;
    uint8_t mode;
    uint8_t secure;
    const char* motdCopy;  // the dynamic string, valid until the parse ends
    char motd[64];         // copied from it by the entry's after function
    struct {
        int32_t size;
        uint8_t visible;
    } lobby;
    int32_t friendlyFire;  // from the container
    int32_t extras;        // items the catch-all took
    int32_t extraSum;
};

ParseResult CopyMotd(ParseObject*, void* record, ParseVar*) {
    Server* server = static_cast<Server*>(record);
    std::snprintf(server->motd, sizeof server->motd, "%s", server->motdCopy ? server->motdCopy : "(null)");
    return Parse_OK;
}

// The catch-all: the item's name is the entry's while it runs.
ParseResult TakeExtra(ParseObject* parser, void* record, ParseVar* entry) {
    Server* server = static_cast<Server*>(record);
    char word[32];
    ParseResult result = parser->GetToken(word, sizeof word);
    if (result != Parse_OK) return result;
    if (!entry->name || std::strncmp(entry->name, "extra", 5) != 0) return Parse_Error_Corrupt;
    ++server->extras;
    server->extraSum += std::atoi(word);
    return Parse_OK;
}

double kMinTick = 0.01, kMaxTick = 10.0;
const char* const kModes[] = {"slow", "fast", nullptr};

// One thread's tables: limits and words are shared, read only; every entry is the thread's.
struct Tables {
    ParseVar rules[2];
    ParseVar lobby[4];
    ParseVar server[11];

    static ParseResult ReadRules(ParseObject* parser, ParseVar* entry, const char*) {
        return parser->Parse(static_cast<ParseVar*>(entry->data1.pointer), entry->data2.pointer);
    }

    // The container's record is the one being parsed: it is given before each parse.
    void For(Server* record) { server[8].data2.pointer = record; }

    Tables()
        // clang-format off
        : rules{
              {"friendlyFire", Parse_Type_Bool, offsetof(Server, friendlyFire), 4},
              {},
          },
          lobby{
              {"size", Parse_Type_Int, offsetof(Server, lobby.size), 4, {1, 64}},
              {"visible", Parse_Type_Bool, offsetof(Server, lobby.visible), 1},
              {nullptr, Parse_Type_Callback, 0, 0, {TakeExtra}, {}, {}, nullptr, nullptr,
               Parse_Flag_Any_Name | Parse_Flag_Multiple},
              {},
          },
          server{
              {"name", Parse_Type_String, offsetof(Server, name), 0, {sizeof Server::name}},
              {"port", Parse_Type_UInt, offsetof(Server, port), 4, {1, 65535}, {}, {}, nullptr, nullptr,
               Parse_Flag_Required},
              {"colour", Parse_Type_Hex, offsetof(Server, colour), 4},
              {"tick", Parse_Type_Float, offsetof(Server, tick), 8, {&kMinTick}, {&kMaxTick}},
              {"mode", Parse_Type_List, offsetof(Server, mode), 1, {kModes}},
              {"secure", Parse_Type_Bool, offsetof(Server, secure), 1},
              {"motd", Parse_Type_String, offsetof(Server, motdCopy), 0, {0}, {}, {}, nullptr, CopyMotd},
              {"lobby", Parse_Type_Table, 0, 0, {lobby}},
              {nullptr, Parse_Type_Container, 0, 0, {rules}, {}, {ReadRules}},
              {},
          } {}
    // clang-format on
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
};

std::string Text(int id) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "#server settings\r\n"
                  "name = {Server %d}\r\n"
                  "port = %d\r\n"
                  "colour = ff88%02x\r\n"
                  "tick = 0.5\r\n"
                  "mode = fast\r\n"
                  "secure = yes\r\n"
                  "motd = {Welcome, player\\t%d}\r\n"
                  "lobby = {\r\n"
                  "\textra1 = %d\r\n"
                  "\tsize = %d\r\n"
                  "\textra2 = 2\r\n"
                  "\tvisible = True\r\n"
                  "}\r\n"
                  "CONTAINER rules = {\r\n"
                  "\tfriendlyFire = no\r\n"
                  "}\r\n",
                  id, 27000 + id, id, id, id, 1 + id % 64);
    return text;
}

// The record a parse of Text(id) leaves, as text to compare.
std::string Expected(int id) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "name=Server %d port=%d colour=%x tick=0.5 mode=1 secure=1 motd=Welcome, player\t%d "
                  "lobby={%d,1} friendlyFire=0 extras=2 sum=%d",
                  id, 27000 + id, 0xff8800 + id, id, 1 + id % 64, id + 2);
    return text;
}

std::string Show(const Server& s) {
    CNumbers c;  // the tick as "%g" writes it in the "C" locale
    char text[512];
    std::snprintf(text, sizeof text,
                  "name=%.*s port=%u colour=%x tick=%g mode=%d secure=%d motd=%.*s lobby={%d,%d} "
                  "friendlyFire=%d extras=%d sum=%d",
                  static_cast<int>(sizeof s.name), s.name, s.port, static_cast<unsigned>(s.colour), s.tick,
                  s.mode, s.secure, static_cast<int>(sizeof s.motd), s.motd, s.lobby.size, s.lobby.visible,
                  s.friendlyFire, s.extras, s.extraSum);
    return text;
}

// The line ends of a text as the reader counts them: CR LF, a lone CR, a lone LF.
int32_t LineEnds(const std::string& text) {
    int32_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
    }
    return count;
}

std::string Message(ParseObject* parser) {
    char message[256];
    parser->GetErrorString(message, sizeof message);
    return message;
}

int32_t CountLine(ParseObject*, void* data, int32_t) {
    ++*static_cast<int32_t*>(data);
    return 0;
}

// What one thread saw that it should not have.
using Failures = std::vector<std::string>;

void Expect(Failures& failures, bool holds, const std::string& what) {
    if (!holds) failures.push_back(what);
}

// What a parse of a text must end with besides the record: the line number after its last
// line end, and the calls of the object's own progress function (a lone parse of the same
// text counts them first; -1 leaves them unchecked).
struct Lines {
    int32_t ends;
    int32_t meterCalls;
};

// Parses through parser with the thread's tables and checks the record, the results and the
// lines. The parser is closed.
void ParseAndCheck(ParseObject* parser, Tables& tables, int id, Lines expected, const std::string& where,
                   Failures& failures) {
    if (!parser) {
        failures.push_back(where + ": no parser");
        return;
    }
    int32_t lines = 0;
    ParseSetMeter(parser, CountLine, &lines);
    Server server{};
    tables.For(&server);
    const ParseResult result = parser->Parse(tables.server, &server);
    const ParseResult stored = parser->GetResult();
    const uint64_t line = parser->GetLineNumber();
    const std::string message = result == Parse_OK ? "" : Message(parser);
    const ParseResult closed = ParseClose(parser);
    Expect(failures, result == Parse_OK,
           where + ": Parse returned " + std::to_string(result) + " " + message);
    Expect(failures, stored == Parse_Error_EOF, where + ": the object's result is " + std::to_string(stored));
    Expect(failures, closed == Parse_Error_EOF, where + ": ParseClose returned " + std::to_string(closed));
    Expect(failures, Show(server) == Expected(id), where + ": the record is " + Show(server));
    Expect(failures, line == static_cast<uint64_t>(expected.ends) + 1 && lines == expected.meterCalls,
           where + ": at line " + std::to_string(line) + " after " + std::to_string(lines) +
               " progress calls, expected " + std::to_string(expected.ends + 1) + " and " +
               std::to_string(expected.meterCalls));
}

// The lines of a text, its progress calls counted by a parse on this thread alone.
Lines LoneParse(const std::string& text) {
    Tables tables;
    Server server{};
    tables.For(&server);
    ZelMemIO stream(text.data(), text.size());
    ParseObject* parser = ParseOpen(&stream);
    int32_t calls = 0;
    ParseSetMeter(parser, CountLine, &calls);
    EXPECT_EQ(parser->Parse(tables.server, &server), Parse_OK);
    ParseClose(parser);
    return {LineEnds(text), calls};
}

// A text whose tick on line 5 is no number: the result and the message name the object's
// own stream and line.
void ParseBadAndCheck(ParseObject* parser, Tables& tables, const std::string& file, const std::string& where,
                      Failures& failures) {
    if (!parser) {
        failures.push_back(where + ": no parser");
        return;
    }
    Server server{};
    tables.For(&server);
    const ParseResult result = parser->Parse(tables.server, &server);
    const std::string message = Message(parser);
    const ParseResult closed = ParseClose(parser);
    const std::string expected = "Value not a valid number: file '" + file + "', line 5";
    Expect(failures, result == Parse_Error_Number && closed == Parse_Error_Number,
           where + ": Parse returned " + std::to_string(result) + ", ParseClose " + std::to_string(closed));
    Expect(failures, message == expected, where + ": the message is \"" + message + "\"");
}

std::string BadText(int id) {
    std::string text = Text(id);
    const size_t tick = text.find("tick = 0.5");
    return text.replace(tick, 10, "tick = fast");
}

// Runs body(thread, failures) on count threads that all start at once, and returns what they
// saw, each failure with its thread.
Failures RunThreads(const std::function<void(int, Failures&)>& body, int count = kThreads) {
    std::mutex mutex;
    std::condition_variable start;
    bool go = false;
    std::vector<Failures> seen(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([&, t] {
            {
                std::unique_lock<std::mutex> lock(mutex);
                start.wait(lock, [&] { return go; });
            }
            body(t, seen[static_cast<size_t>(t)]);
        });
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        go = true;
    }
    start.notify_all();
    for (std::thread& thread : threads) thread.join();
    Failures all;
    for (int t = 0; t < count; ++t)
        for (const std::string& failure : seen[static_cast<size_t>(t)])
            all.push_back("thread " + std::to_string(t) + ", " + failure);
    return all;
}

std::string Join(const Failures& failures) {
    std::string text;
    for (size_t i = 0; i < failures.size() && i < 20; ++i) text += failures[i] + "\n";
    return text;
}

TEST(Threads, SeparateObjectsAndTablesReadOneTextAtOnce) {
    // One text in memory for every thread, read through a stream of each thread's own.
    const std::string good = Text(7);
    const std::string bad = BadText(7);
    const Lines lines = LoneParse(good);
    ASSERT_GT(lines.meterCalls, 0);
    const Failures failures = RunThreads([&](int, Failures& mine) {
        Tables tables;
        for (int round = 0; round < 50; ++round) {
            const std::string where = "round " + std::to_string(round);
            ZelMemIO goodStream(good.data(), good.size());
            ParseAndCheck(ParseOpen(&goodStream), tables, 7, lines, where, mine);
            ZelMemIO badStream(bad.data(), bad.size());
            ParseBadAndCheck(ParseOpen(&badStream), tables, "ZelMemIO", where + ", the bad text", mine);
        }
    });
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, the first:\n" << Join(failures);
}

// Writes the items of Text(id) with the writers, a dated header first; ParseClose's result.
ParseResult WriteServer(const std::string& path, int id) {
    ParseObject* out = ParseOpenWriteFile(path.c_str());
    if (!out) return ParseObject::sErrorCode;
    char text[64];
    out->WriteHeader("server settings");
    std::snprintf(text, sizeof text, "Server %d", id);
    out->WriteItem("name", text);
    out->WriteItem("port", 27000 + id);
    out->WriteItemStringVa("colour", "ff88%02x", id);
    out->WriteItem("tick", 0.5);
    out->WriteItem("mode", "fast");
    out->WriteItemBool("secure", true);
    out->WriteItemStringVa("motd", "Welcome, player\t%d", id);
    out->BeginSection("lobby");
    out->WriteItem("extra1", id);
    out->WriteItem("size", 1 + id % 64);
    out->WriteItem("extra2", 2);
    out->WriteItemBool("visible", true);
    out->EndSection();
    out->BeginContainer("rules");
    out->WriteItemBool("friendlyFire", false);
    out->EndContainer();
    return ParseClose(out);
}

TEST(Threads, SeparateObjectsWriteAndReadFilesAtOnce) {
    TempDir dir;
    const std::string shared = dir.File("shared.cfg");
    WriteFile(shared, Text(3));
    const Lines sharedLines = LoneParse(Text(3));
    // Each thread's file, written once here: the lines it must have.
    std::vector<Lines> ownLines;
    for (int t = 0; t < kThreads; ++t) {
        const std::string own = dir.File("server-" + std::to_string(t) + ".cfg");
        ASSERT_EQ(WriteServer(own, 100 + t), Parse_OK);
        ownLines.push_back(LoneParse(ReadFile(own)));
    }
    const Failures failures = RunThreads([&](int t, Failures& mine) {
        Tables tables;
        const std::string own = dir.File("server-" + std::to_string(t) + ".cfg");
        const std::string bad = dir.File("bad-" + std::to_string(t) + ".cfg");
        WriteFile(bad, BadText(t));
        for (int round = 0; round < 5; ++round) {
            const std::string where = "round " + std::to_string(round);
            const ParseResult written = WriteServer(own, 100 + t);
            Expect(mine, written == Parse_OK, where + ": writing returned " + std::to_string(written));
            ParseAndCheck(ParseOpenFile(own.c_str()), tables, 100 + t, ownLines[static_cast<size_t>(t)],
                          where + ", its own file", mine);
            ParseAndCheck(ParseOpenFile(shared.c_str()), tables, 3, sharedLines, where + ", the shared file",
                          mine);
            ParseBadAndCheck(ParseOpenFile(bad.c_str()), tables, bad, where + ", its bad file", mine);
        }
    });
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, the first:\n" << Join(failures);
}

TEST(Threads, OneTableServesOneParseAtATime) {
    // Each thread parses its own text with the one set of tables, never two at once; each
    // parse leaves the tables ready for the next, whichever thread it comes from.
    Tables tables;
    std::mutex turn;
    std::vector<Lines> lines;
    for (int t = 0; t < kThreads; ++t) lines.push_back(LoneParse(Text(t)));
    const Failures failures = RunThreads([&](int t, Failures& mine) {
        const std::string text = Text(t);
        for (int round = 0; round < 20; ++round) {
            ZelMemIO stream(text.data(), text.size());
            ParseObject* parser = ParseOpen(&stream);
            std::lock_guard<std::mutex> lock(turn);
            ParseAndCheck(parser, tables, t, lines[static_cast<size_t>(t)], "round " + std::to_string(round),
                          mine);
        }
    });
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, the first:\n" << Join(failures);
}

// A record of numbers, each of which a decimal comma would change: written, then read back.
struct Numbers {
    double values[6];
    float ratio;
    int32_t count;
};

const double kNumbers[] = {0.5, 1234.5678, -2.5e-07, 1.0 / 3.0, 6.02214076e23, -0.0};
const char kNumbersText[] =
    "v0 = 0.5\r\nv1 = 1234.5678\r\nv2 = -2.5e-07\r\nv3 = 0.3333333333333333\r\nv4 = 6.02214076e+23\r\n"
    "v5 = -0\r\nratio = 0.75\r\ncount = -42\r\n";

// Writes the record's numbers, reads them back through a table of the thread's own, and
// checks the text and every bit.
void WriteAndReadNumbers(const std::string& where, Failures& failures) {
    ZelMemIO written;
    ParseObject* out = ParseOpen(&written);
    if (!out) {
        failures.push_back(where + ": no writer");
        return;
    }
    for (int i = 0; i < 6; ++i) out->WriteItem(("v" + std::to_string(i)).c_str(), kNumbers[i]);
    out->WriteItem("ratio", static_cast<double>(0.75f));
    out->WriteItem("count", -42);
    const ParseResult closed = ParseClose(out);
    const std::string text(written.Data(), written.Size());
    Expect(failures, closed == Parse_OK,
           where + ": ParseClose of the writer returned " + std::to_string(closed));
    Expect(failures, text == kNumbersText, where + ": wrote \"" + text + "\"");

    // clang-format off
    ParseVar table[] = {
        {"v0", Parse_Type_Float, offsetof(Numbers, values[0]), 8},
        {"v1", Parse_Type_Float, offsetof(Numbers, values[1]), 8},
        {"v2", Parse_Type_Float, offsetof(Numbers, values[2]), 8},
        {"v3", Parse_Type_Float, offsetof(Numbers, values[3]), 8},
        {"v4", Parse_Type_Float, offsetof(Numbers, values[4]), 8},
        {"v5", Parse_Type_Float, offsetof(Numbers, values[5]), 8},
        {"ratio", Parse_Type_Float, offsetof(Numbers, ratio), 4},
        {"count", Parse_Type_Int, offsetof(Numbers, count), 4},
        {},
    };
    // clang-format on
    ZelMemIO in(kNumbersText, sizeof kNumbersText - 1);
    ParseObject* parser = ParseOpen(&in);
    if (!parser) {
        failures.push_back(where + ": no parser");
        return;
    }
    Numbers numbers{};
    const ParseResult result = parser->Parse(table, &numbers);
    ParseClose(parser);
    Expect(failures, result == Parse_OK, where + ": Parse returned " + std::to_string(result));
    for (int i = 0; i < 6; ++i)
        Expect(failures, std::memcmp(&numbers.values[i], &kNumbers[i], sizeof(double)) == 0,
               where + ": v" + std::to_string(i) + " read back with other bits");
    Expect(failures, numbers.ratio == 0.75f && numbers.count == -42,
           where + ": ratio or count read back wrong");
}

TEST(Threads, NumbersStayTheSameWhileAnotherThreadChangesTheLocale) {
    // The process's LC_NUMERIC goes from a decimal-comma locale to "C" and back, over and over,
    // while four threads each write their numbers and read them back: neither the text nor the
    // values may change, as the library's number conversions read no locale.
    std::string comma, before;
    {
        CommaLocale probe;
        if (!probe.Active()) GTEST_SKIP() << "no decimal-comma locale on this machine";
        comma = probe.Name();
        before = probe.Before();
    }
    TestLocalePath path;  // glibc looks the locale up at each change
    std::atomic<bool> stop{false};
    std::atomic<int64_t> changes{0};
    std::thread changer([&] {
        while (!stop.load()) {
            std::setlocale(LC_NUMERIC, comma.c_str());
            std::setlocale(LC_NUMERIC, "C");
            changes.fetch_add(2);
            std::this_thread::yield();  // lets the others run where threads take turns (valgrind)
        }
    });
    while (changes.load() == 0) std::this_thread::yield();
    const int64_t changesBefore = changes.load();
    // Each thread goes on past its 300 rounds until the locale has changed a few times while it
    // worked: on a machine with fewer cores than threads the changer may otherwise not be given
    // a turn before the rounds are done.
    constexpr int64_t kChangesWanted = 20;
    const Failures failures = RunThreads(
        [&](int, Failures& mine) {
            for (int round = 0; round < 300 || changes.load() - changesBefore < kChangesWanted; ++round) {
                WriteAndReadNumbers("round " + std::to_string(round), mine);
                if (round >= 300) std::this_thread::yield();
            }
        },
        4);
    stop.store(true);
    changer.join();
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, the first:\n" << Join(failures);
}

}  // namespace
