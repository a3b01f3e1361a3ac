// WriteRecord and Parse with the same table give back the record: random records of a table
// with every plain type (bits, bools, integers and hex of each width, floats of both widths of
// any bits, fixed and dynamic strings of any bytes but NUL, a list), a named section, a merged
// table and a section with its own record, compared bit for bit. A NaN reads back as the quiet
// NaN of its sign: the text says only the sign, so that is what holds for its payload.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/text_parser.h"
#include "support/text_writer.h"
#include "zelparse.h"

namespace {

struct Inner {
    int32_t depth;
    float ratio;
    char tag[8];
};

struct Record {
    uint8_t bits8;
    uint16_t bits16;
    uint32_t bits32;
    bool b1;
    uint16_t b2;  // inverted
    uint32_t b4;
    int8_t i8;
    int16_t i16;
    int32_t i32;
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    uint8_t h8;
    uint16_t h16;
    uint32_t h32;
    float f4;
    double f8;
    char fixed[24];
    const char* dynamic;
    uint16_t mode;
    struct {
        int32_t x;
        double y;
        const char* name;
    } window;
    int16_t merged;
    float mergedFloat;
};

const char* const kModes[] = {"slow", "Fast", "fastest", "#x{y}", nullptr};
Inner gInner;  // the record of the section that has its own

// clang-format off
ParseVar kWindow[] = {
    {"x", Parse_Type_Int, offsetof(Record, window.x), 4},
    {"y", Parse_Type_Float, offsetof(Record, window.y), 8},
    {"name", Parse_Type_String, offsetof(Record, window.name), 0, {0}},
    {},
};
ParseVar kInner[] = {
    {"depth", Parse_Type_Int, offsetof(Inner, depth), 4},
    {"ratio", Parse_Type_Float, offsetof(Inner, ratio), 4},
    {"tag", Parse_Type_String, offsetof(Inner, tag), 0, {sizeof Inner::tag}},
    {},
};
ParseVar kMerged[] = {
    {"merged", Parse_Type_Int, offsetof(Record, merged), 2},
    {"mergedFloat", Parse_Type_Float, offsetof(Record, mergedFloat), 4},
    {},
};
ParseVar kTable[] = {
    {"bit0", Parse_Type_Bit, offsetof(Record, bits8), 1, {0x01}},
    {"bit1", Parse_Type_Bit, offsetof(Record, bits8), 1, {0x02, 1}},
    {"bit2", Parse_Type_Bit, offsetof(Record, bits8), 1, {0x04}},
    {"bit3", Parse_Type_Bit, offsetof(Record, bits8), 1, {0x08, 1}},
    {"bit4", Parse_Type_Bit, offsetof(Record, bits8), 1, {0x10}},
    {"bit5", Parse_Type_Bit, offsetof(Record, bits8), 1, {0x20, 1}},
    {"bit6", Parse_Type_Bit, offsetof(Record, bits8), 1, {0x40}},
    {"bit7", Parse_Type_Bit, offsetof(Record, bits8), 1, {0x80, 1}},
    {"low", Parse_Type_Bit, offsetof(Record, bits16), 2, {0x00FF}},
    {"high", Parse_Type_Bit, offsetof(Record, bits16), 2, {0xFF00, 1}},
    {"odd", Parse_Type_Bit, offsetof(Record, bits32), 4, {0xF0F0F0F0u}},
    {"even", Parse_Type_Bit, offsetof(Record, bits32), 4, {0x0F0F0F0F, 1}},
    {"b1", Parse_Type_Bool, offsetof(Record, b1), 1},
    {"b2", Parse_Type_Bool, offsetof(Record, b2), 2, {1}},
    {"b4", Parse_Type_Bool, offsetof(Record, b4), 4},
    {"i8", Parse_Type_Int, offsetof(Record, i8), 1},
    {"i16", Parse_Type_Int, offsetof(Record, i16), 2},
    {"i32", Parse_Type_Int, offsetof(Record, i32), 4},
    {"u8", Parse_Type_UInt, offsetof(Record, u8), 1},
    {"u16", Parse_Type_UInt, offsetof(Record, u16), 2},
    {"u32", Parse_Type_UInt, offsetof(Record, u32), 4},
    {"h8", Parse_Type_Hex, offsetof(Record, h8), 1},
    {"h16", Parse_Type_Hex, offsetof(Record, h16), 2},
    {"h32", Parse_Type_Hex, offsetof(Record, h32), 4},
    {"f4", Parse_Type_Float, offsetof(Record, f4), 4},
    {"f8", Parse_Type_Float, offsetof(Record, f8), 8},
    {"fixed", Parse_Type_String, offsetof(Record, fixed), 0, {sizeof Record::fixed}},
    {"dynamic", Parse_Type_String, offsetof(Record, dynamic), 0, {0}},
    {"mode", Parse_Type_List, offsetof(Record, mode), 2, {kModes}},
    {"window", Parse_Type_Table, 0, 0, {kWindow}},
    {"inner", Parse_Type_Table, 0, 0, {kInner}, {&gInner}},
    {nullptr, Parse_Type_Table, 0, 0, {kMerged}},
    {},
};
// clang-format on

class Random {
public:
    explicit Random(uint64_t seed) : mEngine(seed) {}
    uint64_t Bits() { return mEngine(); }
    uint64_t Below(uint64_t n) { return mEngine() % n; }
    bool Coin() { return (mEngine() & 1) != 0; }

