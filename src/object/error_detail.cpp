// The detail of an error: its message made when the error happens, kept in the object, and
// written as FILE:LINE:COLUMN: by GetErrorDetail, cut to the caller's buffer on a whole
// character and a whole escape.
#include "error_detail.h"

#include <cfloat>
#include <charconv>
#include <cstring>
#include <new>

#include "../format/escapes.h"
#include "../parse/array_elements.h"
#include "../parse/message_text.h"
#include "../parse/parse_internal.h"
#include "../parse/structure_messages.h"

// The message follows the fixed part in the same block.
struct ParseObjectInternal::Detail {
    ParseResult code;
    uint64_t line;
    uint64_t column;  // 0: not known
    // The length leaves out the terminator; the block holds length + 1 bytes after this header.
    uint64_t length;

    // The text begins at the first byte past the header, so this works just for a Detail placed at
    // the start of a block that NewDetailText sized; a Detail copied elsewhere would point at
    // foreign bytes.
    char* Text() { return reinterpret_cast<char*>(this + 1); }
    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
};

using zelparse::DetailFacts;
using zelparse::DetailKind;
using zelparse::FunctionRole;

namespace {

using Detail = ParseObjectInternal::Detail;
using Level = ParseObjectInternal::Level;

// A value is shown up to this many bytes, then "...".
constexpr uint64_t kShownBytes = 64;
// A list shows this many of its words, then "...".
constexpr int kShownWords = 8;

using zelparse::Text;
using zelparse::WholeCharacters;

// The names of the sections around the innermost level, outermost first, joined by dots; an
// array's element with its index, "map[2]".
void SectionPath(Text& text, const Level* level, bool* any) {
    // The outermost level is no section and adds nothing. A section's name is the item being read
    // at the level around it, which is why the names come from level->outer; recursing first puts
    // the outermost name first.
    if (!level || !level->outer) return;
    SectionPath(text, level->outer, any);
    if (*any) text.Put('.');
    text.Escaped(level->outer->item ? level->outer->item : "");
    uint64_t index;
    // The index needs the parser, so a Text made without one would write the bare name.
    // RecordDetail gives the parser to both its passes, or the counted length would not match the
    // written one.
    if (text.Parser() && zelparse::ElementIndex(*text.Parser(), level->outer, &index)) {
        text.Put('[');
        text.Number(index);
        text.Put(']');
    }
    *any = true;
}

// The same test that ends SectionPath: when it is false, Sections would write empty quotes, so
// callers ask here before they write "in section".
bool HasSection(const Level* level) { return level && level->outer; }

using zelparse::messages::LineAndColumn;

// 'path' of the item: its sections, then its name.
void ItemPath(Text& text, const Level* level, const char* item) {
    // With the sections a and b open and the item c, this writes 'a.b.c'; at the top level it
    // writes 'c' without a dot.
    text.Put('\'');
    bool any = false;
    SectionPath(text, level, &any);
    if (any) text.Put('.');
    text.Escaped(item ? item : "");
    text.Put('\'');
}

void Sections(Text& text, const Level* level) {
    text.Put('\'');
    bool any = false;
    SectionPath(text, level, &any);
    text.Put('\'');
}

// " = value", the value cut to kShownBytes, a string's in braces.
void ShownValue(Text& text, const DetailFacts& facts) {
    // Without a value nothing is written, not even the equals sign, so the sentence runs straight
    // on from the path.
    if (!facts.value) return;
    text.Put(" = ");
    uint64_t count = facts.valueLength;
    // The value may have been cut before it came here, so the dots can follow a value shorter than
    // kShownBytes. The dots go inside the closing brace.
    bool cut = facts.valueCut;
    if (count > kShownBytes) {
        count = WholeCharacters(facts.value, kShownBytes);
        cut = true;
    }
    if (facts.valueIsString) text.Put('{');
    text.Escaped(facts.value, count, facts.valueIsString);
    if (cut) text.Put("...");
    if (facts.valueIsString) text.Put('}');
}

// The limit of a number entry that the value failed: the entry's own when it checks it, else
// that of the type (a number beyond 32 bits, a float beyond its finite values).
void Limit(Text& text, const ParseVar* entry, bool maximum) {
    using zelparse::FirstHalf;
    using zelparse::PointerOf;
    using zelparse::SecondHalf;
    // Each side has its own flag, so an entry can check its maximum and leave its minimum open.
    // Just the side asked for is looked at here.
    const bool checked = !(entry->flags & (maximum ? Parse_Flag_No_Max : Parse_Flag_No_Min));
    if (entry->type == Parse_Type_Float) {
        // A float entry's data words are pointers: data1 to the low limit, data2 to the high one.
        // An entry size of 4 means they point at floats, any other size at doubles.
        const void* low = PointerOf<const void>(entry->data1);
        const void* high = PointerOf<const void>(entry->data2);
        const void* limit = maximum ? high : low;
        const bool single = entry->size == 4;
        double lowValue = 0.0;
        double highValue = 0.0;
        if (low)
            lowValue = single ? static_cast<double>(*static_cast<const float*>(low))
                              : *static_cast<const double*>(low);
        if (high)
            highValue = single ? static_cast<double>(*static_cast<const float*>(high))
                               : *static_cast<const double*>(high);
        // A null pointer counts as 0, and two zeros mean no limits at all. With a null low and a
        // high of 10, the entry is limited and its minimum is shown as 0 by the branch below.
        const bool limited = lowValue != 0.0 || highValue != 0.0;
        if (limited && checked) {
            if (!limit)
                text.Put('0');
            else if (single)
                text.Float(*static_cast<const float*>(limit));
            else
                text.Float(*static_cast<const double*>(limit));
        } else if (single) {
            // The lowest finite value is -FLT_MAX; FLT_MIN is the smallest positive normal number
            // and would be wrong as a lower limit. The same holds for the double below.
            text.Float(maximum ? FLT_MAX : -FLT_MAX);
        } else {
            text.Float(maximum ? DBL_MAX : -DBL_MAX);
        }
        return;
    }
    if (entry->type == Parse_Type_UInt) {
        int64_t low, high;
        zelparse::UIntLimits(entry, &low, &high);
        if (!checked) {  // what a UInt word holds
            low = INT32_MIN;
            high = UINT32_MAX;
        }
        text.Signed(maximum ? high : low);
        return;
    }
    // Integer and hex entries pack both limits into data1, the minimum in the first half and the
    // maximum in the second. Both zero means that no limits were given.
    int64_t minimum = FirstHalf(entry->data1);
    int64_t maximumValue = SecondHalf(entry->data1);
    const bool limited = minimum != 0 || maximumValue != 0;
    if (entry->type == Parse_Type_Hex) {
        // Without limits a hex word holds any 32-bit pattern.
        if (!limited || !checked) {
            text.Signed(maximum ? int64_t(UINT32_MAX) : int64_t(INT32_MIN));
            return;
        }
    } else if (!limited) {
        // Without limits the range is that of the signed word of the entry's size: a one-byte
        // entry shows 127 as its maximum, and sizes other than 1 and 2 show the 32-bit range.
        switch (entry->size) {
        case 1:
            minimum = -128;
            maximumValue = 127;
            break;
        case 2:
            minimum = -32768;
            maximumValue = 32767;
            break;
        default:
            minimum = INT32_MIN;
            maximumValue = INT32_MAX;
            break;
        }
    }
    // This comes after the size's range and replaces it. A one-byte entry without limits whose
    // maximum is unchecked shows 2147483647, not 127. Both variables are overwritten, but just the
    // side asked for is printed.
    if (!checked) {
        minimum = INT32_MIN;
        maximumValue = INT32_MAX;
    }
    text.Signed(maximum ? maximumValue : minimum);
}

void FloatLimits(Text& text, const ParseVar* entry) {
    text.Put("its limits of ");
    Limit(text, entry, false);
    text.Put(" and ");
    Limit(text, entry, true);
}

// ": w1, w2, ...", up to kShownWords words.
void Words(Text& text, const char* const* words) {
    text.Put(": ");
    // The list ends at a null pointer. A null list is accepted too and leaves the colon with
    // nothing after it.
    for (int i = 0; words && words[i]; ++i) {
        if (i > 0) text.Put(", ");
        // The comma is already written when the list stops here, so ten words give eight of them
        // and then ", ...". A list of exactly eight ends in the loop's condition and gets no dots.
        if (i == kShownWords) {
            text.Put("...");
            break;
        }
        const uint64_t length = std::strlen(words[i]);
        const uint64_t shown = length > kShownBytes ? WholeCharacters(words[i], kShownBytes) : length;
        text.Escaped(words[i], shown, false);
        if (shown < length) text.Put("...");
    }
}

const char* RoleName(FunctionRole role) {
    switch (role) {
    case FunctionRole::Before: return "before";
    case FunctionRole::After: return "after";
    case FunctionRole::Container: return "container";
    case FunctionRole::BareWord: return "bare-word";
    // Value leaves the switch to share the return at the end. As there is no default, a compiler
    // that checks switches over enumerations can report a role added later without a case.
    case FunctionRole::Value: break;
    }
    return "value";
}

// What a result means, for a caller's function that ended the parse with it.
const char* ResultPhrase(ParseResult result) {
    // The result comes from a caller's function and may be a number that is no enumerator; it then
    // matches no case and gets the plain "error" at the end, as Parse_Error_Generic does.
    switch (result) {
    case Parse_OK: return "no error";
    case Parse_Error_EOF: return "end of file";
    case Parse_Error_Open: return "a file could not be opened";
    case Parse_Error_Invalid_File: return "the stream failed to read";
    case Parse_Error_Memory: return "out of memory";
    case Parse_Error_Corrupt: return "corrupt text";
    case Parse_Error_Write: return "a write failed";
    case Parse_Error_Too_Small: return "value too small";
    case Parse_Error_Too_Large: return "value too large";
    case Parse_Error_Bool: return "value must be either true or false";
    case Parse_Error_Binary: return "value must be either 1 or 0";
    case Parse_Error_List: return "value not legal for this list item";
    case Parse_Error_String_Length: return "string value too long";
    case Parse_Error_Number: return "value not a valid number";
    case Parse_Error_Unexpected_EOF: return "unexpected end of file";
    case Parse_Error_String: return "invalid string";
    case Parse_Error_Required: return "a required item missing or out of order";
    case Parse_Error_Abort: return "abort";
    case Parse_Error_Multiple: return "an item given more than once";
    case Parse_Error_Unsupported: return "unsupported value";
    case Parse_Error_Generic: break;
    }
    return "error";
}

// An array's element refused: one past the array's last, or with the record's count outside
// the array.
void ArrayRefusal(Text& text, const Level* level, const char* item, const DetailFacts& facts) {
    // The facts must carry an array for both array kinds handled here; the pointer is not tested.
    const zelparse::ArrayFacts& array = *facts.array;
    ItemPath(text, level, item);
    if (facts.kind == DetailKind::ArrayFull) {
        text.Put(" is given ");
        // The refused element is the first that does not fit. For an array of 4 the message says
        // the item is given 5 times and that the member holds 4.
        text.Number(array.size + 1);
        text.Put(" times; '");
    } else {
        text.Put(" is not read: the record counts '");
    }
    text.Escaped(array.member);
    if (array.memberCut) text.Put("...");
    if (facts.kind == DetailKind::ArrayFull) {
        text.Put("' holds ");
        text.Number(array.size);
    } else {
        text.Put("' below 0 or above ");
        text.Number(array.size);
    }
}

// "; the '}' at LINE:COLUMN belongs to the word 'WORD': put a space before it", the word cut
// as a value is.
void BraceWordCause(Text& text, const zelparse::BraceWord& braceWord) {
    uint64_t count = braceWord.length;
    bool cut = braceWord.cut;
    if (count > kShownBytes) {
        count = WholeCharacters(braceWord.word, kShownBytes);
        cut = true;
    }
    text.Put("; the '}' at ");
    LineAndColumn(text, braceWord.brace.line, braceWord.brace.column);
    text.Put(" belongs to the word '");
    text.Escaped(braceWord.word, count, false);
    if (cut) text.Put("...");
    text.Put("': put a space before it");
}

void Cause(Text& text, const ParseObject& parser, const DetailFacts& facts);

// RecordDetail runs this twice, first to count and then to write into a block of exactly that
// size. Whatever is called from here must give the same bytes both times and must not change the
// parser or the facts in between.
void Message(Text& text, const ParseObject& parser, const DetailFacts& facts) {
    Cause(text, parser, facts);
    // The cause of a stray brace is added after the main sentence, whatever its kind, when the
    // facts name such a word.
    if (facts.braceWord) BraceWordCause(text, *facts.braceWord);
}

// What went wrong, the first part of every message.
void Cause(Text& text, const ParseObject& parser, const DetailFacts& facts) {
    const Level* level = ParseObjectInternal::LevelOf(parser);
    // A name in the facts wins over the one at the innermost level. With neither, item stays null
    // and is written as an empty name.
    const char* item = facts.item ? facts.item : (level ? level->item : nullptr);
    // The entry may be null for kinds that do not need it. The number kinds, NotInList and TooLong
    // read it without a test, so whoever reports those must set it.
    const ParseVar* entry = facts.entry;
    // The shared message shapes take these as callbacks and write the path or the sections where
    // their sentence needs them, so they need not know about levels.
    const auto itemPath = [level, item](Text& into) { ItemPath(into, level, item); };
    const auto sections = [level](Text& into) { Sections(into, level); };
    namespace messages = zelparse::messages;
    switch (facts.kind) {
    case DetailKind::AboveMaximum:
    case DetailKind::BelowMinimum: {
        const bool above = facts.kind == DetailKind::AboveMaximum;
        ItemPath(text, level, item);
        ShownValue(text, facts);
        text.Put(above ? " is above its maximum of " : " is below its minimum of ");
        Limit(text, entry, above);
        return;
    }
    case DetailKind::NotANumber:
        ItemPath(text, level, item);
        ShownValue(text, facts);
        if (entry->type == Parse_Type_Float)
            text.Put(" is not a number");
        else if (entry->type == Parse_Type_Hex)
            text.Put(" is not a hexadecimal number");
        else
            text.Put(" is not a whole number");
        return;
    // A NaN compares false with both limits, so neither "above" nor "below" would be true of it;
    // the message names the two limits instead.
    case DetailKind::Unchecked:
        ItemPath(text, level, item);
        ShownValue(text, facts);
        text.Put(" cannot be checked against ");
        FloatLimits(text, entry);
        return;
    case DetailKind::NotABool:
        ItemPath(text, level, item);
        ShownValue(text, facts);
        text.Put(" is not one of: true, false, yes, no, 1, 0");
        return;
    case DetailKind::NotInList:
        ItemPath(text, level, item);
        ShownValue(text, facts);
        text.Put(" is not one of");
        Words(text, zelparse::PointerOf<const char* const>(entry->data1));
        return;
    case DetailKind::TooLong:
        ItemPath(text, level, item);
        ShownValue(text, facts);
        text.Put(" is longer than the ");
        // The capacity in data1 counts the terminator: an array of 16 is reported as holding 15
        // bytes.
        text.Number(zelparse::CellAs<uint64_t>(entry->data1) - 1);
        text.Put(" bytes it holds");
        return;
    case DetailKind::RawBrace: messages::RawBrace(text, itemPath, facts.line, facts.column); return;
    case DetailKind::EndInSection: messages::EndInSection(text, sections, facts.line); return;
    case DetailKind::EndInValue: messages::EndInValue(text, itemPath, facts.line); return;
    case DetailKind::EndInComment: messages::EndInComment(text, facts.line); return;
    case DetailKind::RequiredMissing:
        // The bare name is quoted here and the sections follow separately, unlike the dotted path
        // of most other kinds.
        text.Put("required item '");
        text.Escaped(item ? item : "");
        text.Put("' missing");
        if (HasSection(level)) {
            text.Put(" in section ");
            Sections(text, level);
        }
        return;
    case DetailKind::RequiredOrder:
        text.Put("required item '");
        text.Escaped(item ? item : "");
        text.Put("' must come before '");
        text.Escaped(facts.other ? facts.other : "");
        text.Put('\'');
        if (HasSection(level)) {
            text.Put(" in section ");
            Sections(text, level);
        }
        return;
    case DetailKind::GivenTwice:
        ItemPath(text, level, item);
        text.Put(" is given more than once");
        return;
    case DetailKind::SecondCatchAll:
        ItemPath(text, level, item);
        text.Put(" is a second item for a catch-all that takes one");
        return;
    case DetailKind::BareWord: messages::BareWord(text, itemPath); return;
    case DetailKind::StrayClose: messages::StrayClose(text); return;
    case DetailKind::NotASection:
        ItemPath(text, level, item);
        text.Put(" is not a section: its value must begin with '{'");
        return;
    case DetailKind::TooDeep: messages::TooDeep(text, sections); return;
    case DetailKind::FunctionResult:
        ItemPath(text, level, item);
        text.Put(": ");
        // A generic failure says nothing by itself, so the text the caller gave is shown if there
        // is one. Other results are put into words by ResultPhrase, as in "'a.b': the value
        // function gave: value too large".
        if (facts.code == Parse_Error_Generic) {
            if (facts.other) {
                text.Escaped(facts.other);
            } else {
                text.Put("the ");
                text.Put(RoleName(facts.role));
                text.Put(" function failed without a text");
            }
            return;
        }
        text.Put("the ");
        text.Put(RoleName(facts.role));
        text.Put(" function gave: ");
        text.Put(ResultPhrase(facts.code));
        return;
    case DetailKind::OutOfMemory:
        text.Put("out of memory for the value of ");
        ItemPath(text, level, item);
        return;
    case DetailKind::ReadFailed: text.Put("the stream failed to read here"); return;
    case DetailKind::Aborted: text.Put("the abort function stopped the parse"); return;
    case DetailKind::UnknownItem:
        text.Put("unknown item ");
        ItemPath(text, level, item);
        if (facts.other) {
            text.Put("; did you mean '");
            text.Escaped(facts.other);
            text.Put("'?");
        }
        return;
    case DetailKind::ArrayFull:
    case DetailKind::ArrayCountOutside: ArrayRefusal(text, level, item, facts); return;
    case DetailKind::ArrayNotSection:
        ItemPath(text, level, item);
        ShownValue(text, facts);
        text.Put(" is no section");
        return;
    }
}

// Where the message may be cut: not inside an escape (a backslash and one byte, or \ooo) nor
// inside a UTF-8 character. The largest such length up to limit.
uint64_t CutOfMessage(const char* text, uint64_t limit) {
    // The walk goes unit by unit from the start, because a byte in the middle does not tell
    // whether it belongs to an escape. With "abc\012" and a limit of 5, the escape at 3 would end
    // at 7, so the cut is at 3.
    uint64_t at = 0;
    for (;;) {
        uint64_t unit = 1;
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte == zelparse::kEscapeByte) {
            // Reading one byte ahead stays within the text because the message is terminated:
            // after its last character comes at least the zero.
            const unsigned char next = static_cast<unsigned char>(text[at + 1]);
            unit = zelparse::IsOctalDigit(next) ? 1 + zelparse::kOctalEscapeDigits : 2;
        } else if (byte >= 0xC0) {
            while ((static_cast<unsigned char>(text[at + unit]) & 0xC0) == 0x80) ++unit;
        }
        if (byte == '\0' || at + unit > limit) return at;
        at += unit;
    }
}

