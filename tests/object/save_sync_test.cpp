// What the save asks of the system that no file shows afterwards: the flush of the new file
// before it takes the old one's place and of the folder after, and a new file's name that is
// taken already. The system's fsync and getrandom are the shim's here (shim/system_shim.h).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "shim/system_shim.h"
#include "support/folder_names.h"
#include "support/temp_dir.h"
#include "zelparse.h"

namespace {

class SaveSync : public ::testing::Test {
protected:
    void SetUp() override { system_shim::Reset(); }
    void TearDown() override { system_shim::Reset(); }

    TempDir dir;
    // The folder as the system names it, links resolved, as /proc/self/fd shows it.
    std::string Folder() const { return std::filesystem::canonical(dir.File("")).string(); }
};

// The name of the one file in the folder beside name.
std::string OtherThan(const TempDir& dir, const std::string& name) {
    std::string other;
    for (const std::string& found : FileNames(dir))
        if (found != name) other = found;
    return other;
}

std::string Describe(const std::vector<system_shim::Sync>& syncs) {
    std::string text;
    for (const system_shim::Sync& sync : syncs)
        text += (sync.folder ? "folder " : "file ") + sync.path + "\n";
    return text;
}

// A clean save flushes the new file while it still has its own name (so before the rename),
// then the folder that holds the rename; nothing else is flushed.
TEST_F(SaveSync, CleanSaveFlushesTheNewFileThenTheFolder) {
    for (bool oldFile : {true, false}) {
        system_shim::Reset();
        const std::string file = dir.File("game.cfg");
        std::filesystem::remove(file);
        if (oldFile) WriteFile(file, "old\n");
        ParseObject* parser = ParseOpenWriteFile(file.c_str());
        ASSERT_NE(parser, nullptr);
        parser->WriteItem("x", 1);
        const std::string temporary = OtherThan(dir, "game.cfg");
        ASSERT_NE(temporary, "");
        EXPECT_EQ(system_shim::Syncs().size(), 0u) << "nothing is flushed while the object writes";
        EXPECT_EQ(ParseClose(parser), Parse_OK);
        EXPECT_EQ(ReadFile(file), "x = 1\r\n");
        const std::vector<system_shim::Sync> syncs = system_shim::Syncs();
        EXPECT_EQ(Describe(syncs), "file " + Folder() + "/" + temporary + "\nfolder " + Folder() + "\n")
            << (oldFile ? "over an old file" : "a new file");
    }
}

// The new file cannot be flushed: the save fails, the old file stays as it was and the new
// one goes.
TEST_F(SaveSync, NewFileThatCannotBeFlushedLeavesTheOldFile) {
    for (int error : {EIO, ENOSPC}) {
        for (bool oldFile : {true, false}) {
            const std::string file = dir.File("game.cfg");
            std::filesystem::remove(file);
            if (oldFile) WriteFile(file, "old\n");
            system_shim::Reset();
            system_shim::FailSyncs(false, error);
            ParseObject* parser = ParseOpenWriteFile(file.c_str());
            ASSERT_NE(parser, nullptr);
            parser->WriteItem("x", 1);
            EXPECT_EQ(ParseClose(parser), Parse_Error_Write) << error;
            EXPECT_EQ(system_shim::Syncs().size(), 1u) << Describe(system_shim::Syncs());
            if (oldFile) {
                EXPECT_EQ(ReadFile(file), "old\n") << error;
                EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"}) << error;
            } else {
                EXPECT_EQ(FileNames(dir), std::vector<std::string>{}) << error;
            }
        }
    }
}

// The folder cannot be flushed: the new file is in place, but the rename may not be on the
// disk, and the close says so. A file system that flushes no folders (EINVAL) is no failure.
TEST_F(SaveSync, FolderThatCannotBeFlushed) {
    struct Case {
        int error;
        ParseResult result;
    };
    for (const Case& c : {Case{EIO, Parse_Error_Write}, Case{EINVAL, Parse_OK}}) {
        const std::string file = dir.File("game.cfg");
        WriteFile(file, "old\n");
        system_shim::Reset();
        system_shim::FailSyncs(true, c.error);
        ParseObject* parser = ParseOpenWriteFile(file.c_str());
        ASSERT_NE(parser, nullptr);
        parser->WriteItem("x", 1);
        EXPECT_EQ(ParseClose(parser), c.result) << c.error;
        EXPECT_EQ(ReadFile(file), "x = 1\r\n") << c.error;
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"}) << c.error;
        EXPECT_EQ(system_shim::Syncs().size(), 2u) << Describe(system_shim::Syncs());
    }
}

// The new file's name is taken already (by a save still writing, here): the next save passes
// it over, tries new names until one is free, and never opens, empties or removes the file of
// that name. When every name it tries is taken, the open fails and leaves everything as it was.
TEST_F(SaveSync, NameTakenAlreadyIsPassedOver) {
    const std::string file = dir.File("game.cfg");
    WriteFile(file, "old\n");
    const uint64_t bits = 0x0123456789abcdefu;
    system_shim::ForceRandom(bits, -1);
    ParseObject* first = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_GE(system_shim::RandomCalls(), 1) << "the name comes from getrandom";
    first->WriteItem("first", 1);
    const std::string taken = OtherThan(dir, "game.cfg");
    ASSERT_NE(taken, "");

    // Every name tried is the taken one.
    ParseResult reason = Parse_OK;
    EXPECT_EQ(ParseOpenWriteFileResult(file.c_str(), &reason), nullptr);
    EXPECT_EQ(reason, Parse_Error_Open);
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{taken, "game.cfg"}));

    // The first three names tried are the taken one, the fourth is free.
    system_shim::ForceRandom(bits, 3);
    ParseObject* second = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(second, nullptr);
    second->WriteItem("second", 2);
    EXPECT_EQ(FileNames(dir).size(), 3u);
    EXPECT_EQ(ParseClose(second), Parse_OK);
    EXPECT_EQ(ReadFile(file), "second = 2\r\n");
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{taken, "game.cfg"})) << "the taken name stays";

    // The first save's file was never touched: it writes on and takes its place.
    first->WriteItem("more", 3);
    EXPECT_EQ(ParseClose(first), Parse_OK);
    EXPECT_EQ(ReadFile(file), "first = 1\r\nmore = 3\r\n");
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"});
}

// Without the system's random source the names still differ: two saves of one file at once
// each get a new file of their own.
TEST_F(SaveSync, NamesDifferWithoutARandomSource) {
    const std::string file = dir.File("game.cfg");
    WriteFile(file, "old\n");
    system_shim::FailRandom(-1);
    ParseObject* first = ParseOpenWriteFile(file.c_str());
    ParseObject* second = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(system_shim::RandomCalls(), 2);
    EXPECT_EQ(FileNames(dir).size(), 3u);
    first->WriteItem("first", 1);
    second->WriteItem("second", 2);
    EXPECT_EQ(ParseClose(second), Parse_OK);
    EXPECT_EQ(ParseClose(first), Parse_OK);
    EXPECT_EQ(ReadFile(file), "first = 1\r\n");
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"});
}

}  // namespace
