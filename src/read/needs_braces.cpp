// Whether a string value must be written in braces to read back as the same bytes.
#include "../format/bytes.h"
#include "zelparse.h"

bool NeedsBraces(const char* data, uint64_t count) {
    if (!data) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    for (uint64_t i = 0; i < count; ++i)
        if (!zelparse::ByteIs(bytes[i], zelparse::kBareValueByte)) return true;
    return false;
}
