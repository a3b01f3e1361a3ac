// The writers' own steps: single bytes, texts and formatted text on the stream with the sticky
// result, the indentation, the line end, and string values bare or braced with escapes.
#include <cstring>

#include "zelparse.h"

namespace {

// A braced string gets a CR LF as soon as more than this many columns have been written since
// its opening brace or its last break, so long values stay readable in an editor.
constexpr uint64_t kWrapColumns = 200;

// The letter written after a backslash for the control bytes that have one; 0 for the others,
// which are written as the byte plus 0x80.
char EscapeLetter(unsigned char byte) {
    switch (byte) {
    case 0x08: return 'b';
    case 0x09: return 't';
    case 0x0A: return 'n';
    case 0x0D: return 'r';
    default: return 0;
    }
}

}  // namespace

// A buffered stream takes the byte into its free space without a call.
ParseResult ParseObject::PutChar(char c) {
    if (mResult != Parse_OK) return mResult;
    if (!mIO->PutByte(static_cast<unsigned char>(c))) mResult = Parse_Error_Write;
    return mResult;
}

ParseResult ParseObject::PutString(const char* text) {
    if (mResult != Parse_OK) return mResult;
    const uint64_t length = text ? std::strlen(text) : 0;
    if (mIO->Write(text ? text : "", length) != static_cast<int64_t>(length)) mResult = Parse_Error_Write;
    return mResult;
}

ParseResult ParseObject::PutFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PutVFormat(format, args);
    va_end(args);
    return mResult;
}

// VPrintf reports a short write as -1 itself.
ParseResult ParseObject::PutVFormat(const char* format, va_list args) {
    if (mResult != Parse_OK) return mResult;
    if (mIO->VPrintf(format, args) == -1) mResult = Parse_Error_Write;
    return mResult;
}

// A depth below zero (more sections ended than begun) indents nothing.
ParseResult ParseObject::PutIndent() {
    if (mFlags & Parse_Quiet) return mResult;
    for (int32_t level = 0; level < mDepth; ++level) {
        if (PutChar('\t') != Parse_OK) break;
    }
    return mResult;
}

ParseResult ParseObject::PutNewLine() { return PutString((mFlags & Parse_No_New_Line) ? " " : "\r\n"); }

// Every byte of the value goes out on its own; the reader drops the raw CR LF of the wrap, so
// the break may come after any byte or escape (never inside an escape), and also right before
// the closing brace. The wrap is CR LF whatever Parse_No_New_Line says.
ParseResult ParseObject::PutEscaped(const char* data, uint64_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    uint64_t column = 0;
    for (uint64_t i = 0; i < length; ++i) {
        const unsigned char byte = bytes[i];
        if (byte < 0x20) {
            const char letter = EscapeLetter(byte);
            PutChar('\\');
            PutChar(letter ? letter : static_cast<char>(byte + 0x80));
            column += 2;
        } else if (byte == '{' || byte == '}' || byte == '\\') {
            PutChar('\\');
            PutChar(static_cast<char>(byte));
            column += 2;
        } else {
            PutChar(static_cast<char>(byte));
            column += 1;
        }
        if (column > kWrapColumns) {
            PutFormat("%s", "\r\n");
            column = 0;
        }
    }
    return mResult;
}

ParseResult ParseObject::PutBraced(const char* data, uint64_t length) {
    PutChar('{');
    if (data && length > 0) PutEscaped(data, length);
    return PutChar('}');
}

// Bare when no byte needs braces, so the reader's bare word takes it back whole; the empty
// text (and null) as an empty pair of braces.
ParseResult ParseObject::PutValue(const char* text) {
    const uint64_t length = text ? std::strlen(text) : 0;
    if (NeedsBraces(text, length)) return PutBraced(text, length);
    if (length > 0) return PutString(text);
    return PutBraced(text, 0);
}
