// What the fuzz targets share: the input taken apart byte by byte, the three streams every
// reading target compares (memory, a small buffer over a stream of the target's own, and that
// stream alone), and the check that ends the run with a report when two of them disagree.
#ifndef ZELPARSE_FUZZ_SUPPORT_H
#define ZELPARSE_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "zelparse.h"

// The entry point libFuzzer calls; replay_main.cpp calls it for every file it is given.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Ends the run with a report: libFuzzer keeps the input that got here as a crash, and the
// replay fails.
// Bytes other than printable ASCII, tab and line feed are shown as \xHH, so that a report
// shows all of what it compares (a message buffer holds its terminator and what follows it).
inline std::string Printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if ((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t') {
            shown += static_cast<char>(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        }
    }
    return shown;
}

[[noreturn]] inline void Fail(const char* what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "fuzz check failed: %s\n--- first:\n%s\n--- second:\n%s\n", what,
                 Printable(first).c_str(), Printable(second).c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool ok, const char* what, const char* detail = "") {
    if (!ok) Fail(what, detail, std::string());
}

// A check whose report takes work to make: detail() is called only when the check fails.
template <typename Detail>
void CheckOr(bool ok, const char* what, Detail&& detail) {
    if (!ok) Fail(what, detail(), std::string());
}

inline void Same(const std::string& first, const std::string& second, const char* what) {
    if (first != second) Fail(what, first, second);
}

// With ZELPARSE_FUZZ_SHOW set in the environment, a target prints what it saw of each input:
// the way to look at a seed or a regression file (fuzz/README.md).
inline void Show(const std::string& seen) {
    static const bool show = std::getenv("ZELPARSE_FUZZ_SHOW") != nullptr;
    if (!show) return;
    std::fwrite(seen.data(), 1, seen.size(), stdout);
    std::fputc('\n', stdout);
}

// The input read from its start: bytes, little numbers from bytes, and the rest. Past the end
// every byte is 0, so a short input is a complete one.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Empty() const { return mAt >= mSize; }
    size_t Left() const { return mAt < mSize ? mSize - mAt : 0; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // A number of bytes from the input, at most max of them.
    std::string Bytes(size_t max) {
        size_t count = Left() < max ? Left() : max;
        std::string bytes(reinterpret_cast<const char*>(mData + mAt), count);
        mAt += count;
        return bytes;
    }
    uint64_t Bits64() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(Byte()) << (8 * i);
        return value;
    }
    std::string Rest() { return Bytes(Left()); }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Every stream shows the same name, so that the messages of the three runs compare.
constexpr const char* kStreamName = "fuzz";

// The caller's bytes from memory: the readers take runs straight from them.
class MemoryStream : public ZelMemIO {
public:
    MemoryStream(const void* data, uint64_t size) : ZelMemIO(data, size) {}
    const char* ClassName() const override { return kStreamName; }
};

class BufferedStream : public ZelBufIO {
public:
    const char* ClassName() const override { return kStreamName; }
};

// A stream of the target's own, without a read area, so the parser asks it for every byte when
// it reads it alone; under a buffered stream it hands over 1 to 8 bytes per Read, in the order
// the chunk sizes give, so that the buffer refills in the middle of words, escapes and line
// ends.
class SmallStream : public ZelIO {
public:
    SmallStream(const std::string& text, const uint8_t (&chunks)[4]) : mText(text) {
        for (int i = 0; i < 4; ++i) mChunks[i] = chunks[i];
    }

    const char* ClassName() const override { return kStreamName; }
    int64_t Read(void* buffer, uint64_t count) override {
        uint64_t take = mChunks[mCall++ % 4];
        if (take > count) take = count;
        const uint64_t left = mText.size() - mAt;
        if (take > left) take = left;
        if (take) std::memcpy(buffer, mText.data() + mAt, static_cast<size_t>(take));
        mAt += take;
        return static_cast<int64_t>(take);
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetSize() override { return static_cast<int64_t>(mText.size()); }
    int64_t GetPosition() override { return static_cast<int64_t>(mAt); }

private:
    const std::string& mText;
    uint8_t mChunks[4];
    uint64_t mCall = 0;
    uint64_t mAt = 0;
};

// The three ways a reading target reads the same text.
enum class Way { Memory, Buffered, Small };
constexpr Way kWays[] = {Way::Memory, Way::Buffered, Way::Small};

// What the first three bytes of a reading target's input say about the streams: the size of
// the buffered stream's buffer (1 to 64 bytes, or the default size from 0xF0 up) and the four
// chunk sizes of the small stream (one nibble each, 1 to 8).
struct StreamShape {
    int64_t bufferSize;
    uint8_t chunks[4];

