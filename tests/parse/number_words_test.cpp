// The number conversions read no locale, and give what the C library gives in the "C" locale:
// ParseFloat the double of strtod, bit for bit, FormatDouble the text of the shortest "%.Ng"
// that reads back. This program never sets a locale, so the C library's own functions serve
// here as the measure.
#include "parse/number_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "write/number_text.h"

namespace {

uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double FromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ParseFloat and strtod on one word, bit for bit; a NaN only by its sign, as the payload of
// "nan(...)" is not kept (every NaN read is the quiet NaN of its sign).
void ExpectAsStrtod(const std::string& word) {
    const double expected = std::strtod(word.c_str(), nullptr);
    const double read = zelparse::ParseFloat(word.c_str());
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(read)) << word;
        EXPECT_EQ(std::signbit(read), std::signbit(expected)) << word;
        EXPECT_EQ(Bits(std::fabs(read)), Bits(std::numeric_limits<double>::quiet_NaN())) << word;
    } else {
        EXPECT_EQ(Bits(read), Bits(expected)) << word << ": " << read << ", strtod " << expected;
    }
}

TEST(ParseFloat, ReadsEveryFormAsStrtodDoes) {
    // clang-format off
    const char* const words[] = {
        // Signs, points and exponents, and where each form ends.
        "1.5", "+1.5", "-1.5", "-0", "+0", "0", ".5", "5.", "-.5", "+.5e1", "1e3", "1E+3", "1e-3",
        "1e", "1e+", "1e-x", "2,75", "1.5}", "1_0", "00000000000000000000000000001.5",
        // The words of the infinities and of NaN, with and without a sign, and what follows.
        "inf", "+inf", "-inf", "INF", "Infinity", "-infinity", "infinit", "infx", "nan", "+nan", "-nan",
        "NaN", "nanx", "nan(", "nan()", "-nan()", "+NAN", "+nan(7)",
        // Hexadecimal mantissas with binary exponents.
        "0x1p3", "-0x1.8p1", "+0X.8", "0x.8p1", "0xA", "0x1P-2", "0x", "0xp1", "0x.p1", "0x-1", "0xinf",
        "0x1p-1074", "-0x1p-1074", "0x1p-1075", "0x1.8p-1074", "0x1.fffffffffffffp1023",
        "0x1.fffffffffffff7p1023", "0x1.fffffffffffff8p1023", "-0x1p1024", "0x1p99999999999999999999",
        "0x1p-99999999999999999999", "0x0p99999", "0x0.0000000000000000001p-1000",
        // At the ends of the range: the largest finite values and the overflows past them, the
        // smallest subnormals and the underflows to a signed zero.
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
        "-1.797693134862315807e308", "1e309", "-1e400", "1e99999999999999999999", "4.9406564584124654e-324",
        "2.4703282292062328e-324", "2.4703282292062327e-324", "-2e-324", "1e-400", "-1e-400",
        "1e-99999999999999999999", "0e99999", "0.000000000000000000000000000000001e-300", "1e-310",
        "2.2250738585072011e-308", "2.2250738585072014e-308", "0.1e310", "1000e305", "100000e-330",
    };
    // clang-format on
    for (const char* word : words) ExpectAsStrtod(word);

    // No number at all: zero without a sign, as glibc's strtod gives (MinGW's gives -0 for some
    // of these, and the library now reads them as glibc does on every system).
    for (const char* word : {"", "-", "+", ".", "-.", ".e1", "e3", "-x", "+-1", "-+1", "--1", "++1"})
        EXPECT_EQ(Bits(zelparse::ParseFloat(word)), Bits(0.0)) << word;

    // Mantissas far longer than a double holds, on both sides of the range.
    ExpectAsStrtod("1" + std::string(400, '0'));
    ExpectAsStrtod("-" + std::string(300, '9') + ".5");
    ExpectAsStrtod("0." + std::string(330, '0') + "1");
    ExpectAsStrtod("0." + std::string(320, '0') + "5e1");
    ExpectAsStrtod(std::string(200, '0') + "1e-300");
    ExpectAsStrtod("0x" + std::string(300, 'f') + "p-100");
    // An exponent that the mantissa's length turns to the other side.
    ExpectAsStrtod("0x" + std::string(400, 'f') + "p-400");
    ExpectAsStrtod("0." + std::string(400, '0') + "1e70");
    ExpectAsStrtod("-" + std::string(400, '1') + "e-90");
}

TEST(ParseFloat, ReadsGeneratedWordsAsStrtodDoes) {
    std::mt19937_64 random(20240613);
    char word[64];
    for (int i = 0; i < 4000; ++i) {
        // Any finite double, written in each of the ways the writers or a person would.
        double value = FromBits(random());
        if (!std::isfinite(value)) value = 1.0 / 3.0;
        const int digits = 1 + static_cast<int>(random() % 19);
        std::snprintf(word, sizeof word, "%.*g", digits, value);
        ExpectAsStrtod(word);
        std::snprintf(word, sizeof word, "%+.*e", digits, value);
        ExpectAsStrtod(word);
        std::snprintf(word, sizeof word, "%a", value);
        ExpectAsStrtod(word);
        // Mantissas and exponents near both ends of the range.
        const long long exponent = static_cast<long long>(random() % 60) - 30;
        std::snprintf(word, sizeof word, "%.*fe%lld", digits, static_cast<double>(random() % 100000) / 1000.0,
                      (i % 2 ? 308 : -320) + exponent);
        ExpectAsStrtod(word);
        std::snprintf(word, sizeof word, "-0x%llx.%llxp%lld",
                      static_cast<unsigned long long>(random() % 4096),
                      static_cast<unsigned long long>(random() % 65536), (i % 2 ? 1010 : -1070) + exponent);
        ExpectAsStrtod(word);
    }
}

