// zeltable.h - parse table entries built from the record's members, checked by the compiler.
//
// Each entry is one line: the offset, the size and the type come from the member itself, and
// a call names each thing the entry says. The result is the same ParseVar a hand-written
// initialiser gives, byte for byte, and a table of them is a plain static array that the
// compiler fills in (no code runs at start-up).
//
//     #include <zeltable.h>
//
//     struct Settings {
//         int32_t width;
//         double scale;
//         char title[64];
//         const char* motd;   // a dynamic string: valid until ParseClose of the parser that read it
//         uint8_t mode;       // an index into kModes
//         uint32_t color;
//         uint32_t options;
//         struct { int32_t x; bool visible; } window;
//     };
//
//     static double kMaxScale = 8.0, kDefaultScale = 1.0;
//     static const char* const kModes[] = {"slow", "fast", nullptr};
//
//     static ParseVar kWindow[] = {
//         ZELPARSE_FIELD(Settings, window.x).Range(0, 10000),      // Int, size 4, name "x"
//         ZELPARSE_FIELD(Settings, window.visible).Default(true),  // Bool, size 1
//         ZELPARSE_END,
//     };
//     static ParseVar kSettings[] = {
//         ZELPARSE_FIELD(Settings, width).Range(1, 8192).Required(),
//         ZELPARSE_FIELD(Settings, scale).Max(&kMaxScale).Default(&kDefaultScale),  // Float, size 8
//         ZELPARSE_FIELD(Settings, title),          // a fixed String of capacity 64
//         ZELPARSE_FIELD(Settings, motd),           // a dynamic String
//         ZELPARSE_FIELD(Settings, mode).List(kModes).Default(1),
//         ZELPARSE_FIELD(Settings, color).Hex(),
//         ZELPARSE_FIELD(Settings, options).Bit(0x4).Name("fullscreen"),
//         ZELPARSE_SECTION("window", kWindow),
//         ZELPARSE_END,
//     };
//
// ZELPARSE_FIELD(Record, member) names the entry after the member's last component
// (window.x gives "x"; .Name("...") names it otherwise) and gives it the member's type:
//   int8_t, int16_t, int32_t          Int of size 1, 2 or 4 (any signed integer of those sizes)
//   uint8_t, uint16_t, uint32_t       UInt of size 1, 2 or 4: every value of its type, up to
//                                     4294967295 for a uint32_t
//   an enum                           as its underlying type: Int when that is signed, UInt
//                                     when not, of its size (a plain enum's underlying type
//                                     is the compiler's choice: give one, enum E : int32_t)
//   bool                              Bool of size 1
//   float, double                     Float of size 4 or 8
//   char[N]                           a fixed String of capacity N (size 0)
//   const char*                       a dynamic String (capacity 0, size 0)
// Any other member does not compile (an integer of 8 bytes among them: the format's numbers
// are 32-bit), and neither does a call that the entry's type cannot take; each such mistake
// stops the build with a static_assert that says what to write instead.
//
// The calls, in any order, except that the calls that choose another type for an integer or
// enum member come first, before any other call but .Name:
//   .Hex()            Hex: a hexadecimal word, its 32-bit pattern
//   .Bit(mask)        Bit: true sets the mask's bits of the member, false clears them
//   .List(words)      List: a word of the null-ended array, stored as its index
//   .Bool()           Bool, for an integer member that holds 0 or 1 (a bool member is one)
// and then:
//   .Name("text")     the item's name
//   .Range(min, max)  Int, UInt, Hex: the limits ({0, 0}, the same as no call: those of the
//                     size; for Hex no limits); a UInt's are unsigned, .Range(1, 4000000000)
//   .Min(&v) .Max(&v) Float: pointers to the limits, of the member's own type (float or
//                     double), as the format stores them
//   .Default(v)       store v when the item is not given: an integer (or an enumerator) for
//                     Int, UInt, Hex and List (the index), true or false for Bool, a pointer
//                     (&v, of the member's type) for Float; sets Parse_Flag_Default
//   .Default()        Bit: when the item is not given, its bits are cleared (set, with .Invert())
//   .Invert()         Bool, Bit: the word's meaning is turned over before it is stored
//   .Lenient()        numbers clamp to their limits, unknown words are false or the default
//   .NoMin() .NoMax() Int, UInt, Hex, Float: the lower or upper limit is not checked
//   .Required() .Multiple() .Order(n) .Before(f) .After(f)   any entry: Parse_Flag_Required,
//                     Parse_Flag_Multiple, the order, the before and after functions
//
// The other kinds of entry:
//   ZELPARSE_SECTION(name, table)           a section read with a sub-table, into the record
//   ZELPARSE_SECTION(name, table, &record)  the same, into a record of its own
//   ZELPARSE_MERGE(table)                   a nameless sub-table: its names count as the table's
//   ZELPARSE_CALLBACK(name, function)       a value read by a ParseVarProc; .ReadsBrace(),
//                                           .Direct() and .Target(p) (the function's data,
//                                           else the record)
//   ZELPARSE_CONTAINER(name, table, function)  a container: the ParseContainerProc, or with a
//                                           null function the block parsed with the table
//                                           (into .Record(p), else no record); a null name
//                                           takes the containers no other entry takes
//   ZELPARSE_ANY_NAME(function)             a catch-all for every item no other entry takes
//                                           (Parse_Flag_Any_Name and Parse_Flag_Multiple)
//   ZELPARSE_BARE_WORDS(function)           the function that takes the table's bare words
//   ZELPARSE_IGNORE(name)                   an item kept for another program, taken and
//                                           dropped whatever its value, any number of times
//                                           (Parse_Callback_Ignore in zelparse.h): no unknown
//                                           item when reading strictly, and never written
//   ZELPARSE_ARRAY(name, Record, member, count, table)
//                                           a repeated section: every name = { ... } read with
//                                           the element's table into the next element of an
//                                           array member (below)
//   ZELPARSE_END                            ends the table
// Sections, containers and callbacks take .Required(), .Multiple(), .Order(n), .Before(f) and
// .After(f) too, and sections and containers .Record(p). A sub-table is a ParseVar array that
// can be written (a parse marks its entries), declared before the table that names it.
//
// An array of sections. member is an array of records, Element member[N] (a path such as
// world.maps, as for ZELPARSE_FIELD), count an integer member of the same Record that holds how
// many of its elements are in use, and table the element's table, a static ParseVar array
// (named as it is declared: the entry keeps the array's address):
//
//     struct Map { char name[32]; int32_t rounds; };
//     struct Server { int32_t mapCount; Map maps[8]; };
//     static ParseVar kMap[] = {ZELPARSE_FIELD(Map, name), ZELPARSE_FIELD(Map, rounds), ZELPARSE_END};
//     static ParseVar kServer[] = {
//         ZELPARSE_ARRAY("map", Server, maps, mapCount, kMap),   // map = { ... } map = { ... }
//         ZELPARSE_END,
//     };
//
// Each map = { ... } is parsed with kMap into maps[mapCount], through its closing brace, and
// then counted: the count goes on from what the record holds, so zero it (Server server{})
// for a fresh read. With all N in use (or a count below 0 or above N), the next one ends the
// parse with Parse_Error_Multiple, naming the item ("Multiple instances of 'map' found"); a
// value that is no block (map = harbour) with Parse_Error_Corrupt, as for a section. An
// element whose block fails is not counted. At a level whose record is null the blocks are
// parsed into no record, and nothing is counted. The entry is a Callback entry with
// Parse_Flag_Multiple (.Required() asks for at least one element; .Order(n), .Before(f) and
// .After(f) as for any entry) whose value function reads the value itself
// (Parse_Callback_Direct, so that it can refuse a value that is no block); the element's table
// may hold arrays of its own.
//
// Writing. WriteRecord hands Callback and Container entries to the caller's function, and
// zelparse::WriteTyped is the one for tables built here:
//
//     out->WriteRecord(kServer, &server, zelparse::WriteTyped);
//
// writes each element in use of an array entry as name = { ... }, its entries by
// WriteRecord(table, &element, WriteTyped), so that arrays in elements are written too, and
// leaves out every other Callback and Container entry (it returns true for them). A count
// below 0 or above N is refused with Parse_Error_Write, nothing written for the entry. A
// caller with functions of its own writes its entries and hands the rest on:
//
//     static bool WriteScene(ParseObject* out, const void* record, const ParseVar* entry) {
//         if (entry->data1.proc == ReadPoints) return WritePoints(out, record);
//         return zelparse::WriteArray(out, record, entry, WriteScene);
//     }
//
// zelparse::WriteArray(out, record, entry, write) is WriteTyped with the elements' entries
// written by write (WriteTyped is WriteArray(out, record, entry, WriteTyped)): WriteScene
// above also writes the points of a table inside an element; handing the rest to WriteTyped
// instead would leave those out. zelparse::IsArrayEntry(entry) tells an array entry.
//
// The marks. An array entry's data3 holds Parse_Callback_Direct and the bit 0x100 of
// zelparse::kArrayEntryBit, above the low byte of callback bits; of the bits above that byte
// the library tests this one alone, to know an array entry's function. WriteArray passes the
// entry's function a copy of the entry with the flag zelparse::kArrayWriteFlag, 0x80000000,
// and with its own request in place of the record, to have it write rather than read. For its
// messages the library asks an array entry's function what it holds (zelparse::ArrayFacts,
// below), with a copy of the entry that carries zelparse::kArrayFactsFlag, 0x40000000, beside
// kArrayWriteFlag; it sets neither flag otherwise.
//
// Messages. The detail (GetErrorDetail) of a ninth map = { ... } for Map maps[8] says
// "'server.map' is given 9 times; 'maps' holds 8" (counting the elements the record held
// before the parse), of a value that is no block "'server.map' = harbour is no section" (the
// parse reads the rest of that word, to show it), and a fault inside an element names the
// element by its index: "'server.map[2].rounds' = 0 is below its minimum of 1".
#ifndef ZELTABLE_H
#define ZELTABLE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "zelparse.h"

