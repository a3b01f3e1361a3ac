// zelparse.h - read and write the zelparse configuration text format.
//
// A ParseObject reads or writes one text through a stream (zelio.h). Create it over a file
//
//     ParseObject* parser = ParseOpenFile("settings.cfg");
//     if (!parser) { /* sErrorCode says why: Parse_Error_Open, _Memory; ParseOpenFailureText() in words */ }
//
// (where threads open at the same time, ParseOpenFileResult("settings.cfg", &reason) gives
// each caller its own reason)
//
// or over a stream of your own (it stays yours: ParseClose neither closes nor destroys it)
//
//     ZelMemIO text("width = 640\r\n", 13);
//     ParseObject* parser = ParseOpen(&text);
//
// and end it with ParseClose, which releases everything the object owns and returns the final
// result. A file written through ParseOpenWriteFile takes the old file's place at ParseClose,
// and only when the result is clean: after an error (a failed write, a section left open) the
// old file is as it was. A read is judged by what Parse returns: once it has read to the end
// of the input, the object's own result, and ParseClose's, is Parse_Error_EOF (Parse_OK when a
// default was stored at the end), not a failure.
//
//     char message[256];
//     parser->GetErrorString(message, sizeof message);   // "Corrupt file: 'a.cfg', line 3"
//     ParseResult result = ParseClose(parser);
//
// Nothing is thrown and nothing is logged: every failure is a ParseResult.
//
// Threads. Separate objects, each with its own stream and its own tables, may work at the
// same time on any threads, over the same bytes in memory or the same file. An object serves
// one thread at a time, and so does a table: a parse writes into its table (the Seen marks, a
// catch-all's name, the copies of dynamic strings), so two parses at once need two tables,
// even for the same record type. One table serves any number of parses one after another,
// from any thread. Tables may share what the library only reads: limits, defaults, list
// words. Callers' functions run on the thread that called Parse. ParseObject::sErrorCode is
// one for the process and every object sets it, so read it only while no other thread opens
// or parses. Numbers are read and written without the C locale (std::from_chars and
// std::to_chars): whatever locale the process has, and while another thread changes it with
// setlocale, every number reads and writes the same. (The writers still hand the rest of
// their text, names and integers, to vsnprintf, which C lets setlocale race with, as for any
// caller.) The suite runs these cases under ThreadSanitizer (scripts/test --tsan), which
// finds no data race in the library's code on them (the C library is not instrumented):
// eight threads, each with objects and tables of its own, parse one text in memory, save
// files of their own, read them back and read one file together; one table goes from thread
// to thread under a lock; four threads write numbers and read them back while a fifth
// changes the locale.
#ifndef ZELPARSE_H
#define ZELPARSE_H

#include <cstddef>
#include <cstdint>

#include "zelio.h"
#include "zelparse_version.h"  // ZELPARSE_VERSION_MAJOR, _MINOR, _PATCH and ZELPARSE_VERSION_STRING

// Result codes. Each has a message; GetErrorString fills in the file, the line and the name.
enum ParseResult : int32_t {
    Parse_OK = 0,                     // (no message)
    Parse_Error_EOF = 1,              // "Unexpected end of file '%s'"; the normal end of the top level
    Parse_Error_Open = 2,             // "Could not open file '%s'"
    Parse_Error_Invalid_File = 3,     // "Invalid file '%s'"; a read of the stream failed
    Parse_Error_Memory = 4,           // "Out of memory parsing file '%s', line %d"
    Parse_Error_Corrupt = 5,          // "Corrupt file: '%s', line %d"
    Parse_Error_Write = 6,            // "Error writing file '%s'"
    Parse_Error_Too_Small = 7,        // "Value too small for item: file '%s', line %d"
    Parse_Error_Too_Large = 8,        // "Value too large for item: file '%s', line %d"
    Parse_Error_Bool = 9,             // "Value must be either TRUE or FALSE: file '%s', line %d"
    Parse_Error_Binary = 10,          // "Value must be either 1 or 0: file '%s', line %d" (for callers)
    Parse_Error_List = 11,            // "Value not legal for this list item: file '%s', line %d"
    Parse_Error_String_Length = 12,   // "String value too long: file '%s', line %d"
    Parse_Error_Number = 13,          // "Value not a valid number: file '%s', line %d"
    Parse_Error_Unexpected_EOF = 14,  // "Unexpected end of file '%s'"
    Parse_Error_String = 15,          // "Invalid string: file '%s', line %d"
    Parse_Error_Required = 16,        // "Required argument '%s' missing or out of order: file '%s', line %d"
    Parse_Error_Abort = 17,           // "User Abort"
    Parse_Error_Multiple = 18,        // "Multiple instances of '%s' found: file '%s', line %d"
    Parse_Error_Unsupported = 19,     // "Unsupported option: file '%s', line %d"
    Parse_Error_Generic = 20,         // "%s in file '%s', line %d", with the caller's own text
};

// Bits of ParseObject::mFlags.
constexpr uint32_t Parse_Own_Stream = 0x1;          // ParseClose closes and destroys the streams
constexpr uint32_t Parse_Write_File = 0x20;         // opened by ParseOpenWriteFile
constexpr uint32_t Parse_Quiet = 0x1000;            // writers leave out indentation and blank lines
constexpr uint32_t Parse_Slash_Comments = 0x10000;  // comments are written with "// "
constexpr uint32_t Parse_No_New_Line = 0x20000;     // line ends are written as one space

class ParseObject;

// A new object over the caller's stream, which must outlive it; null without memory
// (sErrorCode Parse_Error_Memory) or for a null stream (Parse_Error_Open). Messages name the
// stream by its ClassName, cut to 1023 bytes.
ZELPARSE_API ParseObject* ParseOpen(ZelIO* stream);
// The same, with the reason in *reason (Parse_OK with an object), when reason is not null;
// sErrorCode is left alone, so that threads opening at once each learn their own reason.
ZELPARSE_API ParseObject* ParseOpen(ZelIO* stream, ParseResult* reason);

// Called before every item at every nesting level; a nonzero return ends the parse with
// Parse_Error_Abort.
typedef int32_t (*ParseAbortProc)(ParseObject* parser, void* data);

// Called at every line end read, before the line number moves on, with the percentage of the
// stream read so far, or -1 when the stream has no size. The return value is ignored.
typedef int32_t (*ParseMeterProc)(ParseObject* parser, void* data, int32_t percent);

