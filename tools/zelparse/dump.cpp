// dump: the tree as an indented listing, or as JSON.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "tool.h"

namespace zeltool {

namespace {

const char kDumpHelp[] =
    "usage: zelparse dump FILE [--json]\n"
    "\n"
    "Prints the tree of FILE: each item as name = value, its value as the library writes a\n"
    "string (bare, or braced with escapes), each section as name: with its items two spaces\n"
    "deeper; a name given more than once at its level carries its position from 0 in brackets,\n"
    "as get and set take it (layers[2]). Comments are left out.\n"
    "\n"
    "  --json  the tree as one JSON object: a section is an object, a name given more than once\n"
    "          at its level an array of its values in order, every value a string. A braced\n"
    "          value counts as a section when its content begins with an item (a name and '=',\n"
    "          after any comments), otherwise as a string. Bytes that are no UTF-8 are written\n"
    "          as \\u0080 to \\u00ff.\n"
    "\n"
    "Exit status: 0 with the tree, 1 for a file with faults (reported as check reports them),\n"
    "2 for a usage error or a file that cannot be read.\n";

// n bytes from p to at, in a few moves of a fixed size for the short names most are.
inline char* CopyBytes(char* at, const char* p, size_t n) {
    if (n > 16) {
        std::memcpy(at, p, n);
    } else if (n >= 8) {
        std::memcpy(at, p, 8);
        std::memcpy(at + n - 8, p + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(at, p, 4);
        std::memcpy(at + n - 4, p + n - 4, 4);
    } else if (n > 0) {
        at[0] = p[0];
        at[n / 2] = p[n / 2];
        at[n - 1] = p[n - 1];
    }
    return at + n;
}

// Output gathered in one large buffer and written to standard output in large pieces. The
// buffer's free space is the stream's write area, so a writer over the sink puts its bytes
// there as the tool's own steps do, in the order they are made.
class Sink : public ZelIO {
public:
    static constexpr size_t kSize = 1u << 20;

    Sink() : mText(new char[kSize]) { Reset(); }
    ~Sink() override { Flush(); }
    const char* ClassName() const override { return "stdout"; }
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        Put(static_cast<const char*>(data), static_cast<size_t>(count));
        return mFailed ? -1 : static_cast<int64_t>(count);
    }

    // Room for count bytes (at most kSize) from the returned place on; Done says how many of
    // them were filled.
    char* Room(size_t count) {
        if (count > Free()) Flush();
        return reinterpret_cast<char*>(mWriteNext);
    }
    void Done(char* end) { mWriteNext = reinterpret_cast<unsigned char*>(end); }

    void Put(const char* data, size_t size) {
        if (size > Free()) {
            Flush();
            if (size > kSize) {
                if (mOut.Write(data, size) < 0) mFailed = true;
                return;
            }
        }
        mWriteNext =
            reinterpret_cast<unsigned char*>(CopyBytes(reinterpret_cast<char*>(mWriteNext), data, size));
    }
    void Put(char c) {
        if (mWriteNext == mWriteEnd) Flush();
        *mWriteNext++ = static_cast<unsigned char>(c);
    }
    bool Flush() {
        const size_t used = kSize - Free();
        if (used > 0 && mOut.Write(&mText[0], used) < 0) mFailed = true;
        Reset();
        return !mFailed;
    }
    bool Failed() const { return mFailed; }
    bool Close() override { return Flush() && mOut.Close(); }

private:
    size_t Free() const { return static_cast<size_t>(mWriteEnd - mWriteNext); }
    void Reset() {
        mWriteNext = reinterpret_cast<unsigned char*>(&mText[0]);
        mWriteEnd = mWriteNext + kSize;
    }

    StdoutIO mOut;
    std::unique_ptr<char[]> mText;
    bool mFailed = false;
};

// Memory for the names of a level. A large level's take megabytes, each of whose small pages
// costs a fault of its own when first touched: a block of a large page or more is aligned to
// one and, where Linux has them, asks for large pages.
template <typename T>
struct LevelAllocator {
    using value_type = T;
    static constexpr size_t kLargePage = size_t{2} << 20;

