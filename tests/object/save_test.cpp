// Saving a file through ParseOpenWriteFile: the old file stays as it was until a clean
// ParseClose puts the new one in its place, and after any failure it is untouched and nothing
// is left beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/folder_names.h"
#include "support/temp_dir.h"
#include "zelparse.h"

namespace {

// An old file of some size, its bytes unlike anything the writers write.
std::string OldBytes() {
    std::string bytes;
    for (int i = 0; bytes.size() < 10000; ++i) bytes += "old line " + std::to_string(i) + "\n";
    return bytes;
}

// Items enough to fill the writer's 64 KB buffer several times, so that the bytes reach the
// file system long before ParseClose.
void WriteManyItems(ParseObject* parser) {
    for (int i = 0; i < 30000; ++i) parser->WriteItem("item", i);
}

std::string Expected(const std::string& name, int value) {
    return name + " = " + std::to_string(value) + "\r\n";
}

TEST(Save, OldFileStaysUntilACleanCloseReplacesIt) {
    TempDir dir;
    const std::string file = dir.File("game.cfg");
    const std::string old = OldBytes();
    WriteFile(file, old);
    ParseObject* parser = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(parser, nullptr);
    WriteManyItems(parser);
    ASSERT_EQ(parser->GetResult(), Parse_OK);
    EXPECT_EQ(ReadFile(file), old) << "the bytes written so far went elsewhere";
    const std::vector<std::string> during = FileNames(dir);
    ASSERT_EQ(during.size(), 2u) << "the new file lies beside the old one";
    const std::string temporary = during[0] == "game.cfg" ? during[1] : during[0];
    EXPECT_EQ(temporary.rfind(".game.cfg.", 0), 0u) << temporary << " tells whose it is";
    EXPECT_GT(std::filesystem::file_size(dir.File(temporary)), 64000u);

    EXPECT_EQ(ParseClose(parser), Parse_OK);
    const std::string written = ReadFile(file);
    EXPECT_EQ(written.substr(0, 9), "item = 0\r") << "the new bytes are in the old file's place";
    EXPECT_EQ(written.size(), std::filesystem::file_size(file));
    EXPECT_NE(written.find(Expected("item", 29999)), std::string::npos);
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"});
}

// Each way a save can end badly, with an old file and without one.
TEST(Save, FailedSaveLeavesTheOldFileAsItWasAndNothingBeside) {
    struct Case {
        const char* what;
        void (*write)(ParseObject*);
        ParseResult expected;
    };
    // clang-format off
    const Case cases[] = {
        {"a section left open",
         [](ParseObject* p) { p->BeginSection("window"); p->WriteItem("x", 1); }, Parse_Error_Corrupt},
        {"a container left open, after much was written",
         [](ParseObject* p) { WriteManyItems(p); p->BeginContainer("extra"); }, Parse_Error_Corrupt},
        {"a writer that failed",
         [](ParseObject* p) { p->WriteStringVa("%s", std::string(2000, 'v').c_str()); }, Parse_Error_Write},
        {"an error the caller set",
         [](ParseObject* p) { WriteManyItems(p); p->SetResult(Parse_Error_Abort); }, Parse_Error_Abort},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (bool oldFile : {true, false}) {
            TempDir dir;
            const std::string file = dir.File("game.cfg");
            if (oldFile) WriteFile(file, OldBytes());
            ParseObject* parser = ParseOpenWriteFile(file.c_str());
            ASSERT_NE(parser, nullptr) << c.what;
            c.write(parser);
            EXPECT_EQ(ParseClose(parser), c.expected) << c.what;
            if (oldFile) {
                EXPECT_EQ(ReadFile(file), OldBytes()) << c.what;
                EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"}) << c.what;
            } else {
                EXPECT_EQ(FileNames(dir), std::vector<std::string>{}) << c.what;
            }
        }
    }
}

#if !defined(_WIN32)
// The file system refuses the bytes: with a file size limit (and SIGXFSZ ignored) every write
// past the limit fails with EFBIG, as on a full disk.
TEST(Save, FileSystemThatRefusesTheBytesLeavesTheOldFile) {
    TempDir dir;
    const std::string file = dir.File("game.cfg");
    const std::string old = OldBytes();
    WriteFile(file, old);
    ParseObject* parser = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(parser, nullptr);

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;  // less than the old file: the limit stops writes, not files
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    WriteManyItems(parser);
    const ParseResult written = parser->GetResult();
    const ParseResult result = ParseClose(parser);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    EXPECT_EQ(written, Parse_Error_Write);
    EXPECT_EQ(result, Parse_Error_Write);
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"});
}

mode_t ModeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The set-user-ID, set-group-ID and sticky bits are permission bits like the others.
TEST(Save, NewFileKeepsTheOldFilesPermissionBits) {
    for (mode_t mode : {0600, 0640, 0604, 0755, 0660, 04755, 02750, 01644, 06711, 07777, 04600, 01600}) {
        TempDir dir;
        const std::string file = dir.File("game.cfg");
        WriteFile(file, "old\n");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        ASSERT_EQ(ModeOf(file), mode) << std::oct << mode << ": the system took the bits";
        ParseObject* parser = ParseOpenWriteFile(file.c_str());
        ASSERT_NE(parser, nullptr);
        parser->WriteItem("x", 1);
        EXPECT_EQ(ParseClose(parser), Parse_OK);
        EXPECT_EQ(ReadFile(file), "x = 1\r\n");
        EXPECT_EQ(ModeOf(file), mode) << std::oct << mode;
    }
}

// Saved by root, a file another user owns stays theirs, with its group and its set-ID bits
// (which a change of owner after them would clear).
TEST(Save, FileOfAnotherUserKeepsItsOwnerGroupAndBitsWhenRootSavesIt) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const uid_t nobody = 65534;
    for (mode_t mode : {0644, 04755, 02755, 06750}) {
        TempDir dir;
        const std::string file = dir.File("game.cfg");
        WriteFile(file, "old\n");
        ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        ParseObject* parser = ParseOpenWriteFile(file.c_str());
        ASSERT_NE(parser, nullptr);
        parser->WriteItem("x", 1);
        EXPECT_EQ(ParseClose(parser), Parse_OK);
        EXPECT_EQ(ReadFile(file), "x = 1\r\n");
        struct stat status;
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, nobody) << std::oct << mode;
        EXPECT_EQ(status.st_gid, nobody) << std::oct << mode;
        EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
    }
}

