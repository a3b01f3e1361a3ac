// The format's facts that every layer shares: the escapes, the words, the line ends, the case
// folding, and the integer text and short copies the layers use, each against what the format
// says of it or against the C library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "format/ascii_case.h"
#include "format/bytes.h"
#include "format/decimal_text.h"
#include "format/escapes.h"
#include "format/short_copy.h"
#include "format/words.h"

namespace {

using namespace zelparse;

// The escape after a backslash decoded from text, the end of input after its last character.
struct Decoded {
    // Expected to be 0 to 255, or -1 when no character follows the backslash.
    int byte;
    // Set when the input ends inside an octal escape, as after "7" or "12". An end right after the
    // backslash leaves it false and shows as byte -1 instead.
    bool cut;
    size_t read;  // characters taken
};
// The lambda hands over one character per call and -1 once the text is used up. The cast to
// unsigned char keeps a byte such as 0xFF from arriving as -1 and passing for the end. Calls at
// the end do not move the position, so it counts only characters really taken.
Decoded Decode(const std::string& text) {
    size_t at = 0;
    bool cut = false;
    const int byte =
        DecodeEscape([&] { return at < text.size() ? static_cast<unsigned char>(text[at++]) : -1; }, &cut);
    return {byte, cut, at};
}

TEST(Escapes, EveryByteTheWritersEscapeDecodesBackToItself) {
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        // Bytes that need no escape have nothing to decode back, so they are passed over.
        if (!IsEscapedByte(byte)) continue;
        const Decoded decoded = Decode(std::string(1, EscapeOf(byte)));
        EXPECT_EQ(decoded.byte, b) << "byte " << b;
        EXPECT_FALSE(decoded.cut);
        // One character taken means the escape is a single letter or sign, never the octal form.
        EXPECT_EQ(decoded.read, 1u);
    }
}

TEST(Escapes, EscapesDecodeAsTheFormatSays) {
    struct Case {
        const char* text;  // after the backslash
        int byte;
        bool cut;
        size_t read;
    };
    // An octal escape takes three characters, uses the low three bits of each and keeps the low
    // eight bits of the sum. So "777" is 0x1FF, kept as 0xFF, and "1}x" is 1*64 + 5*8 + 0 = 0x68.
    // Digits missing at the end count as zero: "7" gives 7*64 = 0x1C0, kept as 0xC0. In "0123" the
    // 3 is left for the text after it.
    const Case cases[] = {
        {"n", 0x0A, false, 1},    {"r", 0x0D, false, 1},    {"t", 0x09, false, 1},  {"b", 0x08, false, 1},
        {"x", 'x', false, 1},     {"{", '{', false, 1},     {"\\", '\\', false, 1}, {"\x85", 0x05, false, 1},
        {"\x9F", 0x1F, false, 1}, {"\xA0", 0xA0, false, 1}, {"101", 'A', false, 3}, {"0123", 0x0A, false, 3},
        {"777", 0xFF, false, 3},  {"1}x", 0x68, false, 3},  {"7", 0xC0, true, 1},   {"12", 0x50, true, 2},
        {"", -1, false, 0},
    };
    for (const Case& c : cases) {
        const Decoded decoded = Decode(c.text);
        EXPECT_EQ(decoded.byte, c.byte) << "\\" << c.text;
        EXPECT_EQ(decoded.cut, c.cut) << "\\" << c.text;
        EXPECT_EQ(decoded.read, c.read) << "\\" << c.text;
    }
}

TEST(Escapes, AMessageShowsAByteAsTheReaderWouldDecodeIt) {
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        // Room for the backslash and three octal digits but no terminator, so the strings below
        // are built from the returned length.
        char escape[4];
        const int length = ShownEscape(byte, escape);
        // Bytes from 0x80 up are not in this set: for them the length must be 0.
        const bool shown = byte < 0x20 || byte == 0x7F || byte == '\\';
        ASSERT_EQ(length != 0, shown) << "byte " << b;
        if (!shown) continue;
        EXPECT_EQ(escape[0], '\\');
        // The backslash is left out because Decode starts after it.
        const Decoded decoded = Decode(std::string(escape + 1, static_cast<size_t>(length - 1)));
        EXPECT_EQ(decoded.byte, b) << "byte " << b;
        EXPECT_EQ(decoded.read, static_cast<size_t>(length - 1));
    }
    // A byte with a letter of its own uses it, others get three octal digits: 0x7F is 1*64 + 7*8 +
    // 7, so 177. The leading zeros in 001 matter, since the decoder would otherwise take the
    // characters that follow as digits.
    char escape[4];
    ASSERT_EQ(ShownEscape('\t', escape), 2);
    EXPECT_EQ(std::string(escape, 2), "\\t");
    ASSERT_EQ(ShownEscape(0x01, escape), 4);
    EXPECT_EQ(std::string(escape, 4), "\\001");
    ASSERT_EQ(ShownEscape(0x7F, escape), 4);
    EXPECT_EQ(std::string(escape, 4), "\\177");
}

