// What a generic parse reads of a text, and the same facts of a loaded document, for the tests
// and the fuzz target that hold the document model to the parse.
//
// A generic parse is Parse with one catch-all at every level (a Callback entry with
// Parse_Flag_Any_Name | Parse_Flag_Multiple and Parse_Callback_Direct, so that it reads the
// value itself): a braced value is read as a section when it follows the CONTAINER keyword, or
// when its content, read as the items of a nested level through the '}' that closes it, reads
// without a fault of its structure (a braced string inside that holds a raw '{' is that
// string's fault, and ends at its first '}' all the same); every other value is read with
// ReadString. Structural faults are the parse's own, with its line, column and message
// (GetErrorDetail); a string's raw '{' is told as a String entry tells it, at the brace.
//
// Deciding "section or string" at a '{' needs to know what lies after it, and a parser cannot
// be rewound. The catch-all works out where the '{' stands in the text (the stream's position
// less the bytes the push-back stack gives back) and asks a memo: the content after each '{'
// is read once by a probe, a fresh generic parse of the text "_={" followed by the content, so
// that the content is a nested level that its '}' closes. Probes go from the last '{' of the
// text to the first, so the braces inside a content are decided before it; a probe steps over
// the sections inside it byte by byte to where the memo says they end, so that whether a
// content reads does not depend on how deep it stands. Only the real parse of the text enters
// the sections, and gives the library's own fault for a text nested beyond Parse_Max_Depth.
//
// The library hands the items after CONTAINER to the catch-all too (a table's nameless
// Container entry is reached only by an item no entry takes), so the catch-all cannot tell
// from its call that the keyword came first: the abort function, which the parse calls before
// every element, tells where each element begins, and the text between two such calls that
// took no item is the keyword or a comment.
//
// A text that begins with a UTF-8 byte-order mark is read without it, as ParseOpenFile reads
// a file (columns count from the byte after it either way).
//
// Only the public API of zelparse.h, zelio.h and zeldoc.h is used.
#ifndef ZELPARSE_TEST_GENERIC_PARSE_H
#define ZELPARSE_TEST_GENERIC_PARSE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "zeldoc.h"
#include "zelio.h"
#include "zelparse.h"