namespace zelparse {

// What an entry built from a member is. The first seven follow from the member's type; Hex,
// Bit and List (and Bool for an integer) are chosen by a call.
enum class FieldKind { Int, UInt, Bool, Float, FixedString, DynamicString, Hex, Bit, List, None };

namespace table_detail {

// A cell as the builders hold it: which of ParseCell's constructors makes it, with its
// arguments. A ParseCell is made once, in ParseVar's initialiser, so that no constant
// evaluation ever changes the member a union holds.
struct Cell {
    enum class Form { Halves, Pointer, Number, Function, Container };
    Form form = Form::Halves;
    int32_t first = 0;
    int32_t second = 0;
    const void* pointer = nullptr;
    uint64_t number = 0;
    ParseVarProc function = nullptr;
    ParseContainerProc container = nullptr;

    constexpr ParseCell Make() const {
        return form == Form::Pointer     ? ParseCell(pointer)
               : form == Form::Number    ? ParseCell(number)
               : form == Form::Function  ? ParseCell(function)
               : form == Form::Container ? ParseCell(container)
                                         : ParseCell(first, second);
    }
    static constexpr Cell Halves(int32_t a, int32_t b) {
        Cell cell;
        cell.first = a;
        cell.second = b;
        return cell;
    }
    static constexpr Cell Pointer(const void* p) {
        Cell cell;
        cell.form = Form::Pointer;
        cell.pointer = p;
        return cell;
    }
    static constexpr Cell Number(uint64_t n) {
        Cell cell;
        cell.form = Form::Number;
        cell.number = n;
        return cell;
    }
    static constexpr Cell Function(ParseVarProc f) {
        Cell cell;
        cell.form = Form::Function;
        cell.function = f;
        return cell;
    }
    static constexpr Cell Container(ParseContainerProc f) {
        Cell cell;
        cell.form = Form::Container;
        cell.container = f;
        return cell;
    }
};

// Every field of the entry being built.
struct Entry {
    const char* name = nullptr;
    int32_t type = Parse_Type_End;
    uint64_t offset = 0;
    uint64_t size = 0;
    Cell data1;
    Cell data2;
    Cell data3;
    ParseVarProc before = nullptr;
    ParseVarProc after = nullptr;
    uint32_t flags = 0;
    int32_t order = 0;

