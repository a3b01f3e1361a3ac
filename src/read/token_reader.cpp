// Whitespace, tokens and item names.
#include "bounded_text.h"
#include "char_reader.h"

using zelparse::BoundedText;
using zelparse::IsSpace;
using zelparse::SkipRun;
using zelparse::TakeRun;

ParseResult ParseObject::SkipWhitespace() {
    for (;;) {
        SkipRun(this, zelparse::kBlankByte);
        int c = ReadChar();
        if (c == -1) return Parse_Error_EOF;
        if (!IsSpace(c)) {
            UnreadChar(c);
            return Parse_OK;
        }
    }
}

ParseResult ParseObject::GetToken(char* buffer, uint64_t size) {
    if (SkipWhitespace() == Parse_Error_EOF) return Parse_Error_EOF;
    BoundedText text(buffer, size);
    for (;;) {
        TakeRun(this, zelparse::kTokenByte, UINT64_MAX, text);
        int c = ReadChar();
        if (c == -1) break;
        if (IsSpace(c)) {
            // The line feed is given back so that the line is counted where it ends.
            if (c == '\n') UnreadChar(c);
            break;
        }
        if (c == '=') {
            UnreadChar(c);
            break;
        }
        text.Put(c);
    }
    text.End();
    return Parse_OK;
}

// Parse_OK with the value's first character next when the token is followed by '='; also
// Parse_OK, with nothing more read, for a token the loop looks at itself (a comment or a
// closing brace). Parse_Error_Corrupt for a bare word: a token holding '{', or one that no
// '=' follows (its next character given back).
ParseResult ParseObject::GetItemName(char* buffer, uint64_t size) {
    if (GetToken(buffer, size) == Parse_Error_EOF) return Parse_Error_EOF;
    if (buffer && size) {
        for (const char* p = buffer; *p; ++p)
            if (*p == '{') return Parse_Error_Corrupt;
        if (buffer[0] == '}' || zelparse::IsCommentWord(buffer)) return Parse_OK;
    }
    if (SkipWhitespace() == Parse_Error_EOF) return Parse_Error_EOF;
    int c = ReadChar();
    if (c == -1) return Parse_Error_EOF;
    if (c == '=') return SkipWhitespace();
    UnreadChar(c);
    return Parse_Error_Corrupt;
}
