// The same failures through real files: a device that is always full, a file size limit that
// the system enforces, a folder, a file whose reads fail, and a file cut short while it is
// read. POSIX only: Windows has no /dev/full, no file size limit, no /proc, and does not let a
// file open for reading be truncated.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "hostile/child_run.h"
#include "support/folder_names.h"
#include "support/temp_dir.h"
#include "sweeps/rich_text.h"
#include "sweeps/sweep_support.h"
#include "zelparse.h"

namespace {

std::string RichDocumentBytes() {
    ZelMemIO memory;
    ParseObject* out = ParseOpen(&memory);
    WriteRichDocument(out);
    ParseClose(out);
    return std::string(memory.Data(), memory.Size());
}

bool IsCharacterDevice(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

// A device is written in place, as a truncating open writes it: every byte /dev/full is given
// is refused, at the buffer's first flush or at the close, and the device stays a device.
TEST(RealFiles, DevFullIsAWriteErrorAtTheFirstFlush) {
    if (!IsCharacterDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // A document within the writers' buffer fails only when ParseClose writes it out.
    ParseResult reason = Parse_Error_Bool;
    ParseObject* out = ParseOpenWriteFileResult("/dev/full", &reason);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(reason, Parse_OK);
    EXPECT_TRUE(out->WriteItem("x", 1));
    EXPECT_EQ(ParseClose(out), Parse_Error_Write);
    // The rich document passes the buffer: its first flush fails, and so do the writers after.
    out = ParseOpenWriteFileResult("/dev/full", &reason);
    ASSERT_NE(out, nullptr);
    WriteRichDocument(out);
    EXPECT_EQ(out->GetResult(), Parse_Error_Write);
    EXPECT_EQ(ParseClose(out), Parse_Error_Write);
    EXPECT_TRUE(IsCharacterDevice("/dev/full"));
}

// In a child process, so that the limit and the ignored signal never touch the test runner.
// Each limit from none at all to the document's size and past it: a save the system cuts
// short is a write error and leaves the old file (larger than most limits: the limit stops
// writes, not files) as it was, with nothing beside it; a limit the document fits saves it.
TEST(RealFiles, FileSizeLimitSweep) {
    TempDir dir;
    const std::string target = dir.File("rich.cfg");
    const std::string document = RichDocumentBytes();
    const std::string old(100000, 'o');
    const uint64_t size = document.size();
    // clang-format off
    const std::vector<uint64_t> limits = {0, 1, 2, 4095, 4096, 65535, 65536, 65537, 100000, 131071, 131072,
                                          131073, size - 4097, size - 1, size, size + 1, size + 65536};
    // clang-format on
    ChildOutcome outcome = RunInChild([&](ChildReport& report) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit saved;
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return report.Fail("getrlimit");
        for (uint64_t limit : limits) {
            WriteFile(target, old);
            struct rlimit small = saved;
            small.rlim_cur = static_cast<rlim_t>(limit);
            if (setrlimit(RLIMIT_FSIZE, &small) != 0) return report.Fail("setrlimit");
            ParseObject* out = ParseOpenWriteFile(target.c_str());
            ParseResult closed = Parse_Error_Open;
            if (out) {
                WriteRichDocument(out);
                closed = ParseClose(out);
            }
            setrlimit(RLIMIT_FSIZE, &saved);
            const bool fits = limit >= size;
            const std::string bytes = ReadFile(target);
            const bool alone = FileNames(dir) == std::vector<std::string>{"rich.cfg"};
            const char* wrong = nullptr;
            if (!out)
                wrong = "the open failed";
            else if (closed != (fits ? Parse_OK : Parse_Error_Write))
                wrong = "ParseClose gave another result";
            else if (fits ? MaskDate(bytes) != MaskDate(document) : bytes != old)
                wrong = fits ? "the document is not in place" : "the old file changed";
            else if (!alone)
                wrong = "a file was left beside the target";
            if (wrong) {
                std::snprintf(report.detail, sizeof report.detail, "limit %llu: %s",
                              static_cast<unsigned long long>(limit), wrong);
                return;
            }
        }
        report.result = Parse_OK;
    });
    ASSERT_TRUE(outcome.reported) << "the child ended with " << outcome.how;
    EXPECT_STREQ(outcome.report.detail, "");
    EXPECT_EQ(outcome.report.result, Parse_OK);
}

// A folder is no file to read or to write: both openers refuse it, and it stays as it was.
TEST(RealFiles, FolderIsRefusedByBothOpeners) {
    TempDir dir;
    const std::string folder = dir.File("settings.cfg");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/inside", "kept");
    ParseResult reason = Parse_OK;
    EXPECT_EQ(ParseOpenFileResult(folder.c_str(), &reason), nullptr);
    EXPECT_EQ(reason, Parse_Error_Open);
    reason = Parse_OK;
    EXPECT_EQ(ParseOpenWriteFileResult(folder.c_str(), &reason), nullptr);
    EXPECT_EQ(reason, Parse_Error_Open);
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"settings.cfg"});
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"inside"});
}

