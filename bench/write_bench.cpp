// How fast the writers put a document down: a generated ~32 MB file of items, sections and
// braced strings through ParseOpenWriteFile (the buffered file stream), and the per-byte cost
// of braced strings through a memory stream that offers no write area (one Write per byte)
// and through a buffered stream over it (bytes go into the buffer without a call).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "zelparse.h"

namespace {

const std::string& OutputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "zelparse-write-bench.cfg").string();
    return path;
}

// The values the document repeats: a braced one with spaces and escapes, a long braced one
// that wraps, and a bare one.
const std::string& LongValue() {
    static const std::string value = [] {
        std::string v;
        for (int i = 0; v.size() < 600; ++i) v += "word " + std::to_string(i) + " {x}\\ ";
        return v;
    }();
    return value;
}

// About 32 MB: records of a comment, a section with numbers, bools and strings, and a
// container.
constexpr int kRecords = 32 * 1024 * 1024 / 1000;

bool WriteDocument(ParseObject* out) {
    char name[32];
    out->WriteHeader("write benchmark");
    for (int i = 0; i < kRecords; ++i) {
        std::snprintf(name, sizeof name, "record%d", i);
        out->WriteComment("one record of the benchmark");
        out->BeginSection(name);
        out->WriteItem("width", i * 7);
        out->WriteItem("count", static_cast<unsigned int>(i));
        out->WriteItem("scale", i * 0.25);
        out->WriteItemBool("visible", (i & 1) != 0);
        out->WriteItem("title", "Main view of the scene");
        out->WriteItem("path", "logs\\day1\ttab");
        out->WriteItem("mode", "fast");
        out->WriteItem("long", LongValue().c_str());
        out->BeginContainer("layer");
        out->WriteItem("level", 3);
        out->EndContainer();
        out->EndSection();
    }
    return out->GetResult() == Parse_OK;
}

void BM_Document_File(benchmark::State& state) {
    int64_t bytes = 0;
    for (auto _ : state) {
        ParseObject* out = ParseOpenWriteFile(OutputPath().c_str());
        if (!out || !WriteDocument(out) || ParseClose(out) != Parse_OK) {
            state.SkipWithError("the document could not be written");
            break;
        }
        bytes = static_cast<int64_t>(std::filesystem::file_size(OutputPath()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    std::remove(OutputPath().c_str());
}

// A braced value of 1 MB, the escapes and the wrap included, written over and over.
const std::vector<char>& RawValue() {
    static const std::vector<char> value = [] {
        std::vector<char> v(1 << 20);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<char>(i % 7 == 0 ? '\t' : 'a' + i % 26);
        return v;
    }();
    return value;
}

void BM_BracedBytes_MemoryStream(benchmark::State& state) {
    ZelMemIO stream;
    for (auto _ : state) {
        stream.OpenWrite();
        ParseObject* out = ParseOpen(&stream);
        out->WriteRawData(RawValue().data(), RawValue().size());
        if (ParseClose(out) != Parse_OK) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(RawValue().size()));
}

void BM_BracedBytes_BufferedMemoryStream(benchmark::State& state) {
    ZelMemIO stream;
    for (auto _ : state) {
        stream.OpenWrite();
        ZelBufIO buffer;
        buffer.Open(&stream, -1, Zel_Mode_Write);
        ParseObject* out = ParseOpen(&buffer);
        out->WriteRawData(RawValue().data(), RawValue().size());
        if (ParseClose(out) != Parse_OK || !buffer.Close()) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(RawValue().size()));
}

BENCHMARK(BM_Document_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BracedBytes_MemoryStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BracedBytes_BufferedMemoryStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
