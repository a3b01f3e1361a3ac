// Comment lines and the dated header.
#include <ctime>

#include "../format/words.h"
#include "zelparse.h"

namespace {

// ctime's text for now: 24 characters of local date and time and a line feed. The
// thread-safe forms keep the text in the caller's buffer; ctime's own is shared by the process.
const char* DateText(char* buffer, size_t size) {
    const std::time_t now = std::time(nullptr);
#if defined(_WIN32)
    if (ctime_s(buffer, size, &now) != 0) return "\n";
    return buffer;
#else
    (void)size;
    const char* text = ctime_r(&now, buffer);  // buffer holds at least 26 bytes
    return text ? text : "\n";
#endif
}

}  // namespace

// The "#" and the line end are sticky; the text (and the "// ") is written even after a
// failure, as WriteData with a text always is.
bool ParseObject::WriteComment(const char* text) {
    Indent();
    if (mFlags & Parse_Slash_Comments)
        WriteData(zelparse::kSlashMarkSpaced);
    else
        WriteData(zelparse::kHashMark);
    WriteData(text ? text : "");
    return WriteNewLine();
}

// Never indented and always "#" and CR LF: "#", the text, CR LF, "#Date: ", the date with
// ctime's line feed, then CR LF twice for two empty lines.
bool ParseObject::WriteHeader(const char* text) {
    if (!WriteData(zelparse::kHashMark)) return false;
    if (!WriteData(text ? text : "")) return false;
    char date[64];
    return WriteDataVa("%s#Date: %s%s%s", "\r\n", DateText(date, sizeof date), "\r\n", "\r\n");
}