    LevelAllocator() = default;
    template <typename U>
    explicit LevelAllocator(const LevelAllocator<U>&) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLargePage) return static_cast<T*>(::operator new(bytes));
        void* block = ::operator new (bytes, std::align_val_t{kLargePage});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(block, bytes & ~(kLargePage - 1), MADV_HUGEPAGE);
#endif
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t n) {
        if (n * sizeof(T) < kLargePage)
            ::operator delete(block);
        else
            ::operator delete (block, std::align_val_t{kLargePage});
    }
    template <typename U>
    bool operator==(const LevelAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const LevelAllocator<U>&) const {
        return false;
    }
};

// ASCII letters lowered, every other byte as it is: names compare so.
// clang-format off
struct LowerTable {
    unsigned char of[256];
    constexpr LowerTable() : of() {
        for (int b = 0; b < 256; ++b) of[b] = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
    }
};
// clang-format on
constexpr LowerTable kLower{};

bool SameName(const char* a, uint64_t aLength, const char* b, uint64_t bLength) {
    if (aLength != bLength) return false;
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (uint64_t i = 0; i < aLength; ++i)
        if (kLower.of[x[i]] != kLower.of[y[i]]) return false;
    return true;
}

uint32_t NameHash(const char* name, uint64_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    uint32_t hash = 2166136261u;
    for (uint64_t i = 0; i < length; ++i) hash = (hash ^ kLower.of[p[i]]) * 16777619u;
    return hash ^ (hash >> 15);
}

// Bytes gathered in memory in blocks that never move: small ones at first, each twice the one
// before, up to blocks of a large page (LevelAllocator's), so that a buffer that grows to the
// size of the whole output grows without a copy. The bytes are counted from the first as one
// run, the unused end of a block left out. Clear keeps the blocks for the next use. The current
// block's free space is the stream's write area, so a writer over the blocks puts its bytes
// there as the tool's own steps do, in the order they are made.
class Blocks : public ZelIO {
public:
    static constexpr size_t kFirst = 64;
    static constexpr size_t kLarge = LevelAllocator<char>::kLargePage;

    Blocks() = default;
    ~Blocks() override {
        for (const Block& block : mBlocks) LevelAllocator<char>().deallocate(block.data, block.size);
    }
    const char* ClassName() const override { return "stdout"; }
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        Put(static_cast<const char*>(data), static_cast<size_t>(count));
        return static_cast<int64_t>(count);
    }

    // Room for count bytes from the returned place on; Done says how many of them were filled.
    char* Room(size_t count) {
        if (count > Free()) Next(count);
        return reinterpret_cast<char*>(mWriteNext);
    }
    void Done(char* end) { mWriteNext = reinterpret_cast<unsigned char*>(end); }

    void Put(const char* data, size_t size) {
        while (size > Free()) {
            const size_t part = Free();
            if (part > 0) {
                std::memcpy(mWriteNext, data, part);
                mWriteNext += part;
                data += part;
                size -= part;
            }
            Next(size < kLarge ? size : kLarge);
        }
        mWriteNext =
            reinterpret_cast<unsigned char*>(CopyBytes(reinterpret_cast<char*>(mWriteNext), data, size));
    }
    void Put(char c) {
        if (mWriteNext == mWriteEnd) Next(1);
        *mWriteNext++ = static_cast<unsigned char>(c);
    }

    // The bytes so far.
    uint64_t Size() const { return mUsing == 0 ? 0 : mBlocks[mUsing - 1].start + Used(); }

    void Clear() {
        mUsing = 0;
        mWriteNext = mWriteEnd = nullptr;
    }

    // The size bytes from at on, in the pieces the blocks hold them in: each given to put.
    template <typename Put>
    void Each(uint64_t at, uint64_t size, Put&& put) const {
        if (size == 0) return;
        size_t i = static_cast<size_t>(
            std::upper_bound(mBlocks.begin(), mBlocks.begin() + static_cast<std::ptrdiff_t>(mUsing), at,
                             [](uint64_t offset, const Block& block) { return offset < block.start; }) -
            mBlocks.begin() - 1);
        for (; size > 0; ++i) {
            const Block& block = mBlocks[i];
            const uint64_t from = at - block.start;
            const uint64_t held = (i + 1 == mUsing ? Used() : block.used) - from;
            const uint64_t part = size < held ? size : held;
            put(block.data + from, static_cast<size_t>(part));
            at += part;
            size -= part;
        }
    }

