// A file stream over the system's file descriptors, always in binary mode.
#include <cerrno>
#include <cstring>

#include "platform_io.h"
#include "zelio.h"

namespace {

using zelparse::kMaxChunk;

// Accepts only these exact combinations. Writing without Create needs an existing file and keeps
// its content; with Create the file is made or emptied. Create without Write is refused.
bool OpenFlags(int32_t mode, int& flags) {
    switch (mode) {
    case Zel_Mode_Read: flags = O_RDONLY; return true;
    case Zel_Mode_Write: flags = O_WRONLY; return true;
    case Zel_Mode_Write | Zel_Mode_Create: flags = O_WRONLY | O_CREAT | O_TRUNC; return true;
    case Zel_Mode_Read | Zel_Mode_Write: flags = O_RDWR; return true;
    case Zel_Mode_Read | Zel_Mode_Write | Zel_Mode_Create: flags = O_RDWR | O_CREAT | O_TRUNC; return true;
    default: return false;
    }
}

// Whether path names a folder, also with separators at its end (which Windows' stat takes for
// no folder).
bool IsFolder(const char* path) {
    size_t length = std::strlen(path);
    while (length > 1 && (path[length - 1] == '/' || path[length - 1] == '\\')) --length;
    char folder[4096];
    // A path too long for the copy counts as no folder, so Open keeps the system's own error.
    if (length >= sizeof folder) return false;
    std::memcpy(folder, path, length);
    folder[length] = '\0';
    ZEL_STAT_STRUCT info;
    return ZEL_STAT(folder, &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

}  // namespace

struct ZelFileIO::Internal {
    // Records the failure; false, for the caller to return.
    static bool Fail(ZelFileIO& file, int32_t error, const char* what) {
        // Never stores 0, so a recorded failure can be told from no error.
        file.mError = error ? error : -1;
        file.mErrorText = what;
        return false;
    }
};

ZelFileIO::~ZelFileIO() { ZelFileIO::Close(); }

const char* ZelFileIO::ClassName() const { return "ZelFileIO"; }

bool ZelFileIO::Open(const char* path, int32_t mode) {
    int flags = 0;
    // On a stream already open this records the error but leaves the open file and its position
    // alone.
    if (IsOpen() || !path || !OpenFlags(mode, flags)) return Internal::Fail(*this, EINVAL, "invalid open");
    int handle = ZEL_OPEN(path, flags | ZEL_BINARY, ZEL_CREATE_PERMISSIONS);
    if (handle < 0) {
        // Windows refuses a folder as it refuses a file the caller may not read: the error
        // tells which it was.
        const int error = errno;
        return Internal::Fail(*this, error == EACCES && IsFolder(path) ? EISDIR : error, "open failed");
    }
    // A folder opens for reading on POSIX, yet every read of it fails: it is refused here, as
    // Windows refuses it.
    ZEL_STAT_STRUCT info;
    if (ZEL_FSTAT(handle, &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR) {
        // mHandle does not hold this descriptor yet, so Close would not release it.
        ZEL_CLOSE(handle);
        return Internal::Fail(*this, EISDIR, "open failed");
    }
    // The stream's state changes only after every check has passed.
    mHandle = handle;
    mMode = mode;
    mPosition = 0;
    mError = 0;
    mErrorText = "";
    return true;
}

bool ZelFileIO::Open(const ZelPath* path, int32_t mode) {
    if (!path) return Internal::Fail(*this, EINVAL, "invalid open");
    return Open(path->Text(), mode);
}

int64_t ZelFileIO::Read(void* buffer, uint64_t count) {
    if (!IsOpen() || !(mMode & Zel_Mode_Read)) {
        Internal::Fail(*this, EBADF, "read failed");
        return -1;
    }
    char* out = static_cast<char*>(buffer);
    uint64_t done = 0;
    while (done < count) {
        // One system call takes a limited count, so a large request is split into chunks of at
        // most kMaxChunk.
        uint64_t chunk = count - done < kMaxChunk ? count - done : kMaxChunk;
        auto got = ZEL_READ(mHandle, out + done, static_cast<ZelChunk>(chunk));
        if (got < 0) {
            // A signal interrupted the call before any data came: the same chunk is asked for
            // again.
            if (errno == EINTR) continue;
            Internal::Fail(*this, errno, "read failed");
            // Bytes from earlier chunks are still handed over, with the error recorded; -1 means
            // nothing was read.
            if (done == 0) return -1;
            break;
        }
        if (got == 0) break;
        done += static_cast<uint64_t>(got);
        if (static_cast<uint64_t>(got) < chunk) break;  // a pipe or a terminal gives what it has
    }
    // Also counts the bytes read before a failure, since the descriptor has moved past them.
    mPosition += static_cast<int64_t>(done);
    return static_cast<int64_t>(done);
}

int64_t ZelFileIO::Write(const void* data, uint64_t count) {
    if (!IsOpen() || !(mMode & Zel_Mode_Write)) {
        Internal::Fail(*this, EBADF, "write failed");
        return -1;
    }
    int error = 0;
    const int64_t done = zelparse::WriteChunks(mHandle, data, count, &error);
    if (done < 0) {
        Internal::Fail(*this, error, "write failed");
        return -1;
    }
    mPosition += done;
    return done;
}

int64_t ZelFileIO::Seek(int64_t offset, int32_t origin) {
    int whence = origin == Zel_Seek_Set       ? SEEK_SET
                 : origin == Zel_Seek_Current ? SEEK_CUR
                 : origin == Zel_Seek_End     ? SEEK_END
                                              : -1;
    // An unknown origin became -1 above and is refused here, before the system sees it.
    if (!IsOpen() || whence < 0) {
        Internal::Fail(*this, EINVAL, "seek failed");
        return -1;
    }
    auto position = ZEL_SEEK(mHandle, offset, whence);
    if (position < 0) {
        Internal::Fail(*this, errno, "seek failed");
        return -1;
    }
    // Taken from the system's answer, which is absolute for every origin, so later reads and
    // writes count on from the right place.
    mPosition = static_cast<int64_t>(position);
    return mPosition;
}

int64_t ZelFileIO::GetSize() {
    if (!IsOpen()) return 0;
    ZEL_STAT_STRUCT info;
    // Only a regular file has a size to report. A pipe, a device or a failed query gives 0, the
    // same as an empty file.
    if (ZEL_FSTAT(mHandle, &info) != 0 || (info.st_mode & S_IFMT) != S_IFREG) return 0;
    return static_cast<int64_t>(info.st_size);
}

// Answers from the count kept by Read, Write and Seek, without a system call, so it also works on
// a pipe.
int64_t ZelFileIO::GetPosition() { return IsOpen() ? mPosition : -1; }

bool ZelFileIO::Close() {
    if (!IsOpen()) return true;
    int handle = mHandle;
    // Forgotten before the close, even if that fails: the system may give the number to another
    // file, which a second close would then hit. It also makes the destructor's call harmless
    // after an explicit Close.
    mHandle = -1;
    mMode = 0;
    if (ZEL_CLOSE(handle) != 0) return Internal::Fail(*this, errno, "close failed");
    return true;
}

// A seek by 0 from the current place moves nothing but fails on a pipe, which makes it a test.
bool ZelFileIO::CanSeek() const { return IsOpen() && ZEL_SEEK(mHandle, 0, SEEK_CUR) >= 0; }

int32_t ZelFileIO::GetError() const { return mError; }
const char* ZelFileIO::GetErrorString() const { return mErrorText; }
