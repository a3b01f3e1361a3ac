// What the library's own sources need of a parser object's private parts: objects are made
// only here, and the streams a file opener made for an object are recorded in it, so that
// ParseClose closes and destroys exactly those.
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
};

#endif  // ZELPARSE_OBJECT_INTERNAL_H
