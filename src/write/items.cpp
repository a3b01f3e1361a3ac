// name = value items: numbers, bools and texts.
#include "number_text.h"
#include "output.h"

using namespace zelparse;

namespace {

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

// Numeric and bool items end with CR LF whatever Parse_No_New_Line says.
const char* const kItemEnd = "\r\n";

// The printf conversion each integer type is written with.
constexpr const char* ItemFormat(int) { return "%s = %d%s"; }
constexpr const char* ItemFormat(unsigned int) { return "%s = %u%s"; }
constexpr const char* ItemFormat(long) { return "%s = %ld%s"; }
constexpr const char* ItemFormat(unsigned long) { return "%s = %lu%s"; }
constexpr const char* ItemFormat(long long) { return "%s = %lld%s"; }
constexpr const char* ItemFormat(unsigned long long) { return "%s = %llu%s"; }

// The formats are chosen by the value's type above, which the format checker cannot follow.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
template <typename Integer>
bool IntegerItem(ParseObject& out, const char* name, Integer value) {
    if (!out.Indent()) return false;
    return PutFormat(out, ItemFormat(value), TextOrEmpty(name), value, kItemEnd) == Parse_OK;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// A number or bool already put into words.
bool WordItem(ParseObject& out, const char* name, const char* word) {
    if (!out.Indent()) return false;
    return PutFormat(out, "%s = %s%s", TextOrEmpty(name), word, kItemEnd) == Parse_OK;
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
    PutIndent(*this);
    PutFormat(*this, "%s = ", TextOrEmpty(name));
    WriteString(value);
    return WriteNewLine();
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
    if (PutFormat(*this, "%s = ", TextOrEmpty(name)) != Parse_OK) return false;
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