TEST(Words, CommentMarks) {
    struct Case {
        const char* word;
        uint64_t size;  // of the bytes CommentMarkLength is given
        uint64_t mark;
    };
    // A mark counts only at the very start, so "x#" and " #" have none. "//" with size 1 gives 0
    // because its second slash lies outside the bytes given.
    const Case cases[] = {
        {"#", 1, 1}, {"#x", 2, 1}, {"//", 2, 2}, {"//x", 3, 2}, {"/", 1, 0},  {"/x", 2, 0},
        {"", 0, 0},  {"x#", 2, 0}, {"//", 1, 0}, {"#", 0, 0},   {" #", 2, 0}, {"}", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommentMarkLength(c.word, c.size), c.mark) << c.word << " of " << c.size;
        // IsCommentWord reads up to the terminator, so the two can be compared only where the size
        // covers the whole word.
        if (c.size == std::strlen(c.word)) {
            EXPECT_EQ(IsCommentWord(c.word), c.mark != 0) << c.word;
        }
    }
}

// Only the first byte decides a close word, while the container keyword must match in full, in
// either case.
TEST(Words, CloseAndContainer) {
    EXPECT_TRUE(IsCloseWord("}"));
    EXPECT_TRUE(IsCloseWord("}}x"));
    EXPECT_FALSE(IsCloseWord("x}"));
    EXPECT_FALSE(IsCloseWord(""));
    struct Case {
        const char* word;
        bool keyword;
    };
    const Case cases[] = {{"CONTAINER", true},   {"container", true}, {"CoNtAiNeR", true},
                          {"CONTAINERS", false}, {"CONTAINE", false}, {"", false},
                          {"CONTAINER ", false}, {"C0NTAINER", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsContainerWord(c.word), c.keyword) << c.word;
        EXPECT_EQ(IsContainerWord(c.word, std::strlen(c.word)), c.keyword) << c.word;
    }
    // The length form reads only the bytes it is given.
    EXPECT_TRUE(IsContainerWord("CONTAINERS", 9));
    EXPECT_FALSE(IsContainerWord("CONTAINER", 8));
}

TEST(LineEnds, CrLfALoneCrAndALfAreEachOneLineEnd) {
    struct Case {
        int first;
        int second;
        int length;
        bool ends;  // first is the last byte of a line end
    };
    // A second of -1 means that no byte follows. For CR LF the length is 2 but the CR does not end
    // the line, the LF does; this way a caller that goes byte by byte counts the pair once.
    const Case cases[] = {
        {'\r', '\n', 2, false}, {'\r', 'x', 1, true}, {'\r', -1, 1, true},   {'\r', '\r', 1, true},
        {'\n', '\r', 1, true},  {'\n', -1, 1, true},  {'x', '\n', 0, false}, {'\v', '\n', 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineEndLength(c.first, c.second), c.length) << c.first << " " << c.second;
        EXPECT_EQ(EndsLine(c.first, c.second), c.ends) << c.first << " " << c.second;
        EXPECT_EQ(IsLineEndByte(c.first), c.length != 0) << c.first;
    }
}

