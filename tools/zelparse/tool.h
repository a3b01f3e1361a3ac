// The zelparse command's shared parts: its streams over standard input and output, loading a
// file argument with the progress bar, and the messages.
#ifndef ZELPARSE_TOOL_H
#define ZELPARSE_TOOL_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "zeldoc.h"
#include "zelparse.h"

namespace zeltool {

// The exit statuses: clean, a fault found (or a path missing), a usage error or a file that
// cannot be read or written.
enum : int { kClean = 0, kFaulty = 1, kUsage = 2 };

// The arguments after the subcommand's name.
using Args = std::vector<std::string>;

// A file's document, loaded through a parser over it (ParseDocumentLoadFrom): "-" is standard
// input. Null, with the message on stderr, when it cannot be read. Files over 8 MB show a
// progress bar on stderr while they load, when stderr is a terminal, driven by the parser's
// progress function (ParseSetMeter). With faultsOnly, the document holds the file's faults
// alone (Parse_Document_Faults_Only).
ParseDocumentPtr LoadArgument(const std::string& file, bool faultsOnly = false);

// A parser over a file argument, as LoadArgument opens it ("-" is standard input), for a
// caller that reads the file its own way (ParseDocumentVisit): with LoadArgument's progress
// bar set on it (ParseSetMeter), and closed with the bar cleared by Close or the destructor.
// A path longer than a parser's file name holds is read through a stream named by it, and its
// parser's messages show the path cut there: ReportFaults shows it whole, as LoadArgument's.
class ArgumentReader {
public:
    ArgumentReader();
    ~ArgumentReader();
    ArgumentReader(const ArgumentReader&) = delete;
    ArgumentReader& operator=(const ArgumentReader&) = delete;

    // The parser, or null with LoadArgument's message on stderr (and the reason in *result)
    // when the file cannot be opened or read.
    ParseObject* Open(const std::string& file, ParseResult* result);
    // Prints every fault (or warning) of the document read from the parser on stderr as
    // ReportFaults prints those of LoadArgument's; true when it has none.
    bool ReportFaults(const ParseDocument* doc, bool warnings = false) const;
    void EndProgress();  // clears the bar, once the file is read
    void Close();        // EndProgress, then the parser and its stream closed

private:
    struct Streams;
    std::unique_ptr<Streams> mStreams;
    ParseObject* mParser = nullptr;
    bool mBar = false;
};

// LoadArgument's message for a file that could not be read for the reason given.
void CannotRead(const std::string& file, ParseResult result);

// Standard output as a stream, in binary mode.
class StdoutIO : public ZelIO {
public:
    StdoutIO();
    const char* ClassName() const override { return "stdout"; }
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override;
    bool Close() override { return std::fflush(stdout) == 0; }
};

// Prints every fault of the document on stderr, or with warnings every warning; true when it
// has none.
bool ReportFaults(const ParseDocument* doc, bool warnings = false);

// The faults or the warnings of a document.
struct Notes {
    uint64_t (*count)(const ParseDocument*);
    ParseResult (*get)(const ParseDocument*, uint64_t, char*, uint64_t);
};
Notes NotesOf(bool warnings);

void Error(const std::string& message);  // "zelparse: message" on stderr

int Check(const Args& args);
int Format(const Args& args);
int Get(const Args& args);
int Set(const Args& args);
int Dump(const Args& args);

// Whether the argument asks for help.
inline bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// The text on standard output, as help and the version are printed: kClean, or kUsage with a
// message when standard output does not take it all (a full disk, a closed pipe).
int PrintText(const char* text);

}  // namespace zeltool

#endif  // ZELPARSE_TOOL_H
