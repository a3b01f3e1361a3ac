// Loading a document through a parser: the same document as a load of the stream's bytes, its
// progress given to the parser's own progress function, and the parser left the caller's.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/document_helpers.h"
#include "support/temp_dir.h"
#include "support/test_streams.h"
#include "zeldoc.h"
#include "zelparse.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#endif

namespace {

// Clean texts and texts with faults, a byte-order mark (which ParseOpenFile steps over), bytes
// 0x04 and NUL among them.
std::vector<std::string> Texts() {
    // The binary entry states its length, 13, because a string built from the bare literal would
    // end at the NUL after "bin". "\xEF\xBB" is a byte-order mark cut one byte short, and the
    // entry before it is a mark with no text behind it.
    return {
        "",
        "width = 640\r\nheight = 480\r\n",
        "\xEF\xBB\xBFwidth = 640\r\n",
        "\xEF\xBB\xBF",
        "\xEF\xBB",
        "\r\n\r\nx = 1",
        "# head\nwindow = {\r\n\tx = 10 // why\r\n\tinner = {deep = {a b}}\r\n}\rCONTAINER s = {\r\n}\r\n",
        "window = {\r\n\tx = 1\r\n",
        "}\r\nword\r\nx =\r\n",
        "\xEF\xBB\xBFtitle = {never closed\r\n",
        "x = 1\x04 after the end\r\n",
        std::string("bin\0ary = 1\r\n", 13),
        "\x04",
    };
}

// What a load gives: the document's bytes, tree and faults, and the result.
struct Loaded {
    // False when the load returned null, which keeps that apart from a document whose text, tree
    // and faults are all empty.
    bool made;
    std::string saved;
    std::string tree;
    std::vector<std::string> faults;
    ParseResult result;

    // EXPECT_EQ compares by this: two loads are the same only if bytes, tree, fault texts in their
    // order, and result all agree.
    bool operator==(const Loaded& other) const {
        return made == other.made && saved == other.saved && tree == other.tree && faults == other.faults &&
               result == other.result;
    }
};

// googletest finds this by argument-dependent lookup and uses it in failure messages. It prints
// only the number of faults and leaves the tree out, so two values that differ just in the tree or
// in a fault's wording print alike.
void PrintTo(const Loaded& loaded, std::ostream* out) {
    *out << (loaded.made ? "document " : "none ") << loaded.result << " [" << Shown(loaded.saved) << "] "
         << loaded.faults.size() << " faults";
}

// Takes ownership of the document and reads everything out before it goes at the return. The
// helpers run for a null document as well, so they have to accept one.
Loaded Of(ParseDocument* made, ParseResult result) {
    ParseDocumentPtr doc(made);
    return {doc != nullptr, Saved(doc.get()), Tree(doc.get()), Faults(doc.get()), result};
}

// Leaves the parser open: closing it stays with the caller, as does reading on from it.
Loaded FromParser(ParseObject* parser, int32_t flags) {
    ParseResult result = Parse_Error_Generic;
    // The load is a statement of its own because the order in which arguments are evaluated is
    // unspecified: nested inside the call to Of, it could run after result had already been
    // copied.
    ParseDocument* doc = ParseDocumentLoadFrom(parser, flags, &result);
    return Of(doc, result);
}

// The expected side of the comparisons. With check set it uses ParseDocumentCheck, the stream
// counterpart of passing Parse_Document_Faults_Only to FromParser.
Loaded FromStream(ZelIO* stream, const char* name, bool check) {
    ParseResult result = Parse_Error_Generic;
    ParseDocument* doc = check ? ParseDocumentCheck(stream, name, nullptr, nullptr, &result)
                               : ParseDocumentLoad(stream, name, nullptr, nullptr, &result);
    return Of(doc, result);
}

// Each text is loaded twice over equal but separate streams, since a load uses up the stream it
// reads. Both the full load and the faults-only load are held to this.
TEST(DocumentFromParser, SameDocumentAsTheLoadOfItsStream) {
    TempDir dir;
    const std::string path = dir.File("a.cfg");
    for (const std::string& text : Texts()) {
        for (bool check : {false, true}) {
            const int32_t flags = check ? Parse_Document_Faults_Only : 0;
            SCOPED_TRACE(Shown(text) + (check ? " faults only" : ""));
            // A caller's streams, with a read area and without one, named by their class.
            ZelMemIO memory(text.data(), text.size()), memoryAgain(text.data(), text.size());
            ParseObject* parser = ParseOpen(&memory);
            ASSERT_NE(parser, nullptr);
            EXPECT_EQ(FromParser(parser, flags), FromStream(&memoryAgain, nullptr, check));
            ParseClose(parser);
            OneByteStream oneByte(text), oneByteAgain(text);
            parser = ParseOpen(&oneByte);
            EXPECT_EQ(FromParser(parser, flags), FromStream(&oneByteAgain, nullptr, check));
            ParseClose(parser);
            // A file, whose byte-order mark the open stepped over, named by its path.
            WriteFile(path, text);
            parser = ParseOpenFile(path.c_str());
            ASSERT_NE(parser, nullptr);
            const Loaded fromFile = FromParser(parser, flags);
            ParseClose(parser);
            // This stream starts at the file's first byte, mark included, while the parser above
            // started behind the mark. Equal results therefore show that the load through the
            // parser accounts for the mark too.
            ZelFileIO file;
            ASSERT_TRUE(file.Open(path.c_str(), Zel_Mode_Read));
            const Loaded expected = FromStream(&file, path.c_str(), check);
            file.Close();
            EXPECT_EQ(fromFile, expected);
            // A faults-only document keeps no text to save. A full one must give back the file
            // byte for byte, with its mark and mixed line ends.
            EXPECT_EQ(fromFile.saved, check ? "" : text);
            // Searching backwards from position 0 can match only at the start, so this tests that
            // each fault begins with the path and a colon.
            for (const std::string& fault : fromFile.faults)
                EXPECT_EQ(fault.rfind(path + ":", 0), 0u) << fault;
        }
    }
}

#if !defined(_WIN32)
// A pipe: the open cannot seek back over the bytes it looked at for a byte-order mark, and
// holds them given back.
TEST(DocumentFromParser, PipeWhoseFirstBytesTheOpenHolds) {
    TempDir dir;
    const std::string path = dir.File("pipe");
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(Shown(text));
        // Made anew for each text, and removed at the end of the round, because mkfifo fails if
        // the path already exists.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // Opening a pipe for writing blocks until a reader opens it, and the other way round, so
        // the writer needs its own thread. The stream closes when the lambda ends, which is what
        // gives the reader its end of file.
        std::thread writer([&] {
            std::ofstream out(path, std::ios::binary);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        });
        ParseObject* parser = ParseOpenFile(path.c_str());
        ASSERT_NE(parser, nullptr);
        const Loaded loaded = FromParser(parser, 0);
        ParseClose(parser);
        writer.join();
        unlink(path.c_str());
        ParseResult result = Parse_Error_Generic;
        // What went through the pipe cannot be read again, so the expected document comes from the
        // same bytes in memory, under the pipe's path as its name.
        ParseDocument* doc = ParseDocumentLoadMemory(text.data(), text.size(), path.c_str(), &result);
        const Loaded expected = Of(doc, result);
        EXPECT_EQ(loaded, expected);
    }
}
#endif

