// Skipping blocks, the rest of a line, and values nothing takes.
#include "char_reader.h"

ParseResult ParseObject::SkipBlock() {
    uint64_t depth = 1;
    for (;;) {
        zelparse::SkipRun(this, zelparse::kBlockByte);
        int c = ReadChar();
        if (c == -1) return Parse_Error_Unexpected_EOF;
        if (c == '\\') {
            // The escaped character is not looked at, so an escaped brace does not count.
            if (ReadChar() == -1) return Parse_Error_Unexpected_EOF;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return Parse_OK;
        }
    }
}

ParseResult ParseObject::SkipTo(char target) {
    // Compared as a char widened with its sign, so only a character below 0x80 is ever found.
    const int wanted = static_cast<signed char>(target);  // NOLINT(bugprone-signed-char-misuse)
    for (;;) {
        if (wanted == '\n') zelparse::SkipRun(this, zelparse::kBlockByte);
        int c = ReadChar();
        if (c == -1) return Parse_Error_EOF;
        if (c == '\\') {
            if (ReadChar() == -1) return Parse_Error_EOF;
        } else if (c == wanted) {
            return Parse_OK;
        } else if (c == '{') {
            ParseResult result = SkipBlock();
            if (result != Parse_OK) return result;
        }
    }
}

ParseResult ParseObject::SkipValue() {
    int c = ReadChar();
    if (c == '{') return SkipBlock();
    if (c == '\n') return Parse_OK;
    // The first character is not looked at again: a backslash there hides nothing.
    return SkipTo('\n');
}
