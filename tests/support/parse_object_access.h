// The library's internal readers, reached by the tests that link the library's sources.
#ifndef ZELPARSE_TEST_PARSE_OBJECT_ACCESS_H
#define ZELPARSE_TEST_PARSE_OBJECT_ACCESS_H

#include "read/char_reader.h"
#include "zelparse.h"

struct ParseObjectAccess {
    static int ReadRawChar(ParseObject* p) { return p->ReadRawChar(); }
    static void UnreadChar(ParseObject* p, int c) { p->UnreadChar(c); }
    static ParseResult GetItemName(ParseObject* p, char* buffer, uint64_t size) {
        return p->GetItemName(buffer, size);
    }
    static ParseResult SkipBlock(ParseObject* p) { return p->SkipBlock(); }
    static ParseResult SkipTo(ParseObject* p, char c) { return p->SkipTo(c); }
    static ParseResult SkipValue(ParseObject* p) { return p->SkipValue(); }
};

#endif