// ---- Parse tables ---------------------------------------------------------------------------
//
// A parse table describes the record that ParseObject::Parse fills: one ParseVar entry per item
// name, ended by an entry of type Parse_Type_End. Tables are ordinary static arrays; they must
// be writable, since a parse marks the entries it has seen and holds the copy of a dynamic
// string's latest value in its entry (and leaves them ready for the next parse). The copy a
// record points at is valid until ParseClose of the parser that read it; a later value of the
// same entry in the same table level releases the copy it replaces.
//
//     struct Settings {
//         int32_t width;
//         double scale;
//         char title[64];
//         const char* path;       // a dynamic string: valid until ParseClose of the parser that read it
//         uint8_t mode;           // an index into kModes
//         struct { int32_t x; bool visible; } window;
//     };
//
//     static double kMaxScale = 8.0, kDefaultScale = 1.0;
//     static const char* const kModes[] = {"slow", "fast", nullptr};
//
//     // The section "window = { ... }": its entries store into the same record.
//     static ParseVar kWindowTable[] = {
//         {"x", Parse_Type_Int, offsetof(Settings, window.x), 4, {0, 10000}},
//         {"visible", Parse_Type_Bool, offsetof(Settings, window.visible), 1, {0, 1}, {}, {},
//          nullptr, nullptr, Parse_Flag_Default},
//         {},
//     };
//     static ParseVar kSettingsTable[] = {
//         {"width", Parse_Type_Int, offsetof(Settings, width), 4, {1, 8192}, {}, {}, nullptr,
//          nullptr, Parse_Flag_Required},
//         {"scale", Parse_Type_Float, offsetof(Settings, scale), 8, {nullptr}, {&kMaxScale},
//          {&kDefaultScale}, nullptr, nullptr, Parse_Flag_Default},
//         {"title", Parse_Type_String, offsetof(Settings, title), 0, {sizeof Settings::title}},
//         {"path", Parse_Type_String, offsetof(Settings, path), 0, {0}},
//         {"mode", Parse_Type_List, offsetof(Settings, mode), 1, {kModes}, {1}},
//         {"window", Parse_Type_Table, 0, 0, {kWindowTable}},
//         {},
//     };
//
//     Settings settings{};
//     ParseResult result = parser->Parse(kSettingsTable, &settings);

struct ParseVar;

// Called before and after an entry's value, as a Callback entry's value function, and as the
// bare-word function. data is the record (before, after), the target (a value function) or
// the bare word (the bare-word function). Parse_OK goes on; anything else ends the parse.
typedef ParseResult (*ParseVarProc)(ParseObject* parser, void* data, ParseVar* entry);
// A Container entry's function, called with the text just inside the container's '{'; name is
// the item's name after the CONTAINER keyword, null when the entry was found by its own name.
// A container comes to a table's nameless Container entry when the item after the keyword
// finds no entry of its own (nor a catch-all); name then points at the parser's copy of the
// item's name, valid during the call. The function must read the rest of the block through
// its closing '}', and nothing after it: nothing skips what it leaves, so what it leaves
// unread is read as items of the enclosing level (and a '}' left there ends that level).
// parser->Parse(table, record) called from it reads exactly the block. Parse_OK goes on;
// any other result, Parse_Error_Unsupported too, ends the parse. (Without a function the
// block is parsed with data1 and data2. A nameless entry's before and after functions get a
// null record.)
typedef ParseResult (*ParseContainerProc)(ParseObject* parser, ParseVar* entry, const char* name);

// Entry types. What the word types read:
//   Bit, Bool   true, yes or 1 is true; false, no or 0 is false (the words in any mix of
//               upper and lower case). Any other word is Parse_Error_Bool, or false with
//               Parse_Flag_Lenient.
//   Int, UInt   a decimal number. An Int's limits are signed 32-bit halves; a UInt's are
//               unsigned ones, compared as unsigned, so a UInt of size 4 takes every value of
//               a uint32_t, 0 to 4294967295 ({0, 0} gives the limits of the size: 0 to 255,
//               65535 or 4294967295; ParseCell::Unsigned(0, 4000000000u) writes a limit
//               above 2147483647). A number beyond 32 bits (for a UInt, beyond 4294967295)
//               is out of range whatever the limits and flags say. A negative word is below
//               every UInt limit: Parse_Error_Too_Small, or with Parse_Flag_No_Min stored as
//               its 32-bit pattern (-1 as all ones), with Parse_Flag_Lenient the minimum.
//   Float       a null pointer for a limit means 0.0, and with both limits 0.0 there is no
//               check: {nullptr} as the minimum with {&max} as the maximum makes every
//               negative value Parse_Error_Too_Small.
// A value outside its limits is not stored; with Parse_Flag_Lenient the limit it passed is.
enum : int32_t {
    Parse_Type_End = 0,         // ends the table
    Parse_Type_Bit = 1,         // data1: {mask, invert}; size 1, 2 or 4
    Parse_Type_Bool = 2,        // data1: {invert, default}; size 1, 2 or 4
    Parse_Type_Int = 3,         // data1: {minimum, maximum} ({0, 0}: the limits of size); data2: {default}
    Parse_Type_Hex = 4,         // data1: {minimum, maximum} ({0, 0}: no limits); data2: {default}
    Parse_Type_Float = 5,       // size 4 or 8; data1, data2, data3: pointers to min, max, default
    Parse_Type_String = 6,      // data1: capacity of the char array, or 0 for a const char* copy
    Parse_Type_Callback = 7,    // data1: value function; data2: its target; data3: {callback bits}
    Parse_Type_Table = 8,       // data1: sub-table; data2: its record (null: the current one)
    Parse_Type_List = 9,        // data1: null-ended array of words; data2: {default index}
    Parse_Type_Container = 10,  // data1: sub-table; data2: its record; data3: ParseContainerProc
    Parse_Type_UInt = 11,       // as Int, its limits unsigned ({0, 0}: those of an unsigned integer of size)
};

// Entry flags.
constexpr uint32_t Parse_Flag_Required = 0x1;   // the item must be given (before any of higher order)
constexpr uint32_t Parse_Flag_Default = 0x2;    // store the default when the item is not given
constexpr uint32_t Parse_Flag_Lenient = 0x4;    // clamp, take unknown words as false / the default
constexpr uint32_t Parse_Flag_No_Max = 0x8;     // no upper limit check
constexpr uint32_t Parse_Flag_No_Min = 0x10;    // no lower limit check
constexpr uint32_t Parse_Flag_Multiple = 0x20;  // the item may be given more than once
constexpr uint32_t Parse_Flag_Any_Name = 0x40;  // nameless Callback: takes every item not found
constexpr uint32_t Parse_Flag_Seen = 0x8000;    // set by the library while a parse has the item

