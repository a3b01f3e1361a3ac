// Paths, values and changes: an item found by its path, its value decoded as ReadString
// decodes it, and a new value written as the writers write a string value.
#include <cstring>
#include <new>

#include "../format/ascii_case.h"
#include "../format/bytes.h"
#include "../format/escapes.h"
#include "../format/short_copy.h"
#include "../format/words.h"
#include "../read/braced_string.h"
#include "document.h"

namespace zelparse {

namespace {

// One name of a path and the position in brackets after it (0 without brackets).
struct PathPart {
    Span name;
    uint64_t index;
};

// False for no path: an empty name, brackets without a decimal number or not closed, or
// anything but '.' after them.
bool SplitPath(const char* path, std::vector<PathPart>* parts) {
    if (!path) return false;
    const char* p = path;
    for (;;) {
        const char* start = p;
        while (*p && *p != '.' && *p != '[') ++p;
        PathPart part{{start, static_cast<uint64_t>(p - start)}, 0};
        if (part.name.size == 0) return false;
        if (*p == '[') {
            ++p;
            if (*p < '0' || *p > '9') return false;
            uint64_t index = 0;
            while (*p >= '0' && *p <= '9') {
                const uint64_t digit = static_cast<uint64_t>(*p - '0');
                if (index > (UINT64_MAX - digit) / 10) return false;
                index = index * 10 + digit;
                ++p;
            }
            if (*p++ != ']') return false;
            part.index = index;
        }
        parts->push_back(part);
        if (*p == '\0') return true;
        if (*p != '.') return false;
        ++p;
    }
}

// The index-th item or section of the level named so; count gets how many there are before it.
ParseNode* FindNamed(const ParseSection& level, const Span& name, uint64_t index, uint64_t* count) {
    uint64_t seen = 0;
    for (ParseNode* node = level.first; node; node = node->Next()) {
        if (node->Kind() != Parse_Node_Item && node->Kind() != Parse_Node_Section) continue;
        if (!EqualNoCase(node->Text().data, node->Text().size, name.data, name.size)) continue;
        if (seen == index) return node;
        ++seen;
    }
    if (count) *count = seen;
    return nullptr;
}

// Values are short: copied in a move or two of a fixed size rather than a call.
void StoreValue(const Span& value, char* buffer, uint64_t size, uint64_t* count) {
    if (count) *count = value.size;
    StoreCut(buffer, size, value.data, value.size);
}

// Whether the word reads back as a name: a token no '=' or whitespace ends, holding no '{',
// that is not a comment, a closing brace or the CONTAINER keyword.
bool IsName(const Span& word) {
    if (word.size == 0 || word.size >= 49) return false;
    for (uint64_t i = 0; i < word.size; ++i) {
        const unsigned char c = static_cast<unsigned char>(word.data[i]);
        if (!ByteIs(c, kTokenByte) || c == '{' || c == 0) return false;
    }
    if (CommentMarkLength(word.data, word.size) != 0 || word.data[0] == kCloseByte) return false;
    return !IsContainerWord(word.data, word.size);
}

// The whitespace that begins the last line of a node's lead: its indentation. False when
// the lead holds no line end.
bool IndentOf(const ParseNode& node, std::string* indent) {
    const Span lead = node.Lead();
    for (uint64_t i = lead.size; i-- > 0;) {
        if (IsLineEndByte(lead.data[i])) {
            *indent = std::string(lead.data + i + 1, lead.size - i - 1);
            return true;
        }
    }
    return false;
}

// The indentation of a new element at the end of the last level of chain (the levels from the
// top): that of the last element before it on a line of its own, else one tab more than the
// section's.
std::string NewIndent(const std::vector<ParseSection*>& chain, size_t depth) {
    const ParseSection& level = *chain[depth];
    std::string indent;
    for (const ParseNode* node = level.first; node; node = node->Next()) {
        std::string own;
        if (IndentOf(*node, &own)) indent = own;
    }
    if (!indent.empty() || level.first || depth == 0) return indent;
    std::string outer;
    if (!IndentOf(level, &outer)) outer = NewIndent(chain, depth - 1);
    outer += '\t';
    return outer;
}

}  // namespace

// An item's value when decoding changes none of its bytes: a bare word, and a braced value
// without escapes, line ends or braces inside, whose content it is.
static bool PlainValue(const Span& raw, Span* plain) {
    if (raw.size == 0 || raw.data[0] != '{') {
        *plain = {raw.data ? raw.data : "", raw.size};
        return true;
    }
    if (raw.size < 2 || raw.data[raw.size - 1] != '}') return false;
    for (uint64_t i = 1; i + 1 < raw.size; ++i)
        if (!ByteIs(static_cast<unsigned char>(raw.data[i]), kBlockByte)) return false;
    *plain = {raw.data + 1, raw.size - 2};
    return true;
}

namespace {

// The characters of a braced value as the character reader gives them: a CR LF pair, a lone
// CR and a LF each one line feed, and 0x04 the end of input, as the end of the bytes is.
struct ValueChars {
    const unsigned char* p;
    const unsigned char* end;

