// Whitespace, tokens, item names and the kind of element a token begins.
#include "bounded_text.h"
#include "char_reader.h"
#include "readers.h"

namespace zelparse {

namespace {

// The kind of element a first token stands for before its '=' is looked for; Name for a
// token that may be one.
Element KindOfToken(const char* token) {
    for (const char* p = token; *p; ++p)
        if (*p == '{') return Element::BareWord;
    return KindOfName(token);
}

}  // namespace

Element KindOfName(const char* word) {
    if (IsCommentWord(word)) return Element::Comment;
    if (word[0] == '}') return Element::Close;
    return Element::Name;
}

Element NextElement(ParseObject& parser, char* buffer, uint64_t size) {
    if (parser.GetToken(buffer, size) == Parse_Error_EOF) return Element::End;
    // Without a buffer nothing was stored to look at, and the token may still be a name.
    if (buffer && size) {
        Element kind = KindOfToken(buffer);
        if (kind != Element::Name) return kind;
    }
    if (parser.SkipWhitespace() == Parse_Error_EOF) return Element::End;
    int c = parser.ReadChar();
    if (c == -1) return Element::End;
    if (c == '=') return parser.SkipWhitespace() == Parse_OK ? Element::Name : Element::End;
    UnreadChar(parser, c);
    return Element::BareWord;
}

ParseResult GetItemName(ParseObject& parser, char* buffer, uint64_t size) {
    switch (NextElement(parser, buffer, size)) {
    case Element::End: return Parse_Error_EOF;
    case Element::BareWord: return Parse_Error_Corrupt;
    default: return Parse_OK;
    }
}

}  // namespace zelparse

using namespace zelparse;

ParseResult ParseObject::SkipWhitespace() {
    for (;;) {
        SkipRun(*this, kBlankByte);
        int c = ReadChar();
        if (c == -1) return Parse_Error_EOF;
        if (!IsSpace(c)) {
            UnreadChar(*this, c);
            return Parse_OK;
        }
    }
}

ParseResult ParseObject::GetToken(char* buffer, uint64_t size) {
    if (SkipWhitespace() == Parse_Error_EOF) return Parse_Error_EOF;
    BoundedText text(buffer, size);
    for (;;) {
        TakeRun(*this, kTokenByte, UINT64_MAX, text);
        int c = ReadChar();
        if (c == -1) break;
        if (IsSpace(c)) {
            // The line feed is given back so that the line is counted where it ends.
            if (c == '\n') UnreadChar(*this, c);
            break;
        }
        if (c == '=') {
            UnreadChar(*this, c);
            break;
        }
        text.Put(c);
    }
    text.End();
    return Parse_OK;
}
