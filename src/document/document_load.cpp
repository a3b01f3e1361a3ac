// Loading: the text read into the tree as the parse loop reads it with a catch-all for every
// item and a nested parse for every section, each byte kept in a piece of the tree, and every
// fault of the text's structure noted where the reader would stand, the load going on after
// it.
#include <cstdio>
#include <cstring>

#include "../format/bytes.h"
#include "../format/inlining.h"
#include "../format/limits.h"
#include "document.h"

namespace zelparse {

namespace {

// How a level of elements ended.
enum class LevelEnd {
    End,    // the end of the text
    Close,  // a token beginning with '}'
};

// Where the reader stands: its offset, its line and the offset its line began at.
struct Spot {
    uint64_t at;
    uint64_t line;
    uint64_t lineStart;
};

class Loader {
public:
    Loader(ParseDocument& doc, ParseMeterProc meter, void* meterData, bool keepTree, const Visit* visit)
        : mDoc(doc),
          mKeepTree(keepTree),
          mVisit(visit),
          mBytes(reinterpret_cast<const unsigned char*>(doc.bytes.data())),
          mSize(doc.bytes.size()),
          mMeter(meter),
          mMeterData(meterData) {}

    ParseResult Load() {
        if (mSize >= 3 && std::memcmp(mBytes, "\xEF\xBB\xBF", 3) == 0) {
            mDoc.mark = SpanOf(0, 3);
            mHere = {3, 1, 3};
        }
        Elements(mDoc.root, 1);
        // The byte 0x04 ends the input as the end of the stream does: the rest is kept unread.
        mDoc.root.tailSize = static_cast<uint32_t>(mSize - Offset(mDoc.root.end));
        if (mHere.at < mSize) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "the byte 0x04 ends the text here: the %llu bytes after it are not read",
                          static_cast<unsigned long long>(mSize - mHere.at - 1));
            Note(Parse_Error_Corrupt, mHere, text);
        }
        const void* nul = std::memchr(mBytes, 0, mSize);
        if (nul) {
            Note(Parse_Error_Corrupt,
                 SpotOf(static_cast<uint64_t>(static_cast<const unsigned char*>(nul) - mBytes)),
                 "a NUL byte: the file holds binary data, not text");
        }
        if (mMeter && mSize > 0 && mPercent != 100) mMeter(nullptr, mMeterData, 100);
        SortFaults();
        if (mDropped > 0) {
            Record(Parse_Error_Corrupt, mFirstDropped,
                   Join(Decimal(mDropped), " more faults from here on are not listed"));
        }
        return mDoc.faults.empty() ? Parse_OK : mDoc.faults.front().code;
    }

private:
    ParseDocument& mDoc;
    // Without the tree, each level's nodes are one node of its depth's, written over and over:
    // a section's own stays whole while its elements are read.
    bool mKeepTree;
    const Visit* mVisit;  // told of each element, when not null
    ParseSection mScratch[kMaxDepth + 1];
    const unsigned char* mBytes;
    uint64_t mSize;
    ParseMeterProc mMeter;
    void* mMeterData;
    int32_t mPercent = -1;
    Spot mHere{0, 1, 0};
    std::vector<Span> mPath;  // the names of the sections being read, outermost first
    uint64_t mDropped = 0;    // faults past kMaxFaults, counted
    Spot mFirstDropped{0, 0, 0};

    Span SpanOf(uint64_t from, uint64_t count) const {
        return {reinterpret_cast<const char*>(mBytes) + from, count};
    }
    uint64_t Offset(const char* data) const {
        return static_cast<uint64_t>(reinterpret_cast<const unsigned char*>(data) - mBytes);
    }
    Span From(uint64_t from) const { return SpanOf(from, mHere.at - from); }

    // The input ends at the end of the text and at a byte 0x04.
    bool AtEnd() const { return mHere.at >= mSize || mBytes[mHere.at] == kEndOfInputByte; }
    bool AtLineEnd() const { return mBytes[mHere.at] == '\n' || mBytes[mHere.at] == '\r'; }