namespace generic_parse {

enum class Kind { String, SectionBegin, SectionEnd };

// One item, in the order of the text: a string item with its decoded value, or the begin and
// the end of a section. The path joins the names from the top with '.', each as written.
struct Item {
    Kind kind = Kind::String;
    std::string path;
    std::string value;    // a string item's bytes
    uint64_t line = 0;    // where the name begins (0: not known; an end has none)
    uint64_t column = 0;  // in bytes from 1, as GetErrorDetail counts
};

inline bool operator==(const Item& a, const Item& b) {
    return a.kind == b.kind && a.path == b.path && a.value == b.value && a.line == b.line &&
           a.column == b.column;
}
inline bool operator!=(const Item& a, const Item& b) { return !(a == b); }

// What a reading gives: the items read before the first fault, the result code, and the
// first fault's message ("NAME:LINE:COLUMN: text", empty without a fault) with its place.
struct Reading {
    std::vector<Item> items;
    ParseResult result = Parse_OK;
    std::string detail;
    uint64_t line = 0;
    uint64_t column = 0;
    // The oracle's own trouble: a place in the text it could not work out, a probe that
    // disagreed with the read. Empty when the reading can be trusted.
    std::string problems;
};

// The stream a generic parse reads through.
enum class Stream {
    Memory,   // a ZelMemIO, whose read area the reader takes bytes from in runs
    OneByte,  // a stream of its own that hands over one byte per Read and buffers nothing
};

namespace internal {

inline bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline uint64_t SkipSpace(const std::string& text, uint64_t at) {
    while (at < text.size() && IsSpace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

inline bool SameNoCase(const std::string& text, uint64_t at, const char* word) {
    const uint64_t length = std::strlen(word);
    if (at + length > text.size()) return false;
    for (uint64_t i = 0; i < length; ++i) {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i]) return false;
    }
    return true;
}

// A one-byte-a-call stream over the bytes, which counts what it served.
class OneByteIO : public ZelIO {
public:
    OneByteIO(const std::string& bytes, const char* name) : mBytes(bytes), mName(name) {}
    const char* ClassName() const override { return mName; }
    int64_t Read(void* buffer, uint64_t count) override {
        if (count != 1) wide = true;
        if (count == 0 || mServed >= mBytes.size()) return 0;
        static_cast<unsigned char*>(buffer)[0] = static_cast<unsigned char>(mBytes[mServed++]);
        return 1;
    }
    int64_t Write(const void*, uint64_t) override { return -1; }
    int64_t GetPosition() override { return static_cast<int64_t>(mServed); }
    bool wide = false;  // asked for other than one byte

private:
    const std::string& mBytes;
    const char* mName;
    uint64_t mServed = 0;
};

class NamedMemIO : public ZelMemIO {
public:
    NamedMemIO(const std::string& bytes, const char* name)
        : ZelMemIO(bytes.data(), bytes.size()), mName(name) {}
    const char* ClassName() const override { return mName; }

private:
    const char* mName;
};

struct Decision {
    bool section = false;
    uint64_t end = 0;  // the offset after the '}' that closes the section
};

class Oracle;

// What a level knows of the elements it has read: where the latest began, whether it took an
// item, and whether the CONTAINER keyword came last.
struct LevelState {
    uint64_t start = 0;
    bool tookItem = false;
    bool afterContainer = false;
};

struct Run;

// The record of one level of a run: its catch-all table and the path of its section (none at
// the top: a section's name may be empty, so its path is no sign of the top).
struct Level {
    Run* run;
    bool top;
    std::string path;
    ParseVar table[2];
    Level(Run* owner, bool isTop, std::string prefix);
};

// One parse of a text: the real one, or a probe of the content after a '{'.
struct Run {
    Oracle* oracle;
    std::string text;
    uint64_t shift = 0;          // the text's offset o is the offset o + shift of the oracle's text
    bool probe = false;          // the text is "_={" and a content
    Reading* reading = nullptr;  // the real run's items
    std::vector<LevelState> levels;
    std::string problems;
    // The probe's answer: the nested level's result and where it ended.
    bool probed = false;
    ParseResult probeResult = Parse_OK;
    uint64_t probeEnd = 0;
    // A value after CONTAINER that is no section: its path and offset.
    bool rawBrace = false;  // the real run's string that stopped at a raw '{'
    std::string rawBracePath;
    uint64_t rawBraceAt = 0;
    uint64_t rawBraceValueAt = 0;
    bool cutValue = false;  // the real run's string that the end of the text cut off
    std::string cutValuePath;
    uint64_t cutValueAt = 0;
    uint64_t cutValueBegun = 0;

