// The save stream: a temporary file beside the target, put in the target's place at the end.
#if defined(_WIN32)
#define _CRT_RAND_S  // rand_s, from the system's random number source
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#endif

#include "save_file_io.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform_io.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#define ZEL_GETPID _getpid
#define ZEL_TEMPORARY_FLAGS (_O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT)
#define ZEL_PROBE_FLAGS (_O_WRONLY | _O_BINARY | _O_NOINHERIT)
#define ZEL_PRIVATE_PERMISSIONS (_S_IREAD | _S_IWRITE)
#else
#include <sys/random.h>
#define ZEL_GETPID getpid
// O_EXCL makes a new file or fails, and fails on a link too; O_NOFOLLOW says so twice.
#define ZEL_TEMPORARY_FLAGS (O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC)
#define ZEL_PROBE_FLAGS (O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)
#define ZEL_PRIVATE_PERMISSIONS 0600
#endif

namespace {

#if defined(_WIN32)
// Room for a full path; the system's ANSI file functions take far less.
constexpr size_t kPathSize = 4096;
#else
// realpath writes up to PATH_MAX bytes.
constexpr size_t kPathSize = PATH_MAX;
#endif

// Links followed to find the target before the path counts as a loop, as the system counts.
constexpr int kMaxLinks = 40;

// The temporary file's name: a dot, the target's name cut to kNameBytes bytes, a dot, 16 hex
// digits of randomness and ".tmp" (".settings.cfg.3f9a0c41d2e87b65.tmp"), so that a file left
// by a crash tells whose it was. A name taken already is tried again with new digits.
constexpr size_t kNameBytes = 32;
constexpr size_t kDigits = 16;
constexpr char kSuffix[] = ".tmp";
constexpr int kAttempts = 64;

uint64_t Mix(uint64_t bits) {
    bits ^= bits >> 30;
    bits *= 0xbf58476d1ce4e5b9u;
    bits ^= bits >> 27;
    bits *= 0x94d049bb133111ebu;
    return bits ^ (bits >> 31);
}

// 64 bits from the system's random number source; without one, from the clock, the process
// and a counter, which still differ from every name this process tried before.
uint64_t RandomBits() {
#if defined(_WIN32)
    unsigned int high = 0, low = 0;
    if (rand_s(&high) == 0 && rand_s(&low) == 0) return (static_cast<uint64_t>(high) << 32) | low;
#else
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
#endif
    static std::atomic<uint64_t> counter{0};
    const uint64_t now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint64_t process = static_cast<uint64_t>(ZEL_GETPID());
    return Mix(now ^ (process << 40) ^ Mix(counter.fetch_add(1) + 1));
}

bool IsSeparator(char c) {
#if defined(_WIN32)
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// The file that path names, as an absolute path in target (kPathSize bytes). On POSIX every
// symbolic link is followed, a link to a file not made yet included, so the file written is
// the one a plain open would write. False when the target cannot be found out this way (a
// device name on Windows, a folder that cannot be searched, a loop of links): the path is then
// written in place.
bool ResolveTarget(const char* path, char* target) {
#if defined(_WIN32)
    if (!_fullpath(target, path, kPathSize)) return false;
    // Device names (NUL, CON, COM1) come back in the device namespace: no file to replace.
    return std::strncmp(target, "\\\\.\\", 4) != 0 && std::strncmp(target, "\\\\?\\", 4) != 0;
#else
    char current[kPathSize];
    if (std::strlen(path) >= sizeof current) return false;
    std::strcpy(current, path);
    for (int links = 0; links <= kMaxLinks; ++links) {
        if (realpath(current, target)) return true;
        if (errno != ENOENT) return false;
        // Nothing of that name yet, or a link to nothing: the folder must be there.
        char* slash = std::strrchr(current, '/');
        const char* name = slash ? slash + 1 : current;
        if (*name == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
        char folder[kPathSize];
        if (!slash) {
            std::strcpy(folder, ".");
        } else if (slash == current) {
            std::strcpy(folder, "/");
        } else {
            const size_t length = static_cast<size_t>(slash - current);
            std::memcpy(folder, current, length);
            folder[length] = '\0';
        }
        if (!realpath(folder, target)) return false;
        size_t length = std::strlen(target);
        if (target[length - 1] != '/') target[length++] = '/';
        const size_t nameLength = std::strlen(name);
        if (length + nameLength >= kPathSize) return false;
        std::memcpy(target + length, name, nameLength + 1);
        struct stat status;
        if (lstat(target, &status) != 0) return errno == ENOENT;  // a new file
        if (!S_ISLNK(status.st_mode)) return false;               // made meanwhile: look again
        // A link to nothing: the new file is made where it leads, seen from the link's folder.
        char link[kPathSize];
        const ssize_t size = readlink(target, link, sizeof link - 1);
        if (size <= 0) return false;
        const size_t linkLength = static_cast<size_t>(size);
        link[linkLength] = '\0';
        if (link[0] == '/') {
            std::memcpy(current, link, linkLength + 1);
        } else {
            if (length + linkLength >= kPathSize) return false;
            std::memcpy(current, target, length);
            std::memcpy(current + length, link, linkLength + 1);
        }
    }
    return false;  // a loop of links
#endif
}

class SaveFileIO final : public ZelIO {
public:
    SaveFileIO() = default;
    // Removes the new file unless Finish put it in place.
    ~SaveFileIO() override { RemoveTemporary(); }
    SaveFileIO(const SaveFileIO&) = delete;
    SaveFileIO& operator=(const SaveFileIO&) = delete;

    zelparse::SaveStart Open(const char* path);
    bool Finish(bool keep);

    const char* ClassName() const override { return "SaveFileIO"; }
    int64_t Read(void* buffer, uint64_t count) override;
    int64_t Write(const void* data, uint64_t count) override;
    int64_t Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override;
    int64_t GetPosition() override { return mHandle >= 0 ? mPosition : -1; }
    bool Close() override {
        mWriting = false;
        return true;
    }
    bool CanSeek() const override { return mHandle >= 0; }
    int32_t GetError() const override { return mError; }
    const char* GetErrorString() const override { return mErrorText; }

private:
    bool Fail(int error, const char* what);
    void RemoveTemporary();

    int mHandle = -1;
    bool mWriting = false;
    // The target's path and the new file's, in one block; the folder is the target's path up
    // to mFolderLength.
    char* mPaths = nullptr;
    const char* mTarget = nullptr;
    const char* mTemporary = nullptr;
    size_t mFolderLength = 0;
    // The old file's permission bits and owner, for the new one; none for a new file.
    bool mHadOldFile = false;
    uint32_t mOldMode = 0;
    int64_t mOldOwner = -1;
    int64_t mOldGroup = -1;
    int64_t mPosition = 0;
    int32_t mError = 0;
    const char* mErrorText = "";
};

bool SaveFileIO::Fail(int error, const char* what) {
    mError = error ? error : -1;
    mErrorText = what;
    return false;
}

void SaveFileIO::RemoveTemporary() {
    if (mHandle >= 0) ZEL_CLOSE(mHandle);
    mHandle = -1;
    mWriting = false;
    if (mTemporary) ZEL_UNLINK(mTemporary);
    delete[] mPaths;
    mPaths = nullptr;
    mTarget = mTemporary = nullptr;
}

using zelparse::SaveStart;

SaveStart SaveFileIO::Open(const char* path) {
    if (mPaths || !path) {
        Fail(EINVAL, "invalid open");
        return SaveStart::Refused;
    }
    char target[kPathSize];
    if (!ResolveTarget(path, target)) return SaveStart::InPlace;
    // A path that ends in a separator names a folder (Windows' stat takes it for none).
    if (IsSeparator(target[std::strlen(target) - 1])) {
        Fail(EISDIR, "open failed");
        return SaveStart::Refused;
    }

    ZEL_STAT_STRUCT status;
    if (ZEL_STAT(target, &status) == 0) {
        if ((status.st_mode & S_IFMT) == S_IFDIR) {
            Fail(EISDIR, "open failed");
            return SaveStart::Refused;
        }
        if ((status.st_mode & S_IFMT) != S_IFREG) return SaveStart::InPlace;
        // The old file must take a write, as it had to when it was truncated: a file the
        // caller may not write is refused, never replaced.
        const int probe = ZEL_OPEN(target, ZEL_PROBE_FLAGS);
        if (probe < 0) {
            Fail(errno, "open failed");
            return SaveStart::Refused;
        }
        ZEL_CLOSE(probe);
        mHadOldFile = true;
        mOldMode = static_cast<uint32_t>(status.st_mode) & 07777u;
        mOldOwner = static_cast<int64_t>(status.st_uid);
        mOldGroup = static_cast<int64_t>(status.st_gid);
    } else if (errno != ENOENT) {
        return SaveStart::InPlace;
    }

    const size_t targetLength = std::strlen(target);
    size_t folderLength = targetLength;
    while (folderLength > 0 && !IsSeparator(target[folderLength - 1])) --folderLength;
    size_t nameBytes = targetLength - folderLength;
    if (nameBytes > kNameBytes) nameBytes = kNameBytes;
    const size_t temporaryLength = folderLength + 1 + nameBytes + 1 + kDigits + sizeof kSuffix - 1;
    char* paths = new (std::nothrow) char[targetLength + 1 + temporaryLength + 1];
    if (!paths) return SaveStart::NoMemory;
    std::memcpy(paths, target, targetLength + 1);
    char* temporary = paths + targetLength + 1;
    char* at = temporary;
    std::memcpy(at, target, folderLength);
    at += folderLength;
    *at++ = '.';
    std::memcpy(at, target + folderLength, nameBytes);
    at += nameBytes;
    *at++ = '.';
    char* digits = at;
    std::memcpy(digits + kDigits, kSuffix, sizeof kSuffix);
    mPaths = paths;
    mTarget = paths;
    mTemporary = nullptr;
    mFolderLength = folderLength;

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        uint64_t bits = RandomBits();
        for (size_t i = 0; i < kDigits; ++i, bits >>= 4) digits[i] = "0123456789abcdef"[bits & 0xf];
        // The old file's bits come at the end, when the content is complete; until then the
        // file is the caller's alone. A new file gets the bits any new file gets.
        const int handle = ZEL_OPEN(temporary, ZEL_TEMPORARY_FLAGS,
                                    mHadOldFile ? ZEL_PRIVATE_PERMISSIONS : ZEL_CREATE_PERMISSIONS);
        if (handle >= 0) {
            mHandle = handle;
            mTemporary = temporary;
            mWriting = true;
            mPosition = 0;
            mError = 0;
            mErrorText = "";
            return SaveStart::Saving;
        }
        if (errno == EEXIST) continue;
        const int error = errno;
        RemoveTemporary();
        // A folder that takes no new file: the file is written in place, as before.
        if (error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG)
            return SaveStart::InPlace;
        Fail(error, "open failed");
        return SaveStart::Refused;
    }
    RemoveTemporary();
    Fail(EEXIST, "open failed");
    return SaveStart::Refused;
}

bool SaveFileIO::Finish(bool keep) {
    if (!keep) {
        RemoveTemporary();
        return true;
    }
    if (!mTemporary) return false;
    mWriting = false;
#if defined(_WIN32)
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(mHandle)))) {
        Fail(EIO, "sync failed");
        RemoveTemporary();
        return false;
    }
    // An open file cannot be renamed: the handle goes first.
    const int handle = mHandle;
    mHandle = -1;
    if (ZEL_CLOSE(handle) != 0) {
        Fail(errno, "close failed");
        RemoveTemporary();
        return false;
    }
    if (!MoveFileExA(mTemporary, mTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail(EIO, "rename failed");
        RemoveTemporary();
        return false;
    }
    mTemporary = nullptr;
    RemoveTemporary();
    return true;
#else
    if (fsync(mHandle) != 0) {
        Fail(errno, "sync failed");
        RemoveTemporary();
        return false;
    }
    if (mHadOldFile) {
        struct stat status;
        if (fstat(mHandle, &status) != 0) {
            Fail(errno, "stat failed");
            RemoveTemporary();
            return false;
        }
        // The old file's group and owner where the system lets them be given (only root may
        // give a file away); first, since a change of owner clears the set-user-ID bits.
        if (static_cast<int64_t>(status.st_gid) != mOldGroup &&
            fchown(mHandle, static_cast<uid_t>(-1), static_cast<gid_t>(mOldGroup)) != 0) {
            // the group stays the caller's
        }
        if (static_cast<int64_t>(status.st_uid) != mOldOwner &&
            fchown(mHandle, static_cast<uid_t>(mOldOwner), static_cast<gid_t>(-1)) != 0) {
            // the owner stays the caller's
        }
        // Asked only when they differ, so that a file system without permission bits (they
        // come from how it is mounted) is not refused for bits it would give anyway.
        const bool sameBits =
            fstat(mHandle, &status) == 0 && (static_cast<uint32_t>(status.st_mode) & 07777u) == mOldMode;
        if (!sameBits && fchmod(mHandle, static_cast<mode_t>(mOldMode)) != 0) {
            Fail(errno, "mode failed");
            RemoveTemporary();
            return false;
        }
    }
    const int handle = mHandle;
    mHandle = -1;
    if (ZEL_CLOSE(handle) != 0) {
        Fail(errno, "close failed");
        RemoveTemporary();
        return false;
    }
    if (rename(mTemporary, mTarget) != 0) {
        Fail(errno, "rename failed");
        RemoveTemporary();
        return false;
    }
    mTemporary = nullptr;
    // The rename is on the disk once the folder is. A folder this process may not read (it may
    // still write it) cannot be opened to be flushed, and some file systems flush no folders.
    mPaths[mFolderLength > 1 ? mFolderLength - 1 : mFolderLength] = '\0';
    bool synced = true;
    const int folder = ZEL_OPEN(mPaths, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        if (fsync(folder) != 0 && errno != EINVAL && errno != ENOTSUP)
            synced = Fail(errno, "folder sync failed");
        ZEL_CLOSE(folder);
    }
    RemoveTemporary();
    return synced;
#endif
}

