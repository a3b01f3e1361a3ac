// The exported output primitives: bytes, tokens, string values bare or braced with their
// escapes, the wrap of long braced strings, indentation, line ends and formatted text.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "support/format_text.h"
#include "support/text_writer.h"
#include "zelparse.h"

namespace {

// Each test makes calls on a TextWriter and compares the exact bytes that come out, line ends
// included. Text() leaves what was written in place, so later calls add to it, while Take() hands
// it over and empties the writer, so the next check sees only newer output. A refused call leaves
// its error in GetResult(), which is why the cases that provoke one use a separate writer for what
// follows. The strings are compared as std::string with explicit sizes where a zero byte or an odd
// escape is involved.
std::string Bytes(const char* data, size_t size) { return std::string(data, size); }

// The value reaches WriteString through c_str(), so a zero byte inside it would end it early; such
// bytes are tested with WriteRawData instead.
struct ValueCase {
    std::string value;
    std::string written;
};

// A space, a brace, a backslash or a control byte forces braces; the rest stays bare, '=' and '#'
// included. Inside braces, control bytes without a letter of their own become a backslash and the
// byte plus 0x80: 0x1b is written as a backslash and 0x9b. This keeps raw control bytes out of the
// text.
TEST(WriteString, BareBracedOrEmptyByTheBytes) {
    // clang-format off
    const std::vector<ValueCase> cases = {
        {"abc", "abc"},
        {"a b", "{a b}"},
        {"a{b", "{a\\{b}"},
        {"a}b", "{a\\}b}"},
        {"a\\b", "{a\\\\b}"},
        {"}x", "{\\}x}"},
        {"", "{}"},
        {"a\tb", "{a\\tb}"},
        {"\b\n\r\t", "{\\b\\n\\r\\t}"},
        {"\x01", "{\\\x81}"},
        {"\x04", "{\\\x84}"},
        {"\x1f", "{\\\x9f}"},
        {"\x1b[0m", "{\\\x9b[0m}"},
        {"\x80\xff\xa0", "\x80\xff\xa0"},  // high bytes never need braces
        {"a=b", "a=b"},
        {"#x", "#x"},
        {"//x", "//x"},
        {"\x7f", "\x7f"},
    };
    // clang-format on
    for (const ValueCase& c : cases) {
        TextWriter out;
        EXPECT_TRUE(out->WriteString(c.value.c_str())) << c.value;
        EXPECT_EQ(out.Text(), c.written) << c.value;
    }
    // A null pointer gives the same "{}" as an empty string and counts as success. WriteToken
    // differs: there null writes nothing.
    TextWriter out;
    EXPECT_TRUE(out->WriteString(nullptr));
    EXPECT_EQ(out.Text(), "{}");
}

// Tokens get neither braces nor escapes, and nothing is put between two of them, so the four calls
// run together in one text. A caller has to supply separators and valid syntax itself.
TEST(WriteToken, WritesTheTextUnchangedAndNullAsNothing) {
    TextWriter out;
    EXPECT_TRUE(out->WriteToken("a b"));
    EXPECT_TRUE(out->WriteToken("{\\}"));
    EXPECT_TRUE(out->WriteToken(""));
    EXPECT_TRUE(out->WriteToken(nullptr));
    EXPECT_EQ(out.Text(), "a b{\\}");
}

// The length decides how much is written, not a terminating zero: "abcdef" with length 2 gives
// "{ab}". A zero byte becomes a backslash and 0x80, by the same plus-0x80 rule as other control
// bytes. Null data counts as empty even when the length says 5. One expected literal is split
// after \x80 because the compiler would otherwise take the following 'b' as another hex digit.
TEST(WriteRawData, AlwaysBracedAndNulBytesIncluded) {
    struct RawCase {
        const char* data;
        uint64_t length;
        std::string written;
    };
    // clang-format off
    const std::vector<RawCase> cases = {
        {"abc", 3, "{abc}"},
        {"abc", 0, "{}"},
        {nullptr, 5, "{}"},
        {"a\0b", 3,
         Bytes("{a\\\x80"
               "b}",
               6)},
        {"\0\0", 2, Bytes("{\\\x80\\\x80}", 6)},
        {"abcdef", 2, "{ab}"},
    };
    // clang-format on
    for (const RawCase& c : cases) {
        TextWriter out;
        EXPECT_TRUE(out->WriteRawData(c.data, c.length));
        EXPECT_EQ(out.Text(), c.written) << c.length;
    }
}

// A braced string breaks with CR LF as soon as more than 200 columns stand since its brace or
// its last break; an escape counts two columns and is never split.
TEST(WriteRawData, WrapsAfterTwoHundredColumns) {
    // The break follows the byte that passes the limit, so it can stand directly before the
    // closing brace. With 201 letters the last one brings the count to 201 and CR LF comes before
    // "}"; 402 letters make two full stretches of 201 and so two breaks. After 199 letters, an
    // escaped tab brings the count to 201 and the break comes after both of its columns.
    struct WrapCase {
        std::string value;
        std::string written;
    };
    const std::string a200(200, 'a');
    // Builds the written form of a run of opening braces, two columns for each, so 101 of them
    // stand for 202 columns.
    auto escapedBraces = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "\\{";
        return text;
    };
    // clang-format off
    const std::vector<WrapCase> cases = {
        {a200, "{" + a200 + "}"},
        {std::string(201, 'a'), "{" + std::string(201, 'a') + "\r\n}"},
        {std::string(250, 'a'), "{" + std::string(201, 'a') + "\r\n" + std::string(49, 'a') + "}"},
        {std::string(402, 'a'), "{" + std::string(201, 'a') + "\r\n" + std::string(201, 'a') + "\r\n}"},
        // 100 escapes make 200 columns: no break; the 101st makes 202 and breaks after it.
        {std::string(100, '{'), "{" + escapedBraces(100) + "}"},
        {std::string(101, '{'), "{" + escapedBraces(101) + "\r\n}"},
        {std::string(102, '{'), "{" + escapedBraces(101) + "\r\n\\{}"},
        {a200 + "\\", "{" + a200 + "\\\\\r\n}"},
        {std::string(199, 'a') + "\tb", "{" + std::string(199, 'a') + "\\t\r\nb}"},
    };
    // clang-format on
    for (const WrapCase& c : cases) {
        TextWriter out;
        EXPECT_TRUE(out->WriteRawData(c.value.data(), c.value.size()));
        EXPECT_EQ(out.Text(), c.written) << "value of " << c.value.size() << " bytes";
    }
}

