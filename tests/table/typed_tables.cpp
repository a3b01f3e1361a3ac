// The typed tables of the table tests, and the checks that hold at compile time: a table of
// typed entries is a constant expression (a constexpr copy of one compiles), item names are
// computed by the compiler, and each builder gives the cells ParseCell's constructors give.
#include "typed_tables.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace typed_tables {

// ---- The header's example -------------------------------------------------------------------

static double kMaxScale = 8.0, kDefaultScale = 1.0;
// The null pointer ends the list. A matched word is stored as its index, so "mode = fast" puts 1
// in the member, and the default of 1 used with this list also means "fast". Reordering the words
// changes the stored numbers.
static const char* const kModes[] = {"slow", "fast", nullptr};

// Offsets count from the start of Settings, not from its nested struct, because the section that
// uses this table names no record of its own and the parse goes on writing into the outer one.
// Without a value for visible, it becomes true.
static ParseVar kWindow[] = {
    ZELPARSE_FIELD(Settings, window.x).Range(0, 10000),
    ZELPARSE_FIELD(Settings, window.visible).Default(true),
    ZELPARSE_END,
};
// The title limit comes from the array: 64 bytes hold 63 characters and the terminator, so 64
// characters are refused. The fullscreen item shares its member with other bits: options starting
// at 0x3 become 0x7 after "fullscreen = yes". Keep the entries in step with kConstSettings below,
// a separate copy whose positions are asserted by index.
ParseVar kSettings[] = {
    ZELPARSE_FIELD(Settings, width).Range(1, 8192).Required(),
    ZELPARSE_FIELD(Settings, scale).Max(&kMaxScale).Default(&kDefaultScale),
    ZELPARSE_FIELD(Settings, title),
    ZELPARSE_FIELD(Settings, motd),
    ZELPARSE_FIELD(Settings, mode).List(kModes).Default(1),
    ZELPARSE_FIELD(Settings, color).Hex(),
    ZELPARSE_FIELD(Settings, options).Bit(0x4).Name("fullscreen"),
    ZELPARSE_SECTION("window", kWindow),
    ZELPARSE_END,
};

// ---- Every member type, with nothing but its type ------------------------------------------

static const char* const kSpeeds[] = {"slow", "fast", "fastest", nullptr};

// No entry calls Range, so the limits of the integer members come from their types: "u8 = 256" is
// too large and "u8 = -1" too small. The mask 0x82 sets or clears both of its bits together, so a
// byte holding 0x5A becomes 0xDA for true and 0x58 for false. The order of kSpeeds must follow the
// enumerators of Speed, since "Fastest" stores index 2 and is matched without regard to case.
ParseVar kPacked[] = {
    ZELPARSE_FIELD(Packed, i8),
    ZELPARSE_FIELD(Packed, u8),
    ZELPARSE_FIELD(Packed, i16),
    ZELPARSE_FIELD(Packed, u16),
    ZELPARSE_FIELD(Packed, i32),
    ZELPARSE_FIELD(Packed, u32),
    ZELPARSE_FIELD(Packed, level),
    ZELPARSE_FIELD(Packed, bits).Bit(0x82),
    ZELPARSE_FIELD(Packed, speed).List(kSpeeds),
    ZELPARSE_FIELD(Packed, flag),
    ZELPARSE_FIELD(Packed, name),
    ZELPARSE_FIELD(Packed, f),
    ZELPARSE_FIELD(Packed, d),
    ZELPARSE_FIELD(Packed, text),
    ZELPARSE_FIELD(Packed, hex).Hex(),
    ZELPARSE_END,
};

// ---- The other kinds of entry ---------------------------------------------------------------

Others gOthers;
// Tables hold the addresses of these records, so they need static storage. Values also outlast a
// parse, which is why a test resets them before it reads into them.
Window gPanel;
Window gExtra;

