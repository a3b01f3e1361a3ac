// zeldoc.h - a text of the zelparse format as a document: load it, find and change values, save
// it with every other byte as it was.
//
// A document keeps the whole text: its items, sections, comments and bare words as a tree, and
// the text between them (whitespace, blank lines, line ends of every kind, a UTF-8 byte-order
// mark). Saving a document that nothing changed writes back every byte it was loaded from.
//
//     ParseResult result;
//     ParseDocumentPtr doc(ParseDocumentLoadFile("settings.cfg", nullptr, nullptr, &result));
//     if (!doc) { /* result says why: Parse_Error_Open, _Memory, _Invalid_File */ }
//     char width[64];
//     ParseDocumentGet(doc.get(), "window.width", width, sizeof width, nullptr);  // "640"
//     ParseDocumentSet(doc.get(), "window.title", "Main view", 9);  // title = {Main view}
//     result = ParseDocumentSaveFile(doc.get(), "settings.cfg");    // atomically, as ParseClose
//     // doc frees the document as it goes (ParseDocumentPtr, ParseDocumentFree)
//
// How the text is read. A document's items, values and faults are, for every text, those of a
// generic parse: Parse with one catch-all entry (Parse_Flag_Any_Name) at every level, which
// takes each value as a section when it is one and as a string (ReadString) otherwise. A token
// followed by '=' is an item's name; a token beginning with "#" or "//" is a comment to the end
// of its line (a balanced block in it is part of it, and a backslash hides the character after
// it, a line end too); a token beginning with '}' closes the section (the whole token: "}}"
// closes one); any other token is a bare word, and the keyword CONTAINER among them is kept as
// a word of its own. A value is a bare word (from its first byte up to whitespace, '{' or '}')
// or a braced value. A braced value is a section
//   - after the keyword CONTAINER, whatever it holds;
//   - when its content read as a section's items, through the token that closes it, has no
//     fault of the text's structure (below): empty content, and content of whitespace and
//     comments alone, among them; a braced value inside it is itself a section or a string by
//     this same rule, and a string's own fault (a raw '{') is not one of the section's;
//   - whatever depth it stands at: a section whose elements would stand deeper than
//     Parse_Max_Depth levels is the parse's fault there, at its '{', and its text is kept as
//     an item's value; a braced value nested more than twice that deep is taken for a string.
// Otherwise it is a string, through its first '}' that no backslash hides, decoded as
// ReadString decodes it (an octal escape takes the two characters after its first digit,
// whatever they are). So {Main view}, {1 2 3} and {x = 1 AND y = 2} are strings, and {x = 1},
// {} and braces around comment lines alone are sections, also where a program's table reads such a value as a
// string: a value set whose braced text reads so loads as a section. The end of the text right after a word,
// or after a name and its '=', ends the reading there, as it ends a parse: the word or item is not read (a
// warning says so), and its bytes belong to the text after the last element.
//
// Faults. Loading never stops at a fault: it notes each one, reads on, and keeps every byte in
// the tree. The faults are those a generic parse reports for the text, with its codes, places
// and words (the first of them is the one such a parse stops at): a word without '=' (other
// than CONTAINER), a '}' that closes nothing, the end of the text inside a section (with the
// line the section opened on), inside a braced value or inside a block of a comment, a raw '{'
// inside a braced string, sections nested deeper than Parse_Max_Depth levels;
// and, as signs of a file that is no text, a NUL byte and a byte 0x04 before the end (which
// ends the input for the readers: the bytes after it are kept, not read). Each has a result
// code and a message in the form GetErrorDetail gives (the first 10000 of them; one more fault
// then tells how many followed, at the place of the first of those):
//     settings.cfg:14:1: end of file inside section 'server.map' opened at line 9
// What is legal but likely a mistake is a warning (ParseDocumentWarning), never a fault.
//
// Paths. A path names an item by its sections from the top, with '.' between the names:
// "window.x". Names are compared without regard to ASCII case, as a parse compares them. A
// name given more than once is taken by its position from 0 in brackets: "layers[2].name" is
// the name item of the third layers section; without brackets, the first.
//
// Nothing is thrown and nothing is logged: every failure is a ParseResult. A document serves
// one thread at a time; separate documents may be used on any threads at once.
//
// Const. A function takes the document const when it leaves its text and its tree as they are:
// Get, Find, Root, the faults, the error, the saves and ParseDocumentWrite do, and a program
// holding a const document may call them. Get and the saves still note their outcome in it, for
// ParseDocumentError to tell, so const does not make a document one that threads may share:
// the one-thread rule holds for the const functions too.
//
// Linkage. This header is C++, as zelparse.h is (its ParseObject and ZelIO are classes, and
// ParseDocumentPtr is a std::unique_ptr), so no C program can include it, and its functions
// have C++ linkage, as ParseOpen and the ParseObject members do: exported under their mangled
// names, on Linux and in the DLL alike.
#ifndef ZELDOC_H
#define ZELDOC_H

