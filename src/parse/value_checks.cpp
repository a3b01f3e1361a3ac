// Range checks and list words.
#include <cfloat>
#include <cmath>

#include "parse_internal.h"

namespace zelparse {

namespace {

// The limits of an integer of size bytes; every limit is a signed 32-bit number, so the
// unsigned 4-byte maximum is 2147483647.
void ImplicitLimits(const ParseVar* entry, int32_t* minimum, int32_t* maximum) {
    const bool isUnsigned = entry->type == Parse_Type_UInt;
    switch (entry->size) {
    case 1:
        *minimum = isUnsigned ? 0 : -128;
        *maximum = isUnsigned ? 255 : 127;
        break;
    case 2:
        *minimum = isUnsigned ? 0 : -32768;
        *maximum = isUnsigned ? 65535 : 32767;
        break;
    case 4:
        *minimum = isUnsigned ? 0 : INT32_MIN;
        *maximum = INT32_MAX;
        break;
    default:
        *minimum = 0;
        *maximum = 0;
        break;
    }
}

// The checks every range shares: below the minimum first, then above the maximum (so with a
// minimum above the maximum a small value ends at the maximum), then leniency.
template <typename T>
ParseResult Clamp(const ParseVar* entry, T* value, T minimum, T maximum) {
    ParseResult result = Parse_OK;
    if (*value < minimum && !(entry->flags & Parse_Flag_No_Min)) {
        *value = minimum;
        result = Parse_Error_Too_Small;
    }
    if (*value > maximum && !(entry->flags & Parse_Flag_No_Max)) {
        *value = maximum;
        result = Parse_Error_Too_Large;
    }
    if (result != Parse_OK && (entry->flags & Parse_Flag_Lenient)) result = Parse_OK;
    return result;
}

// A number beyond what the entry's type can hold fails whatever No_Max and No_Min say; a
// lenient entry goes on with the saturated value the word already gave.
ParseResult CheckOverflow(const ParseVar* entry, int overflow) {
    if (overflow == 0 || (entry->flags & Parse_Flag_Lenient)) return Parse_OK;
    return overflow > 0 ? Parse_Error_Too_Large : Parse_Error_Too_Small;
}

}  // namespace

ParseResult CheckIntRange(const ParseVar* entry, int32_t* value, int overflow) {
    ParseResult result = CheckOverflow(entry, overflow);
    if (result != Parse_OK) return result;
    int32_t minimum = FirstHalf(entry->data1);
    int32_t maximum = SecondHalf(entry->data1);
    if (minimum == 0 && maximum == 0) ImplicitLimits(entry, &minimum, &maximum);
    return Clamp(entry, value, minimum, maximum);
}

// Limits compare the 32-bit pattern as a signed number, so FFFFFFFF is -1 to them.
ParseResult CheckHexRange(const ParseVar* entry, int32_t* value, int overflow) {
    ParseResult result = CheckOverflow(entry, overflow);
    if (result != Parse_OK) return result;
    int32_t minimum = FirstHalf(entry->data1);
    int32_t maximum = SecondHalf(entry->data1);
    if (minimum == 0 && maximum == 0) return Parse_OK;
    return Clamp(entry, value, minimum, maximum);
}

ParseResult CheckFloatRange(const ParseVar* entry, double* value, int overflow) {
    ParseResult result = CheckOverflow(entry, overflow);
    if (result != Parse_OK) return result;
    if (overflow != 0) {
        const double largest = entry->size == 4 ? static_cast<double>(FLT_MAX) : DBL_MAX;
        *value = overflow > 0 ? largest : -largest;
    }
    double minimum = 0.0;
    double maximum = 0.0;
    const void* low = PointerOf<const void>(entry->data1);
    const void* high = PointerOf<const void>(entry->data2);
    if (entry->size == 4) {
        if (low) minimum = static_cast<double>(*static_cast<const float*>(low));
        if (high) maximum = static_cast<double>(*static_cast<const float*>(high));
    } else {
        if (low) minimum = *static_cast<const double*>(low);
        if (high) maximum = *static_cast<const double*>(high);
    }
    if (minimum == 0.0 && maximum == 0.0) return Parse_OK;
    // A NaN is neither below nor above a limit: no limit that is checked takes it.
    const uint32_t unchecked = Parse_Flag_No_Min | Parse_Flag_No_Max;
    if (std::isnan(*value) && (entry->flags & unchecked) != unchecked) return Parse_Error_Number;
    return Clamp(entry, value, minimum, maximum);
}

ParseResult FindListWord(const ParseVar* entry, const char* word, int32_t* index) {
    const char* const* words = PointerOf<const char* const>(entry->data1);
    for (int32_t i = 0; words[i]; ++i) {
        if (EqualNoCase(words[i], word)) {
            *index = i;
            return Parse_OK;
        }
    }
    *index = FirstHalf(entry->data2);
    return (entry->flags & Parse_Flag_Lenient) ? Parse_OK : Parse_Error_List;
}

}  // namespace zelparse