TEST(WriteString, WrapsLikeWriteRawDataAndKeepsCrLfWithoutNewLines) {
    // 300 bytes with one space: braced, so broken; without the space: bare on one line.
    std::string spaced(300, 'x');
    // The single space at index 150 makes the value need braces, and only braced text is wrapped.
    // The break falls after 201 bytes, well past the space, so it is placed by column count and
    // not at a word boundary.
    spaced[150] = ' ';
    for (bool newLines : {true, false}) {
        TextWriter out;
        // Switching new lines off turns WriteNewLine's output into a space, but the break inside a
        // braced string must remain CR LF, so both settings expect the same text.
        out->SetWriteNewLine(newLines);
        EXPECT_TRUE(out->WriteString(spaced.c_str()));
        EXPECT_EQ(out.Text(), "{" + spaced.substr(0, 201) + "\r\n" + spaced.substr(201) + "}");
    }
    TextWriter out;
    const std::string plain(300, 'x');
    EXPECT_TRUE(out->WriteString(plain.c_str()));
    EXPECT_EQ(out.Text(), plain);
}

// Two values of 150 columns make 300 on one output line, yet no break appears, because the count
// belongs to the call and not to the line.
TEST(WriteRawData, EveryCallCountsItsColumnsFromZero) {
    TextWriter out;
    const std::string half(150, 'a');
    out->WriteRawData(half.data(), half.size());
    out->WriteRawData(half.data(), half.size());
    EXPECT_EQ(out.Text(), "{" + half + "}{" + half + "}");
}

// A negative depth must write nothing rather than run a loop on a wrapped count, and a writer that
// is not verbose writes no tabs at any depth. The call succeeds even when it writes nothing.
TEST(Indent, OneTabPerLevelUnlessQuiet) {
    struct IndentCase {
        int32_t depth;
        bool verbose;
        std::string written;
    };
    // clang-format off
    const std::vector<IndentCase> cases = {
        {3, true, "\t\t\t"}, {3, false, ""}, {0, true, ""}, {1, true, "\t"}, {-2, true, ""},
    };
    // clang-format on
    for (const IndentCase& c : cases) {
        TextWriter out;
        // The depth is set by hand without opening a section, so it goes back to 0 below before
        // the writer is destroyed.
        out->mDepth = c.depth;
        out->SetVerbose(c.verbose);
        EXPECT_TRUE(out->Indent());
        EXPECT_EQ(out.Text(), c.written) << c.depth << " " << c.verbose;
        out->mDepth = 0;
    }
}

