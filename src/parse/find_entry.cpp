// Which entry of a table takes an item name, a bare word or a container.
#include "parse_internal.h"

namespace zelparse {

// A named entry of the table itself wins; then the merged sub-tables in their order, each
// searched the same way; then the table's own catch-all.
ParseVar* FindEntry(ParseVar* table, const char* word) {
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry)
        if (entry->name && EqualNoCase(entry->name, word)) return entry;
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (!IsMergedTable(entry)) continue;
        ParseVar* found = FindEntry(PointerOf<ParseVar>(entry->data1), word);
        if (found) return found;
    }
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry)
        if (IsCatchAll(entry)) return entry;
    return nullptr;
}

namespace {

// Parse_Flag_Any_Name keeps a nameless entry out of the bare-word and container roles, and so
// does Parse_Callback_Ignore, which leaves an entry no function to take a bare word with.
ParseVar* FindNameless(ParseVar* table, int32_t type) {
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry)
        if (!entry->name && entry->type == type && !(entry->flags & Parse_Flag_Any_Name) &&
            !IgnoresItsItem(entry))
            return entry;
    return nullptr;
}

}  // namespace

ParseVar* FindBareWordEntry(ParseVar* table) { return FindNameless(table, Parse_Type_Callback); }
ParseVar* FindContainerEntry(ParseVar* table) { return FindNameless(table, Parse_Type_Container); }

}  // namespace zelparse
