// zelio.h - the stream and path classes that every byte of zelparse goes through.
//
// ZelIO is the abstract stream. The library ships four real streams:
//   ZelFileIO  a file on disk (binary mode on every platform),
//   ZelBufIO   a buffer over another ZelIO, for reading or for writing,
//   ZelMemIO   a stream over memory: a caller's bytes to read, or a growable buffer to write,
// and ZelPath, which holds a path text.
//
// A caller may derive its own stream from ZelIO and hand it to ParseOpen. Only Read and Write
// must be written; every other operation has a plain default.
//
//     class StdinIO : public ZelIO {
//     public:
//         const char* ClassName() const override { return "stdin"; }
//         int64_t Read(void* buffer, uint64_t count) override {
//             return static_cast<int64_t>(fread(buffer, 1, count, stdin));
//         }
//         int64_t Write(const void*, uint64_t) override { return -1; }
//     };
//
// Nothing here throws; failures are reported by return values.
#ifndef ZELIO_H
#define ZELIO_H

#include <cstdarg>
#include <cstdint>

// ZELPARSE_API marks what the shared library exports. Building the library defines
// ZELPARSE_BUILDING; users of a static build define ZELPARSE_STATIC.
#if defined(ZELPARSE_STATIC)
#define ZELPARSE_API
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(ZELPARSE_BUILDING)
#define ZELPARSE_API __declspec(dllexport)
#else
#define ZELPARSE_API __declspec(dllimport)
#endif
#else
#define ZELPARSE_API __attribute__((visibility("default")))
#endif

// ZELPARSE_INLINE_API marks an exported function defined in a header: the library exports its
// own copy, and a caller compiles the definition in (a definition cannot be imported from a DLL).
#if defined(ZELPARSE_STATIC)
#define ZELPARSE_INLINE_API
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(ZELPARSE_BUILDING)
#define ZELPARSE_INLINE_API __declspec(dllexport)
#else
#define ZELPARSE_INLINE_API
#endif
#else
#define ZELPARSE_INLINE_API __attribute__((visibility("default")))
#endif

// ZELPARSE_LOCAL keeps a private part of an exported class out of the export table. A DLL
// exports every member function of an exported class, private ones too, so the classes keep
// their private helpers in a nested struct Internal, defined in the library's sources: the
// export does not reach a nested class on Windows, and ZELPARSE_LOCAL hides it elsewhere.
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#define ZELPARSE_LOCAL __attribute__((visibility("hidden")))
#else
#define ZELPARSE_LOCAL
#endif

// Open modes: bits that combine. Reading is 2, writing a new or truncated file is 5.
enum : int32_t {
    Zel_Mode_Create = 0x1,  // create the file, or truncate it if it exists (with Zel_Mode_Write)
    Zel_Mode_Read = 0x2,
    Zel_Mode_Write = 0x4,
};

// Origins for Seek.
enum : int32_t {
    Zel_Seek_Set = 0,
    Zel_Seek_Current = 1,
    Zel_Seek_End = 2,
};

class ZelPath;

// The abstract stream.
class ZELPARSE_API ZelIO {
public:
    ZelIO() = default;
    ZelIO(const ZelIO&) = delete;
    ZelIO& operator=(const ZelIO&) = delete;

    virtual ~ZelIO();

    // A short NUL-terminated name of the stream's class; a parser over a caller's stream shows
    // it in messages in place of a file name.
    virtual const char* ClassName() const;

    // Reads up to count bytes into buffer. Returns the number read, 0 at the end of the stream,
    // -1 on failure.
    virtual int64_t Read(void* buffer, uint64_t count) = 0;

    // Writes count bytes. Returns the number written (count on success), -1 on failure.
    virtual int64_t Write(const void* data, uint64_t count) = 0;

    // Moves the position; origin is one of Zel_Seek_Set, Zel_Seek_Current, Zel_Seek_End.
    // Returns the new position, or -1 when the stream cannot seek (the default).
    virtual int64_t Seek(int64_t offset, int32_t origin);

    // Size of the stream in bytes; 0 when it has no size (the default).
    virtual int64_t GetSize();

    // Bytes consumed (reading) or produced (writing) so far; -1 when unknown (the default).
    virtual int64_t GetPosition();

