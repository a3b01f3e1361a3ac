// Line numbers past 32 bits: 2.2 billion line ends (past 2^31, where a signed 32-bit count
// would turn negative), then an item whose value is refused, whose message must name its line
// in full. The text is generated as it is read, through the buffered stream a file is read
// through, so it costs no memory. One run takes about 15 seconds, too long for the test suite:
//   build/bench/zelparse_lines_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "zelparse.h"

namespace {

// count line feeds, then the tail.
class LineFeeds : public ZelIO {
public:
    LineFeeds(uint64_t count, std::string tail) : mCount(count), mTail(std::move(tail)) {}
    const char* ClassName() const override { return "LineFeeds"; }
    int64_t Read(void* buffer, uint64_t count) override {
        char* out = static_cast<char*>(buffer);
        uint64_t done = 0;
        if (mAt < mCount) {
            done = count < mCount - mAt ? count : mCount - mAt;
            std::memset(out, '\n', static_cast<size_t>(done));
            mAt += done;
        }
        while (done < count && mAt - mCount < mTail.size()) out[done++] = mTail[mAt++ - mCount];
        return static_cast<int64_t>(done);
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetSize() override { return static_cast<int64_t>(mCount + mTail.size()); }
    int64_t GetPosition() override { return static_cast<int64_t>(mAt); }

private:
    uint64_t mCount;
    std::string mTail;
    uint64_t mAt = 0;
};

int32_t gValue;
// clang-format off
ParseVar kTable[] = {
    {"x", Parse_Type_Int, 0, 4},
    {},
};
// clang-format on

void BM_LinesPast32Bits(benchmark::State& state) {
    const uint64_t lines = static_cast<uint64_t>(state.range(0));
    const std::string expected =
        "Value not a valid number: file 'ZelBufIO', line " + std::to_string(lines + 1);
    for (auto _ : state) {
        LineFeeds text(lines, "x = bad");
        ZelBufIO buffer;
        buffer.Open(&text, -1, Zel_Mode_Read);
        ParseObject* parser = ParseOpen(&buffer);
        const ParseResult result = parser->Parse(kTable, &gValue);
        char message[128];
        parser->GetErrorString(message, sizeof message);
        ParseClose(parser);
        if (result != Parse_Error_Number || expected != message) {
            state.SkipWithError(("the message is \"" + std::string(message) + "\"").c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lines));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LinesPast32Bits)->Arg(2200000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