    // A line end of any form, CR LF one of them: the line after it starts after it.
    void TakeLineEnd() {
        if (mBytes[mHere.at] == '\r' && mHere.at + 1 < mSize && mBytes[mHere.at + 1] == '\n') ++mHere.at;
        ++mHere.at;
        ++mHere.line;
        mHere.lineStart = mHere.at;
        MeterAt(mHere.at);
    }

    // The progress function, told of the percentage read at a line end when it changed.
    void MeterAt(uint64_t at) {
        if (mMeter) {
            const int32_t percent = static_cast<int32_t>(at * 100u / mSize);
            if (percent > mPercent) {
                mPercent = percent;
                mMeter(nullptr, mMeterData, percent);
            }
        }
    }

    // Bytes of a class, none of which is a line end or 0x04.
    void SkipClass(uint8_t byteClass) { mHere.at = Offset(RunOf(mBytes + mHere.at, byteClass)); }
    const unsigned char* RunOf(const unsigned char* p, uint8_t byteClass) const {
        const unsigned char* const end = mBytes + mSize;
        while (p != end && ByteIs(*p, byteClass)) ++p;
        return p;
    }
    uint64_t Offset(const unsigned char* p) const { return static_cast<uint64_t>(p - mBytes); }

    void SkipWhitespace() {
        for (;;) {
            SkipClass(kBlankByte);
            if (mHere.at >= mSize || !AtLineEnd()) return;
            TakeLineEnd();
        }
    }

    // One character, a line end of any form as one.
    void TakeChar() {
        if (AtLineEnd())
            TakeLineEnd();
        else
            ++mHere.at;
    }

    // After a '{': through its matching '}', a backslash hiding the character after it, and
    // for a string value (rawBrace not null) an octal escape the two characters after its
    // first digit, whatever they are, as ReadString reads them. False when the input ends
    // first; rawBrace gets the place of the first '{' inside.
    bool SkipBlock(Spot* rawBrace) {
        uint64_t depth = 1;
        for (;;) {
            SkipClass(kBlockByte);
            if (AtEnd()) return false;
            const unsigned char c = mBytes[mHere.at];
            if (c == '\\') {
                ++mHere.at;
                if (AtEnd()) return false;
                const unsigned char escaped = mBytes[mHere.at];
                TakeChar();
                if (rawBrace && escaped >= '0' && escaped <= '7') {
                    for (int i = 0; i < 2; ++i) {
                        if (AtEnd()) return false;
                        TakeChar();
                    }
                }
            } else if (c == '{') {
                if (depth == 1 && rawBrace && rawBrace->line == 0) *rawBrace = mHere;
                ++depth;
                ++mHere.at;
            } else if (c == '}') {
                ++mHere.at;
                if (--depth == 0) return true;
            } else {
                TakeLineEnd();
            }
        }
    }

    // The rest of a comment's line, up to its line end: blocks skipped whole, a backslash
    // hiding the character after it. False when a block the end of input cuts off.
    bool SkipCommentLine() {
        for (;;) {
            SkipClass(kBlockByte);
            if (AtEnd()) return true;
            const unsigned char c = mBytes[mHere.at];
            if (c == '\n' || c == '\r') return true;
            ++mHere.at;
            if (c == '\\') {
                if (AtEnd()) return true;
                if (AtLineEnd())
                    TakeLineEnd();
                else
                    ++mHere.at;
            } else if (c == '{') {
                if (!SkipBlock(nullptr)) return false;
            }
        }
    }

    Spot SpotOf(uint64_t offset) const {
        Spot spot{offset, 1, mDoc.mark.size};
        for (uint64_t i = mDoc.mark.size; i < offset; ++i) {
            if (mBytes[i] == '\n' || (mBytes[i] == '\r' && (i + 1 >= mSize || mBytes[i + 1] != '\n'))) {
                ++spot.line;
                spot.lineStart = i + 1;
            }
        }
        return spot;
    }

    void Note(ParseResult code, const Spot& spot, const std::string& text) {
        if (mDoc.faults.size() >= kMaxFaults) {
            if (mDropped++ == 0) mFirstDropped = spot;
            return;
        }
        Record(code, spot, text);
    }

