// A shared library that the save tests link ahead of the C library, so that its fsync,
// fdatasync and getrandom stand in for the system's, for the library's calls as for the
// test's own (the dynamic linker finds them first, as it would with LD_PRELOAD, and after a
// sanitizer's runtime, which comes before every other library). It records every flush (the
// path of what was flushed, and whether it is a folder), can make flushes fail, and can make
// the random source give bits of the test's choosing, so that a save's new file gets a name
// the test knows. Linux only.
#ifndef ZELPARSE_TEST_SYSTEM_SHIM_H
#define ZELPARSE_TEST_SYSTEM_SHIM_H

#include <cstdint>
#include <string>
#include <vector>

#define SYSTEM_SHIM_API __attribute__((visibility("default")))

namespace system_shim {

struct Sync {
    std::string path;  // as /proc/self/fd shows it when the flush is asked
    bool folder;
};

// Forgets the flushes and random calls recorded, and ends every failure and forced value.
SYSTEM_SHIM_API void Reset();

// The flushes (fsync and fdatasync) since the last reset, in order.
SYSTEM_SHIM_API std::vector<Sync> Syncs();

// From now on every flush of a file (folder false) or of a folder (folder true) fails with
// the error number given; 0 lets them through again. A failed flush is recorded too.
SYSTEM_SHIM_API void FailSyncs(bool folder, int error);

// The next `times` calls of getrandom give bits, repeated to fill the buffer (times -1: every
// call); then the system's source again.
SYSTEM_SHIM_API void ForceRandom(uint64_t bits, int times);
// The next `times` calls of getrandom fail with EAGAIN, as a source with no entropy yet does
// (times -1: every call). Failures come before forced bits.
SYSTEM_SHIM_API void FailRandom(int times);
// The calls of getrandom since the last reset.
SYSTEM_SHIM_API int RandomCalls();

}  // namespace system_shim

#endif
