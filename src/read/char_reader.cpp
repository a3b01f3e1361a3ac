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

// ReadChar's way when the push-back stack holds something or the stream has nothing buffered.
int ParseObject::SlowChar() {
    int c = ReadRawChar();
    if (c != '\n' && c != '\r') return c;
    return EndLine(c);
}

int ParseObject::ReadChar() { return NextChar(); }

int ParseObject::PeekChar() {
    int c = NextChar();
    UnreadChar(c);
    return c;
}
