// check, fmt, get and set.
#include <cstring>

#include "tool.h"

namespace zeltool {

namespace {

// Hands back kUsage so that a command can leave with "return Usage(...)" from the middle of its
// argument loop.
int Usage(const char* text) {
    std::fputs(text, stderr);
    return kUsage;
}

// Check gives this text to PrintText when help is asked for and to Usage when the arguments do not
// fit. It promises exit statuses and message forms, so a change to what Check returns has to be
// made here too.
const char kCheckHelp[] =
    "usage: zelparse check [--strict] FILE...\n"
    "\n"
    "Reads each file as a program's parse reads it with no table: every item, and every braced\n"
    "value as a section when its content reads as items (or comes after CONTAINER), as a\n"
    "string otherwise. Reports every structural fault it finds, each as FILE:LINE:COLUMN:\n"
    "message on standard error: a word without '=', a '}' that closes nothing, a section, a\n"
    "braced value or a block of a comment the end of the file cuts off, a raw '{' inside a\n"
    "braced string, sections nested deeper than 256 levels, a NUL byte or a byte 0x04 (binary\n"
    "data). Then what is legal but likely a mistake, as FILE:LINE:COLUMN: warning: message: a\n"
    "'}' glued to a word inside a section (n = 12}), a token '}}', a name longer than a parse\n"
    "reads, a braced value that begins as items but is read as a string, a last word or item\n"
    "the end of the file cuts off. FILE '-' is standard input.\n"
    "\n"
    "  --strict   a warning makes the file faulty too\n"
    "\n"
    "Exit status: 0 when every file is clean, 1 when any is not, 2 for a usage error or a file\n"
    "that cannot be read.";

const char kFormatHelp[] =
    "usage: zelparse fmt FILE... [-o OUT | --in-place] [--check] [--quiet] [--slash-comments]\n"
    "\n"
    "Writes each file in the library writers' layout: name = value items, one tab of\n"
    "indentation per section and an empty line after each, values bare or braced as the\n"
    "writers choose. Comments stay where they are, and so do the order of the items and every\n"
    "value's bytes: the output reads back as the same tree. A file with faults is not\n"
    "written (its faults are reported, as check reports them).\n"
    "\n"
    "  -o OUT            write to OUT (one FILE only; '-' is standard output, the default)\n"
    "  --in-place        replace each FILE, atomically: the old file stays until the new is whole\n"
    "  --check           write nothing; exit 1 when a file is not formatted, naming it on stderr\n"
    "  --quiet           with --check, name no file: the exit status alone tells\n"
    "  --slash-comments  write comments with // instead of #\n";

const char kGetHelp[] =
    "usage: zelparse get FILE PATH\n"
    "\n"
    "Prints the value of the item at PATH and a line end: the decoded bytes of a braced value,\n"
    "the word of a bare one. PATH names the sections from the top with '.' between them, and a\n"
    "name given more than once by its position from 0 in brackets: window.x, layers[2].name is\n"
    "the name of the third layers section. Names are compared without regard to case.\n"
    "\n"
    "Exit status: 0 with the value, 1 when PATH names nothing or a section, 2 for a usage error\n"
    "or a file that cannot be read.\n";

const char kSetHelp[] =
    "usage: zelparse set FILE PATH VALUE [--in-place | -o OUT]\n"
    "\n"
    "Gives the item at PATH (as get names it) the VALUE, written as the library writes a string:\n"
    "bare when it can be, else in braces with backslash escapes. A missing item is added at the\n"
    "end of its section, indented like the line before it, and so are missing sections on the\n"
    "way. Every other byte of the file stays as it was, comments included. The result goes to\n"
    "standard output unless --in-place or -o OUT says where; both save atomically.\n"
    "\n"
    "Exit status: 0 when set, 1 when PATH names a section or cannot be made, 2 for a usage error\n"
    "or a file that cannot be read or written.\n";

// Where fmt and set write: standard output, a file, or each file in its place.
struct Output {
    // Both commands take "-" as standard output as well, so a test for emptiness alone is not
    // enough to tell where the output goes.
    std::string file;  // empty: standard output
    // Cannot be combined with a file name: Format and Set both refuse the pair before they load
    // anything, so later code may test either one first.
    bool inPlace = false;
};

// The document in the writers' layout, through writer.
ParseResult WriteFormatted(const ParseDocument* doc, ParseObject* writer, bool slash) {
    // The comment style has to be set before the document goes through the writer, since that one
    // call writes all of it.
    writer->SetSlashComments(slash);
    return ParseDocumentWrite(doc, writer);
}

// The outcome is taken from ParseClose, not from WriteFormatted, so the writer is closed on every
// path that opened it. When it cannot be opened, the reason is returned and there is nothing to
// close.
ParseResult FormatToFile(const ParseDocument* doc, const std::string& file, bool slash) {
    ParseResult reason;
    ParseObject* writer = ParseOpenWriteFileResult(file.c_str(), &reason);
    if (!writer) return reason;
    WriteFormatted(doc, writer, slash);
    return ParseClose(writer);
}

// The same steps as FormatToFile, but into the caller's memory stream, which must outlive the
// writer and holds the text to compare once ParseClose has returned.
ParseResult FormatToMemory(const ParseDocument* doc, ZelMemIO* out, bool slash) {
    ParseResult reason;
    ParseObject* writer = ParseOpen(out, &reason);
    if (!writer) return reason;
    WriteFormatted(doc, writer, slash);
    return ParseClose(writer);
}

}  // namespace

// Goes through all arguments before it loads a file, so a bad option at the end of the line still
// means that no file is read. After that one bad file does not stop the others, and the status
// returned is the gravest one met.
int Check(const Args& args) {
    std::vector<std::string> files;
    bool strict = false;
    for (const std::string& arg : args) {
        if (IsHelp(arg)) return PrintText(kCheckHelp);
        if (arg == "--strict") {
            strict = true;
            continue;
        }
        // A lone "-" has size 1 and passes as a file name; "-x" or an unknown "--word" does not.
        if (arg.size() > 1 && arg[0] == '-') return Usage(kCheckHelp);
        files.push_back(arg);
    }
    if (files.empty()) return Usage(kCheckHelp);
    int status = kClean;
    for (const std::string& file : files) {
        ParseDocumentPtr doc = LoadArgument(file, true);
        if (!doc) {
            // Set without a condition, while kFaulty below replaces only kClean. A faulty file and
            // an unreadable one therefore give kUsage in either order.
            status = kUsage;
            continue;
        }
        const bool clean = ReportFaults(doc.get());
        // Called whether or not --strict was given: the option changes the exit status, not what
        // is reported.
        const bool unwarned = ReportFaults(doc.get(), true);
        if ((!clean || (strict && !unwarned)) && status == kClean) status = kFaulty;
    }
    return status;
}

// Settles all options first, then takes each file through load, fault check and either comparison
// or writing. A file that fails a stage is skipped and the loop goes on, with kUsage outranking
// kFaulty in the final status.
int Format(const Args& args) {
    std::vector<std::string> files;
    Output output;
    bool check = false, quiet = false, slash = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsHelp(arg)) return PrintText(kFormatHelp);
        if (arg == "-o") {
            if (i + 1 == args.size()) return Usage(kFormatHelp);
            // Takes the next argument as it is, without testing it for an option: "-o --check"
            // names a file called --check. The test above keeps the index inside args.
            output.file = args[++i];
        } else if (arg == "--in-place") {
            output.inPlace = true;
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--slash-comments") {
            slash = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage(kFormatHelp);
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty() || (output.inPlace && !output.file.empty())) return Usage(kFormatHelp);
    // With "fmt a b -o out" the second result would replace the first. --check is exempt because
    // it writes nothing, --in-place because each file is its own target.
    if (!check && !output.inPlace && files.size() > 1) {
        Error("fmt writes one file to one output: give one FILE, or --in-place");
        return kUsage;
    }
    // Looked at before the loop below, so "fmt --in-place a -" is refused before a has been
    // rewritten.
    if (output.inPlace)
        for (const std::string& file : files)
            if (file == "-") {
                Error("fmt --in-place needs files, not standard input");
                return kUsage;
            }
    int status = kClean;
    for (const std::string& file : files) {
        ParseDocumentPtr doc = LoadArgument(file);
        if (!doc) {
            status = kUsage;
            continue;
        }
        // Comes before any writer is opened, so a file with faults leaves an existing target
        // untouched.
        if (!ReportFaults(doc.get())) {
            if (status == kClean) status = kFaulty;
            continue;
        }
        // This branch ends in continue, so with --check neither -o nor --in-place leads to a
        // write.
        if (check) {
            ZelMemIO formatted;
            if (FormatToMemory(doc.get(), &formatted, slash) != Parse_OK) {
                Error("out of memory formatting '" + file + "'");
                status = kUsage;
                continue;
            }
            // The text to compare with comes from the loaded document rather than a second read of
            // the file, which also serves standard input, where a second read would find nothing.
            ZelMemIO original;
            ParseDocumentSave(doc.get(), &original);
            // The sizes are compared first, so memcmp runs only on two buffers of equal length:
            // 120 bytes against 118 differ without a look at the contents.
            const bool same = formatted.Size() == original.Size() &&
                              std::memcmp(formatted.Data(), original.Data(), original.Size()) == 0;
            if (!same) {
                if (!quiet) std::fprintf(stderr, "%s: not formatted\n", file.c_str());
                if (status == kClean) status = kFaulty;
            }
            continue;
        }
        ParseResult result;
        if (output.inPlace)
            result = FormatToFile(doc.get(), file, slash);
        else if (!output.file.empty() && output.file != "-")
            result = FormatToFile(doc.get(), output.file, slash);
        else {
            StdoutIO out;
            ParseObject* writer = ParseOpen(&out);
            WriteFormatted(doc.get(), writer, slash);
            result = ParseClose(writer);
            // The writer is closed before the stream it writes to. A failing Close counts only
            // when the writer reported success, so an earlier, more exact error is kept.
            if (!out.Close() && result == Parse_OK) result = Parse_Error_Write;
        }
        if (result != Parse_OK) {
            Error("cannot write '" + (output.inPlace ? file : output.file.empty() ? "-" : output.file) + "'");
            status = kUsage;
        }
    }
    return status;
}

