// The sticky result: what still reaches a stream that refuses writes, how the depth keeps
// moving, what ParseClose returns, and the written file removed after a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_streams.h"
#include "support/text_writer.h"
#include "zelparse.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

// A parser over a stream that takes the first few bytes and then refuses.
struct RefusingWriter {
    FailingStream stream;
    ParseObject* parser;
    explicit RefusingWriter(uint64_t allowed) {
        stream.writesAllowed = allowed;
        parser = ParseOpen(&stream);
    }
    ~RefusingWriter() {
        if (parser) ParseClose(parser);
    }
};

TEST(StickyResult, FirstRefusalStopsEveryWriterButTheTextForms) {
    RefusingWriter w(8);
    ParseObject* p = w.parser;
    EXPECT_TRUE(p->WriteItem("a", 1));  // "a = 1\r\n", 7 bytes
    EXPECT_FALSE(p->WriteItem("bb", 2)) << "the stream refuses the 8 bytes past its limit";
    EXPECT_EQ(p->GetResult(), Parse_Error_Write);
    const std::string before = w.stream.written;
    EXPECT_EQ(before, "a = 1\r\n");

    EXPECT_FALSE(p->WriteString("x"));
    EXPECT_FALSE(p->WriteToken("x"));
    EXPECT_FALSE(p->WriteData('x'));
    EXPECT_FALSE(p->WriteNewLine());
    EXPECT_FALSE(p->WriteStringVa("%s", "x"));
    EXPECT_FALSE(p->WriteDataVa("%s", "x"));
    EXPECT_FALSE(p->WriteTokenVa("%s", "x"));
    EXPECT_FALSE(p->WriteRawData("x", 1));
    EXPECT_FALSE(p->WriteItem("s", "x"));
    EXPECT_FALSE(p->WriteItemBool("b", true));
    EXPECT_FALSE(p->WriteItemStringVa("v", "%d", 1));
    EXPECT_FALSE(p->WriteHeader("h"));
    p->mDepth = 1;
    EXPECT_FALSE(p->Indent());
    p->mDepth = 0;
    EXPECT_EQ(w.stream.written, before) << "nothing sticky reached the stream";

    // The text form of WriteData still writes (the stream has room for one byte more), and
    // the result stays the first failure.
    EXPECT_FALSE(p->WriteData("z"));
    EXPECT_EQ(w.stream.written, before + "z");
    EXPECT_EQ(p->GetResult(), Parse_Error_Write);
}

TEST(StickyResult, CommentTextStillReachesTheStream) {
    for (bool slash : {false, true}) {
        RefusingWriter w(20);
        ParseObject* p = w.parser;
        p->SetSlashComments(slash);
        p->mDepth = 1;
        p->SetResult(Parse_Error_Write);
        EXPECT_FALSE(p->WriteComment("late"));
        p->mDepth = 0;
        // The "#", the indentation and the line end are sticky; "// " and the text are not.
        EXPECT_EQ(w.stream.written, slash ? "// late" : "late");
        EXPECT_EQ(p->GetResult(), Parse_Error_Write);
    }
}

TEST(StickyResult, AnyResultStopsTheWritersAndParseOkLetsThemGoOn) {
    for (ParseResult left : {Parse_Error_EOF, Parse_Error_Corrupt, Parse_Error_Generic}) {
        TextWriter out;
        out->SetResult(left);
        EXPECT_FALSE(out->WriteItem("a", 1));
        EXPECT_FALSE(out->WriteString("b"));
        EXPECT_EQ(out.Text(), "");
        EXPECT_EQ(out->GetResult(), left) << "the writers keep the result they found";
        out->SetResult(Parse_OK);
        EXPECT_TRUE(out->WriteItem("a", 1));
        EXPECT_EQ(out.Text(), "a = 1\r\n");
    }
}

TEST(StickyResult, DepthMovesAfterAFailureAndCloseSeesIt) {
    {
        RefusingWriter w(0);
        ParseObject* p = w.parser;
        EXPECT_FALSE(p->BeginSection("a"));
        EXPECT_FALSE(p->BeginContainer("b"));
        EXPECT_FALSE(p->BeginWriteItem("c"));
        EXPECT_EQ(p->mDepth, 3);
        EXPECT_FALSE(p->EndWriteItem());
        EXPECT_FALSE(p->EndContainer());
        EXPECT_FALSE(p->EndSection());
        EXPECT_EQ(p->mDepth, 0);
        EXPECT_EQ(w.stream.written, "");
        EXPECT_EQ(ParseClose(p), Parse_Error_Write) << "balanced: the write error";
        w.parser = nullptr;
    }
    {
        RefusingWriter w(0);
        w.parser->BeginSection("a");
        EXPECT_EQ(ParseClose(w.parser), Parse_Error_Corrupt) << "a section left open";
        w.parser = nullptr;
    }
}

