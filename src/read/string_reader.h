// The string value reader, for any kind of destination. A Sink takes value bytes one at a time
// (Add) and in runs (operator()), and ends the text (End); it counts what it is given.
#ifndef ZELPARSE_STRING_READER_H
#define ZELPARSE_STRING_READER_H

#include "../format/escapes.h"
#include "braced_string.h"
#include "char_reader.h"
#include "scan_reader.h"

namespace zelparse {

// Ends a braced value that the end of input cut off: what was read stays, terminated.
template <typename Sink>
ParseResult CutOffValue(ParseObject& parser, Sink& value) {
    value.End();
    return CutOff(parser);
}

// The character reader as DecodeBracedInto's source.
struct ReaderChars {
    ParseObject& parser;

    template <typename Sink>
    ZELPARSE_ALWAYS_INLINE void Run(Sink& value) {
        TakeRun(parser, kBlockByte, UINT64_MAX, value);
    }
    ZELPARSE_ALWAYS_INLINE int Next() { return parser.ReadChar(); }
    void GiveBack(int c) { UnreadChar(parser, c); }
};

// How ReadString ends a braced value: terminated, and cut off as CutOffValue cuts it.
template <typename Sink>
struct StringEnds {
    ParseObject& parser;
    Sink& value;

    ZELPARSE_ALWAYS_INLINE ParseResult Closed() {
        value.End();
        return Parse_OK;
    }
    ParseResult RawBrace() {
        value.End();
        return Parse_Error_String;
    }
    ParseResult CutOff() { return CutOffValue(parser, value); }
};

// ReadString's body, for any kind of destination. A braced value that the end of input cuts
// off ends as CutOffValue ends it; a bare one that a failed read ends, as a failed read. With
// kLeaveEnd, the byte that ends a bare word is left in the read area where it can be
// (scan_reader.h).
template <bool kLeaveEnd = false, typename Sink>
ParseResult ReadStringInto(ParseObject& parser, Sink& value) {
    int c = parser.ReadChar();
    if (c == '{') {
        ReaderChars in{parser};
        StringEnds<Sink> ends{parser, value};
        return DecodeBracedInto(in, value, ends);
    } else if (c != -1) {
        // A bare word; only the bytes after the first end it at a brace.
        while (!IsSpace(c)) {
            value.Add(c);
            TakeRun(parser, kBareByte, UINT64_MAX, value);
            if (kLeaveEnd && LeaveWordEnd(parser)) {
                value.End();
                return Parse_OK;
            }
            c = parser.ReadChar();
            if (c == -1 || c == '{' || c == '}') break;
        }
        if (c != -1) UnreadChar(parser, c);
    }
    value.End();
    return c == -1 && ReadFailed(parser) ? Parse_Error_Invalid_File : Parse_OK;
}

// ReadString for a string value of the parse loop: the byte that ends a bare word may be left
// in the read area.
ParseResult ReadStringLeavingEnd(ParseObject& parser, char* buffer, uint64_t size, uint64_t* count);

}  // namespace zelparse

#endif  // ZELPARSE_STRING_READER_H
