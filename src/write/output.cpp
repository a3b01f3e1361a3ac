// The writers' own steps: single bytes, texts and formatted text on the stream with the sticky
// result, the indentation, the line end, string values bare or braced with escapes, and the
// lines of the item writers, filled in place where the stream's write area has room.
#include "output.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "../format/bytes.h"
#include "../format/escapes.h"
#include "../format/limits.h"
#include "../object/write_detail.h"
#include "write_area.h"

namespace zelparse {

namespace {

// The body of a braced string into sink: runs of plain bytes as they are, each other byte
// behind a backslash (a control byte by its letter or with 0x80 added, a brace or backslash as
// it is), and a CR LF as soon as more than kWrapColumns columns stand since the brace or the
// last break. The reader drops the raw CR LF of the wrap, so the break may come after any byte
// or escape (never inside an escape), and also right before the closing brace. The wrap is
// CR LF whatever Parse_No_New_Line says. Stops when the sink fails.
template <typename Sink>
void Escape(const unsigned char* bytes, uint64_t length, Sink& sink) {
    uint64_t column = 0;  // at most kWrapColumns here
    uint64_t i = 0;
    while (i < length && sink.Ok()) {
        const uint64_t room = kWrapColumns + 1 - column;  // plain bytes up to the break
        const uint64_t stop = length - i < room ? length : i + room;
        uint64_t end = i;
        while (end < stop && ByteIs(bytes[end], kPlainByte)) ++end;
        if (end > i) {
            sink.Bytes(bytes + i, end - i);
            column += end - i;
            i = end;
        } else {
            const unsigned char byte = bytes[i++];
            sink.Byte(kEscapeByte);
            sink.Byte(EscapeOf(byte));
            column += 2;
        }
        if (column > kWrapColumns) {
            sink.Wrap();
            column = 0;
        }
    }
}

// The stream's own steps: each byte as PutChar puts it (the write area's room taken in one
// copy, a byte that finds none with PutByte's own Write of one byte), the break with one Write.
struct StreamSink {
    ParseObject& out;

    bool Ok() const { return out.mResult == Parse_OK; }
    void Byte(char c) { PutChar(out, c); }
    void Bytes(const unsigned char* data, uint64_t count) {
        ZelIO& io = *out.mIO;
        while (count > 0) {
            const uint64_t room = ByteRoom(io);
            if (room == 0) {
                unsigned char byte = *data++;
                --count;
                if (io.Write(&byte, 1) != 1) {
                    out.mResult = Parse_Error_Write;
                    return;
                }
                continue;
            }
            const uint64_t take = room < count ? room : count;
            char* at = ByteArea(io, take);
            AreaFilled(io, CopyBytes(at, reinterpret_cast<const char*>(data), static_cast<size_t>(take)));
            data += take;
            count -= take;
        }
    }
    void Wrap() { PutRun(out, "\r\n", 2); }
};

// Into a write area known to have room for all of it.
struct AreaSink {
    char* at;