// Strict reading, chosen with ParseSetStrict: words the reader would take in part, and items
// no entry takes, are errors.
//   Parse_Strict_Numbers  a number word must be the number whole, else Parse_Error_Number:
//     Int, UInt  an optional sign, then decimal digits and nothing else: 24, +7, -0012;
//     Hex        an optional sign, an optional 0x or 0X, then hexadecimal digits: FF8800,
//                0xff, -10;
//     Float      an optional sign, then digits with an optional '.' and more digits, or a
//                '.' and digits, then an optional exponent (e or E, an optional sign,
//                digits): 1.5, .5, 5., -2e-3; or a sign and inf, infinity or nan in any mix
//                of case: +inf, -NaN (these words without a sign are refused in every mode).
//     So 24x, 66,5, 1.5.2, 0x, a lone sign, 1.5 for an Int, 1e, a hexadecimal float and a
//     word of 1023 bytes or more (which the reader cuts) end the parse with
//     Parse_Error_Number, where the reader otherwise takes their leading part (24, 66, 1.5,
//     0, 0, 1, 1, 0, ...). Bool, Bit and List words are whole words in every mode.
//   Parse_Strict_Unknown  an item that no entry takes ends the parse with
//     Parse_Error_Unsupported (GetErrorString's message as ever) instead of being skipped;
//     its detail names the item by its path and, when a named entry of its table level (the
//     entries of the level's merged tables among them, no other level's) is within two edits
//     of its name (a byte inserted, deleted or replaced, or two neighbours swapped, each one
//     edit; A to Z the same as a to z), suggests the nearest, the first in table order of
//     those as near:
//         a.cfg:3:1: unknown item 'server.widht'; did you mean 'width'?
//     A catch-all still takes every item no named entry takes, but a value it declines
//     (Parse_Error_Unsupported) ends the parse rather than being skipped; an item after
//     CONTAINER goes to the table's nameless Container entry as ever, and is an unknown item
//     when the table has none; a bare word a bare-word function passes on as a name is an
//     unknown item when nothing takes that name. Items inside an unknown item's block are not
//     looked at. An item the file keeps for another program is no mistake: an entry with
//     Parse_Callback_Ignore (below) takes it and drops it.
constexpr uint32_t Parse_Strict_Numbers = 0x1;
constexpr uint32_t Parse_Strict_Unknown = 0x2;

// A catch-all, a nameless Callback entry with Parse_Flag_Any_Name, takes every item that no
// named entry of its table or of the table's merged sub-tables takes. It is one entry: without
// Parse_Flag_Multiple it takes one item, and the next one it would take ends the parse with
// Parse_Error_Multiple, naming that item. While its before, value and after functions run,
// the entry's name points at the item's name (the parser's copy: copy it to keep it), and it
// is null again after. A value function that returns Parse_Error_Unsupported has the value
// skipped, and the parse goes on.

// Bits of a Callback entry's data3.
constexpr uint32_t Parse_Callback_Reads_Brace = 0x1;  // the function reads a block's '}' itself
constexpr uint32_t Parse_Callback_Direct = 0x2;       // the function reads the value, braces and all
constexpr uint32_t Parse_Callback_Ignore = 0x4;       // the entry takes its item and drops it

// An entry that ignores its item, for an item a file keeps for another program, so that a
// strict parse does not refuse it as unknown:
//     {"launcher", Parse_Type_Callback, 0, 0, {}, {}, {Parse_Callback_Ignore}, nullptr, nullptr,
//      Parse_Flag_Multiple}
// (ZELPARSE_IGNORE("launcher") in zeltable.h is the same entry; Parse_Flag_Multiple lets the
// item come any number of times, and it is never required). The value is skipped as an item no
// entry takes is skipped: a braced string or a section through its closing brace, nested
// braces counted and the byte after a backslash passed over, and a word with the rest of its
// line. Nothing inside it is looked at, so strict reading checks nothing there; a block that
// the end of input cuts off is Parse_Error_Unexpected_EOF. No value function is called (data1
// is not used and may be null) and the other callback bits do not count; the before and after
// functions are called as for any entry. A nameless entry with the bit takes no bare words;
// with Parse_Flag_Any_Name it is a catch-all that drops every item no other entry takes.
// WriteRecord writes nothing for the entry, and does not hand it to its ParseWriteProc.

// The deepest nesting of table levels a parse enters, counting levels entered through callers'
// functions that call Parse; a text nested deeper ends with Parse_Error_Corrupt.
constexpr int32_t Parse_Max_Depth = 256;

// One 64-bit cell of an entry: a pointer, a function, a number or two 32-bit halves (the first
// at the lower address). The constructors let a table be written as a static array:
//     {&limit}   a pointer          {Proc}      a function
//     {0, 100}   two halves         {640}       the first half, the second 0
//     {Parse_Callback_Direct}       a uint32_t: its bits as the first half, the second 0
//     {sizeof Record::title}        a 64-bit number (a String capacity)
//     ParseCell::Unsigned(0, 4000000000u)   two unsigned halves (a UInt entry's limits)
union ParseCell {
    void* pointer;
    ParseVarProc proc;
    ParseContainerProc container;
    int32_t half[2];
    uint64_t number;

    constexpr ParseCell() : number(0) {}
    constexpr ParseCell(decltype(nullptr)) : number(0) {}
    constexpr ParseCell(const void* p) : pointer(const_cast<void*>(p)) {}
    constexpr ParseCell(ParseVarProc f) : proc(f) {}
    constexpr ParseCell(ParseContainerProc f) : container(f) {}
    constexpr ParseCell(int32_t first, int32_t second = 0) : half{first, second} {}
    constexpr ParseCell(uint32_t bits) : half{static_cast<int32_t>(bits), 0} {}
    constexpr ParseCell(uint64_t n) : number(n) {}

    // The halves as the bits of two unsigned 32-bit numbers, for limits that {min, max} cannot
    // say (a half holds an int32_t there, and 4000000000 does not fit one).
    static constexpr ParseCell Unsigned(uint32_t first, uint32_t second) {
        return ParseCell(static_cast<int32_t>(first), static_cast<int32_t>(second));
    }
};

// One entry of a parse table. {} ends a table.
struct ParseVar {
    const char* name = nullptr;  // compared without regard to ASCII case; null: nameless
    int32_t type = Parse_Type_End;
    uint64_t offset = 0;  // of the value in the record
    uint64_t size = 0;    // of the value in bytes
    ParseCell data1{};
    ParseCell data2{};
    ParseCell data3{};
    ParseVarProc before = nullptr;  // called before the value is read or defaulted
    ParseVarProc after = nullptr;   // called after it was, without error
    uint32_t flags = 0;
    int32_t order = 0;  // above 0: entries of lower order must have been given before this one
};

