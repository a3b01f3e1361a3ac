// Converting one value for each entry type: words, numbers and their ranges, strings, lists.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/comma_locale.h"
#include "support/parse_helpers.h"

namespace {

// One item "v = ..." into a slot of up to 8 bytes that starts out as a known pattern.
struct Slot {
    unsigned char bytes[8];
};

uint32_t ReadBack(const Slot& slot, uint64_t size) {
    if (size == 1) return slot.bytes[0];
    if (size == 2) {
        uint16_t v;
        std::memcpy(&v, slot.bytes, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, slot.bytes, 4);
    return v;
}

const uint32_t kUntouched = 0x5A5A5A5A;

struct IntCase {
    const char* what;
    int32_t type;
    uint64_t size;
    ParseCell data1, data2;
    uint32_t flags;
    std::string value;
    ParseResult result;
    uint32_t stored;  // the low size bytes of the slot afterwards; kUntouched for nothing
    uint32_t initial = kUntouched;
};

const char* const kLevels[] = {"low", "mid", "high", nullptr};
// Words at the edges of the letters: each list holds one case of them.
const char* const kLowerWords[] = {"zero", "az", "{x", "a`", nullptr};
const char* const kUpperWords[] = {"ZERO", "AZ", "[X", "A@", nullptr};

TEST(ReadValue, IntegerLikeTypes) {
    // clang-format off
    const std::vector<IntCase> cases = {
        // Int with the implicit limits of its size.
        {"int8 200 too large", Parse_Type_Int, 1, {}, {}, 0, "200", Parse_Error_Too_Large, 0x5A},
        {"int8 200 lenient", Parse_Type_Int, 1, {}, {}, Parse_Flag_Lenient, "200", Parse_OK, 127},
        {"int8 200 no max", Parse_Type_Int, 1, {}, {}, Parse_Flag_No_Max, "200", Parse_OK, 200},
        {"int8 -128", Parse_Type_Int, 1, {}, {}, 0, "-128", Parse_OK, 0x80},
        {"int8 -129", Parse_Type_Int, 1, {}, {}, 0, "-129", Parse_Error_Too_Small, 0x5A},
        {"int16 32767", Parse_Type_Int, 2, {}, {}, 0, "32767", Parse_OK, 32767},
        {"int32 min", Parse_Type_Int, 4, {}, {}, 0, "-2147483648", Parse_OK, 0x80000000u},
        {"int size 3 has no room", Parse_Type_Int, 3, {}, {}, 0, "1", Parse_Error_Too_Large, kUntouched},
        {"uint16 -1", Parse_Type_UInt, 2, {}, {}, 0, "-1", Parse_Error_Too_Small, 0x5A5A},
        {"uint16 65536", Parse_Type_UInt, 2, {}, {}, 0, "65536", Parse_Error_Too_Large, 0x5A5A},
        {"uint16 65535", Parse_Type_UInt, 2, {}, {}, 0, "65535", Parse_OK, 65535},
        {"uint32 past the signed max", Parse_Type_UInt, 4, {}, {}, 0, "2147483648", Parse_OK, 0x80000000u},
        // Explicit limits, one given and the other 0, and a minimum above the maximum.
        {"0..10 gets -5", Parse_Type_Int, 4, {0, 10}, {}, 0, "-5", Parse_Error_Too_Small, kUntouched},
        {"0..10 lenient -5", Parse_Type_Int, 4, {0, 10}, {}, Parse_Flag_Lenient, "-5", Parse_OK, 0},
        {"0..10 no min -5", Parse_Type_Int, 4, {0, 10}, {}, Parse_Flag_No_Min, "-5", Parse_OK, uint32_t(-5)},
        {"5..1 gets 0", Parse_Type_Int, 4, {5, 1}, {}, 0, "0", Parse_Error_Too_Large, kUntouched},
        {"5..1 lenient 0", Parse_Type_Int, 4, {5, 1}, {}, Parse_Flag_Lenient, "0", Parse_OK, 1},
        // The word as atol reads it.
        {"x5 is no number", Parse_Type_Int, 4, {}, {}, 0, "x5", Parse_Error_Number, kUntouched},
        {"5x is 5", Parse_Type_Int, 4, {}, {}, 0, "5x", Parse_OK, 5},
        {"a lone + is 0", Parse_Type_Int, 4, {}, {}, 0, "+", Parse_OK, 0},
        {"+-5 is 0", Parse_Type_Int, 4, {}, {}, 0, "+-5", Parse_OK, 0},
        {"0x10 is 0", Parse_Type_Int, 4, {}, {}, 0, "0x10", Parse_OK, 0},
        // A leading + is a sign like -, for every integer type.
        {"int +5", Parse_Type_Int, 4, {}, {}, 0, "+5", Parse_OK, 5},
        {"int8 +127", Parse_Type_Int, 1, {}, {}, 0, "+127", Parse_OK, 127},
        {"int8 +128 too large", Parse_Type_Int, 1, {}, {}, 0, "+128", Parse_Error_Too_Large, 0x5A},
        {"uint16 +65535", Parse_Type_UInt, 2, {}, {}, 0, "+65535", Parse_OK, 65535},
        {"uint8 +9", Parse_Type_UInt, 1, {}, {}, 0, "+9", Parse_OK, 9},
        // Beyond 32 bits: out of range for every entry, never wrapped.
        {"2^31 too large", Parse_Type_Int, 4, {}, {}, 0, "2147483648", Parse_Error_Too_Large, kUntouched},
        {"2^32 too large", Parse_Type_Int, 4, {}, {}, 0, "4294967296", Parse_Error_Too_Large, kUntouched},
        {"huge lenient is the max", Parse_Type_Int, 4, {0, 100}, {}, Parse_Flag_Lenient, "99999999999999999999",
         Parse_OK, 100},
        {"huge no max is still too large", Parse_Type_Int, 4, {}, {}, Parse_Flag_No_Max, "99999999999999999999",
         Parse_Error_Too_Large, kUntouched},
        {"-2^31-1 too small", Parse_Type_Int, 4, {}, {}, 0, "-2147483649", Parse_Error_Too_Small, kUntouched},
        {"hugely negative no min is still too small", Parse_Type_Int, 4, {-5, 5}, {}, Parse_Flag_No_Min,
         "-99999999999", Parse_Error_Too_Small, kUntouched},
        {"limits admitting the max still refuse overflow", Parse_Type_Int, 4, {INT32_MIN, INT32_MAX}, {}, 0,
         "2147483648", Parse_Error_Too_Large, kUntouched},
        // Hex: strtol with base 16, saturating, no check without limits.
        {"hex ff", Parse_Type_Hex, 4, {}, {}, 0, "ff", Parse_OK, 255},
        {"hex 0x1F", Parse_Type_Hex, 4, {}, {}, 0, "0x1F", Parse_OK, 31},
        {"hex -1", Parse_Type_Hex, 4, {}, {}, 0, "-1", Parse_OK, 0xFFFFFFFFu},
        {"hex FFFFFFFF is every bit", Parse_Type_Hex, 4, {}, {}, 0, "FFFFFFFF", Parse_OK, 0xFFFFFFFFu},
        {"hex low byte", Parse_Type_Hex, 1, {}, {}, 0, "1ff", Parse_OK, 0xFF},
        {"hex g is no number", Parse_Type_Hex, 4, {}, {}, 0, "g1", Parse_Error_Number, kUntouched},
        {"hex 0x alone is 0", Parse_Type_Hex, 4, {}, {}, 0, "0xg", Parse_OK, 0},
        // A 0 right after the 0x is a digit of the number, not the end of it.
        {"hex8 0x0F", Parse_Type_Hex, 1, {}, {}, 0, "0x0F", Parse_OK, 0x0F},
        {"hex16 0X0f", Parse_Type_Hex, 2, {}, {}, 0, "0X0f", Parse_OK, 0x0F},
        {"hex16 0x00FF00", Parse_Type_Hex, 2, {}, {}, 0, "0x00FF00", Parse_OK, 0xFF00},
        {"hex32 0x00FF00", Parse_Type_Hex, 4, {}, {}, 0, "0x00FF00", Parse_OK, 0xFF00},
        {"hex32 0X0a0b0c0d", Parse_Type_Hex, 4, {}, {}, 0, "0X0a0b0c0d", Parse_OK, 0x0A0B0C0D},
        {"hex32 -0x0F", Parse_Type_Hex, 4, {}, {}, 0, "-0x0F", Parse_OK, uint32_t(-15)},
        {"hex32 0x0F in range", Parse_Type_Hex, 4, {1, 0x10}, {}, 0, "0x0F", Parse_OK, 0x0F},
        // A leading + as for the decimal types, before or without the 0x.
        {"hex +0x1F", Parse_Type_Hex, 4, {}, {}, 0, "+0x1F", Parse_OK, 0x1F},
        {"hex16 +0x0F0F", Parse_Type_Hex, 2, {}, {}, 0, "+0x0F0F", Parse_OK, 0x0F0F},
        {"hex8 +ff", Parse_Type_Hex, 1, {}, {}, 0, "+ff", Parse_OK, 0xFF},
        {"hex range", Parse_Type_Hex, 4, {0, 0x10}, {}, 0, "11", Parse_Error_Too_Large, kUntouched},
        // Beyond 32 bits fails whatever No_Max and No_Min say; leniency stores the saturated
        // value, which the entry's own limits then clamp.
        {"5000000000 no max", Parse_Type_Int, 4, {}, {}, Parse_Flag_No_Max, "5000000000", Parse_Error_Too_Large,
         kUntouched},
        {"-5000000000 no min", Parse_Type_Int, 4, {}, {}, Parse_Flag_No_Min, "-5000000000", Parse_Error_Too_Small,
         kUntouched},
        {"uint -5000000000 no limits checked", Parse_Type_UInt, 4, {}, {}, Parse_Flag_No_Min | Parse_Flag_No_Max,
         "-5000000000", Parse_Error_Too_Small, kUntouched},
        {"5000000000 lenient no max", Parse_Type_Int, 4, {}, {}, Parse_Flag_Lenient | Parse_Flag_No_Max,
         "5000000000", Parse_OK, 0x7FFFFFFF},
        {"-5000000000 lenient", Parse_Type_Int, 4, {}, {}, Parse_Flag_Lenient, "-5000000000", Parse_OK,
         0x80000000u},
        {"int8 5000000000 lenient", Parse_Type_Int, 1, {}, {}, Parse_Flag_Lenient, "5000000000", Parse_OK, 127},
        {"int 2147483647 no max", Parse_Type_Int, 4, {0, 10}, {}, Parse_Flag_No_Max, "2147483647", Parse_OK,
         0x7FFFFFFF},
        // Hex words of up to 32 significant bits are their bit pattern; limits compare it signed.
        {"hex colour FF8800FF", Parse_Type_Hex, 4, {}, {}, 0, "FF8800FF", Parse_OK, 0xFF8800FFu},
        {"hex 0x80000000", Parse_Type_Hex, 4, {}, {}, 0, "0x80000000", Parse_OK, 0x80000000u},
        {"hex +0XFFFFFFFF", Parse_Type_Hex, 4, {}, {}, 0, "+0XFFFFFFFF", Parse_OK, 0xFFFFFFFFu},
        {"hex leading zeros are no bits", Parse_Type_Hex, 4, {}, {}, 0, "0x0000000080000001", Parse_OK,
         0x80000001u},
        {"hex -80000000", Parse_Type_Hex, 4, {}, {}, 0, "-80000000", Parse_OK, 0x80000000u},
        {"hex -0x7fffffff", Parse_Type_Hex, 4, {}, {}, 0, "-0x7fffffff", Parse_OK, 0x80000001u},
        {"hex16 FFFFFFFF keeps its low bits", Parse_Type_Hex, 2, {}, {}, 0, "FFFFFFFF", Parse_OK, 0xFFFF},
        {"hex FFFFFFFF is -1 to limits", Parse_Type_Hex, 4, {0, 0x10}, {}, 0, "FFFFFFFF", Parse_Error_Too_Small,
         kUntouched},
        {"hex FFFFFF00 in -256..-1", Parse_Type_Hex, 4, {-256, -1}, {}, 0, "FFFFFF00", Parse_OK, 0xFFFFFF00u},
        {"hex 80000000 lenient in 0..16", Parse_Type_Hex, 4, {0, 0x10}, {}, Parse_Flag_Lenient, "80000000",
         Parse_OK, 0},
        // Beyond 32 bits, or below -80000000, a hex word is out of range like a decimal one.
        {"hex 33 bits", Parse_Type_Hex, 4, {}, {}, 0, "100000000", Parse_Error_Too_Large, kUntouched},
        {"hex 33 bits no max", Parse_Type_Hex, 4, {}, {}, Parse_Flag_No_Max, "0x1FFFFFFFF", Parse_Error_Too_Large,
         kUntouched},
        {"hex -80000001", Parse_Type_Hex, 4, {}, {}, 0, "-80000001", Parse_Error_Too_Small, kUntouched},
        {"hex -FFFFFFFF no min", Parse_Type_Hex, 4, {}, {}, Parse_Flag_No_Min, "-FFFFFFFF", Parse_Error_Too_Small,
         kUntouched},
        {"hex8 33 bits", Parse_Type_Hex, 1, {}, {}, 0, "1FFFFFFFF", Parse_Error_Too_Large, 0x5A},
        {"hex 33 bits lenient saturates", Parse_Type_Hex, 4, {}, {}, Parse_Flag_Lenient, "100000000", Parse_OK,
         0x7FFFFFFF},
        {"hex -80000001 lenient saturates", Parse_Type_Hex, 4, {}, {}, Parse_Flag_Lenient, "-80000001", Parse_OK,
         0x80000000u},
        {"hex 33 bits lenient in 0..16", Parse_Type_Hex, 4, {0, 0x10}, {}, Parse_Flag_Lenient,
         "123456789ABCDEF0123", Parse_OK, 0x10},
        // Bool, with the invert flag and leniency.
        {"bool TRUE", Parse_Type_Bool, 1, {}, {}, 0, "TRUE", Parse_OK, 1},
        {"bool Yes", Parse_Type_Bool, 2, {}, {}, 0, "Yes", Parse_OK, 1},
        {"bool 1", Parse_Type_Bool, 4, {}, {}, 0, "1", Parse_OK, 1},
        {"bool no", Parse_Type_Bool, 1, {}, {}, 0, "no", Parse_OK, 0},
        {"bool 0", Parse_Type_Bool, 1, {}, {}, 0, "0", Parse_OK, 0},
        {"bool 01 is no word", Parse_Type_Bool, 1, {}, {}, 0, "01", Parse_Error_Bool, 0x5A},
        {"bool 10 is no word", Parse_Type_Bool, 1, {}, {}, 0, "10", Parse_Error_Bool, 0x5A},
        {"bool 00 is no word", Parse_Type_Bool, 1, {}, {}, 0, "00", Parse_Error_Bool, 0x5A},
        {"bit 10 is no word", Parse_Type_Bit, 1, {4, 0}, {}, 0, "10", Parse_Error_Bool, 1, 1},
        {"bool On", Parse_Type_Bool, 1, {}, {}, 0, "On", Parse_Error_Bool, 0x5A},
        {"bool On lenient", Parse_Type_Bool, 1, {}, {}, Parse_Flag_Lenient, "On", Parse_OK, 0},
        {"bool inverted", Parse_Type_Bool, 1, {1, 0}, {}, 0, "true", Parse_OK, 0},
        // Bit with mask 4 on a byte holding 1.
        {"bit true", Parse_Type_Bit, 1, {4, 0}, {}, 0, "true", Parse_OK, 5, 1},
        {"bit false", Parse_Type_Bit, 1, {4, 0}, {}, 0, "false", Parse_OK, 1, 1},
        {"bit inverted true", Parse_Type_Bit, 1, {4, 1}, {}, 0, "yes", Parse_OK, 1, 5},
        {"bit inverted false", Parse_Type_Bit, 1, {4, 1}, {}, 0, "no", Parse_OK, 5, 1},
        {"bit bad word", Parse_Type_Bit, 1, {4, 0}, {}, 0, "maybe", Parse_Error_Bool, 1, 1},
        {"bit lenient word is false", Parse_Type_Bit, 1, {4, 0}, {}, Parse_Flag_Lenient, "maybe", Parse_OK, 1, 5},
        {"bit in a 32-bit word", Parse_Type_Bit, 4, {int32_t(0x80000000u), 0}, {}, 0, "1", Parse_OK, 0x80000001u, 1},
        {"bit size 3 changes nothing", Parse_Type_Bit, 3, {4, 0}, {}, 0, "1", Parse_OK, 1, 1},
        // List words, without regard to case; a missing word stores the default index.
        {"list MID", Parse_Type_List, 1, {kLevels}, {2}, 0, "MID", Parse_OK, 1},
        {"list max", Parse_Type_List, 1, {kLevels}, {2}, 0, "max", Parse_Error_List, 2},
        {"list lenient", Parse_Type_List, 2, {kLevels}, {2}, Parse_Flag_Lenient, "max", Parse_OK, 2},
        // Only A..Z fold onto a..z, on either side: A and Z are letters, while @ and [ just
        // outside them stay apart from ` and {, where a fold would put them.
        {"list ZERO is zero", Parse_Type_List, 1, {kLowerWords}, {7}, 0, "ZERO", Parse_OK, 0},
        {"list AZ is az", Parse_Type_List, 1, {kLowerWords}, {7}, 0, "AZ", Parse_OK, 1},
        {"list {X is {x", Parse_Type_List, 1, {kLowerWords}, {7}, 0, "{X", Parse_OK, 2},
        {"list [x is not {x", Parse_Type_List, 1, {kLowerWords}, {7}, 0, "[x", Parse_Error_List, 7},
        {"list a@ is not a`", Parse_Type_List, 1, {kLowerWords}, {7}, 0, "a@", Parse_Error_List, 7},
        {"list zero is ZERO", Parse_Type_List, 1, {kUpperWords}, {7}, 0, "zero", Parse_OK, 0},
        {"list az is AZ", Parse_Type_List, 1, {kUpperWords}, {7}, 0, "az", Parse_OK, 1},
        {"list {x is not [X", Parse_Type_List, 1, {kUpperWords}, {7}, 0, "{x", Parse_Error_List, 7},
        {"list a` is not A@", Parse_Type_List, 1, {kUpperWords}, {7}, 0, "a`", Parse_Error_List, 7},
    };
    // clang-format on
    for (const IntCase& c : cases) {
        ParseVar table[] = {{"v", c.type, 0, c.size, c.data1, c.data2, {}, nullptr, nullptr, c.flags}, {}};
        Slot slot;
        std::memset(slot.bytes, 0x5A, sizeof slot.bytes);
        std::memcpy(slot.bytes, &c.initial, 4);
        ParseOutcome outcome = ParseText("v = " + c.value + "\r\n", table, &slot);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        uint64_t width = (c.size == 1 || c.size == 2) ? c.size : 4;
        EXPECT_EQ(ReadBack(slot, width), width == 4 ? c.stored : c.stored & ((1u << (8 * width)) - 1))
            << c.what;
        EXPECT_EQ(slot.bytes[7], 0x5A) << c.what << ": nothing past the value";
        EXPECT_TRUE(TableIsClean(table)) << c.what;
    }
}

// A UInt entry takes every value of an unsigned integer of its size, 0 to 255, 65535 or
// 4294967295, and its range checks compare as unsigned numbers: a negative word is below every
// limit, a limit above 2147483647 is a large number and no negative one. Beyond 32 bits a
// word is out of range whatever the flags say; a lenient entry clamps to the real maximum.
TEST(ReadValue, UIntTakesEveryValueOfItsSize) {
    struct Width {
        uint64_t size;
        uint32_t max;
    };
    struct Row {
        ParseCell limits;
        uint32_t flags;
        std::string word;
        ParseResult result;
        uint32_t stored;  // the low size bytes; kUntouched for nothing
    };
    const uint32_t noMax = Parse_Flag_No_Max, noMin = Parse_Flag_No_Min, lenient = Parse_Flag_Lenient;
    for (const Width& w : {Width{1, 0xFFu}, Width{2, 0xFFFFu}, Width{4, 0xFFFFFFFFu}}) {
        const bool four = w.size == 4;
        const std::string max = std::to_string(w.max);
        const std::string above = std::to_string(uint64_t{w.max} + 1);
        // The low bits of max + 1 are 0 for a size below 4; for 4 it is beyond 32 bits.
        const ParseResult aboveNoMax = four ? Parse_Error_Too_Large : Parse_OK;
        const uint32_t aboveNoMaxStored = four ? kUntouched : 0;
        // clang-format off
        const std::vector<Row> rows = {
            {{}, 0, "0", Parse_OK, 0},
            {{}, 0, "1", Parse_OK, 1},
            {{}, 0, max, Parse_OK, w.max},
            {{}, 0, "+" + max, Parse_OK, w.max},
            {{}, 0, std::to_string(w.max - 1), Parse_OK, w.max - 1},
            {{}, 0, above, Parse_Error_Too_Large, kUntouched},
            {{}, noMax, above, aboveNoMax, aboveNoMaxStored},
            {{}, lenient, above, Parse_OK, w.max},
            {{}, lenient, "99999999999", Parse_OK, w.max},
            {{}, lenient | noMax, "4294967296", Parse_OK, 0xFFFFFFFFu},
            {{}, noMin | noMax, "4294967296", Parse_Error_Too_Large, kUntouched},
            // A negative word is below every unsigned limit.
            {{}, 0, "-1", Parse_Error_Too_Small, kUntouched},
            {{}, lenient, "-1", Parse_OK, 0},
            {{}, noMin, "-1", Parse_OK, 0xFFFFFFFFu},
            {{}, noMin, "-2147483648", Parse_OK, 0x80000000u},
            {{}, noMin | noMax, "-2147483649", Parse_Error_Too_Small, kUntouched},
            // The entry's own limits, as unsigned halves.
            {ParseCell::Unsigned(1, w.max), 0, max, Parse_OK, w.max},
            {ParseCell::Unsigned(1, w.max), 0, "0", Parse_Error_Too_Small, kUntouched},
            {ParseCell::Unsigned(1, w.max - 1), 0, max, Parse_Error_Too_Large, kUntouched},
            {ParseCell::Unsigned(1, w.max - 1), lenient, max, Parse_OK, w.max - 1},
            {ParseCell::Unsigned(1, w.max - 1), noMax, max, Parse_OK, w.max},
        };
        // clang-format on
        for (const Row& row : rows) {
            ParseVar table[] = {
                {"v", Parse_Type_UInt, 0, w.size, row.limits, {}, {}, nullptr, nullptr, row.flags}, {}};
            Slot slot;
            std::memset(slot.bytes, 0x5A, sizeof slot.bytes);
            const ParseOutcome outcome = ParseText("v = " + row.word + "\r\n", table, &slot);
            const std::string what = "size " + std::to_string(w.size) + ", flags " +
                                     std::to_string(row.flags) + ", limits " +
                                     std::to_string(row.limits.number) + ": " + row.word;
            EXPECT_EQ(outcome.result, row.result) << what;
            const uint32_t low = four ? 0xFFFFFFFFu : (1u << (8 * w.size)) - 1;
            EXPECT_EQ(ReadBack(slot, w.size), row.stored & low) << what;
            EXPECT_EQ(slot.bytes[w.size], 0x5A) << what << ": nothing past the value";
        }
    }
}

// Above 2147483647 a UInt limit is a large unsigned number, not a negative one.
TEST(ReadValue, UIntLimitsAboveTheSignedRange) {
    struct Row {
        uint32_t flags;
        const char* word;
        ParseResult result;
        uint32_t stored;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {0, "2147483647", Parse_Error_Too_Small, kUntouched},
        {0, "2147483648", Parse_OK, 0x80000000u},
        {0, "3000000000", Parse_OK, 3000000000u},
        {0, "4294967294", Parse_OK, 0xFFFFFFFEu},
        {0, "4294967295", Parse_Error_Too_Large, kUntouched},
        {Parse_Flag_Lenient, "4294967295", Parse_OK, 0xFFFFFFFEu},
        {Parse_Flag_Lenient, "5", Parse_OK, 0x80000000u},
        {Parse_Flag_Lenient, "-5", Parse_OK, 0x80000000u},
    };
    // clang-format on
    for (const Row& row : rows) {
        const ParseCell limits = ParseCell::Unsigned(0x80000000u, 0xFFFFFFFEu);
        ParseVar table[] = {{"v", Parse_Type_UInt, 0, 4, limits, {}, {}, nullptr, nullptr, row.flags}, {}};
        Slot slot;
        std::memset(slot.bytes, 0x5A, sizeof slot.bytes);
        const ParseOutcome outcome = ParseText(std::string("v = ") + row.word + "\n", table, &slot);
        EXPECT_EQ(outcome.result, row.result) << row.word;
        EXPECT_EQ(ReadBack(slot, 4), row.stored) << row.word;
    }
}

// An entry with Parse_Flag_Default whose item is not given: its default stored at the end of
// the parse, as a value of its type is.
TEST(ReadValue, DefaultsOfTheIntegerLikeTypes) {
    // clang-format off
    const std::vector<IntCase> cases = {
        // A Bit entry's default is its false action: it clears the mask's bits, or with the
        // invert flag sets them, and leaves the other bits as they were.
        {"bit default clears", Parse_Type_Bit, 1, {4, 0}, {}, 0, "", Parse_OK, 1, 5},
        {"bit default clears what is clear", Parse_Type_Bit, 1, {4, 0}, {}, 0, "", Parse_OK, 1, 1},
        {"bit inverted default sets", Parse_Type_Bit, 1, {4, 1}, {}, 0, "", Parse_OK, 5, 1},
        {"bit default in a 32-bit word", Parse_Type_Bit, 4, {int32_t(0x80000001u), 0}, {}, 0, "", Parse_OK,
         0x7FFFFFFEu, 0xFFFFFFFFu},
        {"bit inverted default in a 16-bit word", Parse_Type_Bit, 2, {0x0F00, 1}, {}, 0, "", Parse_OK, 0x0F01, 1},
        {"bit default of size 3 changes nothing", Parse_Type_Bit, 3, {4, 0}, {}, 0, "", Parse_OK, 5, 5},
        // A Bool entry's default is the second half of its cell, flipped with the invert flag.
        {"bool default true", Parse_Type_Bool, 1, {0, 1}, {}, 0, "", Parse_OK, 1},
        {"bool default false", Parse_Type_Bool, 2, {0, 0}, {}, 0, "", Parse_OK, 0},
        {"bool default any nonzero is true", Parse_Type_Bool, 4, {0, 256}, {}, 0, "", Parse_OK, 1},
        {"bool inverted default true", Parse_Type_Bool, 1, {1, 1}, {}, 0, "", Parse_OK, 0},
        {"bool inverted default false", Parse_Type_Bool, 1, {1, 0}, {}, 0, "", Parse_OK, 1},
        // Int, UInt, Hex and List: the first half of data2, cut to the size, with no range check.
        {"int default", Parse_Type_Int, 4, {1, 10}, {-3}, 0, "", Parse_OK, uint32_t(-3)},
        {"int8 default cut to its byte", Parse_Type_Int, 1, {}, {0x1FF}, 0, "", Parse_OK, 0xFF},
        {"uint16 default", Parse_Type_UInt, 2, {}, {65535}, 0, "", Parse_OK, 65535},
        {"hex default", Parse_Type_Hex, 4, {}, {int32_t(0xFF8800FFu)}, 0, "", Parse_OK, 0xFF8800FFu},
        {"list default index", Parse_Type_List, 1, {kLevels}, {2}, 0, "", Parse_OK, 2},
        {"int default of size 3 stores nothing", Parse_Type_Int, 3, {}, {7}, 0, "", Parse_OK, kUntouched},
    };
    // clang-format on
    for (const IntCase& c : cases) {
        ParseVar table[] = {
            {"v", c.type, 0, c.size, c.data1, c.data2, {}, nullptr, nullptr, c.flags | Parse_Flag_Default},
            {}};
        Slot slot;
        std::memset(slot.bytes, 0x5A, sizeof slot.bytes);
        std::memcpy(slot.bytes, &c.initial, 4);
        ParseOutcome outcome = ParseText("other = 1\n", table, &slot);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(outcome.stored, Parse_OK) << c.what << ": a default was stored";
        uint64_t width = (c.size == 1 || c.size == 2) ? c.size : 4;
        EXPECT_EQ(ReadBack(slot, width), width == 4 ? c.stored : c.stored & ((1u << (8 * width)) - 1))
            << c.what;
        EXPECT_EQ(slot.bytes[7], 0x5A) << c.what << ": nothing past the value";
        EXPECT_TRUE(TableIsClean(table)) << c.what;
    }
}

struct FloatCase {
    const char* what;
    uint64_t size;
    const void* minimum;
    const void* maximum;
    uint32_t flags;
    std::string value;
    ParseResult result;
    double stored;  // NaN: nothing stored
};

TEST(ReadValue, Floats) {
    static const float kFloatTen = 10.0f;
    static const double kDoubleOne = 1.0, kDoubleTwo = 2.0;
    const double none = std::nan("");
    // clang-format off
    const std::vector<FloatCase> cases = {
        {".5", 4, nullptr, nullptr, 0, ".5", Parse_OK, 0.5},
        {"1e3", 4, nullptr, nullptr, 0, "1e3", Parse_OK, 1000},
        {"e3", 4, nullptr, nullptr, 0, "e3", Parse_Error_Number, none},
        {"only a maximum", 4, nullptr, &kFloatTen, 0, "-1", Parse_Error_Too_Small, none},
        {"only a maximum, lenient", 4, nullptr, &kFloatTen, Parse_Flag_Lenient, "-1", Parse_OK, 0},
        {"above the maximum", 4, nullptr, &kFloatTen, 0, "10.5", Parse_Error_Too_Large, none},
        {"double in range", 8, &kDoubleOne, &kDoubleTwo, 0, "1.25", Parse_OK, 1.25},
        {"double clamped", 8, &kDoubleOne, &kDoubleTwo, Parse_Flag_Lenient, "7", Parse_OK, 2},
        {"double no max", 8, &kDoubleOne, &kDoubleTwo, Parse_Flag_No_Max, "7", Parse_OK, 7},
        {"float rounds", 4, nullptr, nullptr, 0, "0.1", Parse_OK, double(0.1f)},
        {"size 2 stores nothing", 2, nullptr, nullptr, 0, "3", Parse_OK, none},
        {"1,5 reads as 1", 8, nullptr, nullptr, 0, "1,5", Parse_OK, 1},
        {"leading +", 8, nullptr, nullptr, 0, "+2.5e-1", Parse_OK, 0.25},
        // Digits beyond what 64 bits count: the value of all of them, never a wrapped count.
        {"2^64+1 double", 8, nullptr, nullptr, 0, "18446744073709551617", Parse_OK, 18446744073709551617.0},
        {"2^64+1 float", 4, nullptr, nullptr, 0, "18446744073709551617", Parse_OK, 18446744073709551617.0},
        {"-(2^64+1)", 8, nullptr, nullptr, 0, "-18446744073709551617", Parse_OK, -18446744073709551617.0},
        {"20 digits around a point", 8, nullptr, nullptr, 0, "1844674407370955161.7", Parse_OK,
         1844674407370955161.7},
    };
    // clang-format on
    for (const FloatCase& c : cases) {
        ParseVar table[] = {
            {"v", Parse_Type_Float, 0, c.size, {c.minimum}, {c.maximum}, {}, nullptr, nullptr, c.flags}, {}};
        union {
            float f;
            double d;
            unsigned char bytes[8];
        } slot;
        std::memset(slot.bytes, 0x5A, 8);
        ParseOutcome outcome = ParseText("v = " + c.value, table, &slot);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        unsigned char untouched[8];
        std::memset(untouched, 0x5A, 8);
        if (std::isnan(c.stored))
            EXPECT_EQ(std::memcmp(slot.bytes, untouched, 8), 0) << c.what;
        else if (c.size == 4)
            EXPECT_EQ(slot.f, static_cast<float>(c.stored)) << c.what;
        else
            EXPECT_EQ(slot.d, c.stored) << c.what;
    }
}

// What a Float entry holds afterwards, beyond a plain value.
enum class Held { Untouched, Value, NaN };

struct FloatEdgeCase {
    const char* what;
    uint64_t size;
    const void* minimum;
    const void* maximum;
    uint32_t flags;
    std::string value;
    ParseResult result;
    Held held;
    double stored = 0;  // for Held::Value
};

// A finite text never ends as an infinity, and a NaN passes no limit that is checked; the
// words of the infinities and of NaN, with their sign, are values like any other.
TEST(ReadValue, FloatsBeyondTheirTypeAndNotANumber) {
    static const float kFloatZero = 0.0f, kFloatTen = 10.0f, kFloatMax = FLT_MAX;
    static const double kDoubleOne = 1.0, kDoubleTwo = 2.0;
    const double inf = std::numeric_limits<double>::infinity();
    const uint32_t noLimits = Parse_Flag_No_Min | Parse_Flag_No_Max;
    const uint32_t lenient = Parse_Flag_Lenient;
    // clang-format off
    const std::vector<FloatEdgeCase> cases = {
        // Beyond the largest finite value of the entry's type: out of range whatever the flags.
        {"1e39 float", 4, nullptr, nullptr, 0, "1e39", Parse_Error_Too_Large, Held::Untouched},
        {"-1e39 float", 4, nullptr, nullptr, 0, "-1e39", Parse_Error_Too_Small, Held::Untouched},
        {"1e39 float no max", 4, nullptr, nullptr, Parse_Flag_No_Max, "1e39", Parse_Error_Too_Large, Held::Untouched},
        {"1e39 float with limits, none checked", 4, &kFloatZero, &kFloatTen, noLimits, "1e39",
         Parse_Error_Too_Large, Held::Untouched},
        {"1e999 double", 8, nullptr, nullptr, 0, "1e999", Parse_Error_Too_Large, Held::Untouched},
        {"-1e999 double no min", 8, nullptr, nullptr, Parse_Flag_No_Min, "-1e999", Parse_Error_Too_Small,
         Held::Untouched},
        {"hex 0x1p1024 double", 8, nullptr, nullptr, 0, "0x1p1024", Parse_Error_Too_Large, Held::Untouched},
        {"1e39 is a double", 8, nullptr, nullptr, 0, "1e39", Parse_OK, Held::Value, 1e39},
        // Leniency clamps to the largest finite value, then the entry's own limits apply.
        {"1e39 float lenient", 4, nullptr, nullptr, lenient, "1e39", Parse_OK, Held::Value, FLT_MAX},
        {"-1e39 float lenient", 4, nullptr, nullptr, lenient, "-1e39", Parse_OK, Held::Value, -FLT_MAX},
        {"1e999 double lenient", 8, nullptr, nullptr, lenient, "1e999", Parse_OK, Held::Value, DBL_MAX},
        {"-1e999 double lenient", 8, nullptr, nullptr, lenient | Parse_Flag_No_Min, "-1e999", Parse_OK,
         Held::Value, -DBL_MAX},
        {"1e39 float lenient up to 10", 4, nullptr, &kFloatTen, lenient, "1e39", Parse_OK, Held::Value, 10},
        // The largest finite values themselves are in range.
        {"3.4028235e38 float", 4, nullptr, nullptr, 0, "3.4028235e38", Parse_OK, Held::Value, FLT_MAX},
        {"-3.4028235e38 float", 4, nullptr, nullptr, 0, "-3.4028235e38", Parse_OK, Held::Value, -FLT_MAX},
        {"FLT_MAX up to FLT_MAX", 4, nullptr, &kFloatMax, 0, "3.40282346638528859811704183484516925440e+38",
         Parse_OK, Held::Value, FLT_MAX},
        {"1.7976931348623157e308 double", 8, nullptr, nullptr, 0, "1.7976931348623157e308", Parse_OK,
         Held::Value, DBL_MAX},
        // The signed words of the infinities are infinities, and limits see them as any value.
        {"+inf float", 4, nullptr, nullptr, 0, "+inf", Parse_OK, Held::Value, inf},
        {"-inf double", 8, nullptr, nullptr, 0, "-inf", Parse_OK, Held::Value, -inf},
        {"+Infinity double", 8, nullptr, nullptr, 0, "+Infinity", Parse_OK, Held::Value, inf},
        {"+inf up to 10", 4, &kFloatZero, &kFloatTen, 0, "+inf", Parse_Error_Too_Large, Held::Untouched},
        {"-inf lenient in 1..2", 8, &kDoubleOne, &kDoubleTwo, lenient, "-inf", Parse_OK, Held::Value, 1},
        {"inf without a sign is no number", 8, nullptr, nullptr, 0, "inf", Parse_Error_Number, Held::Untouched},
        // NaN: kept without limits, refused by every limit that is checked.
        {"+nan float", 4, nullptr, nullptr, 0, "+nan", Parse_OK, Held::NaN},
        {"-nan double", 8, nullptr, nullptr, 0, "-nan", Parse_OK, Held::NaN},
        {"-nan in 0..10", 4, &kFloatZero, &kFloatTen, 0, "-nan", Parse_Error_Number, Held::Untouched},
        {"+nan in 1..2 lenient", 8, &kDoubleOne, &kDoubleTwo, lenient, "+nan", Parse_Error_Number,
         Held::Untouched},
        {"+nan up to 10, no min", 4, nullptr, &kFloatTen, Parse_Flag_No_Min, "+nan", Parse_Error_Number,
         Held::Untouched},
        {"+nan from 1, no max", 8, &kDoubleOne, nullptr, Parse_Flag_No_Max, "+nan", Parse_Error_Number,
         Held::Untouched},
        {"+nan in 1..2, neither checked", 8, &kDoubleOne, &kDoubleTwo, noLimits, "+nan", Parse_OK, Held::NaN},
    };
    // clang-format on
    for (const FloatEdgeCase& c : cases) {
        ParseVar table[] = {
            {"v", Parse_Type_Float, 0, c.size, {c.minimum}, {c.maximum}, {}, nullptr, nullptr, c.flags}, {}};
        union {
            float f;
            double d;
            unsigned char bytes[8];
        } slot;
        std::memset(slot.bytes, 0x5A, 8);
        ParseOutcome outcome = ParseText("v = " + c.value + "\r\n", table, &slot);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        const double held = c.size == 4 ? static_cast<double>(slot.f) : slot.d;
        switch (c.held) {
        case Held::Untouched: {
            unsigned char untouched[8];
            std::memset(untouched, 0x5A, 8);
            EXPECT_EQ(std::memcmp(slot.bytes, untouched, 8), 0) << c.what;
            break;
        }
        case Held::Value: EXPECT_EQ(held, c.size == 4 ? double(float(c.stored)) : c.stored) << c.what; break;
        case Held::NaN: EXPECT_TRUE(std::isnan(held)) << c.what; break;
        }
        if (c.size == 4) {
            EXPECT_EQ(slot.bytes[4], 0x5A) << c.what << ": a float takes 4 bytes";
        }
    }
}

// Every flag and callback constant of the header goes into a cell as written, as its bits in
// the first half and 0 in the second, the way the library reads a cell's bits.
TEST(ParseCell, TakesEveryFlagAndCallbackConstantAsWritten) {
    // clang-format off
    const uint32_t constants[] = {
        Parse_Own_Stream, Parse_Write_File, Parse_Quiet, Parse_Slash_Comments, Parse_No_New_Line,
        Parse_Flag_Required, Parse_Flag_Default, Parse_Flag_Lenient, Parse_Flag_No_Max, Parse_Flag_No_Min,
        Parse_Flag_Multiple, Parse_Flag_Any_Name, Parse_Flag_Seen, Parse_Callback_Reads_Brace,
        Parse_Callback_Direct, Parse_Flag_Default | Parse_Flag_Lenient, 0x80000000u, 0xFFFFFFFFu,
    };
    constexpr ParseCell cells[] = {
        {Parse_Own_Stream}, {Parse_Write_File}, {Parse_Quiet}, {Parse_Slash_Comments}, {Parse_No_New_Line},
        {Parse_Flag_Required}, {Parse_Flag_Default}, {Parse_Flag_Lenient}, {Parse_Flag_No_Max},
        {Parse_Flag_No_Min}, {Parse_Flag_Multiple}, {Parse_Flag_Any_Name}, {Parse_Flag_Seen},
        {Parse_Callback_Reads_Brace}, {Parse_Callback_Direct}, {Parse_Flag_Default | Parse_Flag_Lenient},
        {0x80000000u}, {0xFFFFFFFFu},
    };
    // clang-format on
    static_assert(sizeof cells / sizeof cells[0] == sizeof constants / sizeof constants[0], "one cell each");
    for (size_t i = 0; i < sizeof cells / sizeof cells[0]; ++i) {
        uint32_t halves[2];
        std::memcpy(halves, &cells[i], sizeof halves);
        EXPECT_EQ(halves[0], constants[i]) << i;
        EXPECT_EQ(halves[1], 0u) << i;
    }
    constexpr ParseCell depth{Parse_Max_Depth};
    EXPECT_EQ(depth.half[0], 256);

    // The constant in its place: a value function that reads the braces itself.
    static std::string read;
    static ParseVarProc direct = [](ParseObject* parser, void*, ParseVar*) -> ParseResult {
        char value[32];
        uint64_t count = 0;
        ParseResult result = parser->ReadString(value, sizeof value, &count);
        read.assign(value, count);
        return result;
    };
    ParseVar table[] = {{"s", Parse_Type_Callback, 0, 0, {direct}, {}, {Parse_Callback_Direct}},
                        {"n", Parse_Type_Int, 0, 4, {}, {}, {}, nullptr, nullptr, Parse_Flag_Required},
                        {}};
    int32_t n = 0;
    EXPECT_EQ(ParseText("s = {a b}\nn = 3", table, &n).result, Parse_OK);
    EXPECT_EQ(read, "a b");
    EXPECT_EQ(n, 3);
}

// A process that set a locale with a decimal comma still reads 1.5 as 1.5.
TEST(ReadValue, FloatsReadTheSameInALocaleWithADecimalComma) {
    ParseOutcome outcome;
    struct {
        double scale;
        float ratio;
    } record{};
    ParseVar table[] = {{"scale", Parse_Type_Float, 0, 8}, {"ratio", Parse_Type_Float, 8, 4}, {}};
    {
        CommaLocale comma;
        if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
        outcome = ParseText("scale = 1.5\nratio = 2,75", table, &record);
    }
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(record.scale, 1.5);
    EXPECT_EQ(record.ratio, 2.0f) << "a comma ends the number as in the C locale";
}
TEST(ReadValue, FixedStrings) {
    struct Case {
        std::string value;
        ParseResult result;
        std::string stored;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"seven77", Parse_OK, "seven77"},
        {"eight888", Parse_Error_String_Length, "eight88"},
        {"{Main view}", Parse_Error_String_Length, "Main vi"},
        {"{a b}", Parse_OK, "a b"},
        {"{}", Parse_OK, ""},
        {"{ab{c}", Parse_Error_String, "ab"},
    };
    // clang-format on
    for (const Case& c : cases) {
        struct {
            char text[8];
            char after[4];
        } record;
        std::memset(&record, '#', sizeof record);
        ParseVar table[] = {{"s", Parse_Type_String, 0, 0, {uint64_t(8)}}, {}};
        ParseOutcome outcome = ParseText("s = " + c.value + "\n", table, &record);
        EXPECT_EQ(outcome.result, c.result) << c.value;
        EXPECT_EQ(std::string(record.text), c.stored) << c.value;
        EXPECT_EQ(std::string(record.after, 4), "####") << c.value;
    }
}

// Dynamic strings are kept whole, however long; each new value replaces the entry's copy,
// which the end of the parse hands to the object, leaving the table clean.
TEST(ReadValue, DynamicStringsAreKeptWholeAndLeaveTheTableClean) {
    std::string longValue;
    for (int i = 0; i < 5000; ++i) longValue += static_cast<char>('a' + i % 26);
    struct Record {
        const char* text;
    } record{};
    static std::vector<std::string> seen;
    seen.clear();
    static ParseVarProc keep = [](ParseObject*, void* data, ParseVar* entry) -> ParseResult {
        const char* text = static_cast<Record*>(data)->text;
        seen.push_back(text);
        EXPECT_EQ(entry->data2.pointer, static_cast<const void*>(text));
        return Parse_OK;
    };
    ParseVar table[] = {
        {"s", Parse_Type_String, offsetof(Record, text), 0, {0}, {}, {}, nullptr, keep, Parse_Flag_Multiple},
        {}};
    ParseOutcome outcome = ParseText("s = short\ns = {" + longValue + "}\n", table, &record);
    EXPECT_EQ(outcome.result, Parse_OK);
    EXPECT_EQ(seen, (std::vector<std::string>{"short", longValue}));
    EXPECT_EQ(table[0].data2.pointer, nullptr);
    EXPECT_TRUE(TableIsClean(table));
}

// The strings a parse hands back stay valid until ParseClose of the parser that read them: in
// the after function of the section that read them, once the parse has returned, and when the
// parse then failed. Each section's copy is its own.
TEST(ReadValue, DynamicStringsStayValidUntilParseClose) {
    struct Item {
        const char* name;
    };
    static std::vector<const char*> names;
    static ParseVarProc keep = [](ParseObject*, void* record, ParseVar*) -> ParseResult {
        const char* name = static_cast<Item*>(record)->name;
        EXPECT_NE(name, nullptr);
        names.push_back(name);
        return Parse_OK;
    };
    static ParseVar itemTable[] = {{"name", Parse_Type_String, offsetof(Item, name), 0, {0}}, {}};
    // clang-format off
    ParseVar table[] = {
        {"item", Parse_Type_Table, 0, 0, {itemTable}, {}, {}, nullptr, keep, Parse_Flag_Multiple},
        {},
    };
    // clang-format on
    struct Case {
        std::string text;
        ParseResult result;
        std::vector<std::string> names;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"item = { name = {first item} }\nitem = { name = {second item} }\nitem = { name = {third item} }\n",
         Parse_OK, {"first item", "second item", "third item"}},
        {"item = { name = {first item} }\nitem = { name = {second item} }\nitem = { name = {cut", Parse_Error_Unexpected_EOF,
         {"first item", "second item"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        names.clear();
        Item record{nullptr};
        TextParser parser(c.text);
        EXPECT_EQ(parser->Parse(table, &record), c.result) << c.text;
        ASSERT_EQ(names.size(), c.names.size()) << c.text;
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(std::string(names[i]), c.names[i]) << c.text;
            for (size_t j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]) << c.text << ": one copy each";
        }
        EXPECT_EQ(record.name, names.back()) << c.text;
        EXPECT_TRUE(TableIsClean(table)) << c.text;
        EXPECT_TRUE(TableIsClean(itemTable)) << c.text;
    }
}

}  // namespace
