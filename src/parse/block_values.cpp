// Values that are blocks or belong to a caller's function: Callback, Table and Container.
#include "../read/char_reader.h"
#include "parse_internal.h"

using namespace zelparse;

ParseResult ParseObject::ReadCallbackValue(ParseVar* entry, void* record) {
    void* target = PointerOf<void>(entry->data2);
    if (!target) target = record;
    ParseVarProc function = CellAs<ParseVarProc>(entry->data1);
    const uint32_t bits = static_cast<uint32_t>(FirstHalf(entry->data3)) & 0xFF;
    if (bits & Parse_Callback_Direct) return function(this, target, entry);

    int c = ReadChar();
    if (c != '{') {
        UnreadChar(c);
        return function(this, target, entry);
    }
    SkipWhitespace();  // the function starts at the block's first character
    ParseResult result = function(this, target, entry);
    if (result == Parse_OK) {
        // Whatever the function left of the block is skipped through its closing brace.
        if (bits & Parse_Callback_Reads_Brace) UnreadChar('}');
        return SkipBlock();
    }
    if (result == Parse_Error_Unsupported) UnreadChar('{');  // the loop skips the whole block
    return result;
}

// A Table or Container entry found by its own name.
ParseResult ParseObject::ReadBlockValue(ParseVar* entry, void* record) {
    if (ReadChar() != '{') return Parse_Error_Corrupt;
    if (entry->type == Parse_Type_Container) {
        ParseContainerProc function = CellAs<ParseContainerProc>(entry->data3);
        if (function) return function(this, entry, nullptr);
    }
    void* subRecord = PointerOf<void>(entry->data2);
    return ParseTable(PointerOf<ParseVar>(entry->data1), subRecord ? subRecord : record);
}

// An item after the CONTAINER keyword that no entry of the table takes by name. Its record is
// the entry's own, even when that is null.
ParseResult ParseObject::ParseContainer(ParseVar* entry, const char* name) {
    if (entry->before) {
        ParseResult result = entry->before(this, nullptr, entry);
        if (result != Parse_OK) return result;
    }
    if (ReadChar() != '{') return Parse_Error_Corrupt;
    ParseResult result;
    ParseContainerProc function = CellAs<ParseContainerProc>(entry->data3);
    if (function)
        result = function(this, entry, name);
    else
        result = ParseTable(PointerOf<ParseVar>(entry->data1), PointerOf<void>(entry->data2));
    if (result == Parse_OK && entry->after) result = entry->after(this, nullptr, entry);
    return result;
}
