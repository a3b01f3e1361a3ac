// Typed entries that must not compile. CTest compiles this file once for each mistake, with
// -DZELPARSE_MISTAKE_<name>, and expects the compile to fail with the static_assert message
// that tests/CMakeLists.txt gives for it; without any such define it must compile cleanly,
// under the library's strict warnings, which shows that the failures come from the mistakes.
#include <zeltable.h>

#include <cstdint>

// Builds one table from valid entries plus at most one wrong entry, picked by the preprocessor
// chain before ZELPARSE_END. The valid entries use the same record and helpers, so a failed
// compile points to the added pairing of member and call. The chain takes its first match, so two
// defines at once would test only the upper one, and a misspelt define adds nothing and compiles.
// A new mistake needs a branch here and its expected message in tests/CMakeLists.txt.
enum class Wide : uint64_t { A };
// Type of a member that is a whole record: struct_member gives it to ZELPARSE_FIELD, and
// array_of_one_record gives it to ZELPARSE_ARRAY, although it is one struct and no array.
struct Other {
    int32_t x;
};
struct Element {
    int32_t x;
};
// No Record is created here; the entries need only the types and offsets of its members, so the
// const member without an initializer does no harm. Several members exist for one mistake each. An
// int8_t manyCount reaches 127 at most and could not count the 200 elements of many, while
// elementCount easily counts the 4 of elements. Each element of grid is itself an array of two,
// not a record.
struct Record {
    int32_t width;
    uint8_t mode;
    bool visible;
    float ratio;
    double scale;
    char title[32];
    const char* motd;
    int32_t values[4];
    Other other;
    long double precise;
    char* editable;
    const int32_t fixed;
    Wide wide;
    int64_t big;
    int32_t elementCount;
    Element elements[4];
    int8_t manyCount;
    Element many[200];
    Element grid[2][2];
};

// Not static, so that the limits only a mistake uses are no unused variables.
float gFloatMax = 2.0f;
// Floating-point limits and defaults are passed by address, and the pointed-to type must match the
// member: this one suits scale, a double, and gFloatMax suits ratio, a float. Two mistakes swap
// them.
double gDoubleMax = 8.0;
// Used only by mistakes that hand an integer member a pointer. The valid entry for width takes its
// numbers by value, as in Range(1, 8192).
int32_t gLimit = 3;
// With List, the default is an index: Default(1) on mode means "fast". List must come before
// Default, and kind_after_a_call turns that order round.
const char* const kModes[] = {"slow", "fast", nullptr};
ParseVar kElement[] = {ZELPARSE_FIELD(Element, x), ZELPARSE_END};
// Points at the same entries as kElement, but is a variable whose value can change at run time, so
// it cannot stand in for the table, whose address is a template argument of the array's value
// function.
ParseVar* gElementPointer = kElement;
// A const object at namespace scope has internal linkage by default. Declaring it extern first
// gives it external linkage, so builds that don't use it get no unused-variable warning.
extern const ParseVar kConstElement[];
// Has the same entry as kElement, so const is the only difference that array_const_table tests.
const ParseVar kConstElement[] = {ZELPARSE_FIELD(Element, x), ZELPARSE_END};

