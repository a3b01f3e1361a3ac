// Numbers as the writers put them in a file: the text must read back in any process, so a
// double never takes the decimal comma of the locale the host application has chosen.
#ifndef ZELPARSE_NUMBER_TEXT_H
#define ZELPARSE_NUMBER_TEXT_H

#include <cstddef>
#include <cstdint>

namespace zelparse {

// value in the "%g" style of the "C" locale, into buffer of size bytes (32 are always
// enough): the shortest of "%.6g" (what "%g" writes) to "%.17g" that the reader takes back
// as the same double, sign of zero included. The infinities are "+inf" and "-inf", a NaN
// "+nan" or, with its sign bit set, "-nan". False when the text does not fit.
bool FormatDouble(char* buffer, size_t size, double value);

}  // namespace zelparse

#endif  // ZELPARSE_NUMBER_TEXT_H
