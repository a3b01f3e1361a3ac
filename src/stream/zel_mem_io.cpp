// A stream over memory. Reading keeps the unread part of the caller's bytes in the read area.
#include <cstring>
#include <new>

#include "zelio.h"

// Runs a stream over memory in one of two modes: reading walks the caller's bytes without copying
// or owning them, writing fills a buffer that the stream allocates and frees. Both open calls
// first release the previous state, which also clears the error. While reading, the position lives
// in the read pointers and mPosition only carries a seek target to them; while writing, mPosition
// is the cursor.
struct ZelMemIO::Internal {
    static void Release(ZelMemIO& io) {
        delete[] io.mOwned;
        io.mOwned = nullptr;
        io.mData = nullptr;
        io.mSize = io.mCapacity = io.mPosition = 0;
        io.mReadNext = io.mReadEnd = nullptr;
        io.mError = 0;
    }

    static void SetReadArea(ZelMemIO& io) {
        io.mReadNext = io.mData ? io.mData + io.mPosition : nullptr;
        io.mReadEnd = io.mData ? io.mData + io.mSize : nullptr;
    }
};

ZelMemIO::ZelMemIO(const void* data, uint64_t size) { OpenRead(data, size); }

ZelMemIO::~ZelMemIO() { Internal::Release(*this); }

void ZelMemIO::OpenRead(const void* data, uint64_t size) {
    Internal::Release(*this);
    mWriting = false;
    mData = static_cast<const unsigned char*>(data);
    mSize = data ? size : 0;
    Internal::SetReadArea(*this);
}

void ZelMemIO::OpenWrite() {
    Internal::Release(*this);
    mWriting = true;
}

const char* ZelMemIO::Data() const { return mData ? reinterpret_cast<const char*>(mData) : ""; }

uint64_t ZelMemIO::Size() const { return mSize; }

const char* ZelMemIO::ClassName() const { return "ZelMemIO"; }

int64_t ZelMemIO::Read(void* buffer, uint64_t count) {
    if (mWriting) {
        mError = -1;
        return -1;
    }
    uint64_t held = static_cast<uint64_t>(mReadEnd - mReadNext);
    uint64_t take = held < count ? held : count;
    if (take) std::memcpy(buffer, mReadNext, static_cast<size_t>(take));
    mReadNext += take;
    return static_cast<int64_t>(take);
}

int64_t ZelMemIO::Write(const void* data, uint64_t count) {
    if (!mWriting) {
        mError = -1;
        return -1;
    }
    if (count == 0) return 0;
    if (count > UINT64_MAX - mPosition) {
        mError = -1;
        return -1;
    }
    uint64_t end = mPosition + count;
    if (end > mCapacity) {
        // Doubling spares small writes a copy each time: a first write of 600 bytes goes 256, 512,
        // 1024. Where doubling would overflow, the capacity becomes exactly end.
        uint64_t capacity = mCapacity ? mCapacity : 256;
        while (capacity < end) capacity = capacity > UINT64_MAX / 2 ? end : capacity * 2;
        unsigned char* grown =
            capacity <= SIZE_MAX ? new (std::nothrow) unsigned char[static_cast<size_t>(capacity)] : nullptr;
        // The old buffer is still in place here, so a failed allocation loses no written bytes.
        if (!grown) {
            mError = -1;
            return -1;
        }
        if (mSize) std::memcpy(grown, mOwned, static_cast<size_t>(mSize));
        delete[] mOwned;
        mOwned = grown;
        mData = grown;
        mCapacity = capacity;
    }
    // A seek past the end leaves a gap of unset memory: with size 10 and position 15, bytes 10 to
    // 14 become zero.
    if (mPosition > mSize) std::memset(mOwned + mSize, 0, static_cast<size_t>(mPosition - mSize));
    std::memcpy(mOwned + mPosition, data, static_cast<size_t>(count));
    mPosition = end;
    if (end > mSize) mSize = end;
    return static_cast<int64_t>(count);
}

int64_t ZelMemIO::Seek(int64_t offset, int32_t origin) {
    int64_t base = origin == Zel_Seek_Set       ? 0
                   : origin == Zel_Seek_Current ? GetPosition()
                   : origin == Zel_Seek_End     ? static_cast<int64_t>(mSize)
                                                : -1;
    // An unknown origin has base -1 and fails here. The limits are tested before adding, so the
    // sum cannot overflow: from base 10, offset -11 is refused and -10 gives 0.
    if (base < 0 || offset < -base || offset > INT64_MAX - base) return -1;
    uint64_t position = static_cast<uint64_t>(base + offset);
    // A reader is held at the end, while a writer may stand past it; the size grows only with the
    // next write.
    if (!mWriting && position > mSize) position = mSize;
    mPosition = position;
    if (!mWriting) Internal::SetReadArea(*this);
    return static_cast<int64_t>(position);
}

int64_t ZelMemIO::GetSize() { return static_cast<int64_t>(mSize); }

int64_t ZelMemIO::GetPosition() {
    // Read advances only mReadNext, so mPosition can be out of date in this mode.
    if (!mWriting) return mData ? mReadNext - mData : 0;
    return static_cast<int64_t>(mPosition);
}

bool ZelMemIO::CanSeek() const { return true; }
int32_t ZelMemIO::GetError() const { return mError; }
const char* ZelMemIO::GetErrorString() const { return mError ? "memory stream failed" : ""; }