    constexpr ParseVar Make() const {
        return ParseVar{name,         type,   offset, size,  data1.Make(), data2.Make(),
                        data3.Make(), before, after,  flags, order};
    }
};

// The item name of ZELPARSE_FIELD(Record, a.b.c): the text after the last dot ("c"), without
// the spaces the preprocessor keeps around a dot.
constexpr const char* LastComponent(const char* path) {
    const char* last = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '.') last = p + 1;
    while (*last == ' ') ++last;
    return last;
}

// The integers the format stores: integer and enum types other than bool.
template <typename T, bool = std::is_enum<T>::value>
struct IntegerOf {
    using type = T;
};
template <typename T>
struct IntegerOf<T, true> {
    using type = typename std::underlying_type<T>::type;
};
template <typename T>
constexpr bool kIsInteger =
    (std::is_integral<T>::value && !std::is_same<T, bool>::value) || std::is_enum<T>::value;
template <typename T>
constexpr bool kIsSigned = std::is_signed<typename IntegerOf<T>::type>::value;

template <typename T>
constexpr bool kIsFixedString = false;
template <size_t N>
constexpr bool kIsFixedString<char[N]> = true;

// The kind a member's type gives.
template <typename T>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same<T, bool>::value) {
        return FieldKind::Bool;
    } else if constexpr (kIsInteger<T>) {
        if (sizeof(T) != 1 && sizeof(T) != 2 && sizeof(T) != 4) return FieldKind::None;
        return kIsSigned<T> ? FieldKind::Int : FieldKind::UInt;
    } else if constexpr (std::is_same<T, float>::value || std::is_same<T, double>::value) {
        return FieldKind::Float;
    } else if constexpr (kIsFixedString<T>) {
        return FieldKind::FixedString;
    } else if constexpr (std::is_same<T, const char*>::value) {
        return FieldKind::DynamicString;
    } else {
        return FieldKind::None;
    }
}

constexpr int32_t TypeOf(FieldKind kind) {
    return kind == FieldKind::Int             ? Parse_Type_Int
           : kind == FieldKind::UInt          ? Parse_Type_UInt
           : kind == FieldKind::Bool          ? Parse_Type_Bool
           : kind == FieldKind::Float         ? Parse_Type_Float
           : kind == FieldKind::FixedString   ? Parse_Type_String
           : kind == FieldKind::DynamicString ? Parse_Type_String
           : kind == FieldKind::Hex           ? Parse_Type_Hex
           : kind == FieldKind::Bit           ? Parse_Type_Bit
           : kind == FieldKind::List          ? Parse_Type_List
                                              : Parse_Type_End;
}

// The calls every kind of entry takes; each gives a Next, the builder after the call.
template <typename Next>
class EntryCalls {
public:
    constexpr Next Required() const { return WithFlags(Parse_Flag_Required); }
    constexpr Next Multiple() const { return WithFlags(Parse_Flag_Multiple); }
    constexpr Next Order(int32_t order) const {
        Entry next = mEntry;
        next.order = order;
        return Next(next);
    }
    constexpr Next Before(ParseVarProc function) const {
        Entry next = mEntry;
        next.before = function;
        return Next(next);
    }
    constexpr Next After(ParseVarProc function) const {
        Entry next = mEntry;
        next.after = function;
        return Next(next);
    }

    // The entry, as a table's element.
    constexpr operator ParseVar() const { return mEntry.Make(); }

    // What has been built (for the builders themselves).
    constexpr const Entry& Built() const { return mEntry; }

protected:
    constexpr explicit EntryCalls(const Entry& entry) : mEntry(entry) {}
    constexpr Next WithFlags(uint32_t flags) const {
        Entry next = mEntry;
        next.flags |= flags;
        return Next(next);
    }

    Entry mEntry;
};

}  // namespace table_detail

// An entry built from a record's member of type T, of kind K. Fresh while no call but .Name
// has been made: only then may .Hex(), .Bit(), .List() or .Bool() choose the kind.
template <typename T, FieldKind K, bool Fresh>
class Field : public table_detail::EntryCalls<Field<T, K, false>> {
    using Base = table_detail::EntryCalls<Field<T, K, false>>;
    using Entry = table_detail::Entry;
    using Cell = table_detail::Cell;
    using Base::mEntry;

    static constexpr bool kInteger = K == FieldKind::Int || K == FieldKind::UInt || K == FieldKind::Hex;
    static constexpr bool kString = K == FieldKind::FixedString || K == FieldKind::DynamicString;
    static constexpr bool kWord = K == FieldKind::Bool || K == FieldKind::Bit || K == FieldKind::List;

public:
    constexpr explicit Field(const Entry& entry) : Base(entry) {}

    // The item's name in place of the member's.
    constexpr Field Name(const char* name) const {
        Entry next = mEntry;
        next.name = name;
        return Field(next);
    }

