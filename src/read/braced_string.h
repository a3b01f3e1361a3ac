// The one decoder of the format's braced strings, generic over where the characters come from
// and where the bytes go: the string reader's, over the character reader, and the document's,
// over the bytes of its text.
#ifndef ZELPARSE_BRACED_STRING_H
#define ZELPARSE_BRACED_STRING_H

#include "../format/escapes.h"
#include "../format/inlining.h"

namespace zelparse {

// The braced string's content after its '{', decoded into value: the one decoder of the
// format's braced strings, for the parse and the document alike. A Source gives characters
// (Next: a byte, a line end of any form as '\n', -1 at the end of input), hands runs of block
// bytes straight to the sink (Run), and takes back a character (GiveBack). Raw line ends are no
// part of the value; a backslash escape is decoded as DecodeEscape decodes it, and the end of
// input inside an octal escape cuts the value off after the byte the characters read make. The
// ends, each told to the caller's ends, which gives the result: Closed at the '}', RawBrace at a
// raw '{' (given back to the source), CutOff at the end of input.
template <typename Source, typename Sink, typename Ends>
ZELPARSE_ALWAYS_INLINE auto DecodeBracedInto(Source& in, Sink& value, Ends& ends) {
    for (;;) {
        in.Run(value);
        int c = in.Next();
        if (c == '}') return ends.Closed();
        if (c == -1) return ends.CutOff();
        if (c == '{') {
            in.GiveBack(c);
            return ends.RawBrace();
        }
        if (c == '\n') continue;
        if (c == kEscapeByte) {
            bool cut = false;
            c = DecodeEscape([&in] { return in.Next(); }, &cut);
            if (c == -1) return ends.CutOff();
            if (cut) {
                value.Add(c);
                return ends.CutOff();
            }
        }
        value.Add(c);
    }
}

}  // namespace zelparse

#endif  // ZELPARSE_BRACED_STRING_H
