// zelparse.h - read and write the zelparse configuration text format.
//
// A ParseObject reads or writes one text through a stream (zelio.h). Create it over a file
//
//     ParseObject* parser = ParseOpenFile("settings.cfg");
//     if (!parser) { /* ParseObject::sErrorCode says why: Parse_Error_Open, _Memory */ }
//
// or over a stream of your own (it stays yours: ParseClose neither closes nor destroys it)
//
//     ZelMemIO text("width = 640\r\n", 13);
//     ParseObject* parser = ParseOpen(&text);
//
// and end it with ParseClose, which releases everything the object owns and returns the final
// result. A file written through ParseOpenWriteFile whose result is an error (a failed write,
// a section left open) is removed by ParseClose.
//
//     char message[256];
//     parser->GetErrorString(message, sizeof message);   // "Corrupt file: 'a.cfg', line 3"
//     ParseResult result = ParseClose(parser);
//
// Nothing is thrown and nothing is logged: every failure is a ParseResult.
#ifndef ZELPARSE_H
#define ZELPARSE_H

#include <cstdint>

#include "zelio.h"

// Result codes. Each has a message; GetErrorString fills in the file, the line and the name.
enum ParseResult : int32_t {
    Parse_OK = 0,                    // (no message)
    Parse_Error_EOF = 1,             // "Unexpected end of file '%s'"; the normal end of the top level
    Parse_Error_Open = 2,            // "Could not open file '%s'"
    Parse_Error_Invalid_File = 3,    // "Invalid file '%s'" (for callers; the library never raises it)
    Parse_Error_Memory = 4,          // "Out of memory parsing file '%s', line %d"
    Parse_Error_Corrupt = 5,         // "Corrupt file: '%s', line %d"
    Parse_Error_Write = 6,           // "Error writing file '%s'"
    Parse_Error_Too_Small = 7,       // "Value too small for item: file '%s', line %d"
    Parse_Error_Too_Large = 8,       // "Value too large for item: file '%s', line %d"
    Parse_Error_Bool = 9,            // "Value must be either TRUE or FALSE: file '%s', line %d"
    Parse_Error_Binary = 10,         // "Value must be either 1 or 0: file '%s', line %d" (for callers)
    Parse_Error_List = 11,           // "Value not legal for this list item: file '%s', line %d"
    Parse_Error_String_Length = 12,  // "String value too long: file '%s', line %d"
    Parse_Error_Number = 13,         // "Value not a valid number: file '%s', line %d"
    Parse_Error_Unexpected_EOF = 14, // "Unexpected end of file '%s'"
    Parse_Error_String = 15,         // "Invalid string: file '%s', line %d"
    Parse_Error_Required = 16,       // "Required argument '%s' missing or out of order: file '%s', line %d"
    Parse_Error_Abort = 17,          // "User Abort"
    Parse_Error_Multiple = 18,       // "Multiple instances of '%s' found: file '%s', line %d"
    Parse_Error_Unsupported = 19,    // "Unsupported option: file '%s', line %d"
    Parse_Error_Generic = 20,        // "%s in file '%s', line %d", with the caller's own text
};

// Bits of ParseObject::mFlags.
constexpr uint32_t Parse_Own_Stream = 0x1;          // ParseClose closes and destroys the streams
constexpr uint32_t Parse_Write_File = 0x20;         // ParseClose removes the file after an error
constexpr uint32_t Parse_Quiet = 0x1000;            // writers leave out indentation and blank lines
constexpr uint32_t Parse_Slash_Comments = 0x10000;  // comments are written with "// "
constexpr uint32_t Parse_No_New_Line = 0x20000;     // line ends are written as one space

class ParseObject;

// A new object over the caller's stream, which must outlive it; null without memory
// (sErrorCode Parse_Error_Memory) or for a null stream (Parse_Error_Open). Messages name the
// stream by its ClassName, cut to 1023 bytes.
ZELPARSE_API ParseObject* ParseOpen(ZelIO* stream);

// Called before every item at every nesting level; a nonzero return ends the parse with
// Parse_Error_Abort.
typedef int32_t (*ParseAbortProc)(ParseObject* parser, void* data);

// Called at every line end read, before the line number moves on, with the percentage of the
// stream read so far, or -1 when the stream has no size. The return value is ignored.
typedef int32_t (*ParseMeterProc)(ParseObject* parser, void* data, int32_t percent);