    // ---- The kind of an integer member --------------------------------------------------

    constexpr Field<T, FieldKind::Hex, false> Hex() const {
        CheckKindChoice();
        return Field<T, FieldKind::Hex, false>(Retyped(FieldKind::Hex));
    }
    constexpr Field<T, FieldKind::Bit, false> Bit(uint32_t mask) const {
        CheckKindChoice();
        Entry next = Retyped(FieldKind::Bit);
        next.data1 = Cell::Halves(static_cast<int32_t>(mask), 0);
        return Field<T, FieldKind::Bit, false>(next);
    }
    constexpr Field<T, FieldKind::List, false> List(const char* const* words) const {
        CheckKindChoice();
        Entry next = Retyped(FieldKind::List);
        next.data1 = Cell::Pointer(words);
        return Field<T, FieldKind::List, false>(next);
    }
    constexpr Field<T, FieldKind::Bool, false> Bool() const {
        CheckKindChoice();
        return Field<T, FieldKind::Bool, false>(Retyped(FieldKind::Bool));
    }

    // ---- Limits and defaults ------------------------------------------------------------

    // A UInt entry's limits are unsigned, up to 4294967295; the others' signed.
    using RangeLimit = typename std::conditional<K == FieldKind::UInt, uint32_t, int32_t>::type;
    constexpr Field<T, K, false> Range(RangeLimit minimum, RangeLimit maximum) const {
        static_assert(K != FieldKind::Float,
                      ".Range(min, max) takes integers: a float or double entry's limits are pointers to "
                      "values of its own type, .Min(&kMin).Max(&kMax)");
        static_assert(!kString,
                      ".Range(min, max) is for integer entries: a String entry is bounded by its char "
                      "array's size, and a const char* takes any length");
        static_assert(!kWord,
                      ".Range(min, max) is for Int, UInt and Hex entries: a Bool, Bit or List "
                      "entry has no range");
        Entry next = mEntry;
        next.data1 = Cell::Halves(static_cast<int32_t>(minimum), static_cast<int32_t>(maximum));
        return Field<T, K, false>(next);
    }

    template <typename P>
    constexpr Field<T, K, false> Min(P limit) const {
        CheckFloatPointer<P, 0>();
        Entry next = mEntry;
        if constexpr (std::is_pointer<P>::value) next.data1 = Cell::Pointer(limit);
        return Field<T, K, false>(next);
    }
    template <typename P>
    constexpr Field<T, K, false> Max(P limit) const {
        CheckFloatPointer<P, 0>();
        Entry next = mEntry;
        if constexpr (std::is_pointer<P>::value) next.data2 = Cell::Pointer(limit);
        return Field<T, K, false>(next);
    }

    template <typename V>
    constexpr Field<T, K, false> Default(V value) const {
        static_assert(!kString, "a String entry has no default: give the member its value before Parse");
        static_assert(K != FieldKind::Bit,
                      "a Bit entry's default takes no value: .Default() clears its bits when the item is not "
                      "given (sets them, with .Invert())");
        Entry next = mEntry;
        next.flags |= Parse_Flag_Default;
        if constexpr (K == FieldKind::Float) {
            CheckFloatPointer<V, 1>();
            if constexpr (std::is_pointer<V>::value) next.data3 = Cell::Pointer(value);
        } else if constexpr (K == FieldKind::Bool) {
            static_assert(std::is_same<V, bool>::value,
                          "a Bool entry's default is true or false: .Default(true)");
            next.data1.second = value ? 1 : 0;
        } else if constexpr (kInteger || K == FieldKind::List) {
            static_assert(!std::is_pointer<V>::value,
                          "an integer entry's default is the value itself, not a pointer: .Default(3)");
            static_assert(std::is_pointer<V>::value || table_detail::kIsInteger<V>,
                          "an integer entry's default is an integer or an enumerator: .Default(3)");
            next.data2 = Cell::Halves(IntegerHalf(value), 0);
        }
        return Field<T, K, false>(next);
    }
    constexpr Field<T, K, false> Default() const {
        static_assert(K == FieldKind::Bit || kString,
                      "give the default: .Default(v) (only a Bit entry's .Default() takes no value)");
        static_assert(!kString, "a String entry has no default: give the member its value before Parse");
        return Base::WithFlags(Parse_Flag_Default);
    }

    // ---- Flags --------------------------------------------------------------------------

    constexpr Field<T, K, false> Invert() const {
        static_assert(K == FieldKind::Bool || K == FieldKind::Bit,
                      ".Invert() is for Bool and Bit entries (a bool member, or .Bit(mask) on an integer)");
        Entry next = mEntry;
        if (K == FieldKind::Bool)
            next.data1.first = 1;
        else
            next.data1.second = 1;
        return Field<T, K, false>(next);
    }
    constexpr Field<T, K, false> Lenient() const {
        static_assert(!kString,
                      ".Lenient() changes how numbers and words are read: a String entry takes "
                      "any text");
        return Base::WithFlags(Parse_Flag_Lenient);
    }
    constexpr Field<T, K, false> NoMin() const {
        static_assert(kInteger || K == FieldKind::Float,
                      ".NoMin() is for number entries (Int, UInt, Hex and Float): this one has no limits");
        return Base::WithFlags(Parse_Flag_No_Min);
    }
    constexpr Field<T, K, false> NoMax() const {
        static_assert(kInteger || K == FieldKind::Float,
                      ".NoMax() is for number entries (Int, UInt, Hex and Float): this one has no limits");
        return Base::WithFlags(Parse_Flag_No_Max);
    }

private:
    // .Hex(), .Bit(mask), .List(words) and .Bool() on a fresh integer or enum entry.
    static constexpr void CheckKindChoice() {
        static_assert(table_detail::kIsInteger<T>,
                      ".Hex(), .Bit(mask), .List(words) and .Bool() are for integer and enum members (of 1, "
                      "2 or 4 bytes): a bool member is a Bool entry already, and a float, double or string "
                      "member keeps its own type");
        static_assert(!table_detail::kIsInteger<T> || K == FieldKind::Int || K == FieldKind::UInt,
                      "an entry has one type: write one of .Hex(), .Bit(mask), .List(words) and .Bool()");
        static_assert(!table_detail::kIsInteger<T> || (K != FieldKind::Int && K != FieldKind::UInt) || Fresh,
                      ".Hex(), .Bit(mask), .List(words) and .Bool() choose the entry's type, so they come "
                      "first, right after ZELPARSE_FIELD (or .Name): .List(kModes).Default(1)");
    }

