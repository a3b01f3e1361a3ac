/*
 * Builds the same deterministic records from an index and renders them as text in five syntaxes.
 * MakeRecord derives every value from the index alone, so a writer, a reader and the checksum can
 * each regenerate a record without sharing data. WriteScene puts a prefix, the records through
 * AppendRecord and a suffix into one string, which it empties into the file in large pieces.
 * SectionsForSize runs the same rendering without a file to turn a byte size into a record count.
 * Checksum folds records in sequence, so equal sums need equal values in equal order.
 */
#include "scene.h"

#include <charconv>
#include <cstring>

namespace compare {

namespace {

// A double of at most six significant digits and three decimals that is never a whole number
// (so that every syntax reads it as a float and every writer gives it back exactly): the
// nearest double to whole + fraction / 1000.
double SceneDouble(uint64_t i) {
    // Whole is 0 to 999 and fraction 1 to 999, so the fraction is never zero. Index 1 gives 31 and
    // 1 + 7919 % 999 = 927, hence 31.927; index 0 gives 0.001.
    const uint64_t whole = (i * 31) % 1000;
    const uint64_t fraction = 1 + (i * 7919) % 999;
    // Both operands are exact integers, so the single division rounds only once; adding a
    // separately rounded fraction could land on a neighbouring double.
    return static_cast<double>(whole * 1000 + fraction) / 1000.0;
}

void AppendNumber(std::string& text, int64_t value) {
    char digits[24];
    // to_chars writes no terminator, so the length comes from the end pointer. The longest int64_t
    // takes 20 characters with its sign.
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, static_cast<size_t>(end - digits));
}

void AppendDouble(std::string& text, double value) {
    char digits[32];
    text.append(digits, static_cast<size_t>(DoubleText(value, digits, sizeof digits)));
}

// One item line: indentation, the name, the separator, the value, the ending.
struct Line {
    // A reference to the caller's string, so callers can append their own text between two items.
    std::string& text;
    int tabs;
    const char* separator;
    const char* ending;

