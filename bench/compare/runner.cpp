// The comparison run. The scene is generated once per format; then every library's parse and
// write runs in a child process of its own (this program, in its parse or write mode), the
// libraries taking turns within each round so that a slow phase of the machine falls on all
// of them. Each parse's checksum must be the one the generator computed from the values, and
// each writer's output, read back by the parser of its format, must give it again: any
// difference fails the run. The table keeps each library's best time and its largest peak
// resident memory (getrusage of the child, which counts nothing of the generator).
//
// Options:
//   --size-mb MB     the size of the zelparse file (10^6 bytes); the others hold as many
//                    sections (default 34)
//   --sections N     exactly N sections instead (the files then have the size they have)
//   --runs N         runs of each child, the best kept (default 5)
//   --libs A,B,...   the libraries (default all: zelparse, zelparse-save, rapidjson,
//                    libconfig, libconfuse, inih)
//   --parse-only, --write-only
//   --callgrind      instead of timing, one run of each child under valgrind's callgrind,
//                    all at once, counting only the measured part: instructions per input
//                    byte for parsing, per output byte for writing
//   --dir DIR        where the files go (default: a new folder in the temporary folder)
//   --keep           keep the files (and the callgrind outputs, for callgrind_annotate)
#include "runner.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../callgrind_total.h"
#include "libraries.h"

