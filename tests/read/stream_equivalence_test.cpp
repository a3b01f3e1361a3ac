// The readers take runs of bytes straight from a buffered stream; that must never change what
// they read. The same script of reads runs over the same text from memory (runs across the
// whole text), from a caller's stream asked for one byte at a time (no runs at all), and from
// buffered streams whose tiny buffers refill in the middle of tokens, strings and line ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "read/reader_position.h"
#include "read/readers.h"
#include "support/failing_read_stream.h"
#include "support/test_streams.h"
#include "zelparse.h"

namespace {

// Where the reader stands as a message would give it: the offset of the next character, and
// its line and column ("?" where the reader cannot tell).
std::string Place(const ParseObject& parser) {
    uint64_t offset = 0;
    const bool known = zelparse::ReaderOffset(parser, &offset);
    const zelparse::TextSpot spot = zelparse::SpotHere(parser);
    return "#" + (known ? std::to_string(offset) : std::string("?")) + "=" + std::to_string(spot.line) + ":" +
           std::to_string(spot.column);
}

// Runs every reader in turn, chosen by a fixed random sequence, until the input ends; the log
// holds each result, each buffer, each count, the line number, the progress reported, the
// stream position and the place a message would give after every step.
// Without a progress function the parse loop's readers scan a buffered stream's area in place;
// the log then also holds the push-back stack after every step.
std::string ReadScript(ParseObject* parser, unsigned seed, bool meter = true) {
    std::mt19937 pick(seed);
    std::string log;
    struct Progress {
        std::string* log;
    } progress{&log};
    if (meter)
        ParseSetMeter(
            parser,
            [](ParseObject*, void* data, int32_t percent) -> int32_t {
                *static_cast<Progress*>(data)->log += "%" + std::to_string(percent);
                return 0;
            },
            &progress);
    char buffer[40];
    for (int step = 0; step < 100000; ++step) {
        const uint64_t sizes[] = {0, 1, 2, 5, 40};
        uint64_t size = sizes[pick() % 5];
        uint64_t count = 0;
        int result = -2;
        std::fill(buffer, buffer + sizeof buffer, '#');
        switch (pick() % 9) {
        case 0: result = parser->ReadChar(); break;
        case 1: result = parser->PeekChar(); break;
        case 2: result = parser->SkipWhitespace(); break;
        case 3: result = parser->GetToken(buffer, size); break;
        case 4: result = parser->ReadString(buffer, size, &count); break;
        case 5: result = parser->ReadLine(buffer, size); break;
        case 6: result = zelparse::SkipValue(*parser); break;
        case 7: result = zelparse::GetItemName(*parser, buffer, size); break;
        case 8: result = zelparse::SkipTo(*parser, '\n'); break;
        }
        log += "|" + std::to_string(result) + ":" + std::string(buffer, sizeof buffer) + ":" +
               std::to_string(count) + ":" + std::to_string(parser->mLineNumber) + "@" +
               std::to_string(parser->mIO->GetPosition() - parser->mPushCount) + Place(*parser);
        if (!meter)
            for (int32_t i = 0; i < parser->mPushCount; ++i)
                log += "," + std::to_string(parser->mPushBack[i]);
        if (parser->PeekChar() == -1 && parser->ReadChar() == -1 && parser->PeekChar() == -1) break;
    }
    return log;
}

std::string RandomText(unsigned seed, size_t length) {
    // Mostly the bytes the readers look at, among ordinary ones.
    static const char alphabet[] = "ab=  \t{}\\\r\n\n#/0178xyz";
    std::mt19937 pick(seed);
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        unsigned roll = pick() % 40;
        if (roll < 36)
            text += alphabet[roll % (sizeof alphabet - 1)];
        else if (roll < 38)
            text += static_cast<char>(pick() % 256);
        else
            text += "word" + std::to_string(pick() % 1000);
    }
    return text;
}

TEST(StreamEquivalence, EveryStreamReadsTheSame) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::string text = RandomText(seed, 50 + seed * 37);
        // A 0x04 now and then ends the input there; the script reads on after it.
        if (seed % 5 == 0) text[text.size() / 2] = '\x04';

        ZelMemIO memory(text.data(), text.size());
        ParseObject* parser = ParseOpen(&memory);
        std::string expected = ReadScript(parser, seed);
        ParseClose(parser);

        OneByteStream bytes(text);
        parser = ParseOpen(&bytes);
        EXPECT_EQ(ReadScript(parser, seed), expected) << "one byte per Read, seed " << seed;
        ParseClose(parser);

        for (int64_t bufferSize : {1, 2, 3, 7, 64}) {
            ChunkStream chunks(text, 5);
            ZelBufIO buffered;
            ASSERT_TRUE(buffered.Open(&chunks, bufferSize, Zel_Mode_Read));
            parser = ParseOpen(&buffered);
            EXPECT_EQ(ReadScript(parser, seed), expected) << "buffer of " << bufferSize << ", seed " << seed;
            ParseClose(parser);
        }
    }
}

TEST(StreamEquivalence, EveryStreamReadsTheSameWithoutAProgressFunction) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::string text = RandomText(seed, 50 + seed * 37);
        if (seed % 5 == 0) text[text.size() / 2] = '\x04';

        OneByteStream bytes(text);
        ParseObject* parser = ParseOpen(&bytes);
        const std::string expected = ReadScript(parser, seed, false);
        ParseClose(parser);

        ZelMemIO memory(text.data(), text.size());
        parser = ParseOpen(&memory);
        EXPECT_EQ(ReadScript(parser, seed, false), expected) << "memory, seed " << seed;
        ParseClose(parser);

        for (int64_t bufferSize : {1, 2, 3, 7, 64}) {
            ChunkStream chunks(text, 5);
            ZelBufIO buffered;
            ASSERT_TRUE(buffered.Open(&chunks, bufferSize, Zel_Mode_Read));
            parser = ParseOpen(&buffered);
            EXPECT_EQ(ReadScript(parser, seed, false), expected)
                << "buffer of " << bufferSize << ", seed " << seed;
            ParseClose(parser);
        }
    }
}

// A failed read ends the input at the same character over every stream, whichever reader
// meets it: one byte per Read, or through buffers whose refill is the Read that fails. The
// stream goes on after the failure, and no reader reads on.
TEST(StreamEquivalence, AFailedReadEndsEveryStreamAtTheSameCharacter) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::string text = RandomText(seed, 50 + seed * 37);
        if (seed % 5 == 0) text[text.size() / 3] = '\x04';
        const size_t failAt = text.size() / 2 + seed % 7;

        FailingReadStream bytes(text, failAt, 1, 1);
        ParseObject* parser = ParseOpen(&bytes);
        std::string expected = ReadScript(parser, seed);
        ParseClose(parser);
        EXPECT_EQ(bytes.failedReads, 1) << "seed " << seed;

        for (int64_t bufferSize : {1, 2, 3, 7, 64}) {
            FailingReadStream chunks(text, failAt, 1, 5);
            ZelBufIO buffered;
            ASSERT_TRUE(buffered.Open(&chunks, bufferSize, Zel_Mode_Read));
            parser = ParseOpen(&buffered);
            EXPECT_EQ(ReadScript(parser, seed), expected) << "buffer of " << bufferSize << ", seed " << seed;
            ParseClose(parser);
            EXPECT_EQ(chunks.failedReads, 1) << "buffer of " << bufferSize << ", seed " << seed;
        }
    }
}

}  // namespace
