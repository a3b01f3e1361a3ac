// Every fixed size the library works within, in one place, each with the reason for it. The
// public header fixes some of them (the object's arrays, the nesting limit); the rest are the
// sizes of buffers on the stack.
#ifndef ZELPARSE_FORMAT_LIMITS_H
#define ZELPARSE_FORMAT_LIMITS_H

#include <cstddef>
#include <cstdint>

#include "zelparse.h"

namespace zelparse {

// Table levels a parse enters, counting those entered through callers' own Parse calls: each
// level takes a few hundred bytes of stack, so 256 of them fit a 1 MiB thread stack with room
// to spare; a text nested deeper ends with Parse_Error_Corrupt rather than a stack overflow.
constexpr int32_t kMaxDepth = Parse_Max_Depth;

// How deep a document's load reads a braced value to tell whether it is a section, where the
// section would stand deeper than a parse goes: its own frames are fewer than a parse's, and
// twice the parse's depth is still far from a 1 MiB stack; a value nested deeper still is taken
// for a string.
constexpr int32_t kMaxTrialDepth = 2 * kMaxDepth;

// The parse loop reads a name into this many bytes: 49 characters and the terminator. A longer
// name is looked up by its first 49 characters; no table needs longer names.
constexpr uint64_t kNameSize = 50;

// A value read as one word (numbers, bools, list words) goes into this many bytes with its
// terminator; a longer word is cut, which no valid number or list word ever is. A dynamic
// string starts in a buffer of the same size on the stack and continues on the heap.
constexpr uint64_t kTokenSize = 1024;

// A dynamic string that outgrows the stack goes on in blocks on the heap, the first of this
// size and each one after twice the one before, up to the last size; at its end it is copied
// into one block and the blocks released as the copy fills. Blocks that never move cost no
// copy while the value grows, and a long value is resident once, with one block beside it.
constexpr uint64_t kFirstStringBlock = 4 * kTokenSize;
constexpr uint64_t kLastStringBlock = 1024 * 1024;

// The name that messages show and that ParseClose removes after a failed write: the object
// holds it in an array of this size, so a longer path is refused before anything is created.
constexpr size_t kFileNameSize = sizeof(ParseObject::mFileName);
static_assert(kFileNameSize == 1024, "the object's name array");

// Characters a reader may give back. The library's readers never hold more than three at
// once (a line feed, a character looked at, a brace); a caller's own code may push more, and
// a full stack drops the character.
constexpr int32_t kPushBackDepth = static_cast<int32_t>(sizeof ParseObject::mPushBack / sizeof(int32_t));
static_assert(kPushBackDepth == 10, "the object's push-back array");

// The bytes a reader keeps of what lies behind its stream's read area, in the object, so that
// a message can look back at a word it has just read from a stream that buffers nothing, or
// across a buffered stream's refill: names and numbers are far shorter, and a line that began
// before them is found through the line starts the reader notes. The object holds the array.
constexpr uint64_t kRecentBytes = 2048;

// WriteVString formats its text into this many bytes on the stack; a longer text is refused
// rather than written cut.
constexpr int32_t kFormatBufferSize = 1024;

// A braced string is broken with a CR LF as soon as more than this many columns stand since
// its brace or its last break, so long values stay readable in an editor.
constexpr uint64_t kWrapColumns = 200;

}  // namespace zelparse

#endif  // ZELPARSE_FORMAT_LIMITS_H
