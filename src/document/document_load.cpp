// Loading: the text read into the tree as the parse loop reads it with a catch-all for every
// item and a nested parse for every section, each byte kept in a piece of the tree, and every
// fault of the text's structure noted where the reader would stand, the load going on after
// it.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "../format/bytes.h"
#include "../format/escapes.h"
#include "../format/inlining.h"
#include "../format/limits.h"
#include "../format/words.h"
#include "../parse/structure_messages.h"
#include "document.h"

namespace zelparse {

namespace {

// How a level of elements ended.
enum class LevelEnd {
    End,        // the end of the text
    Close,      // a token beginning with '}'
    Abandoned,  // a fault inside a section being tried, which is then read as a string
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
        if (mSize >= kByteOrderMarkSize && std::memcmp(mBytes, kByteOrderMark, kByteOrderMarkSize) == 0) {
            mDoc.mark = SpanOf(0, kByteOrderMarkSize);
            mHere = {kByteOrderMarkSize, 1, kByteOrderMarkSize};
        }
        Elements(mDoc.root, 1);
        // The byte 0x04 ends the input as the end of the stream does: the rest is kept unread.
        mDoc.root.tailSize = static_cast<uint32_t>(mSize - Offset(mDoc.root.end));
        if (mHere.at < mSize) {
            const uint64_t after = mSize - mHere.at - 1;
            Note(Parse_Error_Corrupt, mHere, [after](Text& text) { messages::EndOfInputByte(text, after); });
        }
        const void* nul = std::memchr(mBytes, 0, mSize);
        if (nul) {
            Note(Parse_Error_Corrupt,
                 SpotOf(static_cast<uint64_t>(static_cast<const unsigned char*>(nul) - mBytes)),
                 [](Text& text) { messages::NulByte(text); });
        }
        if (mMeter && mSize > 0 && mPercent != 100) mMeter(nullptr, mMeterData, 100);
        SortFaults(mDoc.faults);
        SortFaults(mDoc.warnings);
        if (mDropped > 0) {
            const uint64_t dropped = mDropped;
            Record(Parse_Error_Corrupt, mFirstDropped,
                   Made([dropped](Text& text) { messages::MoreFaults(text, dropped); }));
        }
        return mDoc.faults.empty() ? Parse_OK : mDoc.faults.front().code;
    }

private:
    ParseDocument& mDoc;
    // Without the tree, each level's nodes are one node of its depth's, written over and over:
    // a section's own stays whole while its elements are read.
    bool mKeepTree;
    const Visit* mVisit;  // told of each element, when not null
    ParseSection mScratch[kMaxTrialDepth + 1];
    const unsigned char* mBytes;
    uint64_t mSize;
    ParseMeterProc mMeter;
    void* mMeterData;
    int32_t mPercent = -1;
    Spot mHere{0, 1, 0};
    std::vector<Span> mPath;  // the names of the sections being read, outermost first
    uint64_t mDropped = 0;    // faults past kMaxFaults, counted
    Spot mFirstDropped{0, 0, 0};
    // Every fault met, those a trial later takes back too: a braced value read as a section
    // is one when its elements add none.
    uint64_t mNoted = 0;
    // While above 0, the text is read to decide what braced values are: nothing is kept,
    // told or noted, only counted.
    int32_t mTrial = 0;
    // The first fault of the braced value being tried, for the warning that it is read as a
    // string, and whether items came before it (a value that begins as items); the faults
    // met when the innermost try began (none is being tried: the largest count).
    std::string* mTrialReason = nullptr;  // the innermost try's
    uint64_t mWatchNoted = UINT64_MAX;
    uint64_t mTryItems = 0;  // the items begun when the innermost try began
    uint64_t mItemCount = 0;
    uint64_t mItemsAtWatch = 0;
    // For a visit, which is told of a section's elements as they are read and so cannot take
    // a reading back: the braced values a trial has decided, by the offset of their '{'.
    struct Decision {
        bool section;
        bool warn;
        std::string reason;
    };
    std::unordered_map<uint64_t, Decision> mDecided;
    // The braced values that tries found strings, by the offset of their '{'.
    std::unordered_map<uint64_t, Decision> mStrings;
    // The elements a visit is yet to be told of, while the outermost try that read them is
    // not known to stand (mHolding), up to kMaxHeld of them: past those the try is read again.
    struct Held {
        ParseSection node;
        int32_t event;
        int32_t depth;
    };
    static constexpr size_t kMaxHeld = size_t{1} << 16;
    std::vector<Held> mHeld;
    bool mHolding = false;
    bool mHeldTooMuch = false;