    // P is a pointer to the member's own float type. Which: 0 for a limit, 1 for the default.
    template <typename P, int Which>
    static constexpr void CheckFloatPointer() {
        static_assert(K == FieldKind::Float || Which == 1,
                      ".Min(&v) and .Max(&v) are for float and double members: an integer entry takes "
                      ".Range(min, max)");
        static_assert(K != FieldKind::Float || std::is_pointer<P>::value || Which == 1,
                      ".Min and .Max take pointers to the limits, as the format stores them: "
                      ".Max(&kMaxScale)");
        static_assert(
            K != FieldKind::Float || std::is_pointer<P>::value || Which == 0,
            "a float or double entry's default is a pointer to a value of the member's type, as the "
            "format stores it: .Default(&kDefaultScale)");
        static_assert(
            K != FieldKind::Float || !std::is_pointer<P>::value ||
                std::is_same<typename std::remove_cv<typename std::remove_pointer<P>::type>::type, T>::value,
            "a float entry's limits and default point at values of the member's own type: a double "
            "member takes a double (static double kMax = 8.0), a float member a float (static float "
            "kMax = 8.0f)");
    }

    template <typename V>
    static constexpr int32_t IntegerHalf(V value) {
        if constexpr (std::is_pointer<V>::value || !table_detail::kIsInteger<V>) {
            return 0;  // refused by a static_assert above
        } else {
            using Integer = typename table_detail::IntegerOf<V>::type;
            // The 32-bit pattern, as ParseCell's uint32_t constructor stores a hex constant.
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<Integer>(value)));
        }
    }

    constexpr Entry Retyped(FieldKind kind) const {
        Entry next = mEntry;
        next.type = table_detail::TypeOf(kind);
        return next;
    }
};

// A section or a container.
class Block : public table_detail::EntryCalls<Block> {
public:
    constexpr explicit Block(const table_detail::Entry& entry) : EntryCalls(entry) {}

    // The record its table stores into (a section's default: the enclosing record; a
    // container's: none).
    constexpr Block Record(void* record) const {
        table_detail::Entry next = mEntry;
        next.data2 = table_detail::Cell::Pointer(record);
        return Block(next);
    }
};

// A value a caller's function reads, or the catch-all.
class Callback : public table_detail::EntryCalls<Callback> {
public:
    constexpr explicit Callback(const table_detail::Entry& entry) : EntryCalls(entry) {}

    // Parse_Callback_Reads_Brace: the function reads a block's '}' itself.
    constexpr Callback ReadsBrace() const { return WithBits(Parse_Callback_Reads_Brace); }
    // Parse_Callback_Direct: the function reads the value, braces and all.
    constexpr Callback Direct() const { return WithBits(Parse_Callback_Direct); }
    // The data the function gets in place of the record.
    constexpr Callback Target(void* target) const {
        table_detail::Entry next = mEntry;
        next.data2 = table_detail::Cell::Pointer(target);
        return Callback(next);
    }

private:
    constexpr Callback WithBits(uint32_t bits) const {
        table_detail::Entry next = mEntry;
        next.data3 = table_detail::Cell::Halves(
            static_cast<int32_t>(static_cast<uint32_t>(next.data3.first) | bits), 0);
        return Callback(next);
    }
};

// ---- Arrays of sections --------------------------------------------------------------------

// In data3's first half of an entry ZELPARSE_ARRAY makes, beside Parse_Callback_Direct.
constexpr uint32_t kArrayEntryBit = 0x100;
// In the flags of the copy of an array entry that WriteArray hands to the entry's function.
constexpr uint32_t kArrayWriteFlag = 0x80000000u;
// With kArrayWriteFlag, in the flags of the copy of an array entry that the library hands to
// the entry's function, with an ArrayFacts in place of the record, for a message.
constexpr uint32_t kArrayFactsFlag = 0x40000000u;

// What an array entry's function tells of its array when the library asks. The request
// begins as a write request does, with a null record, so that a function made by an earlier
// zeltable.h refuses it as a write into no record (Parse_Error_Write), and the messages do
// without the facts.
struct ArrayFacts {
    const void* none = nullptr;    // null: no record to write from
    const void* record = nullptr;  // the record of the entry's level, as the parse handed it over
    // Filled in by the function, which returns Parse_OK:
    const char* member = nullptr;  // the array member as ZELPARSE_ARRAY names it ("maps"), its first bytes
    bool memberCut = false;        // more bytes of the name followed
    bool counted = false;          // false at a level without a record, where nothing is counted
    uint64_t size = 0;             // the array's elements
    uint64_t inUse = 0;  // the count as a number of elements; size + 1 for one below 0 or above size
};

// True for an entry ZELPARSE_ARRAY made.
inline bool IsArrayEntry(const ParseVar* entry) {
    if (!entry || entry->type != Parse_Type_Callback) return false;
    ParseVarProc function;
    std::memcpy(&function, &entry->data1, sizeof function);
    int32_t bits;
    std::memcpy(&bits, &entry->data3, sizeof bits);
    return function && (static_cast<uint32_t>(bits) & kArrayEntryBit) != 0;
}

