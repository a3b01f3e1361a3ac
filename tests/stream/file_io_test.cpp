// The file stream against real files in a temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "zelio.h"

namespace {

TEST(ZelFileIO, WritesCreatesAndTruncatesInBinaryMode) {
    TempDir dir;
    const std::string path = dir.File("out.cfg");
    {
        ZelFileIO file;
        ASSERT_TRUE(file.Open(path.c_str(), 5));
        // The length is explicit because the data contains a NUL. A text-mode stream could change
        // the line ends or treat \x1a as the end of the file, so all 8 bytes must come back
        // exactly.
        EXPECT_EQ(file.Write("a\r\nb\n\x1a\x00z", 8), 8);
        EXPECT_EQ(file.GetPosition(), 8);
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadFile(path), std::string("a\r\nb\n\x1a\x00z", 8));

    // Opening the 8-byte file again with mode 5 must empty it, or six old bytes would follow "xy".
    ZelFileIO again;
    ASSERT_TRUE(again.Open(path.c_str(), 5));
    EXPECT_EQ(again.Write("xy", 2), 2);
    EXPECT_TRUE(again.Close());
    EXPECT_EQ(ReadFile(path), "xy");
}

TEST(ZelFileIO, ReadsSizeAndPositionAndEnd) {
    TempDir dir;
    const std::string path = dir.File("in.cfg");
    WriteFile(path, "0123456789");
    ZelPath name(path.c_str());
    ZelFileIO file;
    ASSERT_TRUE(file.Open(&name, 2));
    EXPECT_EQ(file.GetSize(), 10);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.GetPosition(), 4);
    // Only 6 of the 10 bytes are left, so the read is short. The end itself shows as 0 from the
    // next Read and as -1 from GetByte.
    EXPECT_EQ(file.Read(buffer, 16), 6);
    EXPECT_EQ(file.Read(buffer, 16), 0);
    EXPECT_EQ(file.GetByte(), -1);
    EXPECT_EQ(file.Write("x", 1), -1) << "a reading file refuses writes";
    EXPECT_TRUE(file.CanSeek());
    // Seeking has to work after the end was reached, and reading must resume from there.
    EXPECT_EQ(file.Seek(2, Zel_Seek_Set), 2);
    EXPECT_EQ(file.GetByte(), '2');
    // End offsets count from the size: 10 - 1 = 9, the last byte.
    EXPECT_EQ(file.Seek(-1, Zel_Seek_End), 9);
    EXPECT_EQ(file.GetByte(), '9');
}

TEST(ZelFileIO, ModeFourWritesAnExistingFileWithoutTruncating) {
    TempDir dir;
    const std::string path = dir.File("keep.cfg");
    WriteFile(path, "abcdef");
    ZelFileIO file;
    ASSERT_TRUE(file.Open(path.c_str(), 4));
    // Writing starts at offset 0, so two bytes are replaced and the other four stay.
    EXPECT_EQ(file.Write("XY", 2), 2);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), "XYcdef");
    EXPECT_FALSE(ZelFileIO().Open(dir.File("missing").c_str(), 4)) << "mode 4 does not create";
}

TEST(ZelFileIO, RefusesWhatItCannotOpen) {
    TempDir dir;
    const std::string missing = dir.File("missing.cfg");
    // The same object goes through every refused Open, and the successful one further down shows
    // that a failure leaves it usable.
    ZelFileIO file;
    EXPECT_FALSE(file.Open(missing.c_str(), 2));
    EXPECT_NE(file.GetError(), 0);
    EXPECT_STRNE(file.GetErrorString(), "");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(FileExists(missing)) << "reading never creates";

    // The casts pick one of the two overloads, since a bare nullptr would fit both.
    EXPECT_FALSE(file.Open(static_cast<const char*>(nullptr), 2));
    EXPECT_FALSE(file.Open(static_cast<const ZelPath*>(nullptr), 2));
    EXPECT_FALSE(file.Open(dir.File("dir-as-file").c_str(), 0));
    for (int32_t mode : {0, 1, 3, 8, -1}) {
        EXPECT_FALSE(file.Open(dir.File("bad-mode").c_str(), mode)) << "mode " << mode;
    }
    // A bad mode must be refused before the file system is touched, so no empty file is left
    // behind.
    EXPECT_FALSE(FileExists(dir.File("bad-mode")));

    ASSERT_TRUE(file.Open(dir.File("once").c_str(), 5));
    EXPECT_FALSE(file.Open(dir.File("twice").c_str(), 5)) << "an open file stays as it is";
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close()) << "a second Close is harmless";
    // Once closed, Write and GetPosition answer -1, but GetSize answers 0, so a size of 0 does not
    // prove that an open file is empty.
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(file.GetPosition(), -1);
    EXPECT_EQ(file.GetSize(), 0);
}

}  // namespace
