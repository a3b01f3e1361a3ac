// dump: the tree as an indented listing, or as JSON.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Standard output through a buffer of the library's.
class Output {
public:
    // The progress bar of reader is cleared before the first byte reaches standard output.
    bool Open(ArgumentReader* reader) {
        mStdout.reader = reader;
        return mBuffer.Open(&mStdout, -1, Zel_Mode_Write);
    }
    ZelIO* Stream() { return &mBuffer; }
    void Put(const char* data, size_t size) {
        if (size > 0 && mBuffer.Write(data, size) != static_cast<int64_t>(size)) mFailed = true;
    }
    // True when every byte was written.
    bool Close() { return mBuffer.Close() && !mFailed; }

private:
    struct AfterTheBar : StdoutIO {
        ArgumentReader* reader = nullptr;
        int64_t Write(const void* data, uint64_t count) override {
            if (reader) reader->EndProgress();
            reader = nullptr;
            return StdoutIO::Write(data, count);
        }
    };

    AfterTheBar mStdout;
    ZelBufIO mBuffer;
    bool mFailed = false;
};

// ---- The listing ----------------------------------------------------------------------------

// Names as a parse compares them: ASCII letters without regard to case, every other byte as it
// is.
unsigned char Lowered(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}
struct NoCaseHash {
    size_t operator()(std::string_view name) const {
        uint64_t hash = 14695981039346656037u;
        for (const char c : name) hash = (hash ^ Lowered(c)) * 1099511628211u;
        return static_cast<size_t>(hash ^ (hash >> 29));
    }
};
struct NoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (Lowered(a[i]) != Lowered(b[i])) return false;
        return true;
    }
};

// A level's names, each with its elements so far and where the first one's position goes:
// looked for one by one while the level has few, through a map beyond. The names are the
// elements' own bytes, valid while the visit reads the text. Kept from one section to the
// next at its depth, with the memory it took.
class Names {
public:
    struct Group {
        std::string_view name;
        uint64_t count;
        uint64_t place;
    };

    Group& Find(std::string_view name) {
        if (mIndex.empty()) {
            for (Group& group : mGroups)
                if (NoCaseEqual()(group.name, name)) return group;
            if (mGroups.size() == 16)
                for (size_t i = 0; i < mGroups.size(); ++i) mIndex.emplace(mGroups[i].name, i);
        }
        if (!mIndex.empty()) {
            const auto found = mIndex.emplace(name, mGroups.size());
            if (!found.second) return mGroups[found.first->second];
        }
        mGroups.push_back(Group{name, 0, 0});
        return mGroups.back();
    }
    void Clear() {
        mGroups.clear();
        if (!mIndex.empty()) mIndex = Index();
    }

private:
    using Index = std::unordered_map<std::string_view, size_t, NoCaseHash, NoCaseEqual>;
    std::vector<Group> mGroups;
    Index mIndex;
};

// A stream that gathers the bytes written to it in memory, in blocks of 1 MB that never move,
// so that the listing grows to its whole size without a copy.
class Gathered : public ZelIO {
public:
    static constexpr size_t kBlock = size_t{1} << 20;

    const char* ClassName() const override { return "listing"; }
    int64_t Read(void*, uint64_t) override { return -1; }
    int64_t Write(const void* data, uint64_t count) override {
        Put(static_cast<const char*>(data), static_cast<size_t>(count));
        return static_cast<int64_t>(count);
    }
    int64_t GetPosition() override { return static_cast<int64_t>(mSize); }

    uint64_t Size() const { return mSize; }
    void Put(const char* data, size_t size) {
        while (size > 0) {
            const size_t used = static_cast<size_t>(mSize % kBlock);
            if (used == 0 && mSize / kBlock == mBlocks.size()) mBlocks.emplace_back(new char[kBlock]);
            const size_t part = std::min(size, kBlock - used);
            std::memcpy(mBlocks.back().get() + used, data, part);
            data += part;
            size -= part;
            mSize += part;
        }
    }
    // The bytes from at to end, each block's part given to put.
    template <typename Put>
    void Each(uint64_t at, uint64_t end, Put&& put) const {
        while (at < end) {
            const size_t from = static_cast<size_t>(at % kBlock);
            const size_t part = static_cast<size_t>(std::min<uint64_t>(end - at, kBlock - from));
            put(mBlocks[static_cast<size_t>(at / kBlock)].get() + from, part);
            at += part;
        }
    }

private:
    std::vector<std::unique_ptr<char[]>> mBlocks;
    uint64_t mSize = 0;
};

// The listing as it is read: its lines in the order of the text but for the positions, and the
// places where they go, known once a name's second element comes.
struct Listing {
    Gathered text;
    ZelBufIO out;                                      // into text: the tool's own bytes, and the writer's
    ParseObject* writer = nullptr;                     // the braced values
    std::vector<Names> levels;                         // by depth
    std::vector<std::pair<uint64_t, uint64_t>> marks;  // a place in text, and the position there
    std::vector<char> value{std::vector<char>(256)};
    bool outOfMemory = false;  // the visit's steps stop, and the dump says so

    Names& Level(size_t depth) {
        if (levels.size() <= depth) levels.resize(depth + 1);
        return levels[depth];
    }
    std::string line;  // the tool's own bytes of a line
    void Put(const char* data, size_t size) { out.Write(data, size); }

