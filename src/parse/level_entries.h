// What a parse knows of the tables it reads: each table walked once, when a level first reads
// it, into the lookup of its item names and the list of what its levels hand over and clear.
// The prepared tables are held on the stack of the Parse call, so nothing is shared between
// parses, objects or threads, and nothing is written into a table. A table is read as it
// stands when a Parse begins (a caller changes its tables between parses, and a caller's
// function that calls Parse gets every table no open level reads prepared afresh).
#ifndef ZELPARSE_LEVEL_ENTRIES_H
#define ZELPARSE_LEVEL_ENTRIES_H

#include <cstdint>
#include <cstring>

#include "parse_internal.h"

namespace zelparse {

// The entries' string copies go to the object, which keeps them until ParseClose for the
// records that point at them.
void HandOverCopy(ParseObject& parser, ParseVar* entry);

// One table, prepared.
class TableIndex {
public:
    void Prepare(ParseVar* table);

    ParseVar* Table() const { return mTable; }

    // FindEntry(table, word): the first named entry in FindEntry's order (the table's own,
    // then each merged sub-table's in turn, each sub-table's catch-all after its names) whose
    // name equals the word without regard to A to Z case, unless a catch-all comes first; else
    // the first catch-all; else null. The names are chained by their first byte, folded, in
    // that order; a table of more names than the index holds is searched as FindEntry searches
    // it, once a name of the word's first byte is there at all.
    ParseVar* Find(const char* word) const {
        const unsigned char first = FoldByte(static_cast<unsigned char>(word[0]));
        uint32_t at = mHead[first];
        if (at == 0) return mCatchAll;
        if (mCount > kIndexed) return FindEntry(mTable, word);
        do {
            ParseVar* entry = mEntries[at - 1];
            if (first == 0 || SameNameNoCase(entry->name + 1, word + 1)) return entry;
            at = mNext[at - 1];
        } while (at != 0);
        return mCatchAll;
    }
    // Find for a word in a buffer whose first kHeadSize bytes are all set, whatever lies after
    // its terminator (the parse loop's name buffer): a name the word equals byte for byte is
    // told by its first bytes at once, and only the others are compared folded.
    static constexpr size_t kHeadSize = 8;
    ZELPARSE_ALWAYS_INLINE ParseVar* FindInBuffer(const char* word) const {
        uint32_t at = mHead[static_cast<unsigned char>(word[0])];
        if (at == 0) return mCatchAll;
        if (mCount > kIndexed) return FindEntry(mTable, word);
        uint64_t head;
        std::memcpy(&head, word, kHeadSize);
        do {
            const uint32_t i = at - 1;
            ParseVar* entry = mEntries[i];
            if ((head & mMasks[i]) == mHeads[i]) {
                // Its first bytes are the name's, and its end too unless the name is longer.
                if (!mLong[i] || SameNameNoCase(entry->name + kHeadSize, word + kHeadSize)) return entry;
            } else if (SameNameNoCase(entry->name + 1, word + 1)) {
                return entry;
            }
            at = mNext[i];
        } while (at != 0);
        return mCatchAll;
    }

    // Every String entry's copy handed over, the merged sub-tables' too, in ForEachEntry's
    // order: when the level begins, that of every String entry; at its end, that of every
    // dynamic one, the only ones that a value read stores a copy in. The Seen marks of every
    // entry cleared.
    void HandOverCopies(ParseObject& parser) const {
        if (mStringCount > kStrings) return HandOverEvery(parser, false);
        for (uint32_t i = 0; i < mStringCount; ++i)
            if (mStrings[i]->data2.pointer) HandOverCopy(parser, mStrings[i]);
    }
    void HandOverReadCopies(ParseObject& parser) const {
        if (mDynamicCount > kStrings) return HandOverEvery(parser, true);
        for (uint32_t i = 0; i < mDynamicCount; ++i)
            if (mDynamic[i]->data2.pointer) HandOverCopy(parser, mDynamic[i]);
    }
    void ClearMarks() const;
    // A required or default entry in the table itself: the end pass has entries to check.
    bool HasChecks() const { return mChecks; }

private:
    friend class TableCache;
    static constexpr uint32_t kIndexed = 32;
    static constexpr uint32_t kStrings = 8;

    // The walk for more String entries than the lists hold, dynamic ones only or every one.
    void HandOverEvery(ParseObject& parser, bool dynamicOnly) const;
    void Walk(ParseVar* table, unsigned char* tails);
    void AddName(ParseVar* entry, unsigned char* tails);

    ParseVar* mTable;
    ParseVar* mCatchAll;  // the first catch-all in search order; null when there is none
    // The named entries before the catch-all in search order, the first kIndexed of them:
    // mHead holds, for each folded first byte (and for each capital, as for its small letter),
    // 1 + the place of the first of them with that byte (0: none), mNext the same for the next
    // one after each.
    ParseVar* mEntries[kIndexed];
    unsigned char mNext[kIndexed];
    // For FindInBuffer, the first kHeadSize bytes of each of those names, zero after its end,
    // and the mask of the bytes of a word that equals it: the name's and its terminator, or
    // the first kHeadSize of a longer name (mLong), whose other bytes are compared after.
    uint64_t mHeads[kIndexed];
    uint64_t mMasks[kIndexed];
    bool mLong[kIndexed];
    unsigned char mHead[256];
    uint32_t mCount;
    // The String entries in ForEachEntry's order, the first kStrings of them, and the dynamic
    // ones among them, the first kStrings of those.
    ParseVar* mStrings[kStrings];
    uint32_t mStringCount;
    ParseVar* mDynamic[kStrings];
    uint32_t mDynamicCount;
    bool mMerged;
    bool mChecks;
    // The cache's own: the levels that hold the index, whether it holds mTable at all, and
    // whether it was prepared while a catch-all held a name (it is dropped when released).
    uint32_t mHolds = 0;
    bool mPrepared = false;
    bool mWhileLent = false;
};

// The tables a Parse call has prepared, a few at a time. A level holds its table's index from
// its start to its end; an index no level holds makes room for the next table.
class TableCache {
public:
    TableCache() = default;
    TableCache(const TableCache&) = delete;
    TableCache& operator=(const TableCache&) = delete;

    // The table's index, held for the level that begins; null when every index is held by
    // other levels (the level then searches the table as FindEntry does).
    TableIndex* Hold(ParseVar* table) {
        for (TableIndex& index : mIndexes) {
            if (index.mPrepared && index.mTable == table) {
                ++index.mHolds;
                return &index;
            }
        }
        return HoldNew(table);
    }
    static void Release(TableIndex* index) {
        if (--index->mHolds == 0 && index->mWhileLent) index->mPrepared = false;
    }
    // A caller's function is about to parse: it may have changed any table no level reads.
    void DropUnheld();

    // While a catch-all holds the item's name, it is a named entry to FindEntry, wherever its
    // table is searched: every lookup is then FindEntry's own, and a table prepared meanwhile
    // is not kept for after.
    void Lend() { ++mLent; }
    void EndLend() { --mLent; }
    bool Lending() const { return mLent != 0; }

private:
    static constexpr uint32_t kSlots = 4;
    TableIndex* HoldNew(ParseVar* table);

    TableIndex mIndexes[kSlots];
    uint32_t mNextReuse = 0;
    uint32_t mLent = 0;
};

}  // namespace zelparse

#endif  // ZELPARSE_LEVEL_ENTRIES_H
