// Whatever the writers put down reads back the same: every string value byte for byte through
// ReadString, every number through GetToken and the C conversions.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/c_numbers.h"
#include "support/text_parser.h"
#include "support/text_writer.h"
#include "zelparse.h"

namespace {

// Reads one item as a caller's loop does: the name, the '=' and a string value into a buffer
// of size bytes. False when the text is not an item.
bool ReadStringItem(TextParser& in, std::string* name, std::string* value, uint64_t size) {
    char nameBuffer[64];
    if (in->GetToken(nameBuffer, sizeof nameBuffer) != Parse_OK) return false;
    if (in->SkipWhitespace() != Parse_OK || in->ReadChar() != '=') return false;
    in->SkipWhitespace();  // the value may be the last thing in the text
    std::vector<char> buffer(size);
    uint64_t count = 0;
    if (in->ReadString(buffer.data(), size, &count) != Parse_OK) return false;
    *name = nameBuffer;
    *value = std::string(buffer.data(), count < size ? count : size - 1);
    return count < size;  // the whole value fitted
}

enum class Writer { Item, Raw };

std::string Write(const std::vector<std::string>& values, Writer writer, bool newLines = true) {
    TextWriter out;
    out->SetWriteNewLine(newLines);
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string name = "v" + std::to_string(i);
        if (writer == Writer::Item) {
            EXPECT_TRUE(out->WriteItem(name.c_str(), values[i].c_str()));
        } else {
            EXPECT_TRUE(out->WriteToken((name + " = ").c_str()));
            EXPECT_TRUE(out->WriteRawData(values[i].data(), values[i].size()));
            EXPECT_TRUE(out->WriteNewLine());
        }
    }
    return out.Text();
}

// Writes the values as one document and reads them back in order, once into a large buffer
// and once into buffers that hold each value exactly.
void CheckRoundTrip(const std::vector<std::string>& values, Writer writer, bool newLines = true) {
    const std::string text = Write(values, writer, newLines);
    for (bool exactBuffer : {false, true}) {
        TextParser in(text);
        for (size_t i = 0; i < values.size(); ++i) {
            std::string name, value;
            const uint64_t size = exactBuffer ? values[i].size() + 1 : 64 * 1024;
            ASSERT_TRUE(ReadStringItem(in, &name, &value, size)) << "value " << i;
            EXPECT_EQ(name, "v" + std::to_string(i));
            ASSERT_EQ(value, values[i]) << "value " << i << " of " << values[i].size() << " bytes";
        }
        char rest[8];
        EXPECT_EQ(in->GetToken(rest, sizeof rest), Parse_Error_EOF) << "nothing after the last value";
    }
}

TEST(RoundTrip, EveryByteValueAlone) {
    std::vector<std::string> items, raw;
    for (int b = 0; b < 256; ++b) {
        raw.push_back(std::string(1, static_cast<char>(b)));
        if (b != 0) items.push_back(raw.back());  // a text cannot hold the byte 0x00
    }
    CheckRoundTrip(items, Writer::Item);
    CheckRoundTrip(raw, Writer::Raw);
    CheckRoundTrip(items, Writer::Item, false);
}

TEST(RoundTrip, EveryByteValueInsideAValue) {
    std::vector<std::string> items, raw;
    for (int b = 0; b < 256; ++b) {
        raw.push_back("a" + std::string(1, static_cast<char>(b)) + "b");
        if (b != 0) items.push_back(raw.back());
    }
    CheckRoundTrip(items, Writer::Item);
    CheckRoundTrip(raw, Writer::Raw);
}