    int Next() {
        if (p == end) return -1;
        const int c = *p++;
        if (c == kEndOfInputByte) return -1;
        const int lineEnd = LineEndLength(c, p != end ? *p : -1);
        if (lineEnd == 0) return c;
        p += lineEnd - 1;
        return '\n';
    }
    // The block bytes from here, into a sink as the string reader's runs go.
    template <typename Sink>
    void Run(Sink& value) {
        const unsigned char* run = p;
        while (p != end && ByteIs(*p, kBlockByte)) ++p;
        if (p != run) value(run, static_cast<uint64_t>(p - run));
    }
    void GiveBack(int) { --p; }
};

// Bytes appended to a buffer that has room for them all, as a std::string appends them.
struct FixedOut {
    char* data;
    size_t size;

    void append(const char* bytes, size_t count) {
        CopyBytes(data + size, bytes, count);
        size += count;
    }
    void push_back(char c) { data[size++] = c; }
    void clear() { size = 0; }
};

// An Out (a std::string, a FixedOut) as the string decoder's sink.
template <typename Out>
struct OutSink {
    Out& out;

    void Add(int c) { out.push_back(static_cast<char>(c)); }
    void operator()(const unsigned char* bytes, uint64_t count) {
        out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    }
};

// The document's ends of a braced value: a raw brace gives no value.
template <typename Out>
struct OutEnds {
    Out& out;

    ParseResult Closed() { return Parse_OK; }
    ParseResult CutOff() { return Parse_Error_Unexpected_EOF; }
    ParseResult RawBrace() {
        out.clear();
        return Parse_Error_String;
    }
};

// A braced value decoded as ReadString decodes it, into out, which has room for the braces'
// content: that content with its escapes, without its raw line ends.
template <typename Out>
ParseResult DecodeBraced(const Span& raw, Out& out) {
    ValueChars in{reinterpret_cast<const unsigned char*>(raw.data),
                  reinterpret_cast<const unsigned char*>(raw.data) + raw.size};
    in.Next();  // the '{'
    OutSink<Out> sink{out};
    OutEnds<Out> ends{out};
    return DecodeBracedInto(in, sink, ends);
}

}  // namespace

bool IsEmptyBraces(const ParseNode& node) {
    if (node.Kind() != Parse_Node_Section) return false;
    const ParseSection& section = AsSection(node);
    return !section.first && section.tailSize == 0 && section.closeSize == 1;
}

ParseResult DecodeValue(const ParseNode& node, std::string* value) {
    if (IsEmptyBraces(node)) {
        value->clear();
        return Parse_OK;
    }
    if (node.Kind() != Parse_Node_Item) return Parse_Error_Unsupported;
    const Span raw = node.Value();
    Span plain;
    if (PlainValue(raw, &plain)) {
        value->assign(plain.data, plain.size);
        return Parse_OK;
    }
    // The decoded value is never longer than the braces' content.
    value->clear();
    value->reserve(static_cast<size_t>(raw.size));
    return DecodeBraced(raw, *value);
}

}  // namespace zelparse

using namespace zelparse;

namespace {

ParseNode* Find(const ParseDocument& doc, const std::vector<PathPart>& parts) {
    const ParseSection* level = &doc.root;
    ParseNode* node = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        node = FindNamed(*level, parts[i].name, parts[i].index, nullptr);
        if (!node) return nullptr;
        if (i + 1 < parts.size()) {
            if (node->Kind() != Parse_Node_Section) return nullptr;
            level = &AsSection(*node);
        }
    }
    return node;
}

