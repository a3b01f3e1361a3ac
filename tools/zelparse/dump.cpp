// dump: the tree as an indented listing, or as JSON.
#include <cstring>
#include <memory>
#include <unordered_map>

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

// Output gathered and written in large pieces.
class Sink {
public:
    ~Sink() { Flush(); }
    void Put(const char* data, size_t size) {
        mText.append(data, size);
        if (mText.size() >= (1u << 20)) Flush();
    }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void Put(char c) { mText.push_back(c); }
    bool Flush() {
        if (!mText.empty() && mOut.Write(mText.data(), mText.size()) < 0) mFailed = true;
        mText.clear();
        return !mFailed;
    }
    bool Failed() const { return mFailed; }
    StdoutIO& Stream() { return mOut; }

private:
    StdoutIO mOut;
    std::string mText;
    bool mFailed = false;
};

std::string Lowered(const char* name, uint64_t length) {
    std::string key(name, length);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool Named(const ParseNode* node) {
    const int32_t kind = ParseNodeKind(node);
    return kind == Parse_Node_Item || kind == Parse_Node_Section;
}

// An item's decoded value, into a buffer kept from one value to the next.
const std::string& ValueOf(const ParseNode* node, std::string* buffer) {
    uint64_t length = 0;
    if (buffer->size() < 256) buffer->resize(256);
    ParseNodeValue(node, &(*buffer)[0], buffer->size(), &length);
    if (length >= buffer->size()) {
        buffer->resize(length + 1);
        ParseNodeValue(node, &(*buffer)[0], buffer->size(), &length);
    }
    static thread_local std::string value;
    value.assign(buffer->data(), length);
    return value;
}

// ---- The listing ----------------------------------------------------------------------------

void ListLevel(const ParseNode* level, int depth, ParseObject* writer, std::string* buffer) {
    std::unordered_map<std::string, uint64_t> totals, seen;
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        if (!Named(node)) continue;
        uint64_t length;
        const char* name = ParseNodeText(node, &length);
        ++totals[Lowered(name, length)];
    }
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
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
        const std::string key = Lowered(text, length);
        if (totals[key] > 1) writer->WriteDataVa("[%llu]", static_cast<unsigned long long>(seen[key]++));
        if (kind == Parse_Node_Section) {
            writer->WriteData(":\n");
            ListLevel(node, depth + 1, writer, buffer);
            continue;
        }
        const std::string& value = ValueOf(node, buffer);
        writer->WriteData(" = ");
        if (std::memchr(value.data(), 0, value.size()))
            writer->WriteRawData(value.data(), value.size());
        else
            writer->WriteString(value.c_str());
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

void PutJsonString(Sink& out, const char* data, size_t size) {
    out.Put('"');
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            const unsigned char* run = p;
            while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') ++p;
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

void PutJsonLevel(Sink& out, const ParseNode* level, std::string* buffer);

void PutJsonValue(Sink& out, const ParseNode* node, std::string* buffer) {
    if (ParseNodeKind(node) == Parse_Node_Section) {
        PutJsonLevel(out, node, buffer);
        return;
    }
    const std::string& value = ValueOf(node, buffer);
    PutJsonString(out, value.data(), value.size());
}

void PutJsonLevel(Sink& out, const ParseNode* level, std::string* buffer) {
    // The names in the order they first come, each with its nodes.
    std::vector<std::vector<const ParseNode*>> groups;
    std::unordered_map<std::string, size_t> index;
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        if (!Named(node)) continue;
        uint64_t length;
        const char* name = ParseNodeText(node, &length);
        auto found = index.emplace(Lowered(name, length), groups.size());
        if (found.second) groups.emplace_back();
        groups[found.first->second].push_back(node);
    }
    out.Put('{');
    bool first = true;
    for (const std::vector<const ParseNode*>& group : groups) {
        if (!first) out.Put(',');
        first = false;
        uint64_t length;
        const char* name = ParseNodeText(group.front(), &length);
        PutJsonString(out, name, static_cast<size_t>(length));
        out.Put(':');
        if (group.size() == 1) {
            PutJsonValue(out, group.front(), buffer);
            continue;
        }
        out.Put('[');
        for (size_t i = 0; i < group.size(); ++i) {
            if (i) out.Put(',');
            PutJsonValue(out, group[i], buffer);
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
    std::string buffer;
    bool written;
    if (json) {
        Sink out;
        PutJsonLevel(out, ParseDocumentRoot(doc.get()), &buffer);
        out.Put('\n');
        written = out.Flush() && out.Stream().Close();
    } else {
        StdoutIO out;
        ParseObject* writer = ParseOpen(&out);
        if (!writer) {
            Error("out of memory");
            return kUsage;
        }
        ListLevel(ParseDocumentRoot(doc.get()), 0, writer, &buffer);
        written = ParseClose(writer) == Parse_OK && out.Close();
    }
    if (!written) {
        Error("cannot write the tree");
        return kUsage;
    }
    return kClean;
}

}  // namespace zeltool