// A character peeked at is not yet read: the text is still whole, and the parser is left at its
// end. A character read is past the text's start: refused, and the parser is as it was.
TEST(DocumentFromParser, ParserThatHasReadOnIsRefusedAndLeftAsItWas) {
    TempDir dir;
    const std::string path = dir.File("a.cfg");
    const std::string body = "width = 640\r\nheight = 480\r\n";
    const std::string marked = "\xEF\xBB\xBF" + body;
    WriteFile(path, marked);
    // The reads are plain function pointers, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        void (*read)(ParseObject* parser);
        const char* rest;  // the rest of the line after the read; null: the document is loaded
    };
    // The rest is what ReadLine gives after the read and a refused load. For "width = 640", one
    // character takes the "w" and leaves "idth = 640", a token takes "width" and leaves "= 640",
    // and a whole line leaves the second line.
    const Case cases[] = {
        {"nothing", [](ParseObject*) {}, nullptr},
        {"a peek", [](ParseObject* parser) { parser->PeekChar(); }, nullptr},
        {"two peeks",
         [](ParseObject* parser) {
             parser->PeekChar();
             parser->PeekChar();
         },
         nullptr},
        {"a character", [](ParseObject* parser) { parser->ReadChar(); }, "idth = 640"},
        {"a token",
         [](ParseObject* parser) {
             char token[16];
             parser->GetToken(token, sizeof token);
         },
         "= 640"},
        {"a line",
         [](ParseObject* parser) {
             char line[64];
             parser->ReadLine(line, sizeof line);
         },
         "height = 480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelMemIO memory(body.data(), body.size());
        // Opened afresh for every case, since each read moves the parser. The expected text
        // differs: the document from the file includes the mark that the open stepped over, and
        // the one from memory has none.
        const std::pair<ParseObject*, std::string> parsers[] = {{ParseOpenFile(path.c_str()), marked},
                                                                {ParseOpen(&memory), body}};
        for (const auto& [parser, text] : parsers) {
            ASSERT_NE(parser, nullptr);
            c.read(parser);
            // Noted after the read and before the load. Both must be unchanged afterwards, even
            // where the load succeeds and takes the parser to the end of its text.
            const uint64_t line = parser->GetLineNumber();
            const ParseResult before = parser->GetResult();
            ParseResult result = Parse_OK;
            ParseDocumentPtr doc(ParseDocumentLoadFrom(parser, 0, &result));
            EXPECT_EQ(parser->GetLineNumber(), line);
            EXPECT_EQ(parser->GetResult(), before);
            if (c.rest) {
                EXPECT_EQ(doc, nullptr);
                EXPECT_EQ(result, Parse_Error_Unsupported);
                char rest[64];
                // Reading on from the same parser proves that the refused load consumed nothing.
                ASSERT_EQ(parser->ReadLine(rest, sizeof rest), Parse_OK);
                EXPECT_STREQ(rest, c.rest);
            } else {
                ASSERT_NE(doc, nullptr);
                EXPECT_EQ(result, Parse_OK);
                EXPECT_EQ(Saved(doc.get()), text);
                EXPECT_EQ(parser->ReadChar(), -1);
            }
            ParseClose(parser);
        }
    }
}