namespace compare {

namespace {

namespace fs = std::filesystem;

struct Options {
    double sizeMb = 34;
    // When it is not 0 it takes precedence over sizeMb.
    uint64_t sections = 0;  // 0: as many as sizeMb takes
    int runs = 5;
    // Empty selects every library.
    std::vector<std::string> libs;
    bool parse = true;
    bool write = true;
    bool callgrind = false;
    std::string dir;
    bool keep = false;
};

// ---- Children ------------------------------------------------------------------------------

struct Child {
    // Stays negative when no process could be started; Wait then returns a failed result at once.
    pid_t pid = -1;
    // The read end of the child's stdout pipe, open from Spawn until Wait closes it.
    int out = -1;
};

struct Finished {
    bool ok = false;
    std::string output;
    double rssMb = 0;
};

// Gives the path of the running program, so children start from the same binary whatever the
// working directory or PATH; empty when the link cannot be read. readlink writes no terminator,
// hence the byte held back for it.
std::string SelfPath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    return path;
}

// Starts args[0] with its stdout going into a pipe and returns without waiting, so several
// children can run at once. stderr is inherited, and a child's own error messages appear directly.
// Each child must be handed to Wait once, which closes the pipe and collects the process.
Child Spawn(const std::vector<std::string>& args) {
    Child child;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return child;
    // Pending output is written out before fork, so the child does not begin with a copy of it in
    // its buffers.
    std::fflush(nullptr);
    child.pid = fork();
    if (child.pid == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        std::vector<char*> argv;
        // argv points into the strings of args, which stay alive in the child until execvp
        // replaces the process.
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // Searches PATH for a name without a slash, as "valgrind" needs, and returns only when it
        // fails.
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
        // _exit skips the exit handlers and buffers copied from the parent. The nonzero status
        // makes Wait report the child as failed.
        _exit(127);
    }
    // The parent has to give up its write end, or the read loop in Wait would never see the end of
    // the output.
    close(pipe_ends[1]);
    child.out = pipe_ends[0];
    if (child.pid < 0) {
        close(child.out);
        child.out = -1;
    }
    return child;
}

Finished Wait(Child& child) {
    Finished finished;
    if (child.pid < 0) return finished;
    char block[4096];
    ssize_t got;
    // The pipe is drained before the process is waited for; in the other order, a child that
    // filled the pipe would block on its write while the parent waited for its exit.
    while ((got = read(child.out, block, sizeof block)) > 0)
        finished.output.append(block, static_cast<size_t>(got));
    close(child.out);
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    // wait4 gives the resource usage of this one child, where getrusage would combine all
    // children. A signal may interrupt it, and then it is called again.
    while (wait4(child.pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // A child ended by a signal counts as failed, just like one with a nonzero status.
    finished.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // For example, 51200 KiB becomes 52.4 MB, the same unit of 10^6 bytes as the file sizes.
    finished.rssMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss is in KiB
    return finished;
}

Finished RunChild(const std::vector<std::string>& args) {
    Child child = Spawn(args);
    return Wait(child);
}

// The number after word in a child's output line.
bool Field(const std::string& output, const char* word, std::string* value) {
    // Goes through the output word by word: in "checksum ab sections 10 seconds 0.5", the word
    // "sections" gives "10". The result is false when the word is absent or nothing follows it.
    std::istringstream in(output);
    std::string token;
    while (in >> token)
        if (token == word) return static_cast<bool>(in >> *value);
    return false;
}

double Seconds(const Finished& finished) {
    std::string value;
    // The -1 for a missing time is below any measured one, and the tables show a time that is not
    // positive as a failure.
    return Field(finished.output, "seconds", &value) ? std::strtod(value.c_str(), nullptr) : -1;
}

// The checksum and section count a parse child printed match the scene's.
bool Matches(const Finished& finished, const std::string& expected, uint64_t sections) {
    std::string checksum, count;
    // The checksums are compared as text, which works because the child and Run both print them
    // with %016llx, leading zeros included. A child that failed never matches, whatever it
    // printed.
    return finished.ok && Field(finished.output, "checksum", &checksum) && checksum == expected &&
           Field(finished.output, "sections", &count) &&
           std::strtoull(count.c_str(), nullptr, 10) == sections;
}

// ---- The run -------------------------------------------------------------------------------

struct Row {
    // Points into the static table behind Libraries, so it stays valid for the whole run.
    const Library* library;
    std::string input;  // the library's own scene file
    double inputMb = 0;
    // Negative until a run has succeeded, which is how the first good time is told from a later
    // one.
    double parseSeconds = -1;
    double parseRssMb = 0;
    // Starts true so that a parse that was not asked for does not fail the run; the same goes for
    // writeOk.
    bool parseOk = true;
    double writeSeconds = -1;
    double outputMb = 0;
    double writeRssMb = 0;
    bool writeOk = true;
    double parseInstructions = -1;
    double writeInstructions = -1;
};

// Takes the arguments after "run". An option that needs a value but stands last fails its hasValue
// test and falls through to the error at the end, as an unknown one does.
bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size-mb" && hasValue) {
            options->sizeMb = std::strtod(argv[++i], nullptr);
        } else if (arg == "--sections" && hasValue) {
            options->sections = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--runs" && hasValue) {
            options->runs = std::atoi(argv[++i]);
        } else if (arg == "--libs" && hasValue) {
            // Splits at the commas, so "zelparse,inih" adds two names; a second --libs adds to the
            // list instead of replacing it.
            std::istringstream in(argv[++i]);
            std::string name;
            while (std::getline(in, name, ',')) options->libs.push_back(name);
        } else if (arg == "--dir" && hasValue) {
            options->dir = argv[++i];
        } else if (arg == "--parse-only") {
            options->write = false;
        } else if (arg == "--write-only") {
            options->parse = false;
        } else if (arg == "--callgrind") {
            options->callgrind = true;
        } else if (arg == "--keep") {
            options->keep = true;
        } else {
            std::fprintf(stderr, "unknown option or missing value: %s\n", arg.c_str());
            return false;
        }
    }
    // Text that is no number converts to 0, so it is refused here for the size and the runs.
    // --parse-only together with --write-only clears both flags and is refused too.
    return options->sizeMb > 0 && options->runs > 0 && (options->parse || options->write);
}

// Finds the first library of the format that can parse: zelparse-save, which has no parser, is
// read back by zelparse. The read-back in Run uses the result without a null test, so a format
// with a writer needs a parser in the table.
const Library* ParserOf(Format format) {
    int count;
    const Library* libraries = Libraries(&count);
    for (int i = 0; i < count; ++i)
        if (libraries[i].format == format && libraries[i].parse) return &libraries[i];
    return nullptr;
}

