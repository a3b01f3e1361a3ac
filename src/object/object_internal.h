// What the library's own sources need of a parser object beyond its public fields: objects
// are made only here, as a State, which holds the reader's place, the error detail and the
// rest of what callers never see; the streams a file opener made for an object are recorded in
// it, so that ParseClose closes and destroys exactly those, and so are the dynamic-string
// copies it keeps and a failed read of its stream.
#ifndef ZELPARSE_OBJECT_INTERNAL_H
#define ZELPARSE_OBJECT_INTERNAL_H

#include <cstdint>
#include <memory>
#include <new>

#include "zelparse.h"

struct ParseObjectInternal {
    // Where the reader stands in its stream and the bytes just behind it, so that a message
    // can give the line and column of a word the reader has moved past (read/reader_position.h
    // keeps it). A byte taken from a read area touches none of it: it changes when the reader
    // calls the stream's Read, which is once a byte only for a stream that buffers nothing, and
    // when a string value begins (its mark).
    struct Place {
        const unsigned char* areaStart;  // the read area's start at the reader's last Read; null: none
        uint64_t areaOffset;             // the bytes taken before areaStart
        uint64_t recentFrom;             // the first offset recent holds: it holds those up to areaOffset
        uint64_t lineStarts[2];          // the latest two line starts known up to areaOffset, latest first
        uint64_t markOffset;             // where the string value being read began, and its line
        uint64_t markLine;
        uint64_t markLineStart;  // the start of the mark's line, once markSettled
        bool markSettled;
        bool lost;                   // a read area came whose start the reader never saw
        unsigned char recent[2048];  // the bytes before areaStart, each at its offset modulo 2048
        // 1 + the offset of what the parse loop's scan left in the read area where the
        // character reader gives back what it looked at; 0: nothing (read/scan_reader.h)
        uint64_t scanLeft;
        // The latest word value read inside a section that ended in '}', a brace that then
        // closes nothing, for the message of a section the end of input leaves open
        // (parse/brace_words.cpp): the place of the braces it ends with (line 0: none) and its
        // first bytes, one more than a message shows.
        uint64_t braceLine;
        uint64_t braceColumn;
        uint32_t braceWordLength;
        bool braceWordCut;
        char braceWord[65];
    };
    // One table level being parsed, on the parse loop's stack (error_detail.h).
    struct Level;
    // An element of an array (zeltable.h's ZELPARSE_ARRAY) being read, on its reading frame
    // (parse/array_elements.h).
    struct ArrayElement;
    // A WriteRecord call under way on an object, on its call's stack (write/record.cpp).
    struct WriteFrame;
    // The latest error's detail and its message (error_detail.cpp).
    struct Detail;

    // The object's state that only the library sees, as ParseObject::operator= copies it.
    struct Hidden {
        // The streams a file opener made, which ParseClose closes and destroys: the buffered
        // stream (mIO) and the file stream it wraps. Null for a stream the caller gave to
        // ParseOpen.
        ZelBufIO* ownedBuffer = nullptr;
        ZelIO* ownedFile = nullptr;
        // The copies of dynamic strings a parse handed back in records, chained through a link
        // each copy carries, so that keeping one never allocates; ParseClose releases them.
        char* keptStrings = nullptr;
        // A Read of the stream returned -1: ReadChar's -1 cannot tell that from the end of
        // the stream, and a parse must not take it for its normal end.
        bool readFailed = false;
        Place place{};
        // The table levels being parsed, innermost first, so that a message can name an item
        // by its path; null outside Parse.
        const Level* level = nullptr;
        // The elements of arrays being read, innermost first, so that a message can name an
        // element by its index; null when none.
        const ArrayElement* elements = nullptr;
        // The WriteRecord calls under way, innermost first, so that a WriteRecord made by a
        // write function names its entries by the path of the entry that function writes;
        // null when none.
        WriteFrame* writeFrame = nullptr;
        // The detail of the latest error, made when the error happens, kept until the next
        // Parse or ParseClose; null when there is none or there was no memory for it.
        Detail* detail = nullptr;
        // How many details were recorded: a caller's function that fails gets a detail of its
        // own unless one was recorded while it ran (by a Parse it called).
        uint32_t detailCount = 0;
        // The text of the latest Set_Parse_Error_Generic (mErrorName keeps only the first)
        // and how many were given, so that a detail shows the text of the function that
        // failed; a copy, null when none was given or there was no memory for it
        // (callerTextLost).
        uint32_t callerTextCount = 0;
        bool callerTextLost = false;
        char* callerText = nullptr;
        // The Parse_Strict_ bits that ParseSetStrict chose; 0 reads every text as before.
        uint32_t strict = 0;
    };

    // Every object the library makes: the public fields first, so that a ParseObject* and the
    // State it is are the same address, and the hidden state after them.
    struct State : ParseObject, Hidden {
        State() = default;
    };

    static State& StateOf(ParseObject& parser) { return static_cast<State&>(parser); }
    static const State& StateOf(const ParseObject& parser) { return static_cast<const State&>(parser); }

