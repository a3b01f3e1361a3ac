// A buffer over another stream. Reading keeps the buffered bytes in the read area, so GetByte
// takes them without a call; writing offers the free space as the write area for PutByte.
#include <cstring>
#include <new>

#include "zelio.h"

// These helpers need the private state that the public methods share. mMode 0 means not open. When
// reading, the bytes from mReadNext to mReadEnd are fetched but not yet taken. When writing, the
// bytes from mBuffer to mWriteNext wait to be flushed, and the space from there to mWriteEnd is
// free.
struct ZelBufIO::Internal {
    // Frees the buffer and ends the stream's work; mStream stays for GetStream but is never
    // used again.
    static void Release(ZelBufIO& io) {
        delete[] io.mBuffer;
        io.mBuffer = nullptr;
        io.mSize = 0;
        io.mMode = 0;
        io.mReadNext = io.mReadEnd = nullptr;
        io.mWriteNext = io.mWriteEnd = nullptr;
    }

    // Loops because the stream may take fewer bytes than it was offered. A result of 0 counts as
    // failure too, so a stream that takes nothing cannot keep the loop running.
    static bool WriteThrough(ZelBufIO& io, const unsigned char* data, uint64_t count) {
        uint64_t done = 0;
        while (done < count) {
            int64_t put = io.mStream->Write(data + done, count - done);
            if (put <= 0) {
                // The bytes are lost: refuse every later write, and Close reports it.
                io.mFailed = true;
                io.mError = io.mStream->GetError() ? io.mStream->GetError() : -1;
                io.mErrorText = "write failed";
                // Equal ends leave no free space, so nothing more can be put in the area without a
                // call.
                io.mWriteNext = io.mWriteEnd = io.mBuffer;
                return false;
            }
            done += static_cast<uint64_t>(put);
        }
        return true;
    }

    static bool Flush(ZelBufIO& io) {
        if (io.mMode != Zel_Mode_Write) return true;
        if (io.mFailed) return false;
        uint64_t pending = static_cast<uint64_t>(io.mWriteNext - io.mBuffer);
        // Emptied before the write, so that no later flush sends the same bytes again.
        io.mWriteNext = io.mBuffer;
        return WriteThrough(io, io.mBuffer, pending);
    }
};

// Frees the buffer without flushing it: buffered writes reach the stream only if Close, or a Seek,
// ran before.
ZelBufIO::~ZelBufIO() { Internal::Release(*this); }

const char* ZelBufIO::ClassName() const { return "ZelBufIO"; }

// Takes exactly one direction, and only while not open. The stream is borrowed: it is used until
// Close and never deleted here, so it must outlive that use.
bool ZelBufIO::Open(ZelIO* stream, int64_t size, int32_t mode) {
    if (mMode || !stream || (mode != Zel_Mode_Read && mode != Zel_Mode_Write)) return false;
    if (size < 1) size = kDefaultSize;
    unsigned char* buffer = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    if (!buffer) return false;
    mStream = stream;
    mBuffer = buffer;
    mSize = size;
    mMode = mode;
    mFailed = false;
    mError = 0;
    mErrorText = "";
    mReadNext = mReadEnd = buffer;
    if (mode == Zel_Mode_Write) {
        mWriteNext = buffer;
        mWriteEnd = buffer + size;
    }
    return true;
}

