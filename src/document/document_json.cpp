// The JSON view of a text: each level an object, a name given more than once at its level an
// array of its values in order, every value a string.
//
// The JSON is gathered in memory as the elements come, in one run of bytes: each item's name
// and value, a section's name, '{', its elements and '}', in the order of the text, so that
// wherever no name came twice the run is the output itself, put together with no copy. A level
// where a name came twice is put together again once it ends: each group of its names in the
// order of its first, with its values in theirs.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "../format/short_copy.h"
#include "../write/write_area.h"
#include "document.h"

namespace zelparse {

namespace {

// ---- Memory ---------------------------------------------------------------------------------

// Memory for the gathered bytes and a level's groups, which grow to megabytes, each of whose
// small pages costs a fault of its own when first touched: a block of a large page or more is
// aligned to one and, where Linux has them, asks for large pages. Without memory it throws
// std::bad_alloc, which the visit's function catches.
template <typename T>
struct LargeAllocator {
    using value_type = T;
    static constexpr size_t kLargePage = size_t{2} << 20;

    LargeAllocator() = default;
    template <typename U>
    explicit LargeAllocator(const LargeAllocator<U>&) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        void* block = bytes < kLargePage ? ::operator new(bytes, std::nothrow)
                                         : ::operator new (bytes, std::align_val_t{kLargePage}, std::nothrow);
        if (!block) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (bytes >= kLargePage) madvise(block, bytes & ~(kLargePage - 1), MADV_HUGEPAGE);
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
    bool operator==(const LargeAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const LargeAllocator<U>&) const {
        return false;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// ---- Bytes, 8 at a time ---------------------------------------------------------------------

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
// within the n: the same n bytes give the same 8, and every one of them is among the 8.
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

// The 8 bytes with ASCII letters lowered, every other byte as it is: names compare so.
inline uint64_t Lower8(uint64_t x) {
    const uint64_t low = x & ~kTops;
    const uint64_t fromA = low + kOnes * (0x80 - 'A');
    const uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
    return x | ((fromA & ~pastZ & ~x & kTops) >> 2);
}

// The bytes at p, n of them (at least 1), 8 at a time: each piece of 8 given to take, the
// last one as LoadShort reads it when fewer than 8 are left.
template <typename Take>
inline void EachEight(const unsigned char* p, uint64_t n, Take&& take) {
    uint64_t eight;
    for (; n >= 8; p += 8, n -= 8) {
        std::memcpy(&eight, p, 8);
        take(eight);
    }
    if (n > 0) take(LoadShort(p, static_cast<size_t>(n)));
}

bool SameName(const char* a, const char* b, uint64_t length) {
    if (length == 0) return true;
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    uint64_t eight;
    for (; length >= 8; x += 8, y += 8, length -= 8) {
        uint64_t other;
        std::memcpy(&eight, x, 8);
        std::memcpy(&other, y, 8);
        if (eight != other && Lower8(eight) != Lower8(other)) return false;
    }
    return length == 0 || Lower8(LoadShort(x, static_cast<size_t>(length))) ==
                              Lower8(LoadShort(y, static_cast<size_t>(length)));
}

// A hash of the name that names equal as a parse compares them share: each byte with its bit
// 0x20 set, which lowers the ASCII letters (and joins a few other pairs of bytes, which
// SameName then tells apart).
uint32_t NameHash(const char* name, uint64_t length) {
    uint64_t hash = length * 0x9E3779B97F4A7C15u;
    if (length > 0) {
        EachEight(reinterpret_cast<const unsigned char*>(name), length, [&hash](uint64_t eight) {
            hash = (hash ^ (eight | kOnes * 0x20)) * 0xFF51AFD7ED558CCDu;
            hash ^= hash >> 29;
        });
    }
    hash ^= hash >> 32;
    return static_cast<uint32_t>(hash);
}

// ---- The gathered bytes ---------------------------------------------------------------------

// Bytes gathered in memory in blocks that never move: small ones at first, each twice the one
// before, up to blocks of 2 MB, so that a run that grows to the size of the whole output grows
// without a copy. The bytes are counted from the first as one run, the unused end of a block
// left out. Blocks given up by Truncate are kept for the bytes that follow. Without memory a
// step throws std::bad_alloc, which the visit's function catches.
class Blocks {
public:
    static constexpr size_t kFirst = 256;
    static constexpr size_t kLarge = LargeAllocator<char>::kLargePage;

    // Room for count bytes from the returned place on; Done says how many of them were filled.
    char* Room(size_t count) {
        if (count > static_cast<size_t>(mEnd - mNext)) Next(count);
        return mNext;
    }
    void Done(char* end) { mNext = end; }

    void Put(const char* data, size_t size) {
        while (size > static_cast<size_t>(mEnd - mNext)) {
            const size_t part = static_cast<size_t>(mEnd - mNext);
            if (part > 0) {
                std::memcpy(mNext, data, part);
                mNext += part;
                data += part;
                size -= part;
            }
            Next(size < kLarge ? size : kLarge);
        }
        mNext = CopyBytes(mNext, data, size);
    }
    void Put(char c) {
        if (mNext == mEnd) Next(1);
        *mNext++ = c;
    }

    // The bytes so far.
    uint64_t Size() const { return mUsing == 0 ? 0 : mBlocks[mUsing - 1].start + Used(); }

    // The bytes from at on are dropped.
    void Truncate(uint64_t at) {
        if (at >= Size()) return;
        const size_t i = Holding(at);
        Block& block = mBlocks[i];
        mUsing = i + 1;
        mNext = block.data.get() + (at - block.start);
        mEnd = block.data.get() + block.size;
    }

    // The size bytes from at on, in the pieces the blocks hold them in: each given to put.
    template <typename Put>
    void Each(uint64_t at, uint64_t size, Put&& put) const {
        if (size == 0) return;
        for (size_t i = Holding(at); size > 0; ++i) {
            const Block& block = mBlocks[i];
            const uint64_t from = at - block.start;
            const uint64_t held = (i + 1 == mUsing ? Used() : block.used) - from;
            const uint64_t part = size < held ? size : held;
            put(block.data.get() + from, static_cast<size_t>(part));
            at += part;
            size -= part;
        }
    }

private:
    // A block's memory, released with it.
    struct Memory {
        void operator()(char* data) const { LargeAllocator<char>().deallocate(data, size); }
        size_t size;
    };
    struct Block {
        std::unique_ptr<char[], Memory> data;
        size_t size;
        size_t used;     // set when the next block is taken
        uint64_t start;  // the count of the bytes before it
    };

    size_t Used() const { return static_cast<size_t>(mNext - mBlocks[mUsing - 1].data.get()); }

    // The block in use that holds the byte at at (which is below Size()): the one found last
    // when it does, as for the pieces of one value after another.
    size_t Holding(uint64_t at) const {
        if (mFound < mUsing && mBlocks[mFound].start <= at &&
            (mFound + 1 == mUsing || mBlocks[mFound + 1].start > at))
            return mFound;
        size_t low = 0, high = mUsing;  // the block is below high, and low's start is at or before at
        while (high - low > 1) {
            const size_t middle = low + (high - low) / 2;
            if (mBlocks[middle].start <= at)
                low = middle;
            else
                high = middle;
        }
        mFound = low;
        return low;
    }

    // The next block, with room for count bytes at least: one kept from before when it has the
    // room.
    void Next(size_t count) {
        uint64_t start = 0;
        if (mUsing > 0) {
            Block& last = mBlocks[mUsing - 1];
            last.used = Used();
            start = last.start + last.used;
        }
        if (mUsing == mBlocks.size() || mBlocks[mUsing].size < count) {
            size_t size = mUsing == 0 ? kFirst : mBlocks[mUsing - 1].size * 2;
            if (size > kLarge) size = kLarge;
            if (size < count) size = count;
            Block block{std::unique_ptr<char[], Memory>(LargeAllocator<char>().allocate(size), Memory{size}),
                        size, 0, 0};
            if (mUsing == mBlocks.size())
                mBlocks.push_back(std::move(block));
            else
                mBlocks[mUsing] = std::move(block);  // too small for count: a larger one in its place
        }
        Block& block = mBlocks[mUsing++];
        block.start = start;
        mNext = block.data.get();
        mEnd = mNext + block.size;
    }

    std::vector<Block> mBlocks;
    size_t mUsing = 0;  // the blocks in use, the last one being filled
    mutable size_t mFound = 0;
    char* mNext = nullptr;
    char* mEnd = nullptr;
};

// ---- JSON strings ---------------------------------------------------------------------------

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
const bool kJsonPlain[128] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
// clang-format on

// Input bytes taken in one piece of room: each becomes 6 bytes at most, a UTF-8 sequence begun
// at the piece's end may take 3 bytes more as they are, and the quotes and the byte after take
// 3.
constexpr size_t kJsonPiece = 8192;

size_t JsonRoom(size_t left) { return (left < kJsonPiece ? left : kJsonPiece) * 6 + 16; }

// The bytes in quotes: runs of plain bytes as they are, 8 at a time while they last, and each
// other byte as its escape ("\u00XX" for a control byte, and for a byte that begins no UTF-8
// sequence), or as it is when it begins one.
void PutJsonLong(Blocks& out, const char* data, size_t size) {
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
            while (p < stop && *p < 0x80 && kJsonPlain[*p]) *at++ = static_cast<char>(*p++);
            if (p == stop) break;
            const unsigned char c = *p;
            switch (c) {
            case '"': at = FillText(at, "\\\""); break;
            case '\\': at = FillText(at, "\\\\"); break;
            case '\n': at = FillText(at, "\\n"); break;
            case '\r': at = FillText(at, "\\r"); break;
            case '\t': at = FillText(at, "\\t"); break;
            default:
                if (c >= 0x80) {
                    const size_t n = Utf8Length(p, end);
                    if (n > 0) {
                        at = CopyBytes(at, reinterpret_cast<const char*>(p), n);
                        p += n;
                        continue;
                    }
                }
                at = FillText(at, "\\u00");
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

// The string in quotes as PutJsonLong writes it, and the byte after (none for 0): the plain
// strings of up to 16 bytes that most names and values are in one step.
inline void PutJsonString(Blocks& out, const char* data, size_t size, char after) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    if (size <= 16) {
        uint64_t head = 0, tail = 0;
        if (size >= 8) {
            std::memcpy(&head, p, 8);
            std::memcpy(&tail, p + size - 8, 8);
        } else if (size > 0) {
            head = tail = LoadShort(p, size);
        }
        if (size == 0 || (!AnyNotPlain(head) && !AnyNotPlain(tail))) {
            char* at = out.Room(24);
            *at++ = '"';
            at = CopyBytes(at, data, size);
            *at++ = '"';
            *at = after;
            out.Done(at + (after != 0));
            return;
        }
    }
    PutJsonLong(out, data, size);
    if (after) out.Put(after);
}

// ---- Levels ---------------------------------------------------------------------------------

// One level being read: its items and sections grouped by name as a parse compares names, in
// the order each name first comes, and where each one's name and values stand in the gathered
// bytes. Kept from one section to the next at its depth, with the memory it took.
struct Level {
    struct Group {
        const char* name;  // the element's own bytes, valid while the text is read
        uint32_t length;
        uint32_t count;  // its elements so far
        uint32_t more;   // its second and latest values, UINT32_MAX for none
        uint32_t last;
        uint64_t nameAt;  // its name in quotes and the ':' after, up to its first value
        uint64_t at;      // its first value
        uint64_t size;
    };
    // A value after a group's first, with the ',' that parts it from the one before.
    struct Value {
        uint64_t at;
        uint64_t size;
        uint32_t next;  // the group's next value, UINT32_MAX after its last
    };
    struct Slot {
        uint32_t hash;
        uint32_t group;  // UINT32_MAX for none
    };

    LargeVector<Group> groups;
    LargeVector<Slot> slots;  // a group by hash, once the level has more than a few
    LargeVector<Value> values;
    uint64_t lengths = 0;   // bit n % 64 for a group's name of n bytes, while there are few
    bool repeated = false;  // whether a name has come twice
    uint32_t parent = 0;    // the group of the enclosing level that its section is in
    uint64_t valueAt = 0;   // where the section's value, its '{', begins
    uint64_t start = 0;     // where its elements begin

    void Clear() {
        groups.clear();
        slots.clear();
        values.clear();
        lengths = 0;
        repeated = false;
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
                    if (groups[i].length == length && SameName(name, groups[i].name, length)) return i;
            }
            lengths |= bit;
            Add(name, length);
            if (groups.size() > 16) Rehash(64);
            return count;
        }
        const uint32_t hash = NameHash(name, length);
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot slot = slots[at];
            if (slot.group == UINT32_MAX) {
                slots[at] = Slot{hash, count};
                Add(name, length);
                if (2 * groups.size() > slots.size()) Rehash(2 * slots.size());
                return count;
            }
            if (slot.hash == hash && groups[slot.group].length == length &&
                SameName(name, groups[slot.group].name, length))
                return slot.group;
        }
    }