    // Where the reader stands in the text: the stream's position less the bytes of the
    // characters on the push-back stack (a line feed given back stands for CR LF, LF or a
    // lone CR; -1 for the byte 0x04 or for the end).
    uint64_t Offset(ParseObject* parser) {
        int64_t position = parser->mIO->GetPosition();
        if (position < 0 || static_cast<uint64_t>(position) > text.size()) {
            problems += "the stream's position is not known\n";
            return 0;
        }
        uint64_t at = static_cast<uint64_t>(position);
        for (int32_t i = 0; i < parser->mPushCount; ++i) {
            const int c = parser->mPushBack[i];
            const int last = at > 0 ? static_cast<unsigned char>(text[at - 1]) : -2;
            uint64_t bytes = 1;
            if (c == -1) {
                bytes = last == 0x04 ? 1 : 0;
            } else if (c == '\n') {
                if (last == '\n' && at >= 2 && text[at - 2] == '\r') bytes = 2;
                if (last != '\n' && last != '\r') bytes = 0;
            } else if (c != last) {
                bytes = 0;
            }
            if (bytes == 0 && c != -1) {
                problems += "the push-back stack does not match the text\n";
                return at;
            }
            at -= bytes;
        }
        return at;
    }
};

ParseResult TakeItem(ParseObject* parser, void* record, ParseVar* entry);

inline Level::Level(Run* owner, bool isTop, std::string prefix)
    : run(owner), top(isTop), path(std::move(prefix)), table{} {
    table[0].type = Parse_Type_Callback;
    table[0].data1 = ParseCell(&TakeItem);
    table[0].data3 = ParseCell(Parse_Callback_Direct);
    table[0].flags = Parse_Flag_Any_Name | Parse_Flag_Multiple;
}

// Called before every element of every level: the element before it at the same level is
// looked at, and the new one's start noted.
inline int32_t OnElement(ParseObject* parser, void* data) {
    Run* run = static_cast<Run*>(data);
    const size_t depth = static_cast<size_t>(parser->mDepth);
    const uint64_t now = run->Offset(parser);
    if (depth == 0) return 0;
    if (run->levels.size() > depth) run->levels.resize(depth);
    if (run->levels.size() < depth) {
        run->levels.resize(depth);
        run->levels[depth - 1] = LevelState{now, false, false};
        return 0;
    }
    LevelState& level = run->levels[depth - 1];
    if (level.tookItem) {
        level.afterContainer = false;
    } else {
        // No item: a comment (the keyword's mark stays) or the keyword.
        const uint64_t at = SkipSpace(run->text, level.start);
        const bool comment = at < now && (run->text[at] == '#' || run->text.compare(at, 2, "//") == 0);
        if (!comment && SameNoCase(run->text, at, "CONTAINER")) level.afterContainer = true;
    }
    level.start = now;
    level.tookItem = false;
    return 0;
}

// The oracle: the text, its line starts and the memo of the braces decided.
class Oracle {
public:
    Oracle(const std::string& text, const char* name) : mText(text), mName(name) {
        mLineStarts.push_back(0);
        for (uint64_t i = 0; i < mText.size(); ++i) {
            if (mText[i] == '\r' && i + 1 < mText.size() && mText[i + 1] == '\n') ++i;
            if (mText[i] == '\n' || mText[i] == '\r') mLineStarts.push_back(i + 1);
        }
    }

    const std::string& Text() const { return mText; }
    const char* Name() const { return mName; }

    void Place(uint64_t offset, uint64_t* line, uint64_t* column) const {
        uint64_t low = 0, high = mLineStarts.size();
        while (high - low > 1) {
            const uint64_t mid = (low + high) / 2;
            if (mLineStarts[mid] <= offset)
                low = mid;
            else
                high = mid;
        }
        *line = low + 1;
        *column = offset - mLineStarts[low] + 1;
    }

    // Every '{' that may begin a value (the byte before it, past whitespace, is '='), from
    // the last to the first, so that each probe finds the braces inside its content decided.
    void DecideAll() {
        for (uint64_t i = mText.size(); i-- > 0;) {
            if (mText[i] != '{') continue;
            uint64_t before = i;
            while (before > 0 && IsSpace(static_cast<unsigned char>(mText[before - 1]))) --before;
            if (before > 0 && mText[before - 1] == '=') Decide(i);
        }
    }

    Decision Decide(uint64_t brace) {
        auto found = mMemo.find(brace);
        if (found != mMemo.end()) return found->second;
        Decision decision;
        if (mProbing > 64) {
            mProblems += "braces nested too deep to decide\n";
            return decision;
        }
        ++mProbing;
        Run run;
        run.oracle = this;
        run.probe = true;
        run.text = "_={" + mText.substr(brace + 1);
        run.shift = brace + 1 - 3;
        NamedMemIO stream(run.text, mName);
        ParseObject* parser = ParseOpen(&stream);
        if (parser) {
            ParseSetAbort(parser, &OnElement, &run);
            Level top(&run, true, "");
            parser->Parse(top.table, &top);
            ParseClose(parser);
        }
        --mProbing;
        mProblems += run.problems;
        decision.section = run.probed && run.probeResult == Parse_OK;
        decision.end = run.probeEnd + run.shift;
        mMemo[brace] = decision;
        return decision;
    }

