// Where the reader stands: the read areas it leaves, the bytes it keeps of them, the line
// starts it passes at its calls to the stream, and the places a message looks back at.
#include "reader_position.h"

#include <cstring>

#include "../format/words.h"
namespace zelparse {

namespace {

constexpr uint64_t kUnknown = UINT64_MAX;

// The latest line start known at or before offset, from the ones noted at the reader's calls
// to the stream; kUnknown when both noted ones lie after it.
uint64_t NotedLineStart(const Place& place, uint64_t offset) {
    if (place.lineStarts[0] <= offset) return place.lineStarts[0];
    if (place.lineStarts[1] <= offset) return place.lineStarts[1];
    return kUnknown;
}

// A line starts at start. After a CR LF the line that seemed to start at the LF starts after
// it: crLf says the byte before start is an LF with a CR before it.
void NoteLineStart(Place& place, uint64_t start, bool crLf) {
    if (start == place.lineStarts[0]) return;
    if (crLf && place.lineStarts[0] == start - 1) {
        place.lineStarts[0] = start;
        return;
    }
    place.lineStarts[1] = place.lineStarts[0];
    place.lineStarts[0] = start;
}

// The mark's line start, once the reader moves on from the mark's line: the latest line start
// before it, found in the bytes of the area the mark lies in (from its start up to the mark),
// or else among the noted ones.
void SettleMark(Place& place, const unsigned char* area, uint64_t areaOffset) {
    uint64_t start = kUnknown;
    if (area && place.markOffset >= areaOffset) {
        for (const unsigned char* p = area + (place.markOffset - areaOffset); p != area; --p) {
            if (IsLineEndByte(p[-1])) {
                start = areaOffset + static_cast<uint64_t>(p - area);
                break;
            }
        }
    }
    if (start == kUnknown) start = NotedLineStart(place, place.markOffset);
    place.markLineStart = start;
    place.markSettled = true;
}

// The byte at offset among the recent ones, which must hold it.
unsigned char RecentByte(const Place& place, uint64_t offset) { return place.recent[offset % kRecentBytes]; }

// The first offset the recent bytes hold.
uint64_t RecentFrom(const Place& place) {
    const uint64_t ring = place.areaOffset > kRecentBytes ? place.areaOffset - kRecentBytes : 0;
    return place.recentFrom > ring ? place.recentFrom : ring;
}

// The reader leaves the read area from start to end, every byte of it taken: a mark not yet
// settled is settled here, the first area left since it was made (it lies in the area, at its
// end, where the next Read goes on, or before its start, and its line may have begun in the
// area), the last two line starts in it are noted, its last bytes kept.
void LeaveArea(Place& place, const unsigned char* start, const unsigned char* end) {
    const uint64_t count = static_cast<uint64_t>(end - start);
    const uint64_t base = place.areaOffset;
    if (!place.markSettled && place.markOffset <= base + count) SettleMark(place, start, base);

    // The last two line starts, latest first: scanning back, a CR LF is found at its LF.
    uint64_t starts[2];
    bool crLfs[2];
    int found = 0;
    for (const unsigned char* p = end; p != start && found < 2;) {
        --p;
        if (!IsLineEndByte(*p)) continue;
        const uint64_t at = base + static_cast<uint64_t>(p - start);
        bool crLf = false;
        if (*p == '\n') {
            if (p != start)
                crLf = p[-1] == '\r';
            else
                crLf = at > RecentFrom(place) && RecentByte(place, at - 1) == '\r';
            if (crLf && p != start) --p;  // the CR belongs to this line end
        }
        starts[found] = at + 1;
        crLfs[found] = crLf;
        ++found;
    }
    for (int i = found; i-- > 0;) NoteLineStart(place, starts[i], crLfs[i]);

    // Its last bytes into the ring, in at most two runs: up to the ring's end, then from its start.
    const uint64_t keep = count < kRecentBytes ? count : kRecentBytes;
    const unsigned char* from = end - keep;
    const uint64_t at = (base + count - keep) % kRecentBytes;
    const uint64_t first = keep < kRecentBytes - at ? keep : kRecentBytes - at;
    std::memcpy(place.recent + at, from, static_cast<size_t>(first));
    std::memcpy(place.recent, from + first, static_cast<size_t>(keep - first));
    place.areaOffset = base + count;
}

// What the reader can see of the text: the bytes from the first one it keeps up to the next
// one it takes from the stream.
struct Window {
    const Place* place;
    uint64_t from;  // the first offset it holds
    uint64_t to;    // the offset of the next byte to take

