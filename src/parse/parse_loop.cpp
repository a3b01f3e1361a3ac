// The parse loop: the elements of a level one after another against a table, each level ended
// by its end pass.
#include "../format/words.h"
#include "../object/error_detail.h"
#include "../object/object_internal.h"
#include "../read/char_reader.h"
#include "../read/element_scan.h"
#include "../read/readers.h"
#include "../read/scan_reader.h"
#include "brace_words.h"
#include "level_entries.h"
#include "parse_internal.h"

using namespace zelparse;

namespace {

// The end of input inside a section leaves the section unclosed; at the top level it is the
// normal end of the file.
ParseResult InsideLevel(const ParseObject& parser, ParseResult result) {
    return result == Parse_Error_EOF && parser.mDepth > 1 ? Parse_Error_Unexpected_EOF : result;
}

bool Aborted(ParseObject& parser) {
    if (!parser.mAbortProc) return false;
    SettleScan(parser);
    return parser.mAbortProc(&parser, parser.mAbortData) != 0;
}

// The input ended inside the innermost level: its section is left open. The detail-making
// steps are out of line, so that the frame of every nesting level stays small.
// A word inside it that took in a '}' is the likely cause.
ZELPARSE_NOINLINE ParseResult EndInSection(ParseObject& parser) {
    DetailFacts facts{Parse_Error_Unexpected_EOF, DetailKind::EndInSection, SpotAtEnd(parser)};
    facts.line = ParseObjectInternal::LevelOf(parser)->openLine;
    BraceWord braceWord;
    if (BraceWordAtEnd(parser, &braceWord)) facts.braceWord = &braceWord;
    RecordDetail(parser, facts);
    return Parse_Error_Unexpected_EOF;
}

// The input ended inside a block that the comment at line opened.
ZELPARSE_NOINLINE ParseResult EndInComment(ParseObject& parser, uint64_t line) {
    DetailFacts facts{Parse_Error_Unexpected_EOF, DetailKind::EndInComment, SpotAtEnd(parser)};
    facts.line = line;
    RecordDetail(parser, facts);
    return Parse_Error_Unexpected_EOF;
}

// The value of an item nothing takes, from its first character, skipped: a block the end of
// input cuts off is the value's end of file, the rest of the line running into it that of
// the level.
ZELPARSE_NOINLINE ParseResult SkipUnread(ParseObject& parser) {
    const uint64_t line = parser.mLineNumber;
    const ParseResult skipped = SkipValue(parser);
    const ParseResult result = InsideLevel(parser, skipped);
    if (result != Parse_Error_Unexpected_EOF) return result;
    if (skipped != Parse_Error_Unexpected_EOF) return EndInSection(parser);
    DetailFacts facts{result, DetailKind::EndInValue, SpotAtEnd(parser)};
    facts.line = line;
    RecordDetail(parser, facts);
    return result;
}

// Reading strictly, an item no entry takes: its detail suggests the entry of the table level
// nearest to its name.
ZELPARSE_NOINLINE ParseResult UnknownItem(ParseObject& parser, ParseVar* table, const char* name) {
    const ParseObjectInternal::Level* level = ParseObjectInternal::LevelOf(parser);
    DetailFacts facts{Parse_Error_Unsupported, DetailKind::UnknownItem,
                      level->passedOn ? level->bareSpot : SpotOfName(parser, name, kNameSize)};
    facts.other = NearestName(table, name);
    RecordDetail(parser, facts);
    return Parse_Error_Unsupported;
}

// ReadValue's steps for an entry without functions, not a second value of one that takes one,
// from the scan that passed its name and '=': a word read on from the scan; a string, or a
// table's section, once the scan is taken (past the '{'). False where ReadValue reads the value.
ZELPARSE_ALWAYS_INLINE bool ReadPlainValue(ParseObject& parser, ParseVar* entry, void* record, AreaScan& scan,
                                           ParseResult* result) {
    if (entry->before || entry->after) return false;
    if ((entry->flags & Parse_Flag_Seen) && !(entry->flags & Parse_Flag_Multiple)) return false;
    unsigned char* destination = record ? static_cast<unsigned char*>(record) + entry->offset : nullptr;
    switch (entry->type) {
    ZELPARSE_WORD_TYPE_CASES:
        entry->flags |= Parse_Flag_Seen;
        *result = ReadTokenValue(parser, entry, destination, &scan);
        return true;
    case Parse_Type_String:
        entry->flags |= Parse_Flag_Seen;
        scan.TakeLeaving(parser);
        *result = ReadStringValue(parser, entry, destination);
        return true;
    case Parse_Type_Table: {
        if (*scan.At() != '{') return false;
        entry->flags |= Parse_Flag_Seen;
        scan.Step();
        scan.Take(parser);
        void* subRecord = PointerOf<void>(entry->data2);
        *result = ParseTable(parser, PointerOf<ParseVar>(entry->data1), subRecord ? subRecord : record);
        return true;
    }
    default: return false;
    }
}

// An item whose name and '=' have been read: the entry the name finds takes its value (a
// catch-all lending itself the name meanwhile), or, after the CONTAINER keyword, the table's
// container entry takes it; otherwise the value is skipped. A name a bare-word function
// passed on has the place of its word in the level, as it has no '=' to find it by. Given the
// scan that passed the name and its '=', a plain word is read on from it, and what it passed
// is taken first for every other value.
ZELPARSE_ALWAYS_INLINE ParseResult ReadItem(ParseObject& parser, ParseVar* table, void* record, char* name,
                                            bool afterContainer, AreaScan* value = nullptr) {
    const ParseObjectInternal::Level* level = ParseObjectInternal::LevelOf(parser);
    const TableIndex* index = level->index;
    ParseVar* entry = index && !level->tables->Lending() ? index->FindInBuffer(name) : FindEntry(table, name);
    if (value) {
        ParseResult result;
        if (entry && entry->order <= 0 && ReadPlainValue(parser, entry, record, *value, &result))
            return result;
        value->TakeLeaving(parser);
    }
    if (!entry) {
        ParseVar* container = afterContainer ? FindContainerEntry(table) : nullptr;
        if (container) return ParseContainer(parser, container, name);
        if (ParseObjectInternal::Strict(parser) & Parse_Strict_Unknown)
            return UnknownItem(parser, table, name);
        return SkipUnread(parser);
    }
    if (entry->order > 0) {
        ParseResult result = CheckEntries(parser, table, record, Parse_OK, entry->order);
        if (result != Parse_OK) return result;
    }
    if (!IsCatchAll(entry)) return ReadValue(parser, entry, record, ValueMode::Read);
    entry->name = name;
    TableCache* tables = level->tables;
    if (tables) tables->Lend();
    ParseResult result = ReadValue(parser, entry, record, ValueMode::Read);
    if (tables) tables->EndLend();
    entry->name = nullptr;
    // A value the catch-all declines is skipped, and the parse goes on (reading strictly, it
    // ends the parse, as an item nothing takes).
    if (result != Parse_Error_Unsupported || (ParseObjectInternal::Strict(parser) & Parse_Strict_Unknown))
        return result;
    return SkipUnread(parser);
}

ZELPARSE_NOINLINE ParseResult Record(ParseObject& parser, ParseResult code, DetailKind kind, TextSpot spot,
                                     const char* item) {
    DetailFacts facts{code, kind, spot};
    facts.item = item;
    RecordDetail(parser, facts);
    return code;
}

// Where a detail Report makes is placed.
enum class At {
    Reader,    // where the reader stands
    Brace,     // the '{' just read
    Word,      // the word just read
    BareWord,  // the bare word the level's function passed on
};

// Record for the steps of the loop itself, which recurses: the place is found out of its frame.
ZELPARSE_NOINLINE ParseResult Report(ParseObject& parser, ParseResult code, DetailKind kind, At at,
                                     const char* word = nullptr) {
    TextSpot spot = ParseObjectInternal::LevelOf(parser)->bareSpot;
    if (at == At::Reader) spot = SpotHere(parser);
    if (at == At::Brace) spot = SpotOfBrace(parser);
    if (at == At::Word) spot = SpotOfWord(parser, word, kNameSize);
    return Record(parser, code, kind, spot, nullptr);
}

// A bare word that a bare-word function takes: its place, found before the function reads
// on, is kept in the level for the messages about the name it may go on as.
ZELPARSE_NOINLINE ParseResult TakeBareWord(ParseObject& parser, ParseVar* table, char* word,
                                           ParseObjectInternal::Level& level, TextSpot placed) {
    level.bareSpot = placed.line != 0 ? placed : SpotOfWord(parser, word, kNameSize);
    ParseVar* bare = FindBareWordEntry(table);
    if (!bare) return Record(parser, Parse_Error_Corrupt, DetailKind::BareWord, level.bareSpot, nullptr);
    const uint32_t details = ParseObjectInternal::DetailCount(parser);
    const uint32_t texts = ParseObjectInternal::CallerTextCount(parser);
    SettleScan(parser);
    const ParseResult result = InsideLevel(parser, CellAs<ParseVarProc>(bare->data1)(&parser, word, bare));
    if (result != Parse_OK && result != Parse_Error_EOF)
        RecordFunctionResult(parser, result, FunctionRole::BareWord, nullptr, level.bareSpot, details, texts);
    return result;
}

// The elements of one level up to its end: the end of input, its closing brace, or an error.
// The level names the item being read by the name buffer.
ZELPARSE_ALWAYS_INLINE ParseResult ReadElements(ParseObject& parser, ParseVar* table, void* record,
                                                ParseObjectInternal::Level& level) {
    static_assert(kNameSize >= TableIndex::kHeadSize, "FindInBuffer reads the name buffer's first bytes");
    char word[kNameSize];
    std::memset(word, 0, TableIndex::kHeadSize);  // FindInBuffer reads the first bytes whole
    level.item = word;
    bool afterContainer = false;  // the CONTAINER keyword came last
    for (;;) {
        if (Aborted(parser)) return Report(parser, Parse_Error_Abort, DetailKind::Aborted, At::Reader);
        AreaScan value;
        // The name's place, when the reader found it before it looked on for its '=' (which
        // may lie further on than the bytes it keeps behind it): line 0 for none.
        TextSpot placed{0, 0};
        Element element = ScanElement(parser, word, sizeof word, &value, &placed);
        if (element == Element::BareWord) {
            if (IsContainerWord(word)) {
                afterContainer = true;
                continue;
            }
            ParseResult result = TakeBareWord(parser, table, word, level, placed);
            if (result != Parse_OK) return result;
            // The word goes on as a name whose '=' has been read.
            element = KindOfName(word);
            if (element == Element::Name) {
                level.passedOn = true;
                result = ReadItem(parser, table, record, word, afterContainer);
                level.passedOn = false;
                if (result != Parse_OK) return result;
                afterContainer = false;
                continue;
            }
            if (element == Element::Close && parser.mDepth == 1)
                return Report(parser, Parse_Error_Corrupt, DetailKind::StrayClose, At::BareWord);
        }
        switch (element) {
        case Element::End: return parser.mDepth > 1 ? EndInSection(parser) : Parse_Error_EOF;
        case Element::Close:
            if (parser.mDepth != 1) return Parse_OK;
            return Report(parser, Parse_Error_Corrupt, DetailKind::StrayClose, At::Word, word);
        case Element::Comment: {
            // A balanced block in a comment is skipped with it (one '#' comments out a whole
            // section); one the end of input cuts off would hide every item after it.
            const uint64_t line = parser.mLineNumber;
            if (SkipTo(parser, '\n') == Parse_Error_Unexpected_EOF) return EndInComment(parser, line);
            break;  // the CONTAINER mark stays
        }
        case Element::NameBeforeValue: {
            ParseResult result = ReadItem(parser, table, record, word, afterContainer, &value);
            if (result != Parse_OK) return result;
            afterContainer = false;
            break;
        }
        default: {
            // A name placed before its '=' was found is placed as a bare word passed on is.
            level.passedOn = placed.line != 0;
            if (level.passedOn) level.bareSpot = placed;
            ParseResult result = ReadItem(parser, table, record, word, afterContainer);
            level.passedOn = false;
            if (result != Parse_OK) return result;
            afterContainer = false;
        }
        }
    }
}

// The end pass reaches the entries of merged sub-tables too, so that the table serves the
// next parse: their string copies go to the object and their Seen marks are cleared.
void ClearSeen(ParseVar* entry) { entry->flags &= ~Parse_Flag_Seen; }

// A required entry not given: at the end pass the place is the '}' that closed its level (the
// end of the text at the top level); before an item of higher order, that item's name.
ZELPARSE_NOINLINE void RecordRequired(ParseObject& parser, const ParseVar* entry, ParseResult loop,
                                      bool endPass) {
    const ParseObjectInternal::Level* level = ParseObjectInternal::LevelOf(parser);
    if (endPass) {
        const TextSpot spot =
            loop == Parse_OK && parser.mDepth > 1 ? SpotOfWord(parser, nullptr, 0) : SpotAtEnd(parser);
        Record(parser, Parse_Error_Required, DetailKind::RequiredMissing, spot, entry->name);
        return;
    }
    DetailFacts facts{Parse_Error_Required, DetailKind::RequiredOrder,
                      level->passedOn ? level->bareSpot : SpotOfName(parser, level->item, kNameSize)};
    facts.item = entry->name;
    facts.other = level->item;
    RecordDetail(parser, facts);
}

}  // namespace

