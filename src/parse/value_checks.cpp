// Range checks and list words.
#include <cfloat>
#include <cmath>

#include "parse_internal.h"

namespace zelparse {

namespace {

// The limits of a signed integer of size bytes.
void ImplicitLimits(const ParseVar* entry, int32_t* minimum, int32_t* maximum) {
    switch (entry->size) {
    case 1:
        *minimum = -128;
        *maximum = 127;
        break;
    case 2:
        *minimum = -32768;
        *maximum = 32767;
        break;
    case 4:
        *minimum = INT32_MIN;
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

void UIntLimits(const ParseVar* entry, int64_t* minimum, int64_t* maximum) {
    *minimum = static_cast<uint32_t>(FirstHalf(entry->data1));
    *maximum = static_cast<uint32_t>(SecondHalf(entry->data1));
    if (*minimum != 0 || *maximum != 0) return;
    switch (entry->size) {
    case 1: *maximum = UINT8_MAX; break;
    case 2: *maximum = UINT16_MAX; break;
    case 4: *maximum = UINT32_MAX; break;
    default: break;
    }
}

// Compared as numbers, not as bit patterns: a negative word is below every limit.
ParseResult CheckUIntRange(const ParseVar* entry, int64_t* value, int overflow) {
    ParseResult result = CheckOverflow(entry, overflow);
    if (result != Parse_OK) return result;
    int64_t minimum, maximum;
    UIntLimits(entry, &minimum, &maximum);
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