    bool Ok() const { return true; }
    void Byte(char c) { *at++ = c; }
    void Bytes(const unsigned char* data, uint64_t count) {
        at = CopyBytes(at, reinterpret_cast<const char*>(data), static_cast<size_t>(count));
    }
    void Wrap() { at = FillText(at, "\r\n"); }
};

// The most bytes a braced string of length bytes takes with its braces: two for each byte
// at most, and a break for every more than kWrapColumns of them. UINT64_MAX when that does not
// fit in 64 bits.
uint64_t BracedBound(uint64_t length) {
    if (length > UINT64_MAX / 4) return UINT64_MAX;
    return 2 * length + 2 * (2 * length / kWrapColumns + 1) + 2;
}

char* FillBraced(char* at, const char* data, uint64_t length) {
    *at++ = '{';
    AreaSink sink{at};
    if (data) Escape(reinterpret_cast<const unsigned char*>(data), length, sink);
    *sink.at++ = '}';
    return sink.at;
}

const char* NewLineText(const ParseObject& out, size_t* length) {
    const bool space = (out.mFlags & Parse_No_New_Line) != 0;
    *length = space ? 1 : 2;
    return space ? " " : "\r\n";
}

}  // namespace

// A buffered stream takes the byte into its free space without a call.
ParseResult PutChar(ParseObject& out, char c) {
    if (out.mResult != Parse_OK) return out.mResult;
    if (!out.mIO->PutByte(static_cast<unsigned char>(c))) out.mResult = Parse_Error_Write;
    return out.mResult;
}

ParseResult PutString(ParseObject& out, const char* text) {
    return PutRun(out, text ? text : "", text ? std::strlen(text) : 0);
}

ParseResult PutRun(ParseObject& out, const char* data, uint64_t length) {
    if (out.mResult != Parse_OK) return out.mResult;
    if (char* at = TextArea(out.mIO, length)) {
        AreaFilled(*out.mIO, CopyBytes(at, data, static_cast<size_t>(length)));
        return out.mResult;
    }
    if (out.mIO->Write(data, length) != static_cast<int64_t>(length)) out.mResult = Parse_Error_Write;
    return out.mResult;
}

// As VPrintf writes what it formats: the stack's 1024 bytes for a text that fits them with
// its terminator, else memory of the text's size, and no text longer than vsnprintf tells.
ParseResult PutJoined(ParseObject& out, const Piece* pieces, int count) {
    if (out.mResult != Parse_OK) return out.mResult;
    uint64_t length = 0;
    for (int i = 0; i < count; ++i) length += pieces[i].length;
    if (char* at = length < kJoinedOnStack ? TextArea(out.mIO, length) : nullptr) {
        for (int i = 0; i < count; ++i) at = CopyBytes(at, pieces[i].data, pieces[i].length);
        AreaFilled(*out.mIO, at);
        return out.mResult;
    }
    if (length > static_cast<uint64_t>(INT_MAX)) return out.mResult = Parse_Error_Write;
    char local[kJoinedOnStack];
    local[0] = 0;  // for the compiler, which cannot see that length bytes are always filled
    char* text = length < sizeof local ? local : new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (!text) {
        out.mResult = Parse_Error_Memory;
        RecordWriteOutOfMemory(out, pieces[0].data, pieces[0].length);
        return out.mResult;
    }
    char* at = text;
    for (int i = 0; i < count; ++i) at = CopyBytes(at, pieces[i].data, pieces[i].length);
    if (out.mIO->Write(text, length) != static_cast<int64_t>(length)) out.mResult = Parse_Error_Write;
    if (text != local) delete[] text;
    return out.mResult;
}

ParseResult PutFormat(ParseObject& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PutVFormat(out, format, args);
    va_end(args);
    return out.mResult;
}

// As ZelIO::VPrintf writes what it formats, with one Write of the text from the stack or, when
// it is longer, from memory of its size; memory that cannot be had is Parse_Error_Memory, not
// a refused write.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
ParseResult PutVFormat(ParseObject& out, const char* format, va_list args) {
    if (out.mResult != Parse_OK) return out.mResult;
    if (!format) return out.mResult = Parse_Error_Write;
    char local[kJoinedOnStack];
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(local, sizeof local, format, args);
    const char* text = local;
    char* held = nullptr;
    if (length >= 0 && static_cast<size_t>(length) >= sizeof local) {
        const size_t size = static_cast<size_t>(length) + 1;
        held = new (std::nothrow) char[size];
        if (!held)
            out.mResult = Parse_Error_Memory;
        else if (std::vsnprintf(held, size, format, again) != length)
            out.mResult = Parse_Error_Write;
        text = held;
    }
    va_end(again);
    if (length < 0) out.mResult = Parse_Error_Write;
    if (out.mResult == Parse_OK && out.mIO->Write(text, static_cast<uint64_t>(length)) != length)
        out.mResult = Parse_Error_Write;
    delete[] held;
    return out.mResult;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

int32_t IndentTabs(const ParseObject& out) {
    if ((out.mFlags & Parse_Quiet) || out.mDepth < 0) return 0;
    return out.mDepth;
}

// A depth below zero (more sections ended than begun) indents nothing.
ParseResult PutIndent(ParseObject& out) {
    if (out.mFlags & Parse_Quiet) return out.mResult;
    const int32_t tabs = IndentTabs(out);
    if (out.mResult == Parse_OK && tabs > 0) {
        if (char* at = ByteArea(*out.mIO, static_cast<uint64_t>(tabs))) {
            AreaFilled(*out.mIO, FillTabs(at, tabs));
            return out.mResult;
        }
    }
    for (int32_t level = 0; level < tabs; ++level) {
        if (PutChar(out, '\t') != Parse_OK) break;
    }
    return out.mResult;
}

ParseResult PutNewLine(ParseObject& out) {
    size_t length;
    const char* text = NewLineText(out, &length);
    return PutRun(out, text, length);
}

ParseResult PutEscaped(ParseObject& out, const char* data, uint64_t length) {
    StreamSink sink{out};
    Escape(reinterpret_cast<const unsigned char*>(data), length, sink);
    return out.mResult;
}

// The braces and every byte between them go out as PutChar puts them, the breaks with one
// Write each: a ZelBufIO with room for the most the value can take gets them all in place.
ParseResult PutBraced(ParseObject& out, const char* data, uint64_t length) {
    if (out.mResult == Parse_OK) {
        if (char* at = TextArea(out.mIO, BracedBound(length))) {
            AreaFilled(*out.mIO, FillBraced(at, data, length));
            return out.mResult;
        }
    }
    PutChar(out, '{');
    if (data && length > 0) PutEscaped(out, data, length);
    return PutChar(out, '}');
}

// Bare when no byte needs braces, so the reader's bare word takes it back whole; the empty
// text (and null) as an empty pair of braces.
ParseResult PutValue(ParseObject& out, const char* text) {
    const uint64_t length = text ? std::strlen(text) : 0;
    if (NeedsBraces(text, length)) return PutBraced(out, text, length);
    if (length > 0) return PutRun(out, text, length);
    return PutBraced(out, text, 0);
}

// The indentation's bytes go as PutChar puts them, the rest with one Write: a ZelBufIO with
// room for the whole line takes it in place.
ParseResult PutWordItem(ParseObject& out, const char* name, const char* word, size_t wordLength) {
    const size_t nameLength = std::strlen(name);
    if (out.mResult == Parse_OK && nameLength + wordLength + 5 < kJoinedOnStack) {
        const int32_t tabs = IndentTabs(out);
        if (char* at = TextArea(out.mIO, static_cast<uint64_t>(tabs) + nameLength + wordLength + 5)) {
            at = FillTabs(at, tabs);
            at = CopyBytes(at, name, nameLength);
            at = FillText(at, " = ");
            at = CopyBytes(at, word, wordLength);
            AreaFilled(*out.mIO, FillText(at, "\r\n"));
            return out.mResult;
        }
    }
    if (PutIndent(out) != Parse_OK) return out.mResult;
    const Piece pieces[] = {{name, nameLength}, {" = ", 3}, {word, wordLength}, {"\r\n", 2}};
    return PutJoined(out, pieces, 4);
}

// The indentation, "name = " with one Write, the value as PutValue writes it and the line end
// as PutNewLine does: a ZelBufIO with room for the most the line can take gets it in place.
ParseResult PutTextItem(ParseObject& out, const char* name, const char* text) {
    const size_t nameLength = std::strlen(name);
    if (out.mResult == Parse_OK && nameLength + 3 < kJoinedOnStack) {
        const int32_t tabs = IndentTabs(out);
        const uint64_t length = text ? std::strlen(text) : 0;
        const bool braced = length == 0 || NeedsBraces(text, length);
        const bool space = (out.mFlags & Parse_No_New_Line) != 0;
        const uint64_t lineEndLength = space ? 1 : 2;
        const uint64_t value = braced ? BracedBound(length) : length;
        const uint64_t fixed = static_cast<uint64_t>(tabs) + nameLength + 3 + lineEndLength;
        char* at = value <= UINT64_MAX - fixed ? TextArea(out.mIO, fixed + value) : nullptr;
        if (at) {
            at = FillTabs(at, tabs);
            at = CopyBytes(at, name, nameLength);
            at = FillText(at, " = ");
            at = braced ? FillBraced(at, text, length) : CopyBytes(at, text, static_cast<size_t>(length));
            AreaFilled(*out.mIO, FillLineEnd(at, space));
            return out.mResult;
        }
    }
    PutIndent(out);
    const Piece pieces[] = {{name, nameLength}, {" = ", 3}};
    PutJoined(out, pieces, 2);
    PutValue(out, text);
    return PutNewLine(out);
}

}  // namespace zelparse