#include <cstdint>
#include <memory>

#include "zelparse.h"

struct ParseDocument;  // a loaded text
struct ParseNode;      // one element of it: an item, a section, a comment or a bare word

// What a node is.
enum : int32_t {
    Parse_Node_Item = 1,     // name = value, the value a bare word or a braced string
    Parse_Node_Section = 2,  // name = { items }, CONTAINER name = { ... }, name = {}
    Parse_Node_Comment = 3,  // # or // and the rest of its line
    Parse_Node_Word = 4,     // a word without '=': CONTAINER, or a fault (a stray '}' among them)
};

// A document of the bytes a stream gives until it ends; name is the file name its messages
// show (null: the stream's ClassName). meter, when not null, is called with a null parser as
// the load moves on, each time the percentage of the stream's size read changes (never for a
// stream without a size). Null without memory (Parse_Error_Memory) or when a read of the
// stream fails (Parse_Error_Invalid_File), with the reason in *result; a text with faults is
// loaded, and *result is the first fault's code (Parse_OK for a text without any).
ZELPARSE_API ParseDocument* ParseDocumentLoad(ZelIO* stream, const char* name, ParseMeterProc meter,
                                              void* meterData, ParseResult* result);
// The faults alone: the bytes a stream gives read as ParseDocumentLoad reads them, with the
// same faults, messages, result and meter calls, but neither their tree nor the text kept (a
// tree takes several times the memory of its text): the document holds the faults, and
// otherwise is as one of no bytes. For a caller that only reports what is wrong in a text.
ZELPARSE_API ParseDocument* ParseDocumentCheck(ZelIO* stream, const char* name, ParseMeterProc meter,
                                               void* meterData, ParseResult* result);
// The same over a file, read as ParseOpenFile reads it; Parse_Error_Open when it cannot be
// opened (a folder, a missing file).
ZELPARSE_API ParseDocument* ParseDocumentLoadFile(const char* path, ParseMeterProc meter, void* meterData,
                                                  ParseResult* result);
// The same over size bytes in memory, which are copied.
ZELPARSE_API ParseDocument* ParseDocumentLoadMemory(const void* data, uint64_t size, const char* name,
                                                    ParseResult* result);
// A document as ParseDocumentLoad loads it, of the stream a parser reads (ParseOpen,
// ParseOpenFile) and named as the parser's messages name it, for a parser that has given out no
// character yet (PeekChar aside): the text whole, a byte-order mark that ParseOpenFile stepped
// over included. In place of meter, the parser's own progress function is called with the
// parser, at the same percentages: looked up as ParseSetMeter set it at each new percentage, so
// that a function that changes or removes itself there is heeded from the next one on (never
// for a stream that had no size at the open). With Parse_Document_Faults_Only in flags, loaded
// as ParseDocumentCheck loads. The parser stays the caller's, its result and line number as
// they were; its stream is read to the end (unless a failure cuts the load short), and the
// parser stands as one opened there. Null with Parse_Error_Open for a null parser,
// Parse_Error_Unsupported for one that has read on, one that writes, or other bits in flags;
// otherwise as ParseDocumentLoad.
//
//     ParseObject* parser = ParseOpenFile("settings.cfg");
//     ParseSetMeter(parser, ShowProgress, &bar);   // called with parser, 0 to 100
//     ParseDocumentPtr doc(ParseDocumentLoadFrom(parser, 0, &result));
//     ParseClose(parser);
constexpr int32_t Parse_Document_Faults_Only = 0x1;
ZELPARSE_API ParseDocument* ParseDocumentLoadFrom(ParseObject* parser, int32_t flags, ParseResult* result);

