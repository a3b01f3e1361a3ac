// Opening a parser over a stream or a file, and closing it.
#include <cstring>
#include <memory>
#include <new>

#include "../format/limits.h"
#include "../read/char_reader.h"
#include "../read/reader_position.h"
#include "../stream/save_file_io.h"
#include "object_internal.h"
#include "open_failure.h"

namespace {

using zelparse::kFileNameSize;
using zelparse::SaveStart;

// What an open made, and why it made nothing, as a code and as the text the calling thread
// gets from ParseOpenFailureText. Every opener works it out the same way; the plain forms
// then store the reason in sErrorCode, the forms with a reason pointer give it there and leave
// sErrorCode alone, and both keep the text for the thread.
struct Opened {
    ParseObject* parser;
    ParseResult reason;
    const char* why;
};

Opened Fail(ParseResult reason, const char* why) { return {nullptr, reason, why}; }
Opened NoMemory() { return Fail(Parse_Error_Memory, zelparse::kNoMemory); }

ParseObject* Report(Opened opened) {
    ParseObject::SetResult(nullptr, opened.reason);
    zelparse::SetOpenFailure(opened.why);
    return opened.parser;
}

ParseObject* Report(Opened opened, ParseResult* reason) {
    if (reason) *reason = opened.reason;
    zelparse::SetOpenFailure(opened.why);
    return opened.parser;
}

Opened OpenStream(ZelIO* stream) {
    if (!stream) return Fail(Parse_Error_Open, zelparse::kNoStream);
    std::unique_ptr<ParseObjectInternal::State> parser = ParseObjectInternal::Create();
    if (!parser) return NoMemory();
    parser->mIO = stream;
    zelparse::StartPlace(*parser);
    // A stream that reports a negative size has none.
    int64_t size = stream->GetSize();
    parser->mFileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    const char* name = stream->ClassName();
    if (name) {
        std::strncpy(parser->mFileName, name, kFileNameSize - 1);
        parser->mFileName[kFileNameSize - 1] = '\0';
    }
    return {parser.release(), Parse_OK, zelparse::kNoFailure};
}

// The object over an open file stream, through a buffered stream; what is made here is
// destroyed in the reverse order on every way out, until the object takes it over. Messages
// name the file by the caller's path text.
Opened OverFile(const ZelPath* path, std::unique_ptr<ZelIO> file, int32_t bufferMode, uint32_t flags) {
    std::unique_ptr<ZelBufIO> buffer(new (std::nothrow) ZelBufIO());
    if (!buffer) return NoMemory();
    // Given a stream and a mode it takes, the buffered stream fails only for its buffer.
    if (!buffer->Open(file.get(), -1, bufferMode)) return NoMemory();
    Opened opened = OpenStream(buffer.get());
    if (!opened.parser) return opened;
    ParseObject* parser = opened.parser;
    ParseObjectInternal::Own(*parser, std::move(buffer), std::move(file));
    parser->mFlags |= flags;
    path->GetPath(parser->mFileName, kFileNameSize);
    if (bufferMode == Zel_Mode_Read) zelparse::DropByteOrderMark(*parser);
    return opened;
}

// A path that mFileName cannot hold is refused before anything is made: the name messages
// show must be that of the file opened.
// The failure of a path that is null or too long for it, or null when the path fits.
const char* UnfitPath(const ZelPath* path) {
    if (!path) return zelparse::kNoPath;
    return path->Length() < kFileNameSize ? nullptr : zelparse::kPathTooLong;
}

// A file stream's refused open, with the reason the system gave it.
Opened Refused(const ZelFileIO& file, bool writing) {
    return Fail(Parse_Error_Open, zelparse::OpenErrorText(file.GetError(), writing));
}

Opened OpenReadFile(const ZelPath* path) {
    if (const char* unfit = UnfitPath(path)) return Fail(Parse_Error_Open, unfit);
    std::unique_ptr<ZelFileIO> file(new (std::nothrow) ZelFileIO());
    if (!file) return NoMemory();
    if (!file->Open(path, Zel_Mode_Read)) return Refused(*file, false);  // a folder too
    return OverFile(path, std::move(file), Zel_Mode_Read, Parse_Own_Stream);
}

// A file is written under a new name beside it and takes its place at ParseClose, after a
// clean result only. What cannot be replaced so (a device, a pipe, a file in a folder that
// takes no new file) is written in place, as a truncating open writes it.
Opened OpenWriteFile(const ZelPath* path) {
    if (const char* unfit = UnfitPath(path)) return Fail(Parse_Error_Open, unfit);
    const uint32_t flags = Parse_Own_Stream | Parse_Write_File;
    SaveStart start = SaveStart::Refused;
    int32_t error = 0;
    std::unique_ptr<ZelIO> save = zelparse::OpenSave(path->Text(), start, &error);
    switch (start) {
    case SaveStart::Saving: return OverFile(path, std::move(save), Zel_Mode_Write, flags);
    case SaveStart::Refused: return Fail(Parse_Error_Open, zelparse::OpenErrorText(error, true));
    case SaveStart::NoMemory: return NoMemory();
    case SaveStart::InPlace: break;
    }
    std::unique_ptr<ZelFileIO> file(new (std::nothrow) ZelFileIO());
    if (!file) return NoMemory();
    if (!file->Open(path, Zel_Mode_Write | Zel_Mode_Create)) return Refused(*file, true);
    return OverFile(path, std::move(file), Zel_Mode_Write, flags);
}

// The text forms go through a path object; a text that cannot be copied for want of memory is
// reported as such rather than as a file that cannot be opened.
Opened OpenText(const char* text, Opened (*open)(const ZelPath*)) {
    ZelPath path;
    if (!path.SetPath(text)) return NoMemory();
    return open(text ? &path : nullptr);
}

}  // namespace

