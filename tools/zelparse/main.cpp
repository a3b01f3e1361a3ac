// zelparse: check, format, query and edit files of the zelparse format from a shell.
#include <cstring>
#include <memory>

#include "tool.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#define ZELTOOL_ISATTY _isatty
#define ZELTOOL_FILENO _fileno
#else
#include <unistd.h>
#define ZELTOOL_ISATTY isatty
#define ZELTOOL_FILENO fileno
#endif

namespace zeltool {

namespace {

const char kUsageText[] =
    "usage: zelparse COMMAND [ARGS]\n"
    "\n"
    "Check, format, query and edit files of the zelparse configuration format.\n"
    "\n"
    "commands:\n"
    "  check FILE...            report every structural fault of each file\n"
    "  fmt FILE...              write each file in the library's canonical layout, comments kept\n"
    "  dump FILE [--json]       the tree as an indented listing, or as JSON\n"
    "  get FILE PATH            print one value (window.x, layers[2].name)\n"
    "  set FILE PATH VALUE      change or add one value, keeping every other byte\n"
    "\n"
    "  zelparse COMMAND --help  the options of a command\n"
    "  zelparse --version       the library's version\n"
    "\n"
    "FILE '-' is standard input. Results go to standard output, messages to standard error.\n"
    "Exit status: 0 clean, 1 a fault found or a path missing, 2 a usage error or a file that\n"
    "cannot be read or written.\n";

// Standard input as a stream, in binary mode.
class StdinIO : public ZelIO {
public:
    // On Windows a stream left in text mode turns CR LF into LF and ends at a Ctrl-Z byte, so the
    // mode is switched before the first read.
    StdinIO() {
#if defined(_WIN32)
        _setmode(_fileno(stdin), _O_BINARY);
#endif
    }
    const char* ClassName() const override { return "<stdin>"; }
    int64_t Read(void* buffer, uint64_t count) override {
        size_t got = std::fread(buffer, 1, static_cast<size_t>(count), stdin);
        // An error counts only when nothing was read. Bytes that arrived before it are returned
        // first, and the next call reports -1. At the end of input the result is 0.
        if (got == 0 && std::ferror(stdin)) return -1;
        return static_cast<int64_t>(got);
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
};

// The bar: 40 columns of '#' as the load moves on, on one line that it clears at the end.
struct Progress {
    // No percent equals -1, so the first call draws the bar even at 0.
    int32_t shown = -1;
};

int32_t ShowProgress(ParseObject*, void* data, int32_t percent) {
    Progress* progress = static_cast<Progress*>(data);
    // The bar is redrawn only when the whole percent changes, which keeps frequent calls from
    // flooding the terminal. A negative percent draws nothing.
    if (percent < 0 || percent == progress->shown) return 0;
    progress->shown = percent;
    char bar[41];
    // Rounded down: 37 percent gives 1480 / 100 = 14 columns, and the last column fills only at
    // 100.
    const int32_t filled = percent * 40 / 100;
    for (int32_t i = 0; i < 40; ++i) bar[i] = i < filled ? '#' : ' ';
    bar[40] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%%", bar, static_cast<int>(percent));
    std::fflush(stderr);
    return 0;
}

void ClearProgress() {
    // The drawn line is 47 columns wide (40 of bar, two brackets, a space, three digits and the
    // percent sign), so 48 spaces cover it. The second return leaves the cursor at the start for
    // the next message. Widen this along with the bar.
    std::fprintf(stderr, "\r%48s\r", "");
    std::fflush(stderr);
}

constexpr int64_t kProgressSize = 8 * 1024 * 1024;

}  // namespace

StdoutIO::StdoutIO() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

int64_t StdoutIO::Write(const void* data, uint64_t count) {
    // A short write is reported as -1, not as the smaller count, so a caller sees either
    // everything taken or a failure. A count of 0 succeeds with 0.
    return std::fwrite(data, 1, static_cast<size_t>(count), stdout) == count ? static_cast<int64_t>(count)
                                                                             : -1;
}

int PrintText(const char* text) {
    // fputs may only fill the buffer, so a full disk can first show up at the flush. Both must
    // succeed before the status is clean.
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return kClean;
    Error("cannot write to standard output");
    return kUsage;
}

void Error(const std::string& message) { std::fprintf(stderr, "zelparse: %s\n", message.c_str()); }

namespace {

void CannotOpen(const std::string& file) {
    Error("cannot open '" + file + "' (a missing file, a folder, or no permission to read it)");
}

// Whether a stream of size bytes shows the bar as it loads.
bool WantsBar(uint64_t size) {
    // The size must exceed the limit: a stream of exactly 8 MB loads without a bar. When stderr is
    // redirected no bar is drawn, so its control characters stay out of logs.
    return size > static_cast<uint64_t>(kProgressSize) && ZELTOOL_ISATTY(ZELTOOL_FILENO(stderr));
}

// A file stream whose parser's messages name it by its path, for a path longer than a parser's
// file name holds (cut there).
class NamedFileIO : public ZelFileIO {
public:
    explicit NamedFileIO(const std::string& path) : mPath(path) {}
    const char* ClassName() const override { return mPath.c_str(); }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

}  // namespace

void CannotRead(const std::string& file, ParseResult result) {
    char text[256];
    text[0] = '\0';
    if (result == Parse_Error_Memory)
        std::snprintf(text, sizeof text, "out of memory reading '%s'", file.c_str());
    else
        std::snprintf(text, sizeof text, "cannot read '%s'", file.c_str());
    Error(text);
}

// What the parser points into while it reads: its stream and the meter's state. Both sit on the
// heap behind mStreams and outlive the parser, which Close ends first.
struct ArgumentReader::Streams {
    std::unique_ptr<StdinIO> in;
    std::unique_ptr<NamedFileIO> file;
    Progress progress;
};

ArgumentReader::ArgumentReader() : mStreams(new Streams) {}

ArgumentReader::~ArgumentReader() { Close(); }

ParseObject* ArgumentReader::Open(const std::string& file, ParseResult* result) {
    *result = Parse_OK;
    if (file == "-") {
        mStreams->in.reset(new StdinIO);
        mParser = ParseOpen(mStreams->in.get(), result);
    } else if (file.size() >= sizeof ParseObject::mFileName) {
        mStreams->file.reset(new NamedFileIO(file));
        if (!mStreams->file->Open(file.c_str(), Zel_Mode_Read)) {
            CannotOpen(file);
            *result = Parse_Error_Open;
            return nullptr;
        }
        mParser = ParseOpen(mStreams->file.get(), result);
    } else {
        mParser = ParseOpenFileResult(file.c_str(), result);
        // Only a failed open gets the message about a missing file or permission. Other failures,
        // such as running out of memory, fall through to CannotRead below, so each failure prints
        // one message.
        if (!mParser && *result == Parse_Error_Open) {
            CannotOpen(file);
            return nullptr;
        }
    }
    if (!mParser) {
        CannotRead(file, *result);
        return nullptr;
    }
    // Standard input never gets a bar, whatever size its parser holds.
    mBar = file != "-" && WantsBar(mParser->mFileSize);
    if (mBar) ParseSetMeter(mParser, ShowProgress, &mStreams->progress);
    return mParser;
}

bool ArgumentReader::ReportFaults(const ParseDocument* doc, bool warnings) const {
    if (!mStreams->file) return zeltool::ReportFaults(doc, warnings);
    // Each message begins with the path as the parser holds it, cut: shown whole instead, and
    // cut where ReportFaults cuts a message.
    constexpr size_t kCut = sizeof ParseObject::mFileName - 1;
    // One less than the 2048-byte buffer of the free ReportFaults, whose last byte is the
    // terminating NUL.
    constexpr size_t kShown = 2047;
    const std::string& path = mStreams->file->Path();
    std::vector<char> text(kCut + kShown + 1);
    const Notes notes = NotesOf(warnings);
    const uint64_t count = notes.count(doc);
    for (uint64_t i = 0; i < count; ++i) {
        notes.get(doc, i, text.data(), text.size());
        const size_t length = std::strlen(text.data());
        std::string shown = path;
        // Drops the cut path and keeps the rest. If the name field held 260 bytes, kCut would be
        // 259: a 300-byte path with 20 bytes of message arrives as 279 bytes and is shown as 320.
        // A message shorter than kCut adds nothing, which keeps the offset inside the text.
        shown.append(text.data() + (length < kCut ? length : kCut));
        if (shown.size() > kShown) shown.resize(kShown);
        std::fprintf(stderr, "%s\n", shown.c_str());
    }
    return count == 0;
}

void ArgumentReader::EndProgress() {
    // Clearing mBar makes a second call harmless: dump ends the bar before its first output, and
    // Close calls this again.
    if (mBar) ClearProgress();
    mBar = false;
}

void ArgumentReader::Close() {
    EndProgress();
    // The parser goes before the stream it reads from, and the null pointer keeps the destructor
    // from closing it twice. The file stream is closed but kept, because ReportFaults still takes
    // the path from it after Close.
    if (mParser) ParseClose(mParser);
    mParser = nullptr;
    if (mStreams->file) mStreams->file->Close();
}

ParseDocumentPtr LoadArgument(const std::string& file, bool faultsOnly) {
    ParseResult result = Parse_OK;
    ParseDocumentPtr doc;
    const int32_t flags = faultsOnly ? Parse_Document_Faults_Only : 0;
    if (file != "-" && file.size() >= sizeof ParseObject::mFileName) {
        // Longer than a parser's file name holds: loaded from the file stream itself, so that
        // its messages show the whole path.
        ZelFileIO in;
        if (!in.Open(file.c_str(), Zel_Mode_Read)) {
            CannotOpen(file);
            return nullptr;
        }
        Progress progress;
        const bool bar = WantsBar(static_cast<uint64_t>(in.GetSize()));
        // This branch has no parser to hand flags to, so faultsOnly picks the function instead;
        // flags serves the other branch.
        const auto load = faultsOnly ? ParseDocumentCheck : ParseDocumentLoad;
        doc.reset(load(&in, file.c_str(), bar ? ShowProgress : nullptr, &progress, &result));
        if (bar) ClearProgress();
        in.Close();
    } else {
        ArgumentReader reader;
        ParseObject* parser = reader.Open(file, &result);
        // Open has already printed the reason, so CannotRead below is skipped.
        if (!parser) return nullptr;
        doc.reset(ParseDocumentLoadFrom(parser, flags, &result));
        // Closed before any message, so that the bar is cleared and the error starts on an empty
        // line.
        reader.Close();
    }
    if (!doc) CannotRead(file, result);
    return doc;
}

Notes NotesOf(bool warnings) {
    if (warnings) return {ParseDocumentWarningCount, ParseDocumentWarning};
    return {ParseDocumentFaultCount, ParseDocumentFault};
}

bool ReportFaults(const ParseDocument* doc, bool warnings) {
    const Notes notes = NotesOf(warnings);
    const uint64_t count = notes.count(doc);
    for (uint64_t i = 0; i < count; ++i) {
        char text[2048];
        notes.get(doc, i, text, sizeof text);
        std::fprintf(stderr, "%s\n", text);
    }
    return count == 0;
}

}  // namespace zeltool

int main(int argc, char** argv) {
    using namespace zeltool;
#if defined(_WIN32)
    // Every byte as it is, on every platform: values, texts and messages alike.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (argc < 2) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    const std::string command = argv[1];
    // With argc at least 2, argv + 2 is at most argv + argc, so a command alone gives an empty
    // list.
    Args args(argv + 2, argv + argc);
    // Help that was asked for goes to standard output with a clean status; the same text for a
    // missing command goes to stderr as a usage error.
    if (IsHelp(command)) return PrintText(kUsageText);
    if (command == "--version") return PrintText("zelparse " ZELPARSE_VERSION_STRING "\n");
    if (command == "check") return Check(args);
    if (command == "fmt") return Format(args);
    if (command == "dump") return Dump(args);
    if (command == "get") return Get(args);
    if (command == "set") return Set(args);
    Error("unknown command '" + command + "' (zelparse --help lists them)");
    return kUsage;
}