private:
    struct Block {
        char* data;
        size_t size;
        size_t used;     // set when the next block is taken
        uint64_t start;  // the count of the bytes before it
    };

    size_t Free() const { return static_cast<size_t>(mWriteEnd - mWriteNext); }
    size_t Used() const {
        return static_cast<size_t>(reinterpret_cast<char*>(mWriteNext) - mBlocks[mUsing - 1].data);
    }

    // The next block, with room for count bytes at least: the one kept from an earlier use when
    // it has the room.
    void Next(size_t count) {
        uint64_t start = 0;
        if (mUsing > 0) {
            Block& last = mBlocks[mUsing - 1];
            last.used = Used();
            start = last.start + last.used;
        }
        if (mUsing == mBlocks.size() || mBlocks[mUsing].size < count) {
            size_t size = mUsing == 0 ? kFirst : std::min(mBlocks[mUsing - 1].size * 2, kLarge);
            if (size < count) size = count < kLarge ? count : (count + kLarge - 1) / kLarge * kLarge;
            const Block block{LevelAllocator<char>().allocate(size), size, 0, 0};
            if (mUsing == mBlocks.size()) {
                mBlocks.push_back(block);
            } else {
                // Too small for count: a larger one in its place.
                LevelAllocator<char>().deallocate(mBlocks[mUsing].data, mBlocks[mUsing].size);
                mBlocks[mUsing] = block;
            }
        }
        Block& block = mBlocks[mUsing++];
        block.start = start;
        mWriteNext = reinterpret_cast<unsigned char*>(block.data);
        mWriteEnd = mWriteNext + block.size;
    }

    std::vector<Block> mBlocks;
    size_t mUsing = 0;  // the blocks in use, the last one being filled
};

// A string as JSON writes it, and the byte after (none for 0).
template <typename Out>
inline void PutJsonString(Out& out, const char* data, size_t size, char after = 0);

// One level being read: its items and sections grouped by name as a parse compares names, in
// the order each name first comes; for JSON, the values written so far, each group's a list in
// its order. Kept from one section to the next at its depth, with the memory it took.
//
// While no name has come twice, the level's JSON text is its object as it will stand: each
// name, its ':' and its value, after a ',' from the second on. Once one has, the names are left
// out, and the object is put together from the groups at the end.
struct Level {
    struct Group {
        const char* name;
        uint64_t length;
        uint32_t count;  // its elements so far
        uint32_t more;   // its second and latest values, UINT32_MAX for none
        uint32_t last;
        uint64_t at;  // its first value in the text; the listing's place of its first position
        uint64_t size;
    };
    // A value after a group's first in the text, with the ',' that parts it from the one before.
    struct Value {
        uint64_t at;
        uint64_t size;
        uint32_t next;  // the group's next value, UINT32_MAX after its last
    };

    std::vector<Group, LevelAllocator<Group>> groups;
    std::vector<uint32_t, LevelAllocator<uint32_t>> slots;  // a group by hash, UINT32_MAX for none
    Blocks text;
    std::vector<Value, LevelAllocator<Value>> values;
    uint32_t parent = 0;    // the group of the enclosing level that its section is in
    bool repeated = false;  // whether a name has come twice
    uint64_t lengths = 0;   // bit n % 64 for a group's name of n bytes, while there are few
    // Whether the names are copied, to be read once the visit is over (its names are not).
    bool keepNames = false;
    Blocks names;

    void Clear() {
        groups.clear();
        slots.clear();
        text.Clear();
        values.clear();
        names.Clear();
        repeated = false;
        lengths = 0;
    }

