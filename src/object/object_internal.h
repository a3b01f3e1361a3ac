// What the library's own sources need of a parser object's private parts: objects are made
// only here, the streams a file opener made for an object are recorded in it, so that
// ParseClose closes and destroys exactly those, and so are the dynamic-string copies it keeps
// and a failed read of its stream.
#ifndef ZELPARSE_OBJECT_INTERNAL_H
#define ZELPARSE_OBJECT_INTERNAL_H

#include <memory>
#include <new>

#include "zelparse.h"

struct ParseObjectInternal {
    // A new object with the creation defaults, or null without memory.
    static std::unique_ptr<ParseObject> Create() {
        return std::unique_ptr<ParseObject>(new (std::nothrow) ParseObject());
    }

    // The object takes over the buffered stream it reads or writes through and the stream
    // under it.
    static void Own(ParseObject& parser, std::unique_ptr<ZelBufIO> buffer, std::unique_ptr<ZelIO> file) {
        parser.mOwnedBuffer = buffer.release();
        parser.mOwnedFile = file.release();
    }

    // The stream under the owned buffered stream; null for a caller's stream.
    static ZelIO* OwnedFile(const ParseObject& parser) { return parser.mOwnedFile; }

    // Closes the owned buffered stream, which writes out what it held and closes the stream
    // under it; both stay for DestroyOwned. False when the buffered stream could not write
    // out what it held, or its close failed.
    static bool CloseOwned(ParseObject& parser) {
        return !parser.mOwnedBuffer || parser.mOwnedBuffer->Close();
    }

    // Destroys what the object owns, the wrapped stream first (the buffered stream no longer
    // uses it after Close).
    static void DestroyOwned(ParseObject& parser) {
        std::unique_ptr<ZelBufIO> buffer(parser.mOwnedBuffer);
        std::unique_ptr<ZelIO> file(parser.mOwnedFile);
        parser.mOwnedBuffer = nullptr;
        parser.mOwnedFile = nullptr;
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

    static bool ReadFailed(const ParseObject& parser) { return parser.mReadFailed; }
    static void SetReadFailed(ParseObject& parser) { parser.mReadFailed = true; }

    // Where the reader stands (src/read/reader_position.h).
    using Place = ParseObject::ReaderPlace;
    static Place& PlaceOf(ParseObject& parser) { return parser.mPlace; }
    static const Place& PlaceOf(const ParseObject& parser) { return parser.mPlace; }

    // The table levels being parsed, innermost first (src/object/error_detail.h).
    using Level = ParseObject::Level;
    static const Level* LevelOf(const ParseObject& parser) { return parser.mLevel; }
    static void SetLevel(ParseObject& parser, const Level* level) { parser.mLevel = level; }

    // The array elements being read, innermost first (src/parse/array_elements.h).
    using ArrayElement = ParseObject::ArrayElement;
    static const ArrayElement* ElementsOf(const ParseObject& parser) { return parser.mElements; }
    static void SetElements(ParseObject& parser, const ArrayElement* elements) {
        parser.mElements = elements;
    }

    // The WriteRecord calls under way on an object, innermost first (src/write/record.cpp).
    using WriteFrame = ParseObject::WriteFrame;

    // The latest error's detail and what records it (src/object/error_detail.cpp).
    using Detail = ParseObject::Detail;
    static Detail* DetailOf(const ParseObject& parser) { return parser.mDetail; }
    static void SetDetail(ParseObject& parser, Detail* detail) {
        parser.mDetail = detail;
        ++parser.mDetailCount;
    }
    static uint32_t DetailCount(const ParseObject& parser) { return parser.mDetailCount; }
    static uint32_t CallerTextCount(const ParseObject& parser) { return parser.mCallerTextCount; }
    static const char* CallerText(const ParseObject& parser) { return parser.mCallerText; }
    static bool CallerTextLost(const ParseObject& parser) { return parser.mCallerTextLost; }
    // Keeps a copy of the caller's text, the one before released; without memory none is
    // kept, and that is remembered.
    static void SetCallerText(ParseObject& parser, const char* text);
    // Releases the detail (a result set by a caller), and with it the caller's text (a new
    // parse from outside, ParseClose).
    static void ForgetDetail(ParseObject& parser);
    static void DropDetail(ParseObject& parser);

    // The Parse_Strict_ bits the object reads with.
    static uint32_t Strict(const ParseObject& parser) { return parser.mStrict; }
    static void SetStrict(ParseObject& parser, uint32_t flags) { parser.mStrict = flags; }

    // mResult and sErrorCode as ParseObject::SetResult stores them, the detail kept: the
    // parse loop's own store at the end of every level.
    static void StoreResult(ParseObject& parser, ParseResult result);
};

#endif  // ZELPARSE_OBJECT_INTERNAL_H
