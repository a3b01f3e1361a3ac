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

struct DocumentDeleter {
    void operator()(ParseDocument* doc) const { ParseFreeDocument(doc); }
};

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

// The elements of a level but its comments, in their order, looked up once: each one's kind and
// text, and the items and sections grouped by name as a parse compares names: each one's group,
// position in it and the next of the group, and each group's size. A word is a group of its own.
struct LevelNames {
    struct Entry {
        const ParseNode* node;
        int32_t kind;
        const char* name;
        uint64_t length;
        uint32_t group;     // the index of the group's first entry
        uint32_t position;  // from 0 within the group
        uint32_t next;      // the group's next entry, UINT32_MAX after the last
        uint32_t size;      // the group's size so far, kept in its first entry
        uint32_t last;      // the group's latest entry so far, kept in its first entry
    };
    std::vector<Entry, LevelAllocator<Entry>> entries;
    std::vector<uint32_t, LevelAllocator<uint32_t>> slots;  // a group's first entry, UINT32_MAX for none

    uint32_t GroupSize(uint32_t i) const { return entries[entries[i].group].size; }

    void Build(const ParseNode* level) {
        entries.clear();
        for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
            const int32_t kind = ParseNodeKind(node);
            if (kind == Parse_Node_Comment) continue;
            uint64_t length;
            const char* name = ParseNodeText(node, &length);
            entries.push_back(Entry{node, kind, name, length, 0, 0, UINT32_MAX, 0, 0});
        }
        const uint32_t count = static_cast<uint32_t>(entries.size());
        if (count <= 16) {
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t found = i;
                for (uint32_t j = 0; j < i && entries[i].kind != Parse_Node_Word; ++j) {
                    if (entries[j].group == j && entries[j].kind != Parse_Node_Word &&
                        SameName(entries[i].name, entries[i].length, entries[j].name, entries[j].length)) {
                        found = j;
                        break;
                    }
                }
                Join(i, found);
            }
            return;
        }
        size_t capacity = 32;
        while (capacity < 2 * static_cast<size_t>(count)) capacity *= 2;
        slots.assign(capacity, UINT32_MAX);
        const size_t mask = capacity - 1;
        for (uint32_t i = 0; i < count; ++i) {
            Entry& entry = entries[i];
            uint32_t found = i;
            size_t at = NameHash(entry.name, entry.length) & mask;
            for (; entry.kind != Parse_Node_Word; at = (at + 1) & mask) {
                const uint32_t first = slots[at];
                if (first == UINT32_MAX) {
                    slots[at] = i;
                    break;
                }
                if (SameName(entry.name, entry.length, entries[first].name, entries[first].length)) {
                    found = first;
                    break;
                }
            }
            Join(i, found);
        }
    }

private:
    // Entry i into the group whose first entry is first (i itself for a new group).
    void Join(uint32_t i, uint32_t first) {
        Entry& head = entries[first];
        Entry& entry = entries[i];
        entry.group = first;
        if (first != i) entries[head.last].next = i;
        head.last = i;
        entry.position = head.size++;
    }
};

// The names of each level being written, one per depth, kept from one level to the next, and
// the buffer of the values, kept at the largest size a value needed.
struct Scratch {
    std::vector<std::unique_ptr<LevelNames>> byDepth;
    std::unique_ptr<char[]> buffer{new char[256]};
    uint64_t size = 256;

    LevelNames& At(size_t depth) {
        while (byDepth.size() <= depth) byDepth.push_back(std::make_unique<LevelNames>());
        return *byDepth[depth];
    }