// What a visit tells of an element (ParseDocumentVisit).
enum : int32_t {
    Parse_Visit_Element = 1,  // an item, comment or word once read whole; a section before its elements
    Parse_Visit_End = 2,      // a section again, once its elements have all been told
};
// Called as a visit reads the text, element by element in the order of the text. depth is 1
// for the top level's elements, one more inside each section. node is valid during the call
// only (ParseNodeKind, ParseNodeText, ParseNodeValue, ParseNodeLine and ParseNodeColumn of it
// work; ParseNodeFirst and ParseNodeNext give null); the bytes ParseNodeText gives stay valid
// until ParseDocumentVisit returns. The function must let no exception out.
typedef void (*ParseVisitProc)(void* data, const ParseNode* node, int32_t event, int32_t depth);
// The text of the stream the parser reads, read as ParseDocumentLoadFrom reads it with
// Parse_Document_Faults_Only (the same faults, messages, result and progress calls; a progress
// function that a visit sets is not heard), each element told to visit as it is read, and no
// tree kept: for a caller that goes through a large text once, in the memory of its text. The
// document returned holds the faults alone. Null results as ParseDocumentLoadFrom's, and
// Parse_Error_Unsupported for a null visit.
//
//     ParseObject* parser = ParseOpenFile("big.cfg");
//     ParseDocumentPtr faults(ParseDocumentVisit(parser, CountItems, &count, &result));
//     ParseClose(parser);
ZELPARSE_API ParseDocument* ParseDocumentVisit(ParseObject* parser, ParseVisitProc visit, void* data,
                                               ParseResult* result);
// Releases the document and its nodes. A null document is ignored.
ZELPARSE_API void ParseDocumentFree(ParseDocument* doc);

// The owner of a document, which frees it as it goes: hold what the functions above give in
// one, and no caller needs a deleter of its own. Inline, and no part of the library's exports.
struct ParseDocumentDeleter {
    void operator()(ParseDocument* doc) const noexcept { ParseDocumentFree(doc); }
};
using ParseDocumentPtr = std::unique_ptr<ParseDocument, ParseDocumentDeleter>;

// The faults noted while loading, in the order of the text, and each one's code and message
// ("FILE:LINE:COLUMN: message"), written into buffer as GetErrorDetail writes (never more
// than size bytes, always terminated, nothing for size 0). Parse_OK and nothing written for
// an index past the last.
ZELPARSE_API uint64_t ParseDocumentFaultCount(const ParseDocument* doc);
ZELPARSE_API ParseResult ParseDocumentFault(const ParseDocument* doc, uint64_t index, char* buffer,
                                            uint64_t size);

// What is legal but likely not what its writer meant, noted while loading in the same form as
// the faults (the first 10000 of them), none of which makes a fault: a '}' written right after
// a bare value inside a section ("n = 12}": the string 12 closes the section, but a program
// reading a number or a word takes the brace into the word, and its section stays open); a
// token "}}", which closes one section; a name longer than a parse reads; a braced value that
// begins as items but has a fault as a section's content, and so is a string; a word, or a name
// and its '=', that the end of the text cuts off, which a parse drops. The code is the one a
// program's own parse may meet there. Parse_OK and nothing written for an index past the last.
ZELPARSE_API uint64_t ParseDocumentWarningCount(const ParseDocument* doc);
ZELPARSE_API ParseResult ParseDocumentWarning(const ParseDocument* doc, uint64_t index, char* buffer,
                                              uint64_t size);