    // The group's next value is the size bytes from at on.
    void EndValue(uint32_t group, uint64_t at, uint64_t size) {
        Group& of = groups[group];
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

    // The level's object, less its braces, as put: each group's name, its value or its values
    // in brackets, from pieces of the gathered bytes that from gives to put.
    template <typename From, typename Put>
    void Compose(From&& from, Put&& put) const {
        for (size_t i = 0; i < groups.size(); ++i) {
            const Group& group = groups[i];
            if (i > 0) put(",", 1);
            from(group.nameAt, group.at - group.nameAt);
            if (group.count == 1) {
                from(group.at, group.size);
                continue;
            }
            put("[", 1);
            // Values that follow one another in the bytes are given as one.
            uint64_t at = group.at;
            uint64_t end = at + group.size;
            for (uint32_t v = group.more; v != UINT32_MAX; v = values[v].next) {
                if (values[v].at != end) {
                    from(at, end - at);
                    at = values[v].at;
                }
                end = values[v].at + values[v].size;
            }
            from(at, end - at);
            put("]", 1);
        }
    }

private:
    void Add(const char* name, uint64_t length) {
        groups.push_back(Group{name, static_cast<uint32_t>(length), 0, UINT32_MAX, UINT32_MAX, 0, 0, 0});
    }

    void Rehash(size_t capacity) {
        LargeVector<Slot> old;
        old.swap(slots);
        slots.assign(capacity, Slot{0, UINT32_MAX});
        const size_t mask = capacity - 1;
        const auto place = [this, mask](uint32_t hash, uint32_t group) {
            size_t at = hash & mask;
            while (slots[at].group != UINT32_MAX) at = (at + 1) & mask;
            slots[at] = Slot{hash, group};
        };
        if (old.empty()) {
            for (uint32_t i = 0; i < groups.size(); ++i) place(NameHash(groups[i].name, groups[i].length), i);
            return;
        }
        for (const Slot& slot : old)
            if (slot.group != UINT32_MAX) place(slot.hash, slot.group);
    }
};

// ---- The writer -----------------------------------------------------------------------------

// Bytes to a caller's stream in pieces of 64 KB at least, each Write checked.
class StreamOut {
public:
    explicit StreamOut(ZelIO& stream) : mStream(stream) {}