ParseResult Fail(const ParseDocument& doc, ParseResult code, const std::string& message) {
    doc.error = Join(doc.name, ": ", message);
    return code;
}

// Without memory there is no message either.
ParseResult NoMemory(const ParseDocument& doc) {
    doc.error.clear();
    return Parse_Error_Memory;
}

// The value as the writers write a string value, or always braced.
// A braced value as the writers write a string reads as a section where its content reads as
// items: one that holds an '=' ({x = 1}), begins with a comment (whose line hides the '}' when
// more follows) or holds blanks alone. Written with octal escapes, which hold no byte a reader
// of items looks at, its content begins with a word that no '=' follows, and it is a string
// wherever it stands: each '=', the first byte of a comment mark that begins it, the first of
// blanks alone.
void StaysAString(std::string* text) {
    const std::string content = text->substr(1, text->size() - 2);
    std::string escaped;
    size_t at = 0;
    while (at < content.size() && content[at] == ' ') ++at;
    if (at == content.size() && at > 0)
        at = 0;  // blanks alone: the first is escaped
    else if (CommentMarkLength(content.data() + at, content.size() - at) == 0)
        at = std::string::npos;
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == kEscapeByte && i + 1 < content.size()) {
            escaped.append(content, i, 2);
            ++i;
            continue;
        }
        if (i == at || content[i] == '=') {
            const unsigned char byte = static_cast<unsigned char>(content[i]);
            const char octal[] = {kEscapeByte, static_cast<char>('0' + (byte >> 6)),
                                  static_cast<char>('0' + ((byte >> 3) & 7)),
                                  static_cast<char>('0' + (byte & 7))};
            escaped.append(octal, sizeof octal);
            continue;
        }
        escaped += content[i];
    }
    *text = Join("{", escaped, "}");
}

ParseResult WrittenValue(const char* value, uint64_t length, bool braced, std::string* text) {
    ZelMemIO out;
    ParseResult reason;
    ParseObject* writer = ParseOpen(&out, &reason);
    if (!writer) return reason;
    if (!braced && (length == 0 || std::memchr(value, 0, length) == nullptr)) {
        std::string copy(value ? value : "", length);
        writer->WriteString(copy.c_str());
    } else {
        writer->WriteRawData(value, length);
    }
    // Into memory, a write fails only for want of it.
    if (ParseClose(writer) != Parse_OK) return Parse_Error_Memory;
    text->assign(out.Data(), out.Size());
    if (!text->empty() && (*text)[0] == '{') StaysAString(text);
    return Parse_OK;
}

const char* Keep(ParseDocument& doc, std::string text) {
    doc.added.push_front(std::move(text));
    return doc.added.front().data();
}

uint32_t Size(const std::string& text) { return static_cast<uint32_t>(text.size()); }

// The byte of the text that follows the element's value at its level: the next element's
// first, or the level's tail or close; -1 at the end of the text.
int ByteAfter(const ParseSection& level, const ParseNode& node) {
    if (node.Next()) return static_cast<unsigned char>(node.Next()->head[0]);
    if (level.tailSize + level.closeSize > 0) return static_cast<unsigned char>(level.end[0]);
    return -1;
}

void Append(ParseSection& level, ParseNode* node) {
    ParseNode* last = level.Last();
    if (last)
        last->SetNext(node);
    else
        level.first = node;
}

}  // namespace

// A string value as Set writes it (document.h).
ParseResult zelparse::StringValueText(const char* value, uint64_t length, std::string* text) {
    return WrittenValue(value, length, false, text);
}

