// The records and tables of the array tests: repeated sections read into array members with
// ZELPARSE_ARRAY. array_tables.cpp builds them under the library's own strict warnings (and,
// with Clang, -Wglobal-constructors), as typed_tables.cpp does the other entries.
#ifndef ZELPARSE_TEST_ARRAY_TABLES_H
#define ZELPARSE_TEST_ARRAY_TABLES_H

#include <cstddef>
#include <cstdint>

#include "zeltable.h"

namespace array_tables {

// One array between two guards, whose bytes no read may touch: "map = { ... }" into maps.
constexpr int kMaps = 3;
struct Map {
    char name[16];
    int32_t rounds;
    const char* motd;
};
struct Server {
    uint32_t front;  // a guard
    int32_t mapCount;
    Map maps[kMaps];
    uint32_t back;  // a guard
};
extern ParseVar kMap[];
extern ParseVar kServer[];  // the maps and nothing else

// Arrays in the elements of an array: areas, each with its spawn points, a count of another
// integer type.
struct Spawn {
    int32_t x, y;
};
struct Area {
    char name[16];
    uint8_t spawnCount;
    Spawn spawns[2];
};
struct World {
    int32_t areaCount;
    Area areas[3];
};
extern ParseVar kWorld[];

// An array in a merged table, an array in a section into the same record (its member and
// count given by paths), and an array in a section with a record of its own (gClub).
struct Team {
    char name[16];
};
struct League {
    int16_t teamCount;
    Team teams[2];
    struct {
        uint32_t count;
        Team members[2];
    } roster;
};
struct Club {
    int64_t count;  // any integer counts, 8 bytes too: it is no item of the text
    Team teams[2];
};
extern Club gClub;
extern ParseVar kLeague[];

// The round trip's record: every plain type in the elements, and arrays two deep, two of them
// read with the same element table.
struct Leaf {
    int8_t i8;
    uint16_t u16;
    int32_t i32;
    uint32_t hex;
    float f;
    double d;
    bool on;
    uint8_t bits;  // 0x5 as one Bit item
    uint8_t mode;  // an index into a list
    char tag[12];
};
struct Branch {
    char name[16];
    int32_t leafCount;
    Leaf leaves[4];
    float weight;
};
struct Tree {
    uint32_t seed;
    int32_t branchCount;
    Branch branches[5];
    uint16_t leafCount;
    Leaf leaves[3];
};
extern ParseVar kTree[];

}  // namespace array_tables

#endif
