// The writers fill a ZelBufIO's free buffer space in place, and only where that is what the
// stream's own Write and PutByte would have done: the stream under the buffered stream must
// see the same calls, the same bytes and the same failures as under a buffered stream the
// writers cannot recognise (a class derived from ZelBufIO, whose Write gets every text), at
// every buffer size that moves where the flushes fall, and every writer must return the same.
// A caller's stream with a write area of its own must end up with the same bytes as memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sweeps/rich_text.h"
#include "sweeps/sweep_support.h"
#include "zelparse.h"

namespace {

// Keeps every Write it is given, and where each one ended; refuses every write that would
// pass `allowed` bytes.
class Recorder : public ZelIO {
public:
    std::string bytes;
    std::vector<uint64_t> ends;
    uint64_t allowed = UINT64_MAX;

    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        if (bytes.size() + count > allowed) return -1;
        bytes.append(static_cast<const char*>(data), count);
        ends.push_back(bytes.size());
        return static_cast<int64_t>(count);
    }
};

// A buffered stream the writers take for a stream of a caller's own.
class OtherBufIO : public ZelBufIO {};

struct Seen {
    std::string bytes;
    std::vector<uint64_t> ends;
    std::vector<bool> returned;  // every writer's result, in order
    ParseResult result = Parse_OK;
    bool closed = false;

    bool operator==(const Seen& other) const {
        return bytes == other.bytes && ends == other.ends && returned == other.returned &&
               result == other.result && closed == other.closed;
    }
};

