// The free space of a stream's write buffer, which the writers fill in place instead of handing
// each text to the stream. Two kinds of place, by what they stand in for:
//   ByteArea   for bytes that PutByte would put one at a time: any stream's write area takes
//              them as PutByte does, byte after byte, while it has room;
//   TextArea   for a text that one Write would take: only a ZelBufIO itself (not a class
//              derived from it, whose Write may be its own) is known to copy a text that fits
//              its free space there and do nothing else, so only its area stands in for Write.
// A writer that finds no room takes its ordinary steps, which give the same bytes and the same
// calls of the stream as before.
#ifndef ZELPARSE_WRITE_AREA_H
#define ZELPARSE_WRITE_AREA_H

#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "../format/short_copy.h"
#include "../stream/stream_areas.h"
#include "zelio.h"
#include "zelparse.h"

namespace zelparse {

// Where count bytes that PutByte would put one by one go, when io's write area has room for
// all of them; null otherwise.
inline char* ByteArea(ZelIO& io, uint64_t count) {
    unsigned char* next = ZelIOAreas::WriteNext(io);
    if (static_cast<uint64_t>(ZelIOAreas::WriteEnd(io) - next) < count) return nullptr;
    return reinterpret_cast<char*>(next);
}

// The room io's write area has for bytes that PutByte would put.
inline uint64_t ByteRoom(ZelIO& io) {
    return static_cast<uint64_t>(ZelIOAreas::WriteEnd(io) - ZelIOAreas::WriteNext(io));
}

// Where a text of count bytes (at least 1) that one Write would take goes, when io is a
// ZelBufIO with room for it; null otherwise (and for no stream, where typeid would throw). A
// ZelBufIO that failed, reads or is closed has no room, so its Write still says so.
inline char* TextArea(ZelIO* io, uint64_t count) {
    if (count == 0 || !io || typeid(*io) != typeid(ZelBufIO)) return nullptr;
    return ByteArea(*io, count);
}

// The area is filled up to end: the stream holds those bytes as if they had been written.
inline void AreaFilled(ZelIO& io, char* end) {
    ZelIOAreas::Filled(io, reinterpret_cast<unsigned char*>(end));
}

// Filling: each returns where the next byte goes (CopyBytes too, for the bytes of a name or
// a value).
// A text the writers know, all of it but the terminator.
template <size_t N>
char* FillText(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}
// CR LF, or one space with Parse_No_New_Line.
inline char* FillLineEnd(char* at, bool space) { return space ? FillText(at, " ") : FillText(at, "\r\n"); }
inline char* FillTabs(char* at, int32_t count) {
    static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (; count > 16; count -= 16) at = CopyBytes(at, kTabs, 16);
    return count > 0 ? CopyBytes(at, kTabs, static_cast<size_t>(count)) : at;
}

}  // namespace zelparse

#endif  // ZELPARSE_WRITE_AREA_H