static_assert(sizeof(ParseCell) == 8, "a cell is 64 bits");
static_assert(sizeof(ParseVar) == 80, "entries are 80 bytes");
static_assert(offsetof(ParseVar, type) == 8 && offsetof(ParseVar, offset) == 16 &&
                  offsetof(ParseVar, size) == 24 && offsetof(ParseVar, data1) == 32 &&
                  offsetof(ParseVar, data2) == 40 && offsetof(ParseVar, data3) == 48 &&
                  offsetof(ParseVar, before) == 56 && offsetof(ParseVar, after) == 64 &&
                  offsetof(ParseVar, flags) == 72 && offsetof(ParseVar, order) == 76,
              "the entry layout callers' tables are compiled against");

// WriteRecord's function for the entries it does not write itself (Callback and Container
// entries, the catch-all and the bare-word entry among them, but no entry that ignores its
// item): called with the record of the entry's level and the entry, it writes what the entry
// stands for with the writers. False ends the record there (with Parse_Error_Abort, unless the
// object's result already says why).
typedef bool (*ParseWriteProc)(ParseObject* parser, const void* record, const ParseVar* entry);

// The parser and writer object. Objects come only from the open functions below and end only
// in ParseClose. The fields are public so that a caller's own functions can look at the state;
// they are the library's to change.
class ParseObject {
public:
    ZelIO* mIO;             // the stream every byte goes through
    uint32_t mFlags;        // Parse_Own_Stream, Parse_Write_File, Parse_Quiet, ...
    uint64_t mLineNumber;   // current line, 1 for the first
    int32_t mPushCount;     // characters on the push-back stack
    int32_t mPushBack[10];  // the push-back stack; the last pushed is read first
    int32_t mDepth;         // table levels being parsed, sections being written
    char* mErrorName;       // the first name recorded by a Set_Parse_Error_ member, owned
    ParseAbortProc mAbortProc;
    void* mAbortData;
    ParseMeterProc mMeterProc;
    void* mMeterData;
    char mFileName[1024];  // the name messages show: the path, or the stream's class name
    ParseResult mResult;   // the current result
    uint64_t mFileSize;    // the stream's size at open; 0 when it has none

    // The result of the latest object creation, finished parse level or failed open, on any
    // thread. The open functions report here why they returned null (Parse_OK when they did
    // not); it is a sure report only while no other thread opens or parses (the library's own
    // stores are atomic). The forms that take a ParseResult* (ParseOpenFileResult, ...) report
    // there instead and leave this alone.
    ZELPARSE_API static ParseResult sErrorCode;
    // For callers; the library never reads or writes it.
    ZELPARSE_API static double sDefaultDouble;

    // Does nothing: ParseClose releases what the object owns.
    ZELPARSE_API ~ParseObject();

    // Copies the whole object, the state callers do not see with the fields, pointers
    // included: both objects then share the stream, the recorded name, the detail and the
    // callbacks, and at most one of them may be passed to ParseClose.
    ZELPARSE_API ParseObject& operator=(const ParseObject& other);

    ZELPARSE_API ParseResult GetResult() const;
    // Sets mResult (a result set so has no detail: GetErrorDetail gives its plain form).
    // Setting Parse_OK lets the writers write again after a write error.
    ZELPARSE_API void SetResult(ParseResult result);
    // Sets the object's mResult when the object is not null, and sErrorCode in every case.
    ZELPARSE_API static void SetResult(ParseObject* parser, ParseResult result);

    ZELPARSE_API uint64_t GetLineNumber() const;

    // Writes the message for mResult into buffer, never more than size bytes, always
    // terminated when size is at least 1; with size 0 the buffer is not touched. A non-null
    // name is shown in place of the recorded one for this message. The line is mLineNumber in
    // full, as an unsigned decimal, beyond 2^31 too. When the message does not fit, the
    // shorter "Parse error number <code> <file> <line>" is written if it fits, and
    // "Parse error" cut to the buffer otherwise.
    //
    //     char text[256];
    //     parser->GetErrorString(text, sizeof text);
    //     // "Value too large for item: file 'a.cfg', line 7"
    ZELPARSE_API void GetErrorString(char* buffer, uint64_t size, const char* name = nullptr) const;

