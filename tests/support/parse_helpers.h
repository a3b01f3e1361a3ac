// Parsing a text in memory with a table, for the parse tests.
#ifndef ZELPARSE_TEST_PARSE_HELPERS_H
#define ZELPARSE_TEST_PARSE_HELPERS_H

#include <string>

#include "support/text_parser.h"
#include "zelparse.h"

// The result of Parse and the message GetErrorString gives afterwards.
struct ParseOutcome {
    ParseResult result;
    ParseResult stored;  // the object's result after the parse
    std::string message;
    int32_t depthAfter;
};

inline ParseOutcome ParseText(const std::string& text, ParseVar* table, void* record) {
    TextParser parser(text);
    ParseOutcome outcome;
    outcome.result = parser->Parse(table, record);
    outcome.stored = parser->GetResult();
    char message[512];
    parser->GetErrorString(message, sizeof message);
    outcome.message = message;
    outcome.depthAfter = parser->mDepth;
    return outcome;
}

// Every entry of the table is as a fresh table has it: no Seen mark, no borrowed name, no
// string copy.
inline bool TableIsClean(const ParseVar* table) {
    for (const ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (entry->flags & Parse_Flag_Seen) return false;
        if (entry->type == Parse_Type_String && entry->data2.pointer) return false;
        if (entry->type == Parse_Type_Callback && (entry->flags & Parse_Flag_Any_Name) && entry->name)
            return false;
    }
    return true;
}

#endif
