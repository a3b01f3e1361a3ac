// A caller's stream whose Read fails in the middle of its text, for the tests of a failed
// read: the readers must never take it for the end of the text.
#ifndef ZELPARSE_TEST_FAILING_READ_STREAM_H
#define ZELPARSE_TEST_FAILING_READ_STREAM_H

#include <cstdint>
#include <string>
#include <utility>

#include "zelio.h"

// Reads the first failAt bytes of the text, at most chunk bytes per Read; then the next
// failures Reads return -1 (every one with the default), after which the rest of the text is
// read as if nothing had happened. It counts every Read that failed.
class FailingReadStream : public ZelIO {
public:
    FailingReadStream(std::string text, size_t failAt, int failures = -1, uint64_t chunk = UINT64_MAX)
        : mText(std::move(text)),
          mFailAt(failAt < mText.size() ? failAt : mText.size()),
          mFailures(failures),
          mChunk(chunk) {}
    int failedReads = 0;

    const char* ClassName() const override { return "FailingRead"; }
    int64_t Read(void* buffer, uint64_t count) override {
        if (mAt == mFailAt && mFailures != 0) {
            ++failedReads;
            if (mFailures > 0) --mFailures;
            return -1;
        }
        uint64_t end = mAt < mFailAt ? mFailAt : mText.size();
        uint64_t take = end - mAt;
        if (take > count) take = count;
        if (take > mChunk) take = mChunk;
        mText.copy(static_cast<char*>(buffer), take, mAt);
        mAt += take;
        return static_cast<int64_t>(take);
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetSize() override { return static_cast<int64_t>(mText.size()); }
    int64_t GetPosition() override { return static_cast<int64_t>(mAt); }
    int32_t GetError() const override { return failedReads ? 5 : 0; }

private:
    std::string mText;
    size_t mAt = 0;
    size_t mFailAt;
    int mFailures;
    uint64_t mChunk;
};

#endif
