// RapidJSON: the file read into memory, then the SAX reader over it, with a handler that
// fills a record per element of the array "item"; written with a PrettyWriter (one tab per
// level) into a FileWriteStream, from records.
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>

#include <cstring>
#include <vector>

#include "libraries.h"
#include "measure.h"

namespace compare {

namespace {

// None stands for a key that takes no plain value; a number, bool or string that arrives under it
// makes the handler return false, which ends the parse.
enum class Field { None, Id, Scale, Visible, Name, Note, X, Y };

// The length picks the candidates first, so memcmp never reads past the key and at most two
// comparisons run: "note" has length 4, fails against "name" and then matches. "item" and
// "geometry" give None, which does no harm because the object and array events ignore the key.
Field KeyOf(const char* text, rapidjson::SizeType length) {
    switch (length) {
    case 1: return text[0] == 'x' ? Field::X : text[0] == 'y' ? Field::Y : Field::None;
    case 2: return std::memcmp(text, "id", 2) == 0 ? Field::Id : Field::None;
    case 4:
        return std::memcmp(text, "name", 4) == 0   ? Field::Name
               : std::memcmp(text, "note", 4) == 0 ? Field::Note
                                                   : Field::None;
    case 5: return std::memcmp(text, "scale", 5) == 0 ? Field::Scale : Field::None;
    case 7: return std::memcmp(text, "visible", 7) == 0 ? Field::Visible : Field::None;
    default: return Field::None;
    }
}

// Depth 1 is the document's object, 2 an element of "item", 3 its "geometry".
struct Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
    Checksum* checksum;
    // One record serves all elements and is not cleared between them, so a member an element
    // leaves out keeps the value of the element before.
    Record record{};
    int depth = 0;
    Field key = Field::None;

    // The common end of the four integer events, which RapidJSON chooses by sign and size of the
    // number. Scale is accepted here as well because a number written without fraction or
    // exponent, such as 2, arrives as an integer and not through Double.
    bool Integer(int64_t value) {
        switch (key) {
        case Field::Id: record.id = static_cast<int32_t>(value); break;
        case Field::X: record.geometry.x = static_cast<int32_t>(value); break;
        case Field::Y: record.geometry.y = static_cast<int32_t>(value); break;
        case Field::Scale: record.scale = static_cast<double>(value); break;
        default: return false;
        }
        return true;
    }
    bool Int(int value) { return Integer(value); }
    bool Uint(unsigned value) { return Integer(value); }
    bool Int64(int64_t value) { return Integer(value); }
    bool Uint64(uint64_t value) { return Integer(static_cast<int64_t>(value)); }
    bool Double(double value) {
        if (key != Field::Scale) return false;
        record.scale = value;
        return true;
    }
    bool Bool(bool value) {
        if (key != Field::Visible) return false;
        record.visible = value;
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (key == Field::Name)
            CopyText(record.name, text, length);
        else if (key == Field::Note)
            CopyText(record.note, text, length);
        else
            return false;
        return true;
    }
    // Remembers the key for the value event that follows; the reader reports the two separately.
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        key = KeyOf(text, length);
        return true;
    }
    bool StartObject() {
        ++depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        // Tested before depth goes down: closing a geometry happens at depth 3 and adds nothing,
        // closing its element at depth 2 adds the finished record, and closing the document at
        // depth 1 adds nothing.
        if (depth == 2) checksum->Add(record);
        --depth;
        return true;
    }
    // Arrays leave depth alone, which is why an element of "item" is at depth 2 and not 3.
    bool StartArray() { return true; }
    bool EndArray(rapidjson::SizeType) { return true; }
};

}  // namespace

bool RapidjsonParse(const char* path, Checksum* checksum, std::string* error) {
    bool ok = false;
    Measure([&] {
        std::FILE* file = std::fopen(path, "rb");
        if (!file) {
            *error = "cannot open the file";
            return;
        }
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        // The extra byte holds the null at which StringStream sees the end of the text.
        std::vector<char> text(static_cast<size_t>(size) + 1);
        const bool read =
            std::fread(text.data(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
        std::fclose(file);
        if (!read) {
            *error = "cannot read the file";
            return;
        }
        text[static_cast<size_t>(size)] = '\0';

        Handler handler;
        handler.checksum = checksum;
        rapidjson::Reader reader;
        rapidjson::StringStream stream(text.data());
        // A handler method that returned false also shows up here as an error, at the offset where
        // the reader stopped.
        rapidjson::ParseResult result = reader.Parse(stream, handler);
        ok = !result.IsError();
        if (!ok) *error = "parse error at offset " + std::to_string(result.Offset());
    });
    return ok;
}

bool RapidjsonWrite(const WriteJob& job, std::string* error) {
    // The records are built before Measure, so the measured part holds only the writing.
    std::vector<Record> records(job.sections);
    for (uint64_t i = 0; i < job.sections; ++i) MakeRecord(i, &records[i]);
    bool ok = false;
    Measure([&] {
        std::FILE* file = std::fopen(job.output, "wb");
        if (!file) {
            *error = "cannot open the output";
            return;
        }
        // The stream writes through this buffer without owning it, so it has to outlive both the
        // stream and the writer.
        char buffer[1 << 16];
        rapidjson::FileWriteStream stream(file, buffer, sizeof buffer);
        rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
        writer.SetIndent('\t', 1);
        writer.StartObject();
        writer.Key("item");
        writer.StartArray();
        for (const Record& r : records) {
            writer.StartObject();
            writer.Key("id");
            writer.Int(r.id);
            writer.Key("scale");
            writer.Double(r.scale);
            writer.Key("visible");
            writer.Bool(r.visible);
            writer.Key("name");
            writer.String(r.name);
            writer.Key("note");
            writer.String(r.note);
            writer.Key("geometry");
            writer.StartObject();
            writer.Key("x");
            writer.Int(r.geometry.x);
            writer.Key("y");
            writer.Int(r.geometry.y);
            writer.EndObject();
            writer.EndObject();
        }
        writer.EndArray();
        // IsComplete holds only once the root value is closed, so an unbalanced start or end above
        // would be reported as a failure.
        ok = writer.EndObject() && writer.IsComplete();
        // What is still in the buffer must reach the file before fclose; the stream does not close
        // the file itself.
        stream.Flush();
        // fclose comes first in the expression so that it runs even when ok is already false.
        ok = std::fclose(file) == 0 && ok;
        if (!ok) *error = "a write failed";
    });
    return ok;
}

}  // namespace compare