// Bytes into the caller's buffer, as many as fit after what is there.
struct Output {
    char* buffer;
    uint64_t room;  // bytes that may still be stored, the terminator left out
    uint64_t used = 0;

    // Nothing here compares count with room; Compose works out what fits before it calls. The room
    // leaves out one byte, which End fills.
    void Put(const char* text, uint64_t count) {
        std::memcpy(buffer + used, text, static_cast<size_t>(count));
        used += count;
    }
    void End() { buffer[used] = '\0'; }
};

// prefix, then message; cut to fit with "..." at the end on a whole character and escape.
void Compose(char* buffer, uint64_t size, const char* prefix, uint64_t prefixLength, const char* message,
             uint64_t messageLength) {
    // The size must be at least 1, or this subtraction wraps to a huge room. GetErrorDetail
    // returns early on 0.
    Output out{buffer, size - 1};
    if (prefixLength + messageLength <= out.room) {
        out.Put(prefix, prefixLength);
        out.Put(message, messageLength);
        out.End();
        return;
    }
    // A room below 3 bytes has no place for the dots, so the text is then cut without them.
    const uint64_t ellipsis = out.room >= 3 ? 3 : 0;
    // For a size of 20 the room is 19 and 16 bytes are kept. The prefix "a.txt:3:7: " takes 11 of
    // them, which leaves at most 5 for the message, then come the dots.
    const uint64_t keep = out.room - ellipsis;
    if (keep <= prefixLength) {
        // The file name is put into the prefix unescaped, so whole characters are all that the cut
        // has to respect here; the message below needs CutOfMessage.
        out.Put(prefix, WholeCharacters(prefix, keep));
    } else {
        out.Put(prefix, prefixLength);
        out.Put(message, CutOfMessage(message, keep - prefixLength));
    }
    if (ellipsis) out.Put("...", 3);
    out.End();
}

