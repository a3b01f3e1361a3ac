// Path texts, and the formatted output that every stream has.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "support/format_text.h"
#include "support/test_streams.h"
#include "zelio.h"

namespace {

TEST(ZelPath, GetPathNeedsRoomForTheTerminator) {
    // Seven characters and the terminator need 8 bytes, so size 8 is the smallest that succeeds
    // and size 7 the largest that fails.
    ZelPath path("abc/def");  // 7 bytes
    EXPECT_EQ(path.Length(), 7u);
    char buffer[16];
    EXPECT_TRUE(path.GetPath(buffer, 8));
    EXPECT_STREQ(buffer, "abc/def");
    // Wipes out the text of the successful call, so the empty string checked next can only come
    // from the failing one.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(path.GetPath(buffer, 7));
    EXPECT_STREQ(buffer, "") << "a failed GetPath leaves the empty text";
    buffer[0] = 'x';
    EXPECT_FALSE(path.GetPath(buffer, 0));
    EXPECT_EQ(buffer[0], 'x') << "size 0 touches nothing";
    EXPECT_FALSE(path.GetPath(nullptr, 8));
}

TEST(ZelPath, SetPathCopiesAndResets) {
    std::string text = "first";
    ZelPath path;
    EXPECT_STREQ(path.Text(), "");
    EXPECT_TRUE(path.SetPath(text.c_str()));
    // Had the path kept the caller's pointer, its text would now read "Xirst".
    text[0] = 'X';
    EXPECT_STREQ(path.Text(), "first") << "the path keeps its own copy";
    // The source points into the path's own storage, so SetPath must not free or overwrite that
    // storage before it has read the text.
    EXPECT_TRUE(path.SetPath(path.Text() + 1)) << "a path may be set from its own text";
    EXPECT_STREQ(path.Text(), "irst");
    ZelPath copy(path);
    ZelPath assigned;
    assigned = copy;
    EXPECT_STREQ(assigned.Text(), "irst");
    EXPECT_TRUE(path.SetPath(nullptr));
    EXPECT_STREQ(path.Text(), "");
    EXPECT_EQ(path.Length(), 0u);
    EXPECT_STREQ(copy.Text(), "irst");
}

// VSPRINTF takes a va_list, so this turns plain arguments into one and hands back its result
// unchanged, negative when the text was refused.
int32_t Sprint(char* buffer, int32_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t result = ZelIO::VSPRINTF(buffer, size, format, args);
    va_end(args);
    return result;
}

TEST(ZelIOFormat, VsprintfRefusesTextsThatDoNotFit) {
    char buffer[8];
    // "42-abcd" is 7 characters and fills the 8 bytes with its terminator; one more letter would
    // need 9.
    EXPECT_EQ(Sprint(buffer, 8, "%d-%s", 42, "abcd"), 7);
    EXPECT_STREQ(buffer, "42-abcd");
    EXPECT_LT(Sprint(buffer, 8, "%d-%s", 42, "abcde"), 0);
    EXPECT_EQ(buffer[7], '\0') << "still terminated";
    EXPECT_LT(Sprint(buffer, 0, "x"), 0);
    EXPECT_LT(Sprint(nullptr, 8, "x"), 0);
}

TEST(ZelIOFormat, PrintfWritesTheWholeTextOfAnyLength) {
    ZelMemIO out;
    EXPECT_EQ(out.Printf("%s = %d\r\n", "width", 640), 13);
    const std::string longText(5000, 'q');
    // The 5000 letters plus the two braces make 5002.
    EXPECT_EQ(out.Printf("{%s}", longText.c_str()), 5002);
    EXPECT_EQ(std::string(out.Data(), out.Size()), "width = 640\r\n{" + longText + "}");
    EXPECT_EQ(out.Printf("%s", ""), 0);
}

// Builds a fresh va_list for each call, since a list that has been read through cannot be used
// again without restarting it.
int64_t VPrint(ZelIO* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int64_t result = stream->VPrintf(format, args);
    va_end(args);
    return result;
}

// Texts that fit the stack buffer with its terminator, that fill it exactly, and that need
// memory of their own: each one is written whole, its length returned.
TEST(ZelIOFormat, PrintfAndVPrintfWriteEveryByteAroundTheBufferSize) {
    for (size_t n : kFormatLengths) {
        const std::string text = PositionText(n);
        // New streams for each length, so Data and Size hold this one text and nothing from an
        // earlier round.
        ZelMemIO printed, vprinted;
        EXPECT_EQ(printed.Printf("%s", text.c_str()), static_cast<int64_t>(n)) << n;
        EXPECT_EQ(VPrint(&vprinted, "%s", text.c_str()), static_cast<int64_t>(n)) << n;
        EXPECT_TRUE(SameBytes(std::string(printed.Data(), printed.Size()), text)) << "Printf, " << n;
        EXPECT_TRUE(SameBytes(std::string(vprinted.Data(), vprinted.Size()), text)) << "VPrintf, " << n;
        // Width 0 still prints "7", one byte rather than none, and PaddedSeven(0) would wrap count
        // - 1 around to a huge size.
        if (n == 0) continue;
        // The last byte made by the conversion rather than copied from an argument.
        ZelMemIO paddedPrinted, paddedVPrinted;
        // The width comes from the argument list through the star: for n = 5 the text is "00007".
        EXPECT_EQ(paddedPrinted.Printf("%0*d", static_cast<int>(n), 7), static_cast<int64_t>(n)) << n;
        EXPECT_EQ(VPrint(&paddedVPrinted, "%0*d", static_cast<int>(n), 7), static_cast<int64_t>(n)) << n;
        EXPECT_TRUE(SameBytes(std::string(paddedPrinted.Data(), paddedPrinted.Size()), PaddedSeven(n)))
            << "Printf %0*d, " << n;
        EXPECT_TRUE(SameBytes(std::string(paddedVPrinted.Data(), paddedVPrinted.Size()), PaddedSeven(n)))
            << "VPrintf %0*d, " << n;
    }
}

// Printf reports the full length or -1, with no partial count, so a caller cannot tell from the
// result how many bytes went out before the failure.
TEST(ZelIOFormat, PrintfIsMinusOneWhenTheWriteFails) {
    FailingStream refusing;
    refusing.writesAllowed = 0;
    EXPECT_EQ(refusing.Printf("abc"), -1);
    FailingStream shortWriter;
    shortWriter.shortWrite = 2;
    EXPECT_EQ(shortWriter.Printf("abcdef"), -1) << "a short write is a failure";
}

}  // namespace