ParseObject* ParseOpen(ZelIO* stream) { return Report(OpenStream(stream)); }
ParseObject* ParseOpen(ZelIO* stream, ParseResult* reason) { return Report(OpenStream(stream), reason); }

ParseObject* ParseOpenFile(const ZelPath* path) { return Report(OpenReadFile(path)); }
ParseObject* ParseOpenFile(const ZelPath* path, ParseResult* reason) {
    return Report(OpenReadFile(path), reason);
}

ParseObject* ParseOpenWriteFile(const ZelPath* path) { return Report(OpenWriteFile(path)); }
ParseObject* ParseOpenWriteFile(const ZelPath* path, ParseResult* reason) {
    return Report(OpenWriteFile(path), reason);
}

ParseObject* ParseOpenFile(const char* path) { return Report(OpenText(path, OpenReadFile)); }
ParseObject* ParseOpenFileResult(const char* path, ParseResult* reason) {
    return Report(OpenText(path, OpenReadFile), reason);
}

ParseObject* ParseOpenWriteFile(const char* path) { return Report(OpenText(path, OpenWriteFile)); }
ParseObject* ParseOpenWriteFileResult(const char* path, ParseResult* reason) {
    return Report(OpenText(path, OpenWriteFile), reason);
}

ParseResult ParseClose(ParseObject* parser) {
    if (!parser) return Parse_OK;
    std::unique_ptr<ParseObjectInternal::State> object = ParseObjectInternal::Adopt(parser);
    if (!ParseObjectInternal::CloseOwned(*parser)) parser->mResult = Parse_Error_Write;
    parser->mIO = nullptr;
    delete[] parser->mErrorName;
    parser->mErrorName = nullptr;
    ParseObjectInternal::DropDetail(*parser);
    ParseObjectInternal::ReleaseKept(*parser);
    if (parser->mDepth > 0) parser->mResult = Parse_Error_Corrupt;
    // A save puts the new file in the target's place after a clean result only; after any
    // other result the new file is removed and the target never touched.
    if (!zelparse::FinishSave(ParseObjectInternal::OwnedFile(*parser), parser->mResult == Parse_OK))
        parser->mResult = Parse_Error_Write;
    ParseObjectInternal::DestroyOwned(*parser);
    return parser->mResult;
}
