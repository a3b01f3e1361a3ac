// What GetErrorDetail says after WriteRecord refused an entry: the entry by its path and the
// reason, for every reason it refuses one. GetErrorString's message stays as it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/text_writer.h"
#include "zeltable.h"

namespace {

// The tests give WriteRecord tables or records it must refuse, then compare the whole text of
// GetErrorDetail. A ParseVar table names each entry and says at which offset and size its value
// lies in the record; nested tables add the names that make up the dotted path. A TextWriter
// appears in the messages as "ZelMemIO", where a real file shows its path. The detail has to be
// read before the result is set again, because it goes away with it.
std::string Detail(const ParseObject* parser) {
    char text[2048];
    parser->GetErrorDetail(text, sizeof text);
    return text;
}

// Reads the general message, which names the file but neither entry nor reason, so the tests can
// check that the more precise detail leaves it alone.
std::string Message(const ParseObject* parser) {
    char text[2048];
    parser->GetErrorString(text, sizeof text);
    return text;
}

// The fields differ in size so that an entry can be given a size its type does not accept. The
// table states the size separately: several cases point at the 8-byte field and claim 8, 3 or 0
// bytes.
struct Record {
    uint8_t index;
    int32_t index4;
    char fixed[4];
    int64_t wide;
    uint16_t narrow;
};

// A list ends at its null pointer, and a word's position is the value stored in the record: 0 is
// "slow", 1 is "fast", and 2 or more has no word.
const char* const kModes[] = {"slow", "fast", nullptr};
// One word more than the detail quotes: it shows eight and then "...".
const char* const kNine[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", nullptr};
// "SLOW" at index 2 equals "Slow" at index 0 when case is ignored, so writing it would read back
// as 0. WriteRecord refuses it rather than change the value in a round trip.
const char* const kFolded[] = {"Slow", "fast", "SLOW", nullptr};
const char* const kSpaced[] = {"a b", nullptr};
const char* const kEqual[] = {"a=b", nullptr};
const char* const kEmpty[] = {"", nullptr};
const char* const kControl[] = {"tab\there", nullptr};

// Each reason, with the entry in a section "server", so that the path shows.
TEST(RecordRefusal, TheDetailNamesTheEntryAndTheReason) {
    // Must outlive the table below, which keeps only a pointer to its characters. The detail gives
    // the word's length instead of quoting its 2000 bytes.
    const std::string longWord(2000, 'w');
    const char* const kLong[] = {longWord.c_str(), nullptr};
    Record good{0, 0, {'a', 0}, 0, 0};
    Record five = good, far = good, minus = good, third = good, unterminated = good;
    five.index = 5;
    far.index = 255;
    // The index is taken as unsigned at its own width, so -1 in 4 bytes is reported as 4294967295,
    // far past the end of the list.
    minus.index4 = -1;
    third.index = 2;
    // Fills the four bytes without a zero. The string entry gives 4 as its room, so the search for
    // the end has to stop there and not run on into the next field.
    std::memcpy(unterminated.fixed, "abcd", 4);
    struct Case {
        ParseVar entry;
        Record record;
        const char* detail;  // after "ZelMemIO: "
    };
    // clang-format off
    const Case cases[] = {
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kModes}}, five,
         "'server.mode' = 5 has no word in its list (slow, fast)"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kModes}}, far,
         "'server.mode' = 255 has no word in its list (slow, fast)"},
        {{"mode", Parse_Type_List, offsetof(Record, index4), 4, {kModes}}, minus,
         "'server.mode' = 4294967295 has no word in its list (slow, fast)"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kNine}}, far,
         "'server.mode' = 255 has no word in its list (a, b, c, d, e, f, g, h, ...)"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {nullptr}}, good,
         "'server.mode' = 0 has no list of words"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kFolded}}, third,
         "'server.mode' = 2 has the word SLOW, which reads back as 0, Slow (words are compared without "
         "regard to case)"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kSpaced}}, good,
         "'server.mode' = 0 has the word {a b}, which does not read back as one word"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kEqual}}, good,
         "'server.mode' = 0 has the word {a=b}, which does not read back as one word"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kControl}}, good,
         "'server.mode' = 0 has the word {tab\\there}, which does not read back as one word"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kEmpty}}, good,
         "'server.mode' = 0 has the empty word, which does not read back"},
        {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kLong}}, good,
         "'server.mode' = 0 has a word of 2000 bytes, longer than the 1023 a word is read with"},
        {{"name", Parse_Type_String, offsetof(Record, fixed), 0, {uint64_t(4)}}, unterminated,
         "'server.name' holds no terminating zero in its 4 bytes"},
        {{"port", Parse_Type_Int, offsetof(Record, wide), 8}, good,
         "'server.port' is an Int entry of 8 bytes: it must have 1, 2 or 4"},
        {{"port", Parse_Type_UInt, offsetof(Record, wide), 3}, good,
         "'server.port' is a UInt entry of 3 bytes: it must have 1, 2 or 4"},
        {{"port", Parse_Type_Hex, offsetof(Record, wide), 0}, good,
         "'server.port' is a Hex entry of 0 bytes: it must have 1, 2 or 4"},
        {{"on", Parse_Type_Bool, offsetof(Record, wide), 8}, good,
         "'server.on' is a Bool entry of 8 bytes: it must have 1, 2 or 4"},
        {{"on", Parse_Type_Bit, offsetof(Record, wide), 8, {1}}, good,
         "'server.on' is a Bit entry of 8 bytes: it must have 1, 2 or 4"},
        {{"mode", Parse_Type_List, offsetof(Record, wide), 8, {kModes}}, good,
         "'server.mode' is a List entry of 8 bytes: it must have 1, 2 or 4"},
        {{"scale", Parse_Type_Float, offsetof(Record, narrow), 2}, good,
         "'server.scale' is a Float entry of 2 bytes: it must have 4 or 8"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        // The section has offset 0, so the entry's offset still counts from the start of the
        // record. The empty element ends each table.
        ParseVar server[] = {c.entry, {}};
        ParseVar table[] = {{"server", Parse_Type_Table, 0, 0, {server}}, {}};
        TextWriter out;
        EXPECT_FALSE(out->WriteRecord(table, &c.record));
        EXPECT_EQ(out->GetResult(), Parse_Error_Write);
        EXPECT_EQ(Detail(out.get()), std::string("ZelMemIO: ") + c.detail);
        EXPECT_EQ(Message(out.get()), "Error writing file 'ZelMemIO'") << "the message of old stays";
    }
}

