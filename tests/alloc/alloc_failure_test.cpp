// Every allocation the openers and the error-name recording make, failed in turn: the right
// result, a null object and nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "failing_new.h"
#include "support/folder_names.h"
#include "support/named_stream.h"
#include "support/temp_dir.h"
#include "zelparse.h"

namespace {

// Open file descriptors of this process, or -1 where the system does not show them. Windows
// has no /proc: under Wine the path would even reach the Linux folder of the Wine process,
// whose own descriptors come and go with no relation to the files the library opens.
long OpenFiles() {
#if defined(_WIN32)
    return -1;
#else
    std::error_code error;
    std::filesystem::directory_iterator it("/proc/self/fd", error);
    if (error) return -1;
    long count = 0;
    for (; it != std::filesystem::directory_iterator(); ++it) ++count;
    return count;
#endif
}

// Runs open with the Nth allocation failing for N = 1, 2, ... and checks each failure against
// expected[N - 1], and with afterFailure when given; the run after the last expected failure
// must succeed.
void FailEachAllocation(const std::vector<ParseResult>& expected, ParseObject* (*open)(const void*),
                        const void* argument, const std::function<void(size_t)>& afterFailure = nullptr) {
    const long filesBefore = OpenFiles();
    const bool countFiles = filesBefore >= 0;  // else the descriptor checks are skipped
    for (size_t n = 1; n <= expected.size() + 1; ++n) {
        ParseObject::SetResult(nullptr, Parse_Error_Bool);
        failing_new::Arm(static_cast<int>(n));
        ParseObject* parser = open(argument);
        const long live = failing_new::Live();
        const int made = failing_new::Disarm();
        if (n <= expected.size()) {
            EXPECT_EQ(parser, nullptr) << "allocation " << n;
            EXPECT_EQ(ParseObject::sErrorCode, expected[n - 1]) << "allocation " << n;
            EXPECT_EQ(live, 0) << "allocation " << n << " leaves memory behind";
            if (countFiles) {
                EXPECT_EQ(OpenFiles(), filesBefore) << "allocation " << n << " leaves a file open";
            }
            EXPECT_EQ(made, static_cast<int>(n)) << "the open stops at the failed allocation";
            ParseClose(parser);
            if (afterFailure) afterFailure(n);
        } else {
            ASSERT_NE(parser, nullptr) << "with every allocation granted the open succeeds";
            EXPECT_EQ(made, static_cast<int>(expected.size())) << "no allocation goes untested";
            EXPECT_EQ(ParseObject::sErrorCode, Parse_OK);
            failing_new::Arm(0);
            ParseClose(parser);
            EXPECT_EQ(failing_new::Live(), -live) << "ParseClose releases every allocation of the open";
            failing_new::Disarm();
            if (countFiles) {
                EXPECT_EQ(OpenFiles(), filesBefore) << "ParseClose closes the file";
            }
        }
    }
}

// The allocations of the reading opener, in order: the file stream, the buffered stream, its
// buffer, the object.
const std::vector<ParseResult> kFileOpener = {Parse_Error_Memory, Parse_Error_Memory, Parse_Error_Memory,
                                              Parse_Error_Memory};
// The writing opener's: the save stream, its two paths (the target's and the new file's, in
// one block, before the new file is made), then as the reading opener.
const std::vector<ParseResult> kWriteFileOpener = {Parse_Error_Memory, Parse_Error_Memory, Parse_Error_Memory,
                                                   Parse_Error_Memory, Parse_Error_Memory};

class AllocationFailure : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.File("settings.cfg");
        WriteFile(file, "width = 640\r\n");
        path.SetPath(file.c_str());
    }
    // The file the fixture made, as it was, alone in its folder.
    void ExpectOldFileAlone(size_t n) {
        EXPECT_EQ(ReadFile(file), "width = 640\r\n") << "allocation " << n << " changed the old file";
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"settings.cfg"})
            << "allocation " << n << " left a file behind";
    }
    TempDir dir;
    std::string file;
    ZelPath path;
};

TEST_F(AllocationFailure, ParseOpenWithoutMemoryForTheObject) {
    NamedStream stream("s");
    FailEachAllocation(
        {Parse_Error_Memory},
        [](const void* s) { return ParseOpen(static_cast<ZelIO*>(const_cast<void*>(s))); },
        static_cast<ZelIO*>(&stream));
}

