// The readers target: a script of the public reader calls (ReadChar, PeekChar, SkipWhitespace,
// GetToken, ReadString with and without a count, ReadLine), with buffer sizes from 0 up and
// null buffers, run over the same text three ways (memory, a small buffer over a stream of the
// target's own, and that stream alone). After every call the three must agree on its result,
// the bytes it stored, the count, the line, the progress reported and where the stream stands;
// and every call must keep to its buffer, which is checked on its own.
//
// Input: three bytes for the streams (fuzz_support.h), one for the script's length, the script
// (a byte per call), then the text.
#include <cstdint>
#include <cstring>
#include <string>

#include "../support/fuzz_support.h"
#include "zelparse.h"

namespace {

// A buffer with guard bytes after it: a reader given size bytes may write only those.
constexpr uint64_t kSizes[] = {0, 1, 2, 3, 5, 16, 64, 1100};
constexpr size_t kGuard = 16;
constexpr unsigned char kUnwritten = 0xA5;

struct Call {
    int op;         // 0 to 6
    uint64_t size;  // the buffer's size
    bool null;      // a null buffer (of that size, for the readers that take one)
};

Call Decode(uint8_t byte) {
    const int rest = byte / 7;
    return Call{byte % 7, kSizes[rest % 8], rest >= 32};
}

std::string* gProgress = nullptr;

int32_t Meter(ParseObject* parser, void*, int32_t percent) {
    *gProgress += "%" + std::to_string(percent) + "/" + std::to_string(parser->GetLineNumber());
    return 0;
}

// What the stored bytes must look like after a call that stores, on its own, whatever stream
// it read: nothing past the buffer, and a terminator within it (a size of 0 stores nothing).
void CheckBuffer(const unsigned char* buffer, uint64_t size, bool stores, const char* what) {
    for (uint64_t i = size; i < size + kGuard; ++i)
        fuzz::Check(buffer[i] == kUnwritten, "a reader writes only into its buffer", what);
    if (!stores || size == 0) return;
    fuzz::Check(std::memchr(buffer, 0, static_cast<size_t>(size)) != nullptr,
                "a reader terminates what it stores", what);
}

// The script run the given way: after each call its result, what it stored, its count, the
// line, the progress reported and the stream's place.
std::string RunScript(fuzz::Way way, const std::string& text, const fuzz::StreamShape& shape,
                      const std::string& script) {
    fuzz::WayStream stream(way, text, shape);
    ParseObject* parser = ParseOpen(stream.Stream());
    fuzz::Check(parser != nullptr, "the parser opens");
    std::string progress;
    gProgress = &progress;
    ParseSetMeter(parser, Meter, nullptr);
    std::string log;
    static unsigned char buffer[1100 + kGuard];
    for (unsigned char byte : script) {
        const Call call = Decode(byte);
        std::memset(buffer, kUnwritten, sizeof buffer);
        char* target = call.null ? nullptr : reinterpret_cast<char*>(buffer);
        uint64_t count = 99;
        int result = 0;
        bool stores = false;
        const char* what = "";
        switch (call.op) {
        case 0:
            what = "ReadChar";
            result = parser->ReadChar();
            break;
        case 1:
            what = "PeekChar";
            result = parser->PeekChar();
            break;
        case 2:
            what = "SkipWhitespace";
            result = parser->SkipWhitespace();
            break;
        case 3:
            what = "GetToken";
            result = parser->GetToken(target, call.size);
            stores = result == Parse_OK;
            break;
        case 4:
            what = "ReadString";
            result = parser->ReadString(target, call.size, &count);
            // Every result stores and terminates what was read; a value that fitted is all there.
            stores = true;
            if (!call.null && result == Parse_OK && count < call.size)
                fuzz::Check(buffer[count] == 0, "a value that fits ends at its count", what);
            if (result == Parse_Error_String) fuzz::Check(count == 0, "a raw brace counts nothing", what);
            break;
        case 5:
            what = "ReadString without a count";
            result = parser->ReadString(target, call.size);
            stores = true;
            break;
        default:
            what = "ReadLine";
            result = parser->ReadLine(target, call.size);
            stores = result == Parse_OK;
            break;
        }
        CheckBuffer(buffer, call.size, stores && !call.null, what);
        // A null buffer is never written, nor is any buffer at the end of input.
        const bool untouched = call.null || ((call.op == 3 || call.op == 6) && result == Parse_Error_EOF);
        if (untouched)
            for (unsigned char b : buffer)
                fuzz::Check(b == kUnwritten, "a buffer left alone stays as it was", what);
        // The bytes up to the last one written, which tells the same as the whole buffer.
        size_t written = static_cast<size_t>(call.size);
        while (written > 0 && buffer[written - 1] == kUnwritten) --written;
        log += std::string("|") + what + " " + std::to_string(call.size) + (call.null ? "n" : "") + " = " +
               std::to_string(result) + " " + std::to_string(count) + " " +
               std::string(reinterpret_cast<const char*>(buffer), written) + " line " +
               std::to_string(parser->GetLineNumber()) + " at " + std::to_string(parser->mIO->GetPosition()) +
               "+" + std::to_string(parser->mPushCount) + " " + progress;
        progress.clear();
    }
    // What the script left is read to the end, character by character.
    std::string rest;
    for (int c; (c = parser->ReadChar()) != -1;) rest += static_cast<char>(c);
    log += "|rest " + fuzz::Hex(rest.data(), rest.size()) + " line " +
           std::to_string(parser->GetLineNumber()) + " " + progress + " result " +
           std::to_string(parser->GetResult());
    log += " closed " + std::to_string(ParseClose(parser));
    gProgress = nullptr;
    return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const fuzz::StreamShape shape = fuzz::StreamShape::From(input);
    const std::string script = input.Bytes(input.Byte());
    const std::string text = input.Rest();

    const std::string memory = RunScript(fuzz::Way::Memory, text, shape, script);
    fuzz::Show(memory);
    fuzz::Same(memory, RunScript(fuzz::Way::Buffered, text, shape, script),
               "memory and the buffered small stream read alike");
    fuzz::Same(memory, RunScript(fuzz::Way::Small, text, shape, script),
               "memory and the small stream read alike");
    return 0;
}
