// The parse loop: the elements of a level one after another against a table, each level ended
// by its end pass.
#include "../object/object_internal.h"
#include "../read/char_reader.h"
#include "../read/readers.h"
#include "parse_internal.h"

using namespace zelparse;

namespace {

// The end of input inside a section leaves the section unclosed; at the top level it is the
// normal end of the file.
ParseResult InsideLevel(const ParseObject& parser, ParseResult result) {
    return result == Parse_Error_EOF && parser.mDepth > 1 ? Parse_Error_Unexpected_EOF : result;
}

bool Aborted(ParseObject& parser) {
    return parser.mAbortProc && parser.mAbortProc(&parser, parser.mAbortData) != 0;
}

// An item whose name and '=' have been read: the entry the name finds takes its value (a
// catch-all lending itself the name meanwhile), or, after the CONTAINER keyword, the table's
// container entry takes it; otherwise the value is skipped.
ParseResult ReadItem(ParseObject& parser, ParseVar* table, void* record, char* name, bool afterContainer) {
    ParseVar* entry = FindEntry(table, name);
    if (!entry) {
        ParseVar* container = afterContainer ? FindContainerEntry(table) : nullptr;
        if (container) return ParseContainer(parser, container, name);
        return InsideLevel(parser, SkipValue(parser));
    }
    if (entry->order > 0) {
        ParseResult result = CheckEntries(parser, table, record, Parse_OK, entry->order);
        if (result != Parse_OK) return result;
    }
    if (!IsCatchAll(entry)) return ReadValue(parser, entry, record, ValueMode::Read);
    entry->name = name;
    ParseResult result = ReadValue(parser, entry, record, ValueMode::Read);
    entry->name = nullptr;
    // A value the catch-all declines is skipped, and the parse goes on.
    return result == Parse_Error_Unsupported ? InsideLevel(parser, SkipValue(parser)) : result;
}

// The elements of one level up to its end: the end of input, its closing brace, or an error.
ParseResult ReadElements(ParseObject& parser, ParseVar* table, void* record) {
    char word[kNameSize];
    bool afterContainer = false;  // the CONTAINER keyword came last
    for (;;) {
        if (Aborted(parser)) return Parse_Error_Abort;
        Element element = NextElement(parser, word, sizeof word);
        if (element == Element::BareWord) {
            if (EqualNoCase(word, "CONTAINER")) {
                afterContainer = true;
                continue;
            }
            ParseVar* bare = FindBareWordEntry(table);
            if (!bare) return Parse_Error_Corrupt;
            ParseResult result = CellAs<ParseVarProc>(bare->data1)(&parser, word, bare);
            if (result != Parse_OK) return InsideLevel(parser, result);
            // The word goes on as a name whose '=' has been read.
            element = KindOfName(word);
        }
        switch (element) {
        case Element::End: return InsideLevel(parser, Parse_Error_EOF);
        case Element::Close: return parser.mDepth == 1 ? Parse_Error_Corrupt : Parse_OK;
        case Element::Comment: {
            // A balanced block in a comment is skipped with it (one '#' comments out a whole
            // section); one the end of input cuts off would hide every item after it.
            ParseResult result = SkipTo(parser, '\n');
            if (result == Parse_Error_Unexpected_EOF) return result;
            break;  // the CONTAINER mark stays
        }
        default: {
            ParseResult result = ReadItem(parser, table, record, word, afterContainer);
            if (result != Parse_OK) return result;
            afterContainer = false;
        }
        }
    }
}

// The end pass reaches the entries of merged sub-tables too, so that the table serves the
// next parse: their string copies go to the object, which keeps them until ParseClose for the
// records that point at them, and their Seen marks are cleared.
void HandOverCopy(ParseObject& parser, ParseVar* entry) {
    if (entry->type != Parse_Type_String || !entry->data2.pointer) return;
    ParseObjectInternal::Keep(parser, PointerOf<char>(entry->data2));
    entry->data2.pointer = nullptr;
}

void ClearSeen(ParseVar* entry) { entry->flags &= ~Parse_Flag_Seen; }

}  // namespace

ParseResult ParseObject::Parse(ParseVar* table, void* record) {
    ParseResult result = ParseTable(*this, table, record);
    return result == Parse_Error_EOF ? Parse_OK : result;
}

namespace zelparse {

ParseResult ParseTable(ParseObject& parser, ParseVar* table, void* record) {
    ++parser.mDepth;
    // A table parsed inside itself (a section of its own, a caller's function that parses it
    // again) still holds the copies its enclosing level stored in that level's record: they go
    // to the object now, so that a value read at this level never releases them.
    ForEachEntry(table, [&parser](ParseVar* entry) { HandOverCopy(parser, entry); });
    // Nested deeper than the limit, the level reads nothing.
    ParseResult result =
        parser.mDepth > kMaxDepth ? Parse_Error_Corrupt : ReadElements(parser, table, record);
    // A failed read ended the input: whatever the level made of that end, it is no normal end,
    // and no default or required entry is looked at.
    if (ReadFailed(parser)) result = Parse_Error_Invalid_File;
    result = CheckEntries(parser, table, record, result, kEndPass);
    ParseObject::SetResult(&parser, result);
    --parser.mDepth;
    return result;
}

ParseResult CheckEntries(ParseObject& parser, ParseVar* table, void* record, ParseResult result,
                         int32_t limit) {
    const bool endPass = limit == kEndPass;
    if (endPass) ForEachEntry(table, [&parser](ParseVar* entry) { HandOverCopy(parser, entry); });
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (result != Parse_OK && result != Parse_Error_EOF) break;
        if (entry->order >= limit || (entry->flags & Parse_Flag_Seen)) continue;
        if (entry->flags & Parse_Flag_Required) {
            result = parser.Set_Parse_Error_Required(entry->name);
            break;
        }
        if (entry->flags & Parse_Flag_Default) result = ReadValue(parser, entry, record, ValueMode::Default);
    }
    if (endPass) ForEachEntry(table, ClearSeen);
    return result;
}

}  // namespace zelparse
