// The document's own parts: the tree of a loaded text, whose every piece is a run of bytes,
// either of the text as loaded or of a text that Set added, so that the pieces in tree order
// are the document's bytes.
#ifndef ZELPARSE_DOCUMENT_H
#define ZELPARSE_DOCUMENT_H

#include <cstdint>
#include <forward_list>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "../format/limits.h"
#include "../format/words.h"
#include "zeldoc.h"

namespace zelparse {

// A run of bytes of the document: of its loaded text or of one of its added texts.
struct Span {
    const char* data = nullptr;
    uint64_t size = 0;

    std::string Text() const { return std::string(data ? data : "", size); }
};

// The parts one after another, with append: std::string's operator+ and std::to_string would
// put instantiations of their own into the export table.
template <typename... Parts>
std::string Join(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

// A fault noted while loading: its place, its code and its message in full, file name first.
struct DocumentFault {
    uint64_t line;
    uint64_t column;
    ParseResult code;
    std::string message;
};

// A caller's visit of a text's elements as they are read (ParseDocumentVisit).
struct Visit {
    ParseVisitProc proc;
    void* data;
};

// Reads the text the document holds into its tree, noting its faults (document_load.cpp).
// Without keepTree the faults alone are noted, and the document is then as one of no bytes;
// a visit, when not null, is told of each element as it is read.
ParseResult LoadText(ParseDocument& doc, ParseMeterProc meter, void* meterData, bool keepTree = true,
                     const Visit* visit = nullptr);

// Whether the node is a section written "{}", which is the empty string as well: a parse reads
// it as an empty section, and a string entry as "" (document_edit.cpp).
bool IsEmptyBraces(const ParseNode& node);

// A string value as the writers write one, bare when it reads back whole, and braced so that
// it reads back as a string wherever it stands (document_edit.cpp); Parse_Error_Memory
// without memory.
ParseResult StringValueText(const char* value, uint64_t length, std::string* text);

// The value of an item as ReadString gives it, "" for empty braces (document_edit.cpp).
ParseResult DecodeValue(const ParseNode& node, std::string* value);

// Whether a word is the CONTAINER keyword as a parse reads it: by the bytes its name buffer
// holds, up to a byte 0 and at most the name's length.
inline bool IsKeyword(const Span& word) {
    uint64_t size = 0;
    while (size < word.size && size + 1 < kNameSize && word.data[size] != '\0') ++size;
    return IsContainerWord(word.data, size);
}

// The bytes the tree stands for, in order (document_save.cpp).
void AppendBytes(const ParseDocument& doc, std::string* out);

// Whether a comment's text ends with a backslash that the end of the text left without the
// character it escapes (after the comment's first token, whose backslashes escape nothing): a
// line end written after it would go into the comment.
bool EndsInLoneBackslash(const Span& text);

}  // namespace zelparse

// One element of the text. An element's bytes are its lead (the whitespace before it), its
// text (a name, a word or a comment), its assign (from the end of the name through the
// whitespace after '='), its value (an item's as written, a section's '{'), and for a section
// (a ParseSection) its elements, its tail (the text after the last of them) and its close (the
// token that closed it: '}', or nothing when the text ended inside it). Lead, text, assign and
// value lie one after another from head, and so do tail and close from end: a text's elements
// are many, so each keeps its pieces in few fields (a text is at most 4 GiB less one byte, so
// each size, line and column fits in 32 bits), and its kind in the low bits of the link to the
// next element, whose address, as every node's, is a multiple of 8.
struct ParseNode {
    const char* head = nullptr;
    uintptr_t link = Parse_Node_Item;
    uint32_t line = 0;
    uint32_t column = 0;
    uint32_t leadSize = 0;
    uint32_t textSize = 0;
    uint32_t assignSize = 0;
    uint32_t valueSize = 0;

    static constexpr uintptr_t kKindBits = 7;
    int32_t Kind() const { return static_cast<int32_t>(link & kKindBits); }
    void SetKind(int32_t kind) { link = (link & ~kKindBits) | static_cast<uintptr_t>(kind); }
    ParseNode* Next() const { return reinterpret_cast<ParseNode*>(link & ~kKindBits); }
    void SetNext(ParseNode* next) { link = reinterpret_cast<uintptr_t>(next) | (link & kKindBits); }

    zelparse::Span Lead() const { return {head, leadSize}; }
    zelparse::Span Text() const { return {head + leadSize, textSize}; }
    zelparse::Span Assign() const { return {head + leadSize + textSize, assignSize}; }
    zelparse::Span Value() const { return {head + leadSize + textSize + assignSize, valueSize}; }
};

// A section: an element of kind Parse_Node_Section, and the root.
struct ParseSection : ParseNode {
    ParseNode* first = nullptr;
    const char* end = nullptr;
    uint32_t tailSize = 0;
    uint32_t closeSize = 0;