int64_t SaveFileIO::Read(void*, uint64_t) {
    Fail(EBADF, "read failed");
    return -1;
}

int64_t SaveFileIO::Write(const void* data, uint64_t count) {
    if (mHandle < 0 || !mWriting) {
        Fail(EBADF, "write failed");
        return -1;
    }
    int error = 0;
    const int64_t done = zelparse::WriteChunks(mHandle, data, count, &error);
    if (done < 0) {
        Fail(error, "write failed");
        return -1;
    }
    mPosition += done;
    return done;
}

int64_t SaveFileIO::GetSize() {
    if (mHandle < 0) return 0;
    ZEL_STAT_STRUCT status;
    if (ZEL_FSTAT(mHandle, &status) != 0) return 0;
    return static_cast<int64_t>(status.st_size);
}

int64_t SaveFileIO::Seek(int64_t offset, int32_t origin) {
    const int whence = origin == Zel_Seek_Set       ? SEEK_SET
                       : origin == Zel_Seek_Current ? SEEK_CUR
                       : origin == Zel_Seek_End     ? SEEK_END
                                                    : -1;
    if (mHandle < 0 || whence < 0) {
        Fail(EINVAL, "seek failed");
        return -1;
    }
    const auto position = ZEL_SEEK(mHandle, offset, whence);
    if (position < 0) {
        Fail(errno, "seek failed");
        return -1;
    }
    mPosition = static_cast<int64_t>(position);
    return mPosition;
}

}  // namespace

namespace zelparse {

std::unique_ptr<ZelIO> OpenSave(const char* path, SaveStart& start, int32_t* error) {
    std::unique_ptr<SaveFileIO> save(new (std::nothrow) SaveFileIO());
    if (!save) {
        start = SaveStart::NoMemory;
        return nullptr;
    }
    start = save->Open(path);
    if (error) *error = start == SaveStart::Refused ? save->GetError() : 0;
    if (start != SaveStart::Saving) return nullptr;
    return save;
}

bool FinishSave(ZelIO* stream, bool keep) {
    SaveFileIO* save = dynamic_cast<SaveFileIO*>(stream);
    return !save || save->Finish(keep);
}

}  // namespace zelparse
