// The cost of items that no named entry takes, through a catch-all: N items ("name_0000042 =
// 42"), parsed from memory with a table of six named entries and a catch-all whose value
// function reads each value. DistinctNames gives every item a name of its own; RepeatedNames
// the same text with the names of only 1000 items, over and over. The time per item
// (time_per_item) should not grow with N, and the two should not part: nothing the parse
// keeps grows with the names it has seen (a larger text still leaves the caches sooner).
//   build/bench/zelparse_names_bench
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "zeltable.h"

namespace {

struct Record {
    int32_t width, height;
    double scale;
    bool visible;
    char title[32];
    uint8_t mode;
    uint64_t taken;  // value bytes the catch-all read
};

const char* const kModes[] = {"slow", "fast", nullptr};

ParseResult TakeAny(ParseObject* parser, void* record, ParseVar*) {
    char value[32];
    uint64_t count = 0;
    ParseResult result = parser->ReadString(value, sizeof value, &count);
    static_cast<Record*>(record)->taken += count;
    return result;
}

// clang-format off
ParseVar kTable[] = {
    ZELPARSE_FIELD(Record, width),
    ZELPARSE_FIELD(Record, height),
    ZELPARSE_FIELD(Record, scale),
    ZELPARSE_FIELD(Record, visible),
    ZELPARSE_FIELD(Record, title),
    ZELPARSE_FIELD(Record, mode).List(kModes),
    ZELPARSE_ANY_NAME(TakeAny),
    ZELPARSE_END,
};
// clang-format on

// Every name of the same length, distinct or not, so that both texts are the same size.
const std::string& Text(int64_t items, int64_t names) {
    static std::map<std::pair<int64_t, int64_t>, std::string> texts;
    std::string& text = texts[{items, names}];
    char line[64];
    if (text.empty()) {
        for (int64_t k = 0; k < items; ++k) {
            std::snprintf(line, sizeof line, "name_%07lld = %lld\r\n", static_cast<long long>(k % names),
                          static_cast<long long>(k));
            text += line;
        }
    }
    return text;
}

void ParseItems(benchmark::State& state, int64_t names) {
    const int64_t items = state.range(0);
    const std::string& text = Text(items, names);
    for (auto _ : state) {
        ZelMemIO stream(text.data(), text.size());
        ParseObject* parser = ParseOpen(&stream);
        Record record{};
        ParseResult result = parser->Parse(kTable, &record);
        ParseClose(parser);
        if (result != Parse_OK) {
            state.SkipWithError("the text did not parse");
            break;
        }
        benchmark::DoNotOptimize(record.taken);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["time_per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * items),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CatchAll_DistinctNames(benchmark::State& state) { ParseItems(state, state.range(0)); }
void BM_CatchAll_RepeatedNames(benchmark::State& state) { ParseItems(state, 1000); }

BENCHMARK(BM_CatchAll_DistinctNames)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatchAll_RepeatedNames)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
