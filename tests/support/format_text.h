// Texts for the tests of formatted output, and a comparison that names the first byte that
// differs rather than printing kilobytes of both.
#ifndef ZELPARSE_TEST_FORMAT_TEXT_H
#define ZELPARSE_TEST_FORMAT_TEXT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// The lengths around the formatters' 1024-byte buffers, and a few far from them.
inline const size_t kFormatLengths[] = {0, 1, 2, 1022, 1023, 1024, 1025, 2047, 2048, 2049, 5000};

// count bytes in which each byte depends on its position, so that a byte lost, doubled or
// moved anywhere changes the text; none of them needs braces.
inline std::string PositionText(size_t count) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text(count, '\0');
    for (size_t i = 0; i < count; ++i) text[i] = kDigits[i % (sizeof kDigits - 1)];
    return text;
}

// What "%0*d" gives for the width count (at least 1) and the value 7: zeros, then the 7 as the
// last byte, which the formatting itself makes.
inline std::string PaddedSeven(size_t count) { return std::string(count - 1, '0') + "7"; }

inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    auto byteAt = [](const std::string& text, size_t i) {
        return i < text.size() ? std::to_string(static_cast<unsigned char>(text[i])) : std::string("none");
    };
    return ::testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size()
           << " were expected; the first difference at byte " << at << ": " << byteAt(actual, at) << " where "
           << byteAt(expected, at) << " was expected";
}

#endif