// The message of the latest Get, Set or save that failed, "FILE: message" or, for a place in
// the text, "FILE:LINE:COLUMN: message"; the empty text when the latest one succeeded or failed for want of
// memory. Get and the saves note it in a const document too.
ZELPARSE_API void ParseDocumentError(const ParseDocument* doc, char* buffer, uint64_t size);

// The value of the item at path, into buffer as ReadString stores it (size - 1 bytes at most,
// terminated; *count, when not null, gets the whole value's length, so the value fitted when
// *count < size): the decoded bytes of a braced string, the word of a bare one; for "{}",
// which reads as an empty section, the empty string it is as well.
// Parse_Error_Required when the path names nothing, Parse_Error_Unsupported when it names a
// section or is no path, Parse_Error_String for a braced value that holds a raw '{'.
ZELPARSE_API ParseResult ParseDocumentGet(const ParseDocument* doc, const char* path, char* buffer,
                                          uint64_t size, uint64_t* count);
// Gives the item at path the length bytes of value (NUL bytes too), written as the writers
// write a string value: bare when it reads back whole, else braced with escapes, and then each
// '=', a comment mark that begins it and the first of blanks alone as octal escapes too, so
// that its braces read as a string wherever they stand. A missing
// item is added at the end of its section, on a line of its own indented like the element
// before it (a last word that the end of the text cuts off staying last), and so are missing
// sections on the way; every other byte stays as it was. A value "{}" is set as a string's.
// Parse_Error_Unsupported when the text so changed would not read back with the faults it had
// and the value at path (the bytes around the item read otherwise), when the path names a
// section or is no path, when the item stands after the keyword CONTAINER (after which a braced
// value reads as a section) and the value needs braces, or when a name in the path cannot
// be read back as a name (empty, holding whitespace, '=' or '{', beginning with '}', "#" or
// "//", or the keyword CONTAINER); Parse_Error_Required for a position in brackets beyond the
// sections of the name plus one; Parse_Error_Memory without memory. Nothing changes on failure.
ZELPARSE_API ParseResult ParseDocumentSet(ParseDocument* doc, const char* path, const char* value,
                                          uint64_t length);

// Writes the document's bytes to the stream (the stream stays the caller's). Parse_Error_Write
// when the stream refuses them.
ZELPARSE_API ParseResult ParseDocumentSave(const ParseDocument* doc, ZelIO* stream);
// Writes the document's bytes to the file through ParseOpenWriteFile: the old file stays as it
// was until the new one is complete and takes its place. Parse_Error_Open or Parse_Error_Write
// as ParseOpenWriteFile and ParseClose give them.
ZELPARSE_API ParseResult ParseDocumentSaveFile(const ParseDocument* doc, const char* path);
// Writes the tree in the writers' layout with out's writers: every comment in its place (as
// WriteComment writes it, "#" or "// " as out's Parse_Slash_Comments chooses, the text after
// the comment's own mark kept, less one space before it for "// "; a comment whose first word
// holds a '{' (which only a word longer than the reader looks at can) or a backslash is written
// as it is, mark and all, since another mark would make them begin a block or an escape; and a
// comment that ends the text with a backslash escaping nothing is written as it is with no
// line end after it, which it would take in), items with their decoded values as
// ParseDocumentSet writes them (so that their braces read as strings), sections with
// BeginSection and EndSection, a CONTAINER keyword before a section with BeginContainer. A first item or
// section whose name begins with the bytes EF BB BF, which a reader would drop as a byte-order mark, is
// written after a space when out's stream stands at its start (or cannot tell where it stands). The text
// written loads as the same tree, item for item, value for value and comment for comment. A document with
// faults is not written:
// Parse_Error_Corrupt. Otherwise out's result.
ZELPARSE_API ParseResult ParseDocumentWrite(const ParseDocument* doc, ParseObject* out);