// The short decimal words ParseFloat converts in place, and the words just outside them
// (20 digits, a mantissa above 2^53, a power of ten beyond 22, a word that goes on after the
// number), give the double ParseFloatFromChars gives, bit for bit, and the one strtod gives.
TEST(ParseFloat, ShortDecimalsReadAsFromCharsDoes) {
    std::mt19937_64 random(20261231);
    const char* const tails[] = {"", "", "", "x", ".", "e", "e+", "}", ".5"};
    for (int i = 0; i < 60000; ++i) {
        // A mantissa of 1 to 20 digits, near 2^53 one time in eight.
        std::string digits;
        if (i % 8 == 0) {
            digits = std::to_string((uint64_t(1) << 53) - 2 + random() % 5);
        } else {
            const int count = 1 + static_cast<int>(random() % 20);
            for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + random() % 10);
        }
        // The point anywhere, or nowhere; an exponent that puts the power of ten around 22.
        std::string word = i % 3 == 0 ? "-" : (i % 7 == 0 ? "+" : "");
        const size_t point = static_cast<size_t>(random() % (digits.size() + 2));
        if (point > digits.size())
            word += digits;
        else
            word += digits.substr(0, point) + "." + digits.substr(point);
        if (random() % 2) {
            const long long exponent = static_cast<long long>(random() % 56) - 28;
            word += (random() % 2 ? "e" : "E") + std::string(exponent >= 0 && random() % 2 ? "+" : "") +
                    std::to_string(exponent);
        }
        word += tails[random() % (sizeof tails / sizeof tails[0])];
        const double read = zelparse::ParseFloat(word.c_str());
        ASSERT_EQ(Bits(read), Bits(zelparse::ParseFloatFromChars(word.c_str()))) << word;
        ASSERT_EQ(Bits(read), Bits(std::strtod(word.c_str(), nullptr))) << word;
    }
}

// ParseDecimal against the decimal value of the word's digits: 32-bit values as they are,
// larger ones saturated, each side of the 12 digits it reads without looking at its cap.
TEST(ParseDecimal, SaturatesEveryLengthOfWord) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int count = 1 + static_cast<int>(random() % 16);
        std::string digits;
        for (int k = 0; k < count; ++k)
            digits += static_cast<char>('0' + (k == 0 && i % 4 ? 1 + random() % 9 : random() % 10));
        const bool negative = i % 2 == 0;
        const std::string word = (negative ? "-" : (i % 3 ? "" : "+")) + digits + (i % 5 ? "" : "x9");
        const std::string significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
        const bool huge = significant.size() > 10;
        const unsigned long long magnitude = huge || significant.empty() ? 0 : std::stoull(significant);
        int expectedOverflow = 0;
        long long expected =
            negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        if (huge || expected > INT32_MAX) expectedOverflow = negative ? -1 : 1;
        if (huge || expected < INT32_MIN) expectedOverflow = negative ? -1 : 1;
        if (expectedOverflow != 0) expected = expectedOverflow > 0 ? INT32_MAX : INT32_MIN;
        const zelparse::IntegerWord read = zelparse::ParseDecimal(word.c_str());
        ASSERT_EQ(read.value, expected) << word;
        ASSERT_EQ(read.overflow, expectedOverflow) << word;
    }
}

// The text FormatDouble gave with snprintf and strtod: the shortest "%.Ng", from N = 6, that
// strtod reads back as the same bits, else "%.17g".
std::string ShortestPrintf(double value) {
    char text[64];
    for (int digits = 6;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (digits == 17 || Bits(std::strtod(text, nullptr)) == Bits(value)) return text;
    }
}

TEST(FormatDouble, WritesTheShortestPrintfTextThatReadsBack) {
    // clang-format off
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.5e-7, 0.1, 2.0 / 3.0, 1e21, 1e-5, 0.0001, 100000, 1000000, 123456789012345678.0,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        static_cast<double>(std::numeric_limits<float>::max()), static_cast<double>(0.1f), 9007199254740993.0,
    };
    // clang-format on
    std::mt19937_64 random(19700101);
    for (int i = 0; i < 4000; ++i) {
        const double value = FromBits(random());
        if (std::isfinite(value)) values.push_back(value);
        // Values of few digits, which stop early.
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) /
                         std::pow(10.0, static_cast<double>(random() % 12)));
    }
    char text[32];
    for (double value : values) {
        ASSERT_TRUE(zelparse::FormatDouble(text, sizeof text, value)) << value;
        EXPECT_EQ(std::string(text), ShortestPrintf(value));
        EXPECT_EQ(Bits(zelparse::ParseFloat(text)), Bits(value)) << text;
    }
}

}  // namespace
