// Why an open made no object, as a short fixed text, kept for the thread that opened: the
// openers have no object to keep it in, and sErrorCode is one for the whole process.
#ifndef ZELPARSE_OPEN_FAILURE_H
#define ZELPARSE_OPEN_FAILURE_H

#include <cstdint>

namespace zelparse {

// The texts of the failures that are not the system's.
extern const char kNoFailure[];    // ""
extern const char kNoMemory[];     // out of memory
extern const char kNoStream[];     // a null stream
extern const char kNoPath[];       // a null path
extern const char kPathTooLong[];  // a path of 1024 bytes or more
extern const char kCannotOpen[];   // a failure the system gave no number for

// The text for a system error number (errno; on Windows the C runtime's, which it takes from
// GetLastError) that an open of a file for reading, or for writing, failed with.
const char* OpenErrorText(int32_t error, bool writing);

// The calling thread's latest open: kNoFailure after one that made an object.
void SetOpenFailure(const char* text);

}  // namespace zelparse

#endif  // ZELPARSE_OPEN_FAILURE_H