namespace {

// The prepared tables of a parse from outside a parse, on a frame of their own: a caller's
// function that parses, at any depth, has none on its frame.
ZELPARSE_NOINLINE ParseResult ParseWithTables(ParseObject& parser, ParseVar* table, void* record) {
    TableCache tables;
    return ParseTable(parser, table, record, &tables);
}

}  // namespace

// A parse from outside a parse starts without the detail of the one before. A caller's
// function that parses may have changed the tables no open level reads.
ParseResult ParseObject::Parse(ParseVar* table, void* record) {
    ParseResult result;
    if (mDepth == 0) {
        ParseObjectInternal::DropDetail(*this);
        ForgetBraceWord(*this);
        result = ParseWithTables(*this, table, record);
    } else {
        const ParseObjectInternal::Level* level = ParseObjectInternal::LevelOf(*this);
        if (level && level->tables) level->tables->DropUnheld();
        result = ParseTable(*this, table, record);
    }
    // The caller reads on from the stream and the stack as the character reader leaves them.
    SettleScan(*this);
    return result == Parse_Error_EOF ? Parse_OK : result;
}

namespace zelparse {

ParseResult ParseTable(ParseObject& parser, ParseVar* table, void* record, TableCache* tables) {
    ++parser.mDepth;
    const ParseObjectInternal::Level* outer = ParseObjectInternal::LevelOf(parser);
    if (!tables && outer) tables = outer->tables;
    TableIndex* index = tables ? tables->Hold(table) : nullptr;
    // A table parsed inside itself (a section of its own, a caller's function that parses it
    // again) still holds the copies its enclosing level stored in that level's record: they go
    // to the object now, so that a value read at this level never releases them.
    if (index)
        index->HandOverCopies(parser);
    else
        ForEachEntry(table, [&parser](ParseVar* entry) { HandOverCopy(parser, entry); });
    ParseObjectInternal::Level level;  // bareSpot is set with passedOn
    level.item = nullptr;
    level.openLine = parser.mLineNumber;
    level.outer = outer;
    level.passedOn = false;
    level.tables = tables;
    level.index = index;
    ParseObjectInternal::SetLevel(parser, &level);
    // Nested deeper than the limit, the level reads nothing.
    ParseResult result = parser.mDepth > kMaxDepth
                             ? Report(parser, Parse_Error_Corrupt, DetailKind::TooDeep, At::Brace)
                             : ReadElements(parser, table, record, level);
    // A failed read ended the input: whatever the level made of that end, it is no normal end,
    // and no default or required entry is looked at.
    // A read fails once in an object's life: a detail of that failure is the innermost level's.
    if (ReadFailed(parser)) {
        if (DetailCode(parser) != Parse_Error_Invalid_File)
            Report(parser, Parse_Error_Invalid_File, DetailKind::ReadFailed, At::Reader);
        result = Parse_Error_Invalid_File;
    }
    if (index) {
        // CheckEntries' end pass, step for step, each step over only the entries it concerns.
        index->HandOverReadCopies(parser);
        if (index->HasChecks()) result = CheckOwnEntries(parser, table, record, result, kEndPass);
        index->ClearMarks();
        TableCache::Release(index);
    } else {
        result = CheckEntries(parser, table, record, result, kEndPass);
    }
    ParseObjectInternal::StoreResult(parser, result);
    ParseObjectInternal::SetLevel(parser, level.outer);
    --parser.mDepth;
    return result;
}

ParseResult CheckEntries(ParseObject& parser, ParseVar* table, void* record, ParseResult result,
                         int32_t limit) {
    const bool endPass = limit == kEndPass;
    if (endPass) ForEachEntry(table, [&parser](ParseVar* entry) { HandOverCopy(parser, entry); });
    result = CheckOwnEntries(parser, table, record, result, limit);
    if (endPass) ForEachEntry(table, ClearSeen);
    return result;
}

ParseResult CheckOwnEntries(ParseObject& parser, ParseVar* table, void* record, ParseResult result,
                            int32_t limit) {
    const bool endPass = limit == kEndPass;
    const ParseResult loop = result;
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (result != Parse_OK && result != Parse_Error_EOF) break;
        if (entry->order >= limit || (entry->flags & Parse_Flag_Seen)) continue;
        if (entry->flags & Parse_Flag_Required) {
            result = parser.Set_Parse_Error_Required(entry->name);
            RecordRequired(parser, entry, loop, endPass);
            break;
        }
        if (entry->flags & Parse_Flag_Default) result = ReadValue(parser, entry, record, ValueMode::Default);
    }
    return result;
}

}  // namespace zelparse
