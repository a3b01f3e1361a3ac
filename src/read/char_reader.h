// The character reader's hot path, inline for the library's own readers. Nothing outside the
// library includes this header.
#ifndef ZELPARSE_CHAR_READER_H
#define ZELPARSE_CHAR_READER_H

#include "zelparse.h"

namespace zelparse {

// The six whitespace bytes of the format, whatever the locale says.
inline bool IsSpace(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The byte that ends the input inside a stream.
constexpr int kEndOfInputByte = 0x04;

}  // namespace zelparse

// A buffered stream hands its bytes over without a call (ZelIO::GetByte); any other stream
// is asked for one byte at a time.
inline int ParseObject::ReadRawChar() {
    if (mPushCount > 0) return mPushBack[--mPushCount];
    int c = mIO->GetByte();
    return c == zelparse::kEndOfInputByte ? -1 : c;
}

inline void ParseObject::UnreadChar(int c) {
    const int32_t capacity = static_cast<int32_t>(sizeof mPushBack / sizeof mPushBack[0]);
    if (mPushCount >= capacity) return;  // the library never holds more than three
    mPushBack[mPushCount++] = c;
    if (c == '\n') --mLineNumber;
}

inline int ParseObject::NextChar() {
    int c = ReadRawChar();
    if (c != '\n' && c != '\r') return c;
    return EndLine(c);
}

#endif  // ZELPARSE_CHAR_READER_H
