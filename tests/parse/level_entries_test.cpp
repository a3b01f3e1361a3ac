// The prepared lookup of a table finds, for every word, the entry FindEntry finds: the first
// named entry in its order (A to Z folded), the catch-all that comes before a later name, a
// merged sub-table's own catch-all before the names of the sub-tables after it, and nothing
// where nothing takes the word. The tables here are built to hold each of those orders, and
// tables of more names than the index holds; the words are every name in other cases, their
// neighbours and random bytes.
#include "parse/level_entries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "zelparse.h"

namespace {

ParseResult AnyName(ParseObject*, void*, ParseVar*) { return Parse_OK; }

// Tables whose entries and names outlive the checks: each table a vector ended by {}.
class Tables {
public:
    std::vector<ParseVar>* NewTable() {
        mTables.emplace_back();
        return &mTables.back();
    }
    const char* Name(const std::string& name) {
        mNames.push_back(name);
        return mNames.back().c_str();
    }
    static void Named(std::vector<ParseVar>* table, const char* name, int32_t type = Parse_Type_Int) {
        ParseVar entry;
        entry.name = name;
        entry.type = type;
        entry.size = 4;
        table->push_back(entry);
    }
    static void CatchAll(std::vector<ParseVar>* table) {
        ParseVar entry;
        entry.type = Parse_Type_Callback;
        entry.data1 = ParseCell(&AnyName);
        entry.flags = Parse_Flag_Any_Name;
        table->push_back(entry);
    }
    static void Merge(std::vector<ParseVar>* table, std::vector<ParseVar>* sub) {
        ParseVar entry;
        entry.type = Parse_Type_Table;
        entry.data1 = ParseCell(static_cast<const void*>(sub->data()));
        table->push_back(entry);
    }
    static void End(std::vector<ParseVar>* table) { table->push_back(ParseVar{}); }

private:
    std::deque<std::vector<ParseVar>> mTables;  // a deque never moves what it holds
    std::deque<std::string> mNames;
};

std::string Flipped(std::string word) {
    for (char& c : word) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return word;
}

std::string Describe(const ParseVar* entry) {
    if (!entry) return "(none)";
    if (!entry->name) return "(a catch-all)";
    return entry->name;
}

// Every word: each name as it is, in flipped case, cut by a byte, grown by a byte, with its
// last byte changed; bytes 0x40 to 0x5F and 0x60 to 0x7F, which folding must keep apart
// except for the letters; and random words of a small alphabet, which meet the names often.
std::vector<std::string> WordsFor(const std::vector<std::string>& names, uint32_t seed) {
    std::vector<std::string> words = {"", "a", "A", "@", "`", "[", "{", "\x80", "\xC1"};
    for (const std::string& name : names) {
        words.push_back(name);
        words.push_back(Flipped(name));
        words.push_back(name + "x");
        if (!name.empty()) {
            words.push_back(name.substr(0, name.size() - 1));
            std::string changed = name;
            changed.back() = static_cast<char>(changed.back() ^ 0x20);  // a letter's case, or another byte
            words.push_back(changed);
        }
    }
    std::mt19937 random(seed);
    const char alphabet[] = "abAB_[{@`1";
    for (int i = 0; i < 400; ++i) {
        std::string word;
        const int length = static_cast<int>(random() % 4);
        for (int k = 0; k < length; ++k) word += alphabet[random() % (sizeof alphabet - 1)];
        words.push_back(word);
    }
    return words;
}

void ExpectSameAsFindEntry(ParseVar* table, const std::vector<std::string>& words) {
    zelparse::TableIndex index;
    index.Prepare(table);
    for (const std::string& word : words) {
        ParseVar* expected = zelparse::FindEntry(table, word.c_str());
        ParseVar* found = index.Find(word.c_str());
        EXPECT_EQ(found, expected) << "word '" << word << "': found " << Describe(found) << ", FindEntry "
                                   << Describe(expected);
        // In a name buffer as the parse loop fills it: whatever an earlier, longer word left
        // after the terminator (here bytes of a name, and bytes no name holds) must not count.
        for (const char after : {'e', '\xFF'}) {
            char buffer[64];
            if (word.size() >= sizeof buffer) continue;
            std::memset(buffer, after, sizeof buffer);
            std::memcpy(buffer, word.c_str(), word.size() + 1);
            ParseVar* inBuffer = index.FindInBuffer(buffer);
            EXPECT_EQ(inBuffer, expected) << "word '" << word << "' in a buffer: found " << Describe(inBuffer)
                                          << ", FindEntry " << Describe(expected);
        }
    }
}

TEST(TableIndex, FindsWhatFindEntryFinds) {
    struct Case {
        const char* what;
        // Builds the table; names gets every name used, for the words.
        void (*build)(Tables& tables, std::vector<ParseVar>* top, std::vector<std::string>* names);
    };
    // clang-format off
    const Case cases[] = {
        {"names sharing first bytes, a name twice in other cases, an empty name",
         [](Tables& t, std::vector<ParseVar>* top, std::vector<std::string>* names) {
             *names = {"name", "note", "Name", "n", "", "NOTE", "id", "x_y", "[", "{"};
             for (const std::string& name : *names) Tables::Named(top, t.Name(name));
             Tables::End(top);
         }},
        {"names about as long as the bytes told at once, sharing them, in other cases",
         [](Tables& t, std::vector<ParseVar>* top, std::vector<std::string>* names) {
             *names = {"visible", "geometr", "geometry", "GEOMETRY", "geometryx", "geometrY2",
                       "abcdefghijklmnop", "abcdefghijklmnoQ", "abcdefgh\xC1"};
             for (const std::string& name : *names) Tables::Named(top, t.Name(name));
             Tables::End(top);
         }},
        {"a catch-all listed among the names: it comes after every named entry",
         [](Tables& t, std::vector<ParseVar>* top, std::vector<std::string>* names) {
             *names = {"alpha", "beta", "gamma"};
             Tables::Named(top, t.Name("alpha"));
             Tables::CatchAll(top);
             Tables::Named(top, t.Name("beta"));
             Tables::Named(top, t.Name("gamma"));
             Tables::End(top);
         }},
        {"merged tables in turn, the first with a catch-all of its own that hides the later ones",
         [](Tables& t, std::vector<ParseVar>* top, std::vector<std::string>* names) {
             *names = {"own", "first", "shared", "second", "late"};
             std::vector<ParseVar>* first = t.NewTable();
             Tables::Named(first, t.Name("first"));
             Tables::Named(first, t.Name("SHARED"));
             Tables::CatchAll(first);
             Tables::End(first);
             std::vector<ParseVar>* second = t.NewTable();
             Tables::Named(second, t.Name("second"));
             Tables::Named(second, t.Name("shared"));
             Tables::End(second);
             Tables::Named(top, t.Name("own"));
             Tables::Merge(top, first);
             Tables::Merge(top, second);
             Tables::CatchAll(top);
             Tables::Named(top, t.Name("late"));
             Tables::End(top);
         }},
        {"merged tables nested two deep and one merged twice, the table's own catch-all last",
         [](Tables& t, std::vector<ParseVar>* top, std::vector<std::string>* names) {
             *names = {"deep", "mid", "top", "again", "Deep"};
             std::vector<ParseVar>* deep = t.NewTable();
             Tables::Named(deep, t.Name("deep"));
             Tables::End(deep);
             std::vector<ParseVar>* mid = t.NewTable();
             Tables::Merge(mid, deep);
             Tables::Named(mid, t.Name("mid"));
             Tables::Named(mid, t.Name("DEEP"));
             Tables::End(mid);
             Tables::Merge(top, mid);
             Tables::Named(top, t.Name("top"));
             Tables::Merge(top, mid);
             Tables::Named(top, t.Name("again"));
             Tables::CatchAll(top);
             Tables::End(top);
         }},
        {"more names than the index holds, with the catch-all",
         [](Tables& t, std::vector<ParseVar>* top, std::vector<std::string>* names) {
             for (int i = 0; i < 300; ++i) names->push_back(std::string(1, static_cast<char>('a' + i % 5)) +
                                                            std::to_string(i));
             for (const std::string& name : *names) Tables::Named(top, t.Name(name));
             Tables::CatchAll(top);
             Tables::End(top);
         }},
        {"exactly as many names as the index holds, then one more in a merged table",
         [](Tables& t, std::vector<ParseVar>* top, std::vector<std::string>* names) {
             for (int i = 0; i < 32; ++i) names->push_back("k" + std::to_string(i));
             for (const std::string& name : *names) Tables::Named(top, t.Name(name));
             std::vector<ParseVar>* extra = t.NewTable();
             Tables::Named(extra, t.Name("extra"));
             Tables::Named(extra, t.Name("K0"));
             Tables::End(extra);
             names->push_back("extra");
             Tables::Merge(top, extra);
             Tables::End(top);
         }},
        {"no names at all, only a catch-all", [](Tables&, std::vector<ParseVar>* top, std::vector<std::string>*) {
             Tables::CatchAll(top);
             Tables::End(top);
         }},
    };
    // clang-format on
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tables tables;
        std::vector<ParseVar>* top = tables.NewTable();
        std::vector<std::string> names;
        c.build(tables, top, &names);
        ExpectSameAsFindEntry(top->data(), WordsFor(names, seed++));
    }
}

// A catch-all lent the item's name while its function runs is a named entry to a table level
// that begins then: the index prepared then finds it by that name, as FindEntry does.
TEST(TableIndex, CatchAllHoldingANameIsFoundByIt) {
    Tables tables;
    std::vector<ParseVar>* top = tables.NewTable();
    Tables::Named(top, tables.Name("width"));
    Tables::CatchAll(top);
    Tables::End(top);
    (*top)[1].name = "lent";
    ExpectSameAsFindEntry(top->data(), {"lent", "LENT", "width", "other", ""});
    (*top)[1].name = nullptr;
    ExpectSameAsFindEntry(top->data(), {"lent", "LENT", "width", "other", ""});
}

}  // namespace