    // The group of the name, a new one when it is the name's first time: looked for one by one
    // while the level has few, by hash beyond.
    uint32_t Find(const char* name, uint64_t length) {
        const uint32_t count = static_cast<uint32_t>(groups.size());
        if (slots.empty()) {
            // A name of a length that no group's name has is new at once.
            const uint64_t bit = uint64_t{1} << (length & 63);
            if ((lengths & bit) != 0) {
                for (uint32_t i = 0; i < count; ++i)
                    if (groups[i].length == length && SameName(name, length, groups[i].name, length))
                        return i;
            }
            lengths |= bit;
            Add(name, length);
            if (groups.size() > 16) Rehash(64);
            return count;
        }
        const size_t mask = slots.size() - 1;
        for (size_t at = NameHash(name, length) & mask;; at = (at + 1) & mask) {
            const uint32_t found = slots[at];
            if (found == UINT32_MAX) {
                slots[at] = count;
                Add(name, length);
                if (2 * groups.size() > slots.size()) Rehash(2 * slots.size());
                return count;
            }
            if (SameName(name, length, groups[found].name, groups[found].length)) return found;
        }
    }

    // An element of the group begins: its name and ':' put in the text while the text is the
    // object. Where its value begins, and its ',' after the group's first.
    uint64_t BeginValue(uint32_t group) {
        const Group& of = groups[group];
        if (of.count > 0) {
            repeated = true;
            const uint64_t at = text.Size();
            text.Put(',');
            return at;
        }
        if (!repeated) {
            if (group > 0) text.Put(',');
            PutJsonString(text, of.name, static_cast<size_t>(of.length), ':');
        }
        return text.Size();
    }

    // The bytes of the text from at on, the group's next value.
    void EndValue(uint32_t group, uint64_t at) {
        Group& of = groups[group];
        const uint64_t size = text.Size() - at;
        if (of.count++ == 0) {
            of.at = at;
            of.size = size;
            return;
        }
        const uint32_t index = static_cast<uint32_t>(values.size());
        values.push_back(Value{at, size, UINT32_MAX});
        if (of.more == UINT32_MAX)
            of.more = index;
        else
            values[of.last].next = index;
        of.last = index;
    }

    // The group's values, one after the other, given to put as the pieces of the text that hold
    // them: values that follow one another in the text given as one.
    template <typename Put>
    void EachValue(const Group& group, Put&& put) const {
        uint64_t at = group.at;
        uint64_t end = at + group.size;
        for (uint32_t i = group.more; i != UINT32_MAX; i = values[i].next) {
            if (values[i].at != end) {
                text.Each(at, end - at, put);
                at = values[i].at;
            }
            end = values[i].at + values[i].size;
        }
        text.Each(at, end - at, put);
    }

private:
    void Add(const char* name, uint64_t length) {
        if (keepNames && length > 0) {
            char* kept = names.Room(static_cast<size_t>(length));
            names.Done(CopyBytes(kept, name, static_cast<size_t>(length)));
            name = kept;
        }
        groups.push_back(Group{name, length, 0, UINT32_MAX, UINT32_MAX, 0, 0});
    }

    void Rehash(size_t capacity) {
        slots.assign(capacity, UINT32_MAX);
        const size_t mask = capacity - 1;
        for (uint32_t i = 0; i < groups.size(); ++i) {
            size_t at = NameHash(groups[i].name, groups[i].length) & mask;
            while (slots[at] != UINT32_MAX) at = (at + 1) & mask;
            slots[at] = i;
        }
    }
};

// What a dump keeps as it reads: each depth's level, kept from one section to the next, and the
// buffer of the values, kept at the largest size a value needed.
struct Scratch {
    std::vector<std::unique_ptr<Level>> byDepth;
    std::unique_ptr<char[]> buffer{new char[256]};
    uint64_t size = 256;

    Level& At(size_t depth) { return depth < byDepth.size() ? *byDepth[depth] : Grow(depth); }

    Level& Grow(size_t depth) {
        while (byDepth.size() <= depth) byDepth.push_back(std::make_unique<Level>());
        return *byDepth[depth];
    }

    // An item's decoded value, terminated: with one call while it fits the buffer. A value that
    // cannot be decoded (a raw '{' in braces) is a fault of the text, whose output is never
    // written: taken as empty.
    std::pair<const char*, size_t> ValueOf(const ParseNode* node) {
        uint64_t length = 0;
        ParseResult result = ParseNodeValue(node, buffer.get(), size, &length);
        if (result == Parse_OK && length >= size) {
            buffer.reset(new char[length + 1]);
            size = length + 1;
            result = ParseNodeValue(node, buffer.get(), size, &length);
        }
        if (result != Parse_OK) {
            buffer[0] = '\0';
            length = 0;
        }
        return {buffer.get(), static_cast<size_t>(length)};
    }
};