TEST(RoundTrip, RandomStrings) {
    const unsigned seed = 20240531;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(0, 6000);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> mostlyPlain(0, 9);
    for (int round = 0; round < 4; ++round) {
        std::vector<std::string> items, raw;
        for (int i = 0; i < 60; ++i) {
            std::string value(static_cast<size_t>(length(random)), '\0');
            // Half of them from all 256 bytes, half mostly plain letters (often bare).
            const bool plain = i % 2 == 1;
            for (char& c : value) {
                c = static_cast<char>(plain && mostlyPlain(random) != 0 ? 'a' + anyByte(random) % 26
                                                                        : anyByte(random));
            }
            raw.push_back(value);
            for (char& c : value)
                if (c == '\0') c = 'z';
            items.push_back(value);
        }
        CheckRoundTrip(items, Writer::Item);
        CheckRoundTrip(raw, Writer::Raw);
    }
}

// Values whose length or escapes put the wrap on the last byte, before it and after it.
TEST(RoundTrip, AroundTheWrapWidth) {
    std::vector<std::string> values;
    for (size_t n = 195; n <= 206; ++n) {
        values.push_back(std::string(n, 'p') + " ");  // braced by the space at the end
        values.push_back(" " + std::string(n, 'p'));
        values.push_back(std::string(n / 2, '{'));     // two columns a byte
        values.push_back(std::string(n, 'q') + "\\");  // the escape that crosses 200
        values.push_back(std::string(n - 1, 'r') + "\n\r");
        values.push_back(std::string(2 * n, 's') + "\t");
        values.push_back(std::string(n, 't'));  // bare, never wrapped
    }
    CheckRoundTrip(values, Writer::Item);
    CheckRoundTrip(values, Writer::Raw);
    CheckRoundTrip(values, Writer::Item, false);
}

// The first token after "name =", as a caller's loop reads a number.
std::vector<std::string> ReadTokens(const std::string& text, size_t count) {
    TextParser in(text);
    std::vector<std::string> tokens;
    for (size_t i = 0; i < count; ++i) {
        char name[64], token[128];
        EXPECT_EQ(in->GetToken(name, sizeof name), Parse_OK);
        in->SkipWhitespace();
        EXPECT_EQ(in->ReadChar(), '=');
        EXPECT_EQ(in->GetToken(token, sizeof token), Parse_OK);
        tokens.push_back(token);
    }
    return tokens;
}

template <typename T, typename Convert>
void CheckIntegers(const std::vector<T>& values, Convert convert) {
    TextWriter out;
    for (T v : values) EXPECT_TRUE(out->WriteItem("n", v));
    const std::vector<std::string> tokens = ReadTokens(out.Text(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        char* end = nullptr;
        errno = 0;
        const T back = static_cast<T>(convert(tokens[i].c_str(), &end));
        EXPECT_EQ(errno, 0) << tokens[i];
        EXPECT_EQ(*end, '\0') << tokens[i];
        EXPECT_EQ(back, values[i]) << tokens[i];
    }
}

template <typename T>
std::vector<T> WithRandom(std::vector<T> values, std::mt19937_64& random) {
    std::uniform_int_distribution<T> any(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    for (int i = 0; i < 200; ++i) values.push_back(any(random));
    return values;
}

TEST(RoundTrip, Integers) {
    const unsigned seed = 7;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    CheckIntegers(WithRandom<int>({0, 1, -1, -5, INT_MAX, INT_MIN}, random),
                  [](const char* s, char** e) { return std::strtol(s, e, 10); });
    CheckIntegers(WithRandom<unsigned int>({0u, 1u, 4294967295u}, random),
                  [](const char* s, char** e) { return std::strtoul(s, e, 10); });
    CheckIntegers(WithRandom<long>({0L, -1L, LONG_MAX, LONG_MIN}, random),
                  [](const char* s, char** e) { return std::strtol(s, e, 10); });
    CheckIntegers(WithRandom<unsigned long>({0UL, ULONG_MAX}, random),
                  [](const char* s, char** e) { return std::strtoul(s, e, 10); });
    CheckIntegers(WithRandom<long long>({0LL, -1LL, LLONG_MAX, LLONG_MIN}, random),
                  [](const char* s, char** e) { return std::strtoll(s, e, 10); });
    CheckIntegers(WithRandom<unsigned long long>({0ULL, ULLONG_MAX}, random),
                  [](const char* s, char** e) { return std::strtoull(s, e, 10); });
}

// A value reads back at least within half a unit of the sixth significant digit, and a normal
// value written again gives the same text.
TEST(RoundTrip, Doubles) {
    const unsigned seed = 11;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::vector<double> values = {0.0,  -0.0,   1.5,     0.1,      -5.25,   1e20,         1234567.0, 123456.5,
                                  1e-5, 0.0001, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 3e-320};
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int i = 0; i < 500; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));

    TextWriter out;
    for (double v : values) EXPECT_TRUE(out->WriteItem("d", v));
    const std::vector<std::string> tokens = ReadTokens(out.Text(), values.size());
    CNumbers c;  // strtod as in the "C" locale
    for (size_t i = 0; i < values.size(); ++i) {
        char* end = nullptr;
        const double back = std::strtod(tokens[i].c_str(), &end);
        EXPECT_EQ(*end, '\0') << tokens[i];
        EXPECT_LE(std::fabs(back - values[i]), 5e-6 * std::fabs(values[i]) + DBL_TRUE_MIN) << tokens[i];
        EXPECT_EQ(std::signbit(back), std::signbit(values[i])) << tokens[i];
        if (std::fabs(back) >= DBL_MIN) {
            TextWriter again;
            again->WriteItem("d", back);
            EXPECT_EQ(again.Text(), "d = " + tokens[i] + "\r\n");
        }
    }
}