    bool Holds(uint64_t offset) const { return offset >= from && offset < to; }
    unsigned char At(uint64_t offset) const {
        if (offset >= place->areaOffset) return place->areaStart[offset - place->areaOffset];
        return RecentByte(*place, offset);
    }
};

// The window, false when the reader cannot place the bytes it takes (an area that came after
// a Read that gave none).
bool WindowOf(const ParseObject& parser, Window* window) {
    const Place& place = ParseObjectInternal::PlaceOf(parser);
    const unsigned char* end;
    const unsigned char* next = ZelIOAreas::Buffered(*parser.mIO, &end);
    if (place.lost || (!place.areaStart && next)) return false;
    *window = {&place, RecentFrom(place), TakenOffset(parser)};
    return true;
}

// The bytes a character on the push-back stack stands for, the stack's bytes ending at
// offset: a line feed for a CR LF is two, a character the library gave back of its own (a
// brace a function had read) none. False when the bytes lie before the window.
bool PushedBytes(const Window& window, int c, uint64_t offset, uint64_t* count) {
    *count = 0;
    if (offset == 0) return true;
    if (!window.Holds(offset - 1)) return false;
    const unsigned char last = window.At(offset - 1);
    if (c == '\n') {
        if (last == '\n') {
            *count = 1;
            if (offset >= 2) {
                if (!window.Holds(offset - 2)) return false;
                if (window.At(offset - 2) == '\r') *count = 2;
            }
        } else if (last == '\r') {
            *count = 1;
        }
    } else if (c == -1) {
        *count = last == kEndOfInputByte ? 1 : 0;
    } else {
        *count = last == static_cast<unsigned char>(c) ? 1 : 0;
    }
    return true;
}

// The offset of the next character ReadChar gives: the next byte to take, less the bytes of
// the characters on the push-back stack (the one pushed first is the latest in the text).
bool NextOffset(const ParseObject& parser, const Window& window, uint64_t* offset) {
    uint64_t at = window.to;
    for (int32_t i = 0; i < parser.mPushCount && i < kPushBackDepth; ++i) {
        uint64_t count;
        if (!PushedBytes(window, parser.mPushBack[i], at, &count)) return false;
        at -= count;
    }
    *offset = at;
    return true;
}

// The start of the line that offset is on: the byte after the last line end before it, looked
// for in the window, else a line start noted (or, settled, given as known); kUnknown when
// neither tells.
uint64_t LineStartOf(const Window& window, uint64_t offset, uint64_t known = kUnknown) {
    for (uint64_t at = offset; at > window.from;) {
        --at;
        if (IsLineEndByte(window.At(at))) return at + 1;
    }
    // Back at the text's first byte, which the window still holds: the first line.
    if (window.from == window.place->recentFrom) return window.from;
    if (known != kUnknown) return known;
    return NotedLineStart(*window.place, offset);
}

// The line ends from offset up to the reader's next character at next, a CR LF one.
uint64_t LineEndsBetween(const Window& window, uint64_t offset, uint64_t next) {
    uint64_t count = 0;
    for (uint64_t at = offset; at < next; ++at) {
        if (EndsLine(window.At(at), at + 1 < next ? window.At(at + 1) : -1)) ++count;
    }
    return count;
}

TextSpot Spot(const Window& window, uint64_t offset, uint64_t line, uint64_t known = kUnknown) {
    const uint64_t start = LineStartOf(window, offset, known);
    return {line, start == kUnknown || start > offset ? 0 : offset - start + 1};
}

bool IsTokenByte(unsigned char byte) { return ByteIs(byte, kTokenByte); }

// Whether a token that begins with first may start right after the token byte before it: a
// value read before it can end there with no whitespace between, a braced one after its '}'
// and a bare one before a brace.
bool MayTouchValue(unsigned char before, char first) { return before == '}' || first == '{' || first == '}'; }

// Whether a token that begins with first may start at offset at, right after a token byte:
// after a value that ends against it, or after the '{' of a section the reader took before
// the token, a '{' that begins no token of its own (whitespace or an '=' before it).
bool MayStartAt(const Window& window, uint64_t at, char first) {
    const unsigned char before = window.At(at - 1);
    if (before == '{' && (at - 1 == window.from || !IsTokenByte(window.At(at - 2)))) return true;
    return MayTouchValue(before, first);
}

// Back from offset over whitespace (line ends included) and the byte 0x04.
uint64_t BackOverSpace(const Window& window, uint64_t offset) {
    while (offset > window.from) {
        const unsigned char byte = window.At(offset - 1);
        if (!IsSpace(byte) && byte != kEndOfInputByte) break;
        --offset;
    }
    return offset;
}

// Where the string value marked last ends, when it lies in the window before end: after the
// '}' of a braced value, at the first brace or whitespace after the first byte of a bare one.
// kUnknown when it does not end before end.
uint64_t MarkedValueEnd(const Window& window, uint64_t end) {
    const uint64_t mark = window.place->markOffset;
    if (!window.Holds(mark) || mark >= end) return kUnknown;
    uint64_t at = mark + 1;
    if (window.At(mark) == '{') {
        while (at < end) {
            const unsigned char byte = window.At(at);
            if (byte == '{') return kUnknown;
            if (byte == '}') return at + 1;
            at += byte == '\\' ? 2 : 1;
        }
        return kUnknown;
    }
    while (at < end) {
        const unsigned char byte = window.At(at);
        if (IsSpace(byte) || byte == '{' || byte == '}') return at;
        ++at;
    }
    return kUnknown;
}

// The start of the token that ends at end: the word's bytes (the word whole, or its first
// capacity - 1 bytes when it filled its buffer, the rest of the token then any token bytes),
// or, for a null word, a token that begins with '}' (which may come right after a string
// value, inside the same run of token bytes). kUnknown when the window does not show it.
// Whether the length bytes from start are the word's.
bool Matches(const Window& window, uint64_t start, const char* word, uint64_t length) {
    for (uint64_t i = 0; i < length; ++i)
        if (window.At(start + i) != static_cast<unsigned char>(word[i])) return false;
    return true;
}

// Whether the token bytes that end at end hold a byte 0: the word stored of them ends there.
bool HoldsZero(const Window& window, uint64_t end) {
    for (uint64_t at = end; at > window.from && IsTokenByte(window.At(at - 1)); --at)
        if (window.At(at - 1) == 0) return true;
    return false;
}

// The start of the token that ends at end, when it begins with the length bytes of word and a
// byte 0 follows them (after a value that ends against it, as TokenStart finds one): kUnknown
// otherwise.
uint64_t HeldUpToZero(const Window& window, uint64_t end, const char* word, uint64_t length) {
    uint64_t start = end;
    while (start > window.from && IsTokenByte(window.At(start - 1))) --start;
    if (start == window.from && start != window.place->recentFrom) return kUnknown;
    // The last place the token can begin: the bytes before it may be a string value's, whose
    // own 0 bytes come before the token's.
    uint64_t found = kUnknown;
    for (uint64_t at = start; at + length < end; ++at) {
        if (at > start && !MayStartAt(window, at, word[0])) continue;
        if (window.At(at + length) == 0 && Matches(window, at, word, length)) found = at;
    }
    return found;
}

uint64_t TokenStart(const Window& window, uint64_t end, const char* word, uint64_t capacity) {
    const uint64_t length = word ? std::strlen(word) : 0;
    const bool whole = word && (capacity == 0 || length + 1 < capacity);
    uint64_t start = end;
    if (whole) {
        // The token is the word: its bytes end at end, and no token byte comes before them
        // but where a value ends against it. A token holding a byte 0 is stored up to it: the
        // word is then the token's first bytes, up to that 0.
        // A token holding a byte 0 is stored up to it: the token that begins with the word and
        // a 0 is the one, where there is one (the 0 may be a value's, before the token).
        if (length == 0 || HoldsZero(window, end)) {
            const uint64_t held = HeldUpToZero(window, end, word, length);
            if (held != kUnknown || length == 0) return held;
        }
        if (end < length || end - length < window.from) return kUnknown;
        start = end - length;
        if (start > window.from && IsTokenByte(window.At(start - 1)) && !MayStartAt(window, start, word[0]))
            return HeldUpToZero(window, end, word, length);
    } else {
        while (start > window.from && IsTokenByte(window.At(start - 1))) --start;
        // A token that reaches back to the window's first byte may go on before it.
        if (start == end || (start == window.from && start != 0)) return kUnknown;
        if (!word) {
            const uint64_t valueEnd = MarkedValueEnd(window, end);
            if (valueEnd != kUnknown && valueEnd > start && valueEnd < end) start = valueEnd;
            return window.At(start) == kCloseByte ? start : kUnknown;
        }
        if (end - start < length) return kUnknown;
        // A cut word may begin after a value that ends against it: the first place from which
        // the bytes are the word's, where a value may end.
        for (uint64_t at = start; at + length <= end; ++at) {
            if (at > start && !MayStartAt(window, at, word[0])) continue;
            if (Matches(window, at, word, length)) return at;
        }
        return kUnknown;
    }
    if (!Matches(window, start, word, length)) return HeldUpToZero(window, end, word, length);
    return start;
}

TextSpot LineOnly(const ParseObject& parser) { return {parser.mLineNumber, 0}; }

// The spot of the token that ends at end, the reader's next character at next.
TextSpot TokenSpot(const ParseObject& parser, const Window& window, uint64_t end, uint64_t next,
                   const char* word, uint64_t capacity) {
    const uint64_t start = TokenStart(window, end, word, capacity);
    // A token the window does not show has no column, but its line is the one it ended on,
    // before the line ends read since, unless they go on before the window too.
    if (start == kUnknown && end == window.from && end != window.place->recentFrom) return LineOnly(parser);
    const uint64_t line = parser.mLineNumber - LineEndsBetween(window, end, next);
    if (start == kUnknown) return {line, 0};
    return Spot(window, start, line);
}

}  // namespace

void StartPlace(ParseObject& parser) {
    Place& place = ParseObjectInternal::PlaceOf(parser);
    const unsigned char* end;
    place.areaStart = ZelIOAreas::Buffered(*parser.mIO, &end);
    place.areaOffset = 0;
    place.recentFrom = 0;
    place.lineStarts[0] = place.lineStarts[1] = 0;
    place.markOffset = place.markLine = place.markLineStart = 0;
    place.markSettled = true;
    place.lost = false;
    place.scanLeft = 0;
}

void TookBytes(ParseObject& parser, const unsigned char* bytes, uint64_t count, bool skipped) {
    Place& place = ParseObjectInternal::PlaceOf(parser);
    for (uint64_t i = 0; i < count; ++i) place.recent[(place.areaOffset + i) % kRecentBytes] = bytes[i];
    place.areaOffset += count;
    // Skipped bytes are no part of the text: it, and its first line, start after them.
    if (skipped) place.recentFrom = place.lineStarts[0] = place.lineStarts[1] = place.areaOffset;
    const unsigned char* end;
    place.areaStart = ZelIOAreas::Buffered(*parser.mIO, &end);
}

int RefillChar(ParseObject& parser) {
    Place& place = ParseObjectInternal::PlaceOf(parser);
    const unsigned char* end;
    const unsigned char* next = ZelIOAreas::Buffered(*parser.mIO, &end);
    if (!place.areaStart)
        place.lost = true;  // the bytes of this area were taken without the reader knowing where from
    else if (next != place.areaStart)
        LeaveArea(place, place.areaStart, next);
    unsigned char byte;
    const int64_t got = parser.mIO->Read(&byte, 1);
    place.areaStart = ZelIOAreas::Buffered(*parser.mIO, &end);
    if (got != 1) {
        if (got < 0) ParseObjectInternal::SetReadFailed(parser);
        return -1;
    }
    const uint64_t offset = place.areaOffset++;
    place.recent[offset % kRecentBytes] = byte;
    // The LF of a CR LF whose CR ended the area: the line starts after the LF, not the CR.
    if (byte == '\n' && offset > place.recentFrom && RecentByte(place, offset - 1) == '\r')
        NoteLineStart(place, offset + 1, true);
    return CharOfByte(byte);
}

void NoteLineStart(Place& place, uint64_t start) { NoteLineStart(place, start, false); }

TextSpot SpotHere(const ParseObject& parser) {
    Window window{};
    uint64_t next;
    if (!WindowOf(parser, &window) || !NextOffset(parser, window, &next)) return LineOnly(parser);
    return Spot(window, next, parser.mLineNumber);
}

TextSpot SpotAtEnd(const ParseObject& parser) {
    Window window{};
    uint64_t next;
    if (!WindowOf(parser, &window) || !NextOffset(parser, window, &next)) return LineOnly(parser);
    if (next > window.from && window.At(next - 1) == kEndOfInputByte) --next;
    return Spot(window, next, parser.mLineNumber);
}

TextSpot SpotOfWord(const ParseObject& parser, const char* word, uint64_t capacity) {
    Window window{};
    uint64_t next;
    if (!WindowOf(parser, &window) || !NextOffset(parser, window, &next)) return LineOnly(parser);
    return TokenSpot(parser, window, BackOverSpace(window, next), next, word, capacity);
}

TextSpot SpotOfName(const ParseObject& parser, const char* name, uint64_t capacity) {
    Window window{};
    uint64_t next;
    if (!WindowOf(parser, &window) || !NextOffset(parser, window, &next)) return LineOnly(parser);
    uint64_t at = BackOverSpace(window, next);
    if (at <= window.from || window.At(at - 1) != '=') return LineOnly(parser);
    return TokenSpot(parser, window, BackOverSpace(window, at - 1), next, name, capacity);
}

TextSpot SpotOfLastChar(const ParseObject& parser) {
    Window window{};
    uint64_t next;
    if (!WindowOf(parser, &window) || !NextOffset(parser, window, &next) || next == 0)
        return LineOnly(parser);
    return Spot(window, next - 1, parser.mLineNumber);
}

TextSpot SpotOfBrace(const ParseObject& parser) {
    Window window{};
    uint64_t next;
    if (!WindowOf(parser, &window) || !NextOffset(parser, window, &next)) return LineOnly(parser);
    if (next > 0 && window.Holds(next - 1) && window.At(next - 1) == '{') --next;
    return Spot(window, next, parser.mLineNumber);
}

// The marked value's column: its line's start found in the window, else the one kept with
// the mark, which is its line's whenever it lies before the mark. The first area the reader
// leaves after the mark was made settles it. Unsettled, the mark was made either inside the
// area the reader still stands in, whose bytes from its start up to the mark the window
// shows, or at or before that area's start with no area left since, every byte after it taken
// with a Read of its own (a stream that buffers nothing, or a buffer that hands each Read
// straight over and stays empty), each line start among them noted: either way the line start
// noted when the mark was made, the latest one before that area's start, is its line's.
TextSpot SpotOfValue(const ParseObject& parser) {
    const Place& place = ParseObjectInternal::PlaceOf(parser);
    Window window{};
    const TextSpot lineOnly{place.markLine, 0};
    if (!WindowOf(parser, &window)) return lineOnly;
    const uint64_t start = place.markLineStart;
    if (place.markOffset >= window.from)
        return Spot(window, place.markOffset, place.markLine, start <= place.markOffset ? start : kUnknown);
    if (start > place.markOffset) return lineOnly;
    return {place.markLine, place.markOffset - start + 1};
}

TextSpot SpotOfMark(const ParseObject& parser, ReaderMark mark) {
    Window window{};
    // Every stream keeps the last kRecentBytes bytes before the next one to take; a mark
    // further back than that has no column in any, though a memory stream could still tell it.
    if (!WindowOf(parser, &window) || mark.offset < window.from || window.to - mark.offset > kRecentBytes)
        return {mark.line, 0};
    return Spot(window, mark.offset, mark.line);
}

bool BytesSinceMark(const ParseObject& parser, ReaderMark mark, unsigned char* out, uint64_t size,
                    uint64_t* count) {
    Window window{};
    uint64_t next;
    if (!WindowOf(parser, &window) || !NextOffset(parser, window, &next) || mark.offset > next ||
        next - mark.offset > size || (mark.offset < next && !window.Holds(mark.offset)))
        return false;
    for (uint64_t at = mark.offset; at < next; ++at) out[at - mark.offset] = window.At(at);
    *count = next - mark.offset;
    return true;
}

bool ReaderOffset(const ParseObject& parser, uint64_t* offset) {
    Window window{};
    return WindowOf(parser, &window) && NextOffset(parser, window, offset);
}

}  // namespace zelparse
