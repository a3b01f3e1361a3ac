// What the writers write, Parse reads back: string values byte for byte into dynamic and fixed
// string entries (and, with the byte 0, through a value function that reads the braced string
// with its count), numbers to the same value through Int, UInt and Float entries.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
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
        // The double comes back with every bit, the sign of zero included.
        EXPECT_EQ(std::memcmp(&record.d, &d, sizeof d), 0) << out.Text();
    }
}

// Written with WriteItem, read with Parse into an entry of Parse_Flag_Multiple whose after
// function keeps each value.
template <typename T>
std::vector<T> WriteAndParseFloats(const std::vector<double>& values, ParseResult* result) {
    static std::vector<T> read;
    read.clear();
    TextWriter out;
    for (double v : values) EXPECT_TRUE(out->WriteItem("v", v));
    EXPECT_EQ(out.Close(), Parse_OK);
    T slot{};
    ParseVarProc keep = [](ParseObject*, void* record, ParseVar*) {
        read.push_back(*static_cast<T*>(record));
        return Parse_OK;
    };
    ParseVar table[] = {{"v", Parse_Type_Float, 0, sizeof(T), {}, {}, {}, nullptr, keep, Parse_Flag_Multiple},
                        {}};
    *result = ParseText(out.Text(), table, &slot).result;
    return read;
}

template <typename T>
bool SameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Any finite double, whatever its bits, and any float written as a double, read back
// identical; so do the infinities, and a NaN stays a NaN of its sign.
TEST(ParseRoundTrip, FloatsAndDoublesOfAnyBits) {
    const unsigned seed = 31;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::vector<double> doubles = {0.1234567, 123456789.0, -0.0, DBL_MAX, -DBL_TRUE_MIN, 1e300 * 10};
    std::vector<float> floats = {0.1f, 1.1f, FLT_MAX, -FLT_MIN, 16777215.0f, 3.14159274f};
    while (doubles.size() < 1000) {
        const uint64_t bits = random();
        double d;
        float f;
        std::memcpy(&d, &bits, sizeof d);
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(d)) doubles.push_back(d);
        if (std::isfinite(f)) floats.push_back(f);
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double special : {inf, -inf}) {
        doubles.push_back(special);
        floats.push_back(static_cast<float>(special));
    }

    ParseResult result;
    const std::vector<double> doublesRead = WriteAndParseFloats<double>(doubles, &result);
    EXPECT_EQ(result, Parse_OK);
    ASSERT_EQ(doublesRead.size(), doubles.size());
    for (size_t i = 0; i < doubles.size(); ++i)
        EXPECT_TRUE(SameBits(doublesRead[i], doubles[i])) << doubles[i];

    std::vector<double> floatValues(floats.begin(), floats.end());
    const std::vector<float> floatsRead = WriteAndParseFloats<float>(floatValues, &result);
    EXPECT_EQ(result, Parse_OK);
    ASSERT_EQ(floatsRead.size(), floats.size());
    for (size_t i = 0; i < floats.size(); ++i) EXPECT_TRUE(SameBits(floatsRead[i], floats[i])) << floats[i];

    const std::vector<double> nans = {nan, std::copysign(nan, -1.0)};
    const std::vector<double> nansRead = WriteAndParseFloats<double>(nans, &result);
    EXPECT_EQ(result, Parse_OK);
    ASSERT_EQ(nansRead.size(), 2u);
    for (size_t i = 0; i < nans.size(); ++i) {
        EXPECT_TRUE(std::isnan(nansRead[i]));
        EXPECT_EQ(std::signbit(nansRead[i]), std::signbit(nans[i]));
    }
    const std::vector<float> floatNansRead = WriteAndParseFloats<float>(nans, &result);
    EXPECT_EQ(result, Parse_OK);
    ASSERT_EQ(floatNansRead.size(), 2u);
    EXPECT_TRUE(std::isnan(floatNansRead[0]) && std::isnan(floatNansRead[1]));
}

// A NaN the library wrote loads into an entry without limits and, as any NaN, is refused by
// one with limits.
TEST(ParseRoundTrip, AWrittenNaNLoadsButFailsAnEntrysLimits) {
    TextWriter out;
    out->WriteItem("v", std::numeric_limits<double>::quiet_NaN());
    ASSERT_EQ(out.Close(), Parse_OK);
    static const double kLow = 0.0, kHigh = 10.0;
    double slot = 5.0;
    ParseVar free[] = {{"v", Parse_Type_Float, 0, 8}, {}};
    EXPECT_EQ(ParseText(out.Text(), free, &slot).result, Parse_OK);
    EXPECT_TRUE(std::isnan(slot));
    slot = 5.0;
    ParseVar limited[] = {{"v", Parse_Type_Float, 0, 8, {&kLow}, {&kHigh}}, {}};
    EXPECT_EQ(ParseText(out.Text(), limited, &slot).result, Parse_Error_Number);
    EXPECT_EQ(slot, 5.0);
}

}  // namespace