// "640x480" into the target's two numbers.
static ParseResult ReadSize(ParseObject* parser, void* target, ParseVar*) {
    // Filled by GetToken and then scanned as text; "800x600" has no spaces and arrives as one
    // word.
    char word[32];
    // A failed read returns at once with its own error, so the buffer is never scanned unless
    // GetToken succeeded.
    ParseResult result = parser->GetToken(word, sizeof word);
    if (result != Parse_OK) return result;
    // The target arrives untyped. It has to be the first of two int32_t, as gOthers.size is in
    // kOthers; pointing the entry at a single number would let the second conversion write past
    // it.
    int32_t* size = static_cast<int32_t*>(target);
    // The return value counts the conversions made: "800x600" gives 2, while "800" gives 1 and
    // becomes a number error, with the first element already overwritten by then.
    return std::sscanf(word, "%dx%d", &size[0], &size[1]) == 2 ? Parse_OK : Parse_Error_Number;
}

// Counts the item and declines its value, which the parse then skips.
static ParseResult CountUnknown(ParseObject*, void* target, ParseVar*) {
    // The increment applies to the pointed-to number, not to the pointer, so the entry's target
    // must be an int32_t.
    ++*static_cast<int32_t*>(target);
    // This result does not fail the parse. A skipped block counts once: "depth = { a = 1 }" adds 1
    // for depth and nothing for the item inside it.
    return Parse_Error_Unsupported;
}

// The second argument carries the word itself here, not a target as in the two callbacks above.
// The function therefore writes to gOthers directly, whatever record the parse was given. The text
// is copied, cut to 15 characters plus the terminator if longer.
static ParseResult KeepWord(ParseObject*, void* word, ParseVar*) {
    std::snprintf(gOthers.lastWord, sizeof gOthers.lastWord, "%s", static_cast<const char*>(word));
    return Parse_OK;
}

// Shared by kOthers and kCatching. Merging keeps the including table's record, so the offset must
// be one within Others.
static ParseVar kMerged[] = {
    ZELPARSE_FIELD(Others, width),
    ZELPARSE_END,
};
// Counted from Others, since the "window" section has no record of its own. "window = { x = 10 }"
// therefore lands in gOthers.window.x.
static ParseVar kInWindow[] = {
    ZELPARSE_FIELD(Others, window.x),
    ZELPARSE_END,
};
// Counted from Window, so this table must be paired with a Window record, as it is with gPanel and
// gExtra. Read into an Others instead, its offset of 0 would fall on width.
static ParseVar kInPanel[] = {
    ZELPARSE_FIELD(Window, x),
    ZELPARSE_END,
};
// The explicit name is needed because the member alone would make the item "pluginLevel", while
// the text spells it "level".
static ParseVar kPlugin[] = {
    ZELPARSE_FIELD(Others, pluginLevel).Name("level"),
    ZELPARSE_END,
};

// The block of a "plugin" container, through its closing brace.
static ParseResult ReadPlugin(ParseObject* parser, ParseVar*, const char*) {
    // A nested parse on the same parser picks up inside the block. The record is named here
    // because the function receives none, and the result is passed back so that an error in the
    // block is not lost.
    return parser->Parse(kPlugin, &gOthers);
}

// The two containers split the work by name: "CONTAINER plugin" reaches ReadPlugin, while
// "CONTAINER other" matches no name and falls to the nameless entry, which reads it through
// kInPanel into gExtra. Likewise the "panel" section fills gPanel and leaves gOthers.panel at
// zero.
ParseVar kOthers[] = {
    ZELPARSE_MERGE(kMerged),
    ZELPARSE_SECTION("window", kInWindow),
    ZELPARSE_SECTION("panel", kInPanel, &gPanel),
    ZELPARSE_CALLBACK("size", ReadSize).Target(gOthers.size),
    ZELPARSE_CONTAINER("plugin", nullptr, ReadPlugin),
    ZELPARSE_CONTAINER(nullptr, kInPanel, nullptr).Record(&gExtra),
    ZELPARSE_END,
};
// For "width = 5", the merged entry takes the item before the catch-all can count it. In the line
// "lonely word", KeepWord receives "lonely" and the remaining "word" is counted as an unknown
// name.
ParseVar kCatching[] = {
    ZELPARSE_MERGE(kMerged),
    ZELPARSE_ANY_NAME(CountUnknown).Target(&gOthers.unknown),
    ZELPARSE_BARE_WORDS(KeepWord),
    ZELPARSE_END,
};