namespace table_detail {

// A text spelt into a type a byte at a time (ZELPARSE_SPELT("maps") spells its first 32
// bytes), so that the function made for an array entry holds its member's name: C++17 takes
// no string as a template argument.
template <size_t Length, char... Bytes>
struct Spelt {
    static constexpr char kText[sizeof...(Bytes) + 1] = {Bytes..., '\0'};
    static constexpr bool kCut = Length > sizeof...(Bytes);
};

// What an array entry's function gets in place of the record when WriteArray asks it to write.
struct ArrayWrite {
    const void* record;    // the record of the entry's level
    ParseWriteProc write;  // the function for the elements' own Callback and Container entries
};

// What ZELPARSE_ARRAY takes: an array of records (Member), an integer count that can hold its
// size (Count), and a ParseVar array (Table). MakeArray says which of them is wrong.
template <typename Member>
constexpr bool kArrayOfRecords =
    (std::extent<Member>::value > 0) && std::is_class<typename std::remove_extent<Member>::type>::value &&
    !std::is_const<typename std::remove_extent<Member>::type>::value;
template <typename Count>
constexpr bool kArrayCount =
    std::is_integral<Count>::value && !std::is_same<Count, bool>::value && !std::is_const<Count>::value;
template <typename Table>
constexpr bool kArrayTable =
    (std::rank<Table>::value == 1) && std::is_same<typename std::remove_extent<Table>::type, ParseVar>::value;

// The most a count of type C can hold; C is refused by a static_assert unless it is an integer.
template <typename C>
constexpr uint64_t CountLimit() {
    if constexpr (std::is_integral<C>::value) {
        return static_cast<uint64_t>(std::numeric_limits<C>::max());
    } else {
        return UINT64_MAX;
    }
}

template <typename Member, typename Count, typename Table>
constexpr bool ArrayFits() {
    return kArrayOfRecords<Member> && kArrayCount<Count> && kArrayTable<Table> &&
           std::extent<Member>::value <= CountLimit<Count>();
}

// The value function of ZELPARSE_ARRAY(name, Record, member, count, table): Array is the
// member's type, Element[N], at Offset in the record; Count the count's type, at CountOffset;
// Table the address of the element's table; Name the member's name, spelt. It reads one
// element, or, with kArrayWriteFlag on the entry, writes them all, or, with kArrayFactsFlag
// too, tells what it holds.
template <typename Array, size_t Offset, typename Count, size_t CountOffset, auto Table, typename Name>
ParseResult ArrayValue(ParseObject* parser, void* data, ParseVar* entry) {
    if constexpr (!ArrayFits<Array, Count, typename std::remove_pointer<decltype(Table)>::type>()) {
        return Parse_Error_Corrupt;  // never made: MakeArray's static_asserts refuse it
    } else {
        using Element = typename std::remove_extent<Array>::type;
        constexpr uint64_t kSize = std::extent<Array>::value;
        ParseVar* table = *Table;
        // The count as a number of elements, or kSize + 1 for a count below 0 or above kSize.
        auto inUse = [](const unsigned char* record) -> uint64_t {
            Count count;
            std::memcpy(&count, record + CountOffset, sizeof count);
            if constexpr (std::is_signed<Count>::value) {
                if (count < 0) return kSize + 1;
            }
            return static_cast<uint64_t>(count) > kSize ? kSize + 1 : static_cast<uint64_t>(count);
        };

        if (entry->flags & kArrayFactsFlag) {
            ArrayFacts* facts = static_cast<ArrayFacts*>(data);
            const unsigned char* record = static_cast<const unsigned char*>(facts->record);
            facts->member = Name::kText;
            facts->memberCut = Name::kCut;
            facts->counted = record != nullptr;
            facts->size = kSize;
            facts->inUse = record ? inUse(record) : 0;
            return Parse_OK;
        }
        if (entry->flags & kArrayWriteFlag) {
            const ArrayWrite* request = static_cast<const ArrayWrite*>(data);
            const unsigned char* record = static_cast<const unsigned char*>(request->record);
            if (!record) return Parse_Error_Write;
            const uint64_t count = inUse(record);
            if (count > kSize) return Parse_Error_Write;
            const Element* elements = reinterpret_cast<const Element*>(record + Offset);
            for (uint64_t i = 0; i < count; ++i) {
                // No deeper than the reader reads, as for a section.
                if (parser->mDepth + 1 >= Parse_Max_Depth) return Parse_Error_Corrupt;
                parser->BeginSection(entry->name);
                parser->WriteRecord(table, &elements[i], request->write);
                if (!parser->EndSection()) return parser->GetResult();
            }
            return Parse_OK;
        }

        unsigned char* record = static_cast<unsigned char*>(data);
        const uint64_t count = record ? inUse(record) : 0;
        if (count >= kSize) return parser->Set_Parse_Error_Multiple(entry->name);
        if (parser->ReadChar() != '{') return Parse_Error_Corrupt;
        if (!record) return parser->Parse(table, nullptr);
        Element* element = reinterpret_cast<Element*>(record + Offset) + count;
        const ParseResult result = parser->Parse(table, element);
        if (result == Parse_OK) {
            const Count next = static_cast<Count>(count + 1);
            std::memcpy(record + CountOffset, &next, sizeof next);
        }
        return result;
    }
}

}  // namespace table_detail