// Any finite double, whatever its bits, is written as the shortest "%.Ng" text, N from 6 to 17,
// that strtod takes back to the same bits.
TEST(RoundTrip, DoublesAreTheShortestTextThatReadsBack) {
    const unsigned seed = 29;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::vector<double> values = {0.0, -0.0, 0.1, 1234567.0, 0.1234567, DBL_MAX, -DBL_MIN, DBL_TRUE_MIN};
    while (values.size() < 2000) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
    }
    // Floats and short decimals, which need fewer digits.
    for (int i = 0; i < 500; ++i) {
        values.push_back(static_cast<double>(
            static_cast<float>(std::ldexp(double(random() % 100000), int(random() % 60) - 30))));
        values.push_back(double(random() % 1000000) / 1000.0);
    }
    TextWriter out;
    for (double v : values) EXPECT_TRUE(out->WriteItem("d", v));
    const std::vector<std::string> tokens = ReadTokens(out.Text(), values.size());
    CNumbers c;  // strtod and "%.*g" as in the "C" locale
    for (size_t i = 0; i < values.size(); ++i) {
        const double back = std::strtod(tokens[i].c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&back, &values[i], sizeof back), 0) << tokens[i];
        int digits = 6;
        char text[64];
        for (; digits <= 17; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, values[i]);
            const double shorter = std::strtod(text, nullptr);
            if (std::memcmp(&shorter, &values[i], sizeof shorter) == 0) break;
        }
        EXPECT_EQ(tokens[i], text) << "the shortest has " << digits << " digits";
    }
}

TEST(RoundTrip, InfinitiesAndNotANumber) {
    TextWriter out;
    const double inf = std::numeric_limits<double>::infinity();
    out->WriteItem("a", inf);
    out->WriteItem("b", -inf);
    out->WriteItem("c", std::numeric_limits<double>::quiet_NaN());
    const std::vector<std::string> tokens = ReadTokens(out.Text(), 3);
    EXPECT_EQ(std::strtod(tokens[0].c_str(), nullptr), inf);
    EXPECT_EQ(std::strtod(tokens[1].c_str(), nullptr), -inf);
    EXPECT_TRUE(std::isnan(std::strtod(tokens[2].c_str(), nullptr))) << tokens[2];
}

TEST(RoundTrip, Bools) {
    TextWriter out;
    out->WriteItemBool("a", true);
    out->WriteItemBool("b", false);
    EXPECT_EQ(ReadTokens(out.Text(), 2), (std::vector<std::string>{"True", "False"}));
}

}  // namespace
