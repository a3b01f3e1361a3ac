// A whole file parsed into records: ParseOpenFile + Parse over a generated file of sections
// holding ints, doubles, bools, bare and braced strings and a nested section. Reports bytes
// per second and the process's peak resident memory. The parse itself allocates only the
// copies of dynamic strings, which the parser keeps until ParseClose (so that the records stay
// valid), so the peak grows with the text of those strings and nothing else.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include "zelparse.h"

namespace {

struct Geometry {
    int32_t x, y;
    uint16_t width, height;
};

struct Item {
    int32_t id;
    double scale;
    uint8_t visible;
    char name[64];
    const char* note;  // a dynamic string
    uint8_t mode;
    Geometry geometry;
    int64_t items;  // counted by the after function of the section
};

const char* const kModes[] = {"slow", "fast", "auto", nullptr};

ParseResult CountItem(ParseObject*, void* record, ParseVar*) {
    ++static_cast<Item*>(record)->items;
    return Parse_OK;
}

const uint32_t kRepeat = Parse_Flag_Multiple;

// clang-format off
ParseVar kGeometryTable[] = {
    {"x", Parse_Type_Int, offsetof(Item, geometry.x), 4, {}, {}, {}, nullptr, nullptr, kRepeat},
    {"y", Parse_Type_Int, offsetof(Item, geometry.y), 4, {}, {}, {}, nullptr, nullptr, kRepeat},
    {"width", Parse_Type_UInt, offsetof(Item, geometry.width), 2, {}, {}, {}, nullptr, nullptr, kRepeat},
    {"height", Parse_Type_UInt, offsetof(Item, geometry.height), 2, {}, {}, {}, nullptr, nullptr, kRepeat},
    {},
};
// clang-format on

// clang-format off
ParseVar kItemTable[] = {
    {"id", Parse_Type_Int, offsetof(Item, id), 4, {}, {}, {}, nullptr, nullptr, kRepeat},
    {"scale", Parse_Type_Float, offsetof(Item, scale), 8, {}, {}, {}, nullptr, nullptr, kRepeat},
    {"visible", Parse_Type_Bool, offsetof(Item, visible), 1, {}, {}, {}, nullptr, nullptr, kRepeat},
    {"name", Parse_Type_String, offsetof(Item, name), 0, {sizeof Item::name}, {}, {}, nullptr, nullptr, kRepeat},
    {"note", Parse_Type_String, offsetof(Item, note), 0, {0}, {}, {}, nullptr, nullptr, kRepeat},
    {"mode", Parse_Type_List, offsetof(Item, mode), 1, {kModes}, {}, {}, nullptr, nullptr, kRepeat},
    {"geometry", Parse_Type_Table, 0, 0, {kGeometryTable}, {}, {}, nullptr, nullptr, kRepeat},
    {},
};
// clang-format on

// clang-format off
ParseVar kFileTable[] = {
    {"item", Parse_Type_Table, 0, 0, {kItemTable}, {}, {}, nullptr, CountItem, kRepeat},
    {},
};
// clang-format on

// Writes the file in pieces, so the text itself never sits in this process's memory.
std::string MakeFile(uint64_t megabytes) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("zelparse-parse-bench-" + std::to_string(megabytes) + ".cfg"))
                           .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    uint64_t written = 0;
    std::string piece;
    for (uint64_t i = 0; written < (megabytes << 20); ++i) {
        piece.clear();
        piece += "# item " + std::to_string(i) + "\r\n";
        piece += "item = {\r\n";
        piece += "\tid = " + std::to_string(i) + "\r\n";
        piece += "\tscale = " + std::to_string(static_cast<double>(i % 1000) / 8.0) + "\r\n";
        piece += "\tvisible = " + std::string(i % 2 ? "True" : "False") + "\r\n";
        piece += "\tname = item_" + std::to_string(i) + "\r\n";
        piece +=
            "\tnote = {A note with spaces, a tab\\t and a brace \\} for item " + std::to_string(i) + "}\r\n";
        piece += "\tmode = " + std::string(kModes[i % 3]) + "\r\n";
        piece += "\tgeometry = {\r\n\t\tx = " + std::to_string(i % 1920) +
                 "\r\n\t\ty = " + std::to_string(i % 1080) +
                 "\r\n\t\twidth = 640\r\n\t\theight = 480\r\n\t}\r\n";
        piece += "}\r\n\r\n";
        out << piece;
        written += piece.size();
    }
    return path;
}

long PeakResidentKiB() {
#if defined(__linux__)
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0) return usage.ru_maxrss;
#endif
    return -1;
}

void BM_ParseFile(benchmark::State& state) {
    const uint64_t megabytes = static_cast<uint64_t>(state.range(0));
    const std::string path = MakeFile(megabytes);
    const uint64_t size = std::filesystem::file_size(path);
    int64_t items = 0;
    for (auto _ : state) {
        ParseObject* parser = ParseOpenFile(path.c_str());
        Item record{};
        ParseResult result = parser->Parse(kFileTable, &record);
        ParseClose(parser);
        if (result != Parse_OK) {
            state.SkipWithError("the generated file did not parse");
            break;
        }
        items = record.items;
        benchmark::DoNotOptimize(record);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["items"] = static_cast<double>(items);
    state.counters["peak_rss_KiB"] = static_cast<double>(PeakResidentKiB());
}

// The small file first: the peak after the large one shows whether memory grew with the file.
BENCHMARK(BM_ParseFile)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
