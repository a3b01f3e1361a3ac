// What the writers write, Parse reads back: string values byte for byte into dynamic and fixed
// string entries (and, with the byte 0, through a value function that reads the braced string
// with its count), numbers to the same value through Int, UInt and Float entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/parse_helpers.h"
#include "support/text_writer.h"

namespace {

std::vector<std::string> gCaught;

ParseResult CatchDynamic(ParseObject*, void* record, ParseVar*) {
    gCaught.push_back(*static_cast<const char**>(record));
    return Parse_OK;
}

// Reads the braced value itself, so the byte 0 comes through: the count says how many bytes.
ParseResult CatchBytes(ParseObject* parser, void*, ParseVar*) {
    std::vector<char> buffer(1 << 16);
    uint64_t count = 0;
    ParseResult result = parser->ReadString(buffer.data(), buffer.size(), &count);
    gCaught.emplace_back(buffer.data(), count);
    return result;
}

// The ways a value reads back; each one is compared with the value written.
struct ReadBack {
    std::string dynamic, fixed, bytes;
};

ReadBack WriteAndParse(const std::string& value, bool raw, bool newLines) {
    std::string text;
    {
        TextWriter item;
        item->SetWriteNewLine(newLines);
        if (raw) {
            item->WriteToken("v = ");
            item->WriteRawData(value.data(), value.size());
            item->WriteNewLine();
        } else {
            item->WriteItem("v", value.c_str());
        }
        item->WriteItem("after", 1);
        EXPECT_EQ(item.Close(), Parse_OK);
        text = item.Text();
    }
    ReadBack back;
    int32_t after = 0;
    struct Record {
        const char* text;
        int32_t after;
    } record{};
    // A dynamic string entry.
    gCaught.clear();
    ParseVar dynamic[] = {
        {"v", Parse_Type_String, offsetof(Record, text), 0, {0}, {}, {}, nullptr, CatchDynamic},
        {"after", Parse_Type_Int, offsetof(Record, after), 4},
        {}};
    EXPECT_EQ(ParseText(text, dynamic, &record).result, Parse_OK);
    EXPECT_EQ(record.after, 1) << "the next item reads after the value";
    if (gCaught.size() == 1) back.dynamic = gCaught[0];
    // A fixed string entry that holds the value exactly.
    std::vector<char> fixed(value.size() + 1, '#');
    ParseVar fixedTable[] = {{"v", Parse_Type_String, 0, 0, {uint64_t(fixed.size())}},
                             {"after", Parse_Type_Int, 0, 0, {0, 10}},
                             {}};  // read, not stored
    EXPECT_EQ(ParseText(text, fixedTable, fixed.data()).result, Parse_OK);
    back.fixed = std::string(fixed.data());
    // A value function that reads the braced string with its count.
    gCaught.clear();
    ParseVar bytes[] = {{"v", Parse_Type_Callback, 0, 0, {CatchBytes}, {}, {int32_t(Parse_Callback_Direct)}},
                        {"after", Parse_Type_Int, 0, 4},
                        {}};
    EXPECT_EQ(ParseText(text, bytes, &after).result, Parse_OK);
    EXPECT_EQ(after, 1);
    if (gCaught.size() == 1) back.bytes = gCaught[0];
    return back;
}

void ExpectRoundTrip(const std::string& value, bool raw, bool newLines, const std::string& what) {
    ReadBack back = WriteAndParse(value, raw, newLines);
    EXPECT_EQ(back.bytes, value) << what;
    if (value.find('\0') == std::string::npos) {
        EXPECT_EQ(back.dynamic, value) << what;
        EXPECT_EQ(back.fixed, value) << what;
    }
}

TEST(ParseRoundTrip, EveryByteSingly) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string value(1, static_cast<char>(byte));
        const std::string what = "byte " + std::to_string(byte);
        ExpectRoundTrip(value, true, true, what + " raw");
        if (byte != 0) {
            ExpectRoundTrip(value, false, true, what + " item");
            ExpectRoundTrip(value, false, false, what + " item, no new lines");
        }
    }
}