    // The message for a parse error in the form compilers and editors use:
    //     FILE:LINE:COLUMN: what is wrong
    // FILE as GetErrorString shows it; LINE and COLUMN (in bytes from 1, a tab one byte,
    // counted from the byte after each CR, LF or CR LF, a UTF-8 byte-order mark left out) of
    // the start of the value or word at fault, or of where the text ended. Items are named by
    // their path from the top ("server.map.name"), values as they were read: the first 64
    // bytes, then "...", with control bytes and backslashes escaped as in a braced string
    // (\t, \n, \r, \b, \ooo, \\), a string's in braces. The shapes:
    //     a.cfg:8:15: 'max_players' = 9000 is above its maximum of 64
    //     a.cfg:8:15: 'scale' = -1 is below its minimum of 0.5
    //     a.cfg:12:8: 'mode' = slowest is not one of: slow, fast
    //     a.cfg:4:11: 'visible' = maybe is not one of: true, false, yes, no, 1, 0
    //     a.cfg:2:9: 'width' = wide is not a whole number    (a hexadecimal number, a number)
    //     a.cfg:2:9: 'scale' = nan cannot be checked against its limits of 0 and 8
    //     a.cfg:6:9: 'title' = {A long title ...} is longer than the 63 bytes it holds
    //     a.cfg:9:13: the braced value of 'motd', begun at 4:9, holds a raw '{' (a '}' missing
    //                  before it, or write it as \{)       (the place of the '{')
    //     a.cfg:14:1: end of file inside section 'server.map' opened at line 9
    //     a.cfg:14:1: end of file inside section 'server' opened at line 9; the '}' at 12:11
    //                 belongs to the word '1}': put a space before it
    //     a.cfg:14:1: end of file inside the value of 'motd' begun at line 11
    //     a.cfg:14:1: end of file inside a block of the comment at line 12
    //     a.cfg:3:1: required item 'name' missing in section 'server'   (at the top: missing)
    //     a.cfg:5:1: required item 'name' must come before 'port' in section 'server'
    //     a.cfg:7:1: 'width' is given more than once
    //     a.cfg:7:1: 'extra' is a second item for a catch-all that takes one
    //     a.cfg:7:1: 'server.word' has no '=' and no entry here takes bare words
    //     a.cfg:9:1: '}' closes no section
    //     a.cfg:4:8: 'map' is not a section: its value must begin with '{'
    //     a.cfg:4:8: 'a.b.c' is nested deeper than 256 levels
    //     a.cfg:5:9: 'color': not a colour          (the text a function gave Set_Parse_Error_Generic)
    //     a.cfg:5:9: 'color': the value function gave: value too large   (its other results)
    //     a.cfg:5:9: out of memory for the value of 'note'
    //     a.cfg:5:9: the stream failed to read here
    //     a.cfg:5:9: the abort function stopped the parse
    //     a.cfg:3:1: unknown item 'server.widht'; did you mean 'width'?   (Parse_Strict_Unknown)
    //     a.cfg:10:8: 'server.map' is given 9 times; 'maps' holds 8     (zeltable.h's arrays)
    //     a.cfg:10:8: 'server.map' is not read: the record counts 'maps' below 0 or above 8
    //     a.cfg:2:8: 'server.map' = harbour is no section
    //     a.cfg:5:12: 'server.map[2].rounds' = 0 is below its minimum of 1   (in an element)
    // A limit is shown as the entry holds it, an integer in decimal and a float in the
    // shortest text that reads back as it (for a number beyond what its type holds with no
    // limit of the entry's own, the type's: 2147483647, 4294967295 for a UInt or a hex word, FLT_MAX);
    // list words up to 8, then "...". A word value runs on through a '}' written right after
    // it, so that the brace closes nothing: where the end of input leaves a section open and a
    // word value read inside the open sections ended in '}' (the latest such word), and where
    // a word is refused that its entry would take without the braces it ends with (a number
    // word with Parse_Strict_Numbers, a bool or list word), inside a section, the message ends
    // with "; the '}' at LINE:COLUMN belongs to the word '...': put a space before it". A
    // value function's or a container's error is placed at its item's value, a bare-word
    // function's at its word, a before or after function's where the reader stood when the
    // function returned (a default's: at the end of its section).
    // The detail is recorded when the error happens, and stays until the next Parse from
    // outside a parse, a SetResult or ParseClose. Where nothing failed, for Parse_OK and for
    // Parse_Error_EOF (the normal end of the top level, the object's result after a clean read
    // to the end, which GetErrorString still gives its message for), the text is empty. For
    // another result it has no detail for (a result set with SetResult, a write the stream
    // refused), or when there was no memory to record one, the plain form "FILE:LINE: " and the
    // message of GetErrorString is written. A record WriteRecord refuses, and a line the
    // writers had no memory for, have a detail of their own (see WriteRecord); an open that
    // failed made no object, and ParseOpenFailureText tells why.
    // A place whose column the reader cannot tell is "FILE:LINE: ...": the value of a function
    // that read on more than 2048 bytes past it before it failed (whatever the stream, though a
    // memory stream could still tell it), or any place in a stream that starts to offer a read
    // area only after its first Read. The buffer rules are
    // GetErrorString's: never more than size bytes, always terminated, nothing for size 0; a
    // text cut to fit ends with "..." on a whole character and a whole escape.
    //
    //     char text[512];
    //     parser->GetErrorDetail(text, sizeof text);   // "a.cfg:8:15: 'max_players' = 9000 ..."
    ZELPARSE_API void GetErrorDetail(char* buffer, uint64_t size) const;

    // Record the name (or, for Generic, the caller's message text) shown in the message and
    // return the code; only the first name recorded in the object's life is kept. None of
    // them changes mResult or sErrorCode: the code is stored when it is returned to the parse.
    ZELPARSE_API ParseResult Set_Parse_Error_Required(const char* name);
    ZELPARSE_API ParseResult Set_Parse_Error_Multiple(const char* name);
    ZELPARSE_API ParseResult Set_Parse_Error_Generic(const char* text);

    // Output options, changeable at any time.
    ZELPARSE_API void SetVerbose(bool verbose);       // false sets Parse_Quiet
    ZELPARSE_API void SetWriteNewLine(bool newLine);  // false sets Parse_No_New_Line
    ZELPARSE_API void SetSlashComments(bool slash);   // true sets Parse_Slash_Comments

    // The writers' printf-style members have their formats checked by the compiler.
#if defined(__GNUC__)
#define ZELPARSE_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define ZELPARSE_PRINTF(fmt, first)
#endif

    // ---- Writing ------------------------------------------------------------------------
    //
    // Every writer returns true while the object's result (mResult) is Parse_OK. The first
    // write the stream refuses sets Parse_Error_Write (a line too long for the stack that finds
    // no memory of its size, Parse_Error_Memory, with a detail that names its item or section:
    // "a.cfg: out of memory writing the line of 'name'"), and from then on nothing more is
    // written (WriteData with a text and WriteComment's text are the one exception), so a
    // whole run of writes is tested once, at the end or at ParseClose. Any other result left
    // in the object, by a reader or by SetResult, stops the writers too.
    //
    //     ParseObject* out = ParseOpenWriteFile("settings.cfg");
    //     out->WriteHeader("demo settings");         // "#demo settings" and "#Date: ..."
    //     out->WriteItem("width", 640);              // width = 640
    //     out->WriteItem("title", "Main view");      // title = {Main view}
    //     out->BeginSection("window");               // window = {
    //     out->WriteItemBool("visible", true);       //     visible = True
    //     out->EndSection();                         // }
    //     if (ParseClose(out) != Parse_OK) { /* the old settings.cfg is as it was */ }
    //
    // Layout: sections are indented with one tab per level and followed by an empty line,
    // both left out with SetVerbose(false); SetWriteNewLine(false) writes one space for the
    // line end of text items, section brackets and comments (numeric and bool items, the
    // header and the wrap of long braced strings keep CR LF). String values are written bare
    // when they can be, else in braces with backslash escapes, so that ReadString gives back
    // the same bytes; a long braced string is broken with a CR LF as soon as more than 200
    // columns stand since its brace or its last break (the reader drops these line ends).

