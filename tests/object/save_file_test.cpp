// The save stream on its own, and an object saving through it over a file that fills up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "object/object_internal.h"
#include "stream/save_file_io.h"
#include "support/folder_names.h"
#include "support/named_stream.h"
#include "support/temp_dir.h"
#include "zelparse.h"

namespace {

using zelparse::FinishSave;
using zelparse::OpenSave;
using zelparse::SaveStart;

std::string OldBytes() { return std::string(5000, 'o') + "\n"; }

// A stream between the buffered stream and the save's real file stream that hands on the
// first `room` bytes and refuses every byte after them, as a disk that fills up: the write
// that reaches the end takes what fits, the next one fails.
class FillingDisk : public ZelIO {
public:
    FillingDisk(ZelIO* file, uint64_t room) : mFile(file), mRoom(room) {}
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        if (mRoom == 0) return -1;
        if (count > mRoom) count = mRoom;
        int64_t put = mFile->Write(data, count);
        if (put > 0) mRoom -= static_cast<uint64_t>(put);
        return put;
    }
    bool Close() override { return mFile->Close(); }
    int32_t GetError() const override { return 28; }

private:
    ZelIO* mFile;
    uint64_t mRoom;
};

// An object saving file through disk, made as ParseOpenWriteFile makes it: the object owns the
// buffered stream and the save; the disk between them is the test's.
ParseObject* SaveOver(const std::string& file, uint64_t room, std::unique_ptr<FillingDisk>& disk) {
    SaveStart start = SaveStart::Refused;
    std::unique_ptr<ZelIO> save = OpenSave(file.c_str(), start);
    if (start != SaveStart::Saving) return nullptr;
    disk.reset(new FillingDisk(save.get(), room));
    std::unique_ptr<ZelBufIO> buffer(new ZelBufIO());
    if (!buffer->Open(disk.get(), -1, Zel_Mode_Write)) return nullptr;
    ParseObject* parser = ParseOpen(buffer.get());
    ParseObjectInternal::Own(*parser, std::move(buffer), std::move(save));
    parser->mFlags |= Parse_Own_Stream | Parse_Write_File;
    return parser;
}

TEST(SaveFileIO, DiskThatFillsUpLeavesTheOldFileAsItWas) {
    // Full from the start, within the first buffer, at the end of the first buffer, later.
    for (uint64_t room : {0u, 100u, 65536u, 100000u}) {
        TempDir dir;
        const std::string file = dir.File("game.cfg");
        WriteFile(file, OldBytes());
        std::unique_ptr<FillingDisk> disk;
        ParseObject* parser = SaveOver(file, room, disk);
        ASSERT_NE(parser, nullptr);
        for (int i = 0; i < 30000; ++i) parser->WriteItem("item", i);
        EXPECT_EQ(ParseClose(parser), Parse_Error_Write) << room;
        EXPECT_EQ(ReadFile(file), OldBytes()) << room;
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"}) << room;
    }
}

TEST(SaveFileIO, DiskWithRoomEnoughSavesThroughTheSameWay) {
    TempDir dir;
    const std::string file = dir.File("game.cfg");
    WriteFile(file, OldBytes());
    std::unique_ptr<FillingDisk> disk;
    ParseObject* parser = SaveOver(file, 1000000, disk);
    ASSERT_NE(parser, nullptr);
    parser->WriteItem("width", 640);
    EXPECT_EQ(ParseClose(parser), Parse_OK);
    EXPECT_EQ(ReadFile(file), "width = 640\r\n");
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"});
}

// Whatever ends a save but FinishSave with keep removes its new file and leaves the target:
// FinishSave without keep (an error result), and the stream's end (a failure later in the
// opener).
TEST(SaveFileIO, NewFileIsRemovedUnlessFinishKeepsIt) {
    for (int way = 0; way < 3; ++way) {
        TempDir dir;
        const std::string file = dir.File("game.cfg");
        WriteFile(file, OldBytes());
        {
            SaveStart start = SaveStart::Refused;
            std::unique_ptr<ZelIO> save = OpenSave(file.c_str(), start);
            ASSERT_EQ(start, SaveStart::Saving);
            ASSERT_NE(save, nullptr);
            EXPECT_STREQ(save->ClassName(), "SaveFileIO");
            EXPECT_EQ(save->Write("x = 1\r\n", 7), 7);
            EXPECT_EQ(save->GetPosition(), 7);
            EXPECT_EQ(save->Read(nullptr, 0), -1) << "it only writes";
            EXPECT_EQ(FileNames(dir).size(), 2u);
            EXPECT_TRUE(save->Close());
            EXPECT_EQ(save->Write("y", 1), -1) << "closed for writing";
            if (way == 0) {
                EXPECT_TRUE(FinishSave(save.get(), false));
            } else if (way == 1) {
                EXPECT_TRUE(FinishSave(save.get(), true));
                EXPECT_FALSE(FinishSave(save.get(), true)) << "only the first call acts";
            }
        }
        EXPECT_EQ(ReadFile(file), way == 1 ? "x = 1\r\n" : OldBytes()) << way;
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"game.cfg"}) << way;
    }
}

TEST(SaveFileIO, WhatOpenMakesOfAPath) {
    TempDir dir;
    WriteFile(dir.File("old.cfg"), "old\n");
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::string path;
        SaveStart expected;
    };
    // clang-format off
    const Case cases[] = {
        {dir.File("old.cfg"), SaveStart::Saving},
        {dir.File("new.cfg"), SaveStart::Saving},
        {dir.File("folder"), SaveStart::Refused},
#if defined(_WIN32)
        {"NUL", SaveStart::InPlace},
#else
        {"/dev/null", SaveStart::InPlace},
        {dir.File("old.cfg/"), SaveStart::InPlace},  // the open in place refuses it
#endif
    };
    // clang-format on
    for (const Case& c : cases) {
        SaveStart start = SaveStart::NoMemory;
        std::unique_ptr<ZelIO> save = OpenSave(c.path.c_str(), start);
        EXPECT_EQ(start, c.expected) << c.path;
        EXPECT_EQ(save != nullptr, c.expected == SaveStart::Saving) << c.path;
    }
    NamedStream other("other");
    EXPECT_TRUE(FinishSave(&other, true)) << "a stream that is no save is left alone";
    EXPECT_TRUE(FinishSave(nullptr, true));
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"folder", "old.cfg"}));
    EXPECT_EQ(ReadFile(dir.File("old.cfg")), "old\n");
}

}  // namespace