    void Put(const char* data, size_t size) {
        if (!mOk) return;
        if (size > kSize - mUsed) {
            Flush();
            if (size >= kSize) {
                Write(data, size);
                return;
            }
        }
        std::memcpy(&mBuffer[mUsed], data, size);
        mUsed += size;
    }
    // Everything written: true when the stream took every byte.
    bool Flush() {
        if (mUsed > 0) Write(mBuffer.get(), mUsed);
        mUsed = 0;
        return mOk;
    }
    // False without memory for the buffer.
    bool Ready() {
        mBuffer.reset(new (std::nothrow) char[kSize]);
        return mBuffer != nullptr;
    }

private:
    static constexpr size_t kSize = 64 * 1024;

    void Write(const char* data, size_t size) {
        if (mOk && mStream.Write(data, size) != static_cast<int64_t>(size)) mOk = false;
    }

    ZelIO& mStream;
    std::unique_ptr<char[]> mBuffer;
    size_t mUsed = 0;
    bool mOk = true;
};

// The JSON as it is read, element by element, in the order of the text (as a visit tells it).
class JsonWriter {
public:
    bool outOfMemory = false;  // the steps stopped

    void Step(const ParseNode* node, int32_t event, int32_t depth) {
        const size_t d = static_cast<size_t>(depth);
        if (event == Parse_Visit_End) {
            EndSection(d);
            return;
        }
        // A word has no place in JSON, nor a comment.
        const int32_t kind = node->Kind();
        if (kind != Parse_Node_Item && kind != Parse_Node_Section) return;
        const Span text = node->Text();
        const char* name = text.data;
        const uint64_t length = text.size;
        Level& level = At(d);
        const uint32_t g = level.Find(name, length);
        uint64_t at;
        if (level.groups[g].count > 0) {
            level.repeated = true;
            at = mBytes.Size();
            mBytes.Put(',');
        } else {
            if (g > 0) mBytes.Put(',');
            level.groups[g].nameAt = mBytes.Size();
            PutJsonString(mBytes, name, static_cast<size_t>(length), ':');
            at = mBytes.Size();
        }
        if (kind == Parse_Node_Section) {
            // Its value once it ends.
            mBytes.Put('{');
            Level& inner = At(d + 1);
            inner.Clear();
            inner.parent = g;
            inner.valueAt = at;
            inner.start = mBytes.Size();
            return;
        }
        PutValue(node);
        level.EndValue(g, at, mBytes.Size() - at);
    }

