// The reason of the calling thread's latest open, and the texts of the system's reasons.
#include "open_failure.h"

#include <cerrno>

#include "zelparse.h"

namespace zelparse {

const char kNoFailure[] = "";
const char kNoMemory[] = "out of memory";
const char kNoStream[] = "no stream given";
const char kNoPath[] = "no path given";
const char kPathTooLong[] = "the path is 1024 bytes or longer";
const char kCannotOpen[] = "the system refused to open it";

namespace {

// A plain pointer to a fixed text: nothing to construct or destroy per thread.
thread_local const char* tOpenFailure = kNoFailure;

}  // namespace

const char* OpenErrorText(int32_t error, bool writing) {
    switch (error) {
    case ENOENT:
        // A file to be written is made when it is not there: it is its folder that is missing.
        return writing ? "no such folder" : "no such file";
    case ENOTDIR: return "a part of the path is not a folder";
    case EISDIR: return "it is a folder";
    case EACCES:
    case EPERM: return "no permission";
    case EROFS: return "the file system is read-only";
    case ENAMETOOLONG: return "the path is too long for the system";
    case ELOOP: return "too many symbolic links";
    case EMFILE:
    case ENFILE: return "too many open files";
    case ENOMEM: return kNoMemory;
    case EEXIST: return "no new file could be made beside it";
    case ENOSPC: return "no space left on the device";
    case ETXTBSY: return "the file is busy";
    default: return kCannotOpen;
    }
}

void SetOpenFailure(const char* text) { tOpenFailure = text ? text : kNoFailure; }

}  // namespace zelparse

const char* ParseOpenFailureText() { return zelparse::tOpenFailure; }