    bool Known(uint64_t brace, Decision* decision) const {
        auto found = mMemo.find(brace);
        if (found == mMemo.end()) return false;
        *decision = found->second;
        return true;
    }

    std::string& Problems() { return mProblems; }

private:
    const std::string& mText;
    const char* mName;
    std::vector<uint64_t> mLineStarts;
    std::map<uint64_t, Decision> mMemo;
    std::string mProblems;
    int mProbing = 0;
};

// A probe steps over a section it knows reads: its '{' and every byte to its end.
inline ParseResult StepOver(ParseObject* parser, Run& run, uint64_t end) {
    parser->ReadChar();
    uint64_t at = run.Offset(parser);
    while (at < end) {
        parser->ReadChar();
        const uint64_t next = run.Offset(parser);
        if (next == at) break;
        at = next;
    }
    if (at == end) return Parse_OK;
    run.problems += "a probe could not step over a section\n";
    return Parse_Error_Corrupt;
}

// The real run reads a section: its begin, its items through its '}', its end.
inline ParseResult ReadSection(ParseObject* parser, Run& run, const std::string& path, uint64_t line,
                               uint64_t column, uint64_t brace) {
    run.reading->items.push_back(Item{Kind::SectionBegin, path, "", line, column});
    const size_t depth = static_cast<size_t>(parser->mDepth);
    parser->ReadChar();
    Level inner(&run, false, path);
    run.levels.resize(depth);
    const ParseResult result = parser->Parse(inner.table, &inner);
    run.levels.resize(depth);
    if (result != Parse_OK) {
        // A level deeper than the limit reads nothing: the section was never entered.
        if (depth + 1 > static_cast<size_t>(Parse_Max_Depth)) run.reading->items.pop_back();
        return result;
    }
    Decision decision;
    if (run.oracle->Known(brace, &decision) && (!decision.section || decision.end != run.Offset(parser)))
        run.problems += "a section read otherwise than its probe read it\n";
    run.reading->items.push_back(Item{Kind::SectionEnd, path, "", 0, 0});
    return Parse_OK;
}

// After a raw '{' in a string: through the string's first '}' that no backslash hides, an
// octal escape taking the two characters after its first digit, as ReadString reads them.
inline ParseResult SkipRawString(ParseObject* parser) {
    for (;;) {
        const int c = parser->ReadChar();
        if (c == -1) return Parse_Error_Unexpected_EOF;
        if (c == '}') return Parse_OK;
        if (c != '\\') continue;
        const int escaped = parser->ReadChar();
        if (escaped == -1) return Parse_Error_Unexpected_EOF;
        if (escaped < '0' || escaped > '7') continue;
        for (int i = 0; i < 2; ++i)
            if (parser->ReadChar() == -1) return Parse_Error_Unexpected_EOF;
    }
}

// The catch-all's value function.
inline ParseResult TakeItem(ParseObject* parser, void* record, ParseVar* entry) {
    Level* level = static_cast<Level*>(record);
    Run& run = *level->run;
    Oracle& oracle = *run.oracle;
    const size_t depth = static_cast<size_t>(parser->mDepth);
    if (run.levels.size() < depth) run.levels.resize(depth);
    LevelState& state = run.levels[depth - 1];
    state.tookItem = true;
    const bool afterContainer = state.afterContainer;

    if (run.probe && depth == 1) {
        // The probe's opening "_={": its content is read as the nested level.
        parser->ReadChar();
        Level inner(&run, false, "");
        run.probeResult = parser->Parse(inner.table, &inner);
        run.probeEnd = run.Offset(parser);
        run.probed = true;
        return Parse_Error_Abort;
    }

    // The name as written, from where its element began.
    const uint64_t nameAt = SkipSpace(run.text, state.start);
    uint64_t nameEnd = nameAt;
    while (nameEnd < run.text.size()) {
        const unsigned char c = static_cast<unsigned char>(run.text[nameEnd]);
        if (IsSpace(c) || c == '=' || c == 0x04) break;
        ++nameEnd;
    }
    std::string name = run.text.substr(nameAt, nameEnd - nameAt);
    const char* parsed = entry->name ? entry->name : "";
    if (name.compare(0, std::strlen(parsed), parsed) != 0) {
        run.problems += "the name '" + std::string(parsed) + "' is not where its element began\n";
        name = parsed;
    }
    const std::string path = level->top ? name : level->path + "." + name;
    uint64_t line = 0, column = 0;
    if (!run.probe) oracle.Place(nameAt + run.shift, &line, &column);

    if (afterContainer && parser->PeekChar() == '{') {
        // A braced value after the keyword is a section whatever it holds; any other value is
        // a string.
        const uint64_t at = run.Offset(parser);
        if (!run.probe) return ReadSection(parser, run, path, line, column, at + run.shift);
        const Decision decision = oracle.Decide(at + run.shift);
        if (!decision.section) return Parse_Error_Corrupt;
        return StepOver(parser, run, decision.end - run.shift);
    }

    parser->SkipWhitespace();
    if (parser->PeekChar() == '{') {
        const uint64_t at = run.Offset(parser);
        if (run.text[at] != '{') run.problems += "a '{' is not where the reader stands\n";
        const Decision decision = oracle.Decide(at + run.shift);
        if (decision.section) {
            if (run.probe) return StepOver(parser, run, decision.end - run.shift);
            return ReadSection(parser, run, path, line, column, at + run.shift);
        }
    }
    if (run.probe) {
        // A raw '{' is the string's own fault, not the section's: the string ends at its first
        // '}' all the same.
        const ParseResult read = parser->ReadString(nullptr, 0, nullptr);
        return read == Parse_Error_String ? SkipRawString(parser) : read;
    }
    const uint64_t valueAt = run.Offset(parser) + run.shift;
    std::string value(run.text.size() + 1, '\0');
    uint64_t count = 0;
    const ParseResult result = parser->ReadString(&value[0], value.size(), &count);
    if (result == Parse_Error_String && !run.rawBrace) {
        // The parse stops here; the fault is the string's, at its raw '{', as a String entry
        // tells it.
        run.rawBrace = true;
        run.rawBracePath = path;
        run.rawBraceAt = run.Offset(parser) + run.shift;
        run.rawBraceValueAt = valueAt;
    }
    if (result == Parse_Error_Unexpected_EOF && !run.cutValue) {
        // The end of the text inside the braced string, as a String entry tells it.
        run.cutValue = true;
        run.cutValuePath = path;
        run.cutValueAt = run.Offset(parser) + run.shift;
        run.cutValueBegun = valueAt;
    }
    if (result != Parse_OK) return result;
    value.resize(count < value.size() ? count : value.size() - 1);
    run.reading->items.push_back(Item{Kind::String, path, value, line, column});
    return Parse_OK;
}

// "NAME:LINE:COLUMN: text" or "NAME:LINE: text": the line and column (0 when not given).
inline void PlaceOfDetail(const std::string& detail, const char* name, uint64_t* line, uint64_t* column) {
    *line = 0;
    *column = 0;
    const std::string head = std::string(name) + ":";
    if (detail.compare(0, head.size(), head) != 0) return;
    uint64_t at = head.size();
    auto number = [&detail, &at](uint64_t* value) {
        const uint64_t from = at;
        uint64_t n = 0;
        while (at < detail.size() && detail[at] >= '0' && detail[at] <= '9')
            n = n * 10 + (detail[at++] - '0');
        if (at == from || at >= detail.size() || detail[at] != ':') {
            at = from;
            return false;
        }
        ++at;
        *value = n;
        return true;
    };
    if (number(line)) number(column);
}

inline std::string DetailOf(const ParseObject* parser) {
    std::vector<char> text(4096);
    parser->GetErrorDetail(text.data(), text.size());
    return text.data();
}

}  // namespace internal

// The name the readings give the text in their messages.
constexpr const char* kTextName = "text.cfg";

// What a generic parse reads of the text.
inline Reading GenericRead(const std::string& input, Stream kind = Stream::Memory,
                           const char* name = kTextName) {
    using namespace internal;
    const bool mark = input.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::string text = mark ? input.substr(3) : input;
    Reading reading;
    Oracle oracle(text, name);
    oracle.DecideAll();

    Run run;
    run.oracle = &oracle;
    run.text = text;
    run.reading = &reading;
    NamedMemIO memory(run.text, name);
    OneByteIO oneByte(run.text, name);
    ZelIO* stream = kind == Stream::Memory ? static_cast<ZelIO*>(&memory) : &oneByte;
    ParseObject* parser = ParseOpen(stream);
    if (!parser) {
        reading.result = Parse_Error_Memory;
        reading.problems = "no parser\n";
        return reading;
    }
    ParseSetAbort(parser, &OnElement, &run);
    Level top(&run, true, "");
    reading.result = parser->Parse(top.table, &top);
    reading.detail = DetailOf(parser);
    ParseClose(parser);
    if (run.rawBrace && reading.result == Parse_Error_String) {
        uint64_t line, column, valueLine, valueColumn;
        oracle.Place(run.rawBraceAt, &line, &column);
        oracle.Place(run.rawBraceValueAt, &valueLine, &valueColumn);
        reading.detail = std::string(name) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                         ": the braced value of '" + run.rawBracePath + "', begun at " +
                         std::to_string(valueLine) + ":" + std::to_string(valueColumn) +
                         ", holds a raw '{' (a '}' missing before it, or write it as \\{)";
    }
    if (run.cutValue && reading.result == Parse_Error_Unexpected_EOF) {
        uint64_t line, column, begunLine, begunColumn;
        oracle.Place(run.cutValueAt, &line, &column);
        oracle.Place(run.cutValueBegun, &begunLine, &begunColumn);
        reading.detail = std::string(name) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                         ": end of file inside the value of '" + run.cutValuePath + "' begun at line " +
                         std::to_string(begunLine);
    }
    PlaceOfDetail(reading.detail, name, &reading.line, &reading.column);
    reading.problems = oracle.Problems() + run.problems;
    if (oneByte.wide) reading.problems += "the parse asked the one-byte stream for more than one byte\n";
    return reading;
}

namespace internal {

inline std::string NodeName(const ParseNode* node) {
    uint64_t length = 0;
    const char* text = ParseNodeText(node, &length);
    return std::string(text, length);
}

inline std::string NodeValueOf(const ParseNode* node) {
    uint64_t length = 0;
    ParseNodeValue(node, nullptr, 0, &length);
    std::string value(length + 1, '\0');
    ParseNodeValue(node, &value[0], value.size(), &length);
    value.resize(length < value.size() ? length : value.size() - 1);
    return value;
}

inline void ItemsOf(const ParseNode* level, const std::string& prefix, std::vector<Item>* items) {
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        const int32_t kind = ParseNodeKind(node);
        if (kind != Parse_Node_Item && kind != Parse_Node_Section) continue;
        const std::string path = prefix + NodeName(node);
        if (kind == Parse_Node_Item) {
            items->push_back(
                Item{Kind::String, path, NodeValueOf(node), ParseNodeLine(node), ParseNodeColumn(node)});
            continue;
        }
        items->push_back(Item{Kind::SectionBegin, path, "", ParseNodeLine(node), ParseNodeColumn(node)});
        ItemsOf(node, path + ".", items);
        items->push_back(Item{Kind::SectionEnd, path, "", 0, 0});
    }
}

// The document's first fault that a parse has too: a NUL byte and a byte 0x04 before the end
// are the document's signs of a file that is no text, which a parse reads as any byte and as
// the end of its input.
inline void FirstFault(const ParseDocument* doc, const char* name, Reading* reading) {
    std::vector<char> text(4096);
    for (uint64_t i = 0; doc && i < ParseDocumentFaultCount(doc); ++i) {
        const ParseResult code = ParseDocumentFault(doc, i, text.data(), text.size());
        const std::string detail = text.data();
        if (detail.find(": a NUL byte: ") != std::string::npos ||
            detail.find(": the byte 0x04 ends the text here: ") != std::string::npos)
            continue;
        reading->result = code;
        reading->detail = detail;
        PlaceOfDetail(reading->detail, name, &reading->line, &reading->column);
        return;
    }
}

struct Visit {
    std::vector<Item>* items;
    std::vector<std::string> paths;  // of the sections open, innermost last
};

inline void OnVisit(void* data, const ParseNode* node, int32_t event, int32_t depth) {
    Visit* visit = static_cast<Visit*>(data);
    const int32_t kind = ParseNodeKind(node);
    if (kind != Parse_Node_Item && kind != Parse_Node_Section) return;
    if (depth < 1) return;
    visit->paths.resize(static_cast<size_t>(depth - 1));
    const std::string prefix = visit->paths.empty() ? "" : visit->paths.back() + ".";
    const std::string path = prefix + NodeName(node);
    if (kind == Parse_Node_Item) {
        visit->items->push_back(
            Item{Kind::String, path, NodeValueOf(node), ParseNodeLine(node), ParseNodeColumn(node)});
    } else if (event == Parse_Visit_End) {
        visit->items->push_back(Item{Kind::SectionEnd, path, "", 0, 0});
    } else {
        visit->items->push_back(
            Item{Kind::SectionBegin, path, "", ParseNodeLine(node), ParseNodeColumn(node)});
        visit->paths.push_back(path);
    }
}

// The reading with the document's first fault; without a document, the load's result.
inline Reading WithFaults(const ParseDocument* doc, ParseResult result, const char* name, Reading reading) {
    if (!doc) {
        reading.result = result;
        reading.problems = "no document\n";
        return reading;
    }
    FirstFault(doc, name, &reading);
    return reading;
}

}  // namespace internal