    // The object of the top level to out; false when out refused a byte.
    bool WriteTo(ZelIO& stream) {
        StreamOut out(stream);
        if (!out.Ready()) throw std::bad_alloc();
        const auto put = [&out](const char* data, size_t size) { out.Put(data, size); };
        const auto from = [this, &put](uint64_t at, uint64_t size) { mBytes.Each(at, size, put); };
        const Level& top = At(1);
        put("{", 1);
        if (top.repeated)
            top.Compose(from, put);
        else
            from(0, mBytes.Size());
        put("}", 1);
        return out.Flush();
    }

private:
    Level& At(size_t depth) { return depth < mLevels.size() ? *mLevels[depth] : Grow(depth); }

    Level& Grow(size_t depth) {
        while (mLevels.size() <= depth) {
            std::unique_ptr<Level> level(new (std::nothrow) Level);
            if (!level) throw std::bad_alloc();
            mLevels.push_back(std::move(level));
        }
        return *mLevels[depth];
    }

    // A section's elements are all told: its '}', after its object put together again when a
    // name came twice in it.
    void EndSection(size_t depth) {
        Level& inner = At(depth + 1);
        if (inner.repeated) {
            const uint64_t start = inner.start;
            const uint64_t size = mBytes.Size() - start;
            if (size > mMovedSize) {
                mMoved.reset(new (std::nothrow) char[size]);
                mMovedSize = mMoved ? size : 0;
                if (!mMoved) throw std::bad_alloc();
            }
            char* to = mMoved.get();
            mBytes.Each(start, size, [&to](const char* data, size_t part) {
                std::memcpy(to, data, part);
                to += part;
            });
            mBytes.Truncate(start);
            const auto put = [this](const char* data, size_t part) { mBytes.Put(data, part); };
            const char* moved = mMoved.get();
            inner.Compose(
                [moved, start, &put](uint64_t at, uint64_t part) { put(moved + (at - start), part); }, put);
        }
        mBytes.Put('}');
        At(depth).EndValue(inner.parent, inner.valueAt, mBytes.Size() - inner.valueAt);
    }

