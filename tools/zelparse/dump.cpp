// dump: the tree as an indented listing, or as JSON.
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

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

// Output gathered in one large buffer and written in large pieces.
class Sink {
public:
    Sink() : mText(new char[kSize]) {}
    ~Sink() { Flush(); }
    void Put(const char* data, size_t size) {
        if (size > kSize - mUsed) {
            Flush();
            if (size > kSize) {
                if (mOut.Write(data, size) < 0) mFailed = true;
                return;
            }
        }
        std::memcpy(&mText[mUsed], data, size);
        mUsed += size;
    }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void Put(char c) {
        if (mUsed == kSize) Flush();
        mText[mUsed++] = c;
    }
    bool Flush() {
        if (mUsed > 0 && mOut.Write(&mText[0], mUsed) < 0) mFailed = true;
        mUsed = 0;
        return !mFailed;
    }
    bool Failed() const { return mFailed; }
    StdoutIO& Stream() { return mOut; }

private:
    static constexpr size_t kSize = 1u << 20;
    StdoutIO mOut;
    std::unique_ptr<char[]> mText;
    size_t mUsed = 0;
    bool mFailed = false;
};

std::string Lowered(const char* name, uint64_t length) {
    std::string key(name, length);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool SameName(const char* a, uint64_t aLength, const char* b, uint64_t bLength) {
    if (aLength != bLength) return false;
    for (uint64_t i = 0; i < aLength; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool Named(const ParseNode* node) {
    const int32_t kind = ParseNodeKind(node);
    return kind == Parse_Node_Item || kind == Parse_Node_Section;
}

// The items and sections of a level grouped by name, as a parse compares names: each one's
// group, its position in it, the group's size and the next of the group.
struct LevelNames {
    std::vector<const ParseNode*> nodes;
    std::vector<uint32_t> group, position, size, next;
    std::unordered_map<std::string, uint32_t> index;
    std::vector<uint32_t> lastOf;                         // each group's latest node so far
    std::vector<std::pair<const char*, uint64_t>> names;  // each node's name, looked up once

    void Build(const ParseNode* level) {
        nodes.clear();
        group.clear();
        position.clear();
        size.clear();
        next.clear();
        index.clear();
        lastOf.clear();
        names.clear();
        for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
            if (!Named(node)) continue;
            nodes.push_back(node);
            uint64_t length;
            const char* name = ParseNodeText(node, &length);
            names.emplace_back(name, length);
        }
        const bool small = nodes.size() <= 16;
        for (uint32_t i = 0; i < nodes.size(); ++i) {
            const char* name = names[i].first;
            const uint64_t length = names[i].second;
            uint32_t found = static_cast<uint32_t>(size.size());
            if (small) {
                for (uint32_t j = 0; j < i; ++j) {
                    if (SameName(name, length, names[j].first, names[j].second)) {
                        found = group[j];
                        break;
                    }
                }
            } else {
                found = index.emplace(Lowered(name, length), found).first->second;
            }
            if (found == size.size()) {
                size.push_back(0);
                lastOf.push_back(i);
            } else {
                next[lastOf[found]] = i;
                lastOf[found] = i;
            }
            group.push_back(found);
            position.push_back(size[found]++);
            next.push_back(UINT32_MAX);
        }
    }
};

// The names of each level being written, one per depth, kept from one level to the next.
struct Scratch {
    std::vector<std::unique_ptr<LevelNames>> byDepth;
    std::string buffer;

    LevelNames& At(size_t depth) {
        while (byDepth.size() <= depth) byDepth.push_back(std::make_unique<LevelNames>());
        return *byDepth[depth];
    }
};

// An item's decoded value, into the scratch buffer kept from one value to the next.
std::pair<const char*, size_t> ValueOf(const ParseNode* node, std::string* buffer) {
    uint64_t length = 0;
    if (buffer->size() < 256) buffer->resize(256);
    ParseNodeValue(node, &(*buffer)[0], buffer->size(), &length);
    if (length >= buffer->size()) {
        buffer->resize(length + 1);
        ParseNodeValue(node, &(*buffer)[0], buffer->size(), &length);
    }
    return {buffer->data(), static_cast<size_t>(length)};
}

// ---- The listing ----------------------------------------------------------------------------

void ListLevel(const ParseNode* level, size_t depth, ParseObject* writer, Scratch& scratch) {
    LevelNames& names = scratch.At(depth);
    names.Build(level);
    const std::string indent(depth * 2, ' ');
    uint32_t named = 0;
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        const int32_t kind = ParseNodeKind(node);
        uint64_t length;
        const char* text = ParseNodeText(node, &length);
        if (kind == Parse_Node_Comment) continue;
        writer->WriteData(indent.c_str());
        const std::string name(text, length);
        writer->WriteToken(name.c_str());
        if (kind == Parse_Node_Word) {
            writer->WriteData("\n");
            continue;
        }
        const uint32_t at = named++;
        if (names.size[names.group[at]] > 1)
            writer->WriteDataVa("[%u]", static_cast<unsigned>(names.position[at]));
        if (kind == Parse_Node_Section) {
            writer->WriteData(":\n");
            ListLevel(node, depth + 1, writer, scratch);
            continue;
        }
        const std::pair<const char*, size_t> value = ValueOf(node, &scratch.buffer);
        writer->WriteData(" = ");
        if (std::memchr(value.first, 0, value.second))
            writer->WriteRawData(value.first, value.second);
        else
            writer->WriteString(value.first);
        writer->WriteData("\n");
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

void PutJsonString(Sink& out, const char* data, size_t size) {
    out.Put('"');
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    while (p < end) {
        const unsigned char c = *p;
        if (kJsonPlain[c]) {
            const unsigned char* run = p;
            while (p < end && kJsonPlain[*p]) ++p;
            out.Put(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
            continue;
        }
        char escape[8];
        switch (c) {
        case '"': out.Put("\\\"", 2); break;
        case '\\': out.Put("\\\\", 2); break;
        case '\n': out.Put("\\n", 2); break;
        case '\r': out.Put("\\r", 2); break;
        case '\t': out.Put("\\t", 2); break;
        default:
            if (c >= 0x80) {
                const size_t n = Utf8Length(p, end);
                if (n > 0) {
                    out.Put(reinterpret_cast<const char*>(p), n);
                    p += n;
                    continue;
                }
            }
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out.Put(escape, 6);
        }
        ++p;
    }
    out.Put('"');
}

void PutJsonLevel(Sink& out, const ParseNode* level, size_t depth, Scratch& scratch);

void PutJsonValue(Sink& out, const ParseNode* node, size_t depth, Scratch& scratch) {
    if (ParseNodeKind(node) == Parse_Node_Section) {
        PutJsonLevel(out, node, depth + 1, scratch);
        return;
    }
    const std::pair<const char*, size_t> value = ValueOf(node, &scratch.buffer);
    PutJsonString(out, value.first, value.second);
}

void PutJsonLevel(Sink& out, const ParseNode* level, size_t depth, Scratch& scratch) {
    LevelNames& names = scratch.At(depth);
    names.Build(level);
    out.Put('{');
    bool first = true;
    for (uint32_t i = 0; i < names.nodes.size(); ++i) {
        if (names.position[i] != 0) continue;  // written with the first of its name
        if (!first) out.Put(',');
        first = false;
        uint64_t length;
        const char* name = ParseNodeText(names.nodes[i], &length);
        PutJsonString(out, name, static_cast<size_t>(length));
        out.Put(':');
        if (names.size[names.group[i]] == 1) {
            PutJsonValue(out, names.nodes[i], depth, scratch);
            continue;
        }
        out.Put('[');
        for (uint32_t j = i; j != UINT32_MAX; j = names.next[j]) {
            if (j != i) out.Put(',');
            PutJsonValue(out, names.nodes[j], depth, scratch);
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
    bool written;
    if (json) {
        Sink out;
        PutJsonLevel(out, ParseDocumentRoot(doc.get()), 0, scratch);
        out.Put('\n');
        written = out.Flush() && out.Stream().Close();
    } else {
        // Through a buffer: the listing is many small writes.
        StdoutIO out;
        ZelBufIO buffered;
        ParseObject* writer = buffered.Open(&out, -1, Zel_Mode_Write) ? ParseOpen(&buffered) : nullptr;
        if (!writer) {
            Error("out of memory");
            return kUsage;
        }
        ListLevel(ParseDocumentRoot(doc.get()), 0, writer, scratch);
        written = ParseClose(writer) == Parse_OK;
        written = buffered.Close() && written;
    }
    if (!written) {
        Error("cannot write the tree");
        return kUsage;
    }
    return kClean;
}

}  // namespace zeltool
