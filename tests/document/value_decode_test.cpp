// An item's value as the document decodes it, against ReadString over the same bytes: every
// escape kind, octal escapes that the end cuts short, line ends inside, 0x04, NUL and raw
// braces.
#include <gtest/gtest.h>

#include <string>

#include "document/document.h"
#include "zeldoc.h"
#include "zelio.h"
#include "zelparse.h"

namespace {

struct Decoded {
    ParseResult result;
    std::string value;
};

// ReadString over the value's bytes, as its count and result give them.
Decoded ByReadString(const std::string& raw) {
    ZelMemIO text(raw.data(), raw.size());
    ParseResult reason;
    ParseObject* reader = ParseOpen(&text, &reason);
    EXPECT_NE(reader, nullptr);
    if (!reader) return {reason, ""};
    std::string value(raw.size() + 1, '\x55');
    uint64_t length = 0;
    const ParseResult result = reader->ReadString(&value[0], value.size(), &length);
    ParseClose(reader);
    value.resize(static_cast<size_t>(length));
    return {result, value};
}

// The document's decoding of the value, which ParseNodeValue gives as DecodeValue does (a
// short value decoded on the stack, a long one into a string of its own).
Decoded ByDocument(const std::string& raw) {
    ParseNode node;  // an item whose lead, name and assign are empty
    node.head = raw.data();
    node.valueSize = static_cast<uint32_t>(raw.size());
    Decoded decoded;
    decoded.value = "not written";
    decoded.result = zelparse::DecodeValue(node, &decoded.value);
    std::string stored(raw.size() + 1, '\x55');
    uint64_t count = 0;
    const ParseResult result = ParseNodeValue(&node, &stored[0], stored.size(), &count);
    EXPECT_EQ(result, decoded.result);
    if (result != Parse_Error_String) {
        EXPECT_EQ(stored.substr(0, static_cast<size_t>(count)), decoded.value);
        EXPECT_EQ(stored[static_cast<size_t>(count)], '\0');
    }
    return decoded;
}

std::string Shown(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        }
    }
    return shown;
}

void ExpectSameAsReadString(const std::string& raw) {
    const Decoded want = ByReadString(raw);
    const Decoded got = ByDocument(raw);
    EXPECT_EQ(got.result, want.result) << Shown(raw);
    EXPECT_EQ(got.value, want.value) << Shown(raw) << " gave " << Shown(got.value);
}

TEST(DocumentValueDecode, TrickyValuesAsReadStringGivesThem) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "{}",
        "{plain text}",
        "{a\\nb}",
        "{\\b\\n\\r\\t}",
        "{\\{\\}\\\\}",
        "{\\q\\ \\z}",
        // octal: whole, then cut short by the end, by 0x04 and by a line end
        "{\\101\\0007}",
        "{\\777}",
        "{\\8}",
        "{\\1",
        "{\\12",
        "{\\123",
        "{\\1\x04}"s,
        "{\\12\x04}"s,
        "{\\1\r\n2}",
        "{\\1\r2}",
        "{\\1\n\n}",
        "{\\1x9}",
        // control bytes written with 0x80 added, and the bytes around them
        "{\\\x80\\\x9f\\\xa0\\\x7f}",
        // line ends inside: raw ones dropped, escaped ones kept as one line feed
        "{a\r\nb}",
        "{a\rb}",
        "{a\nb\r}",
        "{a\\\r\nb}",
        "{a\\\rb}",
        "{a\\\nb}",
        "{a\\\r}",
        "{a\r\x04}"s,
        "{a\r",
        // the end of input: 0x04, NUL, the bytes' end after a backslash
        "{a\x04z}"s,
        "{a\0b}"s,
        "{\\\0}"s,
        "{\0"s,
        "{a\\",
        "{a\\\x04}"s,
        "{",
        // raw braces, and bytes after the closing one
        "{a{b}}",
        "{a}b}",
        "{}{",
        "{\\{{}",
    };
    for (const std::string& raw : cases) ExpectSameAsReadString(raw);
    // Around the length that ParseNodeValue decodes on the stack.
    for (size_t length : {250, 254, 255, 256, 257, 300, 5000}) {
        std::string raw = "{";
        while (raw.size() + 3 < length) raw += (raw.size() % 7 == 0) ? "\\n" : "a";
        while (raw.size() + 1 < length) raw += 'b';
        raw += '}';
        ExpectSameAsReadString(raw);
        ExpectSameAsReadString(raw.substr(0, raw.size() - 1) + "\\1");
    }
}

// Every value of up to five characters after the '{' over the bytes that matter, so that no
// order of them is left out.
TEST(DocumentValueDecode, EveryShortValueAsReadStringGivesIt) {
    const char alphabet[] = {'\\', '1', '7', 'n', '\r', '\n', '\x04', '\0', '{', '}', '\x85', 'a'};
    const size_t kinds = sizeof alphabet;
    size_t compared = 0;
    for (size_t length = 0; length <= 5; ++length) {
        size_t total = 1;
        for (size_t i = 0; i < length; ++i) total *= kinds;
        for (size_t n = 0; n < total; ++n) {
            std::string raw = "{";
            for (size_t i = 0, rest = n; i < length; ++i, rest /= kinds) raw += alphabet[rest % kinds];
            const Decoded want = ByReadString(raw);
            const Decoded got = ByDocument(raw);
            ASSERT_EQ(got.result, want.result) << Shown(raw);
            ASSERT_EQ(got.value, want.value) << Shown(raw) << " gave " << Shown(got.value);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 271453u);  // 1 + 12 + ... + 12^5
}

}  // namespace
