// Characters: line ends folded into one line feed and counted, progress reported, the
// push-back stack that lets a reader give back what it looked at, a failed read kept as the end
// of input, and the byte-order mark dropped at the start of a file.
#include "char_reader.h"

#include <cstring>

namespace zelparse {

int EndLine(ParseObject& parser, int c) {
    if (c == '\r') {
        // A CR LF pair is one line end; whatever follows a lone CR, the end of input too, is
        // read again next.
        int next = ReadRawChar(parser);
        if (LineEndLength(c, next) == 1) UnreadChar(parser, next);
    }
    if (parser.mMeterProc) {
        int32_t percent = -1;
        if (parser.mFileSize != 0) {
            // In unsigned 64-bit arithmetic, wrapping like the stream's position does.
            uint64_t position = static_cast<uint64_t>(parser.mIO->GetPosition());
            percent = static_cast<int32_t>(position * 100u / parser.mFileSize);
        }
        parser.mMeterProc(&parser, parser.mMeterData, percent);
    }
    ++parser.mLineNumber;
    return '\n';
}

// Other first bytes are read again: from the start of the stream, or, where it cannot seek (a
// FIFO), from the push-back stack, where they lie as the character reader would have given
// them (the last pushed is read first, and no line is counted yet).
void DropByteOrderMark(ParseObject& parser) {
    unsigned char first[kByteOrderMarkSize];
    int64_t got = parser.mIO->Read(first, sizeof first);
    if (got < 0) ParseObjectInternal::SetReadFailed(parser);
    if (got <= 0) return;
    const uint64_t count = static_cast<uint64_t>(got);
    if (count == kByteOrderMarkSize && std::memcmp(first, kByteOrderMark, kByteOrderMarkSize) == 0) {
        TookBytes(parser, first, count, true);  // columns count from the byte after the mark
        return;
    }
    if (parser.mIO->Seek(0, Zel_Seek_Set) == 0) {
        StartPlace(parser);
        return;
    }
    TookBytes(parser, first, count, false);
    for (int64_t i = got; i-- > 0;) parser.mPushBack[parser.mPushCount++] = CharOfByte(first[i]);
}

}  // namespace zelparse

using namespace zelparse;

namespace {

// A line end that came from the stream: folded, and the line after it noted.
ZELPARSE_NOINLINE int EndStreamLine(ParseObject& parser, int c) {
    c = EndLine(parser, c);
    NoteStreamLineEnd(parser);
    return c;
}

// The next character of the stream, the read area being empty, its line end folded: out of
// line, so that the characters taken from the read area and the stack pay nothing for it. The
// first test passes every byte above CR at once.
ZELPARSE_NOINLINE int TakeStreamChar(ParseObject& parser) {
    const int c = ReadStreamChar(parser);
    if (c > '\r' || (c != '\n' && c != '\r')) return c;
    return EndStreamLine(parser, c);
}

}  // namespace

int ParseObject::FinishReadChar(int c) {
    if (c < 0) {
        // The inline ReadChar found the push-back stack holding something, or the read area
        // empty: the top of the stack, or one byte asked of the stream.
        if (mPushCount <= 0) return TakeStreamChar(*this);
        c = mPushBack[--mPushCount];
        // A line end given back may be one a refill took from the stream, as the byte looked
        // at after a CR that ended a read area: no area shows it, so the line after it is
        // noted here, as after a line end read from the stream.
        if (c == '\n' || c == '\r') return EndStreamLine(*this, c);
    } else if (c == kEndOfInputByte) {
        return -1;
    }
    if (c != '\n' && c != '\r') return c;
    return EndLine(*this, c);
}

// The library's own copy of the inline ReadChar, for the export table.
#if defined(__GNUC__)
__attribute__((used))
#endif
static int (ParseObject::*const kExportedReadChar)() = &ParseObject::ReadChar;

int ParseObject::PeekChar() {
    int c = ReadChar();
    UnreadChar(*this, c);
    return c;
}