// With a buffer of 8 and 3 bytes held, a request for 20 copies the 3 and reads the other 17
// directly. A request for 5 copies the 3, refills the buffer and takes 2 from it.
int64_t ZelBufIO::Read(void* buffer, uint64_t count) {
    if (mMode != Zel_Mode_Read) return -1;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    uint64_t done = 0;
    while (done < count) {
        uint64_t held = static_cast<uint64_t>(mReadEnd - mReadNext);
        if (held > 0) {
            uint64_t take = held < count - done ? held : count - done;
            std::memcpy(out + done, mReadNext, static_cast<size_t>(take));
            mReadNext += take;
            done += take;
            continue;
        }
        int64_t got;
        if (count - done >= static_cast<uint64_t>(mSize)) {
            // A request at least as large as the buffer goes straight to the stream.
            got = mStream->Read(out + done, count - done);
            if (got > 0) done += static_cast<uint64_t>(got);
        } else {
            got = mStream->Read(mBuffer, static_cast<uint64_t>(mSize));
            mReadNext = mBuffer;
            mReadEnd = mBuffer + (got > 0 ? got : 0);
        }
        // Zero is the end of the data. After a failure, bytes already copied are still returned
        // and the error is only recorded; -1 is for a read that got nothing.
        if (got <= 0) {
            if (got < 0) {
                mError = mStream->GetError() ? mStream->GetError() : -1;
                mErrorText = "read failed";
                if (done == 0) return -1;
            }
            break;
        }
    }
    return static_cast<int64_t>(done);
}

int64_t ZelBufIO::Write(const void* data, uint64_t count) {
    if (mMode != Zel_Mode_Write || mFailed) return -1;
    if (count == 0) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    uint64_t room = static_cast<uint64_t>(mWriteEnd - mWriteNext);
    // A count equal to the room just fills the buffer. After the flush all of it is free, so any
    // count below mSize fits.
    if (count > room) {
        if (!Internal::Flush(*this)) return -1;
        if (count >= static_cast<uint64_t>(mSize)) {
            // Too large to buffer: straight to the stream, after what was buffered before.
            return Internal::WriteThrough(*this, in, count) ? static_cast<int64_t>(count) : -1;
        }
    }
    std::memcpy(mWriteNext, in, static_cast<size_t>(count));
    mWriteNext += count;
    return static_cast<int64_t>(count);
}

int64_t ZelBufIO::Seek(int64_t offset, int32_t origin) {
    if (!mMode) return -1;
    if (mMode == Zel_Mode_Write) {
        // Pending bytes belong at the old position, so they go out before the stream moves.
        if (!Internal::Flush(*this)) return -1;
    } else if (origin == Zel_Seek_Current) {
        // With the stream at 100 and 30 bytes unread, the caller stands at 70: a seek by 10
        // becomes one by -20 and lands on 80.
        offset -= mReadEnd - mReadNext;  // the stream is ahead by what is still buffered
    }
    int64_t position = mStream->Seek(offset, origin);
    // Dropped only once the seek worked; after a failed one the buffered bytes still match the
    // stream's position.
    if (mMode == Zel_Mode_Read && position >= 0) mReadNext = mReadEnd = mBuffer;
    return position;
}

int64_t ZelBufIO::GetSize() {
    if (!mMode) return 0;
    int64_t size = mStream->GetSize();
    if (mMode == Zel_Mode_Write && size >= 0) {
        // Pending bytes may reach past the stream's end: size 100, position 98 and 10 pending give
        // 108.
        int64_t end = GetPosition();
        if (end > size) size = end;
    }
    return size;
}

int64_t ZelBufIO::GetPosition() {
    if (!mMode) return -1;
    int64_t position = mStream->GetPosition();
    if (position < 0) return position;
    if (mMode == Zel_Mode_Read) return position - (mReadEnd - mReadNext);
    return position + (mWriteNext - mBuffer);
}

bool ZelBufIO::Close() {
    // A repeated Close still reports a lost write.
    if (!mMode) return !mFailed;
    // False also when an earlier write failed. The stream is closed all the same, and the write's
    // error is kept over the close's.
    bool flushed = Internal::Flush(*this);
    bool closed = mStream->Close();
    bool failed = mFailed;
    Internal::Release(*this);
    mFailed = failed;
    if (!closed && flushed) {
        mError = -1;
        mErrorText = "close failed";
    }
    return flushed && closed;
}

bool ZelBufIO::CanSeek() const { return mMode && mStream->CanSeek(); }
int32_t ZelBufIO::GetError() const { return mError; }
const char* ZelBufIO::GetErrorString() const { return mErrorText; }
