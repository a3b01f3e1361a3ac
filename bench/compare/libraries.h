// The libraries compared, each with the way it reads the scene into records and, where it
// has one, the way it writes the scene.
#ifndef ZELPARSE_COMPARE_LIBRARIES_H
#define ZELPARSE_COMPARE_LIBRARIES_H

#include <cstdint>
#include <string>

#include "scene.h"

namespace compare {

// What a writer starts from: its own file of the scene (the libraries that hold a document
// read it before the measurement) and the number of sections (the others build the records).
struct WriteJob {
    const char* input;
    const char* output;
    uint64_t sections;
};

struct Library {
    const char* name;
    Format format;
    const char* reads;   // how it reads, as the table shows it
    const char* writes;  // how it writes; null for a library without a writer
    // Reads the file into records, folding each into checksum; false with error set when it
    // fails. Measures its own work with Measure. Null for a variant that only writes: its
    // output is read back by the parser of its format.
    bool (*parse)(const char* path, Checksum* checksum, std::string* error);
    // Writes the scene to job.output; false with error set when it fails. Measures its own
    // work with Measure.
    bool (*write)(const WriteJob& job, std::string* error);
};

// Every library, zelparse first; count gets their number.
const Library* Libraries(int* count);

bool ZelparseParse(const char* path, Checksum* checksum, std::string* error);
bool ZelparseWrite(const WriteJob& job, std::string* error);
bool ZelparseSaveWrite(const WriteJob& job, std::string* error);
bool RapidjsonParse(const char* path, Checksum* checksum, std::string* error);
bool RapidjsonWrite(const WriteJob& job, std::string* error);
bool LibconfigParse(const char* path, Checksum* checksum, std::string* error);
bool LibconfigWrite(const WriteJob& job, std::string* error);
bool LibconfuseParse(const char* path, Checksum* checksum, std::string* error);
bool LibconfuseWrite(const WriteJob& job, std::string* error);
bool InihParse(const char* path, Checksum* checksum, std::string* error);

}  // namespace compare

#endif  // ZELPARSE_COMPARE_LIBRARIES_H
