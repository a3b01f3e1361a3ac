// Opening over a caller's stream or a file, closing, and the settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "support/folder_names.h"
#include "support/named_stream.h"
#include "support/temp_dir.h"
#include "support/test_streams.h"
#include "zelparse.h"

namespace {

// The object takes its file name from the stream's class name and its size from the stream: the 11
// bytes of "width = 640". The flags stay 0, so Parse_Own_Stream is not set, and that goes with
// ParseClose leaving the stream to the caller.
TEST(ParseOpen, BorrowsTheCallersStreamAndNeverClosesIt) {
    ZelMemIO stream("width = 640", 11);
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    EXPECT_STREQ(parser->mFileName, "ZelMemIO");
    EXPECT_EQ(parser->mFileSize, 11u);
    EXPECT_EQ(parser->mFlags, 0u);
    parser->SetResult(Parse_Error_Write);
    // ParseClose hands back the result the object ended with, so a caller can read the outcome
    // without touching the object again.
    EXPECT_EQ(ParseClose(parser), Parse_Error_Write);
    // The first byte is still there to read, so neither opening nor closing consumed anything from
    // the stream.
    EXPECT_EQ(stream.GetByte(), 'w') << "the stream is still the caller's, alive and open";

    // ZelMemIO shows that the stream stays usable; NamedStream counts the calls to its close, so
    // even a harmless extra one would be seen.
    NamedStream named("kept");
    ParseClose(ParseOpen(&named));
    EXPECT_EQ(named.closeCalls, 0);
}

TEST(ParseOpen, NullStreamIsRefused) {
    // With a null object SetResult writes the static sErrorCode. That value is shared by all tests
    // in the process, so it is reset here and the error checked below can only come from this
    // call.
    ParseObject::SetResult(nullptr, Parse_OK);
    EXPECT_EQ(ParseOpen(nullptr), nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Open);
}

TEST(ParseOpen, LongClassNameIsCutAndNegativeSizeIsNoSize) {
    // The name is cut to 1023 characters, which with the terminator makes 1024 bytes. A stream
    // that reports size -1 gives mFileSize 0; stored as it is in an unsigned field, -1 would read
    // as an enormous size.
    NamedStream stream(std::string(2000, 'c'), -1);
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(std::string(parser->mFileName), std::string(1023, 'c'));
    EXPECT_EQ(parser->mFileSize, 0u);
    ParseClose(parser);
}

TEST(ParseOpenFile, MissingFileGivesOpenError) {
    TempDir dir;
    const std::string missing = dir.File("missing.cfg");
    ZelPath path(missing.c_str());
    ParseObject::SetResult(nullptr, Parse_OK);
    EXPECT_EQ(ParseOpenFile(&path), nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Open);
    // Reset again, so that the text form has to report the error itself and does not pass on the
    // code left by the path form.
    ParseObject::SetResult(nullptr, Parse_OK);
    EXPECT_EQ(ParseOpenFile(missing.c_str()), nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Open);
    // A bare nullptr would fit both the text and the path overload, so the casts choose which one
    // is called.
    EXPECT_EQ(ParseOpenFile(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(ParseOpenFile(static_cast<const ZelPath*>(nullptr)), nullptr);
    // Writing creates a file but not the folders above it: "no/such" does not exist, so the
    // opening fails.
    EXPECT_EQ(ParseOpenWriteFile(dir.File("no/such/folder.cfg").c_str()), nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Open);
}

// A folder is no file to read, nor one to write over.
TEST(ParseOpenFile, FolderIsAnOpenErrorForReadingAndWriting) {
    TempDir dir;
    const std::string folder = dir.File("folder.cfg");
    std::filesystem::create_directory(folder);
    const ZelPath path(folder.c_str());
    // Both names are overloaded; this pointer type picks the form that takes one ZelPath and
    // reports through sErrorCode.
    typedef ParseObject* (*Opener)(const ZelPath*);
    const Opener openers[] = {ParseOpenFile, ParseOpenWriteFile};
    for (Opener open : openers) {
        ParseObject::SetResult(nullptr, Parse_OK);
        ParseObject* parser = open(&path);
        EXPECT_EQ(parser, nullptr);
        EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Open);
        // The checks above do not stop the test, so an object returned against expectation is
        // still closed here. For the expected null the call does nothing.
        ParseClose(parser);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The refused write must not leave a file of its own inside the folder either.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The state that both forms of the opener must give for the same path.
struct OpenedState {
    uint32_t flags;
    std::string fileName;
    uint64_t fileSize;
    // True when the object's own mIO is a ZelBufIO; the two fields below describe the stream
    // beneath that buffer and are false without one.
    bool buffered;
    bool overFile;
    // Told by the class name "SaveFileIO", not by a cast as for ZelFileIO.
    bool overSave;
};

// Looks through the buffer to the stream that does the file work. Without a buffer, under is null:
// the cast of null gives null and the && keeps ClassName from being called on it. The file name is
// copied into a std::string, so the state can still be read after ParseClose.
OpenedState StateOf(ParseObject* parser) {
    ZelBufIO* buffer = dynamic_cast<ZelBufIO*>(parser->mIO);
    ZelIO* under = buffer ? buffer->GetStream() : nullptr;
    return {parser->mFlags,
            parser->mFileName,
            parser->mFileSize,
            buffer != nullptr,
            dynamic_cast<ZelFileIO*>(under) != nullptr,
            under && std::string(under->ClassName()) == "SaveFileIO"};
}

TEST(ParseOpenFile, TextAndPathFormsGiveTheSameState) {
    TempDir dir;
    const std::string file = dir.File("settings.cfg");
    WriteFile(file, "width = 640\r\n");
    ZelPath path(file.c_str());
    for (bool textForm : {false, true}) {
        // Starts from an error on purpose: a successful opening must write Parse_OK over it, not
        // merely leave sErrorCode alone.
        ParseObject::SetResult(nullptr, Parse_Error_Corrupt);
        ParseObject* parser = textForm ? ParseOpenFile(file.c_str()) : ParseOpenFile(&path);
        ASSERT_NE(parser, nullptr);
        EXPECT_EQ(ParseObject::sErrorCode, Parse_OK);
        OpenedState state = StateOf(parser);
        // Compared as a whole, so the object owns its stream and has no other flag,
        // Parse_Write_File included.
        EXPECT_EQ(state.flags, Parse_Own_Stream);
        EXPECT_EQ(state.fileName, file);
        // "width = 640" is 11 bytes, and the carriage return and line feed make 13.
        EXPECT_EQ(state.fileSize, 13u);
        EXPECT_TRUE(state.buffered && state.overFile);
        EXPECT_EQ(parser->mIO->GetByte(), 'w');
        parser->SetResult(Parse_Error_Number);
        EXPECT_EQ(ParseClose(parser), Parse_Error_Number);
        EXPECT_TRUE(FileExists(file)) << "a reading object never removes its file";
    }
}

TEST(ParseOpenWriteFile, TextAndPathFormsWriteTheFileAndKeepIt) {
    TempDir dir;
    for (bool textForm : {false, true}) {
        const std::string file = dir.File(textForm ? "text.cfg" : "path.cfg");
        // The old text is longer than the new, so a write over it in place that did not shorten
        // the file would leave a tail for the last check to find.
        WriteFile(file, "old contents that must go");
        ZelPath path(file.c_str());
        ParseObject* parser = textForm ? ParseOpenWriteFile(file.c_str()) : ParseOpenWriteFile(&path);
        ASSERT_NE(parser, nullptr);
        OpenedState state = StateOf(parser);
        EXPECT_EQ(state.flags, Parse_Own_Stream | Parse_Write_File);
        EXPECT_EQ(state.fileName, file);
        EXPECT_TRUE(state.buffered && state.overSave) << "a file is written through a save";
        EXPECT_EQ(parser->mIO->Write("width = 640\r\n", 13), 13);
        // The 13 bytes were accepted by Write, yet the file under its own name is unchanged;
        // ParseClose is what puts the new contents there.
        EXPECT_EQ(ReadFile(file), "old contents that must go") << "until ParseClose";
        EXPECT_EQ(ParseClose(parser), Parse_OK);
        EXPECT_EQ(ReadFile(file), "width = 640\r\n");
    }
}

TEST(ParseOpenWriteFile, PathsThatTheNameCannotHoldAreRefusedBeforeAnythingIsMade) {
    TempDir dir;
    // The path grows by parts of 200 characters until it has at least 1024, one more than the 1023
    // that mFileName can hold beside its terminator. Short parts keep each single name within the
    // usual limit of 255 bytes, so only the whole path is too long.
    std::string file = dir.File(std::string(200, 'p'));
    while (file.size() < 1024) file += "/" + std::string(200, 'p');
    ParseObject::SetResult(nullptr, Parse_OK);
    EXPECT_EQ(ParseOpenWriteFile(file.c_str()), nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Open);
    EXPECT_EQ(ParseOpenFile(file.c_str()), nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Open);
}

// Every opener has a form that gives its reason through a pointer: Parse_OK with an object,
// else why there is none. These forms never touch sErrorCode, so that threads opening at once
// each learn their own reason; a null pointer is allowed.
TEST(OpenReasons, EachFormGivesItsOwnReasonAndLeavesSErrorCodeAlone) {
    TempDir dir;
    const std::string file = dir.File("settings.cfg");
    WriteFile(file, "width = 640\r\n");
    std::filesystem::create_directory(dir.File("folder"));
    // One path for each kind of outcome. The tooLong path has exactly 1024 characters, the
    // shortest length that no longer fits the object's file name.
    const ZelPath existing(file.c_str()), missing(dir.File("missing.cfg").c_str()),
        folder(dir.File("folder").c_str()), fresh(dir.File("new.cfg").c_str()),
        noFolder(dir.File("no/such.cfg").c_str()), tooLong(std::string(1024, 'p').c_str());
    NamedStream stream("s");
    struct Case {
        const char* what;
        // Wraps openers of different parameters behind one signature; std::function is needed
        // because the lambdas capture the paths and the stream. The text forms that give a reason
        // have names of their own ending in Result, so ParseOpenFile(nullptr, r) is not ambiguous.
        std::function<ParseObject*(ParseResult*)> open;
        ParseResult expected;
    };
    // clang-format off
    const Case cases[] = {
        {"ParseOpen", [&](ParseResult* r) { return ParseOpen(&stream, r); }, Parse_OK},
        {"ParseOpen, null stream", [&](ParseResult* r) { return ParseOpen(nullptr, r); }, Parse_Error_Open},
        {"ParseOpenFile", [&](ParseResult* r) { return ParseOpenFile(&existing, r); }, Parse_OK},
        {"ParseOpenFile, missing", [&](ParseResult* r) { return ParseOpenFile(&missing, r); }, Parse_Error_Open},
        {"ParseOpenFile, folder", [&](ParseResult* r) { return ParseOpenFile(&folder, r); }, Parse_Error_Open},
        {"ParseOpenFile, null", [&](ParseResult* r) { return ParseOpenFile(nullptr, r); }, Parse_Error_Open},
        {"ParseOpenFile, too long", [&](ParseResult* r) { return ParseOpenFile(&tooLong, r); }, Parse_Error_Open},
        {"ParseOpenFileResult", [&](ParseResult* r) { return ParseOpenFileResult(existing.Text(), r); }, Parse_OK},
        {"ParseOpenFileResult, missing",
         [&](ParseResult* r) { return ParseOpenFileResult(missing.Text(), r); }, Parse_Error_Open},
        {"ParseOpenFileResult, null", [&](ParseResult* r) { return ParseOpenFileResult(nullptr, r); }, Parse_Error_Open},
        {"ParseOpenWriteFile", [&](ParseResult* r) { return ParseOpenWriteFile(&fresh, r); }, Parse_OK},
        {"ParseOpenWriteFile, no folder",
         [&](ParseResult* r) { return ParseOpenWriteFile(&noFolder, r); }, Parse_Error_Open},
        {"ParseOpenWriteFile, folder", [&](ParseResult* r) { return ParseOpenWriteFile(&folder, r); }, Parse_Error_Open},
        {"ParseOpenWriteFile, null", [&](ParseResult* r) { return ParseOpenWriteFile(nullptr, r); }, Parse_Error_Open},
        {"ParseOpenWriteFileResult",
         [&](ParseResult* r) { return ParseOpenWriteFileResult(fresh.Text(), r); }, Parse_OK},
        {"ParseOpenWriteFileResult, no folder",
         [&](ParseResult* r) { return ParseOpenWriteFileResult(noFolder.Text(), r); }, Parse_Error_Open},
        {"ParseOpenWriteFileResult, too long",
         [&](ParseResult* r) { return ParseOpenWriteFileResult(tooLong.Text(), r); }, Parse_Error_Open},
        {"ParseOpenWriteFileResult, null",
         [&](ParseResult* r) { return ParseOpenWriteFileResult(nullptr, r); }, Parse_Error_Open},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Parse_Error_Bool here and Parse_Error_Number below are codes that no row expects. If
        // sErrorCode changes, or the reason is left unwritten, the checks show it.
        ParseObject::SetResult(nullptr, Parse_Error_Bool);
        ParseResult reason = Parse_Error_Number;
        ParseObject* parser = c.open(&reason);
        EXPECT_EQ(reason, c.expected) << c.what;
        EXPECT_EQ(parser != nullptr, c.expected == Parse_OK) << c.what;
        EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Bool) << c.what << " wrote sErrorCode";
        // Closed before the second opening, because both calls of a row use the same stream or
        // file.
        ParseClose(parser);
        // The same opening with no place for the reason: the outcome must be the same, and the
        // reason must not end up in sErrorCode instead.
        ParseObject* unasked = c.open(nullptr);
        EXPECT_EQ(unasked != nullptr, c.expected == Parse_OK) << c.what << ", no reason asked";
        EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Bool) << c.what << ", no reason asked";
        ParseClose(unasked);
    }
}

// What ParseClose does with a written file, by the state the object ends in: the new bytes
// take the old file's place after a clean result only; after an error the old file is as it
// was, and a file that was not there before is not there after.
TEST(ParseClose, WrittenFileReplacesTheOldOneOnlyAfterACleanResult) {
    struct Case {
        const char* what;
        // Put into mDepth before closing. A depth above 0 means sections still open and overrides
        // the result: depth 2 with Parse_Error_Write ends as Parse_Error_Corrupt. A depth of -1
        // leaves Parse_OK standing, and the file is kept.
        int32_t depth;
        ParseResult set;
        ParseResult expected;
        // Whether the new bytes are in the file after closing; in the rows here that is so exactly
        // when the expected result is Parse_OK.
        bool kept;
    };
    // clang-format off
    const Case cases[] = {
        {"balanced sections, no error", 0, Parse_OK, Parse_OK, true},
        {"one section left open", 1, Parse_OK, Parse_Error_Corrupt, false},
        {"open sections replace another error", 2, Parse_Error_Write, Parse_Error_Corrupt, false},
        {"more ends than begins is not reported", -1, Parse_OK, Parse_OK, true},
        {"an error set by the caller", 0, Parse_Error_Generic, Parse_Error_Generic, false},
        {"a code outside the table", 0, static_cast<ParseResult>(25), static_cast<ParseResult>(25), false},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (bool oldFile : {false, true}) {
            // A new folder for each run, so that the listing at the end shows only what this run
            // left behind.
            TempDir dir;
            const std::string file = dir.File("out.cfg");
            if (oldFile) WriteFile(file, "old = 0\r\n");
            ParseObject* parser = ParseOpenWriteFile(file.c_str());
            ASSERT_NE(parser, nullptr) << c.what;
            parser->mIO->Write("x = 1\r\n", 7);
            // Sets the depth by hand, in place of writing sections that begin and do not end.
            parser->mDepth = c.depth;
            parser->SetResult(c.set);
            // Must come after the opening, since this form of ParseOpenWriteFile writes sErrorCode
            // itself. From here on only ParseClose could change it.
            ParseObject::SetResult(nullptr, Parse_Error_Bool);
            EXPECT_EQ(ParseClose(parser), c.expected) << c.what;
            if (c.kept) {
                EXPECT_EQ(ReadFile(file), "x = 1\r\n") << c.what;
            } else if (oldFile) {
                EXPECT_EQ(ReadFile(file), "old = 0\r\n") << c.what << ": the old file is as it was";
            } else {
                EXPECT_FALSE(FileExists(file)) << c.what << ": no file where there was none";
            }
            // Expects a list of one name when the file exists and an empty list when it does not,
            // so a leftover working file fails the test after an error as well as after success.
            EXPECT_EQ(FileNames(dir), std::vector<std::string>(FileExists(file) ? 1 : 0, "out.cfg"))
                << c.what << ": nothing else is left in the folder";
            EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Bool) << "ParseClose leaves sErrorCode alone";
        }
    }
}

#if !defined(_WIN32)
// A pipe (or a device) written to is never removed after a failure: only a file is.
TEST(ParseClose, WrittenPipeIsNotRemovedAfterAnError) {
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    // Mode 0600 lets the owner read and write, which the two ends of the pipe need.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    // The reader has to run in its own thread and start first: opening a pipe for writing waits
    // until some other side opens it for reading.
    std::thread reader([&] { received = ReadFile(pipe); });
    ParseObject* parser = ParseOpenWriteFile(pipe.c_str());
    ASSERT_NE(parser, nullptr);
    parser->mIO->Write("x = 1\r\n", 7);
    parser->SetResult(Parse_Error_Generic);
    EXPECT_EQ(ParseClose(parser), Parse_Error_Generic);
    // ReadFile comes to its end when ParseClose has closed the writing side. Joining before the
    // check below also makes sure that the thread has finished storing into received.
    reader.join();
    // Bytes sent into a pipe cannot be taken back, so they arrive in spite of the error, unlike
    // the bytes of a file, which are dropped.
    EXPECT_EQ(received, "x = 1\r\n");
    EXPECT_TRUE(FileExists(pipe));
}
#endif

TEST(ParseClose, ReadingObjectWithOpenLevelsIsCorruptButKeepsItsFile) {
    TempDir dir;
    const std::string file = dir.File("in.cfg");
    WriteFile(file, "a = {");
    ParseObject* parser = ParseOpenFile(file.c_str());
    ASSERT_NE(parser, nullptr);
    // The text is not parsed here; the open level is set by hand. The object had no error, so the
    // corrupt result comes from the depth alone, as it does for a written file.
    parser->mDepth = 1;
    EXPECT_EQ(ParseClose(parser), Parse_Error_Corrupt);
    EXPECT_TRUE(FileExists(file));
}

// Callers can therefore pass on the result of a failed opening without testing it first, as the
// loops above do.
TEST(ParseClose, NullObjectIsHarmless) { EXPECT_EQ(ParseClose(nullptr), Parse_OK); }

TEST(ParseSettings, OptionsSetAndClearTheirBits) {
    NamedStream stream("s");
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    struct Case {
        // A plain function pointer is enough, as these lambdas capture nothing. Verbose and new
        // line are stored the other way round: turning the option off sets Parse_Quiet or
        // Parse_No_New_Line. Slash comments are stored directly, so turning them on sets the bit.
        void (*apply)(ParseObject*, bool);
        bool on;
        uint32_t bit;
        bool set;
    };
    // clang-format off
    const Case cases[] = {
        {[](ParseObject* p, bool v) { p->SetVerbose(v); }, false, Parse_Quiet, true},
        {[](ParseObject* p, bool v) { p->SetVerbose(v); }, true, Parse_Quiet, false},
        {[](ParseObject* p, bool v) { ParseSetVerbose(p, v); }, false, Parse_Quiet, true},
        {[](ParseObject* p, bool v) { ParseSetVerbose(p, v); }, true, Parse_Quiet, false},
        {[](ParseObject* p, bool v) { p->SetWriteNewLine(v); }, false, Parse_No_New_Line, true},
        {[](ParseObject* p, bool v) { p->SetWriteNewLine(v); }, true, Parse_No_New_Line, false},
        {[](ParseObject* p, bool v) { p->SetSlashComments(v); }, true, Parse_Slash_Comments, true},
        {[](ParseObject* p, bool v) { p->SetSlashComments(v); }, false, Parse_Slash_Comments, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The rows share one object, and each starts from the flags the row before left, so the
        // other bits are noted afresh every time.
        uint32_t others = parser->mFlags & ~c.bit;
        c.apply(parser, c.on);
        EXPECT_EQ((parser->mFlags & c.bit) != 0, c.set);
        EXPECT_EQ(parser->mFlags & ~c.bit, others) << "no other bit moves";
    }
    parser->SetVerbose(false);
    parser->SetWriteNewLine(false);
    parser->SetSlashComments(true);
    // All three bits stand together, and nothing else is set, since an object over a caller's
    // stream starts with flags 0.
    EXPECT_EQ(parser->mFlags, Parse_Quiet | Parse_No_New_Line | Parse_Slash_Comments);
    ParseClose(parser);
}

// This function and Meter serve as addresses to compare; their return values play no part in the
// checks.
int32_t AbortNow(ParseObject*, void*) { return 1; }
int32_t Meter(ParseObject*, void*, int32_t) { return 0; }

TEST(ParseSettings, CallbacksAreStoredAndNullTurnsThemOff) {
    NamedStream stream("s");
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    // Two separate variables, so that data stored with the wrong callback would show.
    int abortData = 0, meterData = 0;
    ParseSetAbort(parser, AbortNow, &abortData);
    ParseSetMeter(parser, Meter, &meterData);
    EXPECT_EQ(parser->mAbortProc, &AbortNow);
    EXPECT_EQ(parser->mAbortData, &abortData);
    EXPECT_EQ(parser->mMeterProc, &Meter);
    EXPECT_EQ(parser->mMeterData, &meterData);
    ParseSetAbort(parser, nullptr, nullptr);
    ParseSetMeter(parser, nullptr, nullptr);
    EXPECT_EQ(parser->mAbortProc, nullptr);
    EXPECT_EQ(parser->mMeterProc, nullptr);
    EXPECT_EQ(parser->mMeterData, nullptr);
    // A null object is accepted by these three functions. There is nothing to compare afterwards;
    // getting past the calls is the test.
    ParseSetAbort(nullptr, AbortNow, nullptr);
    ParseSetMeter(nullptr, Meter, nullptr);
    ParseSetVerbose(nullptr, false);
    ParseClose(parser);
}

}  // namespace
