// Words that took in a section's '}': a word value runs on through a brace written right after
// it, so that the brace closes nothing. The word reader notes the latest such word inside a
// section, and the messages of a section the end of input leaves open, and of a word refused
// for the brace it holds, tell of it.
#ifndef ZELPARSE_BRACE_WORDS_H
#define ZELPARSE_BRACE_WORDS_H

#include "../object/error_detail.h"

namespace zelparse {

// The word value just read into word ends in '}': noted, with its place, when it was read
// inside a section. Out of line: a word that takes in a brace is rare.
void NoteBraceWord(ParseObject& parser, const char* word);

// Nothing noted: a parse from outside begins.
void ForgetBraceWord(ParseObject& parser);

// The word noted inside the sections the end of input leaves open, into *word; false when
// none was.
bool BraceWordAtEnd(const ParseObject& parser, BraceWord* word);

// Whether the word, refused for the entry as kind tells, would have been taken without the
// braces it ends with, inside a section where they could have closed it; the word, its place
// at spot, into *braceWord.
bool RefusedForItsBrace(const ParseObject& parser, const ParseVar* entry, DetailKind kind, const char* word,
                        TextSpot spot, BraceWord* braceWord);

}  // namespace zelparse

#endif  // ZELPARSE_BRACE_WORDS_H