// Asks for the value twice, once for its length and once for its bytes, so a value of any length
// fits without a fixed limit.
int Get(const Args& args) {
    std::vector<std::string> plain;
    for (const std::string& arg : args) {
        if (IsHelp(arg)) return PrintText(kGetHelp);
        if (arg.size() > 1 && arg[0] == '-') return Usage(kGetHelp);
        plain.push_back(arg);
    }
    if (plain.size() != 2) return Usage(kGetHelp);
    ParseDocumentPtr doc = LoadArgument(plain[0]);
    if (!doc) return kUsage;
    uint64_t length = 0;
    // A null buffer of size 0 asks for the length alone, and this call also finds out whether the
    // path names a value.
    ParseResult result = ParseDocumentGet(doc.get(), plain[1].c_str(), nullptr, 0, &length);
    if (result != Parse_OK) {
        char text[1200];
        ParseDocumentError(doc.get(), text, sizeof text);
        std::fprintf(stderr, "%s\n", text);
        // Running out of memory says nothing about the path, so it shares the status of a file
        // that cannot be read; other errors mean that the path gave no value.
        return result == Parse_Error_Memory ? kUsage : kFaulty;
    }
    // One byte more than the value: for "abc" the length is 3 and the buffer 4 bytes, and value[3]
    // then becomes the line end. All 4 go out by count, so a zero byte inside the value does not
    // cut it short.
    std::string value(length + 1, '\0');
    ParseDocumentGet(doc.get(), plain[1].c_str(), &value[0], value.size(), &length);
    value[length] = '\n';
    StdoutIO out;
    if (out.Write(value.data(), value.size()) < 0 || !out.Close()) {
        Error("cannot write the value");
        return kUsage;
    }
    return kClean;
}