// ---- Bytes, 8 at a time ------------------------------------------------------------------------

// One in each byte, and each byte's top bit.
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kTops = 0x8080808080808080u;

// Whether any of the 8 bytes is one a JSON string does not hold as it is: below 0x20, '"',
// '\\' or from 0x80 on. Each test sets the top bit of a byte it finds (and may set it in bytes
// above a byte found, which is no matter here).
inline bool AnyNotPlain(uint64_t x) {
    const uint64_t quote = x ^ (kOnes * '"');
    const uint64_t backslash = x ^ (kOnes * '\\');
    const uint64_t below = (x - kOnes * 0x20) | (quote - kOnes) | (backslash - kOnes);
    return ((below & ~x) | x) & kTops;
}

// The n bytes at p, 1 to 7 of them, as 8 bytes each of which is one of them (some twice), read
// within the n; and the same n bytes copied to at in as few moves.
inline uint64_t LoadShort(const unsigned char* p, size_t n) {
    uint32_t low, high;
    if (n >= 4) {
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
    } else {
        low = high = p[0] | static_cast<uint32_t>(p[n / 2]) << 8 | static_cast<uint32_t>(p[n - 1]) << 16 |
                     static_cast<uint32_t>(p[0]) << 24;
    }
    return low | static_cast<uint64_t>(high) << 32;
}
inline char* CopyShort(char* at, const unsigned char* p, size_t n) {
    if (n >= 4) {
        std::memcpy(at, p, 4);
        std::memcpy(at + n - 4, p + n - 4, 4);
    } else {
        at[0] = static_cast<char>(p[0]);
        at[n / 2] = static_cast<char>(p[n / 2]);
        at[n - 1] = static_cast<char>(p[n - 1]);
    }
    return at + n;
}

// Whether any of the 8 bytes is 0.
inline bool AnyZero(uint64_t x) { return ((x - kOnes) & ~x & kTops) != 0; }

// The bytes before the first NUL of the n at p (n when none is): 8 at a time.
inline size_t TextLength(const char* text, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    bool nul;
    if (n == 0) {
        return 0;
    } else if (n < 8) {
        nul = AnyZero(LoadShort(p, n));
    } else {
        uint64_t eight;
        nul = false;
        for (size_t i = 0; i + 8 <= n && !nul; i += 8) {
            std::memcpy(&eight, p + i, 8);
            nul = AnyZero(eight);
        }
        if (!nul) {
            std::memcpy(&eight, p + n - 8, 8);
            nul = AnyZero(eight);
        }
    }
    if (!nul) return n;
    return static_cast<size_t>(static_cast<const char*>(std::memchr(text, 0, n)) - text);
}

// ---- The listing ----------------------------------------------------------------------------

// The decimal digits of value at at; where they end.
char* PutDecimal(char* at, uint32_t value) {
    char digits[10];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *at++ = digits[--n];
    return at;
}

// A place in the listing where a name's position goes in brackets: one of a group that has
// more than one element.
struct Mark {
    uint64_t at;
    uint64_t position;
};

// The listing as it is read: its lines in the order of the text but for the positions, and the
// places where they go. A group's first element has its place kept in the group, and made a
// mark once a second comes.
struct Listing {
    Blocks text;
    std::vector<Mark, LevelAllocator<Mark>> marks;
    Scratch scratch;
    ParseObject* writer = nullptr;
    bool outOfMemory = false;  // the visit's steps stop, and the dump says so

