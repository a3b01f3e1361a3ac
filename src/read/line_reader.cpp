// Whole lines, as they are.
#include "bounded_text.h"
#include "char_reader.h"

using namespace zelparse;

ParseResult ParseObject::ReadLine(char* buffer, uint64_t size) {
    int c = ReadChar();
    if (c == -1) return Parse_Error_EOF;
    BoundedText text(buffer, size);
    while (!text.Full()) {
        if (c == '\n' || c == -1) {
            text.End();
            return Parse_OK;
        }
        text.Put(c);
        TakeRun(*this, kLineByte, text.Room(), text);
        c = ReadChar();
    }
    // The buffer is full. The line end that comes right here belongs to the line just read;
    // any other character is given back, so the next call goes on with it.
    if (c != '\n') UnreadChar(*this, c);
    text.End();
    return Parse_OK;
}