    void Record(ParseResult code, const Spot& spot, const std::string& text) {
        const uint64_t column = spot.at - spot.lineStart + 1;
        char place[64];
        std::snprintf(place, sizeof place, ":%llu:%llu: ", static_cast<unsigned long long>(spot.line),
                      static_cast<unsigned long long>(column));
        mDoc.faults.push_back({spot.line, column, code, Join(mDoc.name, place, text)});
    }

    // The item's path from the top, for a message.
    std::string PathTo(const Span& name) const {
        std::string path;
        for (const Span& outer : mPath) {
            path += ShownName(outer.data, outer.size);
            path += '.';
        }
        path += ShownName(name.data, name.size);
        return path;
    }
    std::string Quoted(const Span& name) const { return Join("'", PathTo(name), "'"); }

    void SortFaults() {
        std::vector<DocumentFault>& faults = mDoc.faults;
        // Mostly in order already: an insertion sort keeps faults at one place in their order.
        for (size_t i = 1; i < faults.size(); ++i) {
            for (size_t j = i; j > 0; --j) {
                const DocumentFault& a = faults[j - 1];
                const DocumentFault& b = faults[j];
                if (a.line < b.line || (a.line == b.line && a.column <= b.column)) break;
                std::swap(faults[j - 1], faults[j]);
            }
        }
    }

    static uint32_t Column(const Spot& at) {
        const uint64_t column = at.at - at.lineStart + 1;
        return column < UINT32_MAX ? static_cast<uint32_t>(column) : UINT32_MAX;
    }
    // The value, which begins where the item's assign ends.
    static void SetValue(ParseNode& node, const Span& value) {
        node.valueSize = static_cast<uint32_t>(value.size);
    }
    static void SetEnd(ParseSection& level, const Span& tail, const Span& close) {
        level.end = tail.data;
        level.tailSize = static_cast<uint32_t>(tail.size);
        level.closeSize = static_cast<uint32_t>(close.size);
    }

    ZELPARSE_ALWAYS_INLINE ParseNode* NewNode(int32_t kind, const Span& lead, const Span& text,
                                              const Spot& at, int32_t depth) {
        ParseNode* node;
        if (mKeepTree) {
            if (kind == Parse_Node_Section)
                node = mDoc.nodes.New<ParseSection>();
            else
                node = mDoc.nodes.New<ParseNode>();
        } else {
            // A scratch node is made anew, as a visit sees it: linked to nothing, and no size
            // left from its last use.
            node = new (&mScratch[depth]) ParseSection();
        }
        node->SetKind(kind);
        node->head = lead.data;
        node->leadSize = static_cast<uint32_t>(lead.size);
        node->textSize = static_cast<uint32_t>(text.size);
        node->line = static_cast<uint32_t>(at.line);  // a line of the text, whose bytes are fewer
        node->column = Column(at);
        return node;
    }

    // What the reader's name buffer holds of a token: its first kNameSize - 1 bytes, up to a
    // NUL byte among them; and whether a '{' lies among those. One pass over a word, which is
    // short: a call of memchr for each costs more than the loop.
    struct Seen {
        uint64_t size;
        bool braced;
    };
    static Seen SeenOf(const Span& word) {
        const uint64_t limit = word.size < kNameSize - 1 ? word.size : kNameSize - 1;
        bool braced = false;
        for (uint64_t i = 0; i < limit; ++i) {
            const char c = word.data[i];
            if (c == '\0') return {i, braced};
            if (c == '{') braced = true;
        }
        return {limit, braced};
    }
    // Past a token, and what the reader's name buffer would hold of it (see Seen). Most tokens
    // hold no '{' and no NUL: one run of name bytes finds them and their end at once.
    Seen SkipWord() {
        const unsigned char* const start = mBytes + mHere.at;
        const unsigned char* p = RunOf(start, kNameByte);
        if (p == mBytes + mSize || !ByteIs(*p, kTokenByte)) {
            mHere.at = Offset(p);
            const uint64_t size = static_cast<uint64_t>(p - start);
            return {size < kNameSize - 1 ? size : kNameSize - 1, false};
        }
        mHere.at = Offset(RunOf(p, kTokenByte));
        return SeenOf(From(Offset(start)));
    }
    static bool IsComment(const Span& word, uint64_t seen) {
        return seen > 0 && (word.data[0] == '#' || (seen > 1 && word.data[0] == '/' && word.data[1] == '/'));
    }

