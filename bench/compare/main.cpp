// zelparse_compare: the side-by-side comparison of zelparse with other configuration and JSON
// parsers on one scene. "run" generates the scene in every library's syntax and runs each
// library's parse and write in a process of its own (this program again, in one of the child
// modes below), best of several runs, and prints the table; see runner.cpp for its options.
//
//   zelparse_compare run [--size-mb 34 | --sections N] [--runs 5] [--libs zelparse,rapidjson,...]
//                        [--parse-only | --write-only] [--callgrind] [--dir DIR] [--keep]
//   zelparse_compare parse LIBRARY FILE            (a child: prints the checksum and the time)
//   zelparse_compare write LIBRARY INPUT OUTPUT N  (a child: prints the time)
//   zelparse_compare idle                          (a child that does nothing: the base RSS)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libraries.h"
#include "measure.h"
#include "runner.h"

namespace compare {

namespace {

// clang-format off
const Library kLibraries[] = {
    {"zelparse", Format::Zelparse, "ParseOpenFile + Parse, typed table", "writers over ZelBufIO(ZelFileIO)", ZelparseParse, ZelparseWrite},
    {"zelparse-save", Format::Zelparse, nullptr, "ParseOpenWriteFile (flush + rename)", nullptr, ZelparseSaveWrite},
    {"rapidjson", Format::Json, "file read, then SAX Reader", "PrettyWriter into FileWriteStream", RapidjsonParse, RapidjsonWrite},
    {"libconfig", Format::Libconfig, "readFile + lookupValue", "writeFile", LibconfigParse, LibconfigWrite},
    {"libconfuse", Format::Libconfuse, "cfg_parse + cfg_get*", "cfg_print", LibconfuseParse, LibconfuseWrite},
    {"inih", Format::Ini, "ini_parse, a callback per line", nullptr, InihParse, nullptr},
};
// clang-format on

const Library* Find(const char* name) {
    for (const Library& library : kLibraries)
        if (std::strcmp(library.name, name) == 0) return &library;
    return nullptr;
}

int Fail(const char* library, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", library, error.c_str());
    return 1;
}

int ParseChild(const Library& library, const char* path) {
    if (!library.parse) return Fail(library.name, "does not parse");
    Checksum checksum;
    std::string error;
    if (!library.parse(path, &checksum, &error)) return Fail(library.name, error);
    std::printf("checksum %016llx sections %llu seconds %.9f\n",
                static_cast<unsigned long long>(checksum.Value()),
                static_cast<unsigned long long>(checksum.Count()), MeasuredSeconds());
    return 0;
}

int WriteChild(const Library& library, const char* input, const char* output, const char* sections) {
    if (!library.write) return Fail(library.name, "has no writer");
    WriteJob job{input, output, std::strtoull(sections, nullptr, 10)};
    std::string error;
    if (!library.write(job, &error)) return Fail(library.name, error);
    std::printf("seconds %.9f\n", MeasuredSeconds());
    return 0;
}

}  // namespace

const Library* Libraries(int* count) {
    *count = static_cast<int>(sizeof kLibraries / sizeof kLibraries[0]);
    return kLibraries;
}

}  // namespace compare

int main(int argc, char** argv) {
    using namespace compare;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run") return Run(argc - 2, argv + 2);
    if (mode == "idle") return 0;
    if ((mode == "parse" && argc == 4) || (mode == "write" && argc == 6)) {
        const Library* library = Find(argv[2]);
        if (!library) return Fail(argv[2], "no such library");
        return mode == "parse" ? ParseChild(*library, argv[3])
                               : WriteChild(*library, argv[3], argv[4], argv[5]);
    }
    std::fprintf(stderr,
                 "usage: zelparse_compare run [--size-mb MB | --sections N] [--runs N] [--libs A,B,...] "
                 "[--parse-only | "
                 "--write-only] [--callgrind] [--dir DIR] [--keep]\n");
    return 2;
}