    // The lines, each position in its place.
    void WriteTo(Sink& out) {
        // A group's first place is marked when its second element comes: after the places of
        // the elements between.
        const auto before = [](const Mark& a, const Mark& b) { return a.at < b.at; };
        if (!std::is_sorted(marks.begin(), marks.end(), before))
            std::sort(marks.begin(), marks.end(), before);
        uint64_t at = 0;
        const auto put = [&out](const char* data, size_t size) { out.Put(data, size); };
        for (const Mark& mark : marks) {
            text.Each(at, mark.at - at, put);
            at = mark.at;
            char* to = out.Room(16);
            *to++ = '[';
            to = PutDecimal(to, static_cast<uint32_t>(mark.position));
            *to++ = ']';
            out.Done(to);
        }
        text.Each(at, text.Size() - at, put);
    }
};

// Each line's indentation, name, position and mark are the tool's own bytes, put in the text
// in one step; an item's value is the writer's, as WriteString (or, holding a NUL byte,
// WriteRawData) writes a string value, bare or braced: a value that NeedsBraces says needs
// none is put in as its bytes, as the writer puts a bare value.
void ListStep(Listing& listing, const ParseNode* node, int32_t event, int32_t depth) {
    const size_t level = static_cast<size_t>(depth);
    const int32_t kind = event == Parse_Visit_End ? 0 : ParseNodeKind(node);
    if (kind == 0 || kind == Parse_Node_Comment) return;
    Blocks& out = listing.text;
    uint64_t fullLength;
    const char* name = ParseNodeText(node, &fullLength);
    // The name as a text, up to a NUL byte if it held one.
    const char* text = fullLength == 0 ? "" : name;
    const size_t length = TextLength(text, static_cast<size_t>(fullLength));
    const size_t indent = level > 0 ? (level - 1) * 2 : 0;
    char* at = out.Room(indent + length + 16);  // " = " and room for 8 spaces at a time
    // Eight spaces at a time: the room has the bytes beyond the indentation.
    for (size_t i = 0; i < indent; i += 8) std::memcpy(at + i, "        ", 8);
    at = CopyBytes(at + indent, text, length);
    if (kind == Parse_Node_Word) {
        *at++ = '\n';
        out.Done(at);
        return;
    }
    Level& names = listing.scratch.At(level);
    Level::Group& group = names.groups[names.Find(name, fullLength)];
    out.Done(at);
    const uint64_t place = out.Size();
    if (group.count == 0) {
        group.at = place;
    } else {
        if (group.count == 1) listing.marks.push_back(Mark{group.at, 0});
        listing.marks.push_back(Mark{place, group.count});
    }
    ++group.count;
    if (kind == Parse_Node_Section) {
        *at++ = ':';
        *at++ = '\n';
        out.Done(at);
        listing.scratch.At(level + 1).Clear();
        return;
    }
    *at++ = ' ';
    *at++ = '=';
    *at++ = ' ';
    out.Done(at);
    const std::pair<const char*, size_t> value = listing.scratch.ValueOf(node);
    if (value.second > 0 && value.second < Sink::kSize && !NeedsBraces(value.first, value.second)) {
        // Bare, as the writer writes a value that the library says needs no braces: its
        // bytes as they are.
        char* to = out.Room(value.second + 1);
        to = CopyBytes(to, value.first, value.second);
        *to++ = '\n';
        out.Done(to);
        return;
    }
    if (TextLength(value.first, value.second) != value.second)
        listing.writer->WriteRawData(value.first, value.second);
    else
        listing.writer->WriteString(value.first);
    out.Put('\n');
}

// ---- JSON -----------------------------------------------------------------------------------

// The length of the UTF-8 sequence at p (at most end - p bytes), 0 when none begins there.
size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    size_t n;
    unsigned min;
    unsigned code;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        min = 0x80;
        code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        min = 0x800;
        code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        min = 0x10000;
        code = c & 0x07u;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3Fu);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// The bytes a JSON string holds as they are: printable ASCII but '"' and '\\'.
