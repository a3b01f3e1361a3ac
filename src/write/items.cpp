// name = value items: numbers, bools and texts.
#include <cstring>

#include "../format/decimal_text.h"
#include "number_text.h"
#include "output.h"

using namespace zelparse;

namespace {

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

// An integer in decimal, as printf's %d and its kin write it.
template <typename Integer>
bool IntegerItem(ParseObject& out, const char* name, Integer value) {
    char number[24];  // 20 digits and a sign at most
    const char* end = DecimalText(number, value);
    return PutWordItem(out, TextOrEmpty(name), number, static_cast<size_t>(end - number)) == Parse_OK;
}

// A number or bool already put into words.
bool WordItem(ParseObject& out, const char* name, const char* word) {
    return PutWordItem(out, TextOrEmpty(name), word, std::strlen(word)) == Parse_OK;
}

}  // namespace

bool ParseObject::WriteItem(const char* name, int value) { return IntegerItem(*this, name, value); }

bool ParseObject::WriteItem(const char* name, unsigned int value) { return IntegerItem(*this, name, value); }

bool ParseObject::WriteItem(const char* name, long value) { return IntegerItem(*this, name, value); }

bool ParseObject::WriteItem(const char* name, unsigned long value) { return IntegerItem(*this, name, value); }

bool ParseObject::WriteItem(const char* name, long long value) { return IntegerItem(*this, name, value); }

bool ParseObject::WriteItem(const char* name, unsigned long long value) {
    return IntegerItem(*this, name, value);
}

// "%g" at its six significant digits, or more where the value needs them to read back,
// formatted here rather than by the stream so that the decimal point is a dot in every locale.
bool ParseObject::WriteItem(const char* name, double value) {
    char number[64];  // "%.17g" never needs more than 32
    if (!FormatDouble(number, sizeof number, value)) {
        if (mResult == Parse_OK) mResult = Parse_Error_Write;
        return false;
    }
    return WordItem(*this, name, number);
}

// A text item honours Parse_No_New_Line.
bool ParseObject::WriteItem(const char* name, const char* value) {
    return PutTextItem(*this, TextOrEmpty(name), value) == Parse_OK;
}

bool ParseObject::WriteItemBool(const char* name, bool value) {
    return WordItem(*this, name, value ? "True" : "False");
}

bool ParseObject::WriteItemBool(const char* name, bool value, bool defaultValue) {
    if (value == defaultValue) return mResult == Parse_OK;
    return WriteItemBool(name, value);
}

bool ParseObject::WriteItemVString(const char* name, const char* format, va_list args) {
    if (!Indent()) return false;
    const Piece pieces[] = {{TextOrEmpty(name), std::strlen(TextOrEmpty(name))}, {" = ", 3}};
    if (PutJoined(*this, pieces, 2) != Parse_OK) return false;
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
