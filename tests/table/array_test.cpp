// Repeated sections read into array members with ZELPARSE_ARRAY, and written back by
// WriteRecord with zelparse::WriteTyped (or WriteArray, from a caller's own function).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/parse_helpers.h"
#include "support/text_writer.h"
#include "table/array_tables.h"

namespace {

using namespace array_tables;

constexpr uint32_t kGuard = 0xA5A5A5A5u;

Server GuardedServer(int32_t count) {
    Server server;
    std::memset(&server, 0, sizeof server);
    server.front = kGuard;
    server.back = kGuard;
    server.mapCount = count;
    return server;
}

TEST(ArrayEntry, ReadsEachBlockIntoTheNextElement) {
    struct Case {
        const char* text;
        int32_t countBefore;
        ParseResult result;
        int32_t countAfter;
        std::vector<std::string> names;  // of maps[0] to maps[countAfter - 1]
    };
    // clang-format off
    const Case cases[] = {
        {"", 0, Parse_OK, 0, {}},
        {"map = { name = harbour rounds = 3 }", 0, Parse_OK, 1, {"harbour"}},
        {"map = {name = a}\nmap = {\n\tname = {old keep}\n}\n# a comment\nmap = { rounds = 2 }\n", 0, Parse_OK, 3, {"a", "old keep", ""}},
        // One more than the array holds.
        {"map = {name = a} map = {name = b} map = {name = c} map = {name = d}", 0, Parse_Error_Multiple, 3, {"a", "b", "c"}},
        // The count goes on from the record's.
        {"map = { name = c }", 2, Parse_OK, 3, {"", "", "c"}},
        {"map = { name = d }", 3, Parse_Error_Multiple, 3, {"", "", ""}},
        {"map = { name = x }", -1, Parse_Error_Multiple, -1, {}},
        {"map = { name = x }", 7, Parse_Error_Multiple, 7, {}},
        // A value that is no block, a block that fails, a block cut off: not counted.
        {"map = harbour", 0, Parse_Error_Corrupt, 0, {}},
        {"map = {name = a} map = { name = b rounds = 100 }", 0, Parse_Error_Too_Large, 1, {"a"}},
        {"map = { name = b rounds = 2", 0, Parse_Error_Unexpected_EOF, 0, {}},
        {"map = { name = b } map = ", 0, Parse_OK, 1, {"b"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Server server = GuardedServer(c.countBefore);
        ParseOutcome outcome = ParseText(c.text, kServer, &server);
        EXPECT_EQ(outcome.result, c.result) << c.text << ": " << outcome.message;
        EXPECT_EQ(server.mapCount, c.countAfter) << c.text;
        EXPECT_EQ(server.front, kGuard) << c.text;
        EXPECT_EQ(server.back, kGuard) << c.text;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_STREQ(server.maps[i].name, c.names[i].c_str()) << c.text;
        if (c.result == Parse_Error_Multiple) {
            EXPECT_NE(outcome.message.find("Multiple instances of 'map' found"), std::string::npos)
                << outcome.message;
        }
        EXPECT_TRUE(TableIsClean(kServer)) << c.text;
        EXPECT_TRUE(TableIsClean(kMap)) << c.text;
    }
}

TEST(ArrayEntry, StoresNothingWhenFull) {
    // The fourth block is refused before it is read: no element past the last is touched.
    Server server = GuardedServer(0);
    ParseOutcome outcome = ParseText(
        "map = { rounds = 1 } map = { rounds = 2 } map = { rounds = 3 } map = { name = overflow rounds = 4 }",
        kServer, &server);
    ASSERT_EQ(outcome.result, Parse_Error_Multiple);
    EXPECT_EQ(server.maps[0].rounds, 1);
    EXPECT_EQ(server.maps[1].rounds, 2);
    EXPECT_EQ(server.maps[2].rounds, 3);
    EXPECT_EQ(server.back, kGuard);
}

// Each element keeps its own copy of a dynamic string: the element table's entry holds the
// copy of the latest value only while a block is read.
TEST(ArrayEntry, EachElementKeepsItsDynamicString) {
    TextParser parser(
        "map = { motd = {first one} }\nmap = { motd = second }\nmap = { motd = {third\\none} }\n");
    Server server = GuardedServer(0);
    ASSERT_EQ(parser->Parse(kServer, &server), Parse_OK);
    ASSERT_EQ(server.mapCount, 3);
    ASSERT_NE(server.maps[0].motd, nullptr);
    ASSERT_NE(server.maps[1].motd, nullptr);
    ASSERT_NE(server.maps[2].motd, nullptr);
    EXPECT_STREQ(server.maps[0].motd, "first one");
    EXPECT_STREQ(server.maps[1].motd, "second");
    EXPECT_STREQ(server.maps[2].motd, "third\none");
    EXPECT_TRUE(TableIsClean(kMap));
}

TEST(ArrayEntry, RequiredAndTheCallsOfAnyEntry) {
    static int32_t sAfterCalls;
    sAfterCalls = 0;
    static ParseVar kRequired[] = {
        ZELPARSE_ARRAY("map", Server, maps, mapCount, kMap)
            .Required()
            .After([](ParseObject*, void*, ParseVar*) {
                ++sAfterCalls;
                return Parse_OK;
            }),
        ZELPARSE_END,
    };
    Server server = GuardedServer(0);
    ParseOutcome outcome = ParseText("", kRequired, &server);
    EXPECT_EQ(outcome.result, Parse_Error_Required);
    EXPECT_NE(outcome.message.find("'map'"), std::string::npos) << outcome.message;
    server = GuardedServer(0);
    EXPECT_EQ(ParseText("map = {name = a} map = {name = b}", kRequired, &server).result, Parse_OK);
    EXPECT_EQ(server.mapCount, 2);
    EXPECT_EQ(sAfterCalls, 2);  // after each element
}

TEST(ArrayEntry, ArraysInsideElements) {
    World world{};
    ParseOutcome outcome = ParseText(
        "area = {\n"
        "\tname = north\n"
        "\tspawn = { x = 1 y = 2 }\n"
        "\tspawn = { x = 3 y = 4 }\n"
        "}\n"
        "area = { name = south }\n"
        "area = { spawn = { x = -5 } name = east }\n",
        kWorld, &world);
    ASSERT_EQ(outcome.result, Parse_OK) << outcome.message;
    ASSERT_EQ(world.areaCount, 3);
    EXPECT_STREQ(world.areas[0].name, "north");
    ASSERT_EQ(world.areas[0].spawnCount, 2);
    EXPECT_EQ(world.areas[0].spawns[0].x, 1);
    EXPECT_EQ(world.areas[0].spawns[0].y, 2);
    EXPECT_EQ(world.areas[0].spawns[1].x, 3);
    EXPECT_EQ(world.areas[0].spawns[1].y, 4);
    EXPECT_STREQ(world.areas[1].name, "south");
    EXPECT_EQ(world.areas[1].spawnCount, 0);    // each element counts its own
    EXPECT_STREQ(world.areas[2].name, "east");  // the item after the inner array
    ASSERT_EQ(world.areas[2].spawnCount, 1);
    EXPECT_EQ(world.areas[2].spawns[0].x, -5);

    // A full inner array names the inner item, and the outer element is not counted.
    World full{};
    outcome =
        ParseText("area = { name = a }\narea = { spawn = { x = 1 } spawn = { x = 2 } spawn = { x = 3 } }",
                  kWorld, &full);
    EXPECT_EQ(outcome.result, Parse_Error_Multiple);
    EXPECT_NE(outcome.message.find("'spawn'"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("line 2"), std::string::npos) << outcome.message;
    EXPECT_EQ(full.areaCount, 1);
    EXPECT_EQ(full.areas[1].spawnCount, 2);
}

TEST(ArrayEntry, InAMergedTableAndInSections) {
    League league{};
    gClub = Club{};
    ParseOutcome outcome = ParseText(
        "team = { name = red }\n"
        "roster = { member = { name = ann } member = { name = bob } }\n"
        "team = { name = blue }\n"
        "club = { team = { name = {old boys} } }\n",
        kLeague, &league);
    ASSERT_EQ(outcome.result, Parse_OK) << outcome.message;
    ASSERT_EQ(league.teamCount, 2);
    EXPECT_STREQ(league.teams[0].name, "red");
    EXPECT_STREQ(league.teams[1].name, "blue");
    ASSERT_EQ(league.roster.count, 2u);
    EXPECT_STREQ(league.roster.members[0].name, "ann");
    EXPECT_STREQ(league.roster.members[1].name, "bob");
    ASSERT_EQ(gClub.count, 1);  // the section's own record
    EXPECT_STREQ(gClub.teams[0].name, "old boys");
    EXPECT_EQ(league.teams[0].name[0], 'r');  // untouched by the club's teams
    // The merged array is the table's own entry: a third team is one too many.
    outcome = ParseText("team = {name = a} team = {name = b} team = {name = c}", kLeague, &league);
    EXPECT_EQ(outcome.result, Parse_Error_Multiple);
}

TEST(ArrayEntry, AtALevelWithoutARecord) {
    // A container without a record parses its block into none: the arrays read their blocks
    // and store nothing.
    static ParseVar kNoRecord[] = {
        ZELPARSE_CONTAINER("plugin", kServer, nullptr),
        ZELPARSE_END,
    };
    ParseOutcome outcome =
        ParseText("CONTAINER plugin = { map = { name = a } map = { rounds = 2 } }\n", kNoRecord, nullptr);
    EXPECT_EQ(outcome.result, Parse_OK) << outcome.message;
    EXPECT_EQ(ParseText("CONTAINER plugin = { map = word }\n", kNoRecord, nullptr).result,
              Parse_Error_Corrupt);
}

// ---- Writing ------------------------------------------------------------------------------------

std::string Written(const ParseVar* table, const void* record, ParseWriteProc write, ParseResult* result) {
    TextWriter out;
    out->WriteRecord(table, record, write);
    *result = out->GetResult();
    EXPECT_EQ(out->mDepth, 0);
    return out.Text();
}

TEST(WriteTyped, WritesEachElementInUse) {
    World world{};
    world.areaCount = 2;
    std::snprintf(world.areas[0].name, sizeof world.areas[0].name, "north");
    world.areas[0].spawnCount = 2;
    world.areas[0].spawns[0] = {1, 2};
    world.areas[0].spawns[1] = {3, -4};
    std::snprintf(world.areas[1].name, sizeof world.areas[1].name, "far south");
    world.areas[2].spawnCount = 1;  // not in use: not written
    ParseResult result;
    const std::string text = Written(kWorld, &world, zelparse::WriteTyped, &result);
    EXPECT_EQ(result, Parse_OK);
    EXPECT_EQ(text,
              "area = {\r\n"
              "\tname = north\r\n"
              "\tspawn = {\r\n"
              "\t\tx = 1\r\n"
              "\t\ty = 2\r\n"
              "\t}\r\n"
              "\r\n"
              "\tspawn = {\r\n"
              "\t\tx = 3\r\n"
              "\t\ty = -4\r\n"
              "\t}\r\n"
              "\r\n"
              "}\r\n"
              "\r\n"
              "area = {\r\n"
              "\tname = {far south}\r\n"
              "}\r\n"
              "\r\n");

    // None in use: nothing at all.
    World empty{};
    EXPECT_EQ(Written(kWorld, &empty, zelparse::WriteTyped, &result), "");
    EXPECT_EQ(result, Parse_OK);
    // Without a function WriteRecord leaves the array out, as any Callback entry.
    EXPECT_EQ(Written(kWorld, &world, nullptr, &result), "");
    EXPECT_EQ(result, Parse_OK);
}

TEST(WriteTyped, InAMergedTableAndInSections) {
    League league{};
    league.teamCount = 1;
    std::snprintf(league.teams[0].name, sizeof league.teams[0].name, "red");
    league.roster.count = 2;
    std::snprintf(league.roster.members[0].name, sizeof league.roster.members[0].name, "ann");
    std::snprintf(league.roster.members[1].name, sizeof league.roster.members[1].name, "bob");
    gClub = Club{};
    gClub.count = 1;
    std::snprintf(gClub.teams[0].name, sizeof gClub.teams[0].name, "old boys");
    ParseResult result;
    const std::string text = Written(kLeague, &league, zelparse::WriteTyped, &result);
    EXPECT_EQ(result, Parse_OK);
    EXPECT_EQ(text,
              "team = {\r\n\tname = red\r\n}\r\n\r\n"
              "roster = {\r\n"
              "\tmember = {\r\n\t\tname = ann\r\n\t}\r\n\r\n"
              "\tmember = {\r\n\t\tname = bob\r\n\t}\r\n\r\n"
              "}\r\n\r\n"
              "club = {\r\n"
              "\tteam = {\r\n\t\tname = {old boys}\r\n\t}\r\n\r\n"
              "}\r\n\r\n");
}

TEST(WriteTyped, RefusesACountOutsideTheArray) {
    struct Case {
        int32_t branches;
        int32_t leavesOfTheFirst;
        const char* text;  // what is written before the refusal
    };
    // clang-format off
    const Case cases[] = {
        {-1, 0, "seed = 0x2A\r\n"},
        {6, 0, "seed = 0x2A\r\n"},
        // Refused inside an element: nothing after it, not even the element's closing brace.
        {1, 5, "seed = 0x2A\r\nbranch = {\r\n\tname = {}\r\n"},
        {1, -3, "seed = 0x2A\r\nbranch = {\r\n\tname = {}\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Tree tree{};
        tree.seed = 42;
        tree.branchCount = c.branches;
        tree.branches[0].leafCount = c.leavesOfTheFirst;
        ParseResult result;
        EXPECT_EQ(Written(kTree, &tree, zelparse::WriteTyped, &result), c.text)
            << c.branches << " " << c.leavesOfTheFirst;
        EXPECT_EQ(result, Parse_Error_Write) << c.branches << " " << c.leavesOfTheFirst;
    }
    // Exactly full is written whole.
    Tree full{};
    full.branchCount = 5;
    ParseResult result;
    const std::string text = Written(kTree, &full, zelparse::WriteTyped, &result);
    EXPECT_EQ(result, Parse_OK);
    size_t branches = 0;
    for (size_t at = text.find("branch = {"); at != std::string::npos; at = text.find("branch = {", at + 1))
        ++branches;
    EXPECT_EQ(branches, 5u);
}

// A caller's own function writes its entries and hands the rest on.
struct Layer {
    char name[16];
    int32_t size[2];  // "size = 640x480", read by ReadSize
};
struct Scene {
    int32_t layerCount;
    Layer layers[2];
    int32_t width;
};

ParseResult ReadSize(ParseObject* parser, void* record, ParseVar*) {
    char word[32];
    if (parser->GetToken(word, sizeof word) != Parse_OK) return Parse_Error_Unexpected_EOF;
    Layer* layer = static_cast<Layer*>(record);
    return std::sscanf(word, "%dx%d", &layer->size[0], &layer->size[1]) == 2 ? Parse_OK : Parse_Error_Number;
}
ParseResult Ignore(ParseObject*, void*, ParseVar*) { return Parse_Error_Unsupported; }
ParseVar kNothing[] = {ZELPARSE_END};
ParseResult IgnoreContainer(ParseObject* parser, ParseVar*, const char*) {
    return parser->Parse(kNothing, nullptr);
}

ParseVar kLayer[] = {
    ZELPARSE_FIELD(Layer, name),
    ZELPARSE_CALLBACK("size", ReadSize),
    ZELPARSE_END,
};
ParseVar kScene[] = {
    ZELPARSE_CALLBACK("notes", Ignore),
    ZELPARSE_CONTAINER("plugin", nullptr, IgnoreContainer),
    ZELPARSE_ARRAY("layer", Scene, layers, layerCount, kLayer),
    ZELPARSE_FIELD(Scene, width),
    ZELPARSE_ANY_NAME(Ignore),
    ZELPARSE_BARE_WORDS(Ignore),
    ZELPARSE_END,
};

bool WriteSceneParts(ParseObject* out, const void* record, const ParseVar* entry) {
    if (entry->data1.proc == ReadSize) {
        const Layer* layer = static_cast<const Layer*>(record);
        out->Indent();
        return out->WriteDataVa("size = %dx%d\r\n", layer->size[0], layer->size[1]);
    }
    return zelparse::WriteArray(out, record, entry, WriteSceneParts);
}

TEST(WriteTyped, ChainedFromTheCallersOwnFunction) {
    Scene scene{};
    scene.layerCount = 2;
    std::snprintf(scene.layers[0].name, sizeof scene.layers[0].name, "water");
    scene.layers[0].size[0] = 640;
    scene.layers[0].size[1] = 480;
    std::snprintf(scene.layers[1].name, sizeof scene.layers[1].name, "boats");
    scene.width = 800;

    // WriteTyped leaves out every Callback and Container entry but the array, and the
    // callback inside each element.
    ParseResult result;
    EXPECT_EQ(Written(kScene, &scene, zelparse::WriteTyped, &result),
              "layer = {\r\n\tname = water\r\n}\r\n\r\n"
              "layer = {\r\n\tname = boats\r\n}\r\n\r\n"
              "width = 800\r\n");
    EXPECT_EQ(result, Parse_OK);

    // WriteArray with the caller's function writes the callback inside each element too, and
    // the text reads back as the record.
    const std::string text = Written(kScene, &scene, WriteSceneParts, &result);
    EXPECT_EQ(result, Parse_OK);
    EXPECT_EQ(text,
              "layer = {\r\n\tname = water\r\n\tsize = 640x480\r\n}\r\n\r\n"
              "layer = {\r\n\tname = boats\r\n\tsize = 0x0\r\n}\r\n\r\n"
              "width = 800\r\n");
    Scene back{};
    ParseOutcome outcome = ParseText(text, kScene, &back);
    ASSERT_EQ(outcome.result, Parse_OK) << outcome.message;
    EXPECT_EQ(std::memcmp(&back, &scene, sizeof scene), 0);

    // Only the array entry is one.
    EXPECT_FALSE(zelparse::IsArrayEntry(&kScene[0]));
    EXPECT_FALSE(zelparse::IsArrayEntry(&kScene[1]));
    EXPECT_TRUE(zelparse::IsArrayEntry(&kScene[2]));
    EXPECT_FALSE(zelparse::IsArrayEntry(&kScene[3]));
    EXPECT_FALSE(zelparse::IsArrayEntry(&kScene[4]));
    EXPECT_FALSE(zelparse::IsArrayEntry(&kLayer[1]));
}

}  // namespace