// The issue's own case, through a file: the detail names the file, the entry and its words.
TEST(RecordRefusal, AListIndexWithNoWordInAFile) {
    struct Game {
        struct {
            uint8_t mode;
        } server;
    };
    // The field lies at server.mode in the struct but is named "mode" in the table; the section
    // supplies the "server" part, so the path holds it once.
    static ParseVar kServer[] = {ZELPARSE_FIELD(Game, server.mode).List(kModes), ZELPARSE_END};
    static ParseVar kGame[] = {ZELPARSE_SECTION("server", kServer), ZELPARSE_END};
    TempDir dir;
    const std::string file = dir.File("bad.cfg");
    ParseObject* out = ParseOpenWriteFile(file.c_str());
    // The lines below use the pointer, so the test has to stop here if the file could not be
    // opened.
    ASSERT_NE(out, nullptr);
    Game game{};
    game.server.mode = 5;
    EXPECT_FALSE(out->WriteRecord(kGame, &game));
    EXPECT_EQ(Detail(out), file + ": 'server.mode' = 5 has no word in its list (slow, fast)");
    EXPECT_EQ(Message(out), "Error writing file '" + file + "'");
    // Closing returns the refusal's result, and the file is gone afterwards, so a half-written
    // configuration is never left under the requested name.
    EXPECT_EQ(ParseClose(out), Parse_Error_Write);
    EXPECT_FALSE(FileExists(file));
}

// Returns false without setting a result, which leaves WriteRecord to choose one; the test below
// expects Parse_Error_Abort.
bool Decline(ParseObject*, const void*, const ParseVar*) { return false; }

