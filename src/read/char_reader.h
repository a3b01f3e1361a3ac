// The character reader's hot path, inline for the library's own readers. Nothing outside the
// library includes this header.
#ifndef ZELPARSE_CHAR_READER_H
#define ZELPARSE_CHAR_READER_H

#include "zelparse.h"

namespace zelparse {

// The six whitespace bytes of the format, whatever the locale says.
constexpr bool IsSpace(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// A token that begins a comment: "#" or "//".
inline bool IsCommentWord(const char* word) { return word[0] == '#' || (word[0] == '/' && word[1] == '/'); }

// The byte that ends the input inside a stream.
constexpr int kEndOfInputByte = 0x04;

// Classes of bytes that a reader takes as they are, in runs straight from the stream's
// buffer: none of them is a line end, the byte 0x04 or anything else the reader looks at.
enum : uint8_t {
    kTokenByte = 0x01,  // not whitespace, '=' (braces belong to tokens)
    kBareByte = 0x02,   // not whitespace, '{', '}'
    kBlockByte = 0x04,  // inside braces (strings, skipped blocks): not '{', '}', backslash, CR, LF
    kLineByte = 0x08,   // not CR, LF
    kBlankByte = 0x10,  // whitespace that is not a line end
};

struct ByteClasses {
    uint8_t of[256];
    constexpr ByteClasses() : of() {
        for (int b = 0; b < 256; ++b) {
            const bool space = IsSpace(b);
            const bool lineEnd = b == '\n' || b == '\r';
            const bool brace = b == '{' || b == '}';
            uint8_t bits = 0;
            if (b != kEndOfInputByte) {
                if (!space && b != '=') bits |= kTokenByte;
                if (!space && !brace) bits |= kBareByte;
                if (!brace && b != '\\' && !lineEnd) bits |= kBlockByte;
                if (!lineEnd) bits |= kLineByte;
                if (space && !lineEnd) bits |= kBlankByte;
            }
            of[b] = bits;
        }
    }
};
inline constexpr ByteClasses kByteClasses{};

// Takes the bytes of the given class that come next, at most limit of them, straight from the
// stream's buffer, and hands them to sink(bytes, count). Nothing is taken while characters lie
// on the push-back stack, or when the stream buffers nothing: the reader then goes on a
// character at a time, which gives the same result.
template <typename Sink>
inline void TakeRun(ParseObject* parser, uint8_t byteClass, uint64_t limit, Sink&& sink) {
    if (parser->mPushCount != 0) return;
    const unsigned char* end;
    const unsigned char* begin = parser->mIO->Buffered(&end);
    if (static_cast<uint64_t>(end - begin) > limit) end = begin + limit;
    const unsigned char* p = begin;
    const uint8_t* classes = kByteClasses.of;
    // Four at a time while four are left: one test of the end for four bytes.
    while (end - p >= 4 && (classes[p[0]] & classes[p[1]] & classes[p[2]] & classes[p[3]] & byteClass))
        p += 4;
    while (p != end && (classes[*p] & byteClass)) ++p;
    if (p == begin) return;
    sink(begin, static_cast<uint64_t>(p - begin));
    parser->mIO->SkipBuffered(static_cast<uint64_t>(p - begin));
}

inline void SkipRun(ParseObject* parser, uint8_t byteClass) {
    TakeRun(parser, byteClass, UINT64_MAX, [](const unsigned char*, uint64_t) {});
}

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

#endif  // ZELPARSE_CHAR_READER_H