    // Ends the stream's work: writes what is buffered and releases the system resource.
    // Returns false when buffered data could not be written or the close failed.
    // The default does nothing and returns true.
    virtual bool Close();

    virtual bool CanSeek() const;  // default false

    // The last failure: 0 for none (the default), else a system error number or -1.
    virtual int32_t GetError() const;
    // A short text for the last failure; the empty text for none (the default).
    virtual const char* GetErrorString() const;

    // Formats like vprintf and writes the text with Write. Returns the number of bytes
    // written, or -1 when formatting, memory or the write failed.
    int64_t VPrintf(const char* format, va_list args);
    int64_t Printf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Formats into buffer of size bytes like vsnprintf. Returns the length of the text, or a
    // negative number when formatting fails or the text does not fit (size - 1 bytes); the
    // buffer is then still terminated when size is at least 1.
    static int32_t VSPRINTF(char* buffer, int32_t size, const char* format, va_list args);

    // One byte from the stream: taken straight from the bytes the stream holds buffered
    // (mReadNext to mReadEnd) when it has some, else with one Read of one byte.
    // Returns the byte as 0 to 255, or -1 when Read did not give exactly one byte.
    int GetByte() {
        if (mReadNext != mReadEnd) return *mReadNext++;
        unsigned char byte;
        return Read(&byte, 1) == 1 ? byte : -1;
    }

    // One byte to the stream: into the free buffer space (mWriteNext to mWriteEnd) when the
    // stream offers some, else with one Write of one byte. Returns true when it was taken.
    bool PutByte(unsigned char byte) {
        if (mWriteNext != mWriteEnd) {
            *mWriteNext++ = byte;
            return true;
        }
        return Write(&byte, 1) == 1;
    }

protected:
    // Read area: buffered bytes that GetByte (and a parser's reader) may take without a call.
    // A stream that offers them counts what was taken in its GetPosition and its Read. Empty
    // by default, so a caller's own stream sees one Read per byte.
    const unsigned char* mReadNext = nullptr;
    const unsigned char* mReadEnd = nullptr;
    // Write area: free buffer space that PutByte (and a parser's writers) may fill without a
    // call. Empty by default.
    unsigned char* mWriteNext = nullptr;
    unsigned char* mWriteEnd = nullptr;

private:
    // The next byte of the read area, or -1 when it is empty (the stream itself may still
    // have more): how ParseObject's inline ReadChar takes most bytes without a call.
    int TakeBufferedByte() { return mReadNext != mReadEnd ? *mReadNext++ : -1; }

    friend class ParseObject;  // for ReadChar
    // The library's readers and writers, which work on both areas in place.
    friend struct ZelIOAreas;
};

// A file. Open with mode 2 reads an existing file, mode 5 writes a new or truncated one;
// 4 writes an existing file from its start, 6 reads and writes it, 7 does both on a new or
// truncated file. Files are always in binary mode.
class ZELPARSE_API ZelFileIO : public ZelIO {
public:
    ZelFileIO() = default;
    ~ZelFileIO() override;  // closes the file if still open

    const char* ClassName() const override;
    int64_t Read(void* buffer, uint64_t count) override;
    int64_t Write(const void* data, uint64_t count) override;
    int64_t Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override;
    int64_t GetPosition() override;
    bool Close() override;
    bool CanSeek() const override;
    int32_t GetError() const override;
    const char* GetErrorString() const override;

    // Opens the file; false when it is already open, the mode is not one of the above, the
    // path is null or names a folder, or the system refuses. GetError then gives the
    // system's error number (errno, which the Windows C runtime takes from GetLastError):
    // EISDIR for a folder on every system, ENOENT for a file that is not there, EACCES for one
    // the caller may not open.
    virtual bool Open(const char* path, int32_t mode);
    virtual bool Open(const ZelPath* path, int32_t mode);

    bool IsOpen() const { return mHandle >= 0; }

private:
    struct ZELPARSE_LOCAL Internal;

    int mHandle = -1;
    int32_t mMode = 0;
    int64_t mPosition = 0;
    int32_t mError = 0;
    const char* mErrorText = "";
};

