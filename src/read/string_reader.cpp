// String values into a caller's buffer: bare words and braced strings with their escapes.
#include "string_reader.h"

#include "bounded_text.h"

namespace {

// Counts every value byte and stores it while there is room.
struct BoundedValue {
    zelparse::BoundedText text;
    uint64_t count;

    void Add(int c) {
        text.Put(c);
        ++count;
    }
    void operator()(const unsigned char* bytes, uint64_t n) {
        text(bytes, n);
        count += n;
    }
    void End() { text.End(); }
};

template <bool kLeaveEnd>
ParseResult ReadBounded(ParseObject& parser, char* buffer, uint64_t size, uint64_t* count) {
    if (count) *count = 0;
    BoundedValue value{zelparse::BoundedText(buffer, size), 0};
    ParseResult result = zelparse::ReadStringInto<kLeaveEnd>(parser, value);
    // A raw brace keeps the count at 0; a value the end of input cut off is counted.
    if (count && result != Parse_Error_String) *count = value.count;
    return result;
}

}  // namespace

ParseResult ParseObject::ReadString(char* buffer, uint64_t size, uint64_t* count) {
    return ReadBounded<false>(*this, buffer, size, count);
}

ParseResult zelparse::ReadStringLeavingEnd(ParseObject& parser, char* buffer, uint64_t size,
                                           uint64_t* count) {
    return ReadBounded<true>(parser, buffer, size, count);
}
