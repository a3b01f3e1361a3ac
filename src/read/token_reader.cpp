// Whitespace, tokens, item names and the kind of element a token begins.
#include "../format/words.h"
#include "bounded_text.h"
#include "char_reader.h"
#include "reader_position.h"
#include "readers.h"
#include "scan_reader.h"

namespace zelparse {

namespace {

// The kind of element a first token stands for before its '=' is looked for; Name for a
// token that may be one.
Element KindOfToken(const char* token) {
    for (const char* p = token; *p; ++p)
        if (*p == '{') return Element::BareWord;
    return KindOfName(token);
}

// The character reader's steps of an element, each from where the one before it ended: after
// the name's '=', after the first token, and the whole element.
ZELPARSE_NOINLINE Element AfterEquals(ParseObject& parser) {
    return parser.SkipWhitespace() == Parse_OK ? Element::Name : Element::End;
}

ZELPARSE_NOINLINE Element AfterToken(ParseObject& parser) {
    if (parser.SkipWhitespace() == Parse_Error_EOF) return Element::End;
    int c = parser.ReadChar();
    if (c == -1) return Element::End;
    if (c == '=') return AfterEquals(parser);
    UnreadChar(parser, c);
    return Element::BareWord;
}

// The white space after the token just read into buffer, skipped as SkipWhitespace skips it,
// the token placed in spot once the reader has gone on half as far as the bytes it keeps
// behind it, before the next refill: past there it could no longer find the token (a run in
// the read area keeps it in view, as the area does). afterEquals: the token's '=' has been
// read. Parse_Error_EOF at the end.
ParseResult SkipSpacePlacing(ParseObject& parser, const char* buffer, uint64_t size, uint64_t from,
                             bool afterEquals, TextSpot* spot) {
    const unsigned char* end;
    const bool area = ZelIOAreas::Buffered(*parser.mIO, &end) != nullptr;
    for (;;) {
        if (area) SkipRun(parser, kBlankByte);
        if (spot->line == 0 && TakenOffset(parser) - from >= kRecentBytes / 2)
            *spot = afterEquals ? SpotOfName(parser, buffer, size) : SpotOfWord(parser, buffer, size);
        const int c = parser.ReadChar();
        if (c == -1) return Parse_Error_EOF;
        if (!IsSpace(c)) {
            UnreadChar(parser, c);
            return Parse_OK;
        }
    }
}

// AfterToken for the token GetToken has just read into buffer, which the spot places when the
// reader looks on for its '=' and past it so far that it would no longer find it (line 0
// otherwise).
ZELPARSE_NOINLINE Element PlacedAfterToken(ParseObject& parser, const char* buffer, uint64_t size,
                                           TextSpot* spot) {
    if (!spot || !buffer || !size) return AfterToken(parser);
    const uint64_t from = TakenOffset(parser);
    if (SkipSpacePlacing(parser, buffer, size, from, false, spot) == Parse_Error_EOF) return Element::End;
    int c = parser.ReadChar();
    if (c == -1) return Element::End;
    if (c != '=') {
        UnreadChar(parser, c);
        return Element::BareWord;
    }
    return SkipSpacePlacing(parser, buffer, size, from, true, spot) == Parse_OK ? Element::Name
                                                                                : Element::End;
}

ZELPARSE_NOINLINE Element ReadElement(ParseObject& parser, char* buffer, uint64_t size, TextSpot* spot) {
    if (parser.GetToken(buffer, size) == Parse_Error_EOF) return Element::End;
    // Without a buffer nothing was stored to look at, and the token may still be a name.
    if (buffer && size) {
        Element kind = KindOfToken(buffer);
        if (kind != Element::Name) return kind;
    }
    return PlacedAfterToken(parser, buffer, size, spot);
}

}  // namespace

Element KindOfName(const char* word) {
    if (IsCommentWord(word)) return Element::Comment;
    if (IsCloseWord(word)) return Element::Close;
    return Element::Name;
}

// The character reader's steps in one scan of the read area. Where the scan stops, the
// character reader takes the step over from where the scan got to.
Element NextElement(ParseObject& parser, char* buffer, uint64_t size, AreaScan* value, TextSpot* spot) {
    if (spot) spot->line = 0;
    AreaScan scan;
    if (!scan.Start(parser)) return ReadElement(parser, buffer, size, spot);
    scan.SkipCrLf();
    const bool atToken = scan.SkipSpace();
    const unsigned char* token = scan.At();
    const unsigned char* odd;
    if (!atToken || !scan.SkipToken(&odd)) {
        scan.Rewind(token);
        scan.Take(parser);
        return ReadElement(parser, buffer, size, spot);
    }
    const uint64_t stored = StoreToken(token, static_cast<uint64_t>(scan.At() - token), buffer, size);
    if (buffer && size) {
        // A '{' the buffer holds makes a bare word; one after a byte 0, or cut off, does not.
        Element kind =
            odd && static_cast<uint64_t>(odd - token) < stored ? KindOfToken(buffer) : KindOfName(buffer);
        if (kind != Element::Name) {
            if (scan.EndToken())
                scan.Take(parser);
            else
                scan.TakeLeaving(parser);
            return kind;
        }
    }
    // The way the writers write an item, "name = value", in one test.
    const unsigned char* at = scan.At();
    if (scan.Left() >= 4 && at[0] == ' ' && at[1] == '=' && at[2] == ' ' && at[3] > ' ') {
        scan.Rewind(at + 3);
        if (value) {
            *value = scan;
            return Element::NameBeforeValue;
        }
        scan.TakeLeaving(parser);
        return Element::Name;
    }
    scan.EndToken();
    if (!scan.SkipSpace()) {
        // The area ends in the white space after the token, which may go on far: the area
        // still shows the token.
        scan.Take(parser);
        if (spot && buffer && size) *spot = SpotOfWord(parser, buffer, size);
        return AfterToken(parser);
    }
    if (*scan.At() != '=') {
        scan.TakeLeaving(parser);  // read and given back
        return Element::BareWord;
    }
    scan.Step();
    if (!scan.SkipSpace()) {
        // The area ends in the white space after the '=', which may go on far: the area still
        // shows the name.
        scan.Take(parser);
        if (spot && buffer && size) *spot = SpotOfName(parser, buffer, size);
        return AfterEquals(parser);
    }
    scan.TakeLeaving(parser);
    return Element::Name;
}

ParseResult GetItemName(ParseObject& parser, char* buffer, uint64_t size) {
    const Element element = NextElement(parser, buffer, size);
    SettleScan(parser);
    switch (element) {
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