// Take() between the calls keeps the first CR LF out of the second comparison.
TEST(WriteNewLine, CrLfOrOneSpace) {
    TextWriter out;
    EXPECT_TRUE(out->WriteNewLine());
    EXPECT_EQ(out.Take(), "\r\n");
    out->SetWriteNewLine(false);
    EXPECT_TRUE(out->WriteNewLine());
    EXPECT_EQ(out.Take(), " ");
}

// The char overload writes a zero byte like any other, whereas a null text pointer adds nothing;
// the cast names the text overload. The expected size of 8 counts that zero, which a plain literal
// comparison would stop at.
TEST(WriteData, ByteAndTextUnchanged) {
    TextWriter out;
    EXPECT_TRUE(out->WriteData('#'));
    EXPECT_TRUE(out->WriteData('\0'));
    EXPECT_TRUE(out->WriteData("a {b}\\"));
    EXPECT_TRUE(out->WriteData(static_cast<const char*>(nullptr)));
    EXPECT_EQ(out.Text(), Bytes("#\0a {b}\\", 8));
}

// WriteVString takes a va_list, which only a variadic function can produce, so this wrapper makes
// one and ends it before returning.
bool VString(ParseObject* parser, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = parser->WriteVString(format, args);
    va_end(args);
    return ok;
}

// Formatting comes first and the value rules apply to the result: "%d %s" gives "3 x", whose space
// brings the braces, and the backslash in the format is doubled like one from an argument.
TEST(WriteVString, FormattedTextAsAValue) {
    TextWriter out;
    EXPECT_TRUE(VString(out.get(), "%d", 42));
    EXPECT_EQ(out.Take(), "42");
    EXPECT_TRUE(VString(out.get(), "%d %s", 3, "x"));
    EXPECT_EQ(out.Take(), "{3 x}");
    EXPECT_TRUE(VString(out.get(), "%s", ""));
    EXPECT_EQ(out.Take(), "{}");
    EXPECT_TRUE(out->WriteStringVa("%s\\%d", "day", 1));
    EXPECT_EQ(out.Take(), "{day\\\\1}");
}

// The buffer of 1024 bytes holds 1023 characters and the terminating zero, so 1024 characters are
// one too many. Refusing keeps a shortened value from passing as a complete one.
TEST(WriteVString, TextLongerThanTheBufferIsRefusedNotCut) {
    const std::string fits(1023, 'x');
    TextWriter out;
    EXPECT_TRUE(VString(out.get(), "%s", fits.c_str()));
    EXPECT_EQ(out.Take(), fits);

    const std::string tooLong(1024, 'x');
    EXPECT_FALSE(VString(out.get(), "%s", tooLong.c_str()));
    EXPECT_EQ(out->GetResult(), Parse_Error_Write);
    EXPECT_EQ(out.Take(), "") << "nothing of the refused text is written";

    TextWriter other;
    EXPECT_FALSE(other->WriteStringVa("%s", tooLong.c_str()));
    EXPECT_EQ(other->GetResult(), Parse_Error_Write);
    EXPECT_EQ(other.Text(), "");
}

// Neither call escapes or braces its result, so braces in the format go out as syntax.
TEST(WriteDataVa, FormattedTextUnchangedUnderBothNames) {
    TextWriter out;
    EXPECT_TRUE(out->WriteDataVa("%d %d", 3, 4));
    EXPECT_TRUE(out->WriteTokenVa(" {%s}", "a b"));
    EXPECT_EQ(out.Text(), "3 4 {a b}");
    // No buffer of its own: a long text goes out whole.
    const std::string longText(5000, 'y');
    EXPECT_TRUE(out->WriteDataVa("%s", longText.c_str()));
    EXPECT_EQ(out.Text(), "3 4 {a b}" + longText);
}

// Does for WriteItemVString what VString does for WriteVString, with the item's name passed ahead
// of the format.
bool ItemVString(ParseObject* parser, const char* name, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = parser->WriteItemVString(name, format, args);
    va_end(args);
    return ok;
}