    // Whether the content of the braced value the reader stands at begins with an item, its
    // comments before it left aside (each ending before the value would end as a string): a
    // name without '}' and its '='. The reader stays where it is.
    bool BeginsWithItem() {
        // Most content begins with whitespace and a name of name bytes that begins no comment:
        // looked at in one pass. The percentage a progress function hears at a line end is
        // heard when the value is read.
        const unsigned char* const end = mBytes + mSize;
        const unsigned char* p = mBytes + mHere.at + 1;
        while (p != end && (ByteIs(*p, kBlankByte) || *p == '\n' || *p == '\r')) ++p;
        if (p == end || *p == kEndOfInputByte) return false;
        if (*p != '#' && !(*p == '/' && end - p >= 2 && p[1] == '/')) {
            const unsigned char* q = RunOf(p, kNameByte);
            if (q == end || !ByteIs(*q, kTokenByte)) {
                // A '}' in the first name is taken for the end of a braced string: {1}b = 2 is
                // the string 1, then an item.
                for (const unsigned char* b = p; b != q; ++b)
                    if (*b == '}') return false;
                while (q != end && (ByteIs(*q, kBlankByte) || *q == '\n' || *q == '\r')) ++q;
                return q != end && *q == '=';
            }
        }
        const Spot start = mHere;
        ++mHere.at;
        bool item = false;
        uint64_t stringEnd = 0;  // where the value ends as a string, once a comment asks
        for (;;) {
            SkipWhitespace();
            if (AtEnd()) break;
            const uint64_t from = mHere.at;
            const Seen seenOf = SkipWord();
            const Span word = From(from);
            const uint64_t seen = seenOf.size;
            if (seenOf.braced) break;
            if (IsComment(word, seen)) {
                // A comment that runs past the value's end as a string ({#a} and what follows
                // it on its line) makes it a string: the value is found first.
                if (stringEnd == 0) {
                    const Spot here = mHere;
                    mHere = start;
                    ++mHere.at;
                    Spot raw{0, 0, 0};
                    stringEnd = SkipBlock(&raw) ? mHere.at : mSize;
                    mHere = here;
                }
                if (!SkipCommentLine() || mHere.at >= stringEnd) break;
                continue;
            }
            // A '}' in the first name is taken for the end of a braced string: {1}b = 2 is the
            // string 1, then an item.
            if (std::memchr(word.data, '}', word.size)) break;
            SkipWhitespace();
            item = !AtEnd() && mBytes[mHere.at] == '=';
            break;
        }
        mHere = start;
        return item;
    }

    // The item the reader stands before when it is written as the writers write one: at most
    // one line end and blanks before it, a name without '{' or NUL that begins no comment and
    // closes nothing, " = " and a value beginning with a byte above the space. It is read here
    // in one pass, as Elements reads it; null, with the reader where it was, for any other
    // element.
    ParseNode* CommonItem(int32_t depth) {
        const unsigned char* const start = mBytes + mHere.at;
        const unsigned char* const end = mBytes + mSize;
        const unsigned char* p = start;
        Spot at = mHere;
        if (end - p >= 2 && p[0] == '\r' && p[1] == '\n') {
            p += 2;
        } else if (p != end && p[0] == '\n') {
            ++p;
        }
        if (p != start) {
            ++at.line;
            at.lineStart = Offset(p);
        }
        while (p != end && (*p == '\t' || *p == ' ')) ++p;
        const unsigned char* const name = p;
        if (p == end || *p == '#' || *p == '}' || (*p == '/' && end - p >= 2 && p[1] == '/')) return nullptr;
        p = RunOf(p, kNameByte);
        if (p == name || end - p < 4 || p[0] != ' ' || p[1] != '=' || p[2] != ' ' || p[3] <= ' ')
            return nullptr;
        if (at.line != mHere.line) MeterAt(at.lineStart);
        const Spot nameSpot{Offset(name), at.line, at.lineStart};
        const Span lead = SpanOf(mHere.at, Offset(name) - mHere.at);
        p += 3;
        at.at = Offset(p);
        mHere = at;
        const bool section = *p == '{' && BeginsWithItem();
        ParseNode* item = NewNode(ItemKind(section, depth), lead,
                                  SpanOf(Offset(name), static_cast<uint64_t>(p - 3 - name)), nameSpot, depth);
        item->assignSize = 3;
        if (*p == '{') {
            BracedValue(*item, depth, section);
        } else {
            mHere.at = Offset(RunOf(p + 1, kBareByte));
            SetValue(*item, From(Offset(p)));
        }
        return item;
    }

