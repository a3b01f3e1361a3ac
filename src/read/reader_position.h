// Where the reader stands in its stream, for the line and column a message gives, kept off the
// path of every byte taken from a read area. Each byte has an offset, counted from the first
// byte the parser took: a byte of the read area is at the area's offset plus its distance from
// the area's start, and the area's offset moves on only when the reader calls the stream's Read
// (at each refill of a buffered stream, at every byte of a stream that buffers nothing). The
// bytes before the area are kept in the object's ring of recent bytes, so that a message can
// look back from where the reader stands: at a word it has just read, and at the line end
// before a place, whose next byte is column 1. The latest line starts the reader passed at
// such calls are kept too, for a place whose line began before the bytes it still holds.
#ifndef ZELPARSE_READER_POSITION_H
#define ZELPARSE_READER_POSITION_H

#include <cstdint>

#include "../format/bytes.h"
#include "../format/inlining.h"
#include "../format/limits.h"
#include "../object/object_internal.h"
#include "../stream/stream_areas.h"

namespace zelparse {

using Place = ParseObjectInternal::Place;

static_assert(sizeof Place::recent == kRecentBytes, "the object's ring of recent bytes");

// A place in the text for a message: its line, and its column in bytes from 1, or 0 when the
// reader can no longer tell it (the line is always known).
struct TextSpot {
    uint64_t line;
    uint64_t column;
};

// A place the parse loop marks before the reader moves past it: the offset of the next
// character ReadChar gives, taken as if each character on the push-back stack were one byte
// (true while none of them is a line end), and its line.
struct ReaderMark {
    uint64_t offset;
    uint64_t line;
};

// Nothing taken yet; the read area the stream offers now is where the first bytes come from.
void StartPlace(ParseObject& parser);

// The reader took count bytes with a Read of its own (the check for a byte-order mark), and
// the stream's read area now starts after them; skipped: they are no part of the text, and
// the first line starts after them.
void TookBytes(ParseObject& parser, const unsigned char* bytes, uint64_t count, bool skipped);

// The offset of the next byte the reader takes from the stream.
inline uint64_t TakenOffset(const ParseObject& parser) {
    const Place& place = ParseObjectInternal::PlaceOf(parser);
    const unsigned char* end;
    const unsigned char* next = ZelIOAreas::Buffered(*parser.mIO, &end);
    // As numbers: a stream that buffers nothing has no area, and both are null.
    return place.areaOffset +
           (reinterpret_cast<uintptr_t>(next) - reinterpret_cast<uintptr_t>(place.areaStart));
}

inline ReaderMark MarkHere(const ParseObject& parser) {
    return {TakenOffset(parser) - static_cast<uint64_t>(parser.mPushCount), parser.mLineNumber};
}

// The start of the string value about to be read, kept in the object: its line start is
// settled when the reader moves on from its line, so that a message after a value of any
// length still finds its column.
inline void MarkValue(ParseObject& parser) {
    Place& place = ParseObjectInternal::PlaceOf(parser);
    const ReaderMark mark = MarkHere(parser);
    place.markOffset = mark.offset;
    place.markLine = mark.line;
    // The latest line start noted, up to the read area's start: the mark's own, when it lies
    // before the mark, for a mark at or before that start (in a stream that buffers nothing or
    // whose area stays empty, every one); the reader settles it when it leaves an area.
    place.markLineStart = place.lineStarts[0];
    place.markSettled = false;
}

// A read area ran out (out of line: a buffered stream's refill): its bytes are counted and the
// last of them kept, then one byte is read, as ReadStreamChar reads it.
int RefillChar(ParseObject& parser);

// The next character of the stream when nothing lies on the push-back stack and the read area
// is empty: one byte with one Read; -1 for the end of the stream, the byte 0x04, and for good
// once a Read has failed. Always inline: a stream without a buffer then costs one call per
// byte, its Read, and a store into the ring of recent bytes.
ZELPARSE_ALWAYS_INLINE int ReadStreamChar(ParseObject& parser) {
    if (ParseObjectInternal::ReadFailed(parser)) return -1;
    const unsigned char* end;
    if (ZelIOAreas::Buffered(*parser.mIO, &end)) return RefillChar(parser);
    unsigned char byte;
    int64_t got = parser.mIO->Read(&byte, 1);
    if (got != 1) {
        if (got < 0) ParseObjectInternal::SetReadFailed(parser);
        return -1;
    }
    Place& place = ParseObjectInternal::PlaceOf(parser);
    place.recent[place.areaOffset++ % kRecentBytes] = byte;
    if (byte > '\r') return byte;
    return CharOfByte(byte);
}

// A line starts at start.
void NoteLineStart(Place& place, uint64_t start);

// A line end that came from the stream rather than from its read area, just folded into one
// line feed: the line start after it is noted (every line start of a stream that buffers
// nothing is, so that a place on a line longer than the bytes kept still finds its column).
// A CR given back after a lone CR is the next line end, and the line after it starts there.
inline void NoteStreamLineEnd(ParseObject& parser) {
    Place& place = ParseObjectInternal::PlaceOf(parser);
    const int32_t pushed = parser.mPushCount;
    const uint64_t start = TakenOffset(parser) - static_cast<uint64_t>(pushed);
    if (start != place.lineStarts[0]) {
        place.lineStarts[1] = place.lineStarts[0];
        place.lineStarts[0] = start;
    }
    if (pushed > 0 && parser.mPushBack[pushed - 1] == '\r') NoteLineStart(place, start + 1);
}

// The places a message gives, found when the error is reported.

// The next character ReadChar gives.
TextSpot SpotHere(const ParseObject& parser);
// Where the input ended: the byte 0x04 that ended it, or just after the last byte.
TextSpot SpotAtEnd(const ParseObject& parser);
// The first byte of the token GetToken has just read into word (the whole token, or its
// first capacity - 1 bytes when it filled the buffer); a null word takes any token that
// begins with '}'.
TextSpot SpotOfWord(const ParseObject& parser, const char* word, uint64_t capacity);
// The first byte of the name of the item whose value starts where the reader stands (after
// the name, its '=' and the whitespace around it).
TextSpot SpotOfName(const ParseObject& parser, const char* name, uint64_t capacity);
// The first byte of the bare word read just before the character the reader stands at.
TextSpot SpotOfBareWord(const ParseObject& parser, const char* word, uint64_t capacity);
// The character just read, which the reader stands after (a section's value that is no '{').
TextSpot SpotOfLastChar(const ParseObject& parser);
// The '{' just read, when the reader stands right after one; else the next character.
TextSpot SpotOfBrace(const ParseObject& parser);
// The string value marked with MarkValue.
TextSpot SpotOfValue(const ParseObject& parser);
// A mark taken with MarkHere.
TextSpot SpotOfMark(const ParseObject& parser, ReaderMark mark);

// The bytes from a mark taken with MarkHere up to the next character ReadChar gives, into out
// (count of them, at most size): false when the reader no longer holds them all.
bool BytesSinceMark(const ParseObject& parser, ReaderMark mark, unsigned char* out, uint64_t size,
                    uint64_t* count);

// For the tests: the offset of the next character ReadChar gives, false when the reader
// cannot tell it.
bool ReaderOffset(const ParseObject& parser, uint64_t* offset);

}  // namespace zelparse

#endif  // ZELPARSE_READER_POSITION_H
