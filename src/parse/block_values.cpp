// Values that are blocks or belong to a caller's function: Callback, Table and Container.
#include "../read/char_reader.h"
#include "../read/readers.h"
#include "parse_internal.h"

namespace zelparse {

ParseResult ReadCallbackValue(ParseObject& parser, ParseVar* entry, void* record) {
    void* target = PointerOf<void>(entry->data2);
    if (!target) target = record;
    ParseVarProc function = CellAs<ParseVarProc>(entry->data1);
    const uint32_t bits = static_cast<uint32_t>(FirstHalf(entry->data3)) & 0xFF;
    if (bits & Parse_Callback_Direct) return function(&parser, target, entry);

    int c = parser.ReadChar();
    if (c != '{') {
        UnreadChar(parser, c);
        return function(&parser, target, entry);
    }
    parser.SkipWhitespace();  // the function starts at the block's first character
    ParseResult result = function(&parser, target, entry);
    if (result == Parse_OK) {
        // Whatever the function left of the block is skipped through its closing brace.
        if (bits & Parse_Callback_Reads_Brace) UnreadChar(parser, '}');
        return SkipBlock(parser);
    }
    if (result == Parse_Error_Unsupported) UnreadChar(parser, '{');  // the loop skips the whole block
    return result;
}

// A Table or Container entry found by its own name.
ParseResult ReadBlockValue(ParseObject& parser, ParseVar* entry, void* record) {
    if (parser.ReadChar() != '{') return Parse_Error_Corrupt;
    if (entry->type == Parse_Type_Container) {
        ParseContainerProc function = CellAs<ParseContainerProc>(entry->data3);
        if (function) return function(&parser, entry, nullptr);
    }
    void* subRecord = PointerOf<void>(entry->data2);
    return ParseTable(parser, PointerOf<ParseVar>(entry->data1), subRecord ? subRecord : record);
}

// Its record is the entry's own, even when that is null.
ParseResult ParseContainer(ParseObject& parser, ParseVar* entry, const char* name) {
    if (entry->before) {
        ParseResult result = entry->before(&parser, nullptr, entry);
        if (result != Parse_OK) return result;
    }
    if (parser.ReadChar() != '{') return Parse_Error_Corrupt;
    ParseResult result;
    ParseContainerProc function = CellAs<ParseContainerProc>(entry->data3);
    if (function)
        result = function(&parser, entry, name);
    else
        result = ParseTable(parser, PointerOf<ParseVar>(entry->data1), PointerOf<void>(entry->data2));
    if (result == Parse_OK && entry->after) result = entry->after(&parser, nullptr, entry);
    return result;
}

}  // namespace zelparse