// A file whose every read fails (this process's memory seen from address 0, which is never
// mapped: the system gives EIO): the opener succeeds, and the parse ends with
// Parse_Error_Invalid_File, never as a file that ended.
TEST(RealFiles, FileWhoseReadsFailIsAnInvalidFile) {
    const char* path = "/proc/self/mem";
    if (access(path, R_OK) != 0) GTEST_SKIP() << "no " << path;
    ParseObject* parser = ParseOpenFile(path);
    ASSERT_NE(parser, nullptr);
    gRichSide = RichSide{};
    RichRecord record{};
    EXPECT_EQ(parser->Parse(kRichTable, &record), Parse_Error_Invalid_File);
    char message[256];
    parser->GetErrorString(message, sizeof message);
    EXPECT_STREQ(message, "Invalid file '/proc/self/mem'");
    EXPECT_EQ(record.defaulted, 0) << "no default is stored after a failed read";
    EXPECT_EQ(ParseClose(parser), Parse_Error_Invalid_File);
}

// A file cut short while it is read: a read past its new end gives no byte and no error, as at
// the end of any file, so the parse must end exactly as the parse of the bytes it got: those
// the buffered stream held when the cut came, or up to the new end when that is further. The
// cut comes from the progress function at a chosen line, with a 16-byte buffer so that reads
// follow it; each cut gives the same result, line and record as that text parsed from memory.
struct Cut {
    std::string path;
    uint64_t line;  // the line end that cuts
    uint64_t size;  // the file's new size
    ZelIO* file;
    uint64_t got = 0;  // the bytes read from the file when it was cut
    bool done = false;
};

int32_t CutFile(ParseObject* parser, void* data, int32_t) {
    Cut* cut = static_cast<Cut*>(data);
    if (cut->done || parser->GetLineNumber() != cut->line) return 0;
    cut->done = true;
    cut->got = static_cast<uint64_t>(cut->file->GetPosition());
    if (truncate(cut->path.c_str(), static_cast<off_t>(cut->size)) != 0) cut->got = UINT64_MAX;
    return 0;
}

struct Small {
    int32_t a;
    char b[16];
    const char* c;
    int32_t d;
};

// clang-format off
ParseVar gSmallSection[] = {
    {"d", Parse_Type_Int, offsetof(Small, d), 4},
    {},
};
ParseVar gSmallTable[] = {
    {"a", Parse_Type_Int, offsetof(Small, a), 4},
    {"b", Parse_Type_String, offsetof(Small, b), 0, {sizeof Small::b}},
    {"c", Parse_Type_String, offsetof(Small, c), 0, {0}},
    {"s", Parse_Type_Table, 0, 0, {gSmallSection}},
    {},
};
// clang-format on

struct SmallOutcome {
    ParseResult result;
    uint64_t line;
    std::string record;
};

SmallOutcome ParseSmall(ZelIO* stream, ParseMeterProc meter, void* data) {
    ParseObject* parser = ParseOpen(stream);
    ParseSetMeter(parser, meter, data);
    Small small{};
    SmallOutcome outcome;
    outcome.result = parser->Parse(gSmallTable, &small);
    outcome.line = parser->GetLineNumber();
    outcome.record = std::to_string(small.a) + "|" + small.b + "|" + (small.c ? small.c : "(null)") + "|" +
                     std::to_string(small.d);
    ParseClose(parser);
    return outcome;
}

TEST(RealFiles, FileCutShortWhileItIsReadEndsAsTheBytesItGave) {
    const std::string text =
        "a = 1\n"
        "b = {two words}\n"
        "c = {a dynamic string that spans more than one buffer}\n"
        "s = {\n"
        "  d = 4\n"
        "}\n"
        "a = 5\n";
    TempDir dir;
    const std::string path = dir.File("cut.cfg");
    int cuts = 0;
    for (uint64_t line = 1; line <= 7; ++line) {
        for (uint64_t size : {uint64_t{0}, uint64_t{3}, uint64_t{20}, uint64_t{40}, uint64_t{70},
                              uint64_t{90}, uint64_t{text.size() - 1}, uint64_t{text.size()}}) {
            WriteFile(path, text);
            ZelFileIO file;
            ASSERT_TRUE(file.Open(path.c_str(), Zel_Mode_Read));
            ZelBufIO buffer;
            ASSERT_TRUE(buffer.Open(&file, 16, Zel_Mode_Read));
            Cut cut{path, line, size, &file};
            const SmallOutcome read = ParseSmall(&buffer, CutFile, &cut);
            buffer.Close();
            if (!cut.done) continue;  // the parse ended before that line
            ASSERT_NE(cut.got, UINT64_MAX) << "truncate failed";
            ++cuts;
            const std::string prefix = text.substr(0, static_cast<size_t>(std::max(cut.got, size)));
            ZelMemIO memory(prefix.data(), prefix.size());
            const SmallOutcome expected = ParseSmall(&memory, nullptr, nullptr);
            const std::string what = "cut to " + std::to_string(size) + " bytes at line " +
                                     std::to_string(line) + ", " + std::to_string(cut.got) + " read";
            EXPECT_EQ(read.result, expected.result) << what;
            EXPECT_EQ(read.line, expected.line) << what;
            EXPECT_EQ(read.record, expected.record) << what;
        }
    }
    EXPECT_GT(cuts, 30) << "the parse reached most of the lines that cut";
}

}  // namespace

#endif  // !_WIN32