TEST_F(AllocationFailure, ParseOpenFileWithAPath) {
    FailEachAllocation(
        kFileOpener, [](const void* p) { return ParseOpenFile(static_cast<const ZelPath*>(p)); }, &path);
}

// A save that fails for want of memory, even after its new file was made, leaves the old file
// as it was and nothing beside it.
TEST_F(AllocationFailure, ParseOpenWriteFileWithAPath) {
    FailEachAllocation(
        kWriteFileOpener, [](const void* p) { return ParseOpenWriteFile(static_cast<const ZelPath*>(p)); },
        &path, [this](size_t n) { ExpectOldFileAlone(n); });
}

TEST_F(AllocationFailure, TextFormsFailFirstOnTheCopyOfThePath) {
    std::vector<ParseResult> expected = {Parse_Error_Memory};
    expected.insert(expected.end(), kFileOpener.begin(), kFileOpener.end());
    FailEachAllocation(
        expected, [](const void* t) { return ParseOpenFile(static_cast<const char*>(t)); }, file.c_str());
    std::vector<ParseResult> expectedWrite = {Parse_Error_Memory};
    expectedWrite.insert(expectedWrite.end(), kWriteFileOpener.begin(), kWriteFileOpener.end());
    FailEachAllocation(
        expectedWrite, [](const void* t) { return ParseOpenWriteFile(static_cast<const char*>(t)); },
        file.c_str(), [this](size_t n) { ExpectOldFileAlone(n); });
}

// The forms with a reason pointer give Parse_Error_Memory there and leave sErrorCode alone.
TEST_F(AllocationFailure, ReasonFormsGiveTheReasonThemselves) {
    struct Case {
        const char* what;
        size_t allocations;
        ParseObject* (*open)(const std::string&, const ZelPath&, ParseResult*);
    };
    // clang-format off
    const Case cases[] = {
        {"ParseOpenFileResult", 5,
         [](const std::string& f, const ZelPath&, ParseResult* r) { return ParseOpenFileResult(f.c_str(), r); }},
        {"ParseOpenWriteFileResult", 6,
         [](const std::string& f, const ZelPath&, ParseResult* r) { return ParseOpenWriteFileResult(f.c_str(), r); }},
        {"ParseOpenFile(path, reason)", 4,
         [](const std::string&, const ZelPath& p, ParseResult* r) { return ParseOpenFile(&p, r); }},
        {"ParseOpenWriteFile(path, reason)", 5,
         [](const std::string&, const ZelPath& p, ParseResult* r) { return ParseOpenWriteFile(&p, r); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (size_t n = 1; n <= c.allocations; ++n) {
            ParseObject::SetResult(nullptr, Parse_Error_Bool);
            ParseResult reason = Parse_OK;
            failing_new::Arm(static_cast<int>(n));
            ParseObject* parser = c.open(file, path, &reason);
            failing_new::Disarm();
            EXPECT_EQ(parser, nullptr) << c.what << ", allocation " << n;
            EXPECT_EQ(reason, Parse_Error_Memory) << c.what << ", allocation " << n;
            EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Bool) << c.what << ", allocation " << n;
            ParseClose(parser);
            ExpectOldFileAlone(n);
        }
    }
    NamedStream stream("s");
    ParseObject::SetResult(nullptr, Parse_Error_Bool);
    ParseResult reason = Parse_OK;
    failing_new::Arm(1);
    ParseObject* parser = ParseOpen(&stream, &reason);
    failing_new::Disarm();
    EXPECT_EQ(parser, nullptr);
    EXPECT_EQ(reason, Parse_Error_Memory);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Bool);
}

TEST_F(AllocationFailure, ErrorNameThatCannotBeCopiedIsNotRecorded) {
    NamedStream stream("a.cfg");
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    failing_new::Arm(1);
    EXPECT_EQ(parser->Set_Parse_Error_Required("Width"), Parse_Error_Required);
    failing_new::Disarm();
    EXPECT_EQ(parser->mErrorName, nullptr);
    parser->SetResult(Parse_Error_Required);
    char text[128];
    parser->GetErrorString(text, sizeof text);
    EXPECT_STREQ(text, "Required argument '' missing or out of order: file 'a.cfg', line 1");
    EXPECT_EQ(parser->Set_Parse_Error_Multiple("Height"), Parse_Error_Multiple);
    EXPECT_STREQ(parser->mErrorName, "Height") << "a later call tries again";
    ParseClose(parser);
}

}  // namespace