    static StreamShape From(Input& input) {
        StreamShape shape{};
        const uint8_t size = input.Byte();
        shape.bufferSize = size >= 0xF0 ? -1 : 1 + size % 64;
        const uint8_t first = input.Byte();
        const uint8_t second = input.Byte();
        const uint8_t nibbles[4] = {static_cast<uint8_t>(first & 15), static_cast<uint8_t>(first >> 4),
                                    static_cast<uint8_t>(second & 15), static_cast<uint8_t>(second >> 4)};
        for (int i = 0; i < 4; ++i) shape.chunks[i] = static_cast<uint8_t>(1 + nibbles[i] % 8);
        return shape;
    }
};

// The stream one way reads the text through; it lives as long as this object.
class WayStream {
public:
    WayStream(Way way, const std::string& text, const StreamShape& shape)
        : mMemory(text.data(), text.size()), mSmall(text, shape.chunks) {
        switch (way) {
        case Way::Memory: mStream = &mMemory; break;
        case Way::Buffered:
            Check(mBuffered.Open(&mSmall, shape.bufferSize, Zel_Mode_Read), "the buffered stream opens");
            mStream = &mBuffered;
            break;
        case Way::Small: mStream = &mSmall; break;
        }
    }
    ZelIO* Stream() { return mStream; }

private:
    MemoryStream mMemory;
    SmallStream mSmall;
    BufferedStream mBuffered;
    ZelIO* mStream = nullptr;
};

// The messages GetErrorString gives for buffers of several sizes, the bytes past each size
// included, so that a message written beyond its buffer shows too.
inline std::string Messages(const ParseObject* parser) {
    std::string all;
    const uint64_t sizes[] = {0, 1, 16, 60, 256};
    for (uint64_t size : sizes) {
        char buffer[256 + 8];
        std::memset(buffer, '~', sizeof buffer);
        parser->GetErrorString(buffer, size);
        all += "[" + std::to_string(size) + "]";
        all.append(buffer, static_cast<size_t>(size + 8));
        for (uint64_t i = size; i < size + 8; ++i)
            Check(buffer[i] == '~', "a message stays in its buffer", all.c_str());
    }
    // The detail, whole and cut: every cut stays in its buffer and is terminated there, and a
    // buffer one byte longer than the detail holds it whole.
    char whole[1024];
    parser->GetErrorDetail(whole, sizeof whole);
    const size_t length = std::strlen(whole);
    all += "[detail]" + std::string(whole, length);
    for (uint64_t size :
         {uint64_t{0}, uint64_t{1}, uint64_t{16}, uint64_t{60}, uint64_t{length}, uint64_t{length + 1}}) {
        char buffer[1024 + 8];
        std::memset(buffer, '~', sizeof buffer);
        parser->GetErrorDetail(buffer, size);
        for (uint64_t i = size; i < size + 8; ++i)
            Check(buffer[i] == '~', "a detail stays in its buffer", all.c_str());
        if (size == 0) continue;
        const size_t kept = strnlen(buffer, static_cast<size_t>(size));
        Check(kept < size, "a detail is terminated inside its buffer", all.c_str());
        if (size > length) Check(std::strcmp(buffer, whole) == 0, "a detail that fits is whole", all.c_str());
        all += "[" + std::to_string(size) + "]" + std::string(buffer, kept);
    }
    return all;
}

inline std::string Hex(const void* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

}  // namespace fuzz

#endif  // ZELPARSE_FUZZ_SUPPORT_H
