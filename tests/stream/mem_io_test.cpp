// The memory stream, for reading a caller's bytes and for writing a growing buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/mem_gap_cases.h"
#include "zelio.h"

namespace {

TEST(ZelMemIO, ReadsTheCallersBytesInPlace) {
    const std::string text("ab\0\x04z", 5);
    ZelMemIO in(text.data(), text.size());
    EXPECT_STREQ(in.ClassName(), "ZelMemIO");
    EXPECT_EQ(in.GetSize(), 5);
    EXPECT_EQ(in.Data(), text.data()) << "no copy is made";
    EXPECT_EQ(in.GetByte(), 'a');
    char two[2];
    EXPECT_EQ(in.Read(two, 2), 2);
    EXPECT_EQ(two[0], 'b');
    EXPECT_EQ(two[1], '\0');
    EXPECT_EQ(in.GetPosition(), 3);
    EXPECT_EQ(in.GetByte(), 0x04);
    EXPECT_EQ(in.GetByte(), 'z');
    EXPECT_EQ(in.GetByte(), -1);
    EXPECT_EQ(in.Read(two, 2), 0);
    EXPECT_EQ(in.Write("x", 1), -1) << "a reading stream refuses writes";
    EXPECT_EQ(in.Seek(1, Zel_Seek_Set), 1);
    EXPECT_EQ(in.GetByte(), 'b');
    EXPECT_EQ(in.Seek(-1, Zel_Seek_End), 4);
    EXPECT_EQ(in.GetByte(), 'z');
    EXPECT_EQ(in.Seek(-10, Zel_Seek_Current), -1);
    EXPECT_EQ(in.Seek(100, Zel_Seek_Set), 5) << "reading cannot go past the end";
}

TEST(ZelMemIO, EmptyAndNullInputsReadAsEndOfInput) {
    ZelMemIO none(nullptr, 10);
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_EQ(none.GetByte(), -1);
    ZelMemIO empty("", 0);
    EXPECT_EQ(empty.GetByte(), -1);
    EXPECT_EQ(empty.GetPosition(), 0);
}

TEST(ZelMemIO, WritingGrowsTheBufferAndKeepsEveryByte) {
    ZelMemIO out;
    EXPECT_EQ(out.Size(), 0u);
    EXPECT_STREQ(out.Data(), "");
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        char piece[3] = {static_cast<char>(i), static_cast<char>(i >> 8), '\n'};
        ASSERT_EQ(out.Write(piece, i % 3 + 1), i % 3 + 1);
        expected.append(piece, static_cast<size_t>(i % 3 + 1));
        if (i % 7 == 0) {
            ASSERT_TRUE(out.PutByte('#'));
            expected += '#';
        }
    }
    EXPECT_EQ(std::string(out.Data(), out.Size()), expected);
    EXPECT_EQ(out.GetPosition(), static_cast<int64_t>(expected.size()));
    char c;
    EXPECT_EQ(out.Read(&c, 1), -1) << "a writing stream refuses reads";
}

TEST(ZelMemIO, WritingAfterASeekOverwritesAndFillsGaps) {
    ZelMemIO out;
    EXPECT_EQ(out.Write("abcdef", 6), 6);
    EXPECT_EQ(out.Seek(2, Zel_Seek_Set), 2);
    EXPECT_EQ(out.Write("XY", 2), 2);
    EXPECT_EQ(std::string(out.Data(), out.Size()), "abXYef");
    EXPECT_EQ(out.Seek(2, Zel_Seek_End), 8);
    EXPECT_EQ(out.Write("!", 1), 1);
    EXPECT_EQ(std::string(out.Data(), out.Size()), std::string("abXYef\0\0!", 9));
}

// Memory of the sizes the stream grows through, filled and released just before each case,
// so that the blocks the stream is given next have held other bytes (the allocator hands out
// the blocks released last first, and a sanitizer fills new blocks itself): a gap that the
// stream did not zero shows them. The allocation tests give it memory that is never zero.
TEST(ZelMemIO, GapsAfterASeekPastTheEndAreZeros) {
    for (const MemGapCase& c : MemGapCases()) {
        for (size_t size : {size_t(131072), size_t(2048), size_t(1024), size_t(512), size_t(256)}) {
            unsigned char* used = new unsigned char[size];
            std::memset(used, 0xEE, size);
            delete[] used;
        }
        EXPECT_EQ(RunMemGapCase(c), c.expected) << c.what;
    }
}

TEST(ZelMemIO, ReopeningSwitchesDirection) {
    ZelMemIO stream;
    EXPECT_EQ(stream.Write("abc", 3), 3);
    stream.OpenRead("xy", 2);
    EXPECT_EQ(stream.GetByte(), 'x');
    stream.OpenWrite();
    EXPECT_EQ(stream.Size(), 0u);
    EXPECT_EQ(stream.Write("q", 1), 1);
    EXPECT_EQ(std::string(stream.Data(), stream.Size()), "q");
}

}  // namespace
