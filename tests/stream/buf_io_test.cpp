// The buffered stream over test streams that count and fail.
#include <gtest/gtest.h>

#include <string>

#include "support/test_streams.h"
#include "zelio.h"

namespace {

// The letters repeat every 26 bytes, so a lost, doubled or swapped piece shows in a comparison
// unless it shifts the text by a multiple of 26.
std::string Numbers(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

TEST(ZelBufIO, OpenRefusesBadArguments) {
    FailingStream inner;
    ZelBufIO buffer;
    EXPECT_FALSE(buffer.Open(nullptr, -1, 2));
    // Each refused Open must leave the buffer unopened, because the same object is opened with
    // mode 4 below.
    for (int32_t mode : {0, 1, 3, 5, 6, 7}) EXPECT_FALSE(buffer.Open(&inner, -1, mode)) << mode;
    EXPECT_EQ(buffer.GetStream(), nullptr);
    ASSERT_TRUE(buffer.Open(&inner, -1, 4));
    EXPECT_FALSE(buffer.Open(&inner, -1, 4)) << "already open";
    EXPECT_EQ(buffer.GetStream(), &inner);
    EXPECT_STREQ(buffer.ClassName(), "ZelBufIO");
}

TEST(ZelBufIO, GetByteReadsTheWholeStreamWithOneReadPerBufferful) {
    const std::string text = Numbers(1000);
    ChunkStream inner(text, 1000);
    ZelBufIO buffer;
    ASSERT_TRUE(buffer.Open(&inner, 64, 2));
    std::string got;
    // c is an int so that -1 for the end stays distinct from every byte value.
    for (int c; (c = buffer.GetByte()) != -1;) {
        got += static_cast<char>(c);
        // The position counts bytes handed to the caller, not bytes fetched: after the first
        // GetByte it is 1, though a whole bufferful has been read from inner.
        ASSERT_EQ(buffer.GetPosition(), static_cast<int64_t>(got.size()));
    }
    EXPECT_EQ(got, text);
    // 16 buffers hold the 1000 bytes; one more read finds the end.
    EXPECT_EQ(inner.readCalls, 17);
    EXPECT_EQ(buffer.GetSize(), 1000);
}

TEST(ZelBufIO, ReadsOfEverySizeGiveTheSameBytes) {
    const std::string text = Numbers(5000);
    // The sizes sit below, at and just above the 64-byte buffer, then go past several buffers and
    // past the whole text.
    for (uint64_t request : {1u, 3u, 7u, 63u, 64u, 65u, 200u, 6000u}) {
        ChunkStream inner(text, 5);  // the wrapped stream hands out 5 bytes at a time
        ZelBufIO buffer;
        ASSERT_TRUE(buffer.Open(&inner, 64, 2));
        std::string got;
        char chunk[6000];
        int64_t n;
        while ((n = buffer.Read(chunk, request)) > 0) got.append(chunk, static_cast<size_t>(n));
        // The loop also stops on -1, so this tells a clean end from a failure.
        EXPECT_EQ(n, 0);
        EXPECT_EQ(got, text) << "request " << request;
    }
}

TEST(ZelBufIO, ReadFailureIsReportedWhenNothingWasRead) {
    ChunkStream inner("abc", 100);
    ZelBufIO buffer;
    ASSERT_TRUE(buffer.Open(&inner, 8, 2));
    // This first read already brings all of "abc" into the 8-byte buffer, so the failure set next
    // can only hit a later fetch.
    EXPECT_EQ(buffer.GetByte(), 'a');
    inner.FailFromNow();
    char out[8];
    // Two bytes were delivered before the failure, so the call reports a short read. The error
    // comes out at the next call, which has nothing to give.
    EXPECT_EQ(buffer.Read(out, 8), 2) << "what was buffered still comes";
    EXPECT_EQ(buffer.Read(out, 8), -1);
    EXPECT_NE(buffer.GetError(), 0);
    EXPECT_EQ(buffer.Write("x", 1), -1) << "a reading buffer refuses writes";
}

TEST(ZelBufIO, WritesReachTheStreamInOrderAtFlushPoints) {
    FailingStream inner;
    ZelBufIO buffer;
    ASSERT_TRUE(buffer.Open(&inner, 16, 4));
    EXPECT_EQ(buffer.Write("abc", 3), 3);
    EXPECT_TRUE(buffer.PutByte('d'));
    EXPECT_EQ(inner.writeCalls, 0) << "small writes stay in the buffer";
    EXPECT_EQ(buffer.GetPosition(), 4);
    const std::string big = Numbers(40);
    // 40 bytes cannot fit in a buffer of 16. The 4 pending bytes have to go out first, or the
    // stream would get them after the large write.
    EXPECT_EQ(buffer.Write(big.data(), big.size()), 40);
    EXPECT_EQ(inner.written, "abcd" + big) << "a large write goes after what was buffered";
    // 19 bytes overfill the buffer once, so some go out during the loop and the rest only when
    // Close flushes.
    for (char c : std::string("0123456789012345678"))
        EXPECT_TRUE(buffer.PutByte(static_cast<unsigned char>(c)));
    // 4 small bytes and 40 large ones make 44. Bytes still in the buffer count too.
    EXPECT_EQ(buffer.GetPosition(), 44 + 19);
    EXPECT_TRUE(buffer.Close());
    EXPECT_EQ(inner.written, "abcd" + big + "0123456789012345678");
    EXPECT_EQ(inner.closeCalls, 1);
}

// The buffer has to go on from where each short write stopped. At 3 bytes a time, a full buffer of
// 10 takes writes of 3, 3, 3 and 1. The 95 bytes fill it nine times and leave 5 for Close.
TEST(ZelBufIO, ShortWritesOfTheWrappedStreamAreCompleted) {
    FailingStream inner;
    inner.shortWrite = 3;
    ZelBufIO buffer;
    ASSERT_TRUE(buffer.Open(&inner, 10, 4));
    const std::string text = Numbers(95);
    for (char c : text) ASSERT_TRUE(buffer.PutByte(static_cast<unsigned char>(c)));
    EXPECT_TRUE(buffer.Close());
    EXPECT_EQ(inner.written, text);
}

TEST(ZelBufIO, CloseIsFalseWhenBufferedDataCannotBeWritten) {
    FailingStream inner;
    inner.writesAllowed = 20;
    ZelBufIO buffer;
    ASSERT_TRUE(buffer.Open(&inner, 16, 4));
    const std::string text = Numbers(40);
    int refused = 0;
    // Byte 17 finds the buffer full and flushes the first 16. Bytes 17 to 32 fill it again, and
    // byte 33 triggers the flush that would bring the total to 32, past the 20 allowed. Bytes 33
    // to 40 are therefore refused, which makes 8.
    for (char c : text) refused += !buffer.PutByte(static_cast<unsigned char>(c));
    // The first flush of 16 bytes goes through, the second would pass the 20 allowed.
    EXPECT_EQ(inner.written, text.substr(0, 16));
    EXPECT_EQ(refused, 40 - 32) << "the byte that hit the failed flush and every later one";
    EXPECT_EQ(buffer.Write("x", 1), -1) << "the failure stays";
    EXPECT_FALSE(buffer.Close());
    EXPECT_EQ(buffer.GetError(), 28);
    EXPECT_FALSE(buffer.Close()) << "a later Close still tells";
}

// The flush succeeds here and "abc" arrives, so the false result can come only from the wrapped
// stream's own close.
TEST(ZelBufIO, CloseIsFalseWhenTheWrappedCloseFails) {
    FailingStream inner;
    inner.closeResult = false;
    ZelBufIO buffer;
    ASSERT_TRUE(buffer.Open(&inner, -1, 4));
    EXPECT_EQ(buffer.Write("abc", 3), 3);
    EXPECT_FALSE(buffer.Close());
    EXPECT_EQ(inner.written, "abc");
}

TEST(ZelBufIO, NeverUsesTheWrappedStreamAfterClose) {
    // Both objects are on the heap so that the test can choose the order in which they are
    // destroyed.
    FailingStream* inner = new FailingStream();
    ZelBufIO* buffer = new ZelBufIO();
    ASSERT_TRUE(buffer->Open(inner, 8, 4));
    EXPECT_EQ(buffer->Write("abc", 3), 3);
    EXPECT_TRUE(buffer->Close());
    EXPECT_EQ(buffer->GetStream(), inner) << "the owner can still reach it to destroy it";
    // Counted after Close, so its flush and its close of inner are included and any further call
    // would change the sum.
    int calls = inner->writeCalls + inner->closeCalls;
    EXPECT_EQ(buffer->Write("d", 1), -1);
    EXPECT_FALSE(buffer->PutByte('e'));
    EXPECT_EQ(buffer->GetByte(), -1);
    EXPECT_EQ(buffer->GetPosition(), -1);
    EXPECT_EQ(buffer->GetSize(), 0);
    EXPECT_EQ(buffer->Seek(0, Zel_Seek_Set), -1);
    EXPECT_FALSE(buffer->CanSeek());
    EXPECT_TRUE(buffer->Close());
    EXPECT_EQ(inner->writeCalls + inner->closeCalls, calls);
    // The order in which the parser releases them: the wrapped stream first.
    delete inner;
    // inner is already gone, so a destructor that touched it would be a use after free.
    delete buffer;
}

TEST(ZelBufIO, DestroyingWithoutCloseLeavesTheWrappedStreamAlone) {
    // Declared outside the block so that its counters can be read after the buffer is destroyed.
    // The three unflushed bytes are dropped: saving them takes an explicit Close.
    FailingStream inner;
    {
        ZelBufIO buffer;
        ASSERT_TRUE(buffer.Open(&inner, 8, 4));
        EXPECT_EQ(buffer.Write("abc", 3), 3);
    }
    EXPECT_EQ(inner.writeCalls, 0);
    EXPECT_EQ(inner.closeCalls, 0);
}

TEST(ZelBufIO, SeekingAReadBufferAccountsForBufferedBytes) {
    const std::string text = "0123456789abcdef";
    ZelMemIO inner(text.data(), text.size());
    ZelBufIO buffer;
    ASSERT_TRUE(buffer.Open(&inner, 4, 2));
    EXPECT_EQ(buffer.GetByte(), '0');
    // The reader is at 1, while the wrapped stream may already be at 4 after filling the buffer.
    // Counting from the reader gives 1 + 2 = 3; counting from the stream would give 6.
    EXPECT_EQ(buffer.Seek(2, Zel_Seek_Current), 3);
    EXPECT_EQ(buffer.GetByte(), '3');
    // Offset 10 lies beyond the 4-byte bufferful around offset 3, so old buffered bytes must not
    // be served after the seek.
    EXPECT_EQ(buffer.Seek(10, Zel_Seek_Set), 10);
    EXPECT_EQ(buffer.GetByte(), 'a');
    EXPECT_EQ(buffer.GetPosition(), 11);
}

}  // namespace
