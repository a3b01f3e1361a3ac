// Parsing a text over each kind of stream the reader supports, each named server.cfg in
// messages, and the detail GetErrorDetail gives afterwards.
#ifndef ZELPARSE_TEST_DETAIL_HELPERS_H
#define ZELPARSE_TEST_DETAIL_HELPERS_H

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/test_streams.h"
#include "support/text_parser.h"
#include "zelparse.h"

// A memory stream, a caller's stream read one byte at a time, and a buffered stream whose
// tiny buffer refills all through the text.
class NamedMemory : public ZelMemIO {
public:
    explicit NamedMemory(std::string text) : mText(std::move(text)) { OpenRead(mText.data(), mText.size()); }
    const char* ClassName() const override { return "server.cfg"; }

private:
    std::string mText;  // the stream reads it in place
};
class NamedBytes : public OneByteStream {
public:
    using OneByteStream::OneByteStream;
    const char* ClassName() const override { return "server.cfg"; }
};
class NamedBuffer : public ZelBufIO {
public:
    const char* ClassName() const override { return "server.cfg"; }
};

enum class Stream { Memory, OneByte, Buffered };
constexpr Stream kEveryStream[] = {Stream::Memory, Stream::OneByte, Stream::Buffered};

inline std::string DetailOf(ParseObject* parser) {
    char detail[2048];
    parser->GetErrorDetail(detail, sizeof detail);
    return detail;
}

// The text as a stream of the kind: from memory, a byte a Read, or through a 3-byte buffer
// over Reads of 5 bytes.
class StreamOfKind {
public:
    StreamOfKind(const std::string& text, Stream kind) : mMemory(text), mBytes(text), mChunks(text, 5) {
        if (kind == Stream::OneByte) mStream = &mBytes;
        if (kind == Stream::Buffered) {
            EXPECT_TRUE(mBuffered.Open(&mChunks, 3, Zel_Mode_Read));
            mStream = &mBuffered;
        }
    }
    StreamOfKind(const StreamOfKind&) = delete;
    StreamOfKind& operator=(const StreamOfKind&) = delete;

    ZelIO* get() { return mStream; }

private:
    NamedMemory mMemory;
    NamedBytes mBytes;
    ChunkStream mChunks;
    NamedBuffer mBuffered;
    ZelIO* mStream = &mMemory;
};

// The detail after parsing text with table into record over the stream, reading with the
// strict bits.
template <typename Record>
std::string ParseDetail(const std::string& text, ParseVar* table, Record* record, Stream kind,
                        ParseResult* result = nullptr, uint32_t strict = 0) {
    StreamOfKind stream(text, kind);
    TextParser parser(stream.get());
    if (strict) ParseSetStrict(parser.get(), strict);
    const ParseResult parsed = parser->Parse(table, record);
    if (result) *result = parsed;
    return DetailOf(parser.get());
}

#endif
