// NextElement's common case inline, for the parse loop: a name and its " = " as the writers
// write them, a closing brace or a comment, found in the read area. Nothing outside the
// library includes this header.
#ifndef ZELPARSE_ELEMENT_SCAN_H
#define ZELPARSE_ELEMENT_SCAN_H

#include "../format/words.h"
#include "readers.h"
#include "scan_reader.h"

namespace zelparse {

// NextElement(parser, buffer, size, value, spot) for a buffer of size > 0, and a spot whose
// line the caller set to 0. Where the area does not show the element's first token and what
// follows it as the writers write them, nothing has been taken yet, and NextElement reads the
// element from where the reader stands.
ZELPARSE_ALWAYS_INLINE Element ScanElement(ParseObject& parser, char* buffer, uint64_t size, AreaScan* value,
                                           TextSpot* spot) {
    AreaScan scan;
    if (!scan.Start(parser)) return NextElement(parser, buffer, size, value, spot);
    scan.SkipCrLf();
    const unsigned char* token = scan.At();
    const unsigned char* odd;
    if (!scan.SkipSpace() || ((token = scan.At()), !scan.SkipToken(&odd)) || odd)
        return NextElement(parser, buffer, size, value, spot);
    StoreToken(token, static_cast<uint64_t>(scan.At() - token), buffer, size);
    // KindOfName's answer, from the token's first bytes.
    if (IsCommentWord(buffer) || IsCloseWord(buffer)) {
        if (scan.EndToken())
            scan.Take(parser);
        else
            scan.TakeLeaving(parser);
        return IsCloseWord(buffer) ? Element::Close : Element::Comment;
    }
    const unsigned char* at = scan.At();
    if (scan.Left() < 4 || at[0] != ' ' || at[1] != '=' || at[2] != ' ' || at[3] <= ' ')
        return NextElement(parser, buffer, size, value, spot);
    scan.Rewind(at + 3);
    if (value) {
        *value = scan;
        return Element::NameBeforeValue;
    }
    scan.TakeLeaving(parser);
    return Element::Name;
}

}  // namespace zelparse

#endif  // ZELPARSE_ELEMENT_SCAN_H
