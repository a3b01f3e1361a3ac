// The parse loop: items one after another against a table, each level ended by its end pass.
#include "../read/char_reader.h"
#include "parse_internal.h"

using namespace zelparse;

namespace {

// The order limit that marks the end pass.
const int32_t kEndPass = INT32_MAX;

// The name buffer of each level: 49 characters and the terminator.
const uint64_t kNameSize = 50;

bool IsCatchAll(const ParseVar* entry) {
    return !entry->name && entry->type == Parse_Type_Callback && (entry->flags & Parse_Flag_Any_Name);
}

// The end pass reaches the entries of merged sub-tables too: their Seen marks are cleared so
// the table serves the next parse, and their string copies are released.
void EndEntries(ParseVar* table) {
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (entry->type == Parse_Type_String && entry->data2.pointer) {
            delete[] PointerOf<char>(entry->data2);
            entry->data2.pointer = nullptr;
        }
        if (!entry->name && entry->type == Parse_Type_Table) EndEntries(PointerOf<ParseVar>(entry->data1));
    }
}

void ClearSeen(ParseVar* table) {
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        entry->flags &= ~Parse_Flag_Seen;
        if (!entry->name && entry->type == Parse_Type_Table) ClearSeen(PointerOf<ParseVar>(entry->data1));
    }
}

}  // namespace

ParseResult ParseObject::Parse(ParseVar* table, void* record) {
    ParseResult result = ParseTable(table, record);
    return result == Parse_Error_EOF ? Parse_OK : result;
}

ParseResult ParseObject::ParseTable(ParseVar* table, void* record) {
    ++mDepth;
    ParseResult result = Parse_OK;
    // A skipped value that meets the end of input inside a block leaves the block unclosed.
    auto skipValue = [this]() {
        ParseResult skipped = SkipValue();
        return skipped == Parse_Error_EOF && mDepth > 1 ? Parse_Error_Unexpected_EOF : skipped;
    };
    char word[kNameSize];
    bool containerMark = false;
    if (mDepth > Parse_Max_Depth) result = Parse_Error_Corrupt;  // nested deeper than the limit
    while (result == Parse_OK) {
        if (mAbortProc && mAbortProc(this, mAbortData) != 0) {
            result = Parse_Error_Abort;
            break;
        }
        result = GetItemName(word, sizeof word);
        if (result == Parse_Error_Corrupt) {  // a bare word
            if (EqualNoCase(word, "CONTAINER")) {
                containerMark = true;
                result = Parse_OK;
                continue;
            }
            ParseVar* bare = FindBareWordEntry(table);
            if (!bare) break;
            // What the function returns goes on through the loop as for an item name.
            result = CellAs<ParseVarProc>(bare->data1)(this, word, bare);
        }
        if (result == Parse_Error_EOF) {
            if (mDepth > 1) result = Parse_Error_Unexpected_EOF;
            break;
        }
        if (result != Parse_OK) break;
        if (IsCommentWord(word)) {
            SkipTo('\n');
            continue;  // the CONTAINER mark stays
        }
        if (word[0] == '}') {
            result = mDepth == 1 ? Parse_Error_Corrupt : Parse_OK;
            break;
        }
        ParseVar* entry = FindEntry(table, word);
        if (!entry) {
            ParseVar* container = containerMark ? FindContainerEntry(table) : nullptr;
            result = container ? ParseContainer(container, word) : skipValue();
        } else {
            if (entry->order > 0) {
                result = CheckEntries(table, record, Parse_OK, entry->order);
                if (result != Parse_OK) break;
            }
            // A catch-all lends itself the item's name while it handles the value.
            const bool borrowed = IsCatchAll(entry);
            if (borrowed) entry->name = word;
            result = ReadValue(entry, record, Read_Mode);
            if (borrowed) {
                entry->name = nullptr;
                if (result == Parse_Error_Unsupported) result = skipValue();
            }
        }
        containerMark = false;
    }
    result = CheckEntries(table, record, result, kEndPass);
    SetResult(this, result);
    --mDepth;
    return result;
}

ParseResult ParseObject::CheckEntries(ParseVar* table, void* record, ParseResult result, int32_t limit) {
    const bool endPass = limit == kEndPass;
    if (endPass) EndEntries(table);
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (result != Parse_OK && result != Parse_Error_EOF) break;
        if (entry->order >= limit || (entry->flags & Parse_Flag_Seen)) continue;
        if (entry->flags & Parse_Flag_Required) {
            result = Set_Parse_Error_Required(entry->name);
            break;
        }
        if (entry->flags & Parse_Flag_Default) result = ReadValue(entry, record, Default_Mode);
    }
    if (endPass) ClearSeen(table);
    return result;
}
