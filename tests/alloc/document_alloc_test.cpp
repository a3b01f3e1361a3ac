// The document's allocations failed one at a time: each load, change and save that meets a
// failed allocation gives Parse_Error_Memory (a load, no document), changes nothing, and leaves
// nothing behind once the document is freed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "failing_new.h"
#include "support/temp_dir.h"
#include "zeldoc.h"
#include "zelparse.h"

namespace {

// Saves are compared with this text byte for byte, so its comment, spacing, tabs and CRLF line
// ends must all survive a load and a save. The value of note holds a backslash and a t, not a tab.
// Loads pass sizeof kText - 1 to keep the terminating null out.
const char kText[] =
    "# settings\r\nwidth = 640\r\nnote = {a\\tb}\r\nwindow = {\r\n\tx = 10\r\n}\r\nlayers = {\r\n\tname = "
    "a\r\n}\r\n";

// Call it only while disarmed: the stream and the returned string allocate through the same
// operator new and would shift the count. The string copies the bytes because the stream is
// destroyed on return.
std::string Saved(const ParseDocument* doc) {
    ZelMemIO out;
    ParseDocumentSave(doc, &out);
    return std::string(out.Data(), out.Size());
}

TEST(DocumentAllocation, LoadWithEachAllocationFailedInTurn) {
    // Round n fails the nth allocation, and the loop ends with the first round that returns a
    // document. If a load needs 5 allocations, rounds 1 to 5 each lose one and round 6 succeeds
    // with made at 5.
    for (int n = 1;; ++n) {
        ParseResult result = Parse_OK;
        failing_new::Arm(n);
        ParseDocumentPtr doc(ParseDocumentLoadMemory(kText, sizeof kText - 1, "a.cfg", &result));
        // Disarming before the first expectation keeps what gtest allocates out of the count.
        // Blocks made while armed still lower Live when they are freed later.
        const int made = failing_new::Disarm();
        if (doc) {
            EXPECT_EQ(result, Parse_OK);
            EXPECT_EQ(Saved(doc.get()), kText);
            // The document's own blocks were counted, so it has to go before Live can be expected
            // to be 0.
            doc.reset();
            EXPECT_EQ(failing_new::Live(), 0);
            // A document returned in round n must have taken fewer than n allocations; a count of
            // n or more would mean that one was refused and the load reported success all the
            // same.
            ASSERT_LT(made, n) << "the load made its every allocation and still failed";
            break;
        }
        EXPECT_EQ(result, Parse_Error_Memory) << "allocation " << n;
        EXPECT_EQ(failing_new::Live(), 0) << "allocation " << n << " leaves memory behind";
    }
}

// The check of a text with faults: its messages are its allocations.
TEST(DocumentAllocation, CheckWithEachAllocationFailedInTurn) {
    const std::string text = std::string(kText) + "loose\r\nCONTAINER s = {\r\n\tt = {\r\n\t\tv = {cut\r\n";
    ParseResult first = Parse_OK;
    // Loaded while disarmed, so this document can stay alive through the whole loop without
    // showing in Live. Its result and its fault count are what the check must match.
    const ParseDocumentPtr loaded(ParseDocumentLoadMemory(text.data(), text.size(), "a.cfg", &first));
    ASSERT_NE(loaded, nullptr);
    const uint64_t faults = ParseDocumentFaultCount(loaded.get());
    ASSERT_EQ(faults, 3u);
    for (int n = 1;; ++n) {
        ParseResult result = Parse_OK;
        // Each round reads a fresh stream from its start, made before Arm so that its construction
        // is not counted.
        ZelMemIO in(text.data(), text.size());
        failing_new::Arm(n);
        ParseDocumentPtr doc(ParseDocumentCheck(&in, "a.cfg", nullptr, nullptr, &result));
        const int made = failing_new::Disarm();
        if (doc) {
            EXPECT_EQ(result, first);
            EXPECT_EQ(ParseDocumentFaultCount(doc.get()), faults);
            doc.reset();
            EXPECT_EQ(failing_new::Live(), 0);
            ASSERT_LT(made, n) << "the check made its every allocation and still failed";
            break;
        }
        EXPECT_EQ(result, Parse_Error_Memory) << "allocation " << n;
        EXPECT_EQ(failing_new::Live(), 0) << "allocation " << n << " leaves memory behind";
    }
}

// Through a parser: a file whose byte-order mark the open stepped over, and a caller's stream,
// whole and for the faults alone. The parser is opened before the allocations are counted.
TEST(DocumentAllocation, LoadThroughAParserWithEachAllocationFailedInTurn) {
    const std::string text = std::string("\xEF\xBB\xBF") + kText + "loose\r\nx = 1\r\n";
    const std::string path = ::testing::TempDir() + "document_alloc_from.cfg";
    {
        ZelFileIO file;
        ASSERT_TRUE(file.Open(path.c_str(), Zel_Mode_Read | Zel_Mode_Write | Zel_Mode_Create));
        ASSERT_EQ(file.Write(text.data(), text.size()), static_cast<int64_t>(text.size()));
        ASSERT_TRUE(file.Close());
    }
    for (int opened = 0; opened < 2; ++opened) {
        for (int32_t flags : {0, static_cast<int32_t>(Parse_Document_Faults_Only)}) {
            for (int n = 1;; ++n) {
                ZelMemIO in(text.data(), text.size());
                ParseObject* parser = opened == 0 ? ParseOpenFile(path.c_str()) : ParseOpen(&in);
                ASSERT_NE(parser, nullptr);
                ParseResult result = Parse_OK;
                failing_new::Arm(n);
                ParseDocumentPtr doc(ParseDocumentLoadFrom(parser, flags, &result));
                const int made = failing_new::Disarm();
                // Asked before the parser is closed, and in failed and successful rounds alike:
                // the load must leave the line number at 1 whatever its outcome.
                EXPECT_EQ(parser->GetLineNumber(), 1u);
                // Closing the parser first releases anything the load may have left with it, so
                // Live then speaks of the document alone. The document is saved after this, so it
                // must not depend on the parser.
                ParseClose(parser);
                if (doc) {
                    // The line reading loose is the one fault. The load reports it and still hands
                    // over a document, so the rounds are told apart by the pointer and not by the
                    // result.
                    EXPECT_EQ(result, Parse_Error_Corrupt);
                    EXPECT_EQ(ParseDocumentFaultCount(doc.get()), 1u);
                    // A document loaded for its faults alone saves as nothing; with flags 0 the
                    // save returns the whole text, the three bytes of the byte-order mark
                    // included.
                    EXPECT_EQ(Saved(doc.get()), flags ? std::string() : text);
                    doc.reset();
                    EXPECT_EQ(failing_new::Live(), 0);
                    ASSERT_LT(made, n) << "the load made its every allocation and still failed";
                    break;
                }
                EXPECT_EQ(result, Parse_Error_Memory) << "allocation " << n;
                EXPECT_EQ(failing_new::Live(), 0) << "allocation " << n << " leaves memory behind";
            }
        }
    }
    std::remove(path.c_str());
}

TEST(DocumentAllocation, ChangesWithEachAllocationFailedInTurn) {
    struct Step {
        const char* path;
        const char* value;
    };
    // The steps replace a value at the top and one inside a section, add a name to an existing
    // section, go through an index, and name sections that the text does not have.
    const Step steps[] = {
        {"width", "800"},        {"window.x", "a b"},    {"window.title", "Main"},
        {"layers[1].name", "b"}, {"new.deep.item", "v"},
    };
    for (const Step& step : steps) {
        for (int n = 1;; ++n) {
            ParseResult loaded;
            // Every round starts from an unchanged document. It is loaded before Arm, so Live
            // covers only what the change itself allocates.
            ParseDocumentPtr doc(ParseDocumentLoadMemory(kText, sizeof kText - 1, "a.cfg", &loaded));
            ASSERT_NE(doc, nullptr);
            failing_new::Arm(n);
            ParseResult result = ParseDocumentSet(doc.get(), step.path, step.value, strlen(step.value));
            const int made = failing_new::Disarm();
            if (result == Parse_OK) {
                EXPECT_NE(Saved(doc.get()), kText);
                doc.reset();
                EXPECT_EQ(failing_new::Live(), 0);
                break;
            }
            EXPECT_EQ(result, Parse_Error_Memory) << step.path << ", allocation " << n;
            // Comparing the saved text shows that a change stopped halfway was undone, including
            // sections it may already have added on the way to the item.
            EXPECT_EQ(Saved(doc.get()), kText)
                << step.path << ", allocation " << n << " changed the document";
            doc.reset();
            EXPECT_EQ(failing_new::Live(), 0) << step.path << ", allocation " << n << " leaves memory behind";
            // A failure is accepted only if the nth allocation was really reached. Without this, a
            // change that fails for another reason would keep the loop running for ever.
            ASSERT_GE(made, n);
        }
    }
}

TEST(DocumentAllocation, ValuesAndWritingWithEachAllocationFailedInTurn) {
    ParseResult loaded;
    ParseDocumentPtr doc(ParseDocumentLoadMemory(kText, sizeof kText - 1, "a.cfg", &loaded));
    ASSERT_NE(doc, nullptr);
    for (int n = 1;; ++n) {
        char value[16];
        failing_new::Arm(n);
        ParseResult result = ParseDocumentGet(doc.get(), "note", value, sizeof value, nullptr);
        failing_new::Disarm();
        if (result == Parse_OK) {
            // The get turns the backslash and t of the source text into one tab, so the value is
            // three characters long.
            EXPECT_STREQ(value, "a\tb");
            break;
        }
        EXPECT_EQ(failing_new::Live(), 0) << "get, allocation " << n;
        EXPECT_EQ(result, Parse_Error_Memory) << "allocation " << n;
    }
    for (int n = 1;; ++n) {
        ParseResult result;
        {
            // The stream grows while armed, so its memory is counted too. This scope destroys it,
            // after the writer is closed, before Live is read.
            ZelMemIO out;
            ParseObject* writer = ParseOpen(&out);
            ASSERT_NE(writer, nullptr);
            failing_new::Arm(n);
            result = ParseDocumentWrite(doc.get(), writer);
            failing_new::Disarm();
            ParseClose(writer);
        }
        EXPECT_EQ(failing_new::Live(), 0) << "write, allocation " << n;
        if (result == Parse_OK) break;
        // The refused allocation may be the stream's own, in which case the writer sees a failed
        // write and not a lack of memory, so more than one error is accepted.
        EXPECT_TRUE(result == Parse_Error_Memory || result == Parse_Error_Write ||
                    result == Parse_Error_Corrupt)
            << "allocation " << n << ": " << result;
    }
    doc.reset();
    EXPECT_EQ(failing_new::Live(), 0);
}

// A save that runs out of memory leaves no message of its own, and none of the call before it:
// ParseDocumentError gives the empty text after it, or the message the save itself noted (a
// memory stream that cannot grow refuses the bytes).
TEST(DocumentAllocation, SavesWithEachAllocationFailedInTurn) {
    TempDir dir;
    const std::string path = dir.File("a.cfg");
    ParseResult loaded;
    const ParseDocumentPtr doc(ParseDocumentLoadMemory(kText, sizeof kText - 1, "a.cfg", &loaded));
    ASSERT_NE(doc, nullptr);
    for (int toFile = 0; toFile < 2; ++toFile) {
        for (int n = 1;; ++n) {
            char value[16];
            // This failing get makes sure that an earlier error naming missing precedes each save,
            // so a message left over from it would be noticed below.
            ASSERT_EQ(ParseDocumentGet(doc.get(), "missing", value, sizeof value, nullptr),
                      Parse_Error_Required);
            ParseResult result;
            int made;
            {
                ZelMemIO out;
                failing_new::Arm(n);
                result = toFile ? ParseDocumentSaveFile(doc.get(), path.c_str())
                                : ParseDocumentSave(doc.get(), &out);
                made = failing_new::Disarm();
            }
            char error[512];
            ParseDocumentError(doc.get(), error, sizeof error);
            if (result == Parse_OK) {
                EXPECT_STREQ(error, "") << "to file " << toFile;
                break;
            }
            ASSERT_GE(made, n) << "the save made its every allocation and still failed: " << error;
            if (result == Parse_Error_Memory) {
                EXPECT_STREQ(error, "") << "to file " << toFile << ", allocation " << n;
                EXPECT_EQ(failing_new::Live(), 0) << "allocation " << n << " leaves memory behind";
            } else {
                // Any other error may carry the save's own message, so only the name from the
                // earlier get is ruled out.
                EXPECT_EQ(std::string(error).find("missing"), std::string::npos)
                    << "to file " << toFile << ", allocation " << n << ": " << result << ", " << error;
            }
        }
    }
}

// The owner zeldoc.h gives frees its document, as it goes and when reset to another: nothing
// the loads allocated is left once the last owner has gone.
TEST(DocumentAllocation, OwnerFreesItsDocument) {
    // The count is already 1 at the first allocation and so never equals 0: nothing fails, but
    // everything is counted until Disarm.
    failing_new::Arm(0);
    long held = 0;
    {
        ParseResult result;
        ParseDocumentPtr doc(ParseDocumentLoadMemory(kText, sizeof kText - 1, "a.cfg", &result));
        EXPECT_NE(doc, nullptr);
        held = failing_new::Live();
        // The second load runs before reset frees the first document, so both exist for a moment.
        // Both come from the same text, so the live count must return to held; a document left
        // behind would raise it.
        doc.reset(ParseDocumentLoadMemory(kText, sizeof kText - 1, "b.cfg", &result));
        EXPECT_NE(doc, nullptr);
        EXPECT_EQ(failing_new::Live(), held) << "reset leaves the first document behind";
    }
    EXPECT_EQ(failing_new::Live(), 0) << "the owner leaves its document behind";
    failing_new::Disarm();
    // With held at 0 the comparisons above would pass without proving anything.
    EXPECT_GT(held, 0) << "the load allocated nothing to free";
}

// A stream into a fixed buffer, which makes no allocation of its own.
class FixedOut : public ZelIO {
public:
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        // mSize never exceeds the buffer, so the subtraction cannot wrap. A write that does not
        // fit is refused whole: with 4000 bytes held, 96 more are taken and 97 are not.
        if (count > sizeof mData - mSize) return -1;
        std::memcpy(mData + mSize, data, static_cast<size_t>(count));
        mSize += static_cast<size_t>(count);
        return static_cast<int64_t>(count);
    }
    // The returned string allocates, so the tests take it after Disarm.
    std::string Text() const { return std::string(mData, mSize); }

private:
    char mData[4096];
    size_t mSize = 0;
};

