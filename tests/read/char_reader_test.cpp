// The character reader: line ends folded and counted, 0x04 as the end of input, progress, and
// the same characters whatever stream lies under the parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "support/failing_read_stream.h"
#include "support/temp_dir.h"
#include "support/test_streams.h"
#include "support/text_parser.h"
#include "zelparse.h"

namespace {

struct CharCase {
    const char* name;
    std::string input;
    std::vector<int> chars;       // what ReadChar gives, one call each
    std::vector<uint64_t> lines;  // mLineNumber after each of those calls
};

const std::vector<CharCase>& CharCases() {
    // clang-format off
    static const std::vector<CharCase> cases = {
        {"CrLfIsOneLineEnd", "a\r\nb", {'a', 10, 'b', -1}, {1, 2, 2, 2}},
        {"LoneCrIsOneLineEnd", "a\rb", {'a', 10, 'b', -1}, {1, 2, 2, 2}},
        {"LoneLfIsOneLineEnd", "a\nb", {'a', 10, 'b', -1}, {1, 2, 2, 2}},
        {"LfCrIsTwoLineEnds", "\n\r", {10, 10, -1}, {2, 3, 3}},
        {"CrCrLfIsTwoLineEnds", "\r\r\n", {10, 10, -1}, {2, 3, 3}},
        {"CrAtTheEndStaysEnded", "x\r", {'x', 10, -1, -1, -1}, {1, 2, 2, 2, 2}},
        {"Byte04EndsTheInputThenReadingGoesOn",
         std::string("ab\x04"
                     "cd"),
         {'a', 'b', -1, 'c', 'd', -1},
         {1, 1, 1, 1, 1, 1}},
        {"CrBefore04", std::string("\r\x04z"), {10, -1, 'z', -1}, {2, 2, 2, 2}},
        {"ZeroAndHighBytesAreCharacters", std::string("\0\xff\x80", 3), {0, 255, 128, -1}, {1, 1, 1, 1}},
        {"EmptyInput", "", {-1, -1}, {1, 1}},
    };
    // clang-format on
    return cases;
}

void ExpectCharacters(ParseObject* parser, const CharCase& c, const char* source) {
    for (size_t i = 0; i < c.chars.size(); ++i) {
        EXPECT_EQ(parser->ReadChar(), c.chars[i]) << c.name << " from " << source << ", read " << i;
        EXPECT_EQ(parser->mLineNumber, c.lines[i]) << c.name << " from " << source << ", read " << i;
    }
}

TEST(ReadChar, CasesFromMemory) {
    for (const CharCase& c : CharCases()) {
        TextParser parser(c.input);
        ExpectCharacters(parser.get(), c, "memory");
    }
}

TEST(ReadChar, CasesFromACallersStreamOneByteAtATime) {
    for (const CharCase& c : CharCases()) {
        OneByteStream stream(c.input);
        {
            TextParser parser(&stream);
            ExpectCharacters(parser.get(), c, "a caller's stream");
        }
        ASSERT_FALSE(stream.requests.empty());
        for (uint64_t count : stream.requests) EXPECT_EQ(count, 1u) << c.name;
    }
}

TEST(ReadChar, CasesFromABufferedFile) {
    TempDir dir;
    for (const CharCase& c : CharCases()) {
        std::string path = dir.File("case.cfg");
        WriteFile(path, c.input);
        ParseObject* parser = ParseOpenFile(path.c_str());
        ASSERT_NE(parser, nullptr);
        ExpectCharacters(parser, c, "a file");
        ParseClose(parser);
    }
}

// A file larger than the buffered stream's buffer reads back byte for byte, line ends
// folded, and the position seen by the progress function is that of the line end read.
TEST(ReadChar, FileAcrossManyBuffersKeepsPositionsExact) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "item" + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
    std::string path = dir.File("big.cfg");
    WriteFile(path, text);