    ParseSection() { SetKind(Parse_Node_Section); }
    zelparse::Span Tail() const { return {end, tailSize}; }
    zelparse::Span Close() const { return {end + tailSize, closeSize}; }
    ParseNode* Last() const {
        ParseNode* node = first;
        while (node && node->Next()) node = node->Next();
        return node;
    }
};

namespace zelparse {

// The section a node of kind Parse_Node_Section is.
inline ParseSection& AsSection(ParseNode& node) { return static_cast<ParseSection&>(node); }
inline const ParseSection& AsSection(const ParseNode& node) { return static_cast<const ParseSection&>(node); }

}  // namespace zelparse

namespace zelparse {

static_assert(std::is_trivially_destructible<ParseSection>::value, "node blocks are released unmade");

// The size of a large page, and a request that the whole large pages of a block of memory
// not yet touched be large ones (on Linux; elsewhere nothing): each small page costs a fault of
// its own when it is first touched, which for a text of many megabytes and its tree is the
// larger part of the time a load takes.
constexpr size_t kLargePage = size_t{2} << 20;
void AdviseLargePages(void* block, size_t bytes);

// A block of memory for nodes, not yet made (document.cpp). A block of a large page or more
// is aligned to one and asks for large pages; FreeNodeBlock releases a block of the same size.
// Nodes need no destruction.
void* NewNodeBlock(size_t bytes);
void FreeNodeBlock(void* block, size_t bytes);

// The nodes of a document, items and sections of their own sizes one after another, in blocks
// that never move. The blocks grow with the document, so that a large one's nodes lie in few
// large blocks (see NewNodeBlock).
class NodePool {
public:
    template <typename Node>
    Node* New() {
        static_assert(sizeof(Node) % alignof(ParseNode) == 0, "nodes follow one another aligned");
        if (mLeft < sizeof(Node)) {
            if (!mBlocks.empty() && mBlockSize < kMaxBlock) mBlockSize *= 2;
            mBlocks.push_back(
                NodeBlock(static_cast<char*>(NewNodeBlock(mBlockSize)), BlockDeleter{mBlockSize}));
            mNext = mBlocks.back().get();
            mLeft = mBlockSize;
        }
        // Made where it is first used, while its memory is at hand.
        Node* node = new (mNext) Node();
        mNext += sizeof(Node);
        mLeft -= sizeof(Node);
        return node;
    }

private:
    struct BlockDeleter {
        size_t bytes;
        void operator()(char* block) const { FreeNodeBlock(block, bytes); }
    };
    using NodeBlock = std::unique_ptr<char, BlockDeleter>;
    static constexpr size_t kFirstBlock = size_t{256} << 10;
    static constexpr size_t kMaxBlock = size_t{8} << 20;
    std::vector<NodeBlock> mBlocks;
    size_t mBlockSize = kFirstBlock;
    char* mNext = nullptr;
    size_t mLeft = 0;
};

// The faults a load notes; those after them are counted in one last fault. A text that is no
// text at all (a binary file, a megabyte of bare words) has a fault every few bytes, whose
// messages would take far more memory than the text itself.
constexpr size_t kMaxFaults = 10000;

// The largest text a document holds: its pieces' sizes are 32-bit.
constexpr uint64_t kMaxDocumentBytes = UINT32_MAX;

}  // namespace zelparse

struct ParseDocument {
    std::string name;          // the file name messages show
    std::string bytes;         // the text as loaded
    zelparse::Span mark;       // a UTF-8 byte-order mark at its start, kept apart from the first line
    ParseSection root;         // the top level: its elements and its tail
    zelparse::NodePool nodes;  // every other node
    std::vector<zelparse::DocumentFault> faults;
    std::vector<zelparse::DocumentFault> warnings;  // what is legal but likely a mistake
    std::forward_list<std::string> added;           // the texts Set added, which spans point into
    std::string lineEnd;  // the line end the text uses first, CR LF for a text without any
    // The message of the latest Get, Set or save that failed (ParseDocumentError). Get and the
    // saves take the document const, as calls that leave its text and tree alone, and still
    // note their message here: it is no part of the text, and a document serves one thread at
    // a time, const or not (zeldoc.h), so no other call reads or writes it meanwhile.
    mutable std::string error;
};

#endif  // ZELPARSE_DOCUMENT_H