    // One tab per open section (none with Parse_Quiet).
    ZELPARSE_API bool Indent();
    // The line end: CR LF, or one space with Parse_No_New_Line.
    ZELPARSE_API bool WriteNewLine();
    // One byte, as it is.
    ZELPARSE_API bool WriteData(char c);
    // The text as it is, with one Write. Written even after a failure (and the result stays
    // what it was); a refused or short Write sets Parse_Error_Write. A null text writes
    // nothing.
    ZELPARSE_API bool WriteData(const char* text);
    // The text as it is, never braced. A null text writes nothing.
    ZELPARSE_API bool WriteToken(const char* text);
    // The text as a string value: bare, braced with escapes ("a b" gives {a b}), or {} for
    // the empty text and for null.
    ZELPARSE_API bool WriteString(const char* text);
    // length bytes, NUL bytes included, always braced with escapes; {} for none.
    ZELPARSE_API bool WriteRawData(const void* data, uint64_t length);
    // The formatted text as a string value, like WriteString. The text is formatted into
    // 1024 bytes: a longer one is not cut but refused, with Parse_Error_Write.
    ZELPARSE_API bool WriteVString(const char* format, va_list args);
    ZELPARSE_API bool WriteStringVa(const char* format, ...) ZELPARSE_PRINTF(2, 3);
    // The formatted text as it is, never braced; the two names are one operation.
    //     out->WriteDataVa("%d %d", x, y);   // 3 4
    ZELPARSE_API bool WriteDataVa(const char* format, ...) ZELPARSE_PRINTF(2, 3);
    ZELPARSE_API bool WriteTokenVa(const char* format, ...) ZELPARSE_PRINTF(2, 3);

    // name = value and a CR LF, indented. Integers as printf's "%d", "%u", "%ld", "%lu",
    // "%lld" and "%llu" write them: every integer type has its overload, int64_t and size_t
    // included on every platform. A double as "%g" writes it when that reads back as the same
    // double, else with as many more significant digits as it needs, up to 17 ("%.7g" to
    // "%.17g": 0.1234567 and 123456789 stay whole); always with a dot for its decimal point,
    // whatever the locale. The infinities are written +inf and -inf and a NaN +nan (-nan with
    // its sign bit), words that Parse reads back into a Float entry. A text as WriteString
    // writes it, ended by WriteNewLine. A null name is written as the empty text.
    ZELPARSE_API bool WriteItem(const char* name, int value);
    ZELPARSE_API bool WriteItem(const char* name, unsigned int value);
    ZELPARSE_API bool WriteItem(const char* name, long value);
    ZELPARSE_API bool WriteItem(const char* name, unsigned long value);
    ZELPARSE_API bool WriteItem(const char* name, long long value);
    ZELPARSE_API bool WriteItem(const char* name, unsigned long long value);
    ZELPARSE_API bool WriteItem(const char* name, double value);
    ZELPARSE_API bool WriteItem(const char* name, const char* value);
    // name = True or name = False and a CR LF; with a default, nothing when value equals it.
    ZELPARSE_API bool WriteItemBool(const char* name, bool value);
    ZELPARSE_API bool WriteItemBool(const char* name, bool value, bool defaultValue);
    // name = and the formatted text as WriteVString writes it.
    //     out->WriteItemStringVa("title", "View %d", 2);   // title = {View 2}
    ZELPARSE_API bool WriteItemVString(const char* name, const char* format, va_list args);
    ZELPARSE_API bool WriteItemStringVa(const char* name, const char* format, ...) ZELPARSE_PRINTF(3, 4);

    // name = { and a line end; the items that follow are one level deeper. The section
    // counts as open (mDepth) even when the write fails, so ParseClose sees what the calls
    // describe. BeginWriteItem is the same operation, for a braced value whose content the
    // caller writes with the primitives above and ends with EndWriteItem (no line end after
    // the last piece).
    //     out->BeginWriteItem("points");   // points = {
    //     out->WriteToken("1 2 3");        // 1 2 3
    //     out->EndWriteItem();             // }
    ZELPARSE_API bool BeginSection(const char* name);
    ZELPARSE_API bool BeginWriteItem(const char* name);
    // CONTAINER, a space, then as BeginSection.
    ZELPARSE_API bool BeginContainer(const char* name);
    // The closing brace, indented, and a line end; then an empty line unless Parse_Quiet.
    // EndContainer is the same operation.
    ZELPARSE_API bool EndSection();
    ZELPARSE_API bool EndContainer();
    // A line end that ends the caller's content, then as EndSection.
    ZELPARSE_API bool EndWriteItem();

    // A comment line: indentation, "#" (or "// " with Parse_Slash_Comments), the text as it
    // is, a line end. The text (and the "// ") is written even after a failure.
    ZELPARSE_API bool WriteComment(const char* text);
    // Two comment lines and two empty lines, never indented, always "#" and CR LF:
    // "#" and the text, then "#Date: " and the local date and time as the platform's ctime
    // gives it, with its line feed (a day of one digit after a space with glibc, "Jan  4", and
    // after a zero with the Windows C runtime, "Jan 04").
    ZELPARSE_API bool WriteHeader(const char* text);