    struct Seen {
        std::vector<int32_t> percents;
    } seen;
    ParseObject* parser = ParseOpenFile(path.c_str());
    ASSERT_NE(parser, nullptr);
    ParseSetMeter(
        parser,
        [](ParseObject*, void* data, int32_t percent) -> int32_t {
            static_cast<Seen*>(data)->percents.push_back(percent);
            return 0;
        },
        &seen);

    std::string read;
    std::vector<int32_t> expected;
    uint64_t position = 0;
    for (int c; (c = parser->ReadChar()) != -1;) {
        read += static_cast<char>(c);
        position += (c == '\n' && text[position] == '\r') ? 2 : 1;
        if (c == '\n') expected.push_back(static_cast<int32_t>(position * 100 / text.size()));
    }
    ParseClose(parser);

    std::string folded;
    for (char ch : text)
        if (ch != '\r') folded += ch;
    EXPECT_EQ(read, folded);
    EXPECT_EQ(seen.percents, expected);
}

struct Meter {
    int calls = 0;
    int32_t last = 0;
    uint64_t lineDuringCall = 0;
    static int32_t Record(ParseObject* parser, void* data, int32_t percent) {
        Meter* meter = static_cast<Meter*>(data);
        ++meter->calls;
        meter->last = percent;
        meter->lineDuringCall = parser->mLineNumber;
        return 0;
    }
};

TEST(ReadChar, ProgressIsThePercentageOfTheSizeBeforeTheLineMovesOn) {
    std::string text(49, 'x');
    text += "\n";
    text += std::string(150, 'y');
    TextParser parser(text);
    ASSERT_EQ(parser->mFileSize, 200u);
    Meter meter;
    ParseSetMeter(parser.get(), Meter::Record, &meter);
    for (int i = 0; i < 49; ++i) parser->ReadChar();
    EXPECT_EQ(meter.calls, 0);
    EXPECT_EQ(parser->ReadChar(), '\n');
    EXPECT_EQ(meter.calls, 1);
    EXPECT_EQ(meter.last, 25) << "position 50 of 200";
    EXPECT_EQ(meter.lineDuringCall, 1u);
    EXPECT_EQ(parser->mLineNumber, 2u);
}

TEST(ReadChar, ProgressIsMinusOneForAStreamWithoutSize) {
    class NoSize : public ZelIO {
    public:
        int64_t Read(void* buffer, uint64_t) override {
            static_cast<char*>(buffer)[0] = '\n';
            return mLeft-- > 0 ? 1 : 0;
        }
        int64_t Write(const void*, uint64_t) override { return -1; }
        int mLeft = 3;
    } stream;
    TextParser parser(&stream);
    ASSERT_EQ(parser->mFileSize, 0u);
    Meter meter;
    ParseSetMeter(parser.get(), Meter::Record, &meter);
    while (parser->ReadChar() != -1) {
    }
    EXPECT_EQ(meter.calls, 3);
    EXPECT_EQ(meter.last, -1);
    EXPECT_EQ(parser->mLineNumber, 4u);
}

TEST(PeekChar, LeavesTheCharacterAndTheLineButReportsProgressAgain) {
    TextParser parser("\r\nb");
    Meter meter;
    ParseSetMeter(parser.get(), Meter::Record, &meter);
    EXPECT_EQ(parser->PeekChar(), '\n');
    EXPECT_EQ(parser->mLineNumber, 1u);
    EXPECT_EQ(parser->PeekChar(), '\n');
    EXPECT_EQ(parser->mLineNumber, 1u);
    EXPECT_EQ(parser->ReadChar(), '\n');
    EXPECT_EQ(parser->mLineNumber, 2u);
    EXPECT_EQ(meter.calls, 3);
    EXPECT_EQ(parser->PeekChar(), 'b');
    EXPECT_EQ(parser->ReadChar(), 'b');
    EXPECT_EQ(parser->PeekChar(), -1);
    EXPECT_EQ(parser->ReadChar(), -1);
}