// clang-format off
const bool kJsonPlain[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
// clang-format on

// Input bytes taken in one piece of room: each becomes 6 bytes at most, a UTF-8 sequence begun
// at the piece's end may take 3 bytes more as they are, and the quotes take 2.
constexpr size_t kJsonPiece = (Sink::kSize - 16) / 6;

size_t JsonRoom(size_t left) { return (left < kJsonPiece ? left : kJsonPiece) * 6 + 16; }

// The bytes in quotes: runs of plain bytes as they are, 8 at a time while they last, and each
// other byte as its escape, or as it is when it begins a UTF-8 sequence.
template <typename Out>
void PutJsonLong(Out& out, const char* data, size_t size) {
    static const char kHex[] = "0123456789abcdef";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    char* at = out.Room(JsonRoom(size));
    *at++ = '"';
    while (p < end) {
        const unsigned char* stop = static_cast<size_t>(end - p) > kJsonPiece ? p + kJsonPiece : end;
        while (p < stop) {
            uint64_t eight;
            while (stop - p >= 8) {
                std::memcpy(&eight, p, 8);
                if (AnyNotPlain(eight)) break;
                std::memcpy(at, &eight, 8);
                at += 8;
                p += 8;
            }
            const size_t left = static_cast<size_t>(stop - p);
            if (left == 0) break;
            if (left < 8 && !AnyNotPlain(LoadShort(p, left))) {
                at = CopyShort(at, p, left);
                p = stop;
                break;
            }
            while (p < stop && kJsonPlain[*p]) *at++ = static_cast<char>(*p++);
            if (p == stop) break;
            const unsigned char c = *p;
            switch (c) {
            case '"': at = std::copy_n("\\\"", 2, at); break;
            case '\\': at = std::copy_n("\\\\", 2, at); break;
            case '\n': at = std::copy_n("\\n", 2, at); break;
            case '\r': at = std::copy_n("\\r", 2, at); break;
            case '\t': at = std::copy_n("\\t", 2, at); break;
            default:
                if (c >= 0x80) {
                    const size_t n = Utf8Length(p, end);
                    if (n > 0) {
                        at = std::copy_n(reinterpret_cast<const char*>(p), n, at);
                        p += n;
                        continue;
                    }
                }
                at = std::copy_n("\\u00", 4, at);
                *at++ = kHex[c >> 4];
                *at++ = kHex[c & 0xF];
            }
            ++p;
        }
        if (p < end) {
            out.Done(at);
            at = out.Room(JsonRoom(static_cast<size_t>(end - p)));
        }
    }
    *at++ = '"';
    out.Done(at);
}

// The string as PutJsonLong writes it, and the byte after (none for 0): the plain strings of
// up to 16 bytes most names and values are in one step.
template <typename Out>
inline void PutJsonString(Out& out, const char* data, size_t size, char after) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    if (size < 8 && (size == 0 || !AnyNotPlain(LoadShort(p, size)))) {
        char* at = out.Room(16);
        *at++ = '"';
        if (size > 0) at = CopyShort(at, p, size);
        *at++ = '"';
        if (after) *at++ = after;
        out.Done(at);
        return;
    }
    if (size >= 8 && size <= 16) {
        // 8 to 16 bytes: the first 8 and the last 8, which may overlap.
        uint64_t head, tail;
        std::memcpy(&head, p, 8);
        std::memcpy(&tail, p + size - 8, 8);
        if (!AnyNotPlain(head) && !AnyNotPlain(tail)) {
            char* at = out.Room(24);
            *at++ = '"';
            std::memcpy(at, &head, 8);
            std::memcpy(at + size - 8, &tail, 8);
            at += size;
            *at++ = '"';
            if (after) *at++ = after;
            out.Done(at);
            return;
        }
    }
    PutJsonLong(out, data, size);
    if (after) out.Put(after);
}

// The JSON as it is read: each level's values, and a section's object, once it ends, one
// value of its name at the enclosing level.
struct Json {
    Scratch scratch;
    bool outOfMemory = false;  // the visit's steps stop, and the dump says so
};

// A level's object: its text as it stands while no name came twice, else each group's name,
// its value, or its values in brackets.
template <typename Out>
void PutJsonObject(Out& out, const Level& level) {
    out.Put('{');
    const auto put = [&out](const char* data, size_t size) { out.Put(data, size); };
    if (!level.repeated) {
        level.text.Each(0, level.text.Size(), put);
        out.Put('}');
        return;
    }
    bool first = true;
    for (const Level::Group& group : level.groups) {
        if (!first) out.Put(',');
        first = false;
        PutJsonString(out, group.name, static_cast<size_t>(group.length), ':');
        if (group.count == 1) {
            level.EachValue(group, put);
            continue;
        }
        out.Put('[');
        level.EachValue(group, put);
        out.Put(']');
    }
    out.Put('}');
}