    // The record as the text that the same table reads back: Parse(table, record) of it
    // gives the record again. Every entry in table order, with the writers above, under the
    // name as the entry spells it:
    //   Bool     True or False, after its invert bit; any nonzero value is true.
    //   Bit      True when every bit of its mask is set, after its invert bit; else False.
    //   Int      in decimal; UInt in decimal from its unsigned bits.
    //   Hex      0x and the upper-case digits of its unsigned bits (0xFF8800).
    //   Float    of size 8 as WriteItem writes a double; of size 4 with the fewest of 6 to 9
    //            significant digits that read back as the same float (FLT_MAX as
    //            3.4028235e+38). The non-finite ones as +inf, -inf, +nan and -nan: a NaN
    //            reads back as the quiet NaN of its sign, without its payload.
    //   String   fixed or dynamic, as WriteItem writes a text; a null dynamic string is left
    //            out.
    //   List     its word.
    //   Table    named: a section, its entries from its own record (data2), or from the
    //            current one when that is null; merged (nameless): its entries inline, from
    //            the current record, which is where the reader stores them.
    // Numbers, bools, hex and list words end with CR LF, as numeric items do. A value is
    // written as the record holds it, also outside the entry's limits (the read reports it
    // then: within the limits of its type every value reads back), and a Parse_Flag_Default entry also
    // when it holds its default: a record is written whole, each entry once. Callback and
    // Container entries, named or not (the catch-all and the bare-word entry among them), go
    // to write, and nothing is written for them without it; nameless entries of the other
    // types, which no item can name, and entries of no known type are left out, and so is an
    // entry that ignores its item (Parse_Callback_Ignore), which write never sees.
    //   Order: an entry goes where the table lists it, except a Parse_Flag_Required entry
    //   listed after an entry of higher order (above 0): it goes just before the first such
    //   entry, lowest order first, so that the read's order check finds it given.
    //   Refused with Parse_Error_Write, with nothing written for the entry nor after it:
    //   a List index that no word reads back as (outside the list; a word that an earlier
    //   one equals without regard to case; an empty word, or one holding whitespace or '=',
    //   which GetToken cannot give back whole; a word longer than 1023 bytes, which the
    //   parse reads cut, as another word or none); a fixed string whose capacity holds no
    //   terminating zero; a Bit, Bool, Int, UInt, Hex or List entry of a size other than 1,
    //   2 or 4, a Float of a size other than 4 or 8 (the reader stores nothing into those);
    //   a value entry at a level whose record is null. Sections nested deeper than the
    //   reader reads (Parse_Max_Depth levels, the top one and the sections open around the
    //   record included; merged tables are no levels), or tables merged that deep, end with
    //   Parse_Error_Corrupt: a table that holds itself ends so.
    //   After a refusal (and after a write function that returned false without a result of
    //   its own, Parse_Error_Abort) GetErrorDetail names the entry by its path from the
    //   record's table (a WriteRecord that a write function makes for its entry goes on from
    //   that entry's path) and the reason, after the file's name, with no line:
    //       bad.cfg: 'server.mode' = 5 has no word in its list (slow, fast)
    //       bad.cfg: 'server.mode' = 2 has the word SLOW, which reads back as 0, Slow (...)
    //       bad.cfg: 'server.title' holds no terminating zero in its 64 bytes
    //       bad.cfg: 'server.port' is an Int entry of 8 bytes: it must have 1, 2 or 4
    //       bad.cfg: 'points': the write function stopped the record
    //   GetErrorString's message is "Error writing file 'bad.cfg'" as for any failed write.
    // Returns true while the result is Parse_OK, like every writer; a null table writes
    // nothing. mDepth is as it was before the call, after a failure too.
    //
    //     out->WriteRecord(kSettingsTable, &settings);   // width = 640, scale = 1.5, ...
    ZELPARSE_API bool WriteRecord(const ParseVar* table, const void* record, ParseWriteProc write = nullptr);

    // ---- Reading characters -------------------------------------------------------------
    //
    // For a caller's own value functions and for callers that read text of their own. A
    // character is a byte as 0 to 255, or -1 at the end of input: the end of the stream, a
    // failed read, or the byte 0x04 (reading goes on after a 0x04 in the middle of a stream;
    // after a failed read every read gives -1, and the stream is not asked again).
    // Every line end, CR LF, a lone LF or a lone CR, comes out as one line feed (10), and the
    // line number moves on when it is read; the progress function (ParseSetMeter) is called
    // at every line end read, before the line number moves on.
    //
    //     int c;
    //     while ((c = parser->ReadChar()) != -1) { ... }

    // The next character. Most characters of a buffered stream (every file ParseOpenFile
    // opens, and a ZelMemIO) come straight from its buffer, without a call.
    ZELPARSE_INLINE_API int ReadChar() {
        if (mPushCount == 0) {
            int c = mIO->TakeBufferedByte();
            if (c > '\r') return c;
            return FinishReadChar(c);
        }
        return FinishReadChar(-1);
    }
    // The character ReadChar would give next, left unread. A line end peeked leaves the line
    // number as it was but calls the progress function (and again when it is read).
    ZELPARSE_API int PeekChar();

    // ---- Reading tokens, strings and lines ----------------------------------------------
    //
    // Whitespace is the six bytes space, tab, line feed, vertical tab, form feed and carriage
    // return, whatever the locale. Each reader that fills a buffer takes the buffer's size in
    // bytes with the terminating zero included, stores at most size - 1 bytes and terminates
    // them. A size of 0 never writes into the buffer: the reader reads exactly what it would
    // read with any other size and stores nothing, not even the terminator (ReadString still
    // counts the value, so a size of 0 measures it). None of them sets the result (mResult).

    // Skips whitespace, line ends included. Parse_OK with the next character not whitespace,
    // Parse_Error_EOF at the end of input.
    ZELPARSE_API ParseResult SkipWhitespace();

    // Skips whitespace, then reads a token: the bytes up to the next whitespace or '=', or to
    // the end of input. Braces do not end a token. A line feed or '=' that ends it is left to
    // be read next; other whitespace is consumed. A longer token is cut to size - 1 bytes and
    // the rest of it consumed, without any sign. Parse_Error_EOF, with the buffer untouched,
    // when the input ends before a token.
    //
    //     char token[64];
    //     parser->GetToken(token, sizeof token);   // "abcdef=1" gives "abcdef", '=' next
    ZELPARSE_API ParseResult GetToken(char* buffer, uint64_t size);

    // Reads a string value starting at the next character (call SkipWhitespace first):
    // a braced string {...} decoded (\b \t \n \r, \ooo octal, \ before a byte 0x80 to 0x9F
    // for that byte less 0x80, \ before any other byte for that byte; raw line ends dropped),
    // or a bare word, which runs up to whitespace, '{' or '}' (left to be read next). The
    // whole value is read whatever the size; count, when not null, gets the number of value
    // bytes, stored and dropped, so the value fitted when *count < size. The end of input
    // ends a bare word without an error (before it, the empty string). A braced value that
    // the end of input cuts off, the byte 0x04 included, gives Parse_Error_Unexpected_EOF, and
    // a value a failed read ends, braced or bare, Parse_Error_Invalid_File: in both, what was
    // read is stored, terminated and counted. Parse_Error_String for a raw '{' inside braces:
    // what was stored is terminated, the count is 0 and the '{' is left to be read next.
    //
    //     char value[256];
    //     uint64_t length;
    //     parser->ReadString(value, sizeof value, &length);   // "{Main view}" gives 9 bytes
    ZELPARSE_API ParseResult ReadString(char* buffer, uint64_t size, uint64_t* count = nullptr);

    // Reads the bytes of a line as they are, without its line end. When the buffer fills
    // before the line ends, the rest of the line is left for the next call (a line of exactly
    // size - 1 bytes is read whole, its line end with it); a size of 1 stores the empty
    // string. Parse_Error_EOF, with the buffer untouched, at the end of input.
    ZELPARSE_API ParseResult ReadLine(char* buffer, uint64_t size);

    // ---- Parsing with a table -----------------------------------------------------------

