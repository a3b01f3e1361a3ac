// Every write position of a save of the rich document, through the real save path: the save
// stream writing a new file beside the target, with a stream of the test's own between it and
// the writers' 64 KB buffered stream, made and owned as ParseOpenWriteFile makes and owns
// them. That stream refuses every byte after the first N, or takes what fits of the write that
// reaches N and then nothing (a short write, then writes of nothing); it also hands writes on
// in small pieces, and fails the final close. A save that does not get every byte must end
// with Parse_Error_Write and leave the old file as it was with nothing beside it; one that
// does must put exactly the document in its place. The bytes that reach the file are checked
// as they pass, and every allocation is released.
//
// The positions: every N from 0 to 64, every N within 32 of each multiple of the buffer's size
// and of the end of each write the stream is given (the buffer's flushes, the comment larger
// than the buffer, the final flush, which ends at the document's size), and every 1021st N
// between them: about 800 of the document's 212 000, each refused and short. (Between two
// write ends every N takes the same path; one save takes close to a millisecond, so the full
// sweep would take some five minutes, and far longer under the sanitizers and Wine.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "alloc/failing_new.h"
#include "object/object_internal.h"
#include "stream/save_file_io.h"
#include "support/folder_names.h"
#include "support/format_text.h"
#include "support/temp_dir.h"
#include "sweeps/rich_text.h"
#include "sweeps/sweep_support.h"
#include "zelparse.h"

namespace {

enum class Fault {
    Refuse,  // the write that would pass N fails, with nothing of it taken
    Short,   // it takes the bytes up to N; every later write takes nothing
    None,
};

// Between the buffered stream and the save stream.
class FaultyDisk : public ZelIO {
public:
    // Made before the file it writes to, so that the test allocates nothing of its own while
    // the save runs: ends has room for every write.
    FaultyDisk(Fault fault, uint64_t room, const std::string& expected)
        : mFault(fault), mRoom(room), mExpected(expected), mDateAt(DateOffset(expected)) {
        ends.reserve(4096);
    }

    ZelIO* file = nullptr;       // the save stream
    uint64_t piece = 0;          // hand on at most this many bytes a write; 0: all of them
    bool failClose = false;      // Close fails, after closing the file under it
    uint64_t passed = 0;         // the bytes the file took
    bool differs = false;        // a byte passed on is not the document's
    std::vector<uint64_t> ends;  // passed after each write

    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        if (piece && count > piece) count = piece;
        if (mFault != Fault::None && count > mRoom - passed) {
            if (mFault == Fault::Refuse) return -1;
            count = mRoom - passed;
            if (count == 0) return 0;
        }
        Check(static_cast<const char*>(data), count);
        const int64_t put = file->Write(data, count);
        if (put > 0) passed += static_cast<uint64_t>(put);
        if (ends.size() < ends.capacity()) ends.push_back(passed);
        return put;
    }
    bool Close() override { return file->Close() && !failClose; }
    int32_t GetError() const override { return 28; }

private:
    // The header's date may have ticked since the expected document was written.
    void Check(const char* data, uint64_t count) {
        if (passed + count > mExpected.size()) {
            differs = true;
            return;
        }
        if (std::memcmp(data, mExpected.data() + passed, static_cast<size_t>(count)) == 0) return;
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t at = passed + i;
            const bool date = mDateAt != std::string::npos && at >= mDateAt && at < mDateAt + kCtimeDateSize;
            if (!date && data[i] != mExpected[at]) differs = true;
        }
    }

    Fault mFault;
    uint64_t mRoom;
    const std::string& mExpected;
    size_t mDateAt;
};

struct SaveRun {
    ParseResult closed = Parse_OK;
    uint64_t passed = 0;
    bool differs = false;
    std::vector<uint64_t> ends;
    long live = 0;
};

class WritePositionSweep : public ::testing::Test {
protected:
    void SetUp() override {
        target = dir.File("rich.cfg");
        ZelMemIO memory;
        ParseObject* out = ParseOpen(&memory);
        WriteRichDocument(out);
        ASSERT_EQ(ParseClose(out), Parse_OK);
        document.assign(memory.Data(), memory.Size());
    }