double FileMb(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw, so a file that is missing counts as 0 MB.
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<double>(size) / 1e6;
}

// Counting is off at the start and flips at each entry and exit of the named functions: on when
// compare_measured begins, off while Checksum::Add runs inside it, on again after that, and off
// when compare_measured returns. The name must match the extern "C" function; the star covers the
// parameter list of Add.
std::vector<std::string> CallgrindPrefix(const std::string& output) {
    return {"valgrind",
            "-q",
            "--tool=callgrind",
            "--callgrind-out-file=" + output,
            "--collect-atstart=no",
            "--toggle-collect=compare_measured",
            "--toggle-collect=compare::Checksum::Add*"};
}

// Both sides handle the same sections, so the ratio of the times is the inverse ratio of the
// speeds: 0.2 s for zelparse and 0.5 s for the peer give "2.50". Without a time on either side the
// cell is "-".
std::string Ratio(double zelparse, double peer) {
    if (zelparse <= 0 || peer <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", peer / zelparse);
    return text;
}

void PrintParseTable(const std::vector<Row>& rows, const Options& options, uint64_t sections,
                     double baseRssMb) {
    // Stays -1 when --libs leaves zelparse out or none of its parses succeeded; the ratio column
    // then shows "-" in every row.
    double zelparse = -1;
    for (const Row& row : rows)
        if (std::strcmp(row.library->name, "zelparse") == 0) zelparse = row.parseSeconds;
    std::printf(
        "\nparse: %llu sections, best of %d runs, each in its own process (a child that does nothing "
        "peaks at %.1f MB)\n",
        static_cast<unsigned long long>(sections), options.runs, baseRssMb);
    std::printf("%-14s %-36s %9s %8s %8s %9s %9s %8s\n", "library", "reads with", "input MB", "best s",
                "MB/s", "zel/peer", "peak MB", "RSS/in");
    for (const Row& row : rows) {
        if (!row.library->parse) continue;
        // No run gave a usable time, so the columns that divide by it are left out. A row with
        // some good runs and a failed one is printed in full below, with the mark at its end.
        if (row.parseSeconds <= 0) {
            std::printf("%-14s %-36s  FAILED (see above)\n", row.library->name, row.library->reads);
            continue;
        }
        std::printf("%-14s %-36s %9.1f %8.3f %8.1f %9s %9.1f %8.3g%s\n", row.library->name,
                    row.library->reads, row.inputMb, row.parseSeconds, row.inputMb / row.parseSeconds,
                    Ratio(zelparse, row.parseSeconds).c_str(), row.parseRssMb, row.parseRssMb / row.inputMb,
                    row.parseOk ? "" : "  FAILED (see above)");
    }
    std::printf(
        "zel/peer: zelparse's sections per second over the library's (below 1: zelparse is slower).\n");
}

void PrintWriteTable(const std::vector<Row>& rows, const Options& options, uint64_t sections) {
    double zelparse = -1;
    for (const Row& row : rows)
        if (std::strcmp(row.library->name, "zelparse") == 0) zelparse = row.writeSeconds;
    std::printf("\nwrite: %llu sections, best of %d runs, each in its own process\n",
                static_cast<unsigned long long>(sections), options.runs);
    std::printf("%-14s %-36s %9s %8s %8s %9s %9s\n", "library", "writes with", "output MB", "best s", "MB/s",
                "zel/peer", "peak MB");
    for (const Row& row : rows) {
        if (!row.library->writes) {
            // A library without a writer is in the rows only when parsing was asked for too, so
            // --write-only does not list it.
            if (row.library->parse) std::printf("%-14s %-36s\n", row.library->name, "(no writer)");
            continue;
        }
        if (row.writeSeconds <= 0) {
            std::printf("%-14s %-36s  FAILED (see above)\n", row.library->name, row.library->writes);
            continue;
        }
        std::printf("%-14s %-36s %9.1f %8.3f %8.1f %9s %9.1f%s\n", row.library->name, row.library->writes,
                    row.outputMb, row.writeSeconds, row.outputMb / row.writeSeconds,
                    Ratio(zelparse, row.writeSeconds).c_str(), row.writeRssMb,
                    row.writeOk ? "" : "  FAILED (see above)");
    }
    std::printf(
        "zel/peer: zelparse's sections per second over the library's (below 1: zelparse is slower).\n");
}

void PrintCallgrindTable(const std::vector<Row>& rows, uint64_t sections) {
    std::printf("\ncallgrind: instructions of the measured part only (%llu sections)\n",
                static_cast<unsigned long long>(sections));
    std::printf("%-14s %16s %16s %16s %16s\n", "library", "parse / in byte", "parse / section",
                "write / out byte", "write / section");
    auto cell = [](double instructions, double divisor) {
        char text[32];
        // A negative count means that the part did not run or that its callgrind output held no
        // total; a divisor of 0 comes from a file that was missing or empty.
        if (instructions < 0 || divisor <= 0) return std::string("-");
        std::snprintf(text, sizeof text, "%.1f", instructions / divisor);
        return std::string(text);
    };
    for (const Row& row : rows) {
        std::printf("%-14s %16s %16s %16s %16s%s\n", row.library->name,
                    cell(row.parseInstructions, row.inputMb * 1e6).c_str(),
                    cell(row.parseInstructions, static_cast<double>(sections)).c_str(),
                    cell(row.writeInstructions, row.outputMb * 1e6).c_str(),
                    cell(row.writeInstructions, static_cast<double>(sections)).c_str(),
                    row.parseOk && row.writeOk ? "" : "  FAILED (see above)");
    }
}

}  // namespace