// Changes the document in memory and saves it as the last step, so a path that cannot be set
// leaves the target as it was.
int Set(const Args& args) {
    std::vector<std::string> plain;
    Output output;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsHelp(arg)) return PrintText(kSetHelp);
        if (arg == "-o") {
            if (i + 1 == args.size()) return Usage(kSetHelp);
            output.file = args[++i];
        } else if (arg == "--in-place") {
            output.inPlace = true;
        } else if (arg.size() > 1 && arg[0] == '-' && plain.size() < 2) {
            // Applies only until FILE and PATH are in. In "set f x -5" plain already holds two
            // words when -5 arrives, so it becomes the VALUE. Help, -o and --in-place are tested
            // earlier and stay options even in that place.
            return Usage(kSetHelp);
        } else {
            plain.push_back(arg);
        }
    }
    if (plain.size() != 3 || (output.inPlace && !output.file.empty())) return Usage(kSetHelp);
    if (output.inPlace && plain[0] == "-") {
        Error("set --in-place needs a file, not standard input");
        return kUsage;
    }
    ParseDocumentPtr doc = LoadArgument(plain[0]);
    if (!doc) return kUsage;
    // The value goes in with its length, not as a C string.
    ParseResult result = ParseDocumentSet(doc.get(), plain[1].c_str(), plain[2].data(), plain[2].size());
    if (result != Parse_OK) {
        char text[1200];
        ParseDocumentError(doc.get(), text, sizeof text);
        std::fprintf(stderr, "%s\n", text);
        return result == Parse_Error_Memory ? kUsage : kFaulty;
    }
    // Empty when neither option was given. A "-" here can only come from -o, because --in-place
    // with standard input was refused above.
    const std::string target = output.inPlace ? plain[0] : output.file;
    if (!target.empty() && target != "-") {
        result = ParseDocumentSaveFile(doc.get(), target.c_str());
    } else {
        StdoutIO out;
        result = ParseDocumentSave(doc.get(), &out);
        // As in Format, a failed Close turns success into a write error but does not hide an error
        // from the save itself.
        if (!out.Close() && result == Parse_OK) result = Parse_Error_Write;
    }
    if (result != Parse_OK) {
        Error("cannot write '" + (target.empty() ? std::string("-") : target) + "'");
        return kUsage;
    }
    return kClean;
}

}  // namespace zeltool