    // One whole save over the old file, as ParseOpenWriteFile makes it, with disk between.
    SaveRun Save(Fault fault, uint64_t room, uint64_t piece = 0, bool failClose = false) {
        WriteFile(target, old);
        SaveRun run;
        FaultyDisk disk(fault, room, document);
        disk.piece = piece;
        disk.failClose = failClose;
        bool made = false;
        failing_new::Arm(0);
        zelparse::SaveStart start = zelparse::SaveStart::Refused;
        std::unique_ptr<ZelIO> save = zelparse::OpenSave(target.c_str(), start);
        std::unique_ptr<ZelBufIO> buffer(new ZelBufIO());
        if (save && buffer->Open(&disk, -1, Zel_Mode_Write)) {
            disk.file = save.get();
            ParseObject* out = ParseOpen(buffer.get());
            ParseObjectInternal::Own(*out, std::move(buffer), std::move(save));
            out->mFlags |= Parse_Own_Stream | Parse_Write_File;
            WriteRichDocument(out);
            run.closed = ParseClose(out);
            made = true;
        }
        buffer.reset();
        failing_new::Disarm();
        run.live = failing_new::Live();
        EXPECT_TRUE(made) << "the save stream and its buffered stream";
        run.passed = disk.passed;
        run.differs = disk.differs;
        run.ends = disk.ends;
        return run;
    }

    // What a save that did not get every byte leaves: the old file alone.
    void ExpectOldFileAlone(const std::string& what) {
        EXPECT_TRUE(SameBytes(ReadFile(target), old)) << what << " changed the old file";
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"rich.cfg"}) << what << " left a file beside it";
    }
    void ExpectDocumentInPlace(const std::string& what) {
        EXPECT_TRUE(SameBytes(MaskDate(ReadFile(target)), MaskDate(document))) << what;
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"rich.cfg"}) << what << " left a file beside it";
    }

    TempDir dir;
    std::string target;
    std::string document;
    const std::string old = "old = {the file before the save}\r\n";
};

TEST_F(WritePositionSweep, EveryPositionRefusedOrShortLeavesTheOldFile) {
    const SaveRun clean = Save(Fault::None, 0);
    ASSERT_EQ(clean.closed, Parse_OK);
    ASSERT_EQ(clean.passed, document.size());
    ASSERT_GT(document.size(), 3u * 65536u) << "the document passes the buffer three times";
    ASSERT_GE(clean.ends.size(), 4u);

    std::set<uint64_t> positions;
    for (uint64_t n = 0; n <= 64; ++n) positions.insert(n);
    std::vector<uint64_t> around = clean.ends;
    for (uint64_t n = 65536; n < document.size(); n += 65536) around.push_back(n);
    for (uint64_t end : around)
        for (uint64_t n = end > 32 ? end - 32 : 0; n <= end + 32; ++n) positions.insert(n);
    for (uint64_t n = 0; n < document.size(); n += 1021) positions.insert(n);
    std::printf("[sweep] write positions: %zu of %zu bytes, %zu writes through, refused and short\n",
                positions.size(), document.size(), clean.ends.size());

    for (uint64_t n : positions) {
        for (Fault fault : {Fault::Refuse, Fault::Short}) {
            const std::string what =
                std::string(fault == Fault::Refuse ? "refused" : "short") + " after " + std::to_string(n);
            const SaveRun run = Save(fault, n);
            EXPECT_FALSE(run.differs) << what << ": bytes other than the document's reached the file";
            EXPECT_EQ(run.live, 0) << what << " leaves memory behind";
            if (n < document.size()) {
                EXPECT_EQ(run.closed, Parse_Error_Write) << what;
                EXPECT_LE(run.passed, n) << what;
                ExpectOldFileAlone(what);
            } else {
                EXPECT_EQ(run.closed, Parse_OK) << what;
                ExpectDocumentInPlace(what);
            }
        }
    }
}

// A stream that takes a few bytes a write is no failure: the buffered stream hands on the rest
// until every byte is taken.
TEST_F(WritePositionSweep, WritesTakenInPiecesSaveTheWholeDocument) {
    for (uint64_t piece : {1u, 2u, 3u, 7u, 4096u, 65535u}) {
        const SaveRun run = Save(Fault::None, 0, piece);
        const std::string what = "pieces of " + std::to_string(piece);
        EXPECT_EQ(run.closed, Parse_OK) << what;
        EXPECT_FALSE(run.differs) << what;
        EXPECT_EQ(run.live, 0) << what;
        ExpectDocumentInPlace(what);
    }
}

// The final close fails after every byte was written: the save is a failure like any other,
// with and without a failure before it.
TEST_F(WritePositionSweep, FailingFinalCloseLeavesTheOldFile) {
    const struct {
        Fault fault;
        uint64_t room;
    } cases[] = {{Fault::None, 0}, {Fault::Refuse, 100}, {Fault::Short, 70000}};
    for (const auto& c : cases) {
        const SaveRun run = Save(c.fault, c.room, 0, true);
        const std::string what = "a failing close after " + std::to_string(run.passed) + " bytes";
        EXPECT_EQ(run.closed, Parse_Error_Write) << what;
        EXPECT_EQ(run.live, 0) << what;
        ExpectOldFileAlone(what);
    }
}

}  // namespace
