// A caller's buffer filled a byte at a time: at most size - 1 bytes and a terminating zero; a
// size of 0 (or a null buffer) stores nothing at all.
#ifndef ZELPARSE_BOUNDED_TEXT_H
#define ZELPARSE_BOUNDED_TEXT_H

#include <cstdint>

#include "../format/short_copy.h"

namespace zelparse {

class BoundedText {
public:
    BoundedText(char* buffer, uint64_t size)
        : mBuffer(buffer && size ? buffer : nullptr), mRoom(mBuffer ? size - 1 : 0) {}

    // Stores the byte while there is room; drops it after that.
    void Put(int c) {
        if (mStored < mRoom) mBuffer[mStored++] = static_cast<char>(c);
    }
    // Stores what fits of count bytes; drops the rest.
    void Put(const unsigned char* bytes, uint64_t count) {
        uint64_t room = mRoom - mStored;
        if (count > room) count = room;
        CopyBytes<true>(mBuffer + mStored, bytes, static_cast<size_t>(count));
        mStored += count;
    }
    // As a sink of byte runs (TakeRun).
    void operator()(const unsigned char* bytes, uint64_t count) { Put(bytes, count); }
    uint64_t Room() const { return mRoom - mStored; }
    bool Full() const { return mStored >= mRoom; }
    // Terminates what was stored.
    void End() {
        if (mBuffer) mBuffer[mStored] = '\0';
    }

private:
    char* mBuffer;
    uint64_t mRoom;
    uint64_t mStored = 0;
};

}  // namespace zelparse

#endif  // ZELPARSE_BOUNDED_TEXT_H
