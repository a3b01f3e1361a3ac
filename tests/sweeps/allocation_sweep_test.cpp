// Every allocation of a whole open-parse-close of the rich file, and of a whole open-write-close
// of the rich document, failed in turn: N = 1 to the last one a run with every allocation
// granted makes. Each run must give its documented result and never success, make no
// allocation after the one that failed, release everything it allocated (counted through the
// allocation hook; LeakSanitizer sees the same in the sanitizer build), close every file it
// opened, and, for a save, leave the old file as it was with nothing beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc/failing_new.h"
#include "support/folder_names.h"
#include "support/format_text.h"
#include "support/temp_dir.h"
#include "sweeps/rich_text.h"
#include "sweeps/sweep_support.h"
#include "zelparse.h"

namespace {

struct ParseRun {
    bool opened = false;
    ParseResult reason = Parse_OK;  // the opener's
    ParseResult result = Parse_OK;  // Parse's
    ParseResult closed = Parse_OK;  // ParseClose's
    uint64_t line = 0;
    int32_t depth = -1;
    bool clean = false;  // the table is ready for the next parse
    std::string message;
    std::string detail;      // GetErrorDetail's
    std::string difference;  // what the record holds that a clean parse would not
    int made = 0;            // allocations made
    long live = 0;           // allocations not released after ParseClose
};

// One whole open-parse-close with the failAt-th allocation failing (0: none). The test's own
// work in between (the message, the record's check) is neither counted nor failed.
ParseRun OpenParseClose(const std::string& file, int failAt) {
    ParseRun run;
    gRichSide = RichSide{};
    RichRecord record{};
    failing_new::Arm(failAt);
    ParseObject* parser = ParseOpenFileResult(file.c_str(), &run.reason);
    run.opened = parser != nullptr;
    if (parser) {
        run.result = parser->Parse(kRichTable, &record);
        failing_new::Pause();
        run.line = parser->GetLineNumber();
        run.depth = parser->mDepth;
        run.clean = RichTableIsClean(kRichTable);
        char message[512];
        parser->GetErrorString(message, sizeof message);
        run.message = message;
        parser->GetErrorDetail(message, sizeof message);
        run.detail = message;
        run.difference = RichDifference(record);
        failing_new::Resume();
        run.closed = ParseClose(parser);
    }
    run.made = failing_new::Disarm();
    run.live = failing_new::Live();
    return run;
}

// The allocations the reading opener makes, in a run with all of them granted.
int OpenerAllocations(const std::string& file) {
    failing_new::Arm(0);
    ParseObject* parser = ParseOpenFileResult(file.c_str(), nullptr);
    const int made = failing_new::Disarm();
    ParseClose(parser);
    return made;
}

std::string OutOfMemory(const std::string& file, uint64_t line) {
    return "Out of memory parsing file '" + file + "', line " + std::to_string(line);
}

TEST(AllocationSweep, EveryAllocationOfARichFilesOpenParseAndClose) {
    TempDir dir;
    const std::string file = dir.File("rich.cfg");
    WriteFile(file, RichFile());
    const long files = OpenFiles();

    const ParseRun granted = OpenParseClose(file, 0);
    ASSERT_TRUE(granted.opened);
    ASSERT_EQ(granted.result, Parse_OK) << granted.message;
    EXPECT_EQ(granted.difference, "");
    EXPECT_EQ(granted.closed, Parse_OK) << "defaults were stored at the end";
    EXPECT_TRUE(granted.clean);
    EXPECT_EQ(granted.live, 0);
    const int opener = OpenerAllocations(file);
    // The opener's five, and the dynamic strings' blocks and copies.
    ASSERT_GT(granted.made, opener + 5);
    std::printf("[sweep] open-parse-close of the rich file: %d allocations (%d in the opener)\n",
                granted.made, opener);

    for (int n = 1; n <= granted.made; ++n) {
        const ParseRun run = OpenParseClose(file, n);
        // After the failure only the error's detail is asked for (a parse's failure has one; an
        // opener's has none), and when it cannot be had the plain form stands.
        EXPECT_EQ(run.made, n <= opener ? n : n + 1)
            << "allocation " << n << ": nothing but the detail is allocated after the failure";
        EXPECT_EQ(run.live, 0) << "allocation " << n << " leaves memory behind";
        if (files >= 0) {
            EXPECT_EQ(OpenFiles(), files) << "allocation " << n << " leaves a file open";
        }
        if (n <= opener) {
            EXPECT_FALSE(run.opened) << "allocation " << n;
            EXPECT_EQ(run.reason, Parse_Error_Memory) << "allocation " << n;
            continue;
        }
        ASSERT_TRUE(run.opened) << "allocation " << n;
        EXPECT_EQ(run.result, Parse_Error_Memory) << "allocation " << n << ": " << run.message;
        EXPECT_EQ(run.closed, Parse_Error_Memory) << "allocation " << n;
        EXPECT_EQ(run.message, OutOfMemory(file, run.line)) << "allocation " << n;
        // The detail names the item whose value had no memory.
        const std::string lead = "out of memory for the value of '";
        const size_t at = run.detail.find(lead);
        EXPECT_EQ(run.detail.rfind(file + ":", 0), 0u) << "allocation " << n << ": " << run.detail;
        EXPECT_TRUE(at != std::string::npos && run.detail.size() > at + lead.size() + 1 &&
                    run.detail[at + lead.size()] != '\'' && run.detail.back() == '\'')
            << "allocation " << n << ": " << run.detail;
        EXPECT_EQ(run.depth, 0) << "allocation " << n;
        EXPECT_TRUE(run.clean) << "allocation " << n << ": the table is left marked";
    }
}

// The two allocations whose failure does no harm: the copy of the name a message shows, and
// the detail of the error, both made once the parse has failed. A parse that ends with a
// missing required item still ends with Parse_Error_Required; without the name its message
// shows the empty name, without the detail GetErrorDetail gives the plain form.
TEST(AllocationSweep, OnlyTheNameAndTheDetailOfTheMessageMayFailHarmlessly) {
    TempDir dir;
    const std::string file = dir.File("rich.cfg");
    WriteFile(file, RichFile(false));
    const std::string missing =
        "Required argument 'number' missing or out of order: file '" + file + "', line ";

    const ParseRun granted = OpenParseClose(file, 0);
    ASSERT_EQ(granted.result, Parse_Error_Required);
    ASSERT_EQ(granted.message.substr(0, missing.size()), missing);
    const std::string message = granted.message;
    const std::string plain = file + ":" + std::to_string(granted.line) + ": " + message;
    ASSERT_NE(granted.detail, plain) << "the detail is more than the plain form";
    const int opener = OpenerAllocations(file);
    std::vector<int> harmless;
    for (int n = opener + 1; n <= granted.made; ++n) {
        const ParseRun run = OpenParseClose(file, n);
        EXPECT_EQ(run.live, 0) << "allocation " << n;
        EXPECT_TRUE(run.clean) << "allocation " << n;
        if (run.result == Parse_Error_Required) {
            harmless.push_back(n);
            EXPECT_EQ(run.closed, Parse_Error_Required);
            if (n == granted.made - 1) {
                EXPECT_EQ(run.message, "Required argument '' missing or out of order: file '" + file +
                                           "', line " + std::to_string(granted.line));
            } else {
                EXPECT_EQ(run.message, message) << "allocation " << n;
                EXPECT_EQ(run.detail, plain) << "allocation " << n;
            }
        } else {
            EXPECT_EQ(run.result, Parse_Error_Memory) << "allocation " << n;
        }
    }
    EXPECT_EQ(harmless, (std::vector<int>{granted.made - 1, granted.made}))
        << "the name and then the detail are the last things the parse allocates";
}

struct WriteRun {
    bool opened = false;
    ParseResult reason = Parse_OK;
    ParseResult written = Parse_OK;  // the object's result after the last writer
    ParseResult closed = Parse_OK;
    std::string detail;  // GetErrorDetail's after the last writer
    int made = 0;
    long live = 0;
};

WriteRun OpenWriteClose(const std::string& target, int failAt) {
    WriteRun run;
    failing_new::Arm(failAt);
    ParseObject* out = ParseOpenWriteFileResult(target.c_str(), &run.reason);
    run.opened = out != nullptr;
    if (out) {
        WriteRichDocument(out);
        run.written = out->GetResult();
        failing_new::Pause();
        char detail[512];
        out->GetErrorDetail(detail, sizeof detail);
        run.detail = detail;
        failing_new::Resume();
        run.closed = ParseClose(out);
    }
    run.made = failing_new::Disarm();
    run.live = failing_new::Live();
    return run;
}

// The rich document as the writers write it into memory, with its date masked.
std::string RichDocument() {
    ZelMemIO memory;
    ParseObject* out = ParseOpen(&memory);
    WriteRichDocument(out);
    EXPECT_EQ(ParseClose(out), Parse_OK);
    return MaskDate(std::string(memory.Data(), memory.Size()));
}

// The writers allocate only where a line outgrows the stack: its failure is Parse_Error_Memory,
// from the writer to ParseClose, and the detail, the one allocation after it, names the item
// whose line it was.
TEST(AllocationSweep, EveryAllocationOfARichDocumentsOpenWriteAndClose) {
    TempDir dir;
    const std::string target = dir.File("rich.cfg");
    const std::string old = "old = {the file before the save}\r\n";
    const long files = OpenFiles();

    WriteFile(target, old);
    failing_new::Arm(0);
    ParseClose(ParseOpenWriteFileResult(target.c_str(), nullptr));
    const int opener = failing_new::Disarm();
    WriteFile(target, old);  // the clean close put an empty file in its place

    const WriteRun granted = OpenWriteClose(target, 0);
    ASSERT_EQ(granted.closed, Parse_OK);
    EXPECT_EQ(granted.live, 0);
    EXPECT_TRUE(SameBytes(MaskDate(ReadFile(target)), RichDocument()));
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"rich.cfg"});
    ASSERT_GT(granted.made, opener);
    std::printf("[sweep] open-write-close of the rich document: %d allocations (%d in the opener)\n",
                granted.made, opener);

    for (int n = 1; n <= granted.made; ++n) {
        WriteFile(target, old);
        const WriteRun run = OpenWriteClose(target, n);
        EXPECT_EQ(run.made, n <= opener ? n : n + 1)
            << "allocation " << n << ": nothing but the detail is allocated after the failure";
        EXPECT_EQ(run.live, 0) << "allocation " << n << " leaves memory behind";
        if (files >= 0) {
            EXPECT_EQ(OpenFiles(), files) << "allocation " << n << " leaves a file open";
        }
        EXPECT_EQ(ReadFile(target), old) << "allocation " << n << " changed the old file";
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"rich.cfg"})
            << "allocation " << n << " left a file";
        if (n <= opener) {
            EXPECT_FALSE(run.opened) << "allocation " << n;
            EXPECT_EQ(run.reason, Parse_Error_Memory) << "allocation " << n;
            continue;
        }
        EXPECT_TRUE(run.opened) << "allocation " << n;
        EXPECT_EQ(run.written, Parse_Error_Memory) << "allocation " << n;
        EXPECT_EQ(run.closed, Parse_Error_Memory) << "allocation " << n;
        EXPECT_EQ(run.detail,
                  target + ": out of memory writing the line of '" + kRichLongName.substr(0, 64) + "...'")
            << "allocation " << n;
    }
}