    Span SpanOf(uint64_t from, uint64_t count) const {
        return {reinterpret_cast<const char*>(mBytes) + from, count};
    }
    uint64_t Offset(const char* data) const {
        return static_cast<uint64_t>(reinterpret_cast<const unsigned char*>(data) - mBytes);
    }
    Span From(uint64_t from) const { return SpanOf(from, mHere.at - from); }

    // The input ends at the end of the text and at a byte 0x04.
    bool AtEnd() const { return mHere.at >= mSize || mBytes[mHere.at] == kEndOfInputByte; }
    bool AtLineEnd() const { return IsLineEndByte(mBytes[mHere.at]); }

    // A line end of any form, CR LF one of them: the line after it starts after it.
    void TakeLineEnd() {
        mHere.at += static_cast<uint64_t>(
            LineEndLength(mBytes[mHere.at], mHere.at + 1 < mSize ? mBytes[mHere.at + 1] : -1));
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

    // After a '{': through its matching '}', a backslash hiding the character after it; for a
    // string value (rawBrace not null) through its first '}', as ReadString reads it, an octal
    // escape taking the two characters after its first digit, whatever they are. False when
    // the input ends first; rawBrace gets the place of the first '{' inside a string.
    bool SkipBlock(Spot* rawBrace) {
        uint64_t depth = 1;
        for (;;) {
            SkipClass(kBlockByte);
            if (AtEnd()) return false;
            const unsigned char c = mBytes[mHere.at];
            if (c == kEscapeByte) {
                ++mHere.at;
                if (AtEnd()) return false;
                const unsigned char escaped = mBytes[mHere.at];
                TakeChar();
                if (rawBrace && IsOctalDigit(escaped)) {
                    for (int i = 1; i < kOctalEscapeDigits; ++i) {
                        if (AtEnd()) return false;
                        TakeChar();
                    }
                }
            } else if (c == '{') {
                // A string does not nest: its first '}' ends it, a '{' before that is raw.
                if (rawBrace) {
                    if (rawBrace->line == 0) *rawBrace = mHere;
                } else {
                    ++depth;
                }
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
            if (IsLineEndByte(c)) return true;
            ++mHere.at;
            if (c == kEscapeByte) {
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
            if (EndsLine(mBytes[i], i + 1 < mSize ? mBytes[i + 1] : -1)) {
                ++spot.line;
                spot.lineStart = i + 1;
            }
        }
        return spot;
    }

    // A fault of the text's structure, which makes a braced value being tried a string; or,
    // not structural, a fault of a string's own bytes (a raw '{'), which does not.
    // The text is made by make, only where it is kept: a fault inside a section being tried
    // makes that section a string, and is then forgotten.
    template <typename Write>
    void Note(ParseResult code, const Spot& spot, const Write& write, bool structural = true) {
        if (structural && mWatchNoted != UINT64_MAX) {
            // Inside a section being tried, which this fault makes a string: only the first
            // one's text is kept, for the warning of a value that began as items.
            if (mNoted++ == mWatchNoted) {
                mItemsAtWatch = mItemCount;
                if (mItemCount > mTryItems) *mTrialReason = Placed(spot, Made(write));
            }
            return;
        }
        if (structural) ++mNoted;
        if (mTrial > 0) return;
        if (mDoc.faults.size() >= kMaxFaults) {
            if (mDropped++ == 0) mFirstDropped = spot;
            return;
        }
        Record(code, spot, Made(write));
    }

    void Record(ParseResult code, const Spot& spot, const std::string& text) {
        mDoc.faults.push_back(
            {spot.line, spot.at - spot.lineStart + 1, code, Join(mDoc.name, Placed(spot, text))});
    }

    // ":LINE:COLUMN: text".
    static std::string Placed(const Spot& spot, const std::string& text) {
        char place[64];
        std::snprintf(place, sizeof place, ":%llu:%llu: ", static_cast<unsigned long long>(spot.line),
                      static_cast<unsigned long long>(spot.at - spot.lineStart + 1));
        return Join(place, text);
    }

    // A text that is legal but likely not what its writer meant: told, not a fault.
    template <typename Write>
    void Warn(ParseResult code, const Spot& spot, const Write& write) {
        if (mTrial > 0 || mDoc.warnings.size() >= kMaxFaults) return;
        const std::string text = Made([&write](Text& into) {
            messages::Warning(into);
            write(into);
        });
        mDoc.warnings.push_back(
            {spot.line, spot.at - spot.lineStart + 1, code, Join(mDoc.name, Placed(spot, text))});
    }

    // The text a message's function writes.
    template <typename Write>
    static std::string Made(const Write& write) {
        Text counted(nullptr);
        write(counted);
        std::string made(counted.Length(), '\0');
        Text into(&made[0]);
        write(into);
        return made;
    }

    // The item's path from the top, quoted, for a message: each name as the parse's name
    // buffer holds it.
    auto PathOf(const Span& name) const {
        return [this, name](Text& text) {
            text.Put('\'');
            for (const Span& outer : mPath) {
                text.Escaped(outer.data, SeenOf(outer).size, false);
                text.Put('.');
            }
            text.Escaped(name.data, SeenOf(name).size, false);
            text.Put('\'');
        };
    }

    static void SortFaults(std::vector<DocumentFault>& faults) {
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
        if (Keeping()) {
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
    static bool BeginsComment(const unsigned char* p, const unsigned char* end) {
        return CommentMarkLength(reinterpret_cast<const char*>(p), static_cast<uint64_t>(end - p)) > 0;
    }
    static bool IsComment(const Span& word, uint64_t seen) { return CommentMarkLength(word.data, seen) > 0; }

    // The item the reader stands before when it is written as the writers write one: at most
    // one line end (of any form) and blanks before it, a name without '{' or NUL that begins no comment and
    // closes nothing, " = " and a value beginning with a byte above the space. It is read here
    // in one pass, as Elements reads it; null, with the reader where it was, for any other
    // element.
    ParseNode* CommonItem(int32_t depth, bool afterContainer) {
        const unsigned char* const start = mBytes + mHere.at;
        const unsigned char* const end = mBytes + mSize;
        const unsigned char* p = start;
        Spot at = mHere;
        if (p != end) p += LineEndLength(p[0], end - p >= 2 ? p[1] : -1);
        if (p != start) {
            ++at.line;
            at.lineStart = Offset(p);
        }
        while (p != end && (*p == '\t' || *p == ' ')) ++p;
        const unsigned char* const name = p;
        if (p == end || *p == kCloseByte || BeginsComment(p, end)) return nullptr;
        p = RunOf(p, kNameByte);
        if (p == name || end - p < 4 || p[0] != ' ' || p[1] != '=' || p[2] != ' ' || p[3] <= ' ')
            return nullptr;
        if (at.line != mHere.line) MeterAt(at.lineStart);
        const Spot nameSpot{Offset(name), at.line, at.lineStart};
        const Span lead = SpanOf(mHere.at, Offset(name) - mHere.at);
        const Span text = SpanOf(Offset(name), static_cast<uint64_t>(p - name));
        p += 3;
        at.at = Offset(p);
        mHere = at;
        if (text.size >= kNameSize) WarnLongName(text, nameSpot);
        ++mItemCount;
        const bool braced = *p == '{';
        ParseNode* item = NewNode(braced ? Parse_Node_Section : Parse_Node_Item, lead, text, nameSpot, depth);
        item->assignSize = 3;
        if (braced) {
            BracedValue(*item, depth, afterContainer);
        } else {
            BareValue(*item, depth, Offset(p));
        }
        return item;
    }

    // The elements of a level up to its end.
    LevelEnd Elements(ParseSection& level, int32_t depth) {
        ParseNode* last = nullptr;
        bool afterContainer = false;  // the CONTAINER keyword came last
        auto append = [this, &level, &last, depth](ParseNode* node) {
            if (Keeping()) {
                if (last)
                    last->SetNext(node);
                else
                    level.first = node;
                last = node;
            }
            // A section was told of before its elements were read.
            if (Visiting() && node->Kind() != Parse_Node_Section) Tell(*node, Parse_Visit_Element, depth);
        };
        for (;;) {
            // A section being tried is a string once it has a fault: it is not read on; nor is
            // one that holds back more than a visit keeps.
            if (mNoted > mWatchNoted || mHeldTooMuch) return LevelEnd::Abandoned;
            if (ParseNode* item = CommonItem(depth, afterContainer)) {
                append(item);
                afterContainer = false;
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
                    const uint64_t line = wordSpot.line;
                    Note(Parse_Error_Unexpected_EOF, mHere,
                         [line](Text& text) { messages::EndInComment(text, line); });
                }
                continue;
            }
            if (!braced && seen > 0 && IsCloseWord(word.data)) {
                if (word.size > 1 && word.data[1] == kCloseByte)
                    Warn(Parse_Error_Corrupt, wordSpot, [](Text& text) { messages::DoubleClose(text); });
                if (depth > 1) {
                    SetEnd(level, lead, word);
                    return LevelEnd::Close;
                }
                append(NewNode(Parse_Node_Word, lead, word, wordSpot, depth));
                Note(Parse_Error_Corrupt, wordSpot, [](Text& text) { messages::StrayClose(text); });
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
            if (AtEnd() && !braced) {
                // The end of the text after a word, or after a name and its '=', ends the reading
                // there: the parse drops the word or the item, and its bytes are the level's tail.
                Warn(Parse_Error_EOF, wordSpot, [&](Text& text) {
                    if (bare)
                        messages::LastWord(text, PathOf(word));
                    else
                        messages::LastName(text, PathOf(word));
                });
                SetEnd(level, From(leadStart), Span{});
                return LevelEnd::End;
            }
            if (bare) {
                mHere = afterWord;  // the whitespace after the word leads the next element
                append(NewNode(Parse_Node_Word, lead, word, wordSpot, depth));
                if (!IsKeyword(word))
                    Note(Parse_Error_Corrupt, wordSpot,
                         [&](Text& text) { messages::BareWord(text, PathOf(word)); });
                else
                    afterContainer = true;
                continue;
            }
            if (word.size >= kNameSize) WarnLongName(word, wordSpot);
            const bool bracedValue = mBytes[mHere.at] == '{';
            ParseNode* item =
                NewNode(bracedValue ? Parse_Node_Section : Parse_Node_Item, lead, word, wordSpot, depth);
            item->assignSize = static_cast<uint32_t>(mHere.at - afterWord.at);
            ++mItemCount;
            if (bracedValue) {
                BracedValue(*item, depth, afterContainer);
            } else {
                BareValue(*item, depth, mHere.at);
            }
            afterContainer = false;
            append(item);
        }
    }

    // Whether nodes are kept, and the visit told: neither while a trial reads.
    bool Keeping() const { return mKeepTree && mTrial == 0; }
    bool Visiting() const { return mVisit && mTrial == 0; }

    // A bare value from its first byte at from, whatever that is, then up to whitespace or a
    // brace. A '}' right after it closes the section, as a string is read; a program that
    // reads the value as a number or a word takes the brace into the word.
    void BareValue(ParseNode& item, int32_t depth, uint64_t from) {
        mHere.at = Offset(RunOf(mBytes + from + 1, kBareByte));
        SetValue(item, From(from));
        if (depth > 1 && mHere.at < mSize && mBytes[mHere.at] == kCloseByte)
            Warn(Parse_Error_Unexpected_EOF, mHere, [&](Text& text) {
                messages::GluedBrace(text, PathOf(item.Text()), item.Value().data, item.Value().size);
            });
    }

    void WarnLongName(const Span& name, const Spot& at) {
        Warn(Parse_Error_Corrupt, at, [&](Text& text) { messages::LongName(text, name.data, name.size); });
    }

    // A braced value: a section after the CONTAINER keyword, or when its content reads as
    // items with no fault through the token that closes it, within the depth a text may nest
    // (empty content and content of comments alone among them); otherwise a string, through
    // its matching '}'.
    void BracedValue(ParseNode& item, int32_t depth, bool afterContainer) {
        const Spot brace = mHere;
        // Whether the content reads as items does not hang on the depth it stands at: a trial
        // reads on past the depth a parse goes to, as far as kMaxTrialDepth.
        if (depth < kMaxDepth || (mTrial > 0 && depth < kMaxTrialDepth)) {
            if (afterContainer) {
                ReadSection(item, depth, brace);
                return;
            }
            if (TrySection(item, depth, brace)) return;
            StringValue(item, brace);
            return;
        }
        const auto deep = [&](Text& text) { messages::TooDeep(text, PathOf(item.Text())); };
        if (mTrial > 0) {
            // Deeper than a trial reads: taken for a fault, so that what is tried is a string.
            Note(Parse_Error_Corrupt, brace, deep);
            StringValue(item, brace);
            return;
        }
        // A section here is one level deeper than a parse goes, which is its fault, and the
        // value is kept whole, as an item; a section's fault is no fault of the sections around
        // it, which read as a parse reads them up to here.
        Spot end{0, 0, 0};
        const bool section = ProbeSection(item, depth, brace, &end);
        if (!section && !afterContainer) {
            StringValue(item, brace);
            return;
        }
        Note(Parse_Error_Corrupt, brace, deep, !section);
        if (!section) {
            StringValue(item, brace);
            return;
        }
        item.SetKind(Parse_Node_Item);
        mHere = end;
        SetValue(item, From(brace.at));
    }

    // Whether the braced value at brace reads as a section, by a trial that leaves the reader
    // where it was; end gets where the section ends.
    bool ProbeSection(ParseNode& item, int32_t depth, const Spot& brace, Spot* end) {
        if (BeginsWithWord(brace.at)) return false;
        if (KnownString(item, brace)) return false;
        ++mTrial;
        ParseSection copy;
        static_cast<ParseNode&>(copy) = item;
        const bool section = TryHeld(copy, depth, brace);
        --mTrial;
        *end = mHere;
        mHere = brace;
        return section;
    }

    // The value read as a section, its faults noted.
    void ReadSection(ParseNode& item, int32_t depth, const Spot& brace) {
        item.SetKind(Parse_Node_Section);
        SetValue(item, SpanOf(brace.at, 1));
        mHere.at = brace.at + 1;
        if (Visiting()) Tell(item, Parse_Visit_Element, depth);
        mPath.push_back(item.Text());
        const LevelEnd end = Elements(AsSection(item), depth + 1);
        mPath.pop_back();
        if (Visiting()) Tell(item, Parse_Visit_End, depth);
        if (end == LevelEnd::End) {
            Note(Parse_Error_Unexpected_EOF, mHere,
                 [&](Text& text) { messages::EndInSection(text, PathOf(item.Text()), brace.line); });
        }
    }

    // What a load keeps while it tries a reading it may take back.
    struct Saved {
        Spot here;
        uint64_t noted;
        size_t faults;
        size_t warnings;
        uint64_t dropped;
        Spot firstDropped;
        uint64_t items;
        uint64_t watchNoted;
        uint64_t itemsAtWatch;
        uint64_t tryItems;
    };
    Saved Save() const {
        return {mHere,         mNoted,     mDoc.faults.size(), mDoc.warnings.size(), mDropped,
                mFirstDropped, mItemCount, mWatchNoted,        mItemsAtWatch,        mTryItems};
    }

    // Reads the value as a section when that reading has no fault: true. Otherwise false, and
    // the reader back at the '{' with nothing noted of the trial but the warning that a value
    // that begins as items is read as a string.
    bool TrySection(ParseNode& item, int32_t depth, const Spot& brace) {
        if (BeginsWithWord(brace.at)) return false;
        if (KnownString(item, brace)) return false;
        if (Visiting()) {
            // A visit is told of what a try read once the outermost try is known to stand, and
            // of nothing of one taken back. A try that would hold back too much is read twice
            // instead: a trial first, then the reading told as it goes.
            const auto found = mDecided.find(brace.at);
            if (found != mDecided.end()) {
                const Decision decision = std::move(found->second);
                mDecided.erase(found);
                return Decided(item, depth, brace, decision);
            }
            if (!mHolding) {
                mHolding = true;
                const Saved saved = Save();
                const bool section = TryHeld(item, depth, brace);
                mHolding = false;
                if (!mHeldTooMuch) {
                    for (const Held& held : mHeld)
                        mVisit->proc(mVisit->data, &held.node, held.event, held.depth);
                    mHeld.clear();
                    return section;
                }
                mHeldTooMuch = false;
                mHeld.clear();
                Restore(saved);
                return Decided(item, depth, brace, Decide(item, depth, brace));
            }
        }
        return TryHeld(item, depth, brace);
    }

    // A reading a trial decided.
    bool Decided(ParseNode& item, int32_t depth, const Spot& brace, const Decision& decision) {
        if (decision.section) {
            ReadSection(item, depth, brace);
            return true;
        }
        if (decision.warn) WarnString(item, brace, decision.reason);
        return false;
    }

    // The visit told of an element, or, while a try is held, the element kept for it.
    void Tell(const ParseNode& node, int32_t event, int32_t depth) {
        if (!mHolding) {
            mVisit->proc(mVisit->data, &node, event, depth);
            return;
        }
        if (mHeld.size() >= kMaxHeld) {
            mHeldTooMuch = true;
            return;
        }
        mHeld.emplace_back();
        Held& held = mHeld.back();
        static_cast<ParseNode&>(held.node) = node;
        held.event = event;
        held.depth = depth;
    }

    void Restore(const Saved& saved) {
        mHere = saved.here;
        mNoted = saved.noted;
        mDoc.faults.resize(saved.faults);
        mDoc.warnings.resize(saved.warnings);
        mDropped = saved.dropped;
        mFirstDropped = saved.firstDropped;
        mItemCount = saved.items;
    }

    // The section read as the try reads it, and taken back when it has a fault.
    bool TryHeld(ParseNode& item, int32_t depth, const Spot& brace) {
        const Saved saved = Save();
        const size_t held = mHeld.size();
        std::string reason;
        std::string* const outerReason = mTrialReason;
        mTrialReason = &reason;
        mWatchNoted = mNoted;
        mTryItems = mItemCount;
        ReadSection(item, depth, brace);
        const bool section = mNoted == saved.noted;
        Decision decision{section, !section && mItemsAtWatch > saved.items, std::string()};
        if (decision.warn) decision.reason.swap(reason);
        mTrialReason = outerReason;
        mWatchNoted = saved.watchNoted;
        mItemsAtWatch = saved.itemsAtWatch;
        mTryItems = saved.tryItems;
        if (mVisit && mTrial > 0) mDecided[brace.at] = decision;
        if (section || mHeldTooMuch) return section;
        // Whether a braced value is a section hangs on its content alone: one tried once and
        // found a string is a string wherever the reading comes to it again (after the string
        // of a value around it ends, say), and is not read again.
        mStrings.emplace(brace.at, decision);
        Restore(saved);
        if (mHeld.size() > held) mHeld.resize(held);
        if (decision.warn) WarnString(item, brace, decision.reason);
        return false;
    }

    // Whether the content of the braced value at brace begins with a word that no '=' follows
    // (CONTAINER aside), or that the end of the text follows: a fault of a section's first
    // element, so that the value is a string, found in one pass. False where the trial decides.
    bool BeginsWithWord(uint64_t brace) const {
        const unsigned char* const end = mBytes + mSize;
        const unsigned char* p = mBytes + brace + 1;
        while (p != end && (ByteIs(*p, kBlankByte) || IsLineEndByte(*p))) ++p;
        if (p == end || *p == kEndOfInputByte || *p == kCloseByte || BeginsComment(p, end)) return false;
        const unsigned char* const word = p;
        p = RunOf(p, kNameByte);
        if (p == word || (p != end && ByteIs(*p, kTokenByte))) return false;  // a '{' or a NUL in it
        if (IsContainerWord(reinterpret_cast<const char*>(word), static_cast<uint64_t>(p - word)))
            return false;
        while (p != end && (ByteIs(*p, kBlankByte) || IsLineEndByte(*p))) ++p;
        return p == end || *p != '=';
    }

    // A braced value a try found a string before: the warning that it begins as items again,
    // where it was told.
    bool KnownString(const ParseNode& item, const Spot& brace) {
        if (mStrings.empty()) return false;
        const auto found = mStrings.find(brace.at);
        if (found == mStrings.end()) return false;
        if (found->second.warn) WarnString(item, brace, found->second.reason);
        return true;
    }

    // For a visit: what a trial, or one made inside another's, found the value to be.
    Decision Decide(ParseNode& item, int32_t depth, const Spot& brace) {
        ++mTrial;
        // The trial's own nodes are scratch ones: the item is the visit's, left as it was.
        ParseSection copy;
        static_cast<ParseNode&>(copy) = item;
        TryHeld(copy, depth, brace);
        --mTrial;
        mHere = brace;
        const auto made = mDecided.find(brace.at);
        Decision decision = std::move(made->second);
        mDecided.erase(made);
        return decision;
    }

    void WarnString(const ParseNode& item, const Spot& brace, const std::string& reason) {
        // The reason's place and words, less the ':' its place begins with.
        const char* const why = reason.empty() ? "" : reason.data() + 1;
        const uint64_t length = reason.empty() ? 0 : reason.size() - 1;
        Warn(Parse_Error_String, brace,
             [&](Text& text) { messages::ReadAsString(text, PathOf(item.Text()), why, length); });
    }

    // A braced string through its matching '}'.
    void StringValue(ParseNode& item, const Spot& brace) {
        item.SetKind(Parse_Node_Item);
        mHere = brace;
        ++mHere.at;
        Spot rawBrace{0, 0, 0};
        const bool closed = SkipBlock(&rawBrace);
        SetValue(item, From(brace.at));
        // A string ends at its first '}' that no backslash hides: a raw '{' before that is the
        // string's fault, where the parse's reading of it stops.
        if (rawBrace.line != 0) {
            Note(
                Parse_Error_String, rawBrace,
                [&](Text& text) { messages::RawBrace(text, PathOf(item.Text()), brace.line, Column(brace)); },
                false);
        } else if (!closed) {
            Note(Parse_Error_Unexpected_EOF, mHere,
                 [&](Text& text) { messages::EndInValue(text, PathOf(item.Text()), brace.line); });
        }
    }
};

}  // namespace

ParseResult LoadText(ParseDocument& doc, ParseMeterProc meter, void* meterData, bool keepTree,
                     const Visit* visit) {
    if (doc.bytes.size() > kMaxDocumentBytes) return Parse_Error_Memory;
    for (size_t i = 0; i < doc.bytes.size(); ++i) {
        const int length =
            LineEndLength(static_cast<unsigned char>(doc.bytes[i]),
                          i + 1 < doc.bytes.size() ? static_cast<unsigned char>(doc.bytes[i + 1]) : -1);
        if (length > 0) {
            doc.lineEnd = doc.bytes.substr(i, static_cast<size_t>(length));
            break;
        }
    }
    if (doc.lineEnd.empty()) doc.lineEnd = "\r\n";
    const ParseResult result = Loader(doc, meter, meterData, keepTree, visit).Load();
    if (!keepTree) {
        // The faults stay; the rest is as the load of no bytes leaves it.
        std::vector<DocumentFault> faults;
        std::vector<DocumentFault> warnings;
        faults.swap(doc.faults);
        warnings.swap(doc.warnings);
        std::string().swap(doc.bytes);
        doc.mark = Span{};
        doc.root = ParseSection();
        doc.lineEnd.clear();
        LoadText(doc, nullptr, nullptr);
        faults.swap(doc.faults);
        warnings.swap(doc.warnings);
    }
    return result;
}

}  // namespace zelparse