// The same facts of a loaded document: its items and sections in the order of the text (its
// comments and bare words left out) and its first fault.
inline Reading DocumentReading(const ParseDocument* doc, const char* name = kTextName) {
    Reading reading;
    if (!doc) {
        reading.problems = "no document\n";
        return reading;
    }
    internal::ItemsOf(ParseDocumentRoot(doc), "", &reading.items);
    internal::FirstFault(doc, name, &reading);
    return reading;
}

// The text loaded with ParseDocumentLoadMemory.
inline Reading DocumentRead(const std::string& text, const char* name = kTextName) {
    ParseResult result = Parse_OK;
    ParseDocument* doc = ParseDocumentLoadMemory(text.data(), text.size(), name, &result);
    Reading reading = DocumentReading(doc, name);
    if (!doc) reading.result = result;
    ParseDocumentFree(doc);
    return reading;
}

// The text told element by element by ParseDocumentVisit (the parser over a memory stream).
inline Reading VisitRead(const std::string& text, const char* name = kTextName) {
    Reading reading;
    internal::NamedMemIO stream(text, name);
    ParseObject* parser = ParseOpen(&stream);
    if (!parser) {
        reading.problems = "no parser\n";
        return reading;
    }
    internal::Visit visit{&reading.items, {}};
    ParseResult result = Parse_OK;
    const ParseDocumentPtr doc(ParseDocumentVisit(parser, &internal::OnVisit, &visit, &result));
    ParseClose(parser);
    return internal::WithFaults(doc.get(), result, name, std::move(reading));
}

