// What ParseClose does with the streams an object owns when they cannot write out: the result
// is a write error. The object is given a buffered stream over a stream of the test's own to
// own, as the file openers give it theirs. ParseClose removes no file by the name the object
// shows: a save removes only the new file it made itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "object/object_internal.h"
#include "support/temp_dir.h"
#include "support/test_streams.h"
#include "zelparse.h"

namespace {

// inner is taken over by the object: ParseClose destroys it.
ParseObject* OwnedOver(FailingStream* inner, const std::string& file) {
    std::unique_ptr<ZelIO> wrapped(inner);
    std::unique_ptr<ZelBufIO> buffer(new ZelBufIO());
    EXPECT_TRUE(buffer->Open(inner, -1, Zel_Mode_Write));
    ParseObject* parser = ParseOpen(buffer.get());
    ParseObjectInternal::Own(*parser, std::move(buffer), std::move(wrapped));
    parser->mFlags |= Parse_Own_Stream | Parse_Write_File;
    std::snprintf(parser->mFileName, sizeof parser->mFileName, "%s", file.c_str());
    return parser;
}

TEST(ParseClose, FailedCloseIsAWriteErrorAndRemovesNoFileByItsName) {
    TempDir dir;
    const std::string file = dir.File("refused.cfg");
    WriteFile(file, "partial");
    FailingStream* inner = new FailingStream();
    inner->writesAllowed = 0;
    ParseObject* parser = OwnedOver(inner, file);
    EXPECT_EQ(parser->mIO->Write("x = 1\r\n", 7), 7) << "buffered, not yet refused";
    EXPECT_EQ(ParseClose(parser), Parse_Error_Write);
    EXPECT_EQ(ReadFile(file), "partial");
}

TEST(ParseClose, OpenSectionsOutweighAFailedClose) {
    TempDir dir;
    const std::string file = dir.File("refused.cfg");
    WriteFile(file, "partial");
    FailingStream* inner = new FailingStream();
    inner->closeResult = false;
    ParseObject* parser = OwnedOver(inner, file);
    parser->mDepth = 1;
    EXPECT_EQ(ParseClose(parser), Parse_Error_Corrupt);
    EXPECT_EQ(ReadFile(file), "partial");
}

// The flag alone gives the object nothing to own: a caller's stream stays the caller's.
TEST(ParseClose, OwnsOnlyWhatItRecorded) {
    FailingStream stream;
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    parser->mFlags |= Parse_Own_Stream;
    EXPECT_EQ(ParseClose(parser), Parse_OK);
    EXPECT_EQ(stream.closeCalls, 0) << "neither closed nor destroyed";
}

}  // namespace