// The JSON of a text, from a visit and from its tree, with each allocation failed in turn:
// Parse_Error_Memory and nothing written, until the whole JSON is. The names given twice at
// the top and in a section have their levels put together again.
TEST(DocumentAllocation, JsonWithEachAllocationFailedInTurn) {
    const std::string text =
        std::string(kText) + "Width = 1\r\nlayers = {\r\n\tname = b\r\n\tNAME = {c d}\r\n}\r\n";
    // Width joins width under the spelling given first, and its values become an array in order.
    // The two layers sections become an array of objects, and name and NAME are joined inside the
    // second.
    const std::string json =
        "{\"width\":[\"640\",\"1\"],\"note\":\"a\\tb\",\"window\":{\"x\":\"10\"},"
        "\"layers\":[{\"name\":\"a\"},{\"name\":[\"b\",\"c d\"]}]}";
    for (int n = 1;; ++n) {
        ZelMemIO in(text.data(), text.size());
        ParseObject* parser = ParseOpen(&in);
        ASSERT_NE(parser, nullptr);
        ParseResult result = Parse_OK;
        FixedOut out;
        failing_new::Arm(n);
        ParseDocument* faults = ParseDocumentVisitJson(parser, &out, 0, &result);
        const int made = failing_new::Disarm();
        // Taken in failed rounds as well, where it must be empty: output sent before the last
        // allocation succeeded would show up here.
        const std::string written = out.Text();
        ParseClose(parser);
        if (faults) {
            EXPECT_EQ(result, Parse_OK);
            EXPECT_EQ(written, json);
            ParseDocumentFree(faults);
            EXPECT_EQ(failing_new::Live(), 0);
            ASSERT_LT(made, n) << "the JSON made its every allocation and still failed";
            break;
        }
        EXPECT_EQ(result, Parse_Error_Memory) << "allocation " << n;
        EXPECT_EQ(written, "") << "allocation " << n;
        EXPECT_EQ(failing_new::Live(), 0) << "allocation " << n << " leaves memory behind";
    }
    ParseResult loaded = Parse_OK;
    // One tree serves every round, since writing only reads it. It is loaded while disarmed, so
    // the final Live counts only what the last write left.
    ParseDocument* doc = ParseDocumentLoadMemory(text.data(), text.size(), "a.cfg", &loaded);
    ASSERT_NE(doc, nullptr);
    for (int n = 1;; ++n) {
        FixedOut out;
        failing_new::Arm(n);
        const ParseResult result = ParseDocumentWriteJson(doc, &out, 0);
        const int made = failing_new::Disarm();
        const std::string written = out.Text();
        if (result == Parse_OK) {
            EXPECT_EQ(written, json);
            ASSERT_LT(made, n) << "the JSON made its every allocation and still failed";
            break;
        }
        EXPECT_EQ(result, Parse_Error_Memory) << "allocation " << n;
        EXPECT_EQ(written, "") << "allocation " << n;
    }
    ParseDocumentFree(doc);
    EXPECT_EQ(failing_new::Live(), 0);
}

}  // namespace
