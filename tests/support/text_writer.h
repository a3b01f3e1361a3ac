// A writer into memory, closed when it goes out of scope; Text() is everything written so far
// and Take() what was written since the last Take().
#ifndef ZELPARSE_TEST_TEXT_WRITER_H
#define ZELPARSE_TEST_TEXT_WRITER_H

#include <gtest/gtest.h>

#include <string>

#include "zelparse.h"

class TextWriter {
public:
    TextWriter() : mParser(ParseOpen(&mStream)) { EXPECT_NE(mParser, nullptr); }
    ~TextWriter() { Close(); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    ParseObject* operator->() const { return mParser; }
    ParseObject* get() const { return mParser; }

    std::string Text() const { return std::string(mStream.Data(), mStream.Size()); }
    std::string Take() {
        std::string all = Text();
        std::string added = all.substr(mTaken);
        mTaken = all.size();
        return added;
    }

    // ParseClose's result; later calls give Parse_OK.
    ParseResult Close() {
        ParseResult result = ParseClose(mParser);
        mParser = nullptr;
        return result;
    }

private:
    ZelMemIO mStream;
    ParseObject* mParser;
    size_t mTaken = 0;
};

#endif