// The name of the new file beside the target, while the object writes it.
std::string TemporaryBeside(const TempDir& dir, const std::string& name) {
    for (const std::string& found : FileNames(dir))
        if (found != name) return found;
    return "";
}

// While it is written, the new file is the caller's alone, whatever the umask and the old
// file's bits: the old bits come when the content is whole, just before it takes the old
// file's place.
TEST(Save, NewFileIsTheCallersAloneWhileItIsWritten) {
    for (mode_t mode : {0644, 0666, 0640, 0600, 04755}) {
        TempDir dir;
        const std::string file = dir.File("game.cfg");
        WriteFile(file, "old\n");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        const mode_t saved = umask(022);
        ParseObject* parser = ParseOpenWriteFile(file.c_str());
        umask(saved);
        ASSERT_NE(parser, nullptr);
        WriteManyItems(parser);
        const std::string temporary = TemporaryBeside(dir, "game.cfg");
        ASSERT_NE(temporary, "") << std::oct << mode;
        EXPECT_EQ(ModeOf(dir.File(temporary)), 0600u) << std::oct << mode;
        EXPECT_EQ(ParseClose(parser), Parse_OK);
        EXPECT_EQ(ModeOf(file), mode) << std::oct << mode;
    }
}

// A file name as long as the system takes, and near it: the new file's name holds only the
// start of it, so the save still goes through a new file beside it (the old file stays whole
// until the close), never in place.
TEST(Save, LongFileNameIsStillSavedThroughANewFile) {
    for (size_t length : {size_t(33), size_t(240), size_t(255)}) {
        TempDir dir;
        const std::string name = std::string(length - 4, 'n') + ".cfg";
        const std::string file = dir.File(name);
        const std::string old = OldBytes();
        WriteFile(file, old);
        ASSERT_EQ(ReadFile(file), old) << length;
        ParseObject* parser = ParseOpenWriteFile(file.c_str());
        ASSERT_NE(parser, nullptr) << length;
        WriteManyItems(parser);
        EXPECT_EQ(ReadFile(file), old) << length << ": the bytes went to a new file";
        const std::string temporary = TemporaryBeside(dir, name);
        EXPECT_EQ(temporary.rfind("." + name.substr(0, 32) + ".", 0), 0u) << temporary;
        EXPECT_LT(temporary.size(), 64u) << temporary;
        EXPECT_EQ(ParseClose(parser), Parse_OK) << length;
        EXPECT_EQ(ReadFile(file).substr(0, 9), "item = 0\r") << length;
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{name}) << length;
    }
}