    // An item's decoded value as a JSON string: with one call while it fits the buffer. A value
    // that cannot be decoded (a raw '{' in braces) is a fault of the text, whose JSON is never
    // written: taken as empty.
    void PutValue(const ParseNode* node) {
        // A bare word is its own value.
        const Span raw = node->Value();
        if (raw.size == 0 || raw.data[0] != '{') {
            PutJsonString(mBytes, raw.data, static_cast<size_t>(raw.size), 0);
            return;
        }
        uint64_t length = 0;
        ParseResult result = ParseNodeValue(node, mValue.get(), mValueSize, &length);
        if (result == Parse_OK && length >= mValueSize) {
            std::unique_ptr<char[]> larger(new (std::nothrow) char[length + 1]);
            if (!larger) throw std::bad_alloc();
            mValue = std::move(larger);
            mValueSize = length + 1;
            result = ParseNodeValue(node, mValue.get(), mValueSize, &length);
        }
        if (result != Parse_OK) length = 0;
        PutJsonString(mBytes, mValue.get(), static_cast<size_t>(length), 0);
    }

    Blocks mBytes;
    std::vector<std::unique_ptr<Level>> mLevels;  // by depth, from 1
    std::unique_ptr<char[]> mValue;               // a braced value decoded, of the largest size one needed
    uint64_t mValueSize = 0;
    std::unique_ptr<char[]> mMoved;  // a level's bytes while its object is put together again
    uint64_t mMovedSize = 0;
};

// A step as a visit's function: nothing is thrown back into the loader. Without memory the
// steps stop, and the caller reports it once the visit returns.
void Visited(void* data, const ParseNode* node, int32_t event, int32_t depth) {
    JsonWriter& writer = *static_cast<JsonWriter*>(data);
    if (writer.outOfMemory) return;
    try {
        writer.Step(node, event, depth);
    } catch (const std::bad_alloc&) {
        writer.outOfMemory = true;
    }
}

// The elements of a loaded section told as a visit tells them.
void Walk(JsonWriter& writer, const ParseNode* section, int32_t depth) {
    for (const ParseNode* node = ParseNodeFirst(section); node && !writer.outOfMemory;
         node = ParseNodeNext(node)) {
        Visited(&writer, node, Parse_Visit_Element, depth);
        if (ParseNodeKind(node) != Parse_Node_Section) continue;
        Walk(writer, node, depth + 1);
        Visited(&writer, node, Parse_Visit_End, depth);
    }
}

// The JSON gathered to out: Parse_OK, Parse_Error_Write or Parse_Error_Memory.
ParseResult Finish(JsonWriter& writer, ZelIO& out) {
    if (writer.outOfMemory) return Parse_Error_Memory;
    try {
        return writer.WriteTo(out) ? Parse_OK : Parse_Error_Write;
    } catch (const std::bad_alloc&) {
        return Parse_Error_Memory;
    }
}

ParseDocument* Refused(ParseResult reason, ParseResult* result) {
    if (result) *result = reason;
    return nullptr;
}

}  // namespace

}  // namespace zelparse

using namespace zelparse;

ParseResult ParseDocumentWriteJson(const ParseDocument* doc, ZelIO* out, int32_t flags) {
    if (!doc || !out || flags != 0) return Parse_Error_Unsupported;
    if (!doc->faults.empty()) return Parse_Error_Corrupt;
    std::unique_ptr<JsonWriter> writer(new (std::nothrow) JsonWriter);
    if (!writer) return Parse_Error_Memory;
    Walk(*writer, ParseDocumentRoot(doc), 1);
    return Finish(*writer, *out);
}

ParseDocument* ParseDocumentVisitJson(ParseObject* parser, ZelIO* out, int32_t flags, ParseResult* result) {
    if (!parser) return Refused(Parse_Error_Open, result);
    if (!out || flags != 0) return Refused(Parse_Error_Unsupported, result);
    std::unique_ptr<JsonWriter> writer(new (std::nothrow) JsonWriter);
    if (!writer) return Refused(Parse_Error_Memory, result);
    ParseResult read = Parse_OK;
    ParseDocument* doc = ParseDocumentVisit(parser, Visited, writer.get(), &read);
    if (result) *result = read;
    if (!doc || ParseDocumentFaultCount(doc) > 0) return doc;
    const ParseResult written = Finish(*writer, *out);
    if (written == Parse_OK) return doc;
    ParseDocumentFree(doc);
    return Refused(written, result);
}
