// A parser over a text in memory, closed when it goes out of scope.
#ifndef ZELPARSE_TEST_TEXT_PARSER_H
#define ZELPARSE_TEST_TEXT_PARSER_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zelparse.h"

class TextParser {
public:
    explicit TextParser(std::string text)
        : mText(std::move(text)), mStream(mText.data(), mText.size()), mParser(ParseOpen(&mStream)) {
        EXPECT_NE(mParser, nullptr);
    }
    // Over a stream of the test's own, which must outlive the parser.
    explicit TextParser(ZelIO* stream) : mParser(ParseOpen(stream)) { EXPECT_NE(mParser, nullptr); }
    ~TextParser() { ParseClose(mParser); }
    TextParser(const TextParser&) = delete;
    TextParser& operator=(const TextParser&) = delete;

    ParseObject* operator->() const { return mParser; }
    ParseObject* get() const { return mParser; }

    // Everything still to be read, through ReadChar (line ends as line feeds).
    std::string Rest() {
        std::string rest;
        for (int c; (c = mParser->ReadChar()) != -1;) rest += static_cast<char>(c);
        return rest;
    }

private:
    std::string mText;
    ZelMemIO mStream;
    ParseObject* mParser;
};

#endif
