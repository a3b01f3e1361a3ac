// Values that are blocks or belong to a caller's function: Callback, Table and Container.
#include "../object/error_detail.h"
#include "../read/char_reader.h"
#include "../read/readers.h"
#include "../read/scan_reader.h"
#include "array_elements.h"
#include "parse_internal.h"

namespace zelparse {

namespace {

// A caller's function about to be called: when it ends the parse, the detail of its result,
// placed at mark, or, for a before or after function, where the reader stood when it returned.
struct FunctionCall {
    ParseObject& parser;
    FunctionRole role;
    const char* item;
    ReaderMark mark;
    uint32_t details = ParseObjectInternal::DetailCount(parser);
    uint32_t texts = ParseObjectInternal::CallerTextCount(parser);
    // A catch-all's item it declines is skipped and the parse goes on (unless it reads strictly):
    // no error to tell of, and nothing to record.
    bool mayDecline = false;

    ParseResult Ended(ParseResult result) const {
        if (result == Parse_OK || (mayDecline && result == Parse_Error_Unsupported)) return result;
        const bool around = role == FunctionRole::Before || role == FunctionRole::After;
        const TextSpot spot = around ? SpotHere(parser) : SpotOfMark(parser, mark);
        RecordFunctionResult(parser, result, role, item, spot, details, texts);
        return result;
    }
};

ParseResult EndInValue(ParseObject& parser, ParseResult result, uint64_t line) {
    if (result != Parse_Error_Unexpected_EOF) return result;  // a failed read: the level tells it
    DetailFacts facts{result, DetailKind::EndInValue, SpotAtEnd(parser)};
    facts.line = line;
    RecordDetail(parser, facts);
    return result;
}

// A catch-all taking an item: the loop lends it the item's name, the level's own word, for the
// call (a named entry's name is its table's).
bool IsCatchAllAtWork(const ParseObject& parser, const ParseVar* entry) {
    const ParseObjectInternal::Level* level = ParseObjectInternal::LevelOf(parser);
    return (entry->flags & Parse_Flag_Any_Name) && level && entry->name == level->item;
}

// A section's value that does not begin with '{', the character just read.
ZELPARSE_NOINLINE ParseResult NotASection(ParseObject& parser) {
    DetailFacts facts{Parse_Error_Corrupt, DetailKind::NotASection, SpotOfLastChar(parser)};
    RecordDetail(parser, facts);
    return Parse_Error_Corrupt;
}

// An array entry's function reading its element: its own refusals have details that say what
// the text did. Out of line, so that other callbacks pay nothing for it.
ZELPARSE_NOINLINE ParseResult ReadArrayElement(ParseObject& parser, const FunctionCall& call, ParseVar* entry,
                                               ParseVarProc function, void* target) {
    const ParseResult result = CallArrayFunction(parser, entry, function, target);
    if (result != Parse_OK && ParseObjectInternal::DetailCount(parser) == call.details &&
        RecordArrayRefusal(parser, entry, function, target, result, call.mark))
        return result;
    return call.Ended(result);
}

// The '{' just read, for a container's function.
ReaderMark MarkOfBrace(const ParseObject& parser) {
    ReaderMark mark = MarkHere(parser);
    if (mark.offset > 0) --mark.offset;
    return mark;
}

// A container's function, called after the '{' of its block, and the detail when it ends the
// parse, placed at that brace.
ZELPARSE_NOINLINE ParseResult CallContainer(ParseObject& parser, ParseVar* entry, ParseContainerProc function,
                                            const char* name) {
    const FunctionCall call{parser, FunctionRole::Container, name, MarkOfBrace(parser)};
    return call.Ended(function(&parser, entry, name));
}

}  // namespace

ParseResult ReadCallbackValue(ParseObject& parser, ParseVar* entry, void* record) {
    if (IgnoresItsItem(entry)) return IgnoreValue(parser);  // no function to call
    void* target = PointerOf<void>(entry->data2);
    if (!target) target = record;
    ParseVarProc function = CellAs<ParseVarProc>(entry->data1);
    const uint32_t bits = static_cast<uint32_t>(FirstHalf(entry->data3)) & 0xFF;
    FunctionCall call{parser, FunctionRole::Value, nullptr, MarkHere(parser)};
    call.mayDecline =
        IsCatchAllAtWork(parser, entry) && !(ParseObjectInternal::Strict(parser) & Parse_Strict_Unknown);
    // The function reads the stream and the stack as the character reader leaves them.
    SettleScan(parser);
    if (bits & Parse_Callback_Direct) {
        if (IsArray(entry)) return ReadArrayElement(parser, call, entry, function, target);
        return call.Ended(function(&parser, target, entry));
    }

    int c = parser.ReadChar();
    if (c != '{') {
        UnreadChar(parser, c);
        return call.Ended(function(&parser, target, entry));
    }
    parser.SkipWhitespace();  // the function starts at the block's first character
    ParseResult result = call.Ended(function(&parser, target, entry));
    if (result == Parse_OK) {
        // Whatever the function left of the block is skipped through its closing brace.
        if (bits & Parse_Callback_Reads_Brace) UnreadChar(parser, '}');
        return EndInValue(parser, SkipBlock(parser), call.mark.line);
    }
    if (result == Parse_Error_Unsupported) UnreadChar(parser, '{');  // the loop skips the whole block
    return result;
}

// A Table or Container entry found by its own name. The steps that call a caller's function
// are out of line, so that the frame of every nesting level of sections stays small.
ParseResult ReadBlockValue(ParseObject& parser, ParseVar* entry, void* record) {
    if (parser.ReadChar() != '{') return NotASection(parser);
    if (entry->type == Parse_Type_Container) {
        ParseContainerProc function = CellAs<ParseContainerProc>(entry->data3);
        if (function) return CallContainer(parser, entry, function, nullptr);
    }
    void* subRecord = PointerOf<void>(entry->data2);
    return ParseTable(parser, PointerOf<ParseVar>(entry->data1), subRecord ? subRecord : record);
}

// Its record is the entry's own, even when that is null. The functions' errors name the item
// after the keyword.
ParseResult ParseContainer(ParseObject& parser, ParseVar* entry, const char* name) {
    if (entry->before) {
        const FunctionCall call{parser, FunctionRole::Before, name, {}};
        SettleScan(parser);
        ParseResult result = call.Ended(entry->before(&parser, nullptr, entry));
        if (result != Parse_OK) return result;
    }
    if (parser.ReadChar() != '{') return NotASection(parser);
    ParseResult result;
    ParseContainerProc function = CellAs<ParseContainerProc>(entry->data3);
    if (function)
        result = CallContainer(parser, entry, function, name);
    else
        result = ParseTable(parser, PointerOf<ParseVar>(entry->data1), PointerOf<void>(entry->data2));
    if (result == Parse_OK && entry->after) {
        const FunctionCall call{parser, FunctionRole::After, name, {}};
        SettleScan(parser);
        result = call.Ended(entry->after(&parser, nullptr, entry));
    }
    return result;
}

}  // namespace zelparse