    // The elements of a level up to its end.
    LevelEnd Elements(ParseSection& level, int32_t depth) {
        ParseNode* last = nullptr;
        auto append = [this, &level, &last, depth](ParseNode* node) {
            if (mKeepTree) {
                if (last)
                    last->SetNext(node);
                else
                    level.first = node;
                last = node;
            }
            // A section was told of before its elements were read.
            if (mVisit && node->Kind() != Parse_Node_Section)
                mVisit->proc(mVisit->data, node, Parse_Visit_Element, depth);
        };
        for (;;) {
            if (ParseNode* item = CommonItem(depth)) {
                append(item);
                continue;
            }
            const uint64_t leadStart = mHere.at;
            SkipWhitespace();
            if (AtEnd()) {
                SetEnd(level, From(leadStart), Span{});
                return LevelEnd::End;
            }
            const Span lead = From(leadStart);
            const Spot wordSpot = mHere;
            const Seen seenOf = SkipWord();
            const Span word = From(wordSpot.at);
            const uint64_t seen = seenOf.size;
            const bool braced = seenOf.braced;
            if (!braced && IsComment(word, seen)) {
                const bool ended = SkipCommentLine();
                append(NewNode(Parse_Node_Comment, lead, From(wordSpot.at), wordSpot, depth));
                if (!ended) {
                    Note(Parse_Error_Unexpected_EOF, mHere,
                         Join("end of file inside a block of the comment at line ", Decimal(wordSpot.line)));
                }
                continue;
            }
            if (!braced && seen > 0 && word.data[0] == '}') {
                if (depth > 1) {
                    SetEnd(level, lead, word);
                    return LevelEnd::Close;
                }
                append(NewNode(Parse_Node_Word, lead, word, wordSpot, depth));
                Note(Parse_Error_Corrupt, wordSpot, "'}' closes no section");
                continue;
            }
            bool bare = braced;
            const Spot afterWord = mHere;
            Spot afterAssign = mHere;
            if (!bare) {
                SkipWhitespace();
                if (!AtEnd() && mBytes[mHere.at] == '=') {
                    ++mHere.at;
                    afterAssign = mHere;
                    SkipWhitespace();
                } else {
                    bare = true;
                }
            }
            if (bare) {
                mHere = afterWord;  // the whitespace after the word leads the next element
                append(NewNode(Parse_Node_Word, lead, word, wordSpot, depth));
                if (seen != word.size || !IsContainerWord(word))
                    Note(Parse_Error_Corrupt, wordSpot,
                         Join(Quoted(word), " has no '=' and no entry here takes bare words"));
                continue;
            }
            if (AtEnd()) {
                // The parse drops an item whose value the end of input takes away.
                ParseNode* item = NewNode(Parse_Node_Item, lead, word, wordSpot, depth);
                mHere = afterAssign;
                item->assignSize = static_cast<uint32_t>(mHere.at - afterWord.at);
                append(item);
                Note(Parse_Error_Unexpected_EOF, mHere,
                     Join("end of file before the value of ", Quoted(word)));
                continue;
            }
            const bool bracedValue = mBytes[mHere.at] == '{';
            const bool section = bracedValue && BeginsWithItem();
            ParseNode* item = NewNode(ItemKind(section, depth), lead, word, wordSpot, depth);
            item->assignSize = static_cast<uint32_t>(mHere.at - afterWord.at);
            if (bracedValue) {
                BracedValue(*item, depth, section);
            } else {
                // A bare word: its first byte whatever it is, then up to whitespace or a brace.
                const uint64_t start = mHere.at++;
                SkipClass(kBareByte);
                SetValue(*item, From(start));
            }
            append(item);
        }
    }