TEST(ParseRoundTrip, RandomStrings) {
    const unsigned seed = 20261231;
    std::mt19937 random(seed);
    for (int i = 0; i < 150; ++i) {
        // Some are short printable words, which need braces only for a brace or a backslash.
        const bool printable = i % 3 == 0;
        const size_t length = printable ? random() % 40 : random() % 6000;
        std::string value;
        for (size_t j = 0; j < length; ++j) {
            char c = static_cast<char>(random() % 256);
            if (printable) c = static_cast<char>('!' + random() % 94);
            if (printable && (c == '{' || c == '}' || c == '\\') && random() % 8) c = 'x';
            value += c;
        }
        const std::string what = "seed " + std::to_string(seed) + ", string " + std::to_string(i) +
                                 ", length " + std::to_string(length);
        ExpectRoundTrip(value, true, i % 2 == 0, what + " raw");
        std::string noZero = value;
        for (char& c : noZero)
            if (c == '\0') c = '0';
        ExpectRoundTrip(noZero, false, i % 2 == 0, what + " item");
    }
}

TEST(ParseRoundTrip, StringsAroundTheWrapWidth) {
    for (size_t length : {198, 199, 200, 201, 202, 250, 399, 400, 401, 1023, 1024, 1025}) {
        for (const char* fill : {"a b", "x", "\t\n", "{}"}) {
            std::string value;
            while (value.size() < length) value += fill;
            value.resize(length);
            const std::string what = std::to_string(length) + " bytes of " + fill;
            ExpectRoundTrip(value, false, true, what);
            ExpectRoundTrip(value, true, false, what + " raw");
        }
    }
    // 300 bytes without a special byte are written bare, on one line, and read back whole.
    ExpectRoundTrip(std::string(300, 'q'), false, true, "300 bare bytes");
}

TEST(ParseRoundTrip, Numbers) {
    struct Record {
        int32_t i;
        uint32_t u;
        double d;
        int32_t l;
    };
    // clang-format off
    ParseVar table[] = {
        {"i", Parse_Type_Int, offsetof(Record, i), 4},
        {"u", Parse_Type_UInt, offsetof(Record, u), 4},
        {"d", Parse_Type_Float, offsetof(Record, d), 8},
        {"l", Parse_Type_Int, offsetof(Record, l), 4},
        {},
    };
    // clang-format on
    std::mt19937 random(7);
    std::vector<int32_t> ints = {0, 1, -1, INT32_MAX, INT32_MIN};
    std::vector<double> doubles = {0.0, 1.5, -2.25, 1e-300, 1e300, 123456789.0, 0.1, -0.0};
    for (int n = 0; n < 200; ++n) {
        ints.push_back(static_cast<int32_t>(random()));
        doubles.push_back(std::ldexp(static_cast<double>(static_cast<int32_t>(random())),
                                     static_cast<int>(random() % 200) - 100));
    }
    for (size_t n = 0; n < ints.size(); ++n) {
        const int32_t i = ints[n];
        const uint32_t u = static_cast<uint32_t>(i) & 0x7FFFFFFFu;  // UInt entries hold up to 2^31 - 1
        const double d = doubles[n % doubles.size()];
        TextWriter out;
        out->WriteItem("i", static_cast<int>(i));
        out->WriteItem("u", static_cast<unsigned int>(u));
        out->WriteItem("d", d);
        out->WriteItem("l", static_cast<long>(i));
        ASSERT_EQ(out.Close(), Parse_OK);
        Record record{};
        ASSERT_EQ(ParseText(out.Text(), table, &record).result, Parse_OK) << out.Text();
        EXPECT_EQ(record.i, i);
        EXPECT_EQ(record.u, u);
        EXPECT_EQ(record.l, i);
        // "%g" keeps six significant digits.
        char kept[64];
        std::snprintf(kept, sizeof kept, "%g", d);
        EXPECT_EQ(record.d, std::strtod(kept, nullptr)) << out.Text();
        EXPECT_NEAR(record.d, d, std::fabs(d) * 1e-5) << out.Text();
    }
}

}  // namespace
