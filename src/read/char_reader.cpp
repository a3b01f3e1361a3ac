// Characters: line ends folded into one line feed and counted, progress reported, and the
// push-back stack that lets a reader give back what it looked at.
#include "char_reader.h"

int ParseObject::EndLine(int c) {
    if (c == '\r') {
        // A CR LF pair is one line end; whatever follows a lone CR, the end of input too, is
        // read again next.
        int next = ReadRawChar();
        if (next != '\n') UnreadChar(next);
    }
    if (mMeterProc) {
        int32_t percent = -1;
        if (mFileSize != 0) {
            // In unsigned 64-bit arithmetic, wrapping like the stream's position does.
            uint64_t position = static_cast<uint64_t>(mIO->GetPosition());
            percent = static_cast<int32_t>(position * 100u / mFileSize);
        }
        mMeterProc(this, mMeterData, percent);
    }
    ++mLineNumber;
    return '\n';
}

int ParseObject::FinishReadChar(int c) {
    if (c < 0)
        c = ReadRawChar();  // the push-back stack, or one byte of the stream
    else if (c == zelparse::kEndOfInputByte)
        return -1;
    if (c != '\n' && c != '\r') return c;
    return EndLine(c);
}

// The library's own copy of the inline ReadChar, for the export table.
#if defined(__GNUC__)
__attribute__((used))
#endif
static int (ParseObject::*const kExportedReadChar)() = &ParseObject::ReadChar;

int ParseObject::PeekChar() {
    int c = ReadChar();
    UnreadChar(c);
    return c;
}
