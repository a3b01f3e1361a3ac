// The words of every message about a text's structure, written once for the parse's details and
// for the document's faults and warnings, so that one fault reads the same wherever it is told.
// Each writes into a Text (message_text.h); a path is a function that writes a quoted path,
// 'server.map.name', into it: the parse's from its table levels, the document's from the
// sections it is reading.
#ifndef ZELPARSE_STRUCTURE_MESSAGES_H
#define ZELPARSE_STRUCTURE_MESSAGES_H

#include <cstdint>

#include "../format/limits.h"
#include "message_text.h"

namespace zelparse {
namespace messages {

// ---- Faults: what a parse with any table stops at -------------------------------------------

template <typename Path>
void BareWord(Text& text, const Path& item) {
    item(text);
    text.Put(" has no '=' and no entry here takes bare words");
}

inline void StrayClose(Text& text) { text.Put("'}' closes no section"); }

template <typename Path>
void EndInSection(Text& text, const Path& sections, uint64_t line) {
    text.Put("end of file inside section ");
    sections(text);
    text.Put(" opened at line ");
    text.Number(line);
}

template <typename Path>
void EndInValue(Text& text, const Path& item, uint64_t line) {
    text.Put("end of file inside the value of ");
    item(text);
    text.Put(" begun at line ");
    text.Number(line);
}

inline void EndInComment(Text& text, uint64_t line) {
    text.Put("end of file inside a block of the comment at line ");
    text.Number(line);
}

// "LINE:COLUMN", or "line LINE" where the column is not known (0).
inline void LineAndColumn(Text& text, uint64_t line, uint64_t column) {
    if (column == 0) text.Put("line ");
    text.Number(line);
    if (column == 0) return;
    text.Put(':');
    text.Number(column);
}

// The brace may belong to what follows a value whose '}' was left out, lines later.
template <typename Path>
void RawBrace(Text& text, const Path& item, uint64_t line, uint64_t column) {
    text.Put("the braced value of ");
    item(text);
    text.Put(", begun at ");
    LineAndColumn(text, line, column);
    text.Put(", holds a raw '{' (a '}' missing before it, or write it as \\{)");
}

template <typename Path>
void TooDeep(Text& text, const Path& sections) {
    sections(text);
    text.Put(" is nested deeper than ");
    text.Number(static_cast<uint64_t>(kMaxDepth));
    text.Put(" levels");
}

// ---- Faults of a text that is no text, which only a document tells ---------------------------

inline void EndOfInputByte(Text& text, uint64_t after) {
    text.Put("the byte 0x04 ends the text here: the ");
    text.Number(after);
    text.Put(" bytes after it are not read");
}

inline void NulByte(Text& text) { text.Put("a NUL byte: the file holds binary data, not text"); }

inline void MoreFaults(Text& text, uint64_t count) {
    text.Number(count);
    text.Put(" more faults from here on are not listed");
}

// ---- Warnings: legal, but likely not what the text's writer meant ---------------------------

inline void Warning(Text& text) { text.Put("warning: "); }

// A bare value with a '}' right after it inside a section, shown cut to 64 bytes.
template <typename Path>
void GluedBrace(Text& text, const Path& item, const char* value, uint64_t length) {
    item(text);
    text.Put(" = ");
    const uint64_t shown = length > 64 ? WholeCharacters(value, 64) : length;
    text.Escaped(value, shown, false);
    if (shown < length) text.Put("...");
    text.Put(
        "}: this '}' belongs to the word for a program that reads a number or a word; the section then "
        "stays open: put a space before it");
}

inline void DoubleClose(Text& text) {
    text.Put("this '}}' closes one section: the second '}' is part of its token; put a space between them");
}

// A name longer than a parse reads, shown cut to 64 bytes.
inline void LongName(Text& text, const char* name, uint64_t length) {
    text.Put("the name '");
    const uint64_t shown = length > 64 ? WholeCharacters(name, 64) : length;
    text.Escaped(name, shown, false);
    if (shown < length) text.Put("...");
    text.Put("' is longer than ");
    text.Number(kNameSize - 1);
    text.Put(" bytes: a parse reads its first ");
    text.Number(kNameSize - 1);
}

// A braced value that began as items and had a fault as a section's content: the place and the
// words of that fault (empty: none kept).
template <typename Path>
void ReadAsString(Text& text, const Path& item, const char* reason, uint64_t length) {
    text.Put("the braced value of ");
    item(text);
    text.Put(" is read as a string: read as a section's items it has a fault");
    if (length == 0) return;
    text.Put(" (");
    for (uint64_t i = 0; i < length; ++i) text.Put(reason[i]);
    text.Put(')');
}

template <typename Path>
void LastWord(Text& text, const Path& word) {
    word(text);
    text.Put(" is the last word of the text, without '=': it is not read");
}

template <typename Path>
void LastName(Text& text, const Path& item) {
    text.Put("the text ends before the value of ");
    item(text);
    text.Put(": the item is not read");
}

}  // namespace messages
}  // namespace zelparse

#endif  // ZELPARSE_STRUCTURE_MESSAGES_H
