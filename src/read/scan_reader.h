// The parse loop's readers that work in place in the stream's read area: whitespace and its
// line ends skipped, a token found and copied, with a pointer over the area. What the
// character reader would read and give back (the character after whitespace, a token's line
// end or '=', the byte after a bare string value) is left in the area instead, and the object
// notes where: every reader reads it from there as it would have read it from the push-back
// stack, and before a caller's function runs, or Parse returns, SettleScan gives it back, so
// that the caller sees the stream and the stack exactly as the character reader leaves them.
// Where the area ends, a CR ends it, the byte 0x04 comes, a character lies on the stack or a
// progress function wants every line end, the scan stops and the character reader goes on
// from there, which reads the same: whitespace and line ends skipped up to any byte are
// skipped as it skips them. Nothing outside the library includes this header.
#ifndef ZELPARSE_SCAN_READER_H
#define ZELPARSE_SCAN_READER_H

#include <cstring>

#include "../format/short_copy.h"
#include "char_reader.h"

namespace zelparse {

// Gives back what the scan left in the area, when the reader still stands at it: the stream
// moves past it and the stack holds what the character reader would have given back.
void GiveBackScanLeft(ParseObject& parser);

inline void SettleScan(ParseObject& parser) {
    if (ParseObjectInternal::PlaceOf(parser).scanLeft != 0) GiveBackScanLeft(parser);
}

// A scan of the read area from the reader's next byte. Nothing is taken from the stream until
// Take; what it skips and reads until then it can still leave to the character reader.
class AreaScan {
public:
    // False when the character reader reads: a progress function is told of every line end as
    // it is read, and a character given back that is not whitespace (or is a CR, whose line
    // end may go on in the area) is read first. Whitespace given back is skipped as the
    // character reader skips it.
    ZELPARSE_ALWAYS_INLINE bool Start(ParseObject& parser) {
        if (parser.mMeterProc) return false;
        while (parser.mPushCount > 0) {
            const int c = parser.mPushBack[parser.mPushCount - 1];
            if (c == '\r' || !IsSpace(c)) return false;
            if (c == '\n') ++parser.mLineNumber;
            --parser.mPushCount;
        }
        mBegin = mAt = ZelIOAreas::Buffered(*parser.mIO, &mEnd);
        mLines = 0;
        return true;
    }

    // Past whitespace and line ends: true at a byte that is neither, false where the
    // character reader goes on (the area's end, a CR that ends it, the byte 0x04).
    ZELPARSE_ALWAYS_INLINE bool SkipSpace() {
        for (const unsigned char* p = mAt; p != mEnd; ++p) {
            const unsigned char byte = *p;
            if (byte == ' ' || byte == '\t') continue;
            if (byte > ' ') return StopAt(p, true);  // the first byte of every word
            if (byte == '\n') {
                ++mLines;
            } else if (byte == '\r') {
                // A CR LF is one line end, and so is a lone CR; the area must show which.
                if (mEnd - p < 2) return StopAt(p, false);
                if (p[1] == '\n') ++p;
                ++mLines;
            } else if (byte != '\v' && byte != '\f') {
                return StopAt(p, byte != kEndOfInputByte);
            }
        }
        return StopAt(mEnd, false);
    }

    // Past a CR LF, the line end after an item as the writers write it, in one test.
    ZELPARSE_ALWAYS_INLINE void SkipCrLf() {
        if (mEnd - mAt >= 2 && mAt[0] == '\r' && mAt[1] == '\n') {
            mAt += 2;
            ++mLines;
        }
    }

    // Past a token's bytes, to the byte that ends it: false when the area does not show that
    // byte (the token may go on in the next area, or its CR be half of a CR LF). odd is the
    // first '{' or byte 0 of the token, or null.
    ZELPARSE_ALWAYS_INLINE bool SkipToken(const unsigned char** odd) {
        const unsigned char* p = mAt;
        *odd = nullptr;
        p = NameRun(p);
        if (p != mEnd && ByteIs(*p, kTokenByte)) {
            *odd = p;
            p = Run(p, kTokenByte);
        }
        mAt = p;
        return p != mEnd && !(*p == '\r' && mEnd - p < 2);
    }

    // GetToken's end of a token: other whitespace, and the byte 0x04, are read with it; a line
    // end or '=' is left.
    ZELPARSE_ALWAYS_INLINE bool EndToken() {
        const unsigned char byte = *mAt;
        if (byte == '\n' || byte == '\r' || byte == '=') return false;
        ++mAt;
        return true;
    }

    const unsigned char* At() const { return mAt; }
    int64_t Left() const { return mEnd - mAt; }
    void Step() { ++mAt; }
    // Back to a byte the scan passed, to take only what lies before it.
    void Rewind(const unsigned char* to) { mAt = to; }

