// The exported output primitives, for callers that compose values and lines of their own.
#include <cstring>

#include "../format/limits.h"
#include "output.h"
#include "write_area.h"

using namespace zelparse;

bool ParseObject::Indent() { return PutIndent(*this) == Parse_OK; }

bool ParseObject::WriteNewLine() { return PutNewLine(*this) == Parse_OK; }

bool ParseObject::WriteData(char c) { return PutChar(*this, c) == Parse_OK; }

// Not sticky: the text reaches the stream whatever mResult holds, and a failure of its own
// is recorded only while there is none yet. A short write lost bytes, so it fails as a
// refused one does.
bool ParseObject::WriteData(const char* text) {
    if (!text) return mResult == Parse_OK;
    const uint64_t length = std::strlen(text);
    if (char* at = TextArea(mIO, length)) {
        AreaFilled(*mIO, CopyBytes(at, text, static_cast<size_t>(length)));
        return mResult == Parse_OK;
    }
    if (mIO->Write(text, length) != static_cast<int64_t>(length) && mResult == Parse_OK)
        mResult = Parse_Error_Write;
    return mResult == Parse_OK;
}

bool ParseObject::WriteToken(const char* text) {
    if (!text) return mResult == Parse_OK;
    return PutString(*this, text) == Parse_OK;
}

bool ParseObject::WriteString(const char* text) { return PutValue(*this, text) == Parse_OK; }

bool ParseObject::WriteRawData(const void* data, uint64_t length) {
    return PutBraced(*this, static_cast<const char*>(data), length) == Parse_OK;
}

// VSPRINTF refuses a text that does not fit rather than cutting it, so a value is never
// written short.
bool ParseObject::WriteVString(const char* format, va_list args) {
    if (mResult != Parse_OK) return false;
    char text[kFormatBufferSize];
    if (ZelIO::VSPRINTF(text, kFormatBufferSize, format, args) < 0) {
        mResult = Parse_Error_Write;
        return false;
    }
    return PutValue(*this, text) == Parse_OK;
}

bool ParseObject::WriteStringVa(const char* format, ...) {
    if (mResult != Parse_OK) return false;
    va_list args;
    va_start(args, format);
    WriteVString(format, args);
    va_end(args);
    return mResult == Parse_OK;
}

// WriteDataVa and WriteTokenVa are one operation, the formatted text as it is; a variadic
// function cannot hand its arguments on to another, so each gathers them itself.
bool ParseObject::WriteDataVa(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PutVFormat(*this, format, args);
    va_end(args);
    return mResult == Parse_OK;
}

bool ParseObject::WriteTokenVa(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PutVFormat(*this, format, args);
    va_end(args);
    return mResult == Parse_OK;
}