    // An item's decoded value; a value that cannot be decoded (a raw '{' in braces) is a fault
    // of the text, whose listing is never written: taken as empty.
    std::string_view ValueOf(const ParseNode* node) {
        uint64_t length = 0;
        ParseResult result = ParseNodeValue(node, value.data(), value.size(), &length);
        if (result == Parse_OK && length >= value.size()) {
            value.resize(static_cast<size_t>(length) + 1);
            result = ParseNodeValue(node, value.data(), value.size(), &length);
        }
        if (result != Parse_OK) {
            value[0] = '\0';
            length = 0;
        }
        return {value.data(), static_cast<size_t>(length)};
    }

    // The lines, each position in its place.
    bool WriteTo(Output& out) {
        std::sort(marks.begin(), marks.end());
        const auto put = [&out](const char* data, size_t size) { out.Put(data, size); };
        uint64_t at = 0;
        for (const auto& mark : marks) {
            text.Each(at, mark.first, put);
            at = mark.first;
            const std::string position = "[" + std::to_string(mark.second) + "]";
            out.Put(position.data(), position.size());
        }
        text.Each(at, text.Size(), put);
        return out.Close();
    }
};

// Each line: the indentation, the name (up to a NUL byte, if it holds one), its position once
// known, and for an item " = " and its value as the writer writes a string value, bare or
// braced (holding a NUL byte, as WriteRawData writes it).
void ListStep(Listing& listing, const ParseNode* node, int32_t event, int32_t depth) {
    const int32_t kind = event == Parse_Visit_End ? 0 : ParseNodeKind(node);
    if (kind == 0 || kind == Parse_Node_Comment) return;
    const size_t level = static_cast<size_t>(depth);
    uint64_t length;
    const char* text = ParseNodeText(node, &length);
    const std::string_view name(length > 0 ? text : "", static_cast<size_t>(length));
    std::string& line = listing.line;
    line.assign(level > 0 ? (level - 1) * 2 : 0, ' ');
    line.append(name.substr(0, name.find('\0')));
    if (kind == Parse_Node_Word) {
        line += '\n';
        listing.Put(line.data(), line.size());
        return;
    }
    Names::Group& group = listing.Level(level).Find(name);
    const uint64_t place = static_cast<uint64_t>(listing.out.GetPosition()) + line.size();
    if (group.count == 0) {
        group.place = place;
    } else {
        if (group.count == 1) listing.marks.emplace_back(group.place, 0);
        listing.marks.emplace_back(place, group.count);
    }
    ++group.count;
    if (kind == Parse_Node_Section) {
        line += ":\n";
        listing.Put(line.data(), line.size());
        // Each section's names are its own.
        listing.Level(level + 1).Clear();
        return;
    }
    line += " = ";
    const std::string_view value = listing.ValueOf(node);
    if (!value.empty() && !NeedsBraces(value.data(), value.size())) {
        line.append(value);
        line += '\n';
        listing.Put(line.data(), line.size());
        return;
    }
    listing.Put(line.data(), line.size());
    if (value.find('\0') != std::string_view::npos)
        listing.writer->WriteRawData(value.data(), value.size());
    else
        listing.writer->WriteString(value.data());
    listing.Put("\n", 1);
}

// A step of the listing as the visit's function: nothing is thrown back into the library. When
// memory runs out the steps stop, and the dump reports it once the visit returns.
void Visited(void* data, const ParseNode* node, int32_t event, int32_t depth) {
    Listing& listing = *static_cast<Listing*>(data);
    if (listing.outOfMemory) return;
    try {
        ListStep(listing, node, event, depth);
    } catch (const std::bad_alloc&) {
        listing.outOfMemory = true;
    }
}

int CannotWrite() {
    Error("cannot write the tree");
    return kUsage;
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
    Output out;
    if (!out.Open(&reader)) {
        Error("out of memory");
        return kUsage;
    }
    ParseResult result = Parse_OK;
    ParseObject* parser = reader.Open(files[0], &result);
    if (!parser) return kUsage;
    Listing listing;
    if (!json) {
        if (listing.out.Open(&listing.text, -1, Zel_Mode_Write)) listing.writer = ParseOpen(&listing.out);
        if (!listing.writer) {
            Error("out of memory");
            return kUsage;
        }
    }
    ParseDocumentPtr doc(json ? ParseDocumentVisitJson(parser, out.Stream(), 0, &result)
                              : ParseDocumentVisit(parser, Visited, &listing, &result));
    reader.Close();
    if (doc && listing.outOfMemory) {
        doc.reset();
        result = Parse_Error_Memory;
    }
    const bool listed = !listing.writer || (ParseClose(listing.writer) == Parse_OK && listing.out.Close());
    if (!doc && result == Parse_Error_Write) return CannotWrite();
    if (!doc) {
        CannotRead(files[0], result);
        return kUsage;
    }
    if (!reader.ReportFaults(doc.get())) return kFaulty;
    if (json) {
        out.Put("\n", 1);
        if (!out.Close()) return CannotWrite();
    } else if (!listing.WriteTo(out) || !listed) {
        return CannotWrite();
    }
    return kClean;
}

}  // namespace zeltool
