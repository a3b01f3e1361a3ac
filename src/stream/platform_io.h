// The system's file calls as the file streams make them: the POSIX names, or on Windows the C
// runtime's, whose sizes and positions are 64-bit too. Nothing outside the stream folder
// includes this header.
#ifndef ZELPARSE_PLATFORM_IO_H
#define ZELPARSE_PLATFORM_IO_H

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END
#include <limits>

#if defined(_WIN32)
#include <io.h>
#define ZEL_OPEN _open
#define ZEL_READ _read
#define ZEL_WRITE _write
#define ZEL_CLOSE _close
#define ZEL_SEEK _lseeki64
#define ZEL_UNLINK _unlink
#define ZEL_STAT_STRUCT struct _stat64
#define ZEL_STAT _stat64
#define ZEL_FSTAT _fstat64
#define ZEL_BINARY _O_BINARY
#define ZEL_CREATE_PERMISSIONS (_S_IREAD | _S_IWRITE)
typedef unsigned int ZelChunk;  // _read and _write take an unsigned int count
#else
#include <unistd.h>
#define ZEL_OPEN open
#define ZEL_READ read
#define ZEL_WRITE write
#define ZEL_CLOSE close
#define ZEL_SEEK lseek
#define ZEL_UNLINK unlink
#define ZEL_STAT_STRUCT struct stat
#define ZEL_STAT stat
#define ZEL_FSTAT fstat
#define ZEL_BINARY 0
#define ZEL_CREATE_PERMISSIONS 0666  // less the umask, as for any new file
typedef size_t ZelChunk;
#endif

namespace zelparse {

// Largest count handed to one system read or write.
constexpr uint64_t kMaxChunk = 1u << 30;
typedef decltype(ZEL_READ(0, nullptr, 0)) ZelChunkResult;  // int on Windows
static_assert(kMaxChunk <= static_cast<uint64_t>(std::numeric_limits<ZelChunk>::max()) &&
                  kMaxChunk <= static_cast<uint64_t>(std::numeric_limits<ZelChunkResult>::max()),
              "a chunk fits the count and the result of one system read or write");
// Files may be larger than 2 GiB: positions and sizes have 64 bits, also on Windows, where
// long has 32 (hence _lseeki64 and _fstat64 there).
static_assert(sizeof(ZEL_SEEK(0, 0, SEEK_SET)) == sizeof(int64_t), "64-bit file positions");
static_assert(sizeof(static_cast<ZEL_STAT_STRUCT*>(nullptr)->st_size) == sizeof(int64_t),
              "64-bit file sizes");

// Writes count bytes to the handle, in chunks the system takes and again after an interrupted
// call: count, or -1 with the error number in *error (EIO for a call that wrote nothing).
inline int64_t WriteChunks(int handle, const void* data, uint64_t count, int* error) {
    const char* in = static_cast<const char*>(data);
    uint64_t done = 0;
    while (done < count) {
        uint64_t chunk = count - done < kMaxChunk ? count - done : kMaxChunk;
        auto put = ZEL_WRITE(handle, in + done, static_cast<ZelChunk>(chunk));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            *error = put < 0 ? errno : EIO;
            return -1;
        }
        done += static_cast<uint64_t>(put);
    }
    return static_cast<int64_t>(done);
}

}  // namespace zelparse

#endif  // ZELPARSE_PLATFORM_IO_H
