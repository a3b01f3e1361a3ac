// The words the format gives a meaning: the marks that begin a comment, the '}' that closes a
// section, and the CONTAINER keyword, for the readers, the document and the writers alike.
#ifndef ZELPARSE_FORMAT_WORDS_H
#define ZELPARSE_FORMAT_WORDS_H

#include <cstdint>

#include "ascii_case.h"

namespace zelparse {

// A token that begins with "#" or with "//" begins a comment, which runs to the end of its
// line. The length of the mark that a token beginning with first begins with: 1 for '#', 2
// for "//", 0 for a token that begins no comment. second() gives the token's second byte (0
// for none), and is asked only after a first '/'.
template <typename Second>
constexpr int CommentMark(char first, Second&& second) {
    return first == '#' ? 1 : first == '/' && second() == '/' ? 2 : 0;
}
// The two marks, as the writers write them: "//" with a space after it.
constexpr char kHashMark = '#';
constexpr char kSlashMarkSpaced[] = "// ";

// Whether the terminated word begins a comment.
inline bool IsCommentWord(const char* word) {
    return CommentMark(word[0], [word] { return word[1]; }) != 0;
}
// The mark that the size bytes at text begin with, as CommentMark tells it.
inline uint64_t CommentMarkLength(const char* text, uint64_t size) {
    if (size == 0) return 0;
    return static_cast<uint64_t>(CommentMark(text[0], [text, size] { return size > 1 ? text[1] : '\0'; }));
}

// A token that begins with '}' closes the section it stands in; at the top level it closes
// nothing.
constexpr char kCloseByte = '}';
constexpr bool IsCloseWord(const char* word) { return word[0] == kCloseByte; }

// The keyword before a section whose name no entry takes, for the table's container entry:
// compared as names are, without regard to case.
constexpr char kContainerWord[] = "CONTAINER";
constexpr uint64_t kContainerWordLength = sizeof kContainerWord - 1;
inline bool IsContainerWord(const char* word) { return EqualNoCase(word, kContainerWord); }
inline bool IsContainerWord(const char* word, uint64_t length) {
    return EqualNoCase(word, length, kContainerWord, kContainerWordLength);
}

}  // namespace zelparse

#endif  // ZELPARSE_FORMAT_WORDS_H
