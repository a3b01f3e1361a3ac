// Words that took in a section's '}': noted where the word reader finds one, told of where a
// message needs it.
#include "brace_words.h"

#include <cstring>

#include "../read/reader_position.h"
#include "parse_internal.h"

namespace zelparse {

namespace {

using Level = ParseObjectInternal::Level;

// Where the braces a word ends with begin, from its end; length when it has none.
uint64_t TrailingBraces(const char* word, uint64_t length) {
    uint64_t at = length;
    while (at > 0 && word[at - 1] == '}') --at;
    return at;
}

// The place of the braces, from the place of the word's first byte (a word holds no line end).
TextSpot BraceSpot(TextSpot wordSpot, uint64_t braces) {
    return {wordSpot.line, wordSpot.column == 0 ? 0 : wordSpot.column + braces};
}

// The line the outermost section open around the innermost level began on; 0 at the top.
uint64_t OutermostSectionLine(const Level* level) {
    uint64_t line = 0;
    for (; level && level->outer; level = level->outer) line = level->openLine;
    return line;
}

}  // namespace

void NoteBraceWord(ParseObject& parser, const char* word) {
    if (parser.mDepth < 2) return;  // at the top level a '}' closes nothing
    const uint64_t length = std::strlen(word);
    const uint64_t braces = TrailingBraces(word, length);
    // A word of braces alone stands where a value was left out: no word to put a space in. A
    // word stored up to a byte 0 may not end in the token's brace at all.
    if (braces == 0 || braces == length || length + 1 >= kTokenSize) return;
    Place& place = ParseObjectInternal::PlaceOf(parser);
    const TextSpot spot = BraceSpot(SpotOfWord(parser, word, kTokenSize), braces);
    const uint64_t kept = length < sizeof place.braceWord ? length : sizeof place.braceWord;
    std::memcpy(place.braceWord, word, static_cast<size_t>(kept));
    place.braceWordLength = static_cast<uint32_t>(kept);
    place.braceWordCut = kept < length;
    place.braceLine = spot.line;
    place.braceColumn = spot.column;
}

void ForgetBraceWord(ParseObject& parser) { ParseObjectInternal::PlaceOf(parser).braceLine = 0; }

bool BraceWordAtEnd(const ParseObject& parser, BraceWord* word) {
    const Place& place = ParseObjectInternal::PlaceOf(parser);
    // A word before the outermost open section began lay in a section closed since (or on the
    // line it began on: the word's place says which brace is meant, whichever it was).
    if (place.braceLine == 0 || place.braceLine < OutermostSectionLine(ParseObjectInternal::LevelOf(parser)))
        return false;
    *word = {
        {place.braceLine, place.braceColumn}, place.braceWord, place.braceWordLength, place.braceWordCut};
    return true;
}

bool RefusedForItsBrace(const ParseObject& parser, const ParseVar* entry, DetailKind kind, const char* word,
                        TextSpot spot, BraceWord* braceWord) {
    if (parser.mDepth < 2) return false;
    const uint64_t length = std::strlen(word);
    const uint64_t braces = TrailingBraces(word, length);
    if (braces == 0 || braces == length || length + 1 >= kTokenSize) return false;
    char bare[kTokenSize];
    std::memcpy(bare, word, static_cast<size_t>(braces));
    bare[braces] = '\0';
    bool taken = false;
    int32_t index = 0;
    switch (kind) {
    case DetailKind::NotANumber: taken = IsWholeNumber(entry->type, bare); break;
    case DetailKind::NotABool: taken = IsTrueWord(bare) || IsFalseWord(bare); break;
    case DetailKind::NotInList: taken = FindListWord(entry, bare, &index) == Parse_OK; break;
    default: break;  // a number out of range stays out of range without its brace
    }
    if (!taken) return false;
    *braceWord = {BraceSpot(spot, braces), word, length, false};
    return true;
}

}  // namespace zelparse