    // A new object with the creation defaults, or null without memory.
    static std::unique_ptr<State> Create() { return std::unique_ptr<State>(new (std::nothrow) State()); }
    // The object ParseClose ends, to be destroyed as the State it was made as.
    static std::unique_ptr<State> Adopt(ParseObject* parser) {
        return std::unique_ptr<State>(parser ? &StateOf(*parser) : nullptr);
    }

    // The object takes over the buffered stream it reads or writes through and the stream
    // under it.
    static void Own(ParseObject& parser, std::unique_ptr<ZelBufIO> buffer, std::unique_ptr<ZelIO> file) {
        StateOf(parser).ownedBuffer = buffer.release();
        StateOf(parser).ownedFile = file.release();
    }

    // The stream under the owned buffered stream; null for a caller's stream.
    static ZelIO* OwnedFile(const ParseObject& parser) { return StateOf(parser).ownedFile; }

    // Closes the owned buffered stream, which writes out what it held and closes the stream
    // under it; both stay for DestroyOwned. False when the buffered stream could not write
    // out what it held, or its close failed.
    static bool CloseOwned(ParseObject& parser) {
        ZelBufIO* buffer = StateOf(parser).ownedBuffer;
        return !buffer || buffer->Close();
    }

    // Destroys what the object owns, the wrapped stream first (the buffered stream no longer
    // uses it after Close).
    static void DestroyOwned(ParseObject& parser) {
        Hidden& hidden = StateOf(parser);
        std::unique_ptr<ZelBufIO> buffer(hidden.ownedBuffer);
        std::unique_ptr<ZelIO> file(hidden.ownedFile);
        hidden.ownedBuffer = nullptr;
        hidden.ownedFile = nullptr;
        file.reset();
    }

    // A dynamic string's copy: room for length bytes and their terminator after the link that
    // chains it to the object's other copies once it is kept; null without memory. Until it is
    // kept, the copy is released with ReleaseText (parse_object.cpp).
    static char* NewText(uint64_t length);
    static void ReleaseText(char* text);
    // The object takes the copy over, without allocating, and releases it in ParseClose.
    static void Keep(ParseObject& parser, char* text);
    static void ReleaseKept(ParseObject& parser);

    static bool ReadFailed(const ParseObject& parser) { return StateOf(parser).readFailed; }
    static void SetReadFailed(ParseObject& parser) { StateOf(parser).readFailed = true; }

    // Where the reader stands.
    static Place& PlaceOf(ParseObject& parser) { return StateOf(parser).place; }
    static const Place& PlaceOf(const ParseObject& parser) { return StateOf(parser).place; }

    // The table levels being parsed, innermost first.
    static const Level* LevelOf(const ParseObject& parser) { return StateOf(parser).level; }
    static void SetLevel(ParseObject& parser, const Level* level) { StateOf(parser).level = level; }

    // The array elements being read, innermost first.
    static const ArrayElement* ElementsOf(const ParseObject& parser) { return StateOf(parser).elements; }
    static void SetElements(ParseObject& parser, const ArrayElement* elements) {
        StateOf(parser).elements = elements;
    }

    // The WriteRecord calls under way on an object, innermost first.
    static WriteFrame* WriteFrameOf(const ParseObject& parser) { return StateOf(parser).writeFrame; }
    static void SetWriteFrame(ParseObject& parser, WriteFrame* frame) { StateOf(parser).writeFrame = frame; }

    // The latest error's detail and what records it.
    static Detail* DetailOf(const ParseObject& parser) { return StateOf(parser).detail; }
    static void SetDetail(ParseObject& parser, Detail* detail) {
        Hidden& hidden = StateOf(parser);
        hidden.detail = detail;
        ++hidden.detailCount;
    }
    static uint32_t DetailCount(const ParseObject& parser) { return StateOf(parser).detailCount; }
    static uint32_t CallerTextCount(const ParseObject& parser) { return StateOf(parser).callerTextCount; }
    static const char* CallerText(const ParseObject& parser) { return StateOf(parser).callerText; }
    static bool CallerTextLost(const ParseObject& parser) { return StateOf(parser).callerTextLost; }
    // Keeps a copy of the caller's text, the one before released; without memory none is
    // kept, and that is remembered.
    static void SetCallerText(ParseObject& parser, const char* text);
    // Releases the detail (a result set by a caller), and with it the caller's text (a new
    // parse from outside, ParseClose).
    static void ForgetDetail(ParseObject& parser);
    static void DropDetail(ParseObject& parser);

    // The Parse_Strict_ bits the object reads with.
    static uint32_t Strict(const ParseObject& parser) { return StateOf(parser).strict; }
    static void SetStrict(ParseObject& parser, uint32_t flags) { StateOf(parser).strict = flags; }

    // mResult and sErrorCode as ParseObject::SetResult stores them, the detail kept: the
    // parse loop's own store at the end of every level.
    static void StoreResult(ParseObject& parser, ParseResult result);
};

#endif  // ZELPARSE_OBJECT_INTERNAL_H
