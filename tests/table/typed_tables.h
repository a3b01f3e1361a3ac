// The records and the typed tables the table tests read with. typed_tables.cpp builds them
// under the library's own strict warnings (and, with Clang, -Wglobal-constructors), so that
// zeltable.h is held to them wherever it is used.
#ifndef ZELPARSE_TEST_TYPED_TABLES_H
#define ZELPARSE_TEST_TYPED_TABLES_H

#include <cstddef>
#include <cstdint>

#include "zeltable.h"

namespace typed_tables {

// The settings of the header's example, read into one record.
struct Settings {
    int32_t width;
    double scale;
    char title[64];
    const char* motd;
    uint8_t mode;
    uint32_t color;
    uint32_t options;
    struct {
        int32_t x;
        bool visible;
    } window;
};
extern ParseVar kSettings[];

// One member of every type an entry takes, tightly packed, so that a store of the wrong
// width shows in its neighbours.
enum class Level : int8_t { Low = -1, Mid, High };
enum class Speed : uint16_t { Slow, Fast, Fastest };
struct Packed {
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    Level level;
    uint8_t bits;
    Speed speed;
    bool flag;
    char name[4];
    float f;
    double d;
    const char* text;
    uint32_t hex;
};
extern ParseVar kPacked[];

// The entry kinds that are no member: sections with and without a record of their own, a
// merged table, callbacks and containers in kOthers; the catch-all, which would take every
// container the nameless one takes, and the bare-word function in kCatching.
struct Window {
    int32_t x;
};
struct Others {
    int32_t width;        // in the merged table
    Window window;        // the section into the same record
    Window panel;         // the section into a record of its own (gPanel)
    int32_t size[2];      // the callback's target: "size = 640x480"
    int32_t unknown;      // the catch-all counts the items nothing else takes
    char lastWord[16];    // the last bare word
    int32_t pluginLevel;  // the container's function parses its block into this
};
extern Others gOthers;
extern Window gPanel;
extern Window gExtra;  // the nameless container's own record
extern ParseVar kOthers[];
extern ParseVar kCatching[];  // the merged table, the catch-all and the bare words

// An entry built with zeltable.h beside the one written by hand for the same thing.
struct EntryCase {
    const char* what;
    ParseVar typed;
    ParseVar hand;
};
const EntryCase* EntryCases(size_t* count);

}  // namespace typed_tables

#endif