    // Any byte but NUL, often one the format gives a meaning.
    char Byte() {
        static const char kMeaningful[] = "{}\\ \t\r\n\x01\x04\x1f=#/\x7f\x80\x84\x9f\xa0\xff";
        if (Coin()) return kMeaningful[Below(sizeof kMeaningful - 1)];
        return static_cast<char>(1 + Below(255));
    }
    std::string Text(uint64_t maxLength) {
        std::string text(Below(maxLength + 1), ' ');
        for (char& c : text) c = Byte();
        return text;
    }

    // Floats and doubles of any bits, with the edges (zeros, subnormals, the largest values,
    // the infinities, NaNs of both signs and any payload) more often than chance gives them.
    template <typename T, typename Word>
    T Float() {
        Word bits = static_cast<Word>(Bits());
        constexpr int kWidth = sizeof(T) * 8;
        constexpr int kMantissa = std::numeric_limits<T>::digits - 1;
        const Word sign = Word(1) << (kWidth - 1);
        const Word exponentMask = static_cast<Word>(~Word(0) << kMantissa) & static_cast<Word>(~sign);
        // Zero or subnormal; a NaN, or an infinity; an infinity; the highest finite exponent;
        // or any bits.
        switch (Below(7)) {
        case 0: bits &= static_cast<Word>(~exponentMask); break;
        case 1: bits |= exponentMask; break;
        case 2: bits = static_cast<Word>((bits & sign) | exponentMask); break;
        case 3:
            bits = static_cast<Word>((bits & static_cast<Word>(~exponentMask)) |
                                     (exponentMask - (Word(1) << kMantissa)));
            break;
        default: break;
        }
        T value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    std::mt19937_64 mEngine;
};

Record RandomRecord(Random& random, Inner* inner, std::string* dynamic, std::string* name) {
    Record r;
    std::memset(&r, 0, sizeof r);  // the padding too: the records are compared byte for byte
    for (int bit = 0; bit < 8; ++bit)
        if (random.Coin()) r.bits8 = static_cast<uint8_t>(r.bits8 | (1u << bit));
    // A mask's bits are all set or all clear: False and True give only those.
    r.bits16 = static_cast<uint16_t>((random.Coin() ? 0x00FF : 0) | (random.Coin() ? 0xFF00 : 0));
    r.bits32 = (random.Coin() ? 0xF0F0F0F0u : 0) | (random.Coin() ? 0x0F0F0F0Fu : 0);
    r.b1 = random.Coin();
    r.b2 = random.Coin() ? 1 : 0;
    r.b4 = random.Coin() ? 1 : 0;
    r.i8 = static_cast<int8_t>(random.Bits());
    r.i16 = static_cast<int16_t>(random.Bits());
    r.i32 = static_cast<int32_t>(random.Bits());
    r.u8 = static_cast<uint8_t>(random.Bits());
    r.u16 = static_cast<uint16_t>(random.Bits());
    r.u32 = static_cast<uint32_t>(random.Bits()) & 0x7FFFFFFF;  // a UInt of 4 bytes reads up to here
    r.h8 = static_cast<uint8_t>(random.Bits());
    r.h16 = static_cast<uint16_t>(random.Bits());
    r.h32 = static_cast<uint32_t>(random.Bits());
    r.f4 = random.Float<float, uint32_t>();
    r.f8 = random.Float<double, uint64_t>();
    const std::string fixed = random.Text(sizeof r.fixed - 1);
    std::memcpy(r.fixed, fixed.data(), fixed.size());
    *dynamic = random.Text(random.Coin() ? 20 : 500);  // long ones go past the wrap width
    r.dynamic = random.Below(4) == 0 ? nullptr : dynamic->c_str();
    r.mode = static_cast<uint16_t>(random.Below(4));
    r.window.x = static_cast<int32_t>(random.Bits());
    r.window.y = random.Float<double, uint64_t>();
    *name = random.Text(30);
    r.window.name = random.Below(4) == 0 ? nullptr : name->c_str();
    r.merged = static_cast<int16_t>(random.Bits());
    r.mergedFloat = random.Float<float, uint32_t>();
    std::memset(inner, 0, sizeof *inner);
    inner->depth = static_cast<int32_t>(random.Bits());
    inner->ratio = random.Float<float, uint32_t>();
    const std::string tag = random.Text(sizeof inner->tag - 1);
    std::memcpy(inner->tag, tag.data(), tag.size());
    return r;
}

// The value Parse gives back: a NaN as the quiet NaN of its sign, every other value as it is.
template <typename T>
void AsRead(T* value) {
    if (std::isnan(*value)) *value = std::copysign(std::numeric_limits<T>::quiet_NaN(), *value);
}

// The same text, or both null.
bool SameText(const char* a, const char* b) { return (!a && !b) || (a && b && std::strcmp(a, b) == 0); }

TEST(RecordRoundTrip, RandomRecordsOfEveryPlainType) {
    const uint64_t seed = 20260511;
    Random random(seed);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", record " + std::to_string(i));
        std::string dynamic, name;
        Inner inner;
        const Record record = RandomRecord(random, &inner, &dynamic, &name);