    Line& Start(const char* name) {
        text.append(static_cast<size_t>(tabs), '\t');
        text += name;
        text += separator;
        return *this;
    }
    void Number(const char* name, int64_t value) {
        Start(name);
        AppendNumber(text, value);
        text += ending;
    }
    void Double(const char* name, double value) {
        Start(name);
        AppendDouble(text, value);
        text += ending;
    }
    void Text(const char* name, const char* open, const char* value, const char* close) {
        Start(name);
        text += open;
        text += value;
        text += close;
        text += ending;
    }
};

void Tabs(std::string& text, int tabs) { text.append(static_cast<size_t>(tabs), '\t'); }

// The record as zelparse's WriteRecord writes it inside BeginSection("item") / EndSection().
void AppendZelparse(std::string& text, const Record& r) {
    text += "item = {\r\n";
    Line line{text, 1, " = ", "\r\n"};
    line.Number("id", r.id);
    line.Double("scale", r.scale);
    line.Text("visible", "", r.visible ? "True" : "False", "");
    line.Text("name", "", r.name, "");
    line.Text("note", "{", r.note, "}");
    text += "\tgeometry = {\r\n";
    Line inner{text, 2, " = ", "\r\n"};
    inner.Number("x", r.geometry.x);
    inner.Number("y", r.geometry.y);
    text += "\t}\r\n\r\n}\r\n\r\n";
}

// An element of the array "item", as RapidJSON's PrettyWriter writes it with one tab.
void AppendJson(std::string& text, const Record& r, bool first) {
    // The comma goes before every element but the first, which leaves none after the last.
    if (!first) text += ",\n";
    text += "\t\t{\n";
    // The ending always carries a comma because geometry follows the last of these members. Inside
    // geometry, y is last and must have none, so both coordinates are appended by hand.
    Line line{text, 3, ": ", ",\n"};
    line.Number("\"id\"", r.id);
    line.Double("\"scale\"", r.scale);
    line.Text("\"visible\"", "", r.visible ? "true" : "false", "");
    line.Text("\"name\"", "\"", r.name, "\"");
    line.Text("\"note\"", "\"", r.note, "\"");
    text += "\t\t\t\"geometry\": {\n";
    Tabs(text, 4);
    text += "\"x\": ";
    AppendNumber(text, r.geometry.x);
    text += ",\n";
    Tabs(text, 4);
    text += "\"y\": ";
    AppendNumber(text, r.geometry.y);
    text += "\n\t\t\t}\n\t\t}";
}

// A group of the list "item", as libconfig++'s writeFile lays it out.
void AppendLibconfig(std::string& text, const Record& r, bool first) {
    text += first ? "  {\n" : ", \n  {\n";
    // This layout indents with spaces, so tabs is 0 and the indentation is appended before each
    // item.
    Line line{text, 0, " = ", ";\n"};
    text += "    ";
    line.Number("id", r.id);
    text += "    ";
    line.Double("scale", r.scale);
    text += "    ";
    line.Text("visible", "", r.visible ? "true" : "false", "");
    text += "    ";
    line.Text("name", "\"", r.name, "\"");
    text += "    ";
    line.Text("note", "\"", r.note, "\"");
    text += "    geometry : \n    {\n      x = ";
    AppendNumber(text, r.geometry.x);
    text += ";\n      y = ";
    AppendNumber(text, r.geometry.y);
    text += ";\n    };\n  }";
}

// A section "item", repeated, as libconfuse's cfg_print lays it out (a float with "%f").
void AppendLibconfuse(std::string& text, const Record& r) {
    char scale[64];
    // Six decimals, so 31.927 becomes 31.927000. The text then goes through Text, since Double
    // would write the shortest form.
    std::snprintf(scale, sizeof scale, "%f", r.scale);
    text += "item {\n";
    Line line{text, 0, "=", "\n"};
    text += "  ";
    line.Number("id", r.id);
    text += "  ";
    line.Text("scale", "", scale, "");
    text += "  ";
    line.Text("visible", "", r.visible ? "true" : "false", "");
    text += "  ";
    line.Text("name", "\"", r.name, "\"");
    text += "  ";
    line.Text("note", "\"", r.note, "\"");
    text += "  geometry {\n    x=";
    AppendNumber(text, r.geometry.x);
    text += "\n    y=";
    AppendNumber(text, r.geometry.y);
    text += "\n  }\n}\n";
}

// A section [item] and its nested section [item.geometry]: INI does not nest.
void AppendIni(std::string& text, const Record& r) {
    text += "[item]\n";
    Line line{text, 0, " = ", "\n"};
    line.Number("id", r.id);
    line.Double("scale", r.scale);
    line.Text("visible", "", r.visible ? "true" : "false", "");
    line.Text("name", "", r.name, "");
    line.Text("note", "", r.note, "");
    // Keys after this header belong to the nested section, so all of the item's own keys must come
    // before it. With no indentation, the same Line serves both.
    text += "[item.geometry]\n";
    line.Number("x", r.geometry.x);
    line.Number("y", r.geometry.y);
    text += "\n";
}

// Index 0 counts as the first element, which gets no separator, so the records of a list must
// start at 0.
void AppendRecord(Format format, std::string& text, uint64_t i) {
    Record r;
    MakeRecord(i, &r);
    switch (format) {
    case Format::Zelparse: AppendZelparse(text, r); break;
    case Format::Json: AppendJson(text, r, i == 0); break;
    case Format::Libconfig: AppendLibconfig(text, r, i == 0); break;
    case Format::Libconfuse: AppendLibconfuse(text, r); break;
    case Format::Ini: AppendIni(text, r); break;
    }
}

const char* Prefix(Format format) {
    switch (format) {
    case Format::Json: return "{\n\t\"item\": [\n";
    case Format::Libconfig: return "item = ( \n";
    default: return "";
    }
}

const char* Suffix(Format format, uint64_t count) {
    switch (format) {
    // An element ends without a newline, so the suffix supplies it; with no elements the prefix
    // has already ended the line.
    case Format::Json: return count ? "\n\t]\n}" : "\t]\n}";
    case Format::Libconfig: return " );\n";
    default: return "";
    }
}

}  // namespace