    // What an item whose value is braced is: a section when its content begins with an item,
    // within the depth a text may nest.
    static int32_t ItemKind(bool section, int32_t depth) {
        return section && depth < kMaxDepth ? Parse_Node_Section : Parse_Node_Item;
    }

    // A braced value, whose content begins with an item when section: a section (a node made
    // by ItemKind) read through the token that closes it; else a string, through its matching
    // '}'.
    void BracedValue(ParseNode& item, int32_t depth, bool section) {
        const Spot brace = mHere;
        if (item.Kind() == Parse_Node_Section) {
            SetValue(item, SpanOf(brace.at, 1));
            ++mHere.at;
            if (mVisit) mVisit->proc(mVisit->data, &item, Parse_Visit_Element, depth);
            mPath.push_back(item.Text());
            const LevelEnd end = Elements(AsSection(item), depth + 1);
            mPath.pop_back();
            if (mVisit) mVisit->proc(mVisit->data, &item, Parse_Visit_End, depth);
            if (end == LevelEnd::End) {
                Note(Parse_Error_Unexpected_EOF, mHere,
                     Join("end of file inside section ", Quoted(item.Text()), " opened at line ",
                          Decimal(brace.line)));
            }
            return;
        }
        if (section) {
            Note(Parse_Error_Corrupt, brace,
                 Join(Quoted(item.Text()), " is nested deeper than ", Decimal(kMaxDepth), " levels"));
        }
        ++mHere.at;
        Spot rawBrace{0, 0, 0};
        const bool closed = SkipBlock(&rawBrace);
        SetValue(item, From(brace.at));
        if (!closed) {
            Note(Parse_Error_Unexpected_EOF, mHere,
                 Join("end of file inside the value of ", Quoted(item.Text()), " begun at line ",
                      Decimal(brace.line)));
        } else if (rawBrace.line != 0 && !section) {
            Note(Parse_Error_String, rawBrace,
                 Join(Quoted(item.Text()), " has a '{' inside its braced value: write it as \\{"));
        }
    }
};

}  // namespace

bool IsContainerWord(const Span& word) {
    static const char kWord[] = "CONTAINER";
    if (word.size != sizeof kWord - 1) return false;
    for (uint64_t i = 0; i < word.size; ++i) {
        char c = word.data[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kWord[i]) return false;
    }
    return true;
}

std::string Decimal(uint64_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(number));
    return text;
}

std::string ShownName(const char* data, uint64_t size) {
    std::string shown;
    const uint64_t count = size < 64 ? size : 64;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        switch (c) {
        case '\t': shown += "\\t"; break;
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\b': shown += "\\b"; break;
        case '\\': shown += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char octal[8];
                std::snprintf(octal, sizeof octal, "\\%03o", c);
                shown += octal;
            } else {
                shown += static_cast<char>(c);
            }
        }
    }
    if (size > count) shown += "...";
    return shown;
}

ParseResult LoadText(ParseDocument& doc, ParseMeterProc meter, void* meterData, bool keepTree,
                     const Visit* visit) {
    if (doc.bytes.size() > kMaxDocumentBytes) return Parse_Error_Memory;
    for (size_t i = 0; i < doc.bytes.size(); ++i) {
        const char c = doc.bytes[i];
        if (c == '\n' || c == '\r') {
            doc.lineEnd = c == '\r' && i + 1 < doc.bytes.size() && doc.bytes[i + 1] == '\n'
                              ? "\r\n"
                              : std::string(1, c);
            break;
        }
    }
    if (doc.lineEnd.empty()) doc.lineEnd = "\r\n";
    const ParseResult result = Loader(doc, meter, meterData, keepTree, visit).Load();
    if (!keepTree) {
        // The faults stay; the rest is as the load of no bytes leaves it.
        std::vector<DocumentFault> faults;
        faults.swap(doc.faults);
        std::string().swap(doc.bytes);
        doc.mark = Span{};
        doc.root = ParseSection();
        doc.lineEnd.clear();
        LoadText(doc, nullptr, nullptr);
        faults.swap(doc.faults);
    }
    return result;
}

}  // namespace zelparse
