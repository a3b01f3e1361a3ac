// The writers' own steps: single bytes, texts and formatted text on the stream with the sticky
// result, the indentation, the line end, and string values bare or braced with escapes.
#include "output.h"

#include <cstring>

#include "../format_limits.h"
#include "../read/format_bytes.h"

namespace zelparse {

namespace {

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
ParseResult PutChar(ParseObject& out, char c) {
    if (out.mResult != Parse_OK) return out.mResult;
    if (!out.mIO->PutByte(static_cast<unsigned char>(c))) out.mResult = Parse_Error_Write;
    return out.mResult;
}

ParseResult PutString(ParseObject& out, const char* text) {
    if (out.mResult != Parse_OK) return out.mResult;
    const uint64_t length = text ? std::strlen(text) : 0;
    if (out.mIO->Write(text ? text : "", length) != static_cast<int64_t>(length))
        out.mResult = Parse_Error_Write;
    return out.mResult;
}

ParseResult PutFormat(ParseObject& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PutVFormat(out, format, args);
    va_end(args);
    return out.mResult;
}

// VPrintf reports a short write as -1 itself.
ParseResult PutVFormat(ParseObject& out, const char* format, va_list args) {
    if (out.mResult != Parse_OK) return out.mResult;
    if (out.mIO->VPrintf(format, args) == -1) out.mResult = Parse_Error_Write;
    return out.mResult;
}

// A depth below zero (more sections ended than begun) indents nothing.
ParseResult PutIndent(ParseObject& out) {
    if (out.mFlags & Parse_Quiet) return out.mResult;
    for (int32_t level = 0; level < out.mDepth; ++level) {
        if (PutChar(out, '\t') != Parse_OK) break;
    }
    return out.mResult;
}

ParseResult PutNewLine(ParseObject& out) {
    return PutString(out, (out.mFlags & Parse_No_New_Line) ? " " : "\r\n");
}

// Every byte of the value goes out on its own; the reader drops the raw CR LF of the wrap, so
// the break may come after any byte or escape (never inside an escape), and also right before
// the closing brace. The wrap is CR LF whatever Parse_No_New_Line says.
ParseResult PutEscaped(ParseObject& out, const char* data, uint64_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    uint64_t column = 0;
    for (uint64_t i = 0; i < length; ++i) {
        const unsigned char byte = bytes[i];
        if (ByteIs(byte, kPlainByte)) {
            PutChar(out, static_cast<char>(byte));
            column += 1;
        } else {
            // A control byte by its letter or with 0x80 added; a brace or backslash as it is.
            const char letter = byte < 0x20 ? EscapeLetter(byte) : static_cast<char>(byte);
            PutChar(out, '\\');
            PutChar(out, letter ? letter : static_cast<char>(byte + 0x80));
            column += 2;
        }
        if (column > kWrapColumns) {
            PutFormat(out, "%s", "\r\n");
            column = 0;
        }
    }
    return out.mResult;
}

ParseResult PutBraced(ParseObject& out, const char* data, uint64_t length) {
    PutChar(out, '{');
    if (data && length > 0) PutEscaped(out, data, length);
    return PutChar(out, '}');
}

// Bare when no byte needs braces, so the reader's bare word takes it back whole; the empty
// text (and null) as an empty pair of braces.
ParseResult PutValue(ParseObject& out, const char* text) {
    const uint64_t length = text ? std::strlen(text) : 0;
    if (NeedsBraces(text, length)) return PutBraced(out, text, length);
    if (length > 0) return PutString(out, text);
    return PutBraced(out, text, 0);
}

}  // namespace zelparse