// A buffer over another stream, for reading (mode 2) or for writing (mode 4).
//
// The buffered stream keeps the stream given to Open (GetStream gives it back) but never owns
// it: its owner destroys both. Close writes what is buffered and closes the wrapped stream;
// after Close, and in the destructor, the wrapped stream is never used again, so it may be
// destroyed first. Data still buffered when a writing stream is destroyed without Close is
// lost: always Close.
class ZELPARSE_API ZelBufIO : public ZelIO {
public:
    static const int64_t kDefaultSize = 64 * 1024;

    ZelBufIO() = default;
    ~ZelBufIO() override;

    // size is the buffer's size in bytes; -1 (or any value below 1) takes kDefaultSize.
    // False when already open, stream is null, the mode is neither 2 nor 4, or there is no
    // memory for the buffer.
    bool Open(ZelIO* stream, int64_t size, int32_t mode);

    // The stream given to Open, null before it. It stays readable after Close, so that the
    // owner can destroy it, but the buffered stream does not use it again.
    ZelIO* GetStream() const { return mStream; }

    const char* ClassName() const override;
    int64_t Read(void* buffer, uint64_t count) override;
    int64_t Write(const void* data, uint64_t count) override;
    int64_t Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override;
    int64_t GetPosition() override;
    bool Close() override;  // false when buffered data could not be written or the close failed
    bool CanSeek() const override;
    int32_t GetError() const override;
    const char* GetErrorString() const override;

private:
    struct ZELPARSE_LOCAL Internal;

    ZelIO* mStream = nullptr;
    unsigned char* mBuffer = nullptr;
    int64_t mSize = 0;
    int32_t mMode = 0;
    bool mFailed = false;  // a write to the wrapped stream failed; buffered data was lost
    int32_t mError = 0;
    const char* mErrorText = "";
};

// A stream over memory.
//
// Reading: the stream reads the caller's bytes in place; they must outlive it.
//     ZelMemIO in("width = 640\r\n", 13);
//     ParseObject* parser = ParseOpen(&in);
// Writing (the default): bytes go into a buffer that grows as needed; Data and Size give it.
//     ZelMemIO out;
//     ... write through ParseOpen(&out) ...
//     std::string text(out.Data(), out.Size());
class ZELPARSE_API ZelMemIO : public ZelIO {
public:
    ZelMemIO() = default;                       // empty, for writing
    ZelMemIO(const void* data, uint64_t size);  // reads the given bytes
    ~ZelMemIO() override;

    // Reads the given bytes from their start; a buffer written before is released.
    void OpenRead(const void* data, uint64_t size);
    // Starts writing into an empty buffer; a buffer written before is released.
    void OpenWrite();

    // The bytes of the stream: the caller's for reading, the written ones for writing.
    const char* Data() const;
    uint64_t Size() const;

    const char* ClassName() const override;
    int64_t Read(void* buffer, uint64_t count) override;
    // Writes at the position, growing the buffer; -1 for a reading stream or without memory.
    int64_t Write(const void* data, uint64_t count) override;
    int64_t Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override;
    int64_t GetPosition() override;
    bool CanSeek() const override;
    int32_t GetError() const override;
    const char* GetErrorString() const override;

private:
    struct ZELPARSE_LOCAL Internal;

    const unsigned char* mData = nullptr;  // the bytes, either the caller's or mOwned
    unsigned char* mOwned = nullptr;       // the written buffer, owned
    uint64_t mSize = 0;
    uint64_t mCapacity = 0;
    uint64_t mPosition = 0;  // for reading: where the read area starts
    bool mWriting = true;
    int32_t mError = 0;
};

// A path text.
class ZELPARSE_API ZelPath {
public:
    ZelPath() = default;
    explicit ZelPath(const char* path);
    ZelPath(const ZelPath& other);
    ZelPath& operator=(const ZelPath& other);
    ~ZelPath();

    // Stores a copy of the text; null stores the empty path. False when there is no memory,
    // which leaves the empty path.
    bool SetPath(const char* path);

    // Copies the path with its terminator into buffer. False, with the empty text in the
    // buffer when size is at least 1, when the path does not fit size bytes.
    bool GetPath(char* buffer, uint64_t size) const;

    const char* Text() const { return mText ? mText : ""; }
    uint64_t Length() const { return mLength; }

private:
    char* mText = nullptr;
    uint64_t mLength = 0;
};

#endif  // ZELIO_H