// The refusals of the record's shape: a null record, sections and merged tables deeper than the
// reader reads, and a write function that gives up without a result of its own.
TEST(RecordRefusal, NullRecordDepthAndTheWriteFunction) {
    static ParseVar kValues[] = {{"x", Parse_Type_Int, 0, 4}, {}};
    ParseVar noRecord[] = {{"window", Parse_Type_Table, 0, 0, {kValues}}, {}};
    // The detail names 'window.x' and not 'window': the missing record is reported at the first
    // value that needs it, not at the section.
    TextWriter nullRecord;
    EXPECT_FALSE(nullRecord->WriteRecord(noRecord, nullptr));
    EXPECT_EQ(Detail(nullRecord.get()),
              "ZelMemIO: 'window.x' has no record to be written from: its level's record is null");

    // The second entry is pointed back at its own table below, so the descent would have no end
    // without the depth limit. Both entries have offset 0, so the single int32_t serves as the
    // record at every level.
    static ParseVar kLoop[] = {{"x", Parse_Type_Int, 0, 4}, {"s", Parse_Type_Table, 0, 0, {}}, {}};
    // An entry with a null name merges its table into the current level without opening a section.
    // It adds nothing to the path, yet it still has to count towards the depth.
    static ParseVar kMergeLoop[] = {{"x", Parse_Type_Int, 0, 4}, {nullptr, Parse_Type_Table, 0, 0, {}}, {}};
    kLoop[1].data1 = ParseCell(static_cast<const void*>(kLoop));
    kMergeLoop[1].data1 = ParseCell(static_cast<const void*>(kMergeLoop));
    int32_t x = 1;
    // The top level and 255 sections are the 256 levels the reader reads: the 256th section is
    // one too many.
    std::string deep = "'s";
    // The string starts with one "s" and the loop adds Parse_Max_Depth - 1 more, so the path has
    // 256 names, ending in the section that is refused.
    for (int i = 1; i < Parse_Max_Depth; ++i) deep += ".s";
    deep += "' is nested deeper than 256 levels";
    TextWriter sections;
    EXPECT_FALSE(sections->WriteRecord(kLoop, &x));
    EXPECT_EQ(sections->GetResult(), Parse_Error_Corrupt);
    EXPECT_EQ(Detail(sections.get()), "ZelMemIO: " + deep);
    TextWriter merged;
    EXPECT_FALSE(merged->WriteRecord(kMergeLoop, &x));
    EXPECT_EQ(merged->GetResult(), Parse_Error_Corrupt);
    EXPECT_EQ(Detail(merged.get()), "ZelMemIO: tables merged deeper than 256 levels");
    // One named section around the endless merge shows that the detail then says where it
    // happened; at the top level there is no name to give.
    ParseVar mergedInside[] = {{"box", Parse_Type_Table, 0, 0, {kMergeLoop}}, {}};
    TextWriter inside;
    EXPECT_FALSE(inside->WriteRecord(mergedInside, &x));
    EXPECT_EQ(Detail(inside.get()), "ZelMemIO: tables merged deeper than 256 levels in 'box'");

    // The integer is written by WriteRecord itself, while the callback entry is handed to the
    // write function, so the refusal names 'points' and not 'x'.
    static ParseVar kCalled[] = {{"x", Parse_Type_Int, 0, 4}, {"points", Parse_Type_Callback}, {}};
    TextWriter declined;
    EXPECT_FALSE(declined->WriteRecord(kCalled, &x, Decline));
    EXPECT_EQ(declined->GetResult(), Parse_Error_Abort);
    EXPECT_EQ(Detail(declined.get()), "ZelMemIO: 'points': the write function stopped the record");
}

// An element of an array is written by a WriteRecord the write function makes: its entries are
// named from the array's path.
TEST(RecordRefusal, AnElementIsNamedFromItsArray) {
    struct Map {
        uint8_t mode;
    };
    struct Server {
        Map maps[2];
        int32_t mapCount;
    };
    struct Game {
        Server server;
    };
    static ParseVar kMap[] = {ZELPARSE_FIELD(Map, mode).List(kModes), ZELPARSE_END};
    static ParseVar kServer[] = {ZELPARSE_ARRAY("map", Server, maps, mapCount, kMap), ZELPARSE_END};
    // This section is given the offset of server within Game, because the offsets in kServer count
    // from the start of Server. With offset 0 it would work only while server is Game's first
    // member.
    static ParseVar kGame[] = {
        {"server", Parse_Type_Table, offsetof(Game, server), 0, {kServer}},
        ZELPARSE_END,
    };
    Game game{};
    game.server.mapCount = 2;
    // The first element keeps mode 0, "slow", and is accepted; the second is refused. The path
    // says 'server.map.mode' without the element's number, so the value is the only hint as to
    // which one it was.
    game.server.maps[1].mode = 7;
    TextWriter out;
    EXPECT_FALSE(out->WriteRecord(kGame, &game, zelparse::WriteTyped));
    EXPECT_EQ(Detail(out.get()), "ZelMemIO: 'server.map.mode' = 7 has no word in its list (slow, fast)");
    // A record written on its own, after the one before ended, starts from the top again.
    TextWriter alone;
    // The same element written directly with its own table has no outer path, so the detail starts
    // at 'mode'.
    EXPECT_FALSE(alone->WriteRecord(kMap, &game.server.maps[1]));
    EXPECT_EQ(Detail(alone.get()), "ZelMemIO: 'mode' = 7 has no word in its list (slow, fast)");
}

// The detail is the refusal's while the result is: the result set again (to write on) takes it,
// and a later failure of the stream has its plain form, as ever.
TEST(RecordRefusal, TheDetailGoesWithTheResult) {
    Record five{5, 0, {0}, 0, 0};
    ParseVar table[] = {{"mode", Parse_Type_List, offsetof(Record, index), 1, {kModes}}, {}};
    TextWriter out;
    EXPECT_FALSE(out->WriteRecord(table, &five));
    ASSERT_EQ(Detail(out.get()), "ZelMemIO: 'mode' = 5 has no word in its list (slow, fast)");
    // Setting the result to Parse_OK clears the detail and lets writing continue, as the next item
    // shows.
    out->SetResult(Parse_OK);
    EXPECT_EQ(Detail(out.get()), "");
    EXPECT_TRUE(out->WriteItem("a", 1));
    // The same error code as the refusal's, but set by hand: the detail must not bring back the
    // old text about 'mode', only the general message.
    out->SetResult(Parse_Error_Write);
    EXPECT_EQ(Detail(out.get()), "ZelMemIO:1: Error writing file 'ZelMemIO'");
}

}  // namespace