// "FILE:LINE:" or "FILE:LINE:COLUMN:" and a space, into text of 1024 + 2 * 21 + 3 bytes.
uint64_t Prefix(char* prefix, const char* file, uint64_t line, uint64_t column) {
    Text text(prefix);
    text.Put(file);
    text.Put(':');
    // A place in no line: a record the writers refused.
    if (line == 0) {
        text.Put(' ');
        prefix[text.Length()] = '\0';
        return text.Length();
    }
    text.Number(line);
    // Column 0 means not known and is left out. The plain form in GetErrorDetail passes 0 for that
    // reason.
    if (column != 0) {
        text.Put(':');
        text.Number(column);
    }
    text.Put(": ");
    prefix[text.Length()] = '\0';
    return text.Length();
}

// Each of the two numbers takes a colon and up to 20 digits, the length of the largest 64-bit
// value, hence 2 * 21. The last 3 are the closing colon, the space and the terminator.
constexpr size_t kPrefixSize = sizeof(ParseObject::mFileName) + 2 * 21 + 3;

}  // namespace

namespace zelparse {

void RecordDetail(ParseObject& parser, const DetailFacts& facts) {
    // The old detail is released before the message is made, so the facts must not point into its
    // text.
    ParseObjectInternal::ForgetDetail(parser);
    // A Text without a buffer just counts. The second pass writes no terminator; NewDetailText has
    // already put it at the counted length.
    Text counter(nullptr, &parser);
    Message(counter, parser, facts);
    char* text = NewDetailText(parser, facts.code, facts.spot, counter.Length());
    if (!text) return;
    Text writer(text, &parser);
    Message(writer, parser, facts);
}

char* NewDetailText(ParseObject& parser, ParseResult code, TextSpot spot, uint64_t length) {
    ParseObjectInternal::ForgetDetail(parser);
    // The test keeps the sum below from wrapping, and the cast from losing bits where size_t is 32
    // bits wide. A length that fails it is treated like a failed allocation.
    char* block = length < SIZE_MAX - sizeof(Detail) - 1
                      ? new (std::nothrow) char[sizeof(Detail) + static_cast<size_t>(length) + 1]
                      : nullptr;
    if (!block) {
        ParseObjectInternal::SetDetail(parser, nullptr);  // counted all the same: the plain form stands
        return nullptr;
    }
    // The header is built in place inside a char array. ForgetDetail must therefore release it as
    // that array, with delete[] on a char pointer, not as a Detail.
    Detail* detail = new (block) Detail{code, spot.line, spot.column, length};
    detail->Text()[length] = '\0';
    ParseObjectInternal::SetDetail(parser, detail);
    return detail->Text();
}

void RecordFunctionResult(ParseObject& parser, ParseResult result, FunctionRole role, const char* item,
                          TextSpot spot, uint32_t detailsBefore, uint32_t callerTextsBefore) {
    if (result == Parse_OK) return;
    // The counts are compared rather than the pointers, since a detail that found no memory leaves
    // a null pointer yet still counts.
    if (ParseObjectInternal::DetailCount(parser) != detailsBefore) {
        // A Parse it called recorded the error it passes on; a detail that could not be made
        // leaves the plain form.
        const Detail* detail = ParseObjectInternal::DetailOf(parser);
        // A detail with another code does not stand. If a Parse inside the function failed with
        // Parse_Error_Number and the function returns Parse_Error_Abort, a new message about the
        // function replaces it.
        if (!detail || detail->code == result) return;
    }
    DetailFacts facts{result, DetailKind::FunctionResult, spot};
    facts.item = item;
    facts.role = role;
    // A text left from an earlier call is not this function's own, so it is used just when the
    // count moved while the function ran.
    if (result == Parse_Error_Generic && ParseObjectInternal::CallerTextCount(parser) != callerTextsBefore) {
        facts.other = ParseObjectInternal::CallerText(parser);
        // The function did give a text, but the copy failed. Saying that it failed without a text
        // would be untrue, so no detail is kept and the plain form is shown.
        if (!facts.other && ParseObjectInternal::CallerTextLost(parser)) {
            ParseObjectInternal::ForgetDetail(parser);
            ParseObjectInternal::SetDetail(parser, nullptr);
            return;
        }
    }
    // The facts may point at the caller's text kept in the object. That works because RecordDetail
    // goes through ForgetDetail, which leaves this text alone, and not through DropDetail, which
    // frees it.
    RecordDetail(parser, facts);
}

ParseResult DetailCode(const ParseObject& parser) {
    const Detail* detail = ParseObjectInternal::DetailOf(parser);
    return detail ? detail->code : Parse_OK;
}

}  // namespace zelparse