// The byte-order mark editors put at the start of a file is dropped when the parser opens the
// file; first bytes that merely look like the start of one are kept.
TEST(ParseOpenFile, DropsAByteOrderMarkAtTheStartOnly) {
    struct Case {
        std::string bytes;
        std::string read;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBFwidth = 1", "width = 1"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"\xEF\xBBx", "\xEF\xBBx"},
        {"\xEF", "\xEF"},
        {"ab", "ab"},
        {"a\r\nbc", "a\nbc"},
        {" \xEF\xBB\xBF", " \xEF\xBB\xBF"},
    };
    // clang-format on
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.File("mark.cfg");
        WriteFile(path, c.bytes);
        ParseObject* parser = ParseOpenFile(path.c_str());
        ASSERT_NE(parser, nullptr);
        std::string read;
        for (int ch; (ch = parser->ReadChar()) != -1;) read += static_cast<char>(ch);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(parser->mLineNumber, 1u + (c.read.find('\n') != std::string::npos));
        ParseClose(parser);
    }
}

#if !defined(_WIN32)
// A file that cannot seek, such as a named pipe, gets its first bytes back through the
// push-back stack, exactly as the character reader would have given them.
TEST(ParseOpenFile, FirstBytesOfAFileThatCannotSeekAreKept) {
    TempDir dir;
    struct Case {
        std::string bytes;
        std::vector<int> chars;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {std::string("ab\x04"
                     "c\r\n"),
         {'a', 'b', -1, 'c', '\n', -1}},
        {std::string("\r\nx"), {'\n', 'x', -1}},
        {std::string("\xEF\xBB\xBFok"), {'o', 'k', -1}},
        {std::string("z"), {'z', -1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string path = dir.File("pipe");
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        std::thread writer([&] { WriteFile(path, c.bytes); });
        ParseObject* parser = ParseOpenFile(path.c_str());
        ASSERT_NE(parser, nullptr);
        writer.join();
        std::vector<int> chars;
        for (size_t i = 0; i < c.chars.size(); ++i) chars.push_back(parser->ReadChar());
        EXPECT_EQ(chars, c.chars);
        ParseClose(parser);
        std::remove(path.c_str());
    }
}
#endif

// A failed Read ends the input for good: the stream is not asked again, and every later read
// gives -1 even though the stream would go on. Through the caller's stream itself (no buffer)
// and through buffered streams over it, whose failed refill reaches the reader the same way.
TEST(ReadChar, AFailedReadEndsTheInputForGood) {
    for (int64_t bufferSize : {0, 1, 4, 64}) {
        FailingReadStream stream("ab\rcd", 3, 1);  // fails once after "ab\r", then reads "cd"
        ZelBufIO buffered;
        ZelIO* io = &stream;
        if (bufferSize) {
            ASSERT_TRUE(buffered.Open(&stream, bufferSize, Zel_Mode_Read));
            io = &buffered;
        }
        TextParser parser(io);
        std::vector<int> chars;
        for (int i = 0; i < 6; ++i) chars.push_back(parser->ReadChar());
        EXPECT_EQ(chars, (std::vector<int>{'a', 'b', '\n', -1, -1, -1})) << "buffer " << bufferSize;
        EXPECT_EQ(parser->PeekChar(), -1) << "buffer " << bufferSize;
        EXPECT_EQ(parser->mLineNumber, 2u) << "buffer " << bufferSize;
        EXPECT_EQ(stream.failedReads, 1) << "buffer " << bufferSize;
        EXPECT_EQ(parser->GetResult(), Parse_OK) << "the readers leave the result alone";
    }
}

TEST(ParseOpen, ReadsACallersStreamExactlyAsItComes) {
    TextParser parser(std::string("\xEF\xBB\xBFwidth"));
    EXPECT_EQ(parser.Rest(), "\xEF\xBB\xBFwidth");
}

}  // namespace