const ParseNode* ParseDocumentFind(const ParseDocument* doc, const char* path) {
    if (!doc) return nullptr;
    try {
        std::vector<PathPart> parts;
        if (!SplitPath(path, &parts)) return nullptr;
        return Find(*doc, parts);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ParseResult ParseNodeValue(const ParseNode* node, char* buffer, uint64_t size, uint64_t* count) {
    if (count) *count = 0;
    if (node && IsEmptyBraces(*node)) {
        StoreValue(Span{}, buffer, size, count);
        return Parse_OK;
    }
    if (!node || node->Kind() != Parse_Node_Item) return Parse_Error_Unsupported;
    // Most values are stored as they stand in the text, with no copy between; a short braced
    // one is decoded on the stack, in one pass whether it holds escapes or not.
    const Span raw = node->Value();
    char small[256];
    if (raw.size > 0 && raw.size <= sizeof small && raw.data[0] == '{') {
        FixedOut out{small, 0};
        const ParseResult result = DecodeBraced(raw, out);
        if (result == Parse_Error_String) return result;
        StoreValue(Span{small, out.size}, buffer, size, count);
        return result;
    }
    Span plain;
    if (PlainValue(raw, &plain)) {
        StoreValue(plain, buffer, size, count);
        return Parse_OK;
    }
    try {
        std::string value;
        ParseResult result = DecodeValue(*node, &value);
        if (result == Parse_Error_String || result == Parse_Error_Memory) return result;
        StoreValue(Span{value.data(), value.size()}, buffer, size, count);
        return result;
    } catch (const std::bad_alloc&) {
        return Parse_Error_Memory;
    }
}

ParseResult ParseDocumentGet(const ParseDocument* doc, const char* path, char* buffer, uint64_t size,
                             uint64_t* count) {
    if (count) *count = 0;
    if (!doc) return Parse_Error_Unsupported;
    try {
        std::vector<PathPart> parts;
        if (!SplitPath(path, &parts))
            return Fail(*doc, Parse_Error_Unsupported, Join("'", path ? path : "", "' is no path"));
        const ParseNode* node = Find(*doc, parts);
        if (!node) return Fail(*doc, Parse_Error_Required, Join("no item '", path, "'"));
        if (node->Kind() != Parse_Node_Item && !IsEmptyBraces(*node))
            return Fail(*doc, Parse_Error_Unsupported, Join("'", path, "' is a section"));
        ParseResult result = ParseNodeValue(node, buffer, size, count);
        if (result == Parse_Error_String)
            return Fail(*doc, result, Join("'", path, "' has a '{' inside its braced value"));
        if (result != Parse_OK && result != Parse_Error_Unexpected_EOF) return NoMemory(*doc);
        doc->error.clear();
        return Parse_OK;
    } catch (const std::bad_alloc&) {
        return NoMemory(*doc);
    }
}

namespace {

// Whether the CONTAINER keyword stands before node in its level (before the level's end, for
// no node), with only comments between: a braced value there reads as a section.
bool FollowsContainer(const ParseSection& level, const ParseNode* node) {
    bool after = false;
    for (const ParseNode* other = level.first; other != node; other = other->Next()) {
        if (other->Kind() == Parse_Node_Comment) continue;
        after = other->Kind() == Parse_Node_Word && IsKeyword(other->Text());
    }
    return after;
}

ParseResult AfterContainer(ParseDocument& doc, const char* path) {
    return Fail(doc, Parse_Error_Unsupported,
                Join("'", path, "' follows the keyword CONTAINER, after which a braced value is a section: ",
                     "only a value written bare can be set there"));
}

}  // namespace

namespace {

// What a set changed, so that it can be taken back: an item's value, or the elements added at
// the end of a level (and the tails changed with them).
struct SetUndo {
    ParseNode* item = nullptr;
    const char* head = nullptr;
    uint32_t valueSize = 0;
    int32_t kind = 0;
    ParseSection* level = nullptr;
    ParseNode* last = nullptr;
    const char* end = nullptr;
    uint32_t tailSize = 0;
    const char* rootEnd = nullptr;
    uint32_t rootTail = 0;

    void Back(ParseDocument& doc) const {
        if (item) {
            item->head = head;
            item->valueSize = valueSize;
            item->SetKind(kind);
        }
        if (level) {
            if (last)
                last->SetNext(nullptr);
            else
                level->first = nullptr;
            level->end = end;
            level->tailSize = tailSize;
            doc.root.end = rootEnd;
            doc.root.tailSize = rootTail;
        }
    }
};

ParseResult SetValue(ParseDocument* doc, const char* path, const char* value, uint64_t length, SetUndo* undo);

}  // namespace

// A set is taken back when its text would not read back as it was set: the same faults, and
// the value at its path.
ParseResult ParseDocumentSet(ParseDocument* doc, const char* path, const char* value, uint64_t length) {
    if (!doc) return Parse_Error_Unsupported;
    // The faults of the text before the set (a document of faults alone holds those of a text
    // it no longer keeps).
    size_t faultsBefore = 0;
    try {
        ParseDocument before;
        AppendBytes(*doc, &before.bytes);
        if (LoadText(before, nullptr, nullptr, false) == Parse_Error_Memory) return NoMemory(*doc);
        faultsBefore = before.faults.size();
    } catch (const std::bad_alloc&) {
        return NoMemory(*doc);
    }
    SetUndo undo;
    const ParseResult result = SetValue(doc, path, value, length, &undo);
    if (result != Parse_OK) return result;
    try {
        ParseDocument check;
        check.name = doc->name;
        AppendBytes(*doc, &check.bytes);
        const ParseResult loaded = LoadText(check, nullptr, nullptr);
        std::string got;
        ParseResult read = loaded == Parse_Error_Memory ? Parse_Error_Memory : Parse_OK;
        if (read == Parse_OK && check.faults.size() == faultsBefore) {
            uint64_t count = 0;
            read = ParseDocumentGet(&check, path, nullptr, 0, &count);
            if (read == Parse_OK) {
                got.resize(static_cast<size_t>(count) + 1);
                read = ParseDocumentGet(&check, path, &got[0], got.size(), &count);
            }
            if (read == Parse_OK && count == length &&
                std::memcmp(got.data(), value ? value : "", static_cast<size_t>(length)) == 0)
                return Parse_OK;
        }
        undo.Back(*doc);
        if (read == Parse_Error_Memory) return NoMemory(*doc);
        return Fail(
            *doc, Parse_Error_Unsupported,
            Join("'", path, "' set so would not read back as set: the text around it reads otherwise"));
    } catch (const std::bad_alloc&) {
        undo.Back(*doc);
        return NoMemory(*doc);
    }
}

namespace {

ParseResult SetValue(ParseDocument* doc, const char* path, const char* value, uint64_t length,
                     SetUndo* undo) {
    try {
        std::vector<PathPart> parts;
        if (!SplitPath(path, &parts))
            return Fail(*doc, Parse_Error_Unsupported, Join("'", path ? path : "", "' is no path"));
        std::string written;
        ParseResult result = WrittenValue(value, length, false, &written);
        if (result != Parse_OK) return NoMemory(*doc);
        if (written.size() > kMaxDocumentBytes) return NoMemory(*doc);
        // Down the path as far as it goes.
        ParseSection* level = &doc->root;
        std::vector<ParseSection*> chain{level};
        size_t i = 0;
        for (; i < parts.size(); ++i) {
            uint64_t count = 0;
            ParseNode* node = FindNamed(*level, parts[i].name, parts[i].index, &count);
            if (!node) {
                if (parts[i].index > count)
                    return Fail(*doc, Parse_Error_Required,
                                Join("'", path, "' names a section after the last of its name"));
                break;
            }
            if (i + 1 == parts.size()) {
                if (node->Kind() != Parse_Node_Item && !IsEmptyBraces(*node))
                    return Fail(*doc, Parse_Error_Unsupported, Join("'", path, "' is a section"));
                if (written[0] == '{' && FollowsContainer(*level, node)) return AfterContainer(*doc, path);
                // "{}" is the empty string as much as an empty section: its new value takes
                // both braces' place, the '{' as its value and the '}' as its close.
                undo->item = node;
                undo->head = node->head;
                undo->valueSize = node->valueSize;
                undo->kind = node->Kind();
                if (IsEmptyBraces(*node)) node->SetKind(Parse_Node_Item);
                // A bare word would run on into a byte that follows the old value without a
                // space: braced, it ends where the old value ended.
                const int after = ByteAfter(*chain.back(), *node);
                if (!written.empty() && written[0] != '{' && after >= 0 && !IsSpace(after) && after != '{' &&
                    after != '}' && after != kEndOfInputByte) {
                    result = WrittenValue(value, length, true, &written);
                    if (result != Parse_OK) return NoMemory(*doc);
                }
                // The value follows the item's assign: the three are kept again, with it.
                const uint32_t size = Size(written);
                node->head = Keep(
                    *doc, Join(node->Lead().Text(), node->Text().Text(), node->Assign().Text(), written));
                node->valueSize = size;
                doc->error.clear();
                return Parse_OK;
            }
            if (node->Kind() != Parse_Node_Section)
                return Fail(*doc, Parse_Error_Unsupported,
                            Join("'", parts[i].name.Text(), "' in '", path, "' is no section"));
            level = &AsSection(*node);
            chain.push_back(level);
        }
        for (size_t j = i; j < parts.size(); ++j) {
            if (!IsName(parts[j].name))
                return Fail(*doc, Parse_Error_Unsupported,
                            Join("'", parts[j].name.Text(), "' cannot be read back as an item's name"));
            if (j > i && parts[j].index > 0)
                return Fail(*doc, Parse_Error_Required,
                            Join("'", path, "' names a section after the last of its name"));
        }
        if (i + 1 == parts.size() && written[0] == '{' && FollowsContainer(*level, nullptr))
            return AfterContainer(*doc, path);
        undo->level = level;
        undo->last = level->Last();
        undo->end = level->end;
        undo->tailSize = level->tailSize;
        undo->rootEnd = doc->root.end;
        undo->rootTail = doc->root.tailSize;
        // The missing sections and the item, each on a line of its own at the end of its level.
        const std::string& lineEnd = doc->lineEnd;
        ParseNode* top = nullptr;
        ParseSection* inner = nullptr;
        std::string indent = NewIndent(chain, chain.size() - 1);
        const bool emptyTop = level == &doc->root && !level->first;
        // A comment that ends the text with a backslash would take the new line end in: a space
        // after the backslash is what it escapes.
        const ParseNode* last = level->Last();
        const bool afterLoneBackslash = level == &doc->root && doc->root.tailSize == 0 && last &&
                                        last->Kind() == Parse_Node_Comment &&
                                        EndsInLoneBackslash(last->Text());
        for (size_t j = i; j < parts.size(); ++j) {
            const bool isItem = j + 1 == parts.size();
            ParseSection* section = isItem ? nullptr : doc->nodes.New<ParseSection>();
            ParseNode* node = isItem ? doc->nodes.New<ParseNode>() : section;
            const bool firstOfAll = j == i && emptyTop;
            const std::string lead =
                Join(j == i && afterLoneBackslash ? " " : "", firstOfAll ? "" : lineEnd.c_str(), indent);
            const std::string name = parts[j].name.Text();
            node->leadSize = Size(lead);
            node->textSize = Size(name);
            node->assignSize = 3;
            if (isItem) {
                node->valueSize = Size(written);
                node->head = Keep(*doc, Join(lead, name, " = ", written));
            } else {
                node->valueSize = 1;
                node->head = Keep(*doc, Join(lead, name, " = {"));
                const std::string tail = Join(lineEnd, indent);
                section->tailSize = Size(tail);
                section->closeSize = 1;
                section->end = Keep(*doc, Join(tail, "}"));
            }
            if (inner)
                Append(*inner, node);
            else
                top = node;
            inner = section;
            indent += '\t';
        }
        // A text that ends without a line end after its last element gets one after the new one.
        if (emptyTop && doc->root.tailSize == 0) {
            doc->root.end = Keep(*doc, lineEnd);
            doc->root.tailSize = Size(lineEnd);
        }
        // A word, or a name and its '=', that the end of the text cut off lies in the level's
        // tail, which a parse does not read: it stays last, on a line of its own after the new
        // elements.
        const Span tail = level->Tail();
        bool tailHoldsWord = false;
        for (uint64_t k = 0; k < tail.size; ++k)
            if (!IsSpace(static_cast<unsigned char>(tail.data[k]))) tailHoldsWord = true;
        if (tailHoldsWord && !IsLineEndByte(static_cast<unsigned char>(tail.data[0]))) {
            const Span rest{level->end, uint64_t{level->tailSize} + level->closeSize};
            level->end = Keep(*doc, Join(lineEnd, rest.Text()));
            level->tailSize += Size(lineEnd);
        }
        Append(*level, top);
        doc->error.clear();
        return Parse_OK;
    } catch (const std::bad_alloc&) {
        return Parse_Error_Memory;
    }
}

}  // namespace