// ---- Typed entries beside hand-written ones --------------------------------------------------

enum class Small : int8_t { A, B };
// The enums differ in width and signedness, so that an entry is seen to follow the underlying
// type: this one must give an unsigned entry of size 2, Small a signed one of size 1.
enum class Wide : uint16_t { A, B };
// The enumerators follow the order of kWords, so Default(Mode::Fast) must yield the same cell as
// the index 1 of "fast".
enum class Mode : uint32_t { Slow, Fast };
// Unscoped, unlike the enums above, to cover the kind that also converts to an integer implicitly.
enum Signed32 : int32_t { kNegative = -1, kPositive = 1 };

// The element type of both arrays in Every; kPoint describes one element, with its offset counted
// from the element's start.
struct Point {
    int32_t x;
};

// Supplies member types and offsets for the comparison cases. Those cases compare entries and
// parse nothing, so the members' values do not matter.
struct Every {
    int8_t i8;
    int16_t i16;
    int32_t i32;
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    // A distinct type from both signed char and unsigned char in C++, so each of the three needs a
    // case of its own.
    char c;
    signed char sc;
    unsigned char uc;
    bool flag;
    float f;
    double d;
    // The capacity of an array member goes into the first data cell, here 16, and the entry's size
    // stays 0.
    char title[16];
    // Gives the same entry type as the array above; a capacity of 0 in the first cell is what
    // tells the two apart.
    const char* text;
    Small small;
    Wide wide;
    Mode mode;
    Signed32 s32;
    struct {
        struct {
            // Two levels down, so that the name must be the last component of the path while the
            // offset covers the whole path.
            int32_t deep;
        } inner;
    } outer;
    // One byte wide, against the int64_t count in group, so that the count's own type is seen to
    // reach the array callback.
    uint8_t pointCount;
    Point points[3];
    struct {
        int64_t count;
        Point list[2];
    } group;
};

// Floating-point limits and defaults go into an entry by address: minimum, maximum and default in
// the first, second and third cell. Static storage makes those addresses constant expressions,
// even though the values themselves can change.
static float kFloatMin = -1.5f, kFloatMax = 2.5f, kFloatDefault = 0.5f;
static double kDoubleMin = -10.0, kDoubleMax = 10.0, kDoubleDefault = 1.0;
static const char* const kWords[] = {"slow", "fast", nullptr};
// Holds just the end entry, because the cases using it compare its address and never read through
// it.
static ParseVar kSub[] = {ZELPARSE_END};
// Also passed by address as a template argument of ArrayValue, which requires an object with
// static storage.
static ParseVar kPoint[] = {ZELPARSE_FIELD(Point, x), ZELPARSE_END};
// Stands as the record in section and container cases, where its address is what gets compared.
static Every gEveryRecord;
static int32_t gTarget;

// Two separate hooks exist so that a case can put one before and the other after; an entry that
// swapped the two cells would then differ from the hand-written one.
static ParseResult Hook(ParseObject*, void*, ParseVar*) { return Parse_OK; }
static ParseResult OtherHook(ParseObject*, void*, ParseVar*) { return Parse_OK; }
// Containers take a function with another parameter list, so Hook cannot serve for them.
static ParseResult Contain(ParseObject*, ParseVar*, const char*) { return Parse_OK; }

// Whether plain char is signed depends on the platform, so the expected type is computed instead
// of fixed. Either way the entry's size is 1.
constexpr int32_t kCharType = std::is_signed<char>::value ? Parse_Type_Int : Parse_Type_UInt;
// These flags are what separates a catch-all from a bare-word entry: both are nameless callbacks,
// and the bare-word one carries no flags.
constexpr uint32_t kAnyName = Parse_Flag_Any_Name | Parse_Flag_Multiple;
// Array entries are callbacks too, and these bits sit in the third data cell, where the other
// callback options are also kept.
constexpr uint32_t kArrayBits = zelparse::kArrayEntryBit | Parse_Callback_Direct;
using zelparse::table_detail::ArrayValue;