// clang-format off
static ParseVar kTable[] = {
    // What every mistake below gets wrong, written right.
    ZELPARSE_FIELD(Record, width).Range(1, 8192).Default(640),
    ZELPARSE_FIELD(Record, mode).List(kModes).Default(1),
    ZELPARSE_FIELD(Record, visible).Default(true).Invert(),
    ZELPARSE_FIELD(Record, ratio).Max(&gFloatMax),
    ZELPARSE_FIELD(Record, scale).Max(&gDoubleMax).Default(&gDoubleMax).NoMin(),
    ZELPARSE_FIELD(Record, title),
    ZELPARSE_FIELD(Record, motd),
    ZELPARSE_ARRAY("element", Record, elements, elementCount, kElement).Required(),
#if defined(ZELPARSE_MISTAKE_int64_member)
    ZELPARSE_FIELD(Record, big),
#elif defined(ZELPARSE_MISTAKE_int64_enum)
    ZELPARSE_FIELD(Record, wide),
#elif defined(ZELPARSE_MISTAKE_long_double)
    ZELPARSE_FIELD(Record, precise),
#elif defined(ZELPARSE_MISTAKE_char_pointer)
    ZELPARSE_FIELD(Record, editable),
#elif defined(ZELPARSE_MISTAKE_int_array)
    ZELPARSE_FIELD(Record, values),
#elif defined(ZELPARSE_MISTAKE_struct_member)
    ZELPARSE_FIELD(Record, other),
#elif defined(ZELPARSE_MISTAKE_const_member)
    ZELPARSE_FIELD(Record, fixed),
#elif defined(ZELPARSE_MISTAKE_range_on_string)
    ZELPARSE_FIELD(Record, title).Range(0, 10),
#elif defined(ZELPARSE_MISTAKE_range_on_float)
    ZELPARSE_FIELD(Record, scale).Range(0, 8),
#elif defined(ZELPARSE_MISTAKE_range_on_bool)
    ZELPARSE_FIELD(Record, visible).Range(0, 1),
#elif defined(ZELPARSE_MISTAKE_list_on_float)
    ZELPARSE_FIELD(Record, scale).List(kModes),
#elif defined(ZELPARSE_MISTAKE_hex_on_string)
    ZELPARSE_FIELD(Record, motd).Hex(),
#elif defined(ZELPARSE_MISTAKE_bit_on_bool)
    ZELPARSE_FIELD(Record, visible).Bit(0x1),
#elif defined(ZELPARSE_MISTAKE_kind_after_a_call)
    ZELPARSE_FIELD(Record, mode).Default(1).List(kModes),
#elif defined(ZELPARSE_MISTAKE_two_kinds)
    ZELPARSE_FIELD(Record, mode).Hex().Bit(0x1),
#elif defined(ZELPARSE_MISTAKE_integer_default_on_float)
    ZELPARSE_FIELD(Record, scale).Default(1),
#elif defined(ZELPARSE_MISTAKE_float_limit_of_double_width)
    ZELPARSE_FIELD(Record, ratio).Max(&gDoubleMax),
#elif defined(ZELPARSE_MISTAKE_float_default_on_double)
    ZELPARSE_FIELD(Record, scale).Default(&gFloatMax),
#elif defined(ZELPARSE_MISTAKE_limit_by_value)
    ZELPARSE_FIELD(Record, scale).Max(8.0),
#elif defined(ZELPARSE_MISTAKE_min_on_integer)
    ZELPARSE_FIELD(Record, width).Min(&gLimit),
#elif defined(ZELPARSE_MISTAKE_pointer_default_on_integer)
    ZELPARSE_FIELD(Record, width).Default(&gLimit),
#elif defined(ZELPARSE_MISTAKE_integer_default_on_bool)
    ZELPARSE_FIELD(Record, visible).Default(1),
#elif defined(ZELPARSE_MISTAKE_default_on_string)
    ZELPARSE_FIELD(Record, title).Default(0),
#elif defined(ZELPARSE_MISTAKE_bit_default_with_a_value)
    ZELPARSE_FIELD(Record, mode).Bit(0x1).Default(true),
#elif defined(ZELPARSE_MISTAKE_default_without_a_value)
    ZELPARSE_FIELD(Record, width).Default(),
#elif defined(ZELPARSE_MISTAKE_invert_on_integer)
    ZELPARSE_FIELD(Record, width).Invert(),
#elif defined(ZELPARSE_MISTAKE_lenient_on_string)
    ZELPARSE_FIELD(Record, motd).Lenient(),
#elif defined(ZELPARSE_MISTAKE_no_max_on_list)
    ZELPARSE_FIELD(Record, mode).List(kModes).NoMax(),
#elif defined(ZELPARSE_MISTAKE_array_of_one_record)
    ZELPARSE_ARRAY("other", Record, other, elementCount, kElement),
#elif defined(ZELPARSE_MISTAKE_array_of_numbers)
    ZELPARSE_ARRAY("value", Record, values, elementCount, kElement),
#elif defined(ZELPARSE_MISTAKE_array_of_arrays)
    ZELPARSE_ARRAY("row", Record, grid, elementCount, kElement),
#elif defined(ZELPARSE_MISTAKE_array_count_of_float)
    ZELPARSE_ARRAY("element", Record, elements, ratio, kElement),
#elif defined(ZELPARSE_MISTAKE_array_count_of_bool)
    ZELPARSE_ARRAY("element", Record, elements, visible, kElement),
#elif defined(ZELPARSE_MISTAKE_array_count_too_narrow)
    ZELPARSE_ARRAY("element", Record, many, manyCount, kElement),
#elif defined(ZELPARSE_MISTAKE_array_table_pointer)
    ZELPARSE_ARRAY("element", Record, elements, elementCount, gElementPointer),
#elif defined(ZELPARSE_MISTAKE_array_const_table)
    ZELPARSE_ARRAY("element", Record, elements, elementCount, kConstElement),
#endif
    ZELPARSE_END,
};
// clang-format on

ParseVar* MistakesTable();
// Returning kTable is what uses it: the table is static and would otherwise be an unused variable.
// The separate declaration before the definition satisfies warnings about external functions
// without a prototype.
ParseVar* MistakesTable() { return kTable; }
