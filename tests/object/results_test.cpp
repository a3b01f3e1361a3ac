// A new object's state, results and the recorded error name.
#include <gtest/gtest.h>

#include "support/named_stream.h"
#include "zelparse.h"

namespace {

TEST(ParseObjectState, NewObjectHasTheDefaultsAndResetsTheErrorCode) {
    NamedStream stream("a.cfg", 200);
    ParseObject::SetResult(nullptr, Parse_Error_Corrupt);
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_OK);
    EXPECT_EQ(parser->GetResult(), Parse_OK);
    EXPECT_EQ(parser->GetLineNumber(), 1u);
    EXPECT_EQ(parser->mIO, &stream);
    EXPECT_EQ(parser->mFlags, 0u);
    EXPECT_EQ(parser->mPushCount, 0);
    EXPECT_EQ(parser->mDepth, 0);
    EXPECT_EQ(parser->mErrorName, nullptr);
    EXPECT_EQ(parser->mAbortProc, nullptr);
    EXPECT_EQ(parser->mAbortData, nullptr);
    EXPECT_EQ(parser->mMeterProc, nullptr);
    EXPECT_EQ(parser->mMeterData, nullptr);
    EXPECT_STREQ(parser->mFileName, "a.cfg");
    EXPECT_EQ(parser->mFileSize, 200u);
    EXPECT_EQ(ParseClose(parser), Parse_OK);
}

TEST(ParseObjectState, TheTwoSetResultsStoreInDifferentPlaces) {
    NamedStream stream("s");
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    parser->SetResult(Parse_Error_Bool);
    EXPECT_EQ(parser->GetResult(), Parse_Error_Bool);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_OK) << "the member form leaves sErrorCode alone";

    ParseObject::SetResult(parser, Parse_Error_List);
    EXPECT_EQ(parser->GetResult(), Parse_Error_List);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_List);

    ParseObject::SetResult(nullptr, Parse_Error_Number);
    EXPECT_EQ(parser->GetResult(), Parse_Error_List);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Number);

    EXPECT_EQ(ParseClose(parser), Parse_Error_List);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Number) << "ParseClose leaves sErrorCode alone";
}

TEST(ParseObjectState, OnlyTheFirstRecordedNameIsKept) {
    NamedStream stream("a.cfg");
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->Set_Parse_Error_Required("Width"), Parse_Error_Required);
    EXPECT_EQ(parser->Set_Parse_Error_Multiple("Height"), Parse_Error_Multiple);
    EXPECT_EQ(parser->Set_Parse_Error_Generic("Bad thing"), Parse_Error_Generic);
    EXPECT_STREQ(parser->mErrorName, "Width");
    EXPECT_EQ(parser->GetResult(), Parse_OK) << "recording a name stores no result";
    EXPECT_EQ(ParseObject::sErrorCode, Parse_OK);
    EXPECT_EQ(ParseClose(parser), Parse_OK);
}

TEST(ParseObjectState, GenericRecordsTheCallersText) {
    NamedStream stream("a.cfg");
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    parser->SetResult(parser->Set_Parse_Error_Generic("Colour has no name"));
    char text[128];
    parser->GetErrorString(text, sizeof text);
    EXPECT_STREQ(text, "Colour has no name in file 'a.cfg', line 1");
    ParseClose(parser);
}

TEST(ParseObjectState, AssignmentCopiesEveryFieldAndOneCopyIsClosed) {
    NamedStream first("first", 10);
    NamedStream second("second", 20);
    ParseObject* a = ParseOpen(&first);
    ParseObject* b = ParseOpen(&second);
    ASSERT_TRUE(a && b);
    a->Set_Parse_Error_Required("Width");
    a->mLineNumber = 42;
    a->mDepth = 3;
    a->mPushCount = 2;
    a->mPushBack[0] = 'x';
    a->mPushBack[1] = -1;
    a->mFlags = Parse_Quiet | Parse_No_New_Line;
    int data = 0;
    ParseSetAbort(
        a, [](ParseObject*, void*) -> int32_t { return 1; }, &data);
    a->SetResult(Parse_Error_Too_Small);

    *b = *a;
    EXPECT_EQ(b->mIO, &first);
    EXPECT_EQ(b->mErrorName, a->mErrorName) << "the recorded name is shared, not copied";
    EXPECT_EQ(b->mLineNumber, 42u);
    EXPECT_EQ(b->mDepth, 3);
    EXPECT_EQ(b->mPushCount, 2);
    EXPECT_EQ(b->mPushBack[0], 'x');
    EXPECT_EQ(b->mPushBack[1], -1);
    EXPECT_EQ(b->mFlags, Parse_Quiet | Parse_No_New_Line);
    EXPECT_EQ(b->mAbortProc, a->mAbortProc);
    EXPECT_EQ(b->mAbortData, &data);
    EXPECT_STREQ(b->mFileName, "first");
    EXPECT_EQ(b->mFileSize, 10u);
    EXPECT_EQ(b->GetResult(), Parse_Error_Too_Small);

    // b's own recorded name was none, so nothing is lost; a's name goes with a's close.
    b->mErrorName = nullptr;
    b->mDepth = 0;
    ParseClose(b);
    a->mDepth = 0;
    EXPECT_EQ(ParseClose(a), Parse_Error_Too_Small);
}

TEST(ParseObjectState, DefaultDoubleIsTheCallers) {
    EXPECT_EQ(ParseObject::sDefaultDouble, 0.0);
    ParseObject::sDefaultDouble = 2.5;
    NamedStream stream("s");
    ParseClose(ParseOpen(&stream));
    EXPECT_EQ(ParseObject::sDefaultDouble, 2.5) << "the library never touches it";
    ParseObject::sDefaultDouble = 0.0;
}

}  // namespace