        TextWriter out;
        if (i % 2) {  // every other record without indentation and with spaces for line ends
            out->SetVerbose(false);
            out->SetWriteNewLine(false);
        }
        std::memcpy(&gInner, &inner, sizeof inner);
        ASSERT_TRUE(out->WriteRecord(kTable, &record));
        const std::string text = out.Text();

        Record back;
        std::memset(&back, 0, sizeof back);
        std::memset(&gInner, 0, sizeof gInner);
        TextParser in(text);  // keeps the dynamic strings it read until it is closed
        ASSERT_EQ(in->Parse(kTable, &back), Parse_OK) << text;

        Record expected;
        std::memcpy(&expected, &record, sizeof record);
        AsRead(&expected.f4);
        AsRead(&expected.f8);
        AsRead(&expected.window.y);
        AsRead(&expected.mergedFloat);
        AsRead(&inner.ratio);
        EXPECT_TRUE(SameText(back.dynamic, expected.dynamic)) << text;
        EXPECT_TRUE(SameText(back.window.name, expected.window.name)) << text;
        // The pointers differ (the parser's copies): every other byte is compared.
        back.dynamic = expected.dynamic = nullptr;
        back.window.name = expected.window.name = nullptr;
        EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0) << text;
        EXPECT_EQ(std::memcmp(&gInner, &inner, sizeof inner), 0) << text;
        if (::testing::Test::HasFailure()) break;  // one record's text is enough to look at
    }
}

}  // namespace
