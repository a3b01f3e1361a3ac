// Range checks, list words and integer stores.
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
ParseResult Clamp(const ParseVar* entry, T* value, T minimum, T maximum, bool below, bool above) {
    ParseResult result = Parse_OK;
    if ((below || *value < minimum) && !(entry->flags & Parse_Flag_No_Min)) {
        *value = minimum;
        result = Parse_Error_Too_Small;
        above = false;
    }
    if ((above || *value > maximum) && !(entry->flags & Parse_Flag_No_Max)) {
        *value = maximum;
        result = Parse_Error_Too_Large;
    }
    if (result != Parse_OK && (entry->flags & Parse_Flag_Lenient)) result = Parse_OK;
    return result;
}

}  // namespace

// A number that overflowed 32 bits is out of range whatever the limits.
ParseResult CheckIntRange(const ParseVar* entry, int32_t* value, int overflow) {
    int32_t minimum = FirstHalf(entry->data1);
    int32_t maximum = SecondHalf(entry->data1);
    if (minimum == 0 && maximum == 0) ImplicitLimits(entry, &minimum, &maximum);
    return Clamp(entry, value, minimum, maximum, overflow<0, overflow> 0);
}

ParseResult CheckHexRange(const ParseVar* entry, int32_t* value) {
    int32_t minimum = FirstHalf(entry->data1);
    int32_t maximum = SecondHalf(entry->data1);
    if (minimum == 0 && maximum == 0) return Parse_OK;
    return Clamp(entry, value, minimum, maximum, false, false);
}

ParseResult CheckFloatRange(const ParseVar* entry, double* value) {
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
    return Clamp(entry, value, minimum, maximum, false, false);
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

void StoreInt(unsigned char* destination, int32_t value, uint64_t size) {
    if (!destination) return;
    const uint32_t bits = static_cast<uint32_t>(value);
    if (size == 1) {
        uint8_t low = static_cast<uint8_t>(bits);
        std::memcpy(destination, &low, 1);
    } else if (size == 2) {
        uint16_t low = static_cast<uint16_t>(bits);
        std::memcpy(destination, &low, 2);
    } else if (size == 4) {
        std::memcpy(destination, &bits, 4);
    }
}

}  // namespace zelparse
