// The JSON of a file beside a parse of the same file, as ratios measured in one run: for each
// of three texts, ParseDocumentVisitJson into a ZelBufIO over a file on the null device (the
// path of zelparse dump --json), against ParseOpenFile and Parse with a catch-all table that
// reads every item's value with ReadString, its sections by name. The texts: sections of
// items as the other benchmarks write them ("scene"), one level of a million distinct names
// ("distinct"), and one of a million items over 1000 names ("repeated"), each name an array.
//
//   build/bench/zelparse_json_bench [--size-mb 32] [--rounds 7]
//       the sides in turn, round after round; the least time of each side, as the speed of
//       the JSON against that of the parse (1 is as fast, 0.5 half as fast)
//   build/bench/zelparse_json_bench --callgrind [--size-mb 4]
//       each side once under valgrind's callgrind, counting the side's own call only: the
//       instructions of each, and the parse's over the JSON's
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "callgrind_total.h"
#include "zeldoc.h"
#include "zelparse.h"

namespace {

// ---- The texts ------------------------------------------------------------------------------

const char* const kTexts[] = {"scene", "distinct", "repeated"};

// The text in pieces, so that it never sits whole in this process's memory.
std::string MakeText(const std::string& kind, uint64_t megabytes, const std::filesystem::path& dir) {
    const std::string path = (dir / (kind + ".cfg")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const char* const modes[] = {"slow", "fast", "auto"};
    std::string piece;
    for (uint64_t i = 0, written = 0; written < (megabytes << 20); ++i, written += piece.size()) {
        const std::string n = std::to_string(i);
        if (kind == "scene") {
            piece = "# item " + n + "\r\nitem = {\r\n\tid = " + n +
                    "\r\n\tscale = " + std::to_string(static_cast<double>(i % 1000) / 8.0) +
                    "\r\n\tvisible = " + (i % 2 ? "True" : "False") + "\r\n\tname = item_" + n +
                    "\r\n\tnote = {A note with spaces, a tab\\t and a brace \\} for item " + n +
                    "}\r\n\tmode = " + modes[i % 3] +
                    "\r\n\tgeometry = {\r\n\t\tx = " + std::to_string(i % 1920) +
                    "\r\n\t\ty = " + std::to_string(i % 1080) +
                    "\r\n\t\twidth = 640\r\n\t\theight = 480\r\n\t}\r\n}\r\n\r\n";
        } else {
            char line[64];
            const uint64_t name = kind == "distinct" ? i : i % 1000;
            std::snprintf(line, sizeof line, "name_%07llu = %llu\r\n", static_cast<unsigned long long>(name),
                          static_cast<unsigned long long>(i));
            piece = line;
        }
        out << piece;
    }
    return path;
}

// ---- The two sides --------------------------------------------------------------------------

uint64_t gTaken = 0;  // the value bytes the catch-all read, so that nothing is left out

ParseResult TakeAny(ParseObject* parser, void*, ParseVar*) {
    char value[256];
    uint64_t count = 0;
    const ParseResult result = parser->ReadString(value, sizeof value, &count);
    gTaken += count;
    return result;
}

constexpr uint32_t kAny = Parse_Flag_Any_Name | Parse_Flag_Multiple;

// clang-format off
ParseVar kGeometry[] = {
    {nullptr, Parse_Type_Callback, 0, 0, {TakeAny}, {}, {}, nullptr, nullptr, kAny},
    {},
};
ParseVar kItem[] = {
    {"geometry", Parse_Type_Table, 0, 0, {kGeometry}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {nullptr, Parse_Type_Callback, 0, 0, {TakeAny}, {}, {}, nullptr, nullptr, kAny},
    {},
};
ParseVar kFile[] = {
    {"item", Parse_Type_Table, 0, 0, {kItem}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple},
    {nullptr, Parse_Type_Callback, 0, 0, {TakeAny}, {}, {}, nullptr, nullptr, kAny},
    {},
};
// clang-format on

bool ParseSide(const std::string& path) {
    ParseObject* parser = ParseOpenFile(path.c_str());
    if (!parser) return false;
    const ParseResult result = parser->Parse(kFile, nullptr);
    ParseClose(parser);
    return result == Parse_OK;
}

bool JsonSide(const std::string& path) {
    ZelFileIO null;
    ZelBufIO out;
    if (!null.Open("/dev/null", Zel_Mode_Write) || !out.Open(&null, -1, Zel_Mode_Write)) return false;
    ParseObject* parser = ParseOpenFile(path.c_str());
    if (!parser) return false;
    ParseResult result = Parse_OK;
    ParseDocument* faults = ParseDocumentVisitJson(parser, &out, 0, &result);
    ParseClose(parser);
    const bool clean = faults && ParseDocumentFaultCount(faults) == 0;
    ParseDocumentFree(faults);
    return out.Close() && clean;
}

// The one call that callgrind counts.
extern "C" __attribute__((noinline)) bool zelparse_json_bench_measured(bool json, const std::string* path) {
    const bool done = json ? JsonSide(*path) : ParseSide(*path);
    asm volatile("" ::: "memory");
    return done;
}

double Seconds(bool json, const std::string& path, bool* done) {
    const auto start = std::chrono::steady_clock::now();
    *done = zelparse_json_bench_measured(json, &path) && *done;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- callgrind ------------------------------------------------------------------------------

// The instructions of one side, from a child of this program under callgrind; -1 on failure.
double Instructions(bool json, const std::string& path, const std::filesystem::path& dir) {
    const std::string output = (dir / (json ? "callgrind.json" : "callgrind.parse")).string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string run =
        "valgrind --tool=callgrind --collect-atstart=no "
        "--toggle-collect=zelparse_json_bench_measured --callgrind-out-file='" +
        output + "' '" + self + "' --child " + (json ? "json" : "parse") + " '" + path + "' >/dev/null 2>&1";
    if (std::system(run.c_str()) != 0) return -1;
    return CallgrindTotal(output);
}

int Usage() {
    std::fprintf(stderr, "usage: zelparse_json_bench [--size-mb N] [--rounds N] [--callgrind]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") {
        const std::string path = argv[3];
        return zelparse_json_bench_measured(std::string(argv[2]) == "json", &path) ? 0 : 1;
    }
    bool callgrind = false;
    uint64_t megabytes = 0;
    int rounds = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--callgrind") {
            callgrind = true;
        } else if (arg == "--size-mb" && i + 1 < argc) {
            megabytes = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (megabytes == 0) megabytes = callgrind ? 4 : 32;
    if (rounds < 1) return Usage();
    std::error_code error;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zelparse-json-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir, error);
    int status = 0;
    if (callgrind)
        std::printf("%-10s %16s %16s %14s\n", "text", "parse instr.", "json instr.", "parse / json");
    else
        std::printf("%-10s %s (least of %d rounds)\n", "text", "speed of the JSON / speed of the parse",
                    rounds);
    for (const char* kind : kTexts) {
        const std::string path = MakeText(kind, megabytes, dir);
        if (callgrind) {
            const double parse = Instructions(false, path, dir), json = Instructions(true, path, dir);
            if (parse <= 0 || json <= 0) {
                std::fprintf(stderr, "%s: a side failed under callgrind (is valgrind installed?)\n", kind);
                status = 1;
            } else {
                std::printf("%-10s %16.0f %16.0f %14.3f\n", kind, parse, json, parse / json);
            }
        } else {
            double parse = 0, json = 0;
            bool done = true;
            for (int round = 0; round < rounds; ++round) {
                const double p = Seconds(false, path, &done), j = Seconds(true, path, &done);
                parse = round == 0 || p < parse ? p : parse;
                json = round == 0 || j < json ? j : json;
            }
            if (!done) {
                std::fprintf(stderr, "%s: a side failed\n", kind);
                status = 1;
            } else {
                std::printf("%-10s %.3f\n", kind, parse / json);
            }
        }
        std::filesystem::remove(path, error);
    }
    std::filesystem::remove_all(dir, error);
    return status;
}