// The failure lands inside a call: what reaches the stream is every write before the one
// refused.
TEST(StickyResult, FailureInsideABracedValue) {
    FailingStream stream;
    stream.writesAllowed = 10;
    ParseObject* p = ParseOpen(&stream);
    EXPECT_FALSE(p->WriteItem("name", "a b c d e f"));
    EXPECT_EQ(stream.written, "name = {a ") << "byte by byte up to the limit";
    const int calls = stream.writeCalls;
    EXPECT_FALSE(p->WriteRawData("0123456789", 10));
    EXPECT_EQ(stream.writeCalls, calls) << "no write is even tried";
    EXPECT_EQ(ParseClose(p), Parse_Error_Write);
}

TEST(ShortWrite, FailsTheTokenAndTheTextFormAlike) {
    struct Case {
        const char* what;
        bool (*call)(ParseObject*);
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"WriteToken", [](ParseObject* p) { return p->WriteToken("abcdef"); }},
        {"WriteData text", [](ParseObject* p) { return p->WriteData("abcdef"); }},
        {"WriteDataVa", [](ParseObject* p) { return p->WriteDataVa("%s", "abcdef"); }},
        {"WriteItem", [](ParseObject* p) { return p->WriteItem("abc", 1); }},
        {"WriteComment", [](ParseObject* p) { return p->WriteComment("abcdef"); }},
        {"WriteHeader", [](ParseObject* p) { return p->WriteHeader("abcdef"); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        FailingStream stream;
        stream.shortWrite = 2;  // takes two bytes of every longer write and says so
        ParseObject* p = ParseOpen(&stream);
        EXPECT_FALSE(c.call(p)) << c.what;
        EXPECT_EQ(p->GetResult(), Parse_Error_Write) << c.what;
        EXPECT_EQ(ParseClose(p), Parse_Error_Write) << c.what;
    }
    // Single bytes are whole writes.
    FailingStream stream;
    stream.shortWrite = 2;
    ParseObject* p = ParseOpen(&stream);
    EXPECT_TRUE(p->WriteRawData("abc", 3));
    EXPECT_EQ(stream.written, "{abc}");
    EXPECT_EQ(ParseClose(p), Parse_OK);
}

TEST(WrittenFile, KeptAfterSuccess) {
    TempDir dir;
    const std::string file = dir.File("ok.cfg");
    ParseObject* p = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(p, nullptr);
    p->BeginSection("a");
    p->WriteItem("x", 1);
    p->EndSection();
    EXPECT_EQ(ParseClose(p), Parse_OK);
    EXPECT_EQ(ReadFile(file), "a = {\r\n\tx = 1\r\n}\r\n\r\n");
}

TEST(WrittenFile, RemovedAfterAWriterFailed) {
    TempDir dir;
    const std::string file = dir.File("refused.cfg");
    ParseObject* p = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->WriteItem("x", 1));
    EXPECT_FALSE(p->WriteStringVa("%s", std::string(2000, 'v').c_str())) << "too long to format";
    EXPECT_FALSE(p->WriteItem("y", 2));
    EXPECT_EQ(ParseClose(p), Parse_Error_Write);
    EXPECT_FALSE(FileExists(file));
}

#if !defined(_WIN32)
// The file system refuses the bytes: a file size limit makes the file stream's write fail
// once the buffered stream passes its 64 KB on.
TEST(WrittenFile, RemovedAfterTheFileRefusedItsBytes) {
    TempDir dir;
    const std::string file = dir.File("full.cfg");
    ParseObject* p = ParseOpenWriteFile(file.c_str());
    ASSERT_NE(p, nullptr);

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    bool ok = true;
    int items = 0;
    for (; items < 100000 && ok; ++items) ok = p->WriteItem("item", items);
    const ParseResult result = ParseClose(p);

    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    EXPECT_FALSE(ok);
    EXPECT_GT(items, 4000) << "the first failure comes when the buffer is passed on";
    EXPECT_EQ(result, Parse_Error_Write);
    EXPECT_FALSE(FileExists(file));
}
#endif

}  // namespace