void MakeRecord(uint64_t i, Record* record) {
    record->id = static_cast<int32_t>(i);
    record->scale = SceneDouble(i);
    record->visible = i % 3 != 0;
    std::snprintf(record->name, sizeof record->name, "item_%llu", static_cast<unsigned long long>(i));
    // Even a 20-digit index fits: 28 + 20 + 10 + 2 characters and the terminator make 61 of the 64
    // bytes.
    std::snprintf(record->note, sizeof record->note, "A note with spaces for item %llu of group %llu",
                  static_cast<unsigned long long>(i), static_cast<unsigned long long>(i % 97));
    // The coordinates wrap separately: index 2000 gives x = 80 and y = 920.
    record->geometry.x = static_cast<int32_t>(i % 1920);
    record->geometry.y = static_cast<int32_t>(i % 1080);
}

// The buffer gets no terminator; callers must use the returned length.
int DoubleText(double value, char* buffer, int size) {
    auto end = std::to_chars(buffer, buffer + size, value).ptr;
    return static_cast<int>(end - buffer);
}

void Checksum::Bytes(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        // FNV-1a needs the XOR before the multiplication, which wraps modulo 2^64. The hash
        // carries over from call to call, so the order of the calls matters.
        mHash ^= bytes[i];
        mHash *= 1099511628211ull;
    }
}

// Fields are hashed one by one because the struct's padding and the bytes after a text's
// terminator may differ between equal records.
void Checksum::Add(const Record& record) {
    uint64_t bits;
    std::memcpy(&bits, &record.scale, sizeof bits);
    const unsigned char visible = record.visible ? 1 : 0;
    Bytes(&record.id, sizeof record.id);
    Bytes(&bits, sizeof bits);
    Bytes(&visible, 1);
    // The terminator keeps the boundary between the texts: without it, "ab" then "c" would hash
    // like "a" then "bc".
    Bytes(record.name, std::strlen(record.name) + 1);
    Bytes(record.note, std::strlen(record.note) + 1);
    Bytes(&record.geometry.x, sizeof record.geometry.x);
    Bytes(&record.geometry.y, sizeof record.geometry.y);
    ++mCount;
}

const char* FormatExtension(Format format) {
    switch (format) {
    case Format::Zelparse: return "cfg";
    case Format::Json: return "json";
    case Format::Libconfig: return "libconfig";
    case Format::Libconfuse: return "conf";
    case Format::Ini: return "ini";
    }
    return "";
}

bool WriteScene(Format format, const std::string& path, uint64_t count) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::string text = Prefix(format);
    bool ok = true;
    for (uint64_t i = 0; i < count && ok; ++i) {
        AppendRecord(format, text, i);
        // Emptying the string at 1 MiB bounds the memory whatever the count. A short write clears
        // ok, which ends the loop.
        if (text.size() >= (1u << 20)) {
            ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            text.clear();
        }
    }
    text += Suffix(format, count);
    // Writes what remains after the last full piece, including the prefix if no piece went out
    // before. After an earlier failure nothing more is written.
    ok = ok && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the expression so that the file is closed even after a failure; it
    // also flushes, so its own failure counts.
    return std::fclose(file) == 0 && ok;
}

// The record that crosses the limit is counted, so the text is at least the requested size; 0
// bytes gives 0 records.
uint64_t SectionsForSize(uint64_t bytes) {
    uint64_t total = 0, count = 0;
    std::string text;
    while (total < bytes) {
        text.clear();
        AppendRecord(Format::Zelparse, text, count++);
        total += text.size();
    }
    return count;
}

}  // namespace compare