// The parser and writer object. Objects come only from the open functions below and end only
// in ParseClose. The fields are public so that a caller's own functions can look at the state;
// they are the library's to change.
class ParseObject {
public:
    ZelIO* mIO;                  // the stream every byte goes through
    uint32_t mFlags;             // Parse_Own_Stream, Parse_Write_File, Parse_Quiet, ...
    uint64_t mLineNumber;        // current line, 1 for the first
    int32_t mPushCount;          // characters on the push-back stack
    int32_t mPushBack[10];       // the push-back stack; the last pushed is read first
    int32_t mDepth;              // table levels being parsed, sections being written
    char* mErrorName;            // the first name recorded by a Set_Parse_Error_ member, owned
    ParseAbortProc mAbortProc;
    void* mAbortData;
    ParseMeterProc mMeterProc;
    void* mMeterData;
    char mFileName[1024];        // the name messages show: the path, or the stream's class name
    ParseResult mResult;         // the current result
    uint64_t mFileSize;          // the stream's size at open; 0 when it has none

    // The result of the latest object creation, finished parse level or failed open, on any
    // thread. It is the only report of why an open function returned null.
    ZELPARSE_API static ParseResult sErrorCode;
    // For callers; the library never reads or writes it.
    ZELPARSE_API static double sDefaultDouble;

    // Does nothing: ParseClose releases what the object owns.
    ZELPARSE_API ~ParseObject();

    // Copies every field, pointers included: both objects then share the stream, the recorded
    // name and the callbacks, and at most one of them may be passed to ParseClose.
    ZELPARSE_API ParseObject& operator=(const ParseObject& other);

    ZELPARSE_API ParseResult GetResult() const;
    // Sets mResult only. Setting Parse_OK lets the writers write again after a write error.
    ZELPARSE_API void SetResult(ParseResult result);
    // Sets the object's mResult when the object is not null, and sErrorCode in every case.
    ZELPARSE_API static void SetResult(ParseObject* parser, ParseResult result);

    ZELPARSE_API uint64_t GetLineNumber() const;

    // Writes the message for mResult into buffer, never more than size bytes, always
    // terminated when size is at least 1; with size 0 the buffer is not touched. A non-null
    // name is shown in place of the recorded one for this message. When the message does not
    // fit, the shorter "Parse error number <code> <file> <line>" is written if it fits, and
    // "Parse error" cut to the buffer otherwise.
    //
    //     char text[256];
    //     parser->GetErrorString(text, sizeof text);
    //     // "Value too large for item: file 'a.cfg', line 7"
    ZELPARSE_API void GetErrorString(char* buffer, uint64_t size, const char* name = nullptr) const;

    // Record the name (or, for Generic, the caller's message text) shown in the message and
    // return the code; only the first name recorded in the object's life is kept. None of
    // them changes mResult or sErrorCode: the code is stored when it is returned to the parse.
    ZELPARSE_API ParseResult Set_Parse_Error_Required(const char* name);
    ZELPARSE_API ParseResult Set_Parse_Error_Multiple(const char* name);
    ZELPARSE_API ParseResult Set_Parse_Error_Generic(const char* text);

    // Output options, changeable at any time.
    ZELPARSE_API void SetVerbose(bool verbose);          // false sets Parse_Quiet
    ZELPARSE_API void SetWriteNewLine(bool newLine);     // false sets Parse_No_New_Line
    ZELPARSE_API void SetSlashComments(bool slash);      // true sets Parse_Slash_Comments

private:
    ParseObject();
    ParseObject(const ParseObject&) = delete;
    ParseResult RecordErrorName(const char* name, ParseResult code);

    // Makes the objects for ParseOpen. (ParseOpen itself is no friend: on Windows a friend
    // declaration of it would drop its dllimport.)
    friend struct ParseObjectFactory;
};

// A new object reading the file; null with sErrorCode Parse_Error_Open when the file cannot be
// opened (or its path is null or 1024 bytes or longer), Parse_Error_Memory without memory.
ZELPARSE_API ParseObject* ParseOpenFile(const ZelPath* path);
// A new object writing the file, created or truncated; failures as for ParseOpenFile.
ZELPARSE_API ParseObject* ParseOpenWriteFile(const ZelPath* path);

extern "C" {

ZELPARSE_API ParseObject* ParseOpenFile(const char* path);
ZELPARSE_API ParseObject* ParseOpenWriteFile(const char* path);

// Releases the object and everything it owns and returns its final result: mResult,
// Parse_Error_Write when the owned stream could not write what it buffered, and
// Parse_Error_Corrupt when sections or table levels are still open. A file written through
// ParseOpenWriteFile is removed when that result is an error. A null object gives Parse_OK.
ZELPARSE_API ParseResult ParseClose(ParseObject* parser);

// Install (or, with a null function, remove) the abort and progress functions.
ZELPARSE_API void ParseSetAbort(ParseObject* parser, ParseAbortProc proc, void* data);
ZELPARSE_API void ParseSetMeter(ParseObject* parser, ParseMeterProc proc, void* data);
// False sets Parse_Quiet: no indentation and no blank line after a section.
ZELPARSE_API void ParseSetVerbose(ParseObject* parser, bool verbose);

}  // extern "C"

#endif  // ZELPARSE_H
