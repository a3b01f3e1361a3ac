// zelparse: ParseOpenFile and Parse with a typed table into a record per section, whose after
// function folds it; written with BeginSection, WriteRecord and EndSection.
#include <zeltable.h>

#include <vector>

#include "libraries.h"
#include "measure.h"

namespace compare {

namespace {

Checksum* gChecksum = nullptr;

ParseResult FoldSection(ParseObject*, void* record, ParseVar*) {
    gChecksum->Add(*static_cast<Record*>(record));
    return Parse_OK;
}

// clang-format off
ParseVar kGeometry[] = {
    ZELPARSE_FIELD(Record, geometry.x),
    ZELPARSE_FIELD(Record, geometry.y),
    ZELPARSE_END,
};
ParseVar kItem[] = {
    ZELPARSE_FIELD(Record, id),
    ZELPARSE_FIELD(Record, scale),
    ZELPARSE_FIELD(Record, visible),
    ZELPARSE_FIELD(Record, name),
    ZELPARSE_FIELD(Record, note),
    ZELPARSE_SECTION("geometry", kGeometry),
    ZELPARSE_END,
};
ParseVar kScene[] = {
    ZELPARSE_SECTION("item", kItem).Multiple().After(FoldSection),
    ZELPARSE_END,
};
// clang-format on

std::string Message(ParseObject* parser) {
    char message[512];
    parser->GetErrorString(message, sizeof message);
    return message;
}

std::vector<Record> MakeRecords(uint64_t count) {
    std::vector<Record> records(count);
    for (uint64_t i = 0; i < count; ++i) MakeRecord(i, &records[i]);
    return records;
}

bool WriteSections(ParseObject* out, const std::vector<Record>& records) {
    for (const Record& record : records) {
        out->BeginSection("item");
        out->WriteRecord(kItem, &record);
        out->EndSection();
    }
    return out->GetResult() == Parse_OK;
}

}  // namespace

bool ZelparseParse(const char* path, Checksum* checksum, std::string* error) {
    gChecksum = checksum;
    bool ok = false;
    Measure([&] {
        ParseObject* parser = ParseOpenFile(path);
        if (!parser) {
            *error = "ParseOpenFile failed";
            return;
        }
        Record record{};
        ok = parser->Parse(kScene, &record) == Parse_OK;
        if (!ok) *error = Message(parser);
        ParseClose(parser);
    });
    return ok;
}

// Through a buffered stream over a file of its own, as the peers write through stdio: no
// flush to the disk, no rename.
bool ZelparseWrite(const WriteJob& job, std::string* error) {
    const std::vector<Record> records = MakeRecords(job.sections);
    bool ok = false;
    Measure([&] {
        ZelFileIO file;
        ZelBufIO buffer;
        if (!file.Open(job.output, Zel_Mode_Create | Zel_Mode_Write) ||
            !buffer.Open(&file, -1, Zel_Mode_Write)) {
            *error = "cannot open the output";
            return;
        }
        ParseObject* out = ParseOpen(&buffer);
        if (!out) {
            *error = "ParseOpen failed";
            return;
        }
        ok = WriteSections(out, records);
        ok = ParseClose(out) == Parse_OK && ok;
        ok = buffer.Close() && ok;
        if (!ok) *error = "a write failed";
    });
    return ok;
}

// ParseOpenWriteFile: the new file beside the target, flushed to the disk and renamed over
// it by ParseClose.
bool ZelparseSaveWrite(const WriteJob& job, std::string* error) {
    const std::vector<Record> records = MakeRecords(job.sections);
    bool ok = false;
    Measure([&] {
        ParseObject* out = ParseOpenWriteFile(job.output);
        if (!out) {
            *error = "ParseOpenWriteFile failed";
            return;
        }
        ok = WriteSections(out, records);
        ok = ParseClose(out) == Parse_OK && ok;
        if (!ok) *error = "a write failed";
    });
    return ok;
}

}  // namespace compare