// WriteDataVa and WriteTokenVa format through the stream, so a text of any length goes out
// whole, its last byte included.
TEST(WriteDataVa, EveryByteOfTextsAroundTheBufferSize) {
    for (size_t n : kFormatLengths) {
        const std::string text = PositionText(n);
        TextWriter data, token;
        EXPECT_TRUE(data->WriteDataVa("%s", text.c_str())) << n;
        EXPECT_TRUE(token->WriteTokenVa("%s", text.c_str())) << n;
        EXPECT_TRUE(SameBytes(data.Text(), text)) << "WriteDataVa, " << n;
        EXPECT_TRUE(SameBytes(token.Text(), text)) << "WriteTokenVa, " << n;
        // A width of 0 would still print the digit 7, one byte instead of none, so the padded form
        // has no case for length 0.
        if (n == 0) continue;
        TextWriter paddedData, paddedToken;
        EXPECT_TRUE(paddedData->WriteDataVa("%0*d", static_cast<int>(n), 7)) << n;
        EXPECT_TRUE(paddedToken->WriteTokenVa("%0*d", static_cast<int>(n), 7)) << n;
        EXPECT_TRUE(SameBytes(paddedData.Text(), PaddedSeven(n))) << "WriteDataVa %0*d, " << n;
        EXPECT_TRUE(SameBytes(paddedToken.Text(), PaddedSeven(n))) << "WriteTokenVa %0*d, " << n;
        EXPECT_EQ(paddedData.Close(), Parse_OK) << n;
    }
}

// The string writers format into 1024 bytes: a text of up to 1023 bytes is written whole as
// a value, a longer one is refused with Parse_Error_Write and none of it is written. The item
// writers have written the name and " = " by then.
TEST(WriteVString, TextsAroundTheBufferSizeAreWrittenWholeOrRefused) {
    for (size_t n : kFormatLengths) {
        const std::string text = PositionText(n);
        // At n = 1023 the text and its terminating zero fill the buffer exactly; n = 1024 is the
        // first length refused.
        const bool fits = n <= 1023;
        const ParseResult result = fits ? Parse_OK : Parse_Error_Write;
        const std::string value = fits ? (n == 0 ? "{}" : text) : "";
        // A refused item keeps its name and " = " but gets no CR LF, so a caller that goes on
        // after the refusal continues on that same line.
        const std::string item = fits ? "t = " + value + "\r\n" : "t = ";

        // One writer for each function, so that a result or text left by one call cannot hide what
        // another did.
        TextWriter va, v, itemVa, itemV;
        EXPECT_EQ(va->WriteStringVa("%s", text.c_str()), fits) << n;
        EXPECT_EQ(VString(v.get(), "%s", text.c_str()), fits) << n;
        EXPECT_EQ(itemVa->WriteItemStringVa("t", "%s", text.c_str()), fits) << n;
        EXPECT_EQ(ItemVString(itemV.get(), "t", "%s", text.c_str()), fits) << n;
        EXPECT_EQ(va->GetResult(), result) << n;
        EXPECT_EQ(v->GetResult(), result) << n;
        EXPECT_EQ(itemVa->GetResult(), result) << n;
        EXPECT_EQ(itemV->GetResult(), result) << n;
        EXPECT_TRUE(SameBytes(va.Text(), value)) << "WriteStringVa, " << n;
        EXPECT_TRUE(SameBytes(v.Text(), value)) << "WriteVString, " << n;
        EXPECT_TRUE(SameBytes(itemVa.Text(), item)) << "WriteItemStringVa, " << n;
        EXPECT_TRUE(SameBytes(itemV.Text(), item)) << "WriteItemVString, " << n;
        if (n == 0) continue;

        // The last byte made by the conversion: "%0*d" of 7 is bare, so written as it is.
        TextWriter padded, paddedItem;
        EXPECT_EQ(padded->WriteStringVa("%0*d", static_cast<int>(n), 7), fits) << n;
        EXPECT_EQ(paddedItem->WriteItemStringVa("t", "%0*d", static_cast<int>(n), 7), fits) << n;
        EXPECT_TRUE(SameBytes(padded.Text(), fits ? PaddedSeven(n) : "")) << "WriteStringVa %0*d, " << n;
        EXPECT_TRUE(SameBytes(paddedItem.Text(), fits ? "t = " + PaddedSeven(n) + "\r\n" : "t = "))
            << "WriteItemStringVa %0*d, " << n;
        // Close() reports the earlier refusal again, so a caller who checks only at the end still
        // learns of it.
        EXPECT_EQ(padded.Close(), result) << n;
    }
}

}  // namespace