// Returns 0 when everything matched, 1 when a check failed or the scene could not be set up, and 2
// when the arguments are wrong.
int Run(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: zelparse_compare run [--size-mb MB | --sections N] [--runs N] [--libs A,B,...] "
                     "[--parse-only | --write-only] [--callgrind] [--dir DIR] [--keep]\n");
        return 2;
    }
    const std::string self = SelfPath();

    std::vector<Row> rows;
    int count;
    const Library* libraries = Libraries(&count);
    for (int i = 0; i < count; ++i) {
        const Library& library = libraries[i];
        const bool wanted = options.libs.empty() || std::find(options.libs.begin(), options.libs.end(),
                                                              library.name) != options.libs.end();
        // Drops a library that has nothing to do in this run: inih with --write-only,
        // zelparse-save with --parse-only.
        const bool useful = (options.parse && library.parse) || (options.write && library.write);
        // The rows follow the order of the library table, not that of --libs.
        if (wanted && useful) rows.push_back(Row{&library, ""});
    }
    // A misspelt name simply selects no row above, so it has to be looked for separately.
    for (const std::string& name : options.libs) {
        bool known = false;
        for (int i = 0; i < count; ++i) known = known || name == libraries[i].name;
        if (!known) {
            std::fprintf(stderr, "no such library: %s\n", name.c_str());
            return 2;
        }
    }
    if (rows.empty()) {
        std::fprintf(stderr, "nothing to run\n");
        return 2;
    }

    // The folder, and room for the scene in every format and what the writers write.
    bool madeDir = false;
    if (options.dir.empty()) {
        // The process id in the name keeps two runs at the same time out of each other's files.
        options.dir = (fs::temp_directory_path() / ("zelparse-compare-" + std::to_string(getpid()))).string();
        // Only a folder chosen here is removed at the end; one given with --dir stays.
        madeDir = true;
    }
    std::error_code error;
    fs::create_directories(options.dir, error);
    struct statvfs disk;
    // Takes 200 bytes per section when the count is given: 100000 sections are estimated at 20 MB.
    const double sceneMb = options.sections ? static_cast<double>(options.sections) * 200e-6 : options.sizeMb;
    // Each row counts once for its input and once for its output, and half as much again is added:
    // 34 MB and six rows ask for 34 * 2 * 6 * 1.5 = 612 MB.
    const double neededMb = sceneMb * 2.0 * static_cast<double>(rows.size()) * 1.5;
    // When statvfs fails the check is skipped and the run goes on. f_bavail counts the blocks open
    // to ordinary users, not those reserved for root.
    if (statvfs(options.dir.c_str(), &disk) == 0 &&
        static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize) / 1e6 < neededMb) {
        std::fprintf(stderr, "%s has less than the %.0f MB free this run needs\n", options.dir.c_str(),
                     neededMb);
        return 1;
    }

    // The scene: its checksum from the values themselves, then its file in every format.
    const uint64_t sections =
        options.sections ? options.sections : SectionsForSize(static_cast<uint64_t>(options.sizeMb * 1e6));
    Checksum scene;
    // MakeRecord gets the plain index, as in RapidjsonWrite, so the sections have to be numbered
    // from 0 in the same order everywhere for the checksums to agree.
    for (uint64_t i = 0; i < sections; ++i) {
        Record record;
        MakeRecord(i, &record);
        scene.Add(record);
    }
    char expected[32];
    std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(scene.Value()));
    std::printf("scene: %llu sections, checksum %s, in %s\n", static_cast<unsigned long long>(sections),
                expected, options.dir.c_str());
    std::vector<std::string> files;
    for (Row& row : rows) {
        row.input = options.dir + "/scene." + FormatExtension(row.library->format);
        // Rows of one format share one scene file: zelparse and zelparse-save have the same path,
        // and the second finds it already written.
        if (std::find(files.begin(), files.end(), row.input) == files.end()) {
            if (!WriteScene(row.library->format, row.input, sections)) {
                std::fprintf(stderr, "cannot write %s\n", row.input.c_str());
                return 1;
            }
            files.push_back(row.input);
            std::printf("  %-9s %10.1f MB\n", FormatExtension(row.library->format), FileMb(row.input));
        }
        row.inputMb = FileMb(row.input);
    }
    std::fflush(stdout);

    auto output = [&](const Row& row) {
        // The library's name is part of the path because two writers can share a format and, under
        // callgrind, run at the same time.
        return options.dir + "/written." + row.library->name + "." + FormatExtension(row.library->format);
    };
    auto parseArgs = [&](const Library& library, const std::string& path) {
        // The order and number of these arguments must fit what main expects: 4 for parse and 6
        // for write, the program's own path included.
        return std::vector<std::string>{self, "parse", library.name, path};
    };
    auto writeArgs = [&](const Row& row) {
        return std::vector<std::string>{self,      "write",     row.library->name,
                                        row.input, output(row), std::to_string(sections)};
    };
    // A writer's output, read back by the parser of its format, gives the scene again.
    auto verifyOutput = [&](Row& row) {
        const Library* parser = ParserOf(row.library->format);
        Finished check = RunChild(parseArgs(*parser, output(row)));
        if (!Matches(check, expected, sections)) {
            std::fprintf(stderr, "%s: its output does not read back as the scene: %s\n", row.library->name,
                         check.output.c_str());
            row.writeOk = false;
        }
        // The size is taken before the file is removed; the write table and the instructions per
        // output byte both divide or show it later.
        row.outputMb = FileMb(output(row));
        fs::remove(output(row), error);
    };

    bool failed = false;
    if (options.callgrind) {
        std::vector<Child> children;
        // Runs parallel to children, index by index. The pointers hold because rows no longer
        // grows at this point.
        std::vector<std::pair<Row*, bool>> jobs;  // the row and whether it is the write
        auto profile = [&](Row& row, bool write) {
            const std::string out =
                options.dir + "/callgrind." + (write ? "write." : "parse.") + row.library->name;
            std::vector<std::string> args = CallgrindPrefix(out);
            std::vector<std::string> child = write ? writeArgs(row) : parseArgs(*row.library, row.input);
            args.insert(args.end(), child.begin(), child.end());
            children.push_back(Spawn(args));
            jobs.emplace_back(&row, write);
        };
        for (Row& row : rows) {
            if (options.parse && row.library->parse) profile(row, false);
            if (options.write && row.library->write) profile(row, true);
        }
        for (size_t i = 0; i < children.size(); ++i) {
            Row& row = *jobs[i].first;
            const bool write = jobs[i].second;
            // The children are waited for in the order they were started; one that ends earlier
            // keeps its output in the pipe and its status until its turn.
            Finished finished = Wait(children[i]);
            // Must be the same path that profile gave to callgrind.
            const std::string out =
                options.dir + "/callgrind." + (write ? "write." : "parse.") + row.library->name;
            // Read only after Wait, because callgrind writes its totals when the program ends.
            const double total = CallgrindTotal(out);
            if (write) {
                // Set before verifyOutput, which may turn it to false; the other way round, a
                // failed read-back would be overwritten.
                row.writeOk = finished.ok;
                if (finished.ok) verifyOutput(row);
                row.writeInstructions = total;
            } else {
                row.parseOk = Matches(finished, expected, sections);
                row.parseInstructions = total;
            }
            if (!options.keep) fs::remove(out, error);
        }
        PrintCallgrindTable(rows, sections);
        if (options.keep) std::printf("callgrind outputs: %s/callgrind.*\n", options.dir.c_str());
    } else {
        // The peak memory of a child that returns at once, printed above the parse table as the
        // share that belongs to the process itself.
        const double baseRssMb = RunChild({self, "idle"}).rssMb;
        for (int run = 0; run < options.runs; ++run) {
            for (Row& row : rows) {
                if (!options.parse || !row.library->parse) continue;
                Finished finished = RunChild(parseArgs(*row.library, row.input));
                // A run that failed adds neither time nor memory, and parseOk is never set back to
                // true, so one bad run marks the row even when all the others succeed.
                if (!Matches(finished, expected, sections)) {
                    std::fprintf(stderr, "%s: the parse failed or gave another checksum: %s\n",
                                 row.library->name, finished.output.c_str());
                    row.parseOk = false;
                    continue;
                }
                const double seconds = Seconds(finished);
                // Keeps the smallest time: 0.31, 0.29 and 0.30 leave 0.29. For memory the largest
                // value is kept instead.
                if (row.parseSeconds < 0 || seconds < row.parseSeconds) row.parseSeconds = seconds;
                row.parseRssMb = std::max(row.parseRssMb, finished.rssMb);
            }
            for (Row& row : rows) {
                if (!options.write || !row.library->write) continue;
                Finished finished = RunChild(writeArgs(row));
                if (!finished.ok) {
                    row.writeOk = false;
                    continue;
                }
                const double seconds = Seconds(finished);
                if (row.writeSeconds < 0 || seconds < row.writeSeconds) row.writeSeconds = seconds;
                row.writeRssMb = std::max(row.writeRssMb, finished.rssMb);
                // Only the output of the last round is read back. If that write fails this is not
                // reached, but writeOk is then already false.
                if (run == options.runs - 1) verifyOutput(row);
            }
        }
        if (options.parse) PrintParseTable(rows, options, sections, baseRssMb);
        if (options.write) PrintWriteTable(rows, options, sections);
    }
    for (const Row& row : rows) failed = failed || !row.parseOk || !row.writeOk;

    if (!options.keep) {
        for (const std::string& file : files) fs::remove(file, error);
        // Removes what a failed write may have left behind; an output that does not exist is no
        // error for remove.
        for (const Row& row : rows) fs::remove(output(row), error);
        // remove deletes a folder only when it is empty, so one that still holds other files stays
        // in place.
        if (madeDir) fs::remove(options.dir, error);
    }
    if (failed)
        std::printf("\nFAILED: a library's parse or write failed, or a checksum differs (see above)\n");
    return failed ? 1 : 0;
}

}  // namespace compare
