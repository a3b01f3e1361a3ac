// A path text, held in memory of its own size.
#include <cstring>
#include <new>

#include "zelio.h"

ZelPath::ZelPath(const char* path) { SetPath(path); }

ZelPath::ZelPath(const ZelPath& other) { SetPath(other.mText); }

ZelPath& ZelPath::operator=(const ZelPath& other) {
    if (this != &other) SetPath(other.mText);
    return *this;
}

ZelPath::~ZelPath() { delete[] mText; }

bool ZelPath::SetPath(const char* path) {
    // The copy is made before the old text goes, so a path may be set from its own text.
    char* text = nullptr;
    size_t length = path ? std::strlen(path) : 0;
    if (length) {
        text = new (std::nothrow) char[length + 1];
        if (text) std::memcpy(text, path, length + 1);
    }
    delete[] mText;
    mText = text;
    mLength = text ? length : 0;
    return text || !length;
}

bool ZelPath::GetPath(char* buffer, uint64_t size) const {
    if (!buffer || size == 0) return false;
    if (mLength >= size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, Text(), static_cast<size_t>(mLength) + 1);
    return true;
}
