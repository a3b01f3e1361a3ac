// The abstract stream: default operations and formatted output.
#include <cstdio>
#include <new>

#include "zelio.h"

// Supplies what a stream does until a derived class overrides it, and turns printf-style formats
// into bytes. The defaults describe a stream that cannot seek, has size 0 and no error, and closes
// successfully. Printf passes its arguments to VPrintf, which formats the whole text before
// handing it to Write in one call.
ZelIO::~ZelIO() = default;

const char* ZelIO::ClassName() const { return "ZelIO"; }
int64_t ZelIO::Seek(int64_t, int32_t) { return -1; }
int64_t ZelIO::GetSize() { return 0; }
int64_t ZelIO::GetPosition() { return -1; }
bool ZelIO::Close() { return true; }
bool ZelIO::CanSeek() const { return false; }
int32_t ZelIO::GetError() const { return 0; }
const char* ZelIO::GetErrorString() const { return ""; }

int32_t ZelIO::VSPRINTF(char* buffer, int32_t size, const char* format, va_list args) {
    if (!buffer || size < 1 || !format) return -1;
    int length = std::vsnprintf(buffer, static_cast<size_t>(size), format, args);
    // A cut text is a failure, though its beginning stays in the buffer: with size 4, "abc"
    // returns 3 and "abcd" returns -1.
    if (length < 0 || length >= size) return -1;
    return length;
}

int64_t ZelIO::VPrintf(const char* format, va_list args) {
    if (!format) return -1;
    // Most texts fit the stack buffer; a longer one is formatted again into memory of its size.
    char local[1024];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(local, sizeof local, format, args);
    int64_t result = -1;
    if (length >= 0 && static_cast<size_t>(length) < sizeof local) {
        result = Write(local, static_cast<uint64_t>(length));
    } else if (length >= 0) {
        size_t size = static_cast<size_t>(length) + 1;
        char* text = new (std::nothrow) char[size];
        if (text && std::vsnprintf(text, size, format, again) == length)
            result = Write(text, static_cast<uint64_t>(length));
        delete[] text;
    }
    va_end(again);
    return result == length ? result : -1;
}

int64_t ZelIO::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int64_t result = VPrintf(format, args);
    va_end(args);
    return result;
}