// The faults alone, from ParseDocumentCheck: a reading without items.
inline Reading CheckRead(const std::string& text, const char* name = kTextName) {
    Reading reading;
    internal::NamedMemIO stream(text, name);
    ParseResult result = Parse_OK;
    const ParseDocumentPtr doc(ParseDocumentCheck(&stream, name, nullptr, nullptr, &result));
    return internal::WithFaults(doc.get(), result, name, std::move(reading));
}

// An item as one line: "path = value" (control bytes and backslashes as \xNN), "path {",
// "path }", with the name's place.
inline std::string Shown(const Item& item) {
    std::string line;
    if (item.kind == Kind::String) {
        line = item.path + " = ";
        for (unsigned char c : item.value) {
            if (c < 0x20 || c == '\\' || c >= 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", c);
                line += escape;
            } else {
                line += static_cast<char>(c);
            }
        }
    } else {
        line = item.path + (item.kind == Kind::SectionBegin ? " {" : " }");
    }
    if (item.line != 0) line += "   @" + std::to_string(item.line) + ":" + std::to_string(item.column);
    return line;
}

inline std::string Shown(const Reading& reading) {
    std::string text;
    for (const Item& item : reading.items) text += "    " + Shown(item) + "\n";
    text += "    result " + std::to_string(static_cast<int>(reading.result)) + " (" +
            ParseResultText(reading.result) + ")";
    if (!reading.detail.empty()) text += ": " + reading.detail;
    return text + "\n";
}

