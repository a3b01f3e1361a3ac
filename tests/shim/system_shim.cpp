// The stand-ins of system_shim.h. Each passes its call on to the next definition after this
// library (the sanitizers' interceptor, or the C library's own) unless told otherwise.
#include "system_shim.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using system_shim::Sync;

// One instance serves the whole process, and any thread may flush or ask for random bytes, so
// every read or change of these fields happens under lock. failFiles and failFolders hold the
// error number to fail with, where 0 means let through.
struct State {
    std::mutex lock;
    std::vector<Sync> syncs;
    int failFiles = 0;
    int failFolders = 0;
    uint64_t bits = 0;
    int forced = 0;  // calls of getrandom still to give bits; -1 every one
    int failed = 0;  // calls of getrandom still to fail; -1 every one
    int randomCalls = 0;
};

// Built on first use, so a flush made before this library's own static objects are set up still
// finds a ready state.
State& TheState() {
    static State* state = new State;  // never destroyed: calls may come while the process ends
    return *state;
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Records the flush of fd; the error number it is to fail with, or 0.
int RecordSync(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    // readlink writes no terminating NUL, so the path is built from the returned length. On
    // failure the length is -1 and the path is recorded as empty.
    const ssize_t length = readlink(link, path, sizeof path - 1);
    struct stat status;
    // A descriptor that fstat refuses counts as a file, so failFiles applies to it.
    const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    State& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.syncs.push_back(
        {length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string(), folder});
    return folder ? state.failFolders : state.failFiles;
}

// True while calls remain: 2 gives true, true, then false, and -1 gives true forever because it is
// not decremented. It changes shared state, so the caller must hold the lock.
bool Countdown(int& times) {
    if (times == 0) return false;
    if (times > 0) --times;
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
    // With an error set, the real flush is not made at all.
    if (const int error = RecordSync(fd)) {
        errno = error;
        return -1;
    }
    // Looked up once, at the first call that is let through.
    static auto next = Next<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" __attribute__((visibility("default"))) int fdatasync(int fd) {
    if (const int error = RecordSync(fd)) {
        errno = error;
        return -1;
    }
    static auto next = Next<int (*)(int)>("fdatasync");
    return next(fd);
}

extern "C" __attribute__((visibility("default"))) ssize_t getrandom(void* buffer, size_t length,
                                                                    unsigned flags) {
    State& state = TheState();
    {
        // The block releases the lock before the real call below, which may wait for entropy.
        std::lock_guard<std::mutex> hold(state.lock);
        ++state.randomCalls;
        // A failing call returns before the forced count is touched. With failed 1 and forced 1,
        // the first call fails and the second still gets the bits.
        if (Countdown(state.failed)) {
            errno = EAGAIN;
            return -1;
        }
        if (Countdown(state.forced)) {
            unsigned char* out = static_cast<unsigned char*>(buffer);
            // Lowest byte first, starting over every 8 bytes: bits 0x0102 gives 02 01 and six
            // zeros, then 02 again.
            for (size_t i = 0; i < length; ++i)
                out[i] = static_cast<unsigned char>(state.bits >> (8 * (i % 8)));
            return static_cast<ssize_t>(length);
        }
    }
    static auto next = Next<ssize_t (*)(void*, size_t, unsigned)>("getrandom");
    return next(buffer, length, flags);
}

namespace system_shim {

// bits keeps its old value, which is not read while forced is 0.
void Reset() {
    State& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.syncs.clear();
    state.failFiles = state.failFolders = 0;
    state.forced = state.failed = 0;
    state.randomCalls = 0;
}

// Returns a copy made under the lock, so later flushes do not change what the caller holds.
std::vector<Sync> Syncs() {
    State& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.syncs;
}

void FailSyncs(bool folder, int error) {
    State& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    (folder ? state.failFolders : state.failFiles) = error;
}

void ForceRandom(uint64_t bits, int times) {
    State& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.bits = bits;
    state.forced = times;
}

void FailRandom(int times) {
    State& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.failed = times;
}

int RandomCalls() {
    State& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.randomCalls;
}

}  // namespace system_shim
