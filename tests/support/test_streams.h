// Streams that the tests drive the error paths with.
#ifndef ZELPARSE_TEST_STREAMS_H
#define ZELPARSE_TEST_STREAMS_H

#include <string>
#include <vector>

#include "zelio.h"

// A writable stream that keeps what it is given and fails on command: it refuses every write
// after the first writesAllowed bytes, hands over at most shortWrite bytes per call when that
// is set, and its Close returns closeResult. It counts every call made to it.
class FailingStream : public ZelIO {
public:
    std::string written;
    uint64_t writesAllowed = UINT64_MAX;
    uint64_t shortWrite = 0;
    bool closeResult = true;
    int writeCalls = 0;
    int closeCalls = 0;
    int64_t size = 0;

    const char* ClassName() const override { return "FailingStream"; }
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        ++writeCalls;
        if (written.size() + count > writesAllowed) return -1;
        if (shortWrite && count > shortWrite) count = shortWrite;
        written.append(static_cast<const char*>(data), count);
        return static_cast<int64_t>(count);
    }
    int64_t GetSize() override { return size; }
    int64_t GetPosition() override { return static_cast<int64_t>(written.size()); }
    bool Close() override {
        ++closeCalls;
        return closeResult;
    }
    int32_t GetError() const override { return 28; }
};

// A readable stream over a text that hands out at most chunk bytes per Read and counts calls.
class ChunkStream : public ZelIO {
public:
    ChunkStream(std::string text, uint64_t chunk) : mText(std::move(text)), mChunk(chunk) {}
    int readCalls = 0;
    int64_t Read(void* buffer, uint64_t count) override {
        ++readCalls;
        if (mFail) return -1;
        uint64_t left = mText.size() - mAt;
        uint64_t take = count < mChunk ? count : mChunk;
        if (take > left) take = left;
        mText.copy(static_cast<char*>(buffer), take, mAt);
        mAt += take;
        return static_cast<int64_t>(take);
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetPosition() override { return static_cast<int64_t>(mAt); }
    int64_t GetSize() override { return static_cast<int64_t>(mText.size()); }
    void FailFromNow() { mFail = true; }

private:
    std::string mText;
    uint64_t mChunk;
    uint64_t mAt = 0;
    bool mFail = false;
};

// A caller's stream without a read area, so the parser asks it for every byte; it gives at
// most one byte per Read and records the count of every Read it is asked for.
class OneByteStream : public ZelIO {
public:
    explicit OneByteStream(std::string text) : mText(std::move(text)) {}
    std::vector<uint64_t> requests;

    int64_t Read(void* buffer, uint64_t count) override {
        requests.push_back(count);
        if (count == 0 || mAt >= mText.size()) return 0;
        static_cast<char*>(buffer)[0] = mText[mAt++];
        return 1;
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetSize() override { return static_cast<int64_t>(mText.size()); }
    int64_t GetPosition() override { return static_cast<int64_t>(mAt); }

private:
    std::string mText;
    uint64_t mAt = 0;
};

#endif
