// The scene every library of the comparison reads and writes: sections of an int, a double, a
// bool, a bare word, a string with spaces and a nested section of two ints, the same values
// in each library's own syntax. Each library parses its file into Record values, one section
// at a time, and folds each record into a Checksum; the checksums of all libraries must equal
// the one the generator computes from the values themselves.
#ifndef ZELPARSE_COMPARE_SCENE_H
#define ZELPARSE_COMPARE_SCENE_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace compare {

struct Geometry {
    int32_t x;
    int32_t y;
};

struct Record {
    int32_t id;
    double scale;
    bool visible;
    char name[32];  // a bare word
    char note[64];  // a text with spaces
    Geometry geometry;
};

// The values of section i.
void MakeRecord(uint64_t i, Record* record);

// The shortest text that reads back as the double (std::to_chars), into buffer; its length.
int DoubleText(double value, char* buffer, int size);

// Copies a text of length bytes into a fixed field, cut to fit, always terminated.
template <size_t N>
void CopyText(char (&field)[N], const char* text, size_t length) {
    if (length > N - 1) length = N - 1;
    for (size_t i = 0; i < length; ++i) field[i] = text[i];
    field[length] = '\0';
}

// FNV-1a over every value of every record in order: the id and the coordinates as 4 bytes
// each, the double's bit pattern, the bool as one byte, each text with its terminator.
class Checksum {
public:
    // Never inlined: callgrind leaves it out of the counts.
    __attribute__((noinline)) void Add(const Record& record);
    uint64_t Value() const { return mHash; }
    uint64_t Count() const { return mCount; }

private:
    void Bytes(const void* data, size_t size);

    uint64_t mHash = 14695981039346656037ull;
    uint64_t mCount = 0;
};

// The formats, one per library, each as that library's own writer lays it out.
enum class Format { Zelparse, Json, Libconfig, Libconfuse, Ini };

const char* FormatExtension(Format format);

// Writes records 0 to count - 1 in the format to path; false when the file cannot be written.
bool WriteScene(Format format, const std::string& path, uint64_t count);

// The number of sections whose zelparse text first reaches bytes, without writing it.
uint64_t SectionsForSize(uint64_t bytes);

}  // namespace compare

#endif  // ZELPARSE_COMPARE_SCENE_H