    // Reads items from the current position against the table and stores their values into
    // the record: to the end of input at the top level, or, when called from a table's own
    // function inside a block, through the block's closing brace. Returns the first error, or
    // Parse_OK (the end of input after a complete item at the top level is Parse_OK here,
    // while GetResult keeps Parse_Error_EOF unless a default was stored at the end). The end
    // of input inside a section, a braced value or a block that a comment opens is
    // Parse_Error_Unexpected_EOF at every level (a balanced block in a comment is skipped with
    // it, so one '#' comments out a whole section); a failed read of the stream ends the parse
    // with Parse_Error_Invalid_File wherever it comes. GetErrorString gives the message. The
    // dynamic strings the record points at are valid until ParseClose of this parser, also
    // when the parse fails. The table is left ready for the next parse.
    //
    //     Settings settings{};
    //     if (parser->Parse(kSettingsTable, &settings) != Parse_OK) {
    //         char message[256];
    //         parser->GetErrorString(message, sizeof message);
    //         // "Value too large for item: file 'settings.cfg', line 4"
    //     }
    ZELPARSE_API ParseResult Parse(ParseVar* table, void* record);

private:
    ParseObject();
    ParseObject(const ParseObject&) = delete;

    // The rest of ReadChar: c is a byte up to 13 it took from the buffer, or -1 when it took
    // none (the push-back stack holds something, or the buffer is empty). Called from the
    // inline ReadChar, so it is exported.
    ZELPARSE_API int FinishReadChar(int c);

    // The library makes every object through this struct, as a larger object of its own whose
    // further state (the reader's place, the error detail, the streams it owns, ...) callers
    // never see; the readers, the parse loop and the writers work on the public fields. (The
    // openers themselves are no friends: on Windows a friend declaration of an exported
    // function drops its dllimport.)
    friend struct ParseObjectInternal;
};

// True when a string value of count bytes must be written in braces: it holds a space, a
// brace, a backslash or a byte below 0x20. False for no bytes (the writer writes "{}") and
// for a null pointer.
ZELPARSE_API bool NeedsBraces(const char* data, uint64_t count);

// A new object reading the file; null with sErrorCode Parse_Error_Open when the file cannot be
// opened (or is a folder, or its path is null or 1024 bytes or longer), Parse_Error_Memory
// without memory; ParseOpenFailureText then tells the calling thread which it was.
ZELPARSE_API ParseObject* ParseOpenFile(const ZelPath* path);
// A new object writing the file. The bytes go to a new file in the target's folder, made
// under a name of its own; ParseClose puts it in the target's place after a clean result
// only, so the old file stays as it was until then and after any failure. The target is
// fixed when the object is opened: the file the path names then, as an absolute path, with
// symbolic links followed (a link stays a link; the file it leads to is replaced). The new
// file gets the old one's permission bits (and its owner and group where the system lets a
// file be given away), or those of any new file (0666 less the umask). A target that is no
// regular file (a device, a pipe) and a file whose folder takes no new file are written in
// place, as a truncating open writes them, and never removed. Failures as for ParseOpenFile:
// Parse_Error_Open also for a folder, a missing folder and a file that may not be written.
ZELPARSE_API ParseObject* ParseOpenWriteFile(const ZelPath* path);

// The same, with the reason in *reason (Parse_OK with an object), when reason is not null;
// sErrorCode is left alone, so that threads opening at once each learn their own reason.
ZELPARSE_API ParseObject* ParseOpenFile(const ZelPath* path, ParseResult* reason);
ZELPARSE_API ParseObject* ParseOpenWriteFile(const ZelPath* path, ParseResult* reason);

extern "C" {

ZELPARSE_API ParseObject* ParseOpenFile(const char* path);
ZELPARSE_API ParseObject* ParseOpenWriteFile(const char* path);
// The text forms with the reason: C functions cannot share a name, so these take their own.
// Use them where another thread may open at the same time.
ZELPARSE_API ParseObject* ParseOpenFileResult(const char* path, ParseResult* reason);
ZELPARSE_API ParseObject* ParseOpenWriteFileResult(const char* path, ParseResult* reason);

// Why the calling thread's latest open (any form of ParseOpen, ParseOpenFile or
// ParseOpenWriteFile) returned null, as a short fixed text; the empty text when it returned an
// object. Each thread has its own, so that it holds while other threads open. For a file the
// system refused it is the system's reason (errno; on Windows the C runtime's, from
// GetLastError): "no such file", "it is a folder", "no permission", "no such folder" (for
// writing), "the file system is read-only", "too many open files", ..., and "the system
// refused to open it" for a reason it has no text for; else "out of memory", "no path given",
// "no stream given" or "the path is 1024 bytes or longer". The text stays valid for the life
// of the process.
//
//     ParseObject* parser = ParseOpenFile("settings.cfg");
//     if (!parser)
//         std::printf("%s: %s\n", ParseResultText(ParseObject::sErrorCode), ParseOpenFailureText());
//         // "could not open the file: no such file"
ZELPARSE_API const char* ParseOpenFailureText(void);

// A short fixed text for a result code, without an object, its file or its line: "no error",
// "could not open the file", "out of memory", "value too large", ... (GetErrorString's
// message has the file and the line). A code outside the enumeration (a caller's SetResult may
// store one) gives "unknown result code". The texts stay as they are from version to version
// and valid for the life of the process.
ZELPARSE_API const char* ParseResultText(ParseResult result);

// Releases the object and everything it owns and returns its final result: mResult,
// Parse_Error_Write when the owned stream could not write what it buffered, and
// Parse_Error_Corrupt when sections or table levels are still open. For a file written
// through ParseOpenWriteFile, a clean result puts the new file in the target's place: it is
// flushed to the disk, given its permission bits and renamed over the target, and the folder
// is flushed; a failure of any of these is Parse_Error_Write, and leaves the old file as it
// was (when only the folder's flush failed, the new file is in place). After an error the new
// file is removed and the target never touched; what was written in place is left as it is.
// A null object gives Parse_OK.
ZELPARSE_API ParseResult ParseClose(ParseObject* parser);

// Install (or, with a null function, remove) the abort and progress functions.
ZELPARSE_API void ParseSetAbort(ParseObject* parser, ParseAbortProc proc, void* data);
ZELPARSE_API void ParseSetMeter(ParseObject* parser, ParseMeterProc proc, void* data);
// False sets Parse_Quiet: no indentation and no blank line after a section.
ZELPARSE_API void ParseSetVerbose(ParseObject* parser, bool verbose);
// The Parse_Strict_ bits the object's parses read with, from then on; other bits are ignored.
// 0, the default, reads every text as before.
ZELPARSE_API void ParseSetStrict(ParseObject* parser, uint32_t flags);

}  // extern "C"

#endif  // ZELPARSE_H
