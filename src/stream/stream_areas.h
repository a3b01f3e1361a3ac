// The library's way into a stream's read and write areas (zelio.h keeps them for the streams
// derived from ZelIO): the readers scan the buffered bytes in place and take what they used,
// and the writers fill the free buffer space in place. ZelIO names this struct its friend;
// nothing outside the library includes this header.
#ifndef ZELPARSE_STREAM_AREAS_H
#define ZELPARSE_STREAM_AREAS_H

#include <cstdint>

#include "zelio.h"

struct ZelIOAreas {
    // The buffered bytes that GetByte takes without a call, from the result up to *end (none
    // for a stream that buffers nothing). A reader that scans them in place takes the first
    // count with Skip; the stream counts them as read.
    static const unsigned char* Buffered(const ZelIO& io, const unsigned char** end) {
        *end = io.mReadEnd;
        return io.mReadNext;
    }
    static void Skip(ZelIO& io, uint64_t count) {
        uint64_t held = static_cast<uint64_t>(io.mReadEnd - io.mReadNext);
        io.mReadNext += count < held ? count : held;
    }
    // The next buffered byte, or -1 when none is buffered (the stream itself may have more).
    static int TakeByte(ZelIO& io) { return io.TakeBufferedByte(); }

    // The free space that PutByte fills without a call, from WriteNext up to WriteEnd.
    static unsigned char* WriteNext(const ZelIO& io) { return io.mWriteNext; }
    static unsigned char* WriteEnd(const ZelIO& io) { return io.mWriteEnd; }
    // The space is filled up to next: the stream holds those bytes as if they had been written.
    static void Filled(ZelIO& io, unsigned char* next) { io.mWriteNext = next; }
};

#endif  // ZELPARSE_STREAM_AREAS_H