// Empty when the document's reading agrees with the generic parse's: the same result code and
// the same place of the first fault; without a fault, the same items; with one, the items the
// parse read before it are the document's first items (the document reads on past a fault).
// Otherwise a readable account of where they part, with both readings whole. The messages are
// shown but not compared: a fault that ReadString gives the catch-all has the message of a
// value function's result.
inline std::string Compare(const Reading& parse, const Reading& document, const char* what = "document") {
    std::string why;
    if (parse.result != document.result)
        why += "  result: parse " + std::to_string(static_cast<int>(parse.result)) + ", " + what + " " +
               std::to_string(static_cast<int>(document.result)) + "\n";
    else if (parse.result != Parse_OK && (parse.line != document.line || parse.column != document.column))
        why += "  place of the first fault: parse " + std::to_string(parse.line) + ":" +
               std::to_string(parse.column) + ", " + what + " " + std::to_string(document.line) + ":" +
               std::to_string(document.column) + "\n";
    const size_t common =
        parse.items.size() < document.items.size() ? parse.items.size() : document.items.size();
    size_t i = 0;
    while (i < common && parse.items[i] == document.items[i]) ++i;
    if (i < common) {
        why += "  item " + std::to_string(i) + ": parse '" + Shown(parse.items[i]) + "', " + what + " '" +
               Shown(document.items[i]) + "'\n";
    } else if (parse.items.size() > document.items.size()) {
        why += "  item " + std::to_string(i) + ": parse '" + Shown(parse.items[i]) + "', " + what +
               " has no more\n";
    } else if (parse.result == Parse_OK && document.items.size() > parse.items.size()) {
        why += "  item " + std::to_string(i) + ": " + what + " '" + Shown(document.items[i]) +
               "', parse has no more\n";
    }
    if (why.empty()) return why;
    return why + "  the generic parse:\n" + Shown(parse) + "  the " + what + ":\n" + Shown(document);
}