// Into memory, the stream's own buffer grows too: each growth that fails is a refused write,
// and the writers' own allocation, the long line, is Parse_Error_Memory. (The writers still
// write the texts of comments after a failure, as documented, so the stream may grow again
// after one that failed.)
TEST(AllocationSweep, EveryAllocationOfARichDocumentWrittenIntoMemory) {
    const std::string document = RichDocument();
    int made = 0;
    int memory = 0;  // the runs that ended for the writers' own allocation
    for (int n = 1;; ++n) {
        std::string held;
        ParseResult reason = Parse_OK, closed = Parse_OK;
        bool opened;
        {
            ZelMemIO memory;
            failing_new::Arm(n);
            ParseObject* out = ParseOpen(&memory, &reason);
            opened = out != nullptr;
            if (out) {
                WriteRichDocument(out);
                closed = ParseClose(out);
            }
            made = failing_new::Disarm();
            held = MaskDate(std::string(memory.Data(), memory.Size()));
        }
        EXPECT_EQ(failing_new::Live(), 0) << "allocation " << n << " leaves memory behind";
        if (made < n) {
            EXPECT_EQ(closed, Parse_OK) << "with every allocation granted";
            EXPECT_TRUE(SameBytes(held, document));
            break;
        }
        if (!opened) {
            EXPECT_EQ(n, 1) << "the object is the first allocation";
            EXPECT_EQ(reason, Parse_Error_Memory);
            continue;
        }
        if (closed == Parse_Error_Memory)
            ++memory;
        else
            EXPECT_EQ(closed, Parse_Error_Write) << "allocation " << n;
        EXPECT_LT(held.size(), document.size()) << "allocation " << n;
    }
    EXPECT_EQ(memory, 1) << "the writers allocate for the one line of the long name";
    std::printf("[sweep] open-write-close of the rich document into memory: %d allocations\n", made);
}

}  // namespace
