// Opening a parser over a stream or a file, and closing it.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "../format_limits.h"
#include "../read/char_reader.h"
#include "object_internal.h"

namespace {

using zelparse::kFileNameSize;

ParseObject* Fail(ParseResult result) {
    ParseObject::SetResult(nullptr, result);
    return nullptr;
}

// What is made here is destroyed in the reverse order on every way out, until the object
// takes it over.
ParseObject* OpenFile(const ZelPath* path, int32_t fileMode, int32_t bufferMode, uint32_t flags) {
    // A path that mFileName cannot hold is refused before anything is made: the name must be
    // that of the file opened, since ParseClose removes the file of that name after a failure.
    if (!path || path->Length() >= kFileNameSize) return Fail(Parse_Error_Open);
    std::unique_ptr<ZelFileIO> file(new (std::nothrow) ZelFileIO());
    if (!file) return Fail(Parse_Error_Memory);
    if (!file->Open(path, fileMode)) return Fail(Parse_Error_Open);
    std::unique_ptr<ZelBufIO> buffer(new (std::nothrow) ZelBufIO());
    if (!buffer) return Fail(Parse_Error_Memory);
    // Given a stream and a mode it takes, the buffered stream fails only for its buffer.
    if (!buffer->Open(file.get(), -1, bufferMode)) return Fail(Parse_Error_Memory);
    ParseObject* parser = ParseOpen(buffer.get());
    if (!parser) return nullptr;  // ParseOpen has stored Parse_Error_Memory
    ParseObjectInternal::Own(*parser, std::move(buffer), std::move(file));
    parser->mFlags |= flags;
    path->GetPath(parser->mFileName, kFileNameSize);
    if (bufferMode == Zel_Mode_Read) zelparse::DropByteOrderMark(*parser);
    return parser;
}

// The text forms go through a path object; a text that cannot be copied for want of memory is
// reported as such rather than as a file that cannot be opened.
ParseObject* OpenFileText(const char* text, ParseObject* (*open)(const ZelPath*)) {
    ZelPath path;
    if (!path.SetPath(text)) return Fail(Parse_Error_Memory);
    return open(text ? &path : nullptr);
}

// Only a file the writer made or truncated is removed after a failure: a device or a pipe the
// caller wrote to (/dev/null, a FIFO) stays.
bool IsRegularFile(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

}  // namespace

ParseObject* ParseOpen(ZelIO* stream) {
    if (!stream) return Fail(Parse_Error_Open);
    std::unique_ptr<ParseObject> parser = ParseObjectInternal::Create();
    if (!parser) return Fail(Parse_Error_Memory);
    parser->mIO = stream;
    // A stream that reports a negative size has none.
    int64_t size = stream->GetSize();
    parser->mFileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    const char* name = stream->ClassName();
    if (name) {
        std::strncpy(parser->mFileName, name, kFileNameSize - 1);
        parser->mFileName[kFileNameSize - 1] = '\0';
    }
    return parser.release();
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
    std::unique_ptr<ParseObject> object(parser);
    if (!ParseObjectInternal::CloseOwned(*parser)) parser->mResult = Parse_Error_Write;
    parser->mIO = nullptr;
    delete[] parser->mErrorName;
    parser->mErrorName = nullptr;
    if (parser->mDepth > 0) parser->mResult = Parse_Error_Corrupt;
    const ParseResult result = parser->mResult;
    const uint32_t written = Parse_Own_Stream | Parse_Write_File;
    if (result != Parse_OK && parser->mFileName[0] != '\0' && (parser->mFlags & written) == written &&
        IsRegularFile(parser->mFileName))
        std::remove(parser->mFileName);
    return result;
}
