// The stream ParseOpenWriteFile writes a file through: a new file beside the target, which
// takes the target's place only when the whole save went well, so that a save that fails
// leaves the old file as it was. Nothing outside the library includes this header.
//
// The stream's class lives in save_file_io.cpp alone: a class derived from an exported class
// would have its type information exported from the Windows DLL.
#ifndef ZELPARSE_SAVE_FILE_IO_H
#define ZELPARSE_SAVE_FILE_IO_H

#include <memory>

#include "zelio.h"

namespace zelparse {

// What OpenSave made of a path.
enum class SaveStart {
    Saving,   // the new file is open: write through the stream, then FinishSave
    InPlace,  // no file to replace (a device, a pipe, a file in a folder that takes no new
              // file): the caller writes the path itself, as a plain file stream does
    Refused,  // the path cannot be written (a folder, a file the caller may not write)
    NoMemory,
};

// Fixes the target, the file the path names with every symbolic link followed, as an absolute
// path (a link stays a link: the file it leads to is replaced), checks that it may be written
// as a truncating open would, and creates the new file in its folder: under a name no one can
// guess, made exclusively, never through a link. The stream, for Saving; null for the rest.
// The stream ClassName "SaveFileIO" writes only (Read fails) and its Close ends the writing
// but keeps the file open for FinishSave. Destroyed before FinishSave puts it in place, it
// removes the new file and leaves the target as it was. For Refused, *error (when error is
// not null) gets the system's error number of the refusal: EISDIR for a folder, the probe's or
// the new file's errno, EEXIST when no free name was found.
std::unique_ptr<ZelIO> OpenSave(const char* path, SaveStart& start, int32_t* error = nullptr);

// Ends the save that stream writes. With keep, puts the new file in the target's place:
// flushes it to the disk, gives it the old file's permission bits (and, where the system lets
// it, the old owner and group), renames it over the target and flushes the folder. False when
// any of that fails; the new file is then removed and the old file left as it was, except
// when only the folder's flush failed (the new file is in place, but maybe not yet on the
// disk). Without keep, the new file is removed and the target never touched. Only the first
// call acts (a later one with keep gives false). A stream that is no save stream is left
// alone: true.
bool FinishSave(ZelIO* stream, bool keep);

}  // namespace zelparse

#endif  // ZELPARSE_SAVE_FILE_IO_H