TEST(AsciiCase, OnlyAToZFold) {
    for (int b = 0; b < 256; ++b) {
        const int folded = b >= 'A' && b <= 'Z' ? b + 32 : b;
        EXPECT_EQ(FoldByte(static_cast<unsigned char>(b)), folded) << "byte " << b;
    }
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    // "[" and "{", "@" and "`", and 0xC4 and 0xE4 differ only by 0x20, as a letter's two cases do,
    // so a fold that merely set that bit would wrongly match them.
    const std::vector<Case> cases = {
        {"width", "WIDTH", true},   {"Width", "wIDTH", true},
        {"width", "widths", false}, {"", "", true},
        {"a", "", false},           {"\xC4", "\xE4", false},
        {"[", "{", false},          {"@", "`", false},
        {"x_y", "X_Y", true},       {std::string("a\0b", 3), std::string("A\0B", 3), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualNoCase(c.a.data(), c.a.size(), c.b.data(), c.b.size()), c.same) << c.a << "|" << c.b;
        // The forms without lengths stop at the first NUL, so the pair with a NUL inside goes
        // through the sized form alone.
        if (c.a.find('\0') == std::string::npos) {
            EXPECT_EQ(EqualNoCase(c.a.c_str(), c.b.c_str()), c.same) << c.a << "|" << c.b;
            EXPECT_EQ(SameNameNoCase(c.a.c_str(), c.b.c_str()), c.same) << c.a << "|" << c.b;
        }
    }
}

TEST(DecimalText, AsPrintfWritesIntegers) {
    const int64_t signedValues[] = {0, 1, -1, 9, 10, -10, 4294967295LL, INT64_MAX, INT64_MIN};
    for (const int64_t value : signedValues) {
        // The longest text is 20 characters, for INT64_MIN, plus the terminator. DecimalText
        // returns the end of what it wrote and the caller stores the NUL there.
        char text[24];
        char expected[24];
        *DecimalText(text, value) = '\0';
        std::snprintf(expected, sizeof expected, "%lld", static_cast<long long>(value));
        EXPECT_STREQ(text, expected);
    }
    const uint64_t unsignedValues[] = {0, 7, 1000, UINT64_MAX};
    for (const uint64_t value : unsignedValues) {
        char text[24];
        char expected[24];
        *DecimalText(text, value) = '\0';
        std::snprintf(expected, sizeof expected, "%llu", static_cast<unsigned long long>(value));
        EXPECT_STREQ(text, expected);
        *DigitsText<16>(text, value) = '\0';
        std::snprintf(expected, sizeof expected, "%llX", static_cast<unsigned long long>(value));
        EXPECT_STREQ(text, expected);
    }
}

// Every length up to past two of the sixteen-byte moves, with guard bytes around: the bytes
// copied, and none other written.
template <bool kNoCall>
void ExpectExactCopies() {
    // The letters repeat every 26 bytes, so a block copied from 16 or 32 bytes off would show, and
    // '#' never occurs among them.
    char source[64];
    for (int i = 0; i < 64; ++i) source[i] = static_cast<char>('a' + i % 26);
    for (size_t length = 0; length <= 40; ++length) {
        char out[64];
        std::memset(out, '#', sizeof out);
        // Eight guard bytes stand before the copy and at least 16 after it: 64 - 8 - 40 at the
        // longest length.
        char* end = CopyBytes<kNoCall>(out + 8, source, length);
        EXPECT_EQ(end, out + 8 + length);
        EXPECT_EQ(std::string(out + 8, length), std::string(source, length)) << length;
        EXPECT_EQ(std::string(out, 8), std::string(8, '#')) << length;
        EXPECT_EQ(std::string(out + 8 + length, 64 - 8 - length), std::string(64 - 8 - length, '#'))
            << length;
    }
}

TEST(ShortCopy, CopiesExactlyTheBytesGiven) {
    ExpectExactCopies<false>();
    ExpectExactCopies<true>();
}

TEST(ShortCopy, StoreCutKeepsToTheBufferAndTerminates) {
    struct Case {
        // The whole buffer with its terminator: size 5 leaves room for "abcd", and 6 is the first
        // that holds all of "abcde".
        uint64_t size;
        const char* stored;
    };
    const Case cases[] = {{1, ""}, {2, "a"}, {5, "abcd"}, {6, "abcde"}, {64, "abcde"}};
    for (const Case& c : cases) {
        char out[80];
        std::memset(out, '#', sizeof out);
        const uint64_t stored = StoreCut(out, c.size, "abcde", 5);
        EXPECT_EQ(stored, std::strlen(c.stored));
        EXPECT_STREQ(out, c.stored);
        // Holds for size 64 too, where out[6] is still inside the buffer: the rest is not padded.
        EXPECT_EQ(out[stored + 1], '#') << "nothing after the terminator";
    }
    // With size 0 there is no room even for a terminator, so nothing may be written; a null buffer
    // also gives 0, whatever size is claimed.
    char out[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(StoreCut(out, 0, "abc", 3), 0u);
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(StoreCut(nullptr, 8, "abc", 3), 0u);
}

}  // namespace
