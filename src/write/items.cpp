// name = value items: numbers, bools and texts.
#include "number_text.h"
#include "zelparse.h"

namespace {

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

// Numeric and bool items end with CR LF whatever Parse_No_New_Line says.
const char* const kItemEnd = "\r\n";

}  // namespace

bool ParseObject::WriteItem(const char* name, int value) {
    if (!Indent()) return false;
    return PutFormat("%s = %d%s", TextOrEmpty(name), value, kItemEnd) == Parse_OK;
}

bool ParseObject::WriteItem(const char* name, unsigned int value) {
    if (!Indent()) return false;
    return PutFormat("%s = %u%s", TextOrEmpty(name), value, kItemEnd) == Parse_OK;
}

bool ParseObject::WriteItem(const char* name, long value) {
    if (!Indent()) return false;
    return PutFormat("%s = %ld%s", TextOrEmpty(name), value, kItemEnd) == Parse_OK;
}

bool ParseObject::WriteItem(const char* name, unsigned long value) {
    if (!Indent()) return false;
    return PutFormat("%s = %lu%s", TextOrEmpty(name), value, kItemEnd) == Parse_OK;
}

// "%g" at its six significant digits, formatted here rather than by the stream so that the
// decimal point is a dot in every locale.
bool ParseObject::WriteItem(const char* name, double value) {
    if (!Indent()) return false;
    char number[64];
    if (!zelparse::FormatDouble(number, sizeof number, value)) {
        mResult = Parse_Error_Write;
        return false;
    }
    return PutFormat("%s = %s%s", TextOrEmpty(name), number, kItemEnd) == Parse_OK;
}

// A text item honours Parse_No_New_Line.
bool ParseObject::WriteItem(const char* name, const char* value) {
    PutIndent();
    PutFormat("%s = ", TextOrEmpty(name));
    WriteString(value);
    return WriteNewLine();
}

bool ParseObject::WriteItemBool(const char* name, bool value) {
    if (!Indent()) return false;
    return PutFormat("%s = %s%s", TextOrEmpty(name), value ? "True" : "False", kItemEnd) == Parse_OK;
}

bool ParseObject::WriteItemBool(const char* name, bool value, bool defaultValue) {
    if (value == defaultValue) return mResult == Parse_OK;
    return WriteItemBool(name, value);
}

bool ParseObject::WriteItemVString(const char* name, const char* format, va_list args) {
    if (!Indent()) return false;
    if (PutFormat("%s = ", TextOrEmpty(name)) != Parse_OK) return false;
    WriteVString(format, args);
    return WriteNewLine();
}

bool ParseObject::WriteItemStringVa(const char* name, const char* format, ...) {
    if (mResult != Parse_OK) return false;
    va_list args;
    va_start(args, format);
    WriteItemVString(name, format, args);
    va_end(args);
    return mResult == Parse_OK;
}