    // An item's decoded value, terminated: with one call while it fits the buffer.
    std::pair<const char*, size_t> ValueOf(const ParseNode* node) {
        uint64_t length = 0;
        ParseNodeValue(node, buffer.get(), size, &length);
        if (length >= size) {
            buffer.reset(new char[length + 1]);
            size = length + 1;
            ParseNodeValue(node, buffer.get(), size, &length);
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

// Each line's indentation, name, position and mark are the tool's own bytes, put in the sink
// in one step; an item's value is the writer's, as WriteString (or, holding a NUL byte,
// WriteRawData) writes a string value, bare or braced: a value that NeedsBraces says needs
// none is put in as its bytes, as the writer puts a bare value.
void ListLevel(const ParseNode* level, size_t depth, ParseObject* writer, Sink& out, Scratch& scratch) {
    LevelNames& names = scratch.At(depth);
    names.Build(level);
    const uint32_t count = static_cast<uint32_t>(names.entries.size());
    for (uint32_t i = 0; i < count; ++i) {
        const LevelNames::Entry& entry = names.entries[i];
        const int32_t kind = entry.kind;
        const ParseNode* node = entry.node;
        const char* text = entry.name;
        uint64_t length = entry.length;
        // The name as a text, up to a NUL byte if it held one.
        if (length == 0)
            text = "";
        else
            length = TextLength(text, static_cast<size_t>(length));
        const size_t indent = depth * 2;
        const size_t line = indent + static_cast<size_t>(length) + 16;  // "[4294967295]" and " = "
        char* at = line <= Sink::kSize ? out.Room(line) : nullptr;
        if (!at) {  // a name longer than the sink's buffer
            for (size_t i = 0; i < indent; ++i) out.Put(' ');
            out.Put(text, static_cast<size_t>(length));
            at = out.Room(16);
        } else {
            // Eight spaces at a time: the room has the bytes beyond the indentation.
            for (size_t i = 0; i < indent; i += 8) std::memcpy(at + i, "        ", 8);
            at = CopyBytes(at + indent, text, static_cast<size_t>(length));
        }
        if (kind == Parse_Node_Word) {
            *at++ = '\n';
            out.Done(at);
            continue;
        }
        if (names.GroupSize(i) > 1) {
            *at++ = '[';
            at = PutDecimal(at, entry.position);
            *at++ = ']';
        }
        if (kind == Parse_Node_Section) {
            *at++ = ':';
            *at++ = '\n';
            out.Done(at);
            ListLevel(node, depth + 1, writer, out, scratch);
            continue;
        }
        *at++ = ' ';
        *at++ = '=';
        *at++ = ' ';
        out.Done(at);
        const std::pair<const char*, size_t> value = scratch.ValueOf(node);
        if (value.second > 0 && value.second < Sink::kSize && !NeedsBraces(value.first, value.second)) {
            // Bare, as the writer writes a value that the library says needs no braces: its
            // bytes as they are.
            char* to = out.Room(value.second + 1);
            to = CopyBytes(to, value.first, value.second);
            *to++ = '\n';
            out.Done(to);
            continue;
        }
        if (TextLength(value.first, value.second) != value.second)
            writer->WriteRawData(value.first, value.second);
        else
            writer->WriteString(value.first);
        out.Put('\n');
    }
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
void PutJsonLong(Sink& out, const char* data, size_t size) {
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

// The string as PutJsonLong writes it, and the byte after (none for 0): the short plain
// strings most names and values are in one step.
inline void PutJsonString(Sink& out, const char* data, size_t size, char after = 0) {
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
    PutJsonLong(out, data, size);
    if (after) out.Put(after);
}

void PutJsonLevel(Sink& out, const ParseNode* level, size_t depth, Scratch& scratch);

void PutJsonValue(Sink& out, const LevelNames::Entry& entry, size_t depth, Scratch& scratch) {
    if (entry.kind == Parse_Node_Section) {
        PutJsonLevel(out, entry.node, depth + 1, scratch);
        return;
    }
    const ParseNode* node = entry.node;
    const std::pair<const char*, size_t> value = scratch.ValueOf(node);
    PutJsonString(out, value.first, value.second);
}

void PutJsonLevel(Sink& out, const ParseNode* level, size_t depth, Scratch& scratch) {
    LevelNames& names = scratch.At(depth);
    names.Build(level);
    out.Put('{');
    const uint32_t count = static_cast<uint32_t>(names.entries.size());
    bool first = true;
    for (uint32_t i = 0; i < count; ++i) {
        const LevelNames::Entry& entry = names.entries[i];
        // A word has no place in JSON; a name's later ones are written with its first.
        if (entry.position != 0 || entry.kind == Parse_Node_Word) continue;
        if (!first) out.Put(',');
        first = false;
        PutJsonString(out, entry.name, static_cast<size_t>(entry.length), ':');
        if (entry.size == 1) {
            PutJsonValue(out, entry, depth, scratch);
            continue;
        }
        out.Put('[');
        for (uint32_t j = i; j != UINT32_MAX; j = names.entries[j].next) {
            if (j != i) out.Put(',');
            PutJsonValue(out, names.entries[j], depth, scratch);
        }
        out.Put(']');
    }
    out.Put('}');
}

}  // namespace

int Dump(const Args& args) {
    std::vector<std::string> files;
    bool json = false;
    for (const std::string& arg : args) {
        if (IsHelp(arg)) {
            std::fputs(kDumpHelp, stdout);
            return kClean;
        }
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
    std::unique_ptr<ParseDocument, DocumentDeleter> doc(LoadArgument(files[0]));
    if (!doc) return kUsage;
    if (!ReportFaults(doc.get())) return kFaulty;
    Scratch scratch;
    Sink out;
    bool written;
    if (json) {
        PutJsonLevel(out, ParseDocumentRoot(doc.get()), 0, scratch);
        out.Put('\n');
        written = out.Close();
    } else {
        // The writer puts the values into the sink, beside the tool's own bytes.
        ParseObject* writer = ParseOpen(&out);
        if (!writer) {
            Error("out of memory");
            return kUsage;
        }
        ListLevel(ParseDocumentRoot(doc.get()), 0, writer, out, scratch);
        written = ParseClose(writer) == Parse_OK;
        written = out.Close() && written;
    }
    if (!written) {
        Error("cannot write the tree");
        return kUsage;
    }
    return kClean;
}

}  // namespace zeltool
