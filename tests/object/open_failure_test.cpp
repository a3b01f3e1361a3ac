// The texts of result codes, and why an open made no object, told to the thread that opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <future>
#include <set>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "support/temp_dir.h"
#include "zelparse.h"

namespace {

TEST(ResultText, EveryCodeHasAShortTextOfItsOwn) {
    std::set<std::string> seen;
    for (int32_t code = Parse_OK; code <= Parse_Error_Generic; ++code) {
        const char* text = ParseResultText(static_cast<ParseResult>(code));
        ASSERT_NE(text, nullptr) << code;
        EXPECT_GT(std::strlen(text), 0u) << code;
        EXPECT_LT(std::strlen(text), 48u) << code << ": " << text;
        EXPECT_EQ(std::strchr(text, '%'), nullptr) << code << ": " << text << " is no format";
        EXPECT_TRUE(seen.insert(text).second) << code << ": " << text << " is another code's text";
        EXPECT_EQ(ParseResultText(static_cast<ParseResult>(code)), text) << "the same text each time";
    }
    EXPECT_STREQ(ParseResultText(Parse_OK), "no error");
    EXPECT_STREQ(ParseResultText(Parse_Error_Open), "could not open the file");
    EXPECT_STREQ(ParseResultText(Parse_Error_Memory), "out of memory");
    EXPECT_STREQ(ParseResultText(Parse_Error_Too_Large), "value too large");
    EXPECT_STREQ(ParseResultText(Parse_Error_Generic), "an error of the caller's own");
}

TEST(ResultText, ACodeOutsideTheEnumerationHasATextToo) {
    for (int32_t code : {-1, 21, 25, INT32_MAX, INT32_MIN})
        EXPECT_STREQ(ParseResultText(static_cast<ParseResult>(code)), "unknown result code") << code;
}

enum class Opener {
    Read,
    ReadResult,
    ReadPath,
    ReadPathResult,
    Write,
    WriteResult,
    WritePath,
    WritePathResult
};

// The opener's object, and its reason code (sErrorCode for the plain forms).
ParseObject* Open(Opener opener, const char* path, ParseResult* reason) {
    ZelPath object;
    const ZelPath* pathObject = nullptr;
    if (path) {
        object.SetPath(path);
        pathObject = &object;
    }
    ParseObject::SetResult(nullptr, Parse_Error_Bool);
    ParseObject* parser = nullptr;
    *reason = Parse_Error_Bool;
    switch (opener) {
    case Opener::Read: parser = ParseOpenFile(path); break;
    case Opener::ReadResult: return ParseOpenFileResult(path, reason);
    case Opener::ReadPath: parser = ParseOpenFile(pathObject); break;
    case Opener::ReadPathResult: return ParseOpenFile(pathObject, reason);
    case Opener::Write: parser = ParseOpenWriteFile(path); break;
    case Opener::WriteResult: return ParseOpenWriteFileResult(path, reason);
    case Opener::WritePath: parser = ParseOpenWriteFile(pathObject); break;
    case Opener::WritePathResult: return ParseOpenWriteFile(pathObject, reason);
    }
    *reason = ParseObject::sErrorCode;
    return parser;
}

bool Writes(Opener opener) { return opener >= Opener::Write; }

// Each failure the openers meet, through every form of opener: the code stays
// Parse_Error_Open, and the thread's text says which failure it was.
TEST(OpenFailure, EachOpenerSaysWhyItMadeNoObject) {
    TempDir dir;
    const std::string file = dir.File("there.cfg");
    WriteFile(file, "a = 1\n");
    const std::string folder = dir.File("");
    const std::string missing = dir.File("missing.cfg");
    const std::string noFolder = dir.File("no-folder/a.cfg");
    const std::string longPath = dir.File(std::string(1100, 'n'));
    struct Case {
        const char* what;
        const char* path;
        const char* read;   // the read openers' text
        const char* write;  // the write openers'
    };
    const Case cases[] = {
        {"a missing file", missing.c_str(), "no such file", nullptr},
        {"a missing folder", noFolder.c_str(), "no such file", "no such folder"},
        {"a folder", folder.c_str(), "it is a folder", "it is a folder"},
        {"a null path", nullptr, "no path given", "no path given"},
        {"a path too long for the object", longPath.c_str(), "the path is 1024 bytes or longer",
         "the path is 1024 bytes or longer"},
    };
    const Opener openers[] = {Opener::Read,  Opener::ReadResult,  Opener::ReadPath,  Opener::ReadPathResult,
                              Opener::Write, Opener::WriteResult, Opener::WritePath, Opener::WritePathResult};
    for (const Case& c : cases) {
        for (Opener opener : openers) {
            const char* expected = Writes(opener) ? c.write : c.read;
            if (!expected) continue;  // a missing file is made by a write
            ParseResult reason;
            ParseObject* parser = Open(opener, c.path, &reason);
            EXPECT_EQ(parser, nullptr) << c.what << ", opener " << static_cast<int>(opener);
            ParseClose(parser);
            EXPECT_EQ(reason, Parse_Error_Open) << c.what << ", opener " << static_cast<int>(opener);
            EXPECT_STREQ(ParseOpenFailureText(), expected)
                << c.what << ", opener " << static_cast<int>(opener);
        }
    }
    // An open that makes an object leaves the empty text, as it leaves Parse_OK.
    for (Opener opener : openers) {
        ParseResult reason;
        ParseObject* failed = Open(opener, missing.c_str(), &reason);
        ParseClose(failed);
        ParseObject* parser = Open(opener, file.c_str(), &reason);
        ASSERT_NE(parser, nullptr) << static_cast<int>(opener);
        EXPECT_EQ(reason, Parse_OK);
        EXPECT_STREQ(ParseOpenFailureText(), "") << static_cast<int>(opener);
        ParseClose(parser);
    }
}

TEST(OpenFailure, AStreamOpenerSaysWhyToo) {
    ParseObject* none = ParseOpen(nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Open);
    EXPECT_STREQ(ParseOpenFailureText(), "no stream given");
    ParseResult reason = Parse_OK;
    EXPECT_EQ(ParseOpen(nullptr, &reason), nullptr);
    EXPECT_EQ(reason, Parse_Error_Open);
    ZelMemIO stream;
    ParseObject* parser = ParseOpen(&stream, &reason);
    ASSERT_NE(parser, nullptr);
    EXPECT_STREQ(ParseOpenFailureText(), "");
    ParseClose(parser);
}

// Each thread has its own text: a thread's failure stays what it was while another thread
// opens a file, and that thread's success is not the first one's.
TEST(OpenFailure, EachThreadKeepsItsOwnReason) {
    TempDir dir;
    const std::string file = dir.File("there.cfg");
    WriteFile(file, "a = 1\n");
    const std::string missing = dir.File("missing.cfg");
    ParseObject* parser = ParseOpenFile(file.c_str());
    ASSERT_NE(parser, nullptr);
    ASSERT_STREQ(ParseOpenFailureText(), "");

    std::promise<void> failed, opened;
    std::string first, second, other;
    std::thread failing([&] {
        ParseClose(ParseOpenFileResult(missing.c_str(), nullptr));
        first = ParseOpenFailureText();
        failed.set_value();
        opened.get_future().wait();
        second = ParseOpenFailureText();
    });
    failed.get_future().wait();
    std::thread opening([&] {
        ParseObject* own = ParseOpenFile(file.c_str());
        other = own ? ParseOpenFailureText() : "no object";
        ParseClose(own);
    });
    opening.join();
    opened.set_value();
    failing.join();
    EXPECT_EQ(first, "no such file");
    EXPECT_EQ(second, "no such file") << "another thread's open changed this thread's reason";
    EXPECT_EQ(other, "");
    EXPECT_STREQ(ParseOpenFailureText(), "") << "the other threads changed this one's reason";
    ParseClose(parser);
}

// Whether this process may open the file for writing (Zel_Mode_Write), or for reading.
bool MayOpen(const std::string& file, int32_t mode) {
    ZelFileIO probe;
    return probe.Open(file.c_str(), mode);
}

// A file the caller may not read, or not write. Root may open any file (so may root under
// Wine, which keeps a read-only file as one without write permission), so as root this cannot
// fail and is skipped: CI runs the Unprivileged tests again as a user without that right. On
// Windows a file's owner may always read it: a read-only file is refused for writing.
TEST(OpenFailure, UnprivilegedNoPermission) {
    TempDir dir;
    const std::string file = dir.File("locked.cfg");
    WriteFile(file, "a = 1\n");
    ParseResult reason = Parse_OK;
#if defined(_WIN32)
    ASSERT_EQ(_chmod(file.c_str(), _S_IREAD), 0);
#else
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
#endif
    if (MayOpen(file, Zel_Mode_Write)) {
#if defined(_WIN32)
        _chmod(file.c_str(), _S_IREAD | _S_IWRITE);
#endif
        GTEST_SKIP() << "this process may write a file without write permission (it runs as root): "
                        "run it as a plain user";
    }
#if !defined(_WIN32)
    EXPECT_EQ(ParseOpenFileResult(file.c_str(), &reason), nullptr);
    EXPECT_EQ(reason, Parse_Error_Open);
    EXPECT_STREQ(ParseOpenFailureText(), "no permission");
#endif
    EXPECT_EQ(ParseOpenWriteFileResult(file.c_str(), &reason), nullptr);
    EXPECT_EQ(reason, Parse_Error_Open);
    EXPECT_STREQ(ParseOpenFailureText(), "no permission");
#if defined(_WIN32)
    ASSERT_EQ(_chmod(file.c_str(), _S_IREAD | _S_IWRITE), 0);
#else
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
#endif
    EXPECT_EQ(ReadFile(file), "a = 1\n") << "the refused save left the file as it was";
}

}  // namespace
