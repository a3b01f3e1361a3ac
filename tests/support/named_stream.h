// A read-only stream whose class name and size the test chooses, so that messages show a
// known file name.
#ifndef ZELPARSE_TEST_NAMED_STREAM_H
#define ZELPARSE_TEST_NAMED_STREAM_H

#include <string>

#include "zelio.h"

class NamedStream : public ZelIO {
public:
    explicit NamedStream(std::string name, int64_t size = 0) : mName(std::move(name)), mSize(size) {}
    const char* ClassName() const override { return mName.c_str(); }
    int64_t Read(void*, uint64_t) override { return 0; }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetSize() override { return mSize; }
    int closeCalls = 0;
    bool Close() override {
        ++closeCalls;
        return true;
    }

private:
    std::string mName;
    int64_t mSize;
};

#endif
