// The library's internal readers, reached by the tests that link the library's sources.
#ifndef ZELPARSE_TEST_PARSE_OBJECT_ACCESS_H
#define ZELPARSE_TEST_PARSE_OBJECT_ACCESS_H

#include "read/char_reader.h"
#include "zelparse.h"

// Forwards calls to the ParseObject methods of the same names, so that a test can run one reading
// or writing step alone. Nothing is stored here: whatever a step changes stays in the caller's
// object, so the order of calls is the test's to keep. No pointer is checked before use, so p must
// point to a live object.
struct ParseObjectAccess {
    static int ReadRawChar(ParseObject* p) { return p->ReadRawChar(); }
    static void UnreadChar(ParseObject* p, int c) { p->UnreadChar(c); }
    static ParseResult GetItemName(ParseObject* p, char* buffer, uint64_t size) {
        return p->GetItemName(buffer, size);
    }
    static ParseResult SkipBlock(ParseObject* p) { return p->SkipBlock(); }
    static ParseResult SkipTo(ParseObject* p, char c) { return p->SkipTo(c); }
    static ParseResult SkipValue(ParseObject* p) { return p->SkipValue(); }

    // The writers' own steps.
    static ParseResult PutChar(ParseObject* p, char c) { return p->PutChar(c); }
    static ParseResult PutString(ParseObject* p, const char* text) { return p->PutString(text); }
    // The text goes in as an argument, not as the format, so a percent sign in it is plain data:
    // "5%d" is formatted as those three characters.
    static ParseResult PutFormat(ParseObject* p, const char* text) { return p->PutFormat("%s", text); }
    static ParseResult PutIndent(ParseObject* p) { return p->PutIndent(); }
    static ParseResult PutNewLine(ParseObject* p) { return p->PutNewLine(); }
    // The length is the caller's and is not measured here, so it must not exceed the bytes that
    // data holds.
    static ParseResult PutEscaped(ParseObject* p, const char* data, uint64_t length) {
        return p->PutEscaped(data, length);
    }
    static ParseResult PutBraced(ParseObject* p, const char* data, uint64_t length) {
        return p->PutBraced(data, length);
    }
    static ParseResult PutValue(ParseObject* p, const char* text) { return p->PutValue(text); }
};

#endif
