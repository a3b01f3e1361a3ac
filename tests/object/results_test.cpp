// A new object's state, results and the recorded error name.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/named_stream.h"
#include "zelparse.h"

namespace {

TEST(ParseObjectState, NewObjectHasTheDefaultsAndResetsTheErrorCode) {
    NamedStream stream("a.cfg", 200);
    // The code is dirtied first, so that the Parse_OK checked after the open proves that ParseOpen
    // stored it. With a null object this form writes only sErrorCode.
    ParseObject::SetResult(nullptr, Parse_Error_Corrupt);
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_OK);
    EXPECT_EQ(parser->GetResult(), Parse_OK);
    EXPECT_EQ(parser->GetLineNumber(), 1u);
    // The object holds the caller's pointer itself, so the stream has to outlive the object, as
    // this local does.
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

// Three ways to store are told apart: the member form reaches the object only, the static form
// with an object reaches both places, and the static form with null reaches sErrorCode only.
// Different codes are used at each step so that a leftover value cannot pass for a new one.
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

    // The close returns the object's own stored result, Parse_Error_List, although sErrorCode has
    // moved on to Parse_Error_Number.
    EXPECT_EQ(ParseClose(parser), Parse_Error_List);
    EXPECT_EQ(ParseObject::sErrorCode, Parse_Error_Number) << "ParseClose leaves sErrorCode alone";
}

TEST(ParseObjectState, OnlyTheFirstRecordedNameIsKept) {
    NamedStream stream("a.cfg");
    ParseObject* parser = ParseOpen(&stream);
    ASSERT_NE(parser, nullptr);
    // Each setter returns its own code even when a name is already held, so the return value tells
    // nothing about whether the name was kept.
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
    // The two calls work as a pair: the inner one records the text and returns the code, the outer
    // one stores that code as the object's result. Recording alone would leave the result at
    // Parse_OK.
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
    // A negative entry has to survive the copy as well as a character does.
    a->mPushBack[1] = -1;
    a->mFlags = Parse_Quiet | Parse_No_New_Line;
    int data = 0;
    // Neither callback runs here, as nothing is parsed; only their addresses are compared. The two
    // data pointers are different locals, so a mix-up of abort and meter data would be seen.
    ParseSetAbort(
        a, [](ParseObject*, void*) -> int32_t { return 1; }, &data);
    int meterData = 0;
    ParseSetMeter(
        a, [](ParseObject*, void*, int32_t) -> int32_t { return 0; }, &meterData);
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
    EXPECT_EQ(b->mMeterProc, a->mMeterProc);
    EXPECT_EQ(b->mMeterData, &meterData);
    EXPECT_STREQ(b->mFileName, "first");
    EXPECT_EQ(b->mFileSize, 10u);
    EXPECT_EQ(b->GetResult(), Parse_Error_Too_Small);

    // b's own recorded name was none, so nothing is lost; a's name goes with a's close.
    b->mErrorName = nullptr;
    // A depth above 0 at the close means sections still open, which ParseClose can answer with
    // Parse_Error_Corrupt. Both objects carry the made-up depth 3, so each is set back before its
    // close.
    b->mDepth = 0;
    ParseClose(b);
    a->mDepth = 0;
    EXPECT_EQ(ParseClose(a), Parse_Error_Too_Small);
}

// What callers never see is copied too: the latest error's detail, and the reading choices
// and place the next parse goes on from.
ParseVar* WidthTable() {
    // The entry has offset 0 and size 4, so a plain int32_t serves as the whole record and callers
    // pass its address. The accepted range is 1 to 100, and the empty entry ends the table. It is
    // static because the returned pointer outlives the call.
    static ParseVar table[] = {{"width", Parse_Type_Int, 0, 4, {1, 100}}, {}};
    return table;
}

