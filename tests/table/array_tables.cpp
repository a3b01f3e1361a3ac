// The array tests' tables, each entry one line, and what the compiler knows of an array entry:
// a constexpr copy of a table with one compiles, and its cells are the ones a hand-written
// entry gives.
#include "array_tables.h"

namespace array_tables {

// Lays out entry tables for the records in array_tables.h, then checks one array entry cell by
// cell at compile time. Element tables come before the table that names them: a block map = { ...
// } is read through kMap into the next free element of Server::maps, and mapCount goes up once the
// block succeeds. Parsing works inside the tables' own entries, so they are not const.
ParseVar kMap[] = {
    ZELPARSE_FIELD(Map, name),
    ZELPARSE_FIELD(Map, rounds).Range(1, 99),
    ZELPARSE_FIELD(Map, motd),
    ZELPARSE_END,
};
// maps holds three elements, so a fourth block ends in Parse_Error_Multiple with mapCount still 3.
ParseVar kServer[] = {
    ZELPARSE_ARRAY("map", Server, maps, mapCount, kMap),
    ZELPARSE_END,
};

static ParseVar kSpawn[] = {
    ZELPARSE_FIELD(Spawn, x),
    ZELPARSE_FIELD(Spawn, y),
    ZELPARSE_END,
};
// Offsets count from the start of an Area, so each area fills its own spawns and spawnCount
// wherever it lies in World::areas.
static ParseVar kArea[] = {
    ZELPARSE_FIELD(Area, name),
    ZELPARSE_ARRAY("spawn", Area, spawns, spawnCount, kSpawn),
    ZELPARSE_END,
};
ParseVar kWorld[] = {
    ZELPARSE_ARRAY("area", World, areas, areaCount, kArea),
    ZELPARSE_END,
};

Club gClub;

static ParseVar kTeam[] = {
    ZELPARSE_FIELD(Team, name),
    ZELPARSE_END,
};
static ParseVar kMergedTeams[] = {
    ZELPARSE_ARRAY("team", League, teams, teamCount, kTeam),
    ZELPARSE_END,
};
// The section in kLeague gives no record, so these offsets count from League and need the full
// path through roster.
static ParseVar kRoster[] = {
    ZELPARSE_ARRAY("member", League, roster.members, roster.count, kTeam),
    ZELPARSE_END,
};
// Offsets here count from Club, so the section that uses this table must pass a Club, as kLeague
// does with &gClub.
static ParseVar kClub[] = {
    ZELPARSE_ARRAY("team", Club, teams, count, kTeam),
    ZELPARSE_END,
};
ParseVar kLeague[] = {
    ZELPARSE_MERGE(kMergedTeams),
    ZELPARSE_SECTION("roster", kRoster),
    ZELPARSE_SECTION("club", kClub, &gClub),
    ZELPARSE_END,
};

static const char* const kModes[] = {"slow", "fast", "fastest", nullptr};

// Serves as element table for both Branch::leaves and Tree::leaves, since its offsets depend on
// Leaf alone.
static ParseVar kLeaf[] = {
    ZELPARSE_FIELD(Leaf, i8),
    ZELPARSE_FIELD(Leaf, u16),
    ZELPARSE_FIELD(Leaf, i32),
    ZELPARSE_FIELD(Leaf, hex).Hex(),
    ZELPARSE_FIELD(Leaf, f),
    ZELPARSE_FIELD(Leaf, d),
    ZELPARSE_FIELD(Leaf, on),
    ZELPARSE_FIELD(Leaf, bits).Bit(0x5),
    ZELPARSE_FIELD(Leaf, mode).List(kModes),
    ZELPARSE_FIELD(Leaf, tag),
    ZELPARSE_END,
};
static ParseVar kBranch[] = {
    ZELPARSE_FIELD(Branch, name),
    ZELPARSE_ARRAY("leaf", Branch, leaves, leafCount, kLeaf),
    ZELPARSE_FIELD(Branch, weight),
    ZELPARSE_END,
};
ParseVar kTree[] = {
    ZELPARSE_FIELD(Tree, seed).Hex(),
    ZELPARSE_ARRAY("branch", Tree, branches, branchCount, kBranch),
    ZELPARSE_ARRAY("leaf", Tree, leaves, leafCount, kLeaf),
    ZELPARSE_END,
};

// ---- What the compiler knows -----------------------------------------------------------------

static ParseResult Hook(ParseObject*, void*, ParseVar*) { return Parse_OK; }

constexpr ParseVar kConstServer[] = {
    ZELPARSE_ARRAY("map", Server, maps, mapCount, kMap).Required().Order(2).After(Hook),
    ZELPARSE_END,
};
// Spelt out by hand, so a change to the type of maps or mapCount must be made here as well.
constexpr ParseVarProc kMapsFunction =
    &zelparse::table_detail::ArrayValue<Map[kMaps], offsetof(Server, maps), int32_t,
                                        offsetof(Server, mapCount), &kMap, ZELPARSE_SPELT("maps")>;

static_assert(kConstServer[0].type == Parse_Type_Callback && kConstServer[0].offset == 0 &&
                  kConstServer[0].size == 0,
              "an array entry is a Callback entry");
static_assert(kConstServer[0].data1.proc == kMapsFunction,
              "its value function is the instance for its member, its count and its table");
static_assert(kConstServer[0].data3.half[0] ==
                      static_cast<int32_t>(zelparse::kArrayEntryBit | Parse_Callback_Direct) &&
                  kConstServer[0].data3.half[1] == 0,
              "it reads its value itself, and carries the mark of an array entry");
// Parse_Flag_Multiple comes from ZELPARSE_ARRAY itself; the calls on kConstServer add only
// Required, the order and the After hook.
static_assert(kConstServer[0].flags == (Parse_Flag_Multiple | Parse_Flag_Required) &&
                  kConstServer[0].order == 2 && kConstServer[0].after == Hook &&
                  kConstServer[0].before == nullptr,
              "it takes every name = { ... }, and the calls of any entry");
static_assert(kConstServer[1].type == Parse_Type_End, "the table ends");

}  // namespace array_tables