TEST(DocumentFromParser, NullParserFlagsItDoesNotKnowAndAWriter) {
    ParseResult result = Parse_OK;
    EXPECT_EQ(ParseDocumentLoadFrom(nullptr, 0, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Open);
    // The result pointer is optional, also on a failure.
    EXPECT_EQ(ParseDocumentLoadFrom(nullptr, 0, nullptr), nullptr);
    ZelMemIO text("x = 1\r\n", 7);
    ParseObject* parser = ParseOpen(&text);
    result = Parse_OK;
    // Refused before any text is read, so the same parser can still be loaded from its start just
    // below.
    EXPECT_EQ(ParseDocumentLoadFrom(parser, 0x2, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Unsupported);
    ParseDocumentPtr doc(ParseDocumentLoadFrom(parser, Parse_Document_Faults_Only, &result));
    EXPECT_NE(doc, nullptr);
    EXPECT_EQ(result, Parse_OK);
    ParseClose(parser);
    TempDir dir;
    const std::string path = dir.File("out.cfg");
    // A parser opened for writing has no text to load. The refusal must not spoil it either: its
    // close still reports success.
    ParseObject* writer = ParseOpenWriteFile(path.c_str());
    ASSERT_NE(writer, nullptr);
    result = Parse_OK;
    EXPECT_EQ(ParseDocumentLoadFrom(writer, 0, &result), nullptr);
    EXPECT_EQ(result, Parse_Error_Unsupported);
    EXPECT_EQ(ParseClose(writer), Parse_OK);
}

// ---- Progress -------------------------------------------------------------------------------

struct Call {
    // Kept so that the tests can tell that the function was handed the caller's own parser.
    ParseObject* parser;
    int32_t percent;
    bool operator==(const Call& other) const { return parser == other.parser && percent == other.percent; }
};

struct Calls {
    std::vector<Call> seen;
    // The default, -1, means never: Record tests for it separately, as every percentage is at or
    // above -1.
    int32_t stopAt = -1;            // at this percentage the function removes itself
    ParseMeterProc next = nullptr;  // ... and puts this one in its place
};

// The data must point to a Calls. The percentage is stored before the function is exchanged, so
// the one that triggers the change is still recorded here, and the successor gets the same Calls.
int32_t Record(ParseObject* parser, void* data, int32_t percent) {
    Calls* calls = static_cast<Calls*>(data);
    calls->seen.push_back({parser, percent});
    if (percent >= calls->stopAt && calls->stopAt >= 0) ParseSetMeter(parser, calls->next, calls);
    return 0;
}

// The sign tells which function was called. It cannot do so for 0, which is why only the first
// call, made to Record, may carry that.
int32_t RecordNegated(ParseObject* parser, void* data, int32_t percent) {
    static_cast<Calls*>(data)->seen.push_back({parser, -percent});
    return 0;
}

// The 500 sections come to 11390 bytes, about 114 for each percent, enough for a load to report
// many separate percentages.
std::string LongText() {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "item = {\r\n\tx = " + std::to_string(i) + "\r\n}\r\n";
    return text;
}

// The percentages the stream load gives its meter for the same bytes.
std::vector<int32_t> StreamPercents(ZelIO* stream, bool check) {
    std::vector<int32_t> seen;
    // A lambda without captures converts to the plain function pointer the load takes, so the
    // vector has to travel through the data pointer.
    const auto meter = [](ParseObject*, void* data, int32_t percent) -> int32_t {
        static_cast<std::vector<int32_t>*>(data)->push_back(percent);
        return 0;
    };
    ParseResult result;
    ParseDocumentPtr doc(check ? ParseDocumentCheck(stream, "a.cfg", meter, &seen, &result)
                               : ParseDocumentLoad(stream, "a.cfg", meter, &seen, &result));
    EXPECT_NE(doc, nullptr);
    return seen;
}

TEST(DocumentFromParser, ProgressGoesToTheParsersFunctionOncePerPercentage) {
    TempDir dir;
    const std::string path = dir.File("a.cfg");
    // The line "loose" is a fault, so the loads below return a document together with
    // Parse_Error_Corrupt, and progress must still run to 100.
    const std::string text = "\xEF\xBB\xBF" + LongText() + "loose\r\nx = 1\r\n";
    WriteFile(path, text);
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "faults only" : "whole");
        ChunkStream chunks(text, 4096);
        const std::vector<int32_t> expected = StreamPercents(&chunks, check);
        // Without this floor, a load that reported next to nothing on both sides would pass the
        // comparison.
        ASSERT_GT(expected.size(), 50u);
        ASSERT_EQ(expected.back(), 100);
        ZelMemIO memory(text.data(), text.size());
        OneByteStream oneByte(text);
        for (ParseObject* parser : {ParseOpenFile(path.c_str()), ParseOpen(&memory), ParseOpen(&oneByte)}) {
            ASSERT_NE(parser, nullptr);
            Calls calls;
            ParseSetMeter(parser, Record, &calls);
            ParseResult result;
            ParseDocumentPtr doc(
                ParseDocumentLoadFrom(parser, check ? Parse_Document_Faults_Only : 0, &result));
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(result, Parse_Error_Corrupt);
            std::vector<Call> wanted;
            for (int32_t percent : expected) wanted.push_back({parser, percent});
            EXPECT_EQ(calls.seen, wanted);
            ParseClose(parser);
        }
    }
}

