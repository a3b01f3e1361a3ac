// Case-insensitive comparison out of line.
#include "ascii_case.h"

namespace zelparse {

bool EqualNoCase(const char* a, const char* b) { return SameNameNoCase(a, b); }

}  // namespace zelparse