// The tree as JSON, one object of the top level's elements, written to out (the stream stays
// the caller's): each item its name and its decoded value as a string; each section its name
// and an object of its elements; a name given more than once at its level (as a parse compares
// names, ASCII letters without regard to case) once, where it first comes, spelt as it first
// comes, with an array of the values of all its items and sections in their order. Comments
// and words (CONTAINER among them) are left out. The JSON has no whitespace and no line end.
// A string holds every byte of the name or value: '"', '\\', LF, CR and tab as \" \\ \n \r
// \t, the other bytes below 0x20 as \u0000 to \u001f, each UTF-8 sequence (no overlong form,
// no surrogate, nothing past U+10FFFF) as its bytes, and each byte 0x80 to 0xFF that is part of
// none as \u0080 to \u00ff, so that a text of ISO 8859-1 reads back as its characters:
//     width = 640  title = {Main view}  layers = {n = 1}  layers = {n = 2}  caf\xE9 = 1
//     {"width":"640","title":"Main view","layers":[{"n":"1"},{"n":"2"}],"caf\u00e9":"1"}
// flags must be 0. Parse_Error_Unsupported for a null document or stream or other flags,
// Parse_Error_Corrupt for a document with faults (nothing is written), Parse_Error_Memory,
// Parse_Error_Write when the stream refuses bytes. The JSON is put together whole before out is
// given any of it, in few large Writes.
ZELPARSE_API ParseResult ParseDocumentWriteJson(const ParseDocument* doc, ZelIO* out, int32_t flags);
// The same JSON of the text of the stream a parser reads, without a tree: the text read as
// ParseDocumentVisit reads it (the same faults, messages, result and progress calls), the JSON
// gathered as each element is read, in the memory of the text and of its JSON (a tree takes
// several times that), and written to out only when the text has no faults. Returns the document of the
// faults, as ParseDocumentVisit does; null as ParseDocumentVisit's, and Parse_Error_Unsupported for a null
// stream or other flags (the parser then not read), Parse_Error_Memory when the JSON takes more memory than
// there is, Parse_Error_Write when out refuses bytes.
//
//     ParseObject* parser = ParseOpenFile("big.cfg");
//     ZelMemIO json;
//     ParseDocument* faults = ParseDocumentVisitJson(parser, &json, 0, &result);
//     ParseClose(parser);
//     if (faults && ParseDocumentFaultCount(faults) == 0) { /* json.Data(), json.Size() */ }
ZELPARSE_API ParseDocument* ParseDocumentVisitJson(ParseObject* parser, ZelIO* out, int32_t flags,
                                                   ParseResult* result);

// The nodes. The root stands for the whole text and holds the top level's elements; its kind
// is Parse_Node_Section. Nodes stay valid until the document is freed or changed by Set.
ZELPARSE_API const ParseNode* ParseDocumentRoot(const ParseDocument* doc);
// The node at path, null when it names nothing.
ZELPARSE_API const ParseNode* ParseDocumentFind(const ParseDocument* doc, const char* path);
// The first element of a section (null for other nodes, and for a section without any) and the
// element after a node at its level (null after the last).
ZELPARSE_API const ParseNode* ParseNodeFirst(const ParseNode* node);
ZELPARSE_API const ParseNode* ParseNodeNext(const ParseNode* node);
ZELPARSE_API int32_t ParseNodeKind(const ParseNode* node);
// The bytes of an item's or a section's name as written, a word, or a comment from its mark to
// the end of its line (not terminated: *length gets their number); the root's is empty.
ZELPARSE_API const char* ParseNodeText(const ParseNode* node, uint64_t* length);
// The line and column (in bytes from 1, as GetErrorDetail counts them) where the node begins;
// 0 for the root and for nodes added by Set.
ZELPARSE_API uint64_t ParseNodeLine(const ParseNode* node);
ZELPARSE_API uint64_t ParseNodeColumn(const ParseNode* node);
// An item's value as ParseDocumentGet gives it ("" for a section written "{}");
// Parse_Error_Unsupported for other nodes.
ZELPARSE_API ParseResult ParseNodeValue(const ParseNode* node, char* buffer, uint64_t size, uint64_t* count);

#endif  // ZELDOC_H
