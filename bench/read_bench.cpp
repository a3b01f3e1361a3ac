// How fast text comes through the character reader and the token and string readers: from
// memory, from a file through the buffered stream ParseOpenFile puts under the parser, and
// from a caller's own stream that is asked for one byte at a time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "zelparse.h"

namespace {

// About 16 MB of items, bare and braced values, comments and sections, with CR LF line ends.
const std::string& Text() {
    static const std::string text = [] {
        std::string t;
        t.reserve(17 << 20);
        for (int i = 0; t.size() < (16u << 20); ++i) {
            t += "#comment line number " + std::to_string(i) + "\r\n";
            t += "section" + std::to_string(i) + " = {\r\n";
            t += "\twidth = " + std::to_string(i * 7) + "\r\n";
            t += "\ttitle = {Main view of item " + std::to_string(i) + "}\r\n";
            t += "\tpath = {logs\\\\day" + std::to_string(i % 31) + "\\tnext}\r\n";
            t += "\tmode = fast\r\n";
            t += "}\r\n\r\n";
        }
        return t;
    }();
    return text;
}

const std::string& TextFile() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "zelparse-read-bench.cfg").string();
        std::ofstream(p, std::ios::binary | std::ios::trunc) << Text();
        return p;
    }();
    return path;
}

// About 16 MB of long braced values (4 KB each, escapes now and then), one per line: the
// string reader takes the plain bytes of each in runs.
const std::string& LongStrings() {
    static const std::string text = [] {
        std::string t;
        std::string value;
        for (int i = 0; i < 4096; ++i)
            value += (i % 97 == 0) ? "\\t" : std::string(1, static_cast<char>('a' + i % 26));
        while (t.size() < (16u << 20)) t += "{" + value + "}\r\n";
        return t;
    }();
    return text;
}

// A caller's stream without a read area: one virtual Read of one byte per character.
class PlainStream : public ZelIO {
public:
    explicit PlainStream(const std::string& text) : mText(text) {}
    int64_t Read(void* buffer, uint64_t count) override {
        if (count == 0 || mAt >= mText.size()) return 0;
        static_cast<char*>(buffer)[0] = mText[mAt++];
        return 1;
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetSize() override { return static_cast<int64_t>(mText.size()); }

private:
    const std::string& mText;
    size_t mAt = 0;
};

int64_t CountChars(ParseObject* parser) {
    int64_t n = 0;
    while (parser->ReadChar() != -1) ++n;
    return n;
}

// name = value items and the section brackets, as a caller's own loop would read them; the
// generated text's sections are the items whose names begin with "section".
int64_t ReadItems(ParseObject* parser) {
    char name[64];
    char value[1024];
    int64_t items = 0;
    while (parser->GetToken(name, sizeof name) == Parse_OK) {
        if (name[0] == '#') {
            parser->ReadLine(value, sizeof value);
            continue;
        }
        if (name[0] == '}') continue;
        if (parser->SkipWhitespace() != Parse_OK || parser->ReadChar() != '=') return -1;
        if (parser->SkipWhitespace() != Parse_OK) return -1;
        if (name[0] == 's') {
            if (parser->ReadChar() != '{') return -1;
            continue;
        }
        if (parser->ReadString(value, sizeof value) != Parse_OK) return -1;
        ++items;
    }
    return items;
}

int64_t ReadStrings(ParseObject* parser) {
    int64_t bytes = 0;
    uint64_t count = 0;
    while (parser->SkipWhitespace() == Parse_OK) {
        parser->ReadString(nullptr, 0, &count);  // measured, not stored
        bytes += static_cast<int64_t>(count);
    }
    return bytes;
}

template <typename Body>
void Run(benchmark::State& state, ParseObject* (*open)(), Body body) {
    for (auto _ : state) {
        ParseObject* parser = open();
        auto read = body(parser);
        ParseClose(parser);
        if (read <= 0) {
            state.SkipWithError("the text did not read as expected");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

ParseObject* OpenMemory() {
    static ZelMemIO stream;
    stream.OpenRead(Text().data(), Text().size());
    return ParseOpen(&stream);
}

ParseObject* OpenFile() { return ParseOpenFile(TextFile().c_str()); }

ParseObject* OpenPlain() {
    static PlainStream* stream = nullptr;
    delete stream;
    stream = new PlainStream(Text());
    return ParseOpen(stream);
}

void BM_ReadChar_Memory(benchmark::State& state) { Run(state, OpenMemory, CountChars); }

void BM_LongStrings_Memory(benchmark::State& state) {
    for (auto _ : state) {
        ZelMemIO stream(LongStrings().data(), LongStrings().size());
        ParseObject* parser = ParseOpen(&stream);
        benchmark::DoNotOptimize(ReadStrings(parser));
        ParseClose(parser);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(LongStrings().size()));
}
void BM_ReadChar_File(benchmark::State& state) { Run(state, OpenFile, CountChars); }
void BM_ReadChar_CallersStream(benchmark::State& state) { Run(state, OpenPlain, CountChars); }
void BM_Items_Memory(benchmark::State& state) { Run(state, OpenMemory, ReadItems); }
void BM_Items_File(benchmark::State& state) { Run(state, OpenFile, ReadItems); }

BENCHMARK(BM_ReadChar_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadChar_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadChar_CallersStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Items_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Items_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongStrings_Memory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
