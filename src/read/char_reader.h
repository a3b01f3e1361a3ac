// The character reader's own steps, inline for the library's readers: the push-back stack and
// the runs of bytes taken straight from a buffered stream. Nothing outside the library
// includes this header.
#ifndef ZELPARSE_CHAR_READER_H
#define ZELPARSE_CHAR_READER_H

#include "../format/bytes.h"
#include "../format/limits.h"
#include "../object/object_internal.h"
#include "../stream/stream_areas.h"
#include "reader_position.h"
#include "zelparse.h"

namespace zelparse {

// Takes the bytes of the given class that come next, at most limit of them, straight from the
// stream's buffer, and hands them to sink(bytes, count). Nothing is taken while characters lie
// on the push-back stack, or when the stream buffers nothing: the reader then goes on a
// character at a time, which gives the same result.
template <typename Sink>
inline void TakeRun(ParseObject& parser, uint8_t byteClass, uint64_t limit, Sink&& sink) {
    if (parser.mPushCount != 0) return;
    const unsigned char* end;
    const unsigned char* begin = ZelIOAreas::Buffered(*parser.mIO, &end);
    if (static_cast<uint64_t>(end - begin) > limit) end = begin + limit;
    const unsigned char* p = begin;
    const uint8_t* classes = kByteClasses.of;
    // Four at a time while four are left: one test of the end for four bytes.
    while (end - p >= 4 && (classes[p[0]] & classes[p[1]] & classes[p[2]] & classes[p[3]] & byteClass))
        p += 4;
    while (p != end && (classes[*p] & byteClass)) ++p;
    if (p == begin) return;
    sink(begin, static_cast<uint64_t>(p - begin));
    ZelIOAreas::Skip(*parser.mIO, static_cast<uint64_t>(p - begin));
}

inline void SkipRun(ParseObject& parser, uint8_t byteClass) {
    TakeRun(parser, byteClass, UINT64_MAX, [](const unsigned char*, uint64_t) {});
}

// A Read of the stream failed: from then on the character reader gives the end of input, and
// no parse takes it for a normal end.
inline bool ReadFailed(const ParseObject& parser) { return ParseObjectInternal::ReadFailed(parser); }

// What a value or a block that the end of input cuts off ends with: the failed read that ended
// the input, or the end of input itself.
inline ParseResult CutOff(const ParseObject& parser) {
    return ReadFailed(parser) ? Parse_Error_Invalid_File : Parse_Error_Unexpected_EOF;
}

// The top of the push-back stack, else one byte of the stream: a buffered stream hands its
// bytes over without a call; any other stream is asked for one at a time.
inline int ReadRawChar(ParseObject& parser) {
    if (parser.mPushCount > 0) return parser.mPushBack[--parser.mPushCount];
    int byte = ZelIOAreas::TakeByte(*parser.mIO);
    return byte >= 0 ? CharOfByte(byte) : ReadStreamChar(parser);
}

// Gives c back to be read next. A line feed given back is counted again when it is read, so
// the line number goes back with it. A full stack drops the character.
inline void UnreadChar(ParseObject& parser, int c) {
    if (parser.mPushCount >= kPushBackDepth) return;
    parser.mPushBack[parser.mPushCount++] = c;
    if (c == '\n') --parser.mLineNumber;
}

// Folds the line end that c (CR or LF) begins into one line feed, reports progress and counts
// the line.
int EndLine(ParseObject& parser, int c);

// Drops the UTF-8 byte-order mark that editors put at the start of a file, which would
// otherwise become part of the first item's name. Called once, before anything is read.
void DropByteOrderMark(ParseObject& parser);

}  // namespace zelparse

#endif  // ZELPARSE_CHAR_READER_H
