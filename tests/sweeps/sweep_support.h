// What the sweeps compare and count besides the record: the written document with its date
// masked, and the files this process holds open.
#ifndef ZELPARSE_TEST_SWEEP_SUPPORT_H
#define ZELPARSE_TEST_SWEEP_SUPPORT_H

#include <filesystem>
#include <string>
#include <system_error>

#include "support/ctime_date.h"

// Where the header's date (ctime's characters) starts in a written document, or npos.
inline size_t DateOffset(const std::string& text) {
    const size_t at = text.find("#Date: ");
    return at == std::string::npos ? at : at + 7;
}

// The text with the header's date, which changes from second to second, as 'D's (as many of
// its characters as the text holds).
inline std::string MaskDate(std::string text) {
    const size_t at = DateOffset(text);
    for (size_t i = at; at != std::string::npos && i < at + kCtimeDateSize && i < text.size(); ++i)
        text[i] = 'D';
    return text;
}

// Open file descriptors of this process, or -1 where the system does not show them (Windows
// has no /proc, and under Wine the path would reach the Wine process's own).
inline long OpenFiles() {
#if defined(_WIN32)
    return -1;
#else
    std::error_code error;
    std::filesystem::directory_iterator it("/proc/self/fd", error);
    if (error) return -1;
    long count = 0;
    for (; it != std::filesystem::directory_iterator(); ++it) ++count;
    return count;
#endif
}

#endif
