// Copies of the short runs of bytes the library moves most: names, words, numbers, values and
// indentation. Up to 16 bytes are copied in one or two moves of a fixed size, which may
// overlap and which the compiler makes plain loads and stores, each within the bytes given,
// rather than a call.
#ifndef ZELPARSE_FORMAT_SHORT_COPY_H
#define ZELPARSE_FORMAT_SHORT_COPY_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "inlining.h"

namespace zelparse {

// Copies length bytes from from to at and returns where the next byte goes. Beyond 16 bytes
// the copy is one call of memcpy, or with kNoCall (for the readers' loops, which call
// nothing) sixteen bytes at a time, the last sixteen overlapping.
template <bool kNoCall = false>
ZELPARSE_ALWAYS_INLINE char* CopyBytes(char* at, const void* from, size_t length) {
    const unsigned char* data = static_cast<const unsigned char*>(from);
    if (length >= 4) {
        if (length <= 8) {
            std::memcpy(at, data, 4);
            std::memcpy(at + length - 4, data + length - 4, 4);
        } else if (length <= 16) {
            std::memcpy(at, data, 8);
            std::memcpy(at + length - 8, data + length - 8, 8);
        } else if (kNoCall) {
            for (size_t i = 0; i + 16 < length; i += 16) std::memcpy(at + i, data + i, 16);
            std::memcpy(at + length - 16, data + length - 16, 16);
        } else {
            std::memcpy(at, data, length);
        }
    } else if (length > 0) {
        at[0] = static_cast<char>(data[0]);
        at[length / 2] = static_cast<char>(data[length / 2]);
        at[length - 1] = static_cast<char>(data[length - 1]);
    }
    return at + length;
}

// Stores count bytes into a caller's buffer of size bytes: at most size - 1 of them and a
// terminator, and nothing at all for a size of 0 or a null buffer; no other byte of the buffer
// is written. The number of bytes stored.
template <bool kNoCall = false>
ZELPARSE_ALWAYS_INLINE uint64_t StoreCut(char* buffer, uint64_t size, const void* from, uint64_t count) {
    if (!buffer || size == 0) return 0;
    const uint64_t n = count < size - 1 ? count : size - 1;
    CopyBytes<kNoCall>(buffer, from, static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

}  // namespace zelparse

#endif  // ZELPARSE_FORMAT_SHORT_COPY_H
