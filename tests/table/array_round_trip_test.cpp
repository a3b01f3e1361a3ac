// Random records with arrays two deep, written by WriteRecord with zelparse::WriteTyped and
// read back by Parse with the same table: the same record, bit for bit, the elements not in
// use included (they stay as the fresh record has them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "support/text_parser.h"
#include "support/text_writer.h"
#include "table/array_tables.h"

namespace {

using namespace array_tables;

class Random {
public:
    explicit Random(uint64_t seed) : mEngine(seed) {}
    uint64_t Bits() { return mEngine(); }
    uint64_t Below(uint64_t n) { return mEngine() % n; }
    bool Coin() { return (mEngine() & 1) != 0; }

    // Any bits but a NaN's (a NaN reads back without its payload: the record round trip
    // tests that).
    template <typename T, typename Word>
    T Number() {
        for (;;) {
            const Word bits = static_cast<Word>(Bits());
            T value;
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isnan(value)) return value;
        }
    }
    // Any byte but NUL, often one the format gives a meaning.
    void Text(char* buffer, size_t size) {
        static const char kMeaningful[] = "{}\\ \t\r\n\x01\x04=#/\x80\xff";
        const size_t length = static_cast<size_t>(Below(size));
        for (size_t i = 0; i < length; ++i)
            buffer[i] =
                Coin() ? kMeaningful[Below(sizeof kMeaningful - 1)] : static_cast<char>(1 + Below(255));
    }

private:
    std::mt19937_64 mEngine;
};

void RandomLeaf(Random& random, Leaf* leaf) {
    leaf->i8 = static_cast<int8_t>(random.Bits());
    leaf->u16 = static_cast<uint16_t>(random.Bits());
    leaf->i32 = static_cast<int32_t>(random.Bits());
    leaf->hex = static_cast<uint32_t>(random.Bits());
    leaf->f = random.Number<float, uint32_t>();
    leaf->d = random.Number<double, uint64_t>();
    leaf->on = random.Coin();
    leaf->bits = random.Coin() ? 0x5 : 0;  // a mask's bits all set or all clear
    leaf->mode = static_cast<uint8_t>(random.Below(3));
    random.Text(leaf->tag, sizeof leaf->tag);
}

// The record of a seed; zeroed first, padding and all, since records are compared byte for byte.
void RandomTree(uint64_t seed, Tree* tree) {
    Random random(seed);
    std::memset(tree, 0, sizeof *tree);
    tree->seed = static_cast<uint32_t>(seed);
    tree->branchCount = static_cast<int32_t>(random.Below(6));
    for (int32_t b = 0; b < tree->branchCount; ++b) {
        Branch& branch = tree->branches[b];
        random.Text(branch.name, sizeof branch.name);
        branch.leafCount = static_cast<int32_t>(random.Below(5));
        for (int32_t l = 0; l < branch.leafCount; ++l) RandomLeaf(random, &branch.leaves[l]);
        branch.weight = random.Number<float, uint32_t>();
    }
    tree->leafCount = static_cast<uint16_t>(random.Below(4));
    for (uint16_t l = 0; l < tree->leafCount; ++l) RandomLeaf(random, &tree->leaves[l]);
}

TEST(ArrayRoundTrip, RandomRecordsReadBackBitForBit) {
    static Tree written, back;  // a few kilobytes each
    int fullArrays = 0, emptyArrays = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        RandomTree(seed, &written);
        fullArrays += written.branchCount == 5;
        emptyArrays += written.branchCount == 0;
        TextWriter out;
        ASSERT_TRUE(out->WriteRecord(kTree, &written, zelparse::WriteTyped)) << "seed " << seed;
        ASSERT_EQ(out.Close(), Parse_OK) << "seed " << seed;
        const std::string text = out.Text();

        std::memset(&back, 0, sizeof back);
        TextParser in(text);
        ASSERT_EQ(in->Parse(kTree, &back), Parse_OK) << "seed " << seed << ":\n" << text;
        ASSERT_EQ(back.branchCount, written.branchCount) << "seed " << seed;
        ASSERT_EQ(back.leafCount, written.leafCount) << "seed " << seed;
        for (int32_t b = 0; b < written.branchCount; ++b)
            ASSERT_EQ(std::memcmp(&back.branches[b], &written.branches[b], sizeof(Branch)), 0)
                << "seed " << seed << ", branch " << b << ":\n"
                << text;
        ASSERT_EQ(std::memcmp(&back, &written, sizeof(Tree)), 0) << "seed " << seed << ":\n" << text;
    }
    // The seeds reach the edges: arrays full to the last element, and empty ones.
    EXPECT_GT(fullArrays, 10);
    EXPECT_GT(emptyArrays, 10);
}

}  // namespace
