// A short text for each result code, for a caller that has a code and no object (a failed
// open) or wants the code's meaning without the file and the line.
#include "zelparse.h"

namespace {

const char* const kTexts[] = {
    "no error",                                 // Parse_OK
    "end of file",                              // Parse_Error_EOF
    "could not open the file",                  // Parse_Error_Open
    "the stream failed to read",                // Parse_Error_Invalid_File
    "out of memory",                            // Parse_Error_Memory
    "corrupt text",                             // Parse_Error_Corrupt
    "a write failed",                           // Parse_Error_Write
    "value too small",                          // Parse_Error_Too_Small
    "value too large",                          // Parse_Error_Too_Large
    "value must be either true or false",       // Parse_Error_Bool
    "value must be either 1 or 0",              // Parse_Error_Binary
    "value not legal for this list item",       // Parse_Error_List
    "string value too long",                    // Parse_Error_String_Length
    "value not a valid number",                 // Parse_Error_Number
    "unexpected end of file",                   // Parse_Error_Unexpected_EOF
    "invalid string",                           // Parse_Error_String
    "a required item missing or out of order",  // Parse_Error_Required
    "stopped by the abort function",            // Parse_Error_Abort
    "an item given more than once",             // Parse_Error_Multiple
    "unsupported option",                       // Parse_Error_Unsupported
    "an error of the caller's own",             // Parse_Error_Generic
};
static_assert(sizeof kTexts / sizeof kTexts[0] == Parse_Error_Generic + 1, "one text for every result code");

}  // namespace

const char* ParseResultText(ParseResult result) {
    const int32_t code = result;
    if (code < 0 || code > Parse_Error_Generic) return "unknown result code";
    return kTexts[code];
}