void ParseObjectInternal::ForgetDetail(ParseObject& parser) {
    Hidden& hidden = StateOf(parser);
    delete[] reinterpret_cast<char*>(hidden.detail);
    // The null makes a second call harmless: RecordDetail and NewDetailText both come here for one
    // message.
    hidden.detail = nullptr;
}

void ParseObjectInternal::DropDetail(ParseObject& parser) {
    ForgetDetail(parser);
    Hidden& hidden = StateOf(parser);
    delete[] hidden.callerText;
    hidden.callerText = nullptr;
    // The count of caller texts is left as it is. RecordFunctionResult compares it with an earlier
    // reading, and a reset could make a new text look like none.
    hidden.callerTextLost = false;
}

void ParseObjectInternal::SetCallerText(ParseObject& parser, const char* text) {
    Hidden& hidden = StateOf(parser);
    delete[] hidden.callerText;
    hidden.callerText = nullptr;
    hidden.callerTextLost = false;
    // The count goes up for a null text and for a failed copy too, so RecordFunctionResult can
    // tell that the function called, whatever became of the text.
    ++hidden.callerTextCount;
    // The former copy is already gone at this point, so text must not point into it.
    if (!text) return;
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) {
        hidden.callerTextLost = true;
        return;
    }
    std::memcpy(copy, text, length + 1);
    hidden.callerText = copy;
}