// Gives the hand-written side an offset that does not depend on the macros under test. It also
// serves as a template argument for ArrayValue, which needs the constant that offsetof yields.
#define AT(member) offsetof(Every, member)

// clang-format off
constexpr EntryCase kCases[] = {
    // The type, the size and the name each member gives.
    {"int8_t", ZELPARSE_FIELD(Every, i8), {"i8", Parse_Type_Int, AT(i8), 1}},
    {"int16_t", ZELPARSE_FIELD(Every, i16), {"i16", Parse_Type_Int, AT(i16), 2}},
    {"int32_t", ZELPARSE_FIELD(Every, i32), {"i32", Parse_Type_Int, AT(i32), 4}},
    {"uint8_t", ZELPARSE_FIELD(Every, u8), {"u8", Parse_Type_UInt, AT(u8), 1}},
    {"uint16_t", ZELPARSE_FIELD(Every, u16), {"u16", Parse_Type_UInt, AT(u16), 2}},
    {"uint32_t", ZELPARSE_FIELD(Every, u32), {"u32", Parse_Type_UInt, AT(u32), 4}},
    {"char, by its signedness", ZELPARSE_FIELD(Every, c), {"c", kCharType, AT(c), 1}},
    {"signed char", ZELPARSE_FIELD(Every, sc), {"sc", Parse_Type_Int, AT(sc), 1}},
    {"unsigned char", ZELPARSE_FIELD(Every, uc), {"uc", Parse_Type_UInt, AT(uc), 1}},
    {"bool", ZELPARSE_FIELD(Every, flag), {"flag", Parse_Type_Bool, AT(flag), 1}},
    {"float", ZELPARSE_FIELD(Every, f), {"f", Parse_Type_Float, AT(f), 4}},
    {"double", ZELPARSE_FIELD(Every, d), {"d", Parse_Type_Float, AT(d), 8}},
    {"char[16]", ZELPARSE_FIELD(Every, title), {"title", Parse_Type_String, AT(title), 0, {sizeof Every::title}}},
    {"const char*", ZELPARSE_FIELD(Every, text), {"text", Parse_Type_String, AT(text), 0, {0}}},
    {"enum : int8_t", ZELPARSE_FIELD(Every, small), {"small", Parse_Type_Int, AT(small), 1}},
    {"enum : uint16_t", ZELPARSE_FIELD(Every, wide), {"wide", Parse_Type_UInt, AT(wide), 2}},
    {"enum : uint32_t", ZELPARSE_FIELD(Every, mode), {"mode", Parse_Type_UInt, AT(mode), 4}},
    {"plain enum : int32_t", ZELPARSE_FIELD(Every, s32), {"s32", Parse_Type_Int, AT(s32), 4}},
    {"a nested member", ZELPARSE_FIELD(Every, outer.inner.deep), {"deep", Parse_Type_Int, AT(outer.inner.deep), 4}},
    {"spaces around the dots", ZELPARSE_FIELD(Every, outer . inner . deep), {"deep", Parse_Type_Int, AT(outer.inner.deep), 4}},

    // Each call.
    {"Name", ZELPARSE_FIELD(Every, i32).Name("width"), {"width", Parse_Type_Int, AT(i32), 4}},
    {"Range", ZELPARSE_FIELD(Every, i32).Range(-5, 9), {"i32", Parse_Type_Int, AT(i32), 4, {-5, 9}}},
    {"Range on UInt", ZELPARSE_FIELD(Every, u16).Range(1, 8192), {"u16", Parse_Type_UInt, AT(u16), 2, {1, 8192}}},
    {"Range on UInt, unsigned", ZELPARSE_FIELD(Every, u32).Range(3000000000u, 4294967295u), {"u32", Parse_Type_UInt, AT(u32), 4, ParseCell::Unsigned(3000000000u, 4294967295u)}},
    {"Default on Int", ZELPARSE_FIELD(Every, i8).Default(-3), {"i8", Parse_Type_Int, AT(i8), 1, {}, {-3}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"Default on UInt, a pattern", ZELPARSE_FIELD(Every, u32).Default(0xFFFFFFFFu), {"u32", Parse_Type_UInt, AT(u32), 4, {}, {0xFFFFFFFFu}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"Default on an enum", ZELPARSE_FIELD(Every, small).Default(Small::B), {"small", Parse_Type_Int, AT(small), 1, {}, {1}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"Range and Default", ZELPARSE_FIELD(Every, i16).Default(7).Range(0, 100), {"i16", Parse_Type_Int, AT(i16), 2, {0, 100}, {7}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"Default on Bool", ZELPARSE_FIELD(Every, flag).Default(true), {"flag", Parse_Type_Bool, AT(flag), 1, {0, 1}, {}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"Default false on Bool", ZELPARSE_FIELD(Every, flag).Default(false), {"flag", Parse_Type_Bool, AT(flag), 1, {0, 0}, {}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"Invert on Bool", ZELPARSE_FIELD(Every, flag).Invert(), {"flag", Parse_Type_Bool, AT(flag), 1, {1, 0}}},
    {"Invert and Default on Bool", ZELPARSE_FIELD(Every, flag).Default(true).Invert(), {"flag", Parse_Type_Bool, AT(flag), 1, {1, 1}, {}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"Min, Max, Default on float", ZELPARSE_FIELD(Every, f).Min(&kFloatMin).Max(&kFloatMax).Default(&kFloatDefault), {"f", Parse_Type_Float, AT(f), 4, {&kFloatMin}, {&kFloatMax}, {&kFloatDefault}, nullptr, nullptr, Parse_Flag_Default}},
    {"Max on double", ZELPARSE_FIELD(Every, d).Max(&kDoubleMax), {"d", Parse_Type_Float, AT(d), 8, {nullptr}, {&kDoubleMax}}},
    {"Min and Default on double", ZELPARSE_FIELD(Every, d).Default(&kDoubleDefault).Min(&kDoubleMin), {"d", Parse_Type_Float, AT(d), 8, {&kDoubleMin}, {}, {&kDoubleDefault}, nullptr, nullptr, Parse_Flag_Default}},
    {"Required", ZELPARSE_FIELD(Every, i32).Required(), {"i32", Parse_Type_Int, AT(i32), 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Required}},
    {"Multiple", ZELPARSE_FIELD(Every, text).Multiple(), {"text", Parse_Type_String, AT(text), 0, {0}, {}, {}, nullptr, nullptr, Parse_Flag_Multiple}},
    {"Lenient", ZELPARSE_FIELD(Every, u8).Lenient(), {"u8", Parse_Type_UInt, AT(u8), 1, {}, {}, {}, nullptr, nullptr, Parse_Flag_Lenient}},
    {"NoMin, NoMax", ZELPARSE_FIELD(Every, d).NoMin().NoMax(), {"d", Parse_Type_Float, AT(d), 8, {}, {}, {}, nullptr, nullptr, Parse_Flag_No_Min | Parse_Flag_No_Max}},
    {"Order", ZELPARSE_FIELD(Every, i32).Order(3), {"i32", Parse_Type_Int, AT(i32), 4, {}, {}, {}, nullptr, nullptr, 0, 3}},
    {"Before, After", ZELPARSE_FIELD(Every, title).Before(Hook).After(OtherHook), {"title", Parse_Type_String, AT(title), 0, {sizeof Every::title}, {}, {}, Hook, OtherHook}},
    {"every flag at once", ZELPARSE_FIELD(Every, i16).Required().Multiple().Lenient().NoMin().NoMax().Order(-2), {"i16", Parse_Type_Int, AT(i16), 2, {}, {}, {}, nullptr, nullptr, Parse_Flag_Required | Parse_Flag_Multiple | Parse_Flag_Lenient | Parse_Flag_No_Min | Parse_Flag_No_Max, -2}},

    // The calls that choose the type of an integer member.
    {"Hex", ZELPARSE_FIELD(Every, u32).Hex(), {"u32", Parse_Type_Hex, AT(u32), 4}},
    {"Hex with a range and a default", ZELPARSE_FIELD(Every, u32).Hex().Range(0x10, 0x7FFFFFFF).Default(0xFF8800FFu), {"u32", Parse_Type_Hex, AT(u32), 4, {0x10, 0x7FFFFFFF}, {0xFF8800FFu}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"Hex after Name", ZELPARSE_FIELD(Every, i16).Name("color").Hex(), {"color", Parse_Type_Hex, AT(i16), 2}},
    {"Bit", ZELPARSE_FIELD(Every, u8).Bit(0x4), {"u8", Parse_Type_Bit, AT(u8), 1, {0x4}}},
    {"Bit, the top bit, inverted", ZELPARSE_FIELD(Every, u32).Bit(0x80000000u).Invert(), {"u32", Parse_Type_Bit, AT(u32), 4, {static_cast<int32_t>(0x80000000u), 1}}},
    {"Bit with a default", ZELPARSE_FIELD(Every, u16).Bit(0x30).Default(), {"u16", Parse_Type_Bit, AT(u16), 2, {0x30}, {}, {}, nullptr, nullptr, Parse_Flag_Default}},
    {"List", ZELPARSE_FIELD(Every, u8).List(kWords), {"u8", Parse_Type_List, AT(u8), 1, {kWords}}},
    {"List on an enum with its default", ZELPARSE_FIELD(Every, mode).List(kWords).Default(Mode::Fast).Lenient(), {"mode", Parse_Type_List, AT(mode), 4, {kWords}, {1}, {}, nullptr, nullptr, Parse_Flag_Default | Parse_Flag_Lenient}},
    {"Bool on an integer", ZELPARSE_FIELD(Every, i32).Bool().Default(true), {"i32", Parse_Type_Bool, AT(i32), 4, {0, 1}, {}, {}, nullptr, nullptr, Parse_Flag_Default}},

    // The other kinds of entry.
    {"section", ZELPARSE_SECTION("window", kSub), {"window", Parse_Type_Table, 0, 0, {kSub}}},
    {"section with its record", ZELPARSE_SECTION("window", kSub, &gEveryRecord), {"window", Parse_Type_Table, 0, 0, {kSub}, {&gEveryRecord}}},
    {"section with flags and functions", ZELPARSE_SECTION("window", kSub).Required().Multiple().Order(1).Before(Hook).After(OtherHook), {"window", Parse_Type_Table, 0, 0, {kSub}, {}, {}, Hook, OtherHook, Parse_Flag_Required | Parse_Flag_Multiple, 1}},
    {"merged table", ZELPARSE_MERGE(kSub), {nullptr, Parse_Type_Table, 0, 0, {kSub}}},
    {"callback", ZELPARSE_CALLBACK("points", Hook), {"points", Parse_Type_Callback, 0, 0, {Hook}}},
    {"callback reading its brace", ZELPARSE_CALLBACK("points", Hook).ReadsBrace(), {"points", Parse_Type_Callback, 0, 0, {Hook}, {}, {Parse_Callback_Reads_Brace}}},
    {"direct callback", ZELPARSE_CALLBACK("points", Hook).Direct(), {"points", Parse_Type_Callback, 0, 0, {Hook}, {}, {Parse_Callback_Direct}}},
    {"both callback bits", ZELPARSE_CALLBACK("points", Hook).Direct().ReadsBrace(), {"points", Parse_Type_Callback, 0, 0, {Hook}, {}, {Parse_Callback_Direct | Parse_Callback_Reads_Brace}}},
    {"callback with a target and flags", ZELPARSE_CALLBACK("points", Hook).Target(&gTarget).Required().Before(OtherHook), {"points", Parse_Type_Callback, 0, 0, {Hook}, {&gTarget}, {}, OtherHook, nullptr, Parse_Flag_Required}},
    {"container with a function", ZELPARSE_CONTAINER("plugin", kSub, Contain), {"plugin", Parse_Type_Container, 0, 0, {kSub}, {}, {Contain}}},
    {"nameless container with a record", ZELPARSE_CONTAINER(nullptr, kSub, nullptr).Record(&gEveryRecord).After(Hook), {nullptr, Parse_Type_Container, 0, 0, {kSub}, {&gEveryRecord}, {}, nullptr, Hook}},
    {"catch-all", ZELPARSE_ANY_NAME(Hook), {nullptr, Parse_Type_Callback, 0, 0, {Hook}, {}, {}, nullptr, nullptr, kAnyName}},
    {"catch-all with a target, direct", ZELPARSE_ANY_NAME(Hook).Target(&gTarget).Direct(), {nullptr, Parse_Type_Callback, 0, 0, {Hook}, {&gTarget}, {Parse_Callback_Direct}, nullptr, nullptr, kAnyName}},
    {"bare words", ZELPARSE_BARE_WORDS(Hook), {nullptr, Parse_Type_Callback, 0, 0, {Hook}}},
    {"an ignored item", ZELPARSE_IGNORE("launcher"), {"launcher", Parse_Type_Callback, 0, 0, {}, {}, {Parse_Callback_Ignore}, nullptr, nullptr, Parse_Flag_Multiple}},
    {"array", ZELPARSE_ARRAY("point", Every, points, pointCount, kPoint), {"point", Parse_Type_Callback, 0, 0, {&ArrayValue<Point[3], AT(points), uint8_t, AT(pointCount), &kPoint, ZELPARSE_SPELT("points")>}, {}, {kArrayBits}, nullptr, nullptr, Parse_Flag_Multiple}},
    {"array by paths, with flags and functions", ZELPARSE_ARRAY("spot", Every, group.list, group.count, kPoint).Required().Order(2).Before(Hook).After(OtherHook), {"spot", Parse_Type_Callback, 0, 0, {&ArrayValue<Point[2], AT(group.list), int64_t, AT(group.count), &kPoint, ZELPARSE_SPELT("group.list")>}, {}, {kArrayBits}, Hook, OtherHook, Parse_Flag_Multiple | Parse_Flag_Required, 2}},
    {"end", ZELPARSE_END, {}},
};
// clang-format on

#undef AT

// The count is written unconditionally, so the pointer must not be null.
const EntryCase* EntryCases(size_t* count) {
    *count = sizeof kCases / sizeof kCases[0];
    // The array has static storage: the pointer stays valid for the whole run and the caller frees
    // nothing.
    return kCases;
}

// ---- What the compiler knows -----------------------------------------------------------------

// A constexpr copy of the example's tables: every entry is a constant expression.
constexpr ParseVar kConstWindow[] = {
    ZELPARSE_FIELD(Settings, window.x).Range(0, 10000),
    ZELPARSE_FIELD(Settings, window.visible).Default(true),
    ZELPARSE_END,
};
// Addresses of static objects are constants even when the objects are not, so kMaxScale and
// kWindow can be named here. The section points at the same kWindow as kSettings does, not at
// kConstWindow, and an assertion below checks exactly that pointer. Inserting or moving an entry
// shifts the indexes used in the assertions.
constexpr ParseVar kConstSettings[] = {
    ZELPARSE_FIELD(Settings, width).Range(1, 8192).Required(),
    ZELPARSE_FIELD(Settings, scale).Max(&kMaxScale).Default(&kDefaultScale),
    ZELPARSE_FIELD(Settings, title),
    ZELPARSE_FIELD(Settings, motd),
    ZELPARSE_FIELD(Settings, mode).List(kModes).Default(1),
    ZELPARSE_FIELD(Settings, color).Hex(),
    ZELPARSE_FIELD(Settings, options).Bit(0x4).Name("fullscreen"),
    ZELPARSE_SECTION("window", kWindow),
    ZELPARSE_END,
};

// Written out because std::strcmp cannot be relied on in a constant expression. Both pointers must
// be non-null and lead to terminated text.
constexpr bool SameText(const char* a, const char* b) {
    // Both pointers advance only past equal, non-null characters, so neither can run beyond its
    // terminator: if b ends first, its null differs from the character in a and the loop stops.
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    // Equal here means that both texts ended together. For "x" and "xy" the loop stops at a null
    // against 'y', which gives false.
    return *a == *b;
}

// The names, each the member's last component.
static_assert(SameText(kConstWindow[0].name, "x") && SameText(kConstWindow[1].name, "visible"),
              "an item name is its member's last component");
// Entry 6 is built from the member options, so it also shows that Name replaces the name taken
// from the member.
static_assert(SameText(kConstSettings[0].name, "width") && SameText(kConstSettings[6].name, "fullscreen"),
              "an item name is its member's last component");
// Index 8 is the last entry, so this also pins the table's length: an entry added before the end
// would move the terminator and fail here.
static_assert(kConstSettings[8].name == nullptr && kConstSettings[8].type == Parse_Type_End,
              "an item name is its member's last component");
// These indexes are the "nested member" and "spaces around the dots" cases, so a case inserted
// above them needs the numbers adjusted. In the second, the spelled path keeps its spaces, and the
// name must begin after the one that follows the last dot.
static_assert(SameText(kCases[18].typed.name, "deep") && SameText(kCases[19].typed.name, "deep"),
              "an item name is its member's last component");

// Types, sizes and offsets.
static_assert(kConstWindow[0].type == Parse_Type_Int && kConstWindow[0].size == 4 &&
                  kConstWindow[0].offset == offsetof(Settings, window.x),
              "an entry takes its type, size and offset from its member");
// The size of 1 rests on bool taking one byte, as it does on the usual platforms.
static_assert(kConstWindow[1].type == Parse_Type_Bool && kConstWindow[1].size == 1,
              "an entry takes its type, size and offset from its member");
static_assert(kConstSettings[1].type == Parse_Type_Float && kConstSettings[1].size == 8,
              "an entry takes its type, size and offset from its member");
// The capacity is checked through the whole cell, not one half of it, so stray bits in the upper
// part would show as well.
static_assert(kConstSettings[2].type == Parse_Type_String && kConstSettings[2].size == 0 &&
                  kConstSettings[2].data1.number == 64,
              "an entry takes its type, size and offset from its member");
// motd is a pointer, so its capacity is 0 where title has 64.
static_assert(kConstSettings[3].type == Parse_Type_String && kConstSettings[3].data1.half[0] == 0,
              "an entry takes its type, size and offset from its member");
// List changes the entry's type but keeps the size of the uint8_t member, so an index is stored in
// one byte.
static_assert(kConstSettings[4].type == Parse_Type_List && kConstSettings[4].size == 1,
              "an entry takes its type, size and offset from its member");
static_assert(kConstSettings[5].type == Parse_Type_Hex && kConstSettings[5].size == 4,
              "an entry takes its type, size and offset from its member");
// The mask occupies the first half of the cell; the second half is where Invert puts its 1, as the
// "Bit, the top bit, inverted" case shows.
static_assert(kConstSettings[6].type == Parse_Type_Bit && kConstSettings[6].data1.half[0] == 4,
              "an entry takes its type, size and offset from its member");
static_assert(kConstSettings[7].type == Parse_Type_Table,
              "an entry takes its type, size and offset from its member");

// Cells: limits as halves, pointers to the values and tables, and the flags.
static_assert(kConstSettings[0].data1.half[0] == 1 && kConstSettings[0].data1.half[1] == 8192 &&
                  kConstSettings[0].flags == Parse_Flag_Required,
              "the calls give the cells and flags of the hand-written entry");
// Max fills the second cell even though no minimum is set, so the cells do not shift according to
// which calls are made.
static_assert(kConstSettings[1].data2.pointer == &kMaxScale &&
                  kConstSettings[1].data3.pointer == &kDefaultScale &&
                  kConstSettings[1].flags == Parse_Flag_Default,
              "the calls give the cells and flags of the hand-written entry");
// The word list takes the first cell, which moves the default index to the second.
static_assert(kConstSettings[4].data1.pointer == kModes && kConstSettings[4].data2.half[0] == 1,
              "the calls give the cells and flags of the hand-written entry");
static_assert(kConstSettings[7].data1.pointer == kWindow,
              "the calls give the cells and flags of the hand-written entry");
// For a Bool the first half holds the inversion and the second the default. A default of false
// leaves both halves 0, exactly like no default, so the flag is what tells those two apart.
static_assert(kConstWindow[1].data1.half[1] == 1 && kConstWindow[1].flags == Parse_Flag_Default,
              "the calls give the cells and flags of the hand-written entry");

}  // namespace typed_tables