// An array entry's elements in use, each as name = { ... } with its entries written by
// WriteRecord(table, &element, write); true, with nothing written, for every other entry. A
// ParseWriteProc's work for an array entry: see WriteTyped.
inline bool WriteArray(ParseObject* out, const void* record, const ParseVar* entry, ParseWriteProc write) {
    if (!IsArrayEntry(entry)) return true;
    ParseVar request = *entry;
    request.flags |= kArrayWriteFlag;
    table_detail::ArrayWrite call{record, write};
    ParseVarProc function;
    std::memcpy(&function, &entry->data1, sizeof function);
    const ParseResult result = function(out, &call, &request);
    if (result != Parse_OK && out->GetResult() == Parse_OK) out->SetResult(result);
    return out->GetResult() == Parse_OK;
}

// WriteRecord's function for tables built with zeltable.h: writes the entries ZELPARSE_ARRAY
// made, arrays in their elements too, and leaves out every other Callback and Container entry.
//     out->WriteRecord(kServer, &server, zelparse::WriteTyped);
inline bool WriteTyped(ParseObject* out, const void* record, const ParseVar* entry) {
    return WriteArray(out, record, entry, WriteTyped);
}

// The entry ZELPARSE_ARRAY makes: it takes the calls of every entry.
class Array : public table_detail::EntryCalls<Array> {
public:
    constexpr explicit Array(const table_detail::Entry& entry) : EntryCalls(entry) {}
};

// The builders the macros below call.
template <typename Member>
constexpr Field<Member, table_detail::KindOf<Member>(), true> MakeField(const char* name, uint64_t offset) {
    using Bare = typename std::remove_cv<Member>::type;
    static_assert(!std::is_const<Member>::value,
                  "ZELPARSE_FIELD needs a member the parse can store into: this one is const");
    static_assert(!table_detail::kIsInteger<Bare> || sizeof(Bare) <= 4,
                  "a member of 8 bytes cannot be an integer entry: the format's numbers are 32-bit, so make "
                  "it int32_t or uint32_t (or read it with ZELPARSE_CALLBACK)");
    static_assert(!std::is_same<Bare, long double>::value,
                  "long double has no entry type: make the member double");
    static_assert(!std::is_same<Bare, char*>::value,
                  "a dynamic String member is const char*: the text belongs to the parser");
    static_assert(!std::is_array<Bare>::value || table_detail::kIsFixedString<Bare>,
                  "of the arrays only char[N] is an entry, a fixed String: read other arrays with "
                  "ZELPARSE_CALLBACK, and an array of records, one for each name = { ... }, with "
                  "ZELPARSE_ARRAY");
    static_assert(table_detail::KindOf<Member>() != FieldKind::None || table_detail::kIsInteger<Bare> ||
                      std::is_same<Bare, long double>::value || std::is_same<Bare, char*>::value ||
                      std::is_array<Bare>::value || std::is_const<Member>::value,
                  "ZELPARSE_FIELD takes members of integer, enum, bool, float, double, char[N] and const "
                  "char* type: read others with ZELPARSE_CALLBACK");
    constexpr FieldKind kind = table_detail::KindOf<Member>();
    table_detail::Entry entry;
    entry.name = name;
    entry.type = table_detail::TypeOf(kind);
    entry.offset = offset;
    if (kind == FieldKind::FixedString)
        entry.data1 = table_detail::Cell::Number(sizeof(Member));
    else if (kind != FieldKind::DynamicString)
        entry.size = sizeof(Member);
    return Field<Member, kind, true>(entry);
}

constexpr Block MakeSection(const char* name, ParseVar* table) {
    table_detail::Entry entry;
    entry.name = name;
    entry.type = Parse_Type_Table;
    entry.data1 = table_detail::Cell::Pointer(table);
    return Block(entry);
}
constexpr Block MakeSection(const char* name, ParseVar* table, void* record) {
    return MakeSection(name, table).Record(record);
}

constexpr ParseVar MakeMerge(ParseVar* table) {
    return ParseVar{nullptr, Parse_Type_Table, 0, 0, ParseCell(static_cast<const void*>(table))};
}

constexpr Callback MakeCallback(const char* name, ParseVarProc function) {
    table_detail::Entry entry;
    entry.name = name;
    entry.type = Parse_Type_Callback;
    entry.data1 = table_detail::Cell::Function(function);
    return Callback(entry);
}

constexpr Block MakeContainer(const char* name, ParseVar* table, ParseContainerProc function) {
    table_detail::Entry entry;
    entry.name = name;
    entry.type = Parse_Type_Container;
    entry.data1 = table_detail::Cell::Pointer(table);
    entry.data3 = table_detail::Cell::Container(function);
    return Block(entry);
}

constexpr Callback MakeAnyName(ParseVarProc function) {
    table_detail::Entry entry = MakeCallback(nullptr, function).Built();
    entry.flags = Parse_Flag_Any_Name | Parse_Flag_Multiple;
    return Callback(entry);
}

constexpr ParseVar MakeBareWords(ParseVarProc function) {
    return ParseVar{nullptr, Parse_Type_Callback, 0, 0, ParseCell(function)};
}

constexpr ParseVar MakeIgnore(const char* name) {
    ParseVar entry{name, Parse_Type_Callback, 0, 0, {}, {}, ParseCell(Parse_Callback_Ignore)};
    entry.flags = Parse_Flag_Multiple;
    return entry;
}