    // Takes what the scan passed from the stream, its line ends counted.
    ZELPARSE_ALWAYS_INLINE void Take(ParseObject& parser) const {
        parser.mLineNumber += mLines;
        ZelIOAreas::Skip(*parser.mIO, static_cast<uint64_t>(mAt - mBegin));
    }
    // ...and leaves the next byte, which the character reader would have read and given back.
    ZELPARSE_ALWAYS_INLINE void TakeLeaving(ParseObject& parser) const {
        Take(parser);
        ParseObjectInternal::PlaceOf(parser).scanLeft = TakenOffset(parser) + 1;
    }

private:
    // Past name bytes. Names and numbers are short: each byte is tested on its own, with one
    // test of the area's end for four of them.
    const unsigned char* NameRun(const unsigned char* p) const {
        const uint8_t* classes = kByteClasses.of;
        for (; mEnd - p >= 4; p += 4) {
            if (!(classes[p[0]] & kNameByte)) return p;
            if (!(classes[p[1]] & kNameByte)) return p + 1;
            if (!(classes[p[2]] & kNameByte)) return p + 2;
            if (!(classes[p[3]] & kNameByte)) return p + 3;
        }
        while (p != mEnd && (classes[*p] & kNameByte)) ++p;
        return p;
    }

    bool StopAt(const unsigned char* p, bool atWord) {
        mAt = p;
        return atWord;
    }

    // Past the bytes of the class, four at a time while four are left.
    const unsigned char* Run(const unsigned char* p, uint8_t byteClass) const {
        const uint8_t* classes = kByteClasses.of;
        while (mEnd - p >= 4 && (classes[p[0]] & classes[p[1]] & classes[p[2]] & classes[p[3]] & byteClass))
            p += 4;
        while (p != mEnd && (classes[*p] & byteClass)) ++p;
        return p;
    }

    const unsigned char* mBegin;
    const unsigned char* mAt;
    const unsigned char* mEnd;
    uint64_t mLines;
};

// Stores the token's bytes as GetToken does: at most size - 1 of them and a terminator, and
// nothing at all for a size of 0 or a null buffer; no other byte of the buffer is written.
// The number of bytes stored.
// The scan calls nothing.
ZELPARSE_ALWAYS_INLINE uint64_t StoreToken(const unsigned char* from, uint64_t count, char* buffer,
                                           uint64_t size) {
    return StoreCut<true>(buffer, size, from, count);
}

// The byte that ends a bare word, just found by a run of the word's bytes taken from the area
// (whitespace or a brace, or the byte 0x04), left in the area where the character reader
// would read and give it back; false where it must read it: the area ended, the byte is 0x04,
// a CR ends the area, a character lies on the stack, or a progress function wants the line end.
inline bool LeaveWordEnd(ParseObject& parser) {
    if (parser.mMeterProc || parser.mPushCount != 0) return false;
    const unsigned char* end;
    const unsigned char* next = ZelIOAreas::Buffered(*parser.mIO, &end);
    if (next == end || *next == kEndOfInputByte || (*next == '\r' && end - next < 2)) return false;
    ParseObjectInternal::PlaceOf(parser).scanLeft = TakenOffset(parser) + 1;
    return true;
}

// Whether the token GetToken stored in buffer (of size bytes) ends in '}', read whole.
inline bool StoredTokenEndsInBrace(const char* buffer, uint64_t size) {
    const size_t length = std::strlen(buffer);
    return length > 0 && length + 1 < size && buffer[length - 1] == '}';
}

// GetToken in place from a scan that stands at the token's first byte (past the whitespace
// before it, and nothing taken since it started): the token's line end or '=' is left in the
// area. A token whose last byte is '}' is told of, once it is taken, with braceEnd() (not
// always for a token that filled the buffer). spaceBefore: the scan passed a byte before the
// token, which is no '}' (the space of " = "), so that an empty token needs no test of its own.
template <typename BraceEnd>
ZELPARSE_ALWAYS_INLINE ParseResult ScanTokenFrom(ParseObject& parser, AreaScan scan, bool atToken,
                                                 char* buffer, uint64_t size, BraceEnd&& braceEnd,
                                                 bool spaceBefore = false) {
    const unsigned char* token = scan.At();
    const unsigned char* odd;
    if (!atToken || !scan.SkipToken(&odd)) {
        // The whitespace is skipped; the character reader reads the token from its start.
        scan.Rewind(token);
        scan.Take(parser);
        const ParseResult result = parser.GetToken(buffer, size);
        if (result == Parse_OK && StoredTokenEndsInBrace(buffer, size)) braceEnd();
        return result;
    }
    const unsigned char* end = scan.At();
    StoreToken(token, static_cast<uint64_t>(end - token), buffer, size);
    if (scan.EndToken())
        scan.Take(parser);
    else
        scan.TakeLeaving(parser);
    // The area's bytes stay where they are until the reader reads on.
    if ((spaceBefore || end != token) && end[-1] == '}') braceEnd();
    return Parse_OK;
}

// GetToken in place: the token's line end or '=' is left in the area.
template <typename BraceEnd>
ZELPARSE_ALWAYS_INLINE ParseResult ScanToken(ParseObject& parser, char* buffer, uint64_t size,
                                             BraceEnd&& braceEnd) {
    AreaScan scan;
    if (!scan.Start(parser)) {
        const ParseResult result = parser.GetToken(buffer, size);
        if (result == Parse_OK && StoredTokenEndsInBrace(buffer, size)) braceEnd();
        return result;
    }
    const bool atToken = scan.SkipSpace();
    return ScanTokenFrom(parser, scan, atToken, buffer, size, braceEnd);
}

}  // namespace zelparse

#endif  // ZELPARSE_SCAN_READER_H