std::string Repeated(const std::string& piece, size_t length) {
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

struct Small {
    int32_t number;
    uint32_t mask;
    float ratio;
    double scale;
    char title[40];
    const char* note;
    uint8_t mode;
};
const char* const kModes[] = {"slow", "fast", nullptr};
// clang-format off
ParseVar kSmall[] = {
    {"number", Parse_Type_Int, offsetof(Small, number), 4},
    {"mask", Parse_Type_Hex, offsetof(Small, mask), 4},
    {"ratio", Parse_Type_Float, offsetof(Small, ratio), 4},
    {"scale", Parse_Type_Float, offsetof(Small, scale), 8},
    {"title", Parse_Type_String, offsetof(Small, title), 0, {sizeof Small::title}},
    {"note", Parse_Type_String, offsetof(Small, note), 0, {0}},
    {"mode", Parse_Type_List, offsetof(Small, mode), 1, {kModes}},
    {},
};
// clang-format on

// Every writer that puts lines together, under every option, with lines around the buffer
// sizes below, names on both sides of the 1024 bytes a joined text is formatted on the stack
// in, indentation deeper than small buffers, and braced values that wrap and escape.
void WriteEveryKind(ParseObject* out, std::vector<bool>* returned) {
    auto step = [returned](bool ok) { returned->push_back(ok); };
    static const std::string braced = Repeated("tab\t {brace} back\\quill \x01\x7f ", 700);
    static const std::string bare = Repeated("word", 300);
    const Small record = {-7, 0xBEEF, 0.1f, 2.5e-7, "a title with spaces", "note\r\n", 1};
    for (uint32_t flags : {0u, Parse_Quiet, Parse_No_New_Line, Parse_Slash_Comments}) {
        out->mFlags = flags;
        step(out->WriteComment("a comment"));
        for (int depth = 0; depth < 40; depth += 13) {
            for (int i = 0; i < depth; ++i) step(out->BeginSection("level"));
            step(out->WriteItem("int", -2147483647 - 1));
            step(out->WriteItem("unsigned", 4294967295u));
            step(out->WriteItem("longLong", -9223372036854775807LL - 1));
            step(out->WriteItem("double", 0.30000000000000004));
            step(out->WriteItemBool("bool", true));
            step(out->WriteItem("bare", bare.c_str()));
            step(out->WriteItem("braced", braced.c_str()));
            step(out->WriteItem("empty", ""));
            step(out->WriteItemStringVa("formatted", "%s %d", "view", depth));
            step(out->WriteRecord(kSmall, &record));
            step(out->BeginContainer("box"));
            step(out->WriteRawData(braced.data(), braced.size()));
            step(out->EndContainer());
            step(out->BeginWriteItem("points"));
            step(out->WriteToken("1 2 3"));
            step(out->WriteData(" "));
            step(out->WriteString("two words"));
            step(out->EndWriteItem());
            for (int i = 0; i < depth; ++i) step(out->EndSection());
        }
        for (size_t length = 1012; length <= 1026; ++length) {
            const std::string name = Repeated("n", length);
            step(out->WriteItem(name.c_str(), 1));
            step(out->WriteItem(name.c_str(), "text"));
            step(out->BeginSection(name.c_str()));
            step(out->WriteItemStringVa(name.c_str(), "%d", 2));
            step(out->EndSection());
        }
    }
    out->mFlags = 0;
}

template <typename Buffered>
Seen WrittenThrough(int64_t bufferSize, uint64_t allowed) {
    Recorder disk;
    disk.allowed = allowed;
    Buffered buffer;
    Seen seen;
    EXPECT_TRUE(buffer.Open(&disk, bufferSize, Zel_Mode_Write));
    ParseObject* out = ParseOpen(&buffer);
    EXPECT_NE(out, nullptr);
    if (!out) return seen;
    WriteEveryKind(out, &seen.returned);
    WriteRichDocument(out);
    seen.result = out->GetResult();
    ParseClose(out);
    seen.closed = buffer.Close();
    seen.bytes = MaskDate(disk.bytes);
    seen.ends = disk.ends;
    return seen;
}

std::string WrittenIntoMemory() {
    ZelMemIO memory;
    ParseObject* out = ParseOpen(&memory);
    std::vector<bool> returned;
    WriteEveryKind(out, &returned);
    WriteRichDocument(out);
    EXPECT_EQ(ParseClose(out), Parse_OK);
    return MaskDate(std::string(memory.Data(), memory.Size()));
}

// Small sizes put a flush inside nearly every line; the others fall around the wrap, the
// stack's 1024 bytes and the default size.
const int64_t kBufferSizes[] = {1,   2,   3,   4,   5,   6,    7,    8,    9,    10,   11,   12,   13,  16,
                                17,  24,  31,  32,  33,  47,   61,   64,   97,   128,  199,  200,  201, 202,
                                203, 255, 256, 257, 509, 1021, 1024, 1025, 1031, 1100, 4096, 65536};

TEST(WriteArea, TheStreamUnderABufferSeesTheSameWritesAsUnderOneTheWritersDoNotKnow) {
    const std::string memory = WrittenIntoMemory();
    for (int64_t size : kBufferSizes) {
        const Seen known = WrittenThrough<ZelBufIO>(size, UINT64_MAX);
        const Seen other = WrittenThrough<OtherBufIO>(size, UINT64_MAX);
        ASSERT_EQ(known.result, Parse_OK) << "buffer of " << size;
        ASSERT_TRUE(known.closed) << "buffer of " << size;
        EXPECT_TRUE(known.bytes == memory) << "buffer of " << size;
        EXPECT_TRUE(known == other) << "buffer of " << size;
    }
}

// The refused write falls on the same call, so every writer returns what it returned: the
// refusals at the end of each write the stream is given, and the byte after it, sampled.
TEST(WriteArea, ARefusedWriteStopsTheSameWriterAsUnderABufferTheWritersDoNotKnow) {
    for (int64_t size : {7, 300, 4096}) {
        const Seen whole = WrittenThrough<ZelBufIO>(size, UINT64_MAX);
        ASSERT_FALSE(whole.ends.empty());
        const size_t step = whole.ends.size() / 60 + 1;
        for (size_t i = 0; i < whole.ends.size(); i += step) {
            for (uint64_t allowed : {whole.ends[i] - 1, whole.ends[i]}) {
                const Seen known = WrittenThrough<ZelBufIO>(size, allowed);
                const Seen other = WrittenThrough<OtherBufIO>(size, allowed);
                const bool all = allowed >= whole.bytes.size();
                EXPECT_EQ(known.result == Parse_OK && known.closed, all)
                    << "buffer of " << size << ", " << allowed;
                EXPECT_TRUE(known == other) << "buffer of " << size << ", " << allowed << " bytes";
            }
        }
    }
}

// A caller's stream whose write area is a small array it empties into its text at each Write
// and at the end: the writers may fill the area as PutByte would, byte by byte, and must hand
// every text that one Write took to its Write.
class AreaStream : public ZelIO {
public:
    explicit AreaStream(size_t size) : mArea(size) { Reset(); }

    std::string text;
    std::string fromArea;  // the bytes that came through the area
    std::string texts;     // those that came with a Write of more than one byte
    int writes = 0;

    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        ++writes;
        Drain();
        if (count > 1) texts.append(static_cast<const char*>(data), count).push_back('|');
        text.append(static_cast<const char*>(data), count);
        return static_cast<int64_t>(count);
    }
    void Drain() {
        const std::string filled(reinterpret_cast<char*>(mArea.data()),
                                 static_cast<size_t>(mWriteNext - mArea.data()));
        text += filled;
        fromArea += filled + '|';
        Reset();
    }

private:
    void Reset() {
        mWriteNext = mArea.data();
        mWriteEnd = mArea.data() + mArea.size();
    }
    std::vector<unsigned char> mArea;
};

TEST(WriteArea, ACallersStreamWithAWriteAreaGetsTheBytesMemoryGets) {
    const std::string memory = WrittenIntoMemory();
    for (size_t size : {1, 2, 3, 9, 64, 255, 4096}) {
        AreaStream stream(size);
        ParseObject* out = ParseOpen(&stream);
        ASSERT_NE(out, nullptr);
        std::vector<bool> returned;
        WriteEveryKind(out, &returned);
        WriteRichDocument(out);
        EXPECT_EQ(ParseClose(out), Parse_OK);
        stream.Drain();
        EXPECT_TRUE(MaskDate(stream.text) == memory) << "area of " << size;
        EXPECT_GT(stream.writes, 0);
        // Every " = " is inside a text that went with one Write.
        EXPECT_EQ(stream.fromArea.find(" = "), std::string::npos) << "area of " << size;
        // A braced value's bytes come as PutByte puts them, never as a text.
        EXPECT_EQ(stream.texts.find("quill"), std::string::npos) << "area of " << size;
        EXPECT_NE(stream.text.find("back\\\\quill"), std::string::npos);
        if (size >= 3) {
            EXPECT_NE(stream.fromArea.find("\t\t\t"), std::string::npos) << "the tabs come through the area";
        }
    }
}

}  // namespace