TEST(Save, FileThatWasNotThereGetsTheBitsOfAnyNewFile) {
    for (mode_t mask : {022, 027, 077}) {
        TempDir dir;
        const std::string file = dir.File("game.cfg");
        const mode_t saved = umask(mask);
        ParseObject* parser = ParseOpenWriteFile(file.c_str());
        umask(saved);
        ASSERT_NE(parser, nullptr);
        EXPECT_EQ(ParseClose(parser), Parse_OK);
        EXPECT_EQ(ModeOf(file), 0666 & ~mask) << std::oct << mask;
    }
}

bool IsLink(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string LinkText(const std::string& path) {
    char text[4096];
    ssize_t length = readlink(path.c_str(), text, sizeof text);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// A link in one folder to a file in another, through a second link: the file it leads to is
// replaced, the new file is made in that file's folder, and the links stay as they were.
TEST(Save, SymbolicLinkStaysALinkAndItsFileIsReplaced) {
    for (bool clean : {true, false}) {
        TempDir dir;
        std::filesystem::create_directory(dir.File("links"));
        std::filesystem::create_directory(dir.File("real"));
        const std::string real = dir.File("real/game.cfg");
        const std::string link = dir.File("links/game.cfg");
        const std::string middle = dir.File("links/middle.cfg");
        WriteFile(real, "old\n");
        ASSERT_EQ(symlink("../real/game.cfg", middle.c_str()), 0);
        ASSERT_EQ(symlink("middle.cfg", link.c_str()), 0);

        ParseObject* parser = ParseOpenWriteFile(link.c_str());
        ASSERT_NE(parser, nullptr);
        EXPECT_STREQ(parser->mFileName, link.c_str()) << "messages show the caller's path";
        parser->WriteItem("x", 1);
        EXPECT_EQ(FolderNames(dir.File("real")).size(), 2u) << "the new file is made beside the file";
        EXPECT_EQ(FolderNames(dir.File("links")), (std::vector<std::string>{"game.cfg", "middle.cfg"}));
        if (!clean) parser->BeginSection("open");
        EXPECT_EQ(ParseClose(parser), clean ? Parse_OK : Parse_Error_Corrupt);

        EXPECT_TRUE(IsLink(link) && IsLink(middle));
        EXPECT_EQ(LinkText(link), "middle.cfg");
        EXPECT_EQ(LinkText(middle), "../real/game.cfg");
        EXPECT_EQ(ReadFile(real), clean ? "x = 1\r\n" : "old\n");
        EXPECT_EQ(FolderNames(dir.File("real")), std::vector<std::string>{"game.cfg"});
    }
}

// A link to a file not made yet: the save makes the file where the link leads.
TEST(Save, LinkToAMissingFileLeadsTheSaveToWhereItPoints) {
    for (bool clean : {true, false}) {
        TempDir dir;
        const std::string link = dir.File("game.cfg");
        ASSERT_EQ(symlink("data/new.cfg", link.c_str()), 0);
        std::filesystem::create_directory(dir.File("data"));
        ParseObject* parser = ParseOpenWriteFile(link.c_str());
        ASSERT_NE(parser, nullptr);
        parser->WriteItem("x", 1);
        if (!clean) parser->SetResult(Parse_Error_Generic);
        EXPECT_EQ(ParseClose(parser), clean ? Parse_OK : Parse_Error_Generic);
        EXPECT_TRUE(IsLink(link));
        EXPECT_EQ(LinkText(link), "data/new.cfg");
        if (clean) {
            EXPECT_EQ(ReadFile(dir.File("data/new.cfg")), "x = 1\r\n");
            EXPECT_EQ(FolderNames(dir.File("data")), std::vector<std::string>{"new.cfg"});
        } else {
            EXPECT_EQ(FolderNames(dir.File("data")), std::vector<std::string>{});
        }
    }
}

// A device is written in place and never removed, whatever the result.
TEST(Save, DeviceIsWrittenInPlaceAndStays) {
    for (ParseResult set : {Parse_OK, Parse_Error_Generic}) {
        ParseResult reason = Parse_Error_Bool;
        ParseObject* parser = ParseOpenWriteFileResult("/dev/null", &reason);
        ASSERT_NE(parser, nullptr);
        EXPECT_EQ(reason, Parse_OK);
        parser->WriteItem("x", 1);
        parser->SetResult(set);
        EXPECT_EQ(ParseClose(parser), set);
        struct stat status;
        ASSERT_EQ(stat("/dev/null", &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
}

// Runs check(folder) as a user whom file permissions hold: in a child process that gives up
// root when the tests run as root (the folder is given to that user first), else right here.
// check returns 0 when all is well, else the number of the check that failed. A test that
// needs such a user has "Unprivileged" in its name (a suite named SaveUnprivileged, say):
// scripts/test-unprivileged runs those as the user nobody too, in CI, where the suite itself
// runs as root and so only ever takes the child's way.
int AsPlainUser(const std::string& folder, int (*check)(const std::string&)) {
    if (geteuid() != 0) return check(folder);
    const uid_t nobody = 65534;
    if (chown(folder.c_str(), nobody, nobody) != 0) return 100;
    const pid_t child = fork();
    if (child < 0) return 101;
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(102);
        _exit(check(folder));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 103;
    return WEXITSTATUS(status);
}

// A file the caller may not write is refused, as its truncation was: the folder would let a
// new file take its place, but a save never replaces what it could not have written.
TEST(SaveUnprivileged, ReadOnlyFileIsRefusedNotReplaced) {
    TempDir dir;
    const int failed = AsPlainUser(dir.File(""), [](const std::string& folder) {
        const std::string file = folder + "/locked.cfg";
        WriteFile(file, "old\n");
        if (chmod(file.c_str(), 0444) != 0) return 1;
        ParseResult reason = Parse_OK;
        ParseObject* parser = ParseOpenWriteFileResult(file.c_str(), &reason);
        if (parser) {
            ParseClose(parser);
            return 2;
        }
        if (reason != Parse_Error_Open) return 3;
        if (ReadFile(file) != "old\n") return 4;
        if (FolderNames(folder) != std::vector<std::string>{"locked.cfg"}) return 5;
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

// A folder that takes no new file: its files are written in place, as before.
TEST(SaveUnprivileged, FileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    TempDir dir;
    const int failed = AsPlainUser(dir.File(""), [](const std::string& folder) {
        const std::string shut = folder + "/shut";
        const std::string file = shut + "/game.cfg";
        if (mkdir(shut.c_str(), 0755) != 0) return 1;
        WriteFile(file, "old\n");
        if (chmod(shut.c_str(), 0555) != 0) return 2;
        ParseObject* parser = ParseOpenWriteFile(file.c_str());
        if (!parser) return 3;
        parser->WriteItem("x", 1);
        const ParseResult result = ParseClose(parser);
        chmod(shut.c_str(), 0755);
        if (result != Parse_OK) return 4;
        if (ReadFile(file) != "x = 1\r\n") return 5;
        if (FolderNames(shut) != std::vector<std::string>{"game.cfg"}) return 6;
        return 0;
    });
    EXPECT_EQ(failed, 0);
}
#endif

#if defined(_WIN32)
// A device name is written in place and never removed, whatever the result.
TEST(Save, DeviceIsWrittenInPlaceAndStays) {
    for (ParseResult set : {Parse_OK, Parse_Error_Generic}) {
        ParseResult reason = Parse_Error_Bool;
        ParseObject* parser = ParseOpenWriteFileResult("NUL", &reason);
        ASSERT_NE(parser, nullptr);
        EXPECT_EQ(reason, Parse_OK);
        EXPECT_TRUE(parser->WriteItem("x", 1));
        parser->SetResult(set);
        EXPECT_EQ(ParseClose(parser), set);
    }
}
#endif

// The working folder changes between the open and the close: the save still goes to the file
// opened, and a file of the same name in the new working folder is never touched.
TEST(Save, TargetIsFixedWhenTheObjectIsOpened) {
    struct WorkingFolder {
        std::filesystem::path saved = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(saved); }
    } restore;
    for (bool clean : {true, false}) {
        TempDir first, second;
        WriteFile(first.File("game.cfg"), "first\n");
        WriteFile(second.File("game.cfg"), "second\n");
        std::filesystem::current_path(first.File(""));
        ParseObject* parser = ParseOpenWriteFile("game.cfg");
        ASSERT_NE(parser, nullptr);
        EXPECT_STREQ(parser->mFileName, "game.cfg") << "messages show the caller's path";
        parser->WriteItem("x", 1);
        std::filesystem::current_path(second.File(""));
        if (!clean) parser->BeginSection("open");
        EXPECT_EQ(ParseClose(parser), clean ? Parse_OK : Parse_Error_Corrupt);
        std::filesystem::current_path(restore.saved);
        EXPECT_EQ(ReadFile(first.File("game.cfg")), clean ? "x = 1\r\n" : "first\n");
        EXPECT_EQ(ReadFile(second.File("game.cfg")), "second\n");
        EXPECT_EQ(FileNames(first), std::vector<std::string>{"game.cfg"});
        EXPECT_EQ(FileNames(second), std::vector<std::string>{"game.cfg"});
    }
}

// Two saves of one file at once each write a new file of their own; the last clean one wins
// and a failed one changes nothing.
TEST(Save, TwoSavesOfOneFileAtOnceDoNotMix) {
    TempDir dir;
    const std::string file = dir.File("game.cfg");
    WriteFile(file, "old\n");
    ParseObject* first = ParseOpenWriteFile(file.c_str());
    ParseObject* second = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FileNames(dir).size(), 3u);
    first->WriteItem("first", 1);
    second->WriteItem("second", 2);
    second->BeginSection("open");
    EXPECT_EQ(ParseClose(first), Parse_OK);
    EXPECT_EQ(ParseClose(second), Parse_Error_Corrupt);
    EXPECT_EQ(ReadFile(file), "first = 1\r\n");
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"});
}

// The last step fails: something that is no file took the target's place while the object
// was writing, and the rename is refused. The result says so and the new file goes.
TEST(Save, RenameThatFailsIsAWriteErrorAndLeavesNothing) {
    TempDir dir;
    const std::string file = dir.File("game.cfg");
    WriteFile(file, "old\n");
    ParseObject* parser = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(parser, nullptr);
    parser->WriteItem("x", 1);
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    WriteFile(dir.File("game.cfg/inside"), "kept\n");
    EXPECT_EQ(ParseClose(parser), Parse_Error_Write);
    EXPECT_EQ(ReadFile(dir.File("game.cfg/inside")), "kept\n");
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"});
}

}  // namespace