void ParseObject::GetErrorDetail(char* buffer, uint64_t size) const {
    if (size == 0 || !buffer) return;
    // From here on the buffer holds a terminated string, and an object without an error gives an
    // empty one.
    buffer[0] = '\0';
    // Nothing failed: a clean result, or the normal end of the top level.
    if (mResult == Parse_OK || mResult == Parse_Error_EOF) return;
    char prefix[kPrefixSize];
    const Detail* detail = ParseObjectInternal::DetailOf(*this);
    // A detail counts just for the result it was made for. If the object's result has changed
    // since, the old message would describe another error.
    if (!detail || detail->code != mResult) {
        // The plain form: the place the object stands at and GetErrorString's message, or
        // that message alone when the place leaves no room for it.
        const uint64_t length = Prefix(prefix, mFileName, mLineNumber, 0);
        // The message needs room for at least one character and the terminator after the prefix.
        // With a prefix of 10 bytes, a size of 12 takes both and a size of 11 gets the message
        // alone.
        if (length + 1 < size) {
            std::memcpy(buffer, prefix, static_cast<size_t>(length));
            GetErrorString(buffer + length, size - length);
        } else {
            GetErrorString(buffer, size);
        }
        return;
    }
    const uint64_t length = Prefix(prefix, mFileName, detail->line, detail->column);
    Compose(buffer, size, prefix, length, detail->Text(), detail->length);
}
