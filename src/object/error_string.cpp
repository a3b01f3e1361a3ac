// The message for a result, built to fit the caller's buffer.
#include <cstdio>
#include <cstring>

#include "../format/decimal_text.h"
#include "zelparse.h"

namespace {

// The line number is given to the formats as its decimal text, so that every line the 64-bit
// counter reaches shows as itself.
const char* const kMessages[] = {
    "",                                                                    // Parse_OK
    "Unexpected end of file '%s'",                                         // Parse_Error_EOF
    "Could not open file '%s'",                                            // Parse_Error_Open
    "Invalid file '%s'",                                                   // Parse_Error_Invalid_File
    "Out of memory parsing file '%s', line %s",                            // Parse_Error_Memory
    "Corrupt file: '%s', line %s",                                         // Parse_Error_Corrupt
    "Error writing file '%s'",                                             // Parse_Error_Write
    "Value too small for item: file '%s', line %s",                        // Parse_Error_Too_Small
    "Value too large for item: file '%s', line %s",                        // Parse_Error_Too_Large
    "Value must be either TRUE or FALSE: file '%s', line %s",              // Parse_Error_Bool
    "Value must be either 1 or 0: file '%s', line %s",                     // Parse_Error_Binary
    "Value not legal for this list item: file '%s', line %s",              // Parse_Error_List
    "String value too long: file '%s', line %s",                           // Parse_Error_String_Length
    "Value not a valid number: file '%s', line %s",                        // Parse_Error_Number
    "Unexpected end of file '%s'",                                         // Parse_Error_Unexpected_EOF
    "Invalid string: file '%s', line %s",                                  // Parse_Error_String
    "Required argument '%s' missing or out of order: file '%s', line %s",  // Parse_Error_Required
    "User Abort",                                                          // Parse_Error_Abort
    "Multiple instances of '%s' found: file '%s', line %s",                // Parse_Error_Multiple
    "Unsupported option: file '%s', line %s",                              // Parse_Error_Unsupported
    "%s in file '%s', line %s",                                            // Parse_Error_Generic
};

const int kMessageCount = static_cast<int>(sizeof kMessages / sizeof kMessages[0]);
static_assert(sizeof kMessages / sizeof kMessages[0] == Parse_Error_Generic + 1,
              "one message for every result code");

const char kFallback[] = "Parse error number %d %s %s";
const uint64_t kFallbackLength = sizeof kFallback - 1;  // 27

bool NamesItem(int code) {
    return code == Parse_Error_Required || code == Parse_Error_Multiple || code == Parse_Error_Generic;
}

// The line number in decimal: at most 20 digits and the terminator.
const char* LineText(uint64_t line, char (&text)[21]) {
    *zelparse::DecimalText(text, line) = '\0';
    return text;
}

// vsnprintf's size is a size_t; a buffer can never be larger than that.
size_t Bounded(uint64_t size) { return size < SIZE_MAX ? static_cast<size_t>(size) : SIZE_MAX; }

}  // namespace

// The formats are chosen from the table above, so the format checker cannot see them; the
// arguments that a format does not ask for are passed and ignored, as printf allows.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#endif

void ParseObject::GetErrorString(char* buffer, uint64_t size, const char* name) const {
    if (size == 0 || !buffer) return;
    size_t room = Bounded(size);
    std::strncpy(buffer, "Parse error", room);
    buffer[room - 1] = '\0';

    const int code = mResult;
    const char* file = mFileName;
    const char* shown = name ? name : mErrorName ? mErrorName : "";
    char lineText[21];
    const char* line = LineText(mLineNumber, lineText);
    const uint64_t fileLength = std::strlen(file);

    if (code >= 0 && code < kMessageCount) {
        const char* format = kMessages[code];
        // The name counts for every code, also for those whose message does not show it.
        if (size > std::strlen(format) + fileLength + std::strlen(shown) + 10) {
            if (NamesItem(code))
                std::snprintf(buffer, room, format, shown, file, line);
            else
                std::snprintf(buffer, room, format, file, line);
            return;
        }
    }
    if (size <= kFallbackLength) return;
    const char* fallbackFile = size >= fileLength + 37 ? file : "";
    if (size > std::strlen(fallbackFile) + 37)
        std::snprintf(buffer, room, kFallback, code, fallbackFile, line);
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