TEST(ParseObjectState, AssignmentCopiesTheDetailOfTheLatestError) {
    static const char kText[] = "\r\nwidth = 9000\r\n";
    // The size leaves out the terminating NUL, which would otherwise be part of the input.
    ZelMemIO text(kText, sizeof kText - 1);
    NamedStream other("other");
    ParseObject* a = ParseOpen(&text);
    ParseObject* b = ParseOpen(&other);
    ParseObject* blank = ParseOpen(&other);
    ASSERT_TRUE(a && b && blank);
    int32_t width = 0;
    ASSERT_EQ(a->Parse(WidthTable(), &width), Parse_Error_Too_Large);
    char expected[256];
    a->GetErrorDetail(expected, sizeof expected);
    ASSERT_STREQ(expected, "ZelMemIO:2:9: 'width' = 9000 is above its maximum of 100");

    *b = *a;
    char copied[256];
    b->GetErrorDetail(copied, sizeof copied);
    EXPECT_STREQ(copied, expected);

    // b lets go of the detail it shares with a, so that a alone releases it.
    *b = *blank;
    // The assignment from blank also replaced the copied Parse_Error_Too_Large, so b closes with
    // Parse_OK while a still returns its own error.
    EXPECT_EQ(ParseClose(b), Parse_OK);
    EXPECT_EQ(ParseClose(blank), Parse_OK);
    EXPECT_EQ(ParseClose(a), Parse_Error_Too_Large);
}

TEST(ParseObjectState, AssignmentCopiesTheStrictReadingAndThePlace) {
    static const char kText[] = "width = 5\r\n  widht = 6\r\n";
    ZelMemIO text(kText, sizeof kText - 1);
    NamedStream other("other");
    ParseObject* a = ParseOpen(&text);
    ParseObject* b = ParseOpen(&other);
    ASSERT_TRUE(a && b);
    // Strict reading is set on a alone, before the copy, so b can refuse the unknown item only if
    // the setting came across.
    ParseSetStrict(a, Parse_Strict_Unknown);

    *b = *a;
    int32_t width = 0;
    EXPECT_EQ(b->Parse(WidthTable(), &width), Parse_Error_Unsupported);
    EXPECT_EQ(width, 5);
    char detail[256];
    b->GetErrorDetail(detail, sizeof detail);
    EXPECT_STREQ(detail, "ZelMemIO:2:3: unknown item 'widht'; did you mean 'width'?");

    EXPECT_EQ(ParseClose(b), Parse_Error_Unsupported);
    // The copy is a snapshot, not a link: the error b met afterwards does not reach a.
    EXPECT_EQ(ParseClose(a), Parse_OK);
}

// What a parse with Float entries, writes of double items and the opening and closing of
// objects give: every field of the record, the text written, and every result (each starts
// out as Parse_Error_Generic, which none of them gives).
struct DoubleWork {
    struct Record {
        double given;
        double flagged;  // Parse_Flag_Default without a default pointer
        double own;      // Parse_Flag_Default with its own default
        float flaggedFloat;
        double unflagged;  // neither given nor defaulted
    } record;
    ParseResult parsed, parseStored, parseClosed;
    std::string written;
    ParseResult writeClosed;
    ParseResult openErrorCode, openClosed;
};

