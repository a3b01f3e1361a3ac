// Tables prepared for the levels that read them: the walk that indexes a table's names, and
// the few prepared tables of a Parse call.
#include "level_entries.h"

#include <cstring>

#include "../object/object_internal.h"

namespace zelparse {

void HandOverCopy(ParseObject& parser, ParseVar* entry) {
    if (entry->type != Parse_Type_String || !entry->data2.pointer) return;
    ParseObjectInternal::Keep(parser, PointerOf<char>(entry->data2));
    entry->data2.pointer = nullptr;
}

void TableIndex::Prepare(ParseVar* table) {
    mTable = table;
    mCatchAll = nullptr;
    mCount = 0;
    std::memset(mHead, 0, sizeof mHead);
    unsigned char tails[256];  // the place of the last name chained for each first byte
    Walk(table, tails);
    // The capitals lead to the chains of their small letters, for FindInBuffer.
    for (unsigned c = 'A'; c <= 'Z'; ++c) mHead[c] = mHead[c + ('a' - 'A')];
    mStringCount = 0;
    mMerged = false;
    mChecks = false;
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (entry->flags & (Parse_Flag_Required | Parse_Flag_Default)) mChecks = true;
        if (IsMergedTable(entry)) mMerged = true;
    }
    mDynamicCount = 0;
    ForEachEntry(table, [this](ParseVar* entry) {
        if (entry->type != Parse_Type_String) return;
        if (mStringCount < kStrings) mStrings[mStringCount] = entry;
        ++mStringCount;
        if (CellAs<uint64_t>(entry->data1) != 0) return;
        if (mDynamicCount < kStrings) mDynamic[mDynamicCount] = entry;
        ++mDynamicCount;
    });
}

// The table's named entries, then each merged sub-table's, then the table's first catch-all:
// names that come after a catch-all in this order are never found, and are left out.
void TableIndex::Walk(ParseVar* table, unsigned char* tails) {
    ParseVar* catchAll = nullptr;
    bool merged = false;
    for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry) {
        if (entry->name)
            AddName(entry, tails);
        else if (IsMergedTable(entry))
            merged = true;
        else if (!catchAll && IsCatchAll(entry))
            catchAll = entry;
    }
    if (merged)
        for (ParseVar* entry = table; entry->type != Parse_Type_End; ++entry)
            if (IsMergedTable(entry)) Walk(PointerOf<ParseVar>(entry->data1), tails);
    if (!mCatchAll) mCatchAll = catchAll;
}

void TableIndex::AddName(ParseVar* entry, unsigned char* tails) {
    if (mCatchAll) return;
    const unsigned char first = FoldByte(static_cast<unsigned char>(entry->name[0]));
    if (mCount < kIndexed) {
        const unsigned char at = static_cast<unsigned char>(mCount + 1);
        mEntries[mCount] = entry;
        mNext[mCount] = 0;
        unsigned char head[kHeadSize] = {};
        unsigned char mask[kHeadSize] = {};
        size_t length = 0;
        for (; length < kHeadSize && entry->name[length]; ++length) {
            head[length] = static_cast<unsigned char>(entry->name[length]);
            mask[length] = 0xFF;
        }
        if (length < kHeadSize) mask[length] = 0xFF;  // the terminator
        std::memcpy(&mHeads[mCount], head, kHeadSize);
        std::memcpy(&mMasks[mCount], mask, kHeadSize);
        mLong[mCount] = length == kHeadSize;
        if (mHead[first] == 0)
            mHead[first] = at;
        else
            mNext[tails[first] - 1] = at;
        tails[first] = at;
    } else if (mHead[first] == 0) {
        mHead[first] = 0xFF;  // there is a name of this byte: FindEntry looks for it
    }
    ++mCount;
}

void TableIndex::HandOverEvery(ParseObject& parser, bool dynamicOnly) const {
    ForEachEntry(mTable, [&parser, dynamicOnly](ParseVar* entry) {
        if (!dynamicOnly || CellAs<uint64_t>(entry->data1) == 0) HandOverCopy(parser, entry);
    });
}

void TableIndex::ClearMarks() const {
    if (mMerged) {
        ForEachEntry(mTable, [](ParseVar* entry) { entry->flags &= ~Parse_Flag_Seen; });
        return;
    }
    for (ParseVar* entry = mTable; entry->type != Parse_Type_End; ++entry) entry->flags &= ~Parse_Flag_Seen;
}

TableIndex* TableCache::HoldNew(ParseVar* table) {
    // The next index in turn that no level holds.
    for (uint32_t tried = 0; tried < kSlots; ++tried) {
        const uint32_t i = mNextReuse;
        mNextReuse = (mNextReuse + 1) % kSlots;
        TableIndex& index = mIndexes[i];
        if (index.mHolds != 0) continue;
        index.Prepare(table);
        index.mPrepared = true;
        index.mWhileLent = Lending();
        index.mHolds = 1;
        return &index;
    }
    return nullptr;
}

void TableCache::DropUnheld() {
    for (TableIndex& index : mIndexes)
        if (index.mHolds == 0) index.mPrepared = false;
}

}  // namespace zelparse