TEST(DocumentFromParser, NoProgressForAStreamWithoutASize) {
    // Reports a size of 0 but still delivers its bytes. With no total there is no percentage to
    // work out, yet the document must come out whole.
    class NoSize : public ChunkStream {
    public:
        using ChunkStream::ChunkStream;
        int64_t GetSize() override { return 0; }
    } unsized(LongText(), 4096);
    ParseObject* parser = ParseOpen(&unsized);
    Calls calls;
    ParseSetMeter(parser, Record, &calls);
    ParseResult result;
    ParseDocumentPtr doc(ParseDocumentLoadFrom(parser, 0, &result));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(result, Parse_OK);
    EXPECT_EQ(Saved(doc.get()), LongText());
    EXPECT_EQ(calls.seen.size(), 0u);
    ParseClose(parser);
}

// The function is looked up at each new percentage: one that removes itself hears no more,
// and one put in its place hears the rest.
TEST(DocumentFromParser, ProgressFunctionChangedWhileTheLoadRuns) {
    const std::string text = LongText();
    // The cast gives both entries one type: a bare nullptr beside a function would leave the
    // list's element type undeducible.
    for (ParseMeterProc next : {static_cast<ParseMeterProc>(nullptr), RecordNegated}) {
        // The change comes at the first call, midway and at the last call.
        for (int32_t stopAt : {0, 40, 100}) {
            SCOPED_TRACE(std::to_string(stopAt) + (next ? " then another" : " then none"));
            ZelMemIO memory(text.data(), text.size());
            ParseObject* parser = ParseOpen(&memory);
            Calls calls;
            calls.stopAt = stopAt;
            calls.next = next;
            ParseSetMeter(parser, Record, &calls);
            ParseResult result;
            ParseDocumentPtr doc(ParseDocumentLoadFrom(parser, 0, &result));
            ASSERT_NE(doc, nullptr);
            ZelMemIO again(text.data(), text.size());
            std::vector<Call> wanted;
            for (int32_t percent : StreamPercents(&again, false)) {
                // True while Record is still in place: nothing was recorded yet, or the last entry
                // is Record's and below stopAt. With stopAt 40 and percentages 39, 40, 41, the 40
                // is Record's because 39 is below 40, and 41 is not. It then becomes -41, or is
                // dropped if there is no successor, and the last entry keeps the test false from
                // there on.
                const bool first =
                    wanted.empty() || (wanted.back().percent >= 0 && wanted.back().percent < stopAt);
                if (first)
                    wanted.push_back({parser, percent});
                else if (next)
                    wanted.push_back({parser, -percent});
            }
            EXPECT_EQ(calls.seen, wanted);
            ParseClose(parser);
        }
    }
    // Removed before the load: never called.
    ZelMemIO memory(text.data(), text.size());
    ParseObject* parser = ParseOpen(&memory);
    Calls calls;
    ParseSetMeter(parser, Record, &calls);
    ParseSetMeter(parser, nullptr, nullptr);
    ParseResult result;
    ParseDocumentPtr doc(ParseDocumentLoadFrom(parser, 0, &result));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(calls.seen.size(), 0u);
    ParseClose(parser);
}

}  // namespace