// Runs a parse, a write and a bare open and close, each on a stream of its own, and returns what
// they gave. It keeps no state between calls, so two runs can differ only through sDefaultDouble.
// If one of the first two opens fails, its results stay Parse_Error_Generic and the caller's
// checks fail.
DoubleWork DoDoubleWork() {
    static const double kOwnDefault = 3.25;
    // clang-format off
    ParseVar table[] = {
        {"given", Parse_Type_Float, offsetof(DoubleWork::Record, given), 8},
        {"flagged", Parse_Type_Float, offsetof(DoubleWork::Record, flagged), 8, {}, {}, {}, nullptr, nullptr,
         Parse_Flag_Default},
        {"own", Parse_Type_Float, offsetof(DoubleWork::Record, own), 8, {}, {}, {&kOwnDefault}, nullptr, nullptr,
         Parse_Flag_Default},
        {"flaggedFloat", Parse_Type_Float, offsetof(DoubleWork::Record, flaggedFloat), 4, {}, {}, {}, nullptr,
         nullptr, Parse_Flag_Default},
        {"unflagged", Parse_Type_Float, offsetof(DoubleWork::Record, unflagged), 8},
        {},
    };
    // clang-format on
    const ParseResult none = Parse_Error_Generic;
    // Each field starts with a different negative number, so one the parse leaves alone can be
    // recognised: flagged must still be -2.0, where a stored sDefaultDouble would show as 0 or
    // 4242.0625.
    DoubleWork work{{-1.0, -2.0, -3.0, -4.0f, -5.0}, none, none, none, "", none, none, none};
    const std::string text = "given = 1.5\r\n";
    ZelMemIO in(text.data(), text.size());
    ParseObject* parser = ParseOpen(&in);
    if (parser) {
        work.parsed = parser->Parse(table, &work.record);
        // Read before the close, after which the object is gone.
        work.parseStored = parser->GetResult();
        work.parseClosed = ParseClose(parser);
    }

    ZelMemIO out;
    ParseObject* writer = ParseOpen(&out);
    if (writer) {
        writer->WriteItem("scale", 2.5);
        writer->WriteItem("zero", 0.0);
        writer->WriteItem("negative", -0.125);
        work.writeClosed = ParseClose(writer);
        // The stream is the caller's and remains after ParseClose, so its bytes can still be
        // copied out; the explicit size means no terminator is needed.
        work.written.assign(out.Data(), out.Size());
    }

    NamedStream stream("s");
    ParseObject* opened = ParseOpen(&stream);
    work.openErrorCode = ParseObject::sErrorCode;
    work.openClosed = ParseClose(opened);
    return work;
}

// sDefaultDouble is the callers' own: a distinctive value in it changes nothing the library
// does, not even the default of a Float entry that has none of its own, and no parse, write,
// open or close changes it.
TEST(ParseObjectState, DefaultDoubleIsTheCallers) {
    EXPECT_EQ(ParseObject::sDefaultDouble, 0.0);
    const DoubleWork plain = DoDoubleWork();
    // 4242.0625 is 4242 + 1/16, exact in both double and float, so the mark would also be
    // recognisable in the 4-byte field and == is a sound comparison.
    const double kMark = 4242.0625;
    ParseObject::sDefaultDouble = kMark;
    const DoubleWork marked = DoDoubleWork();
    EXPECT_EQ(ParseObject::sDefaultDouble, kMark) << "the library never writes it";
    // Put back because the static is shared with the other tests in the process. The check before
    // it is an EXPECT, so a failure there still reaches this line.
    ParseObject::sDefaultDouble = 0.0;

    // Both runs are held to the same literals and not just to each other, so a fault common to
    // both would still fail.
    for (const DoubleWork* work : {&plain, &marked}) {
        const char* which = work == &plain ? "with 0" : "with the mark";
        EXPECT_EQ(work->parsed, Parse_OK) << which;
        EXPECT_EQ(work->parseStored, Parse_OK) << which << ": defaults were stored at the end";
        EXPECT_EQ(work->parseClosed, Parse_OK) << which;
        EXPECT_EQ(work->record.given, 1.5) << which;
        EXPECT_EQ(work->record.flagged, -2.0) << which << ": no default pointer, nothing stored";
        EXPECT_EQ(work->record.own, 3.25) << which;
        EXPECT_EQ(work->record.flaggedFloat, -4.0f) << which << ": no default pointer, nothing stored";
        EXPECT_EQ(work->record.unflagged, -5.0) << which;
        EXPECT_EQ(work->written, "scale = 2.5\r\nzero = 0\r\nnegative = -0.125\r\n") << which;
        EXPECT_EQ(work->writeClosed, Parse_OK) << which;
        EXPECT_EQ(work->openErrorCode, Parse_OK) << which;
        EXPECT_EQ(work->openClosed, Parse_OK) << which;
    }
}

}  // namespace