void JsonStep(Json& json, const ParseNode* node, int32_t event, int32_t depth) {
    Scratch& scratch = json.scratch;
    const size_t level = static_cast<size_t>(depth);
    if (event == Parse_Visit_End) {
        const Level& inner = scratch.At(level + 1);
        Level& names = scratch.At(level);
        const uint64_t at = names.text.Size();
        if (names.groups[inner.parent].count > 0) names.text.Put(',');
        PutJsonObject(names.text, inner);
        names.EndValue(inner.parent, at);
        return;
    }
    // A word has no place in JSON, nor a comment.
    const int32_t kind = ParseNodeKind(node);
    if (kind != Parse_Node_Item && kind != Parse_Node_Section) return;
    uint64_t length;
    const char* name = ParseNodeText(node, &length);
    Level& names = scratch.At(level);
    const uint32_t group = names.Find(name, length);
    if (kind == Parse_Node_Section) {
        // Its name now, its value once it ends.
        if (names.groups[group].count > 0)
            names.repeated = true;
        else
            names.BeginValue(group);
        Level& inner = scratch.At(level + 1);
        inner.Clear();
        inner.parent = group;
        return;
    }
    const uint64_t at = names.BeginValue(group);
    const std::pair<const char*, size_t> value = scratch.ValueOf(node);
    PutJsonString(names.text, value.first, value.second);
    names.EndValue(group, at);
}

// A step of the dump as the visit's function: nothing is thrown back into the library. When
// memory runs out the steps stop, and the dump reports it once the visit returns.
template <typename State, void (*Step)(State&, const ParseNode*, int32_t, int32_t)>
void Visited(void* data, const ParseNode* node, int32_t event, int32_t depth) {
    State& state = *static_cast<State*>(data);
    if (state.outOfMemory) return;
    try {
        Step(state, node, event, depth);
    } catch (const std::bad_alloc&) {
        state.outOfMemory = true;
    }
}

}  // namespace

int Dump(const Args& args) {
    std::vector<std::string> files;
    bool json = false;
    for (const std::string& arg : args) {
        if (IsHelp(arg)) return PrintText(kDumpHelp);
        if (arg == "--json") {
            json = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fputs(kDumpHelp, stderr);
            return kUsage;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 1) {
        std::fputs(kDumpHelp, stderr);
        return kUsage;
    }
    // Read once, element by element, without a tree: the output gathered in memory and
    // written only when the file has no faults.
    ArgumentReader reader;
    ParseResult result = Parse_OK;
    ParseObject* parser = reader.Open(files[0], &result);
    if (!parser) return kUsage;
    Json dumpJson;
    dumpJson.scratch.At(1).keepNames = true;
    Listing listing;
    if (!json) {
        // The writer puts the values into the listing's text, beside the tool's own bytes.
        listing.writer = ParseOpen(&listing.text);
        if (!listing.writer) {
            Error("out of memory");
            return kUsage;
        }
    }
    ParseDocumentPtr doc(json ? ParseDocumentVisit(parser, Visited<Json, JsonStep>, &dumpJson, &result)
                              : ParseDocumentVisit(parser, Visited<Listing, ListStep>, &listing, &result));
    reader.Close();
    if (doc && (dumpJson.outOfMemory || listing.outOfMemory)) {
        doc.reset();
        result = Parse_Error_Memory;
    }
    bool written = true;
    if (listing.writer) written = ParseClose(listing.writer) == Parse_OK;
    if (!doc) {
        CannotRead(files[0], result);
        return kUsage;
    }
    if (!reader.ReportFaults(doc.get())) return kFaulty;
    Sink out;
    if (json) {
        PutJsonObject(out, dumpJson.scratch.At(1));
        out.Put('\n');
    } else {
        listing.WriteTo(out);
    }
    written = out.Close() && written;
    if (!written) {
        Error("cannot write the tree");
        return kUsage;
    }
    return kClean;
}

}  // namespace zeltool