// A short name for how two readings part, for grouping disagreements: empty when they agree.
//     "result: parse no error, document corrupt text"
//     "place: unexpected end of file"
//     "item: parse section, document string"      (or "item path", "item value", "item place")
inline std::string KindOfDisagreement(const Reading& parse, const Reading& document) {
    if (parse.result != document.result)
        return std::string("result: parse ") + ParseResultText(parse.result) + ", document " +
               ParseResultText(document.result);
    if (parse.result != Parse_OK && (parse.line != document.line || parse.column != document.column))
        return std::string("place: ") + ParseResultText(parse.result);
    auto kindOf = [](const std::vector<Item>& items, size_t i) -> std::string {
        if (i >= items.size()) return "none";
        switch (items[i].kind) {
        case Kind::String: return "string";
        case Kind::SectionBegin: return "section";
        default: return "section end";
        }
    };
    const size_t count =
        parse.items.size() > document.items.size() ? parse.items.size() : document.items.size();
    for (size_t i = 0; i < count; ++i) {
        if (i >= parse.items.size() && parse.result != Parse_OK) return "";
        const std::string a = kindOf(parse.items, i), b = kindOf(document.items, i);
        if (a != b) return "item: parse " + a + ", document " + b;
        const Item& x = parse.items[i];
        const Item& y = document.items[i];
        if (x.path != y.path) return "item path";
        if (x.value != y.value) return "item value";
        if (x.line != y.line || x.column != y.column) return "item place";
    }
    return "";
}

}  // namespace generic_parse

#endif  // ZELPARSE_TEST_GENERIC_PARSE_H
