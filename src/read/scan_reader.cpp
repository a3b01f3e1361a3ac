// What the parse loop's scan left in the read area, given back as the character reader gives
// it back.
#include "scan_reader.h"

namespace zelparse {

void GiveBackScanLeft(ParseObject& parser) {
    Place& place = ParseObjectInternal::PlaceOf(parser);
    const uint64_t at = place.scanLeft - 1;
    place.scanLeft = 0;
    // Read since: the reader has moved on from it as it would have from the stack.
    if (parser.mPushCount != 0 || TakenOffset(parser) != at) return;
    const unsigned char* end;
    const unsigned char* next = ZelIOAreas::Buffered(*parser.mIO, &end);
    if (next == end) return;
    const unsigned char byte = next[0];
    if (byte == '\r') {
        // The line end was read with the character after a lone CR, which was given back
        // first; the scan saw that character in the area.
        const unsigned char after = next[1];
        ZelIOAreas::Skip(*parser.mIO, 2);
        if (after != '\n') parser.mPushBack[parser.mPushCount++] = CharOfByte(after);
        parser.mPushBack[parser.mPushCount++] = '\n';
        return;
    }
    // A line feed given back was counted and uncounted: the line number stands.
    ZelIOAreas::Skip(*parser.mIO, 1);
    parser.mPushBack[parser.mPushCount++] = CharOfByte(byte);
}

}  // namespace zelparse