// Member is the array member's type, Count the count's and Table the table's (ParseVar[M]);
// function is the ArrayValue instance for them, which the macro names where the table is in
// sight (some compilers take the table's address as a template argument there only).
template <typename Member, typename Count, typename Table>
constexpr Array MakeArray(const char* name, ParseVarProc function) {
    constexpr bool kArray = std::extent<Member>::value > 0;  // an array of known size
    static_assert(kArray,
                  "ZELPARSE_ARRAY's member is an array of records, Element member[N], one element for "
                  "each name = { ... }: a single section is ZELPARSE_SECTION(name, table)");
    static_assert(!kArray || table_detail::kArrayOfRecords<Member>,
                  "ZELPARSE_ARRAY's elements are records (a struct or class), each read with the "
                  "element's table, and the parse stores into them: read an array of numbers or words "
                  "with ZELPARSE_CALLBACK");
    static_assert(table_detail::kArrayCount<Count>,
                  "ZELPARSE_ARRAY's count is an integer member of the record that the parse counts the "
                  "elements in use with: int32_t mapCount");
    static_assert(!kArray || !table_detail::kArrayCount<Count> ||
                      std::extent<Member>::value <= table_detail::CountLimit<Count>(),
                  "ZELPARSE_ARRAY's count cannot hold the array's size: make it an integer type as wide "
                  "as the number of elements needs");
    static_assert(table_detail::kArrayTable<Table>,
                  "ZELPARSE_ARRAY's table is the element's static ParseVar array, named as it is "
                  "declared (static ParseVar kMap[] = {...}; ZELPARSE_ARRAY(\"map\", Server, maps, "
                  "mapCount, kMap)): not a pointer to it, and not const, since a parse marks its entries");
    table_detail::Entry entry;
    entry.name = name;
    entry.type = Parse_Type_Callback;
    entry.flags = Parse_Flag_Multiple;
    entry.data1 = table_detail::Cell::Function(function);
    entry.data3 = table_detail::Cell::Halves(static_cast<int32_t>(kArrayEntryBit | Parse_Callback_Direct), 0);
    return Array(entry);
}

}  // namespace zelparse

// An entry for the member of Record (a path such as window.x), named after its last part.
#define ZELPARSE_FIELD(Record, member)                                      \
    ::zelparse::MakeField<decltype(static_cast<Record*>(nullptr)->member)>( \
        ::zelparse::table_detail::LastComponent(#member), offsetof(Record, member))
// ZELPARSE_SECTION(name, table) or ZELPARSE_SECTION(name, table, &record).
#define ZELPARSE_SECTION(...) ::zelparse::MakeSection(__VA_ARGS__)
#define ZELPARSE_MERGE(table) ::zelparse::MakeMerge(table)
#define ZELPARSE_CALLBACK(name, function) ::zelparse::MakeCallback(name, function)
#define ZELPARSE_CONTAINER(name, table, function) ::zelparse::MakeContainer(name, table, function)
#define ZELPARSE_ANY_NAME(function) ::zelparse::MakeAnyName(function)
#define ZELPARSE_BARE_WORDS(function) ::zelparse::MakeBareWords(function)
// The item name, taken and dropped whatever its value, as often as it comes.
#define ZELPARSE_IGNORE(name) ::zelparse::MakeIgnore(name)
// Every name = { ... } into the next element of Record's array member (a path such as
// world.maps), counted in Record's integer member count, read with table (a static ParseVar
// array).
#define ZELPARSE_ARRAY(name, Record, member, count, table)                                     \
    ::zelparse::MakeArray<decltype(static_cast<Record*>(nullptr)->member),                     \
                          decltype(static_cast<Record*>(nullptr)->count), decltype(table)>(    \
        name,                                                                                  \
        &::zelparse::table_detail::ArrayValue<decltype(static_cast<Record*>(nullptr)->member), \
                                              offsetof(Record, member),                        \
                                              decltype(static_cast<Record*>(nullptr)->count),  \
                                              offsetof(Record, count), &table, ZELPARSE_SPELT(#member)>)
// The type table_detail::Spelt that holds the text of a string literal, its first 32 bytes.
#define ZELPARSE_SPELT_BYTE(text, i) (text)[(i) < sizeof(text) ? (i) : sizeof(text) - 1]
#define ZELPARSE_SPELT(text)                                                                         \
    ::zelparse::table_detail::Spelt<                                                                 \
        sizeof(text) - 1, ZELPARSE_SPELT_BYTE(text, 0), ZELPARSE_SPELT_BYTE(text, 1),                \
        ZELPARSE_SPELT_BYTE(text, 2), ZELPARSE_SPELT_BYTE(text, 3), ZELPARSE_SPELT_BYTE(text, 4),    \
        ZELPARSE_SPELT_BYTE(text, 5), ZELPARSE_SPELT_BYTE(text, 6), ZELPARSE_SPELT_BYTE(text, 7),    \
        ZELPARSE_SPELT_BYTE(text, 8), ZELPARSE_SPELT_BYTE(text, 9), ZELPARSE_SPELT_BYTE(text, 10),   \
        ZELPARSE_SPELT_BYTE(text, 11), ZELPARSE_SPELT_BYTE(text, 12), ZELPARSE_SPELT_BYTE(text, 13), \
        ZELPARSE_SPELT_BYTE(text, 14), ZELPARSE_SPELT_BYTE(text, 15), ZELPARSE_SPELT_BYTE(text, 16), \
        ZELPARSE_SPELT_BYTE(text, 17), ZELPARSE_SPELT_BYTE(text, 18), ZELPARSE_SPELT_BYTE(text, 19), \
        ZELPARSE_SPELT_BYTE(text, 20), ZELPARSE_SPELT_BYTE(text, 21), ZELPARSE_SPELT_BYTE(text, 22), \
        ZELPARSE_SPELT_BYTE(text, 23), ZELPARSE_SPELT_BYTE(text, 24), ZELPARSE_SPELT_BYTE(text, 25), \
        ZELPARSE_SPELT_BYTE(text, 26), ZELPARSE_SPELT_BYTE(text, 27), ZELPARSE_SPELT_BYTE(text, 28), \
        ZELPARSE_SPELT_BYTE(text, 29), ZELPARSE_SPELT_BYTE(text, 30), ZELPARSE_SPELT_BYTE(text, 31)>
#define ZELPARSE_END (::ParseVar{})

#endif  // ZELTABLE_H
