// Opening a parser over a stream or a file, and closing it.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "zelparse.h"

namespace {

// mFileName holds 1024 bytes with the terminator.
const size_t kFileNameSize = sizeof(static_cast<ParseObject*>(nullptr)->mFileName);

// Drops the UTF-8 byte-order mark that editors put at the start of a file, which would
// otherwise become part of the first item's name. Other first bytes are read again: from the
// start of the file, or, where the file cannot seek, from the push-back stack, where they lie
// as the character reader would have given them.
void SkipByteOrderMark(ParseObject* parser, ZelBufIO* buffer) {
    static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
    unsigned char first[3];
    int64_t got = buffer->Read(first, sizeof first);
    if (got <= 0) return;
    if (got == 3 && std::memcmp(first, kMark, 3) == 0) return;
    if (buffer->Seek(0, Zel_Seek_Set) == 0) return;
    for (int64_t i = got; i-- > 0;) {
        const unsigned char byte = first[i];
        parser->mPushBack[parser->mPushCount++] = byte == 0x04 ? -1 : byte;
    }
}

ParseObject* OpenFile(const ZelPath* path, int32_t fileMode, int32_t bufferMode, uint32_t flags) {
    // A path that mFileName cannot hold is refused before anything is made: the name must be
    // that of the file opened, since ParseClose removes the file of that name after a failure.
    if (!path || path->Length() >= kFileNameSize) {
        ParseObject::SetResult(nullptr, Parse_Error_Open);
        return nullptr;
    }
    ZelFileIO* file = new (std::nothrow) ZelFileIO();
    if (!file) {
        ParseObject::SetResult(nullptr, Parse_Error_Memory);
        return nullptr;
    }
    if (!file->Open(path, fileMode)) {
        delete file;
        ParseObject::SetResult(nullptr, Parse_Error_Open);
        return nullptr;
    }
    ZelBufIO* buffer = new (std::nothrow) ZelBufIO();
    if (!buffer) {
        delete file;
        ParseObject::SetResult(nullptr, Parse_Error_Memory);
        return nullptr;
    }
    if (!buffer->Open(file, -1, bufferMode)) {
        delete buffer;
        delete file;
        ParseObject::SetResult(nullptr, Parse_Error_Open);
        return nullptr;
    }
    ParseObject* parser = ParseOpen(buffer);
    if (!parser) {  // ParseOpen has stored Parse_Error_Memory
        delete buffer;
        delete file;
        return nullptr;
    }
    parser->mFlags |= flags;
    path->GetPath(parser->mFileName, kFileNameSize);
    if (bufferMode == Zel_Mode_Read) SkipByteOrderMark(parser, buffer);
    return parser;
}

// The text forms go through a path object; a text that cannot be copied for want of memory is
// reported as such rather than as a file that cannot be opened.
ParseObject* OpenFileText(const char* text, ParseObject* (*open)(const ZelPath*)) {
    ZelPath path;
    if (!path.SetPath(text)) {
        ParseObject::SetResult(nullptr, Parse_Error_Memory);
        return nullptr;
    }
    return open(text ? &path : nullptr);
}

// Only a file the writer made or truncated is removed after a failure: a device or a pipe the
// caller wrote to (/dev/null, a FIFO) stays.
bool IsRegularFile(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

}  // namespace

// Objects are made only here.
struct ParseObjectFactory {
    static ParseObject* Create() { return new (std::nothrow) ParseObject(); }
};

ParseObject* ParseOpen(ZelIO* stream) {
    if (!stream) {
        ParseObject::SetResult(nullptr, Parse_Error_Open);
        return nullptr;
    }
    ParseObject* parser = ParseObjectFactory::Create();
    if (!parser) {
        ParseObject::SetResult(nullptr, Parse_Error_Memory);
        return nullptr;
    }
    parser->mIO = stream;
    // A stream that reports a negative size has none.
    int64_t size = stream->GetSize();
    parser->mFileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    const char* name = stream->ClassName();
    if (name) {
        std::strncpy(parser->mFileName, name, kFileNameSize - 1);
        parser->mFileName[kFileNameSize - 1] = '\0';
    }
    return parser;
}

ParseObject* ParseOpenFile(const ZelPath* path) {
    return OpenFile(path, Zel_Mode_Read, Zel_Mode_Read, Parse_Own_Stream);
}

ParseObject* ParseOpenWriteFile(const ZelPath* path) {
    return OpenFile(path, Zel_Mode_Write | Zel_Mode_Create, Zel_Mode_Write,
                    Parse_Own_Stream | Parse_Write_File);
}

ParseObject* ParseOpenFile(const char* path) {
    return OpenFileText(path, static_cast<ParseObject* (*)(const ZelPath*)>(ParseOpenFile));
}

ParseObject* ParseOpenWriteFile(const char* path) {
    return OpenFileText(path, static_cast<ParseObject* (*)(const ZelPath*)>(ParseOpenWriteFile));
}

ParseResult ParseClose(ParseObject* parser) {
    if (!parser) return Parse_OK;
    const uint32_t owned = Parse_Own_Stream | Parse_Write_File;
    if (parser->mFlags & Parse_Own_Stream) {
        ZelIO* stream = parser->mIO;
        if (stream) {
            if (!stream->Close()) parser->mResult = Parse_Error_Write;
            // The file stream goes first: the buffered stream no longer uses it after Close.
            ZelBufIO* buffer = dynamic_cast<ZelBufIO*>(stream);
            ZelIO* wrapped = buffer ? buffer->GetStream() : nullptr;
            delete wrapped;
            delete stream;
        }
    }
    parser->mIO = nullptr;
    delete[] parser->mErrorName;
    parser->mErrorName = nullptr;
    if (parser->mDepth > 0) parser->mResult = Parse_Error_Corrupt;
    ParseResult result = parser->mResult;
    if (result != Parse_OK && parser->mFileName[0] != '\0' && (parser->mFlags & owned) == owned &&
        IsRegularFile(parser->mFileName))
        std::remove(parser->mFileName);
    delete parser;
    return result;
}
