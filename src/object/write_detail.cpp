// The messages of the entries WriteRecord refused, made when it refuses them.
#include "write_detail.h"

#include "../format/limits.h"
#include "../parse/message_text.h"
#include "../read/reader_position.h"
#include "error_detail.h"

namespace zelparse {

namespace {

// A list shows this many of its words, and a word this many bytes, then "...".
constexpr int kShownWords = 8;
// Word and OutOfMemory both cut by this, counting the bytes of the word or name itself, not the
// characters its escapes add.
constexpr uint64_t kShownBytes = 64;

// The path is linked innermost first, so the call recurses to the outer end before writing: mode
// inside server comes out as server.mode. *any carries across the calls whether a section has been
// written, which puts dots only between names.
void Sections(Text& text, const WritePath* path, bool* any) {
    if (!path) return;
    Sections(text, path->outer, any);
    if (*any) text.Put('.');
    // A null name writes nothing but still counts as a section, so its dot follows.
    text.Escaped(path->name ? path->name : "");
    *any = true;
}

// 'path' of the entry: its sections, then its name.
void ItemPath(Text& text, const WritePath* path, const char* name) {
    text.Put('\'');
    bool any = false;
    Sections(text, path, &any);
    // Without sections the name stands alone, as 'mode' does; with them it is joined on, as in
    // 'server.mode'.
    if (any) text.Put('.');
    text.Escaped(name ? name : "");
    text.Put('\'');
}

// A list word as the text would need it: braced, with escapes, when it is not one bare word;
// cut to kShownBytes.
void Word(Text& text, const char* word) {
    const uint64_t length = std::strlen(word);
    const uint64_t shown = length > kShownBytes ? WholeCharacters(word, kShownBytes) : length;
    // Judged on the whole word, not the part shown, so a word whose only '=' lies past the cut is
    // still braced. An empty word shows as {}.
    const bool braced = NeedsBraces(word, length) || std::strchr(word, '=') || length == 0;
    if (braced) text.Put('{');
    text.Escaped(word, shown, braced);
    if (shown < length) text.Put("...");
    if (braced) text.Put('}');
}

// The type's name, with its article.
const char* TypeName(int32_t type) {
    switch (type) {
    case Parse_Type_Bit: return "a Bit";
    case Parse_Type_Bool: return "a Bool";
    case Parse_Type_Int: return "an Int";
    case Parse_Type_UInt: return "a UInt";
    case Parse_Type_Hex: return "a Hex";
    case Parse_Type_Float: return "a Float";
    // Any type without a case above is called a List.
    default: return "a List";
    }
}

// Runs twice for one refusal, to count and then to write, so its output must depend on nothing but
// facts. The entry may not be null: its data1 is read before the refusal is looked at.
void Message(Text& text, const WriteFacts& facts) {
    const ParseVar* entry = facts.entry;
    // Holds a word list only for the list refusals; NoTerminator reads the same cell as a byte
    // count, so words must not be followed there.
    const char* const* words = static_cast<const char* const*>(entry->data1.pointer);
    if (facts.refusal == WriteRefusal::MergedTooDeep) {
        text.Put("tables merged deeper than ");
        text.Number(static_cast<uint64_t>(Parse_Max_Depth));
        text.Put(" levels");
        if (facts.path) {
            text.Put(" in ");
            text.Put('\'');
            bool any = false;
            Sections(text, facts.path, &any);
            text.Put('\'');
        }
        return;
    }
    // Every other refusal is of one entry, named by its path; a list's, with the value.
    ItemPath(text, facts.path, entry->name);
    switch (facts.refusal) {
    case WriteRefusal::NoListWord:
    case WriteRefusal::SameListWord:
    case WriteRefusal::EmptyListWord:
    case WriteRefusal::SplitListWord:
    case WriteRefusal::LongListWord:
        text.Put(" = ");
        // The value is unsigned, so a member of -1 held in 32 bits shows as 4294967295.
        text.Number(facts.value);
        break;
    default: break;
    }
    switch (facts.refusal) {
    case WriteRefusal::NoListWord:
        if (!words) {
            text.Put(" has no list of words");
            return;
        }
        text.Put(" has no word in its list (");
        // A null pointer ends the list. Eight words are all shown; with a ninth, the comma is
        // already written when the limit is met, giving ", ..." after the eighth.
        for (int i = 0; words[i]; ++i) {
            if (i > 0) text.Put(", ");
            if (i == kShownWords) {
                text.Put("...");
                break;
            }
            Word(text, words[i]);
        }
        text.Put(')');
        return;
    case WriteRefusal::SameListWord:
        text.Put(" has the word ");
        // Here and in the cases below value is a subscript, so it must lie inside a list that is
        // not null; only NoListWord allows otherwise. With the list slow, fast, SLOW, value 2 and
        // earlier 0, this tells that SLOW reads back as 0, slow.
        Word(text, words[facts.value]);
        text.Put(", which reads back as ");
        text.Number(facts.earlier);
        text.Put(", ");
        Word(text, words[facts.earlier]);
        text.Put(" (words are compared without regard to case)");
        return;
    case WriteRefusal::EmptyListWord: text.Put(" has the empty word, which does not read back"); return;
    case WriteRefusal::SplitListWord:
        text.Put(" has the word ");
        Word(text, words[facts.value]);
        text.Put(", which does not read back as one word");
        return;
    case WriteRefusal::LongListWord:
        text.Put(" has a word of ");
        text.Number(std::strlen(words[facts.value]));
        text.Put(" bytes, longer than the ");
        // One byte of the token is left for the terminating zero.
        text.Number(kTokenSize - 1);
        text.Put(" a word is read with");
        return;
    case WriteRefusal::NoTerminator:
        text.Put(" holds no terminating zero in its ");
        text.Number(entry->data1.number);
        text.Put(" bytes");
        return;
    case WriteRefusal::BadSize:
        text.Put(" is ");
        text.Put(TypeName(entry->type));
        text.Put(" entry of ");
        text.Number(entry->size);
        text.Put(entry->type == Parse_Type_Float ? " bytes: it must have 4 or 8"
                                                 : " bytes: it must have 1, 2 or 4");
        return;
    case WriteRefusal::NoRecord:
        text.Put(" has no record to be written from: its level's record is null");
        return;
    case WriteRefusal::TooDeep:
        text.Put(" is nested deeper than ");
        text.Number(static_cast<uint64_t>(Parse_Max_Depth));
        text.Put(" levels");
        return;
    case WriteRefusal::WriteFunction: text.Put(": the write function stopped the record"); return;
    // Kept without a default so that the switch names each refusal and a compiler can point out a
    // new one.
    case WriteRefusal::MergedTooDeep: return;  // told above
    }
}

// Takes a length because the name need not end at a zero there.
void OutOfMemory(Text& text, const char* name, uint64_t length) {
    const uint64_t shown = length > kShownBytes ? WholeCharacters(name, kShownBytes) : length;
    text.Put("out of memory writing the line of '");
    text.Escaped(name, shown, false);
    if (shown < length) text.Put("...");
    text.Put('\'');
}

}  // namespace

void RecordWriteOutOfMemory(ParseObject& out, const char* name, uint64_t length) {
    Text counter(nullptr);
    OutOfMemory(counter, name, length);
    char* text = NewDetailText(out, Parse_Error_Memory, TextSpot{}, counter.Length());
    // The detail needs memory too; when there is none, the message is dropped.
    if (!text) return;
    Text writer(text);
    OutOfMemory(writer, name, length);
}

void RecordWriteRefusal(ParseObject& out, const WriteFacts& facts) {
    // A Text over null only counts, which gives the size to allocate; the second pass must then
    // put exactly the same bytes.
    Text counter(nullptr);
    Message(counter, facts);
    char* text = NewDetailText(out, facts.code, TextSpot{}, counter.Length());
    if (!text) return;
    Text writer(text);
    Message(writer, facts);
}

}  // namespace zelparse
