// libconfig++: readFile, then every group of the list "item" looked up into a record;
// written with writeFile from the document readFile gave (read before the measurement). The
// document is released after the measurement: a program keeps it while it runs.
#include <cstring>
#include <libconfig.h++>

#include "libraries.h"
#include "measure.h"

namespace compare {

namespace {

// Copies at most size - 1 bytes and then writes the terminator, so a longer text is cut: with size
// 32, a text of 40 bytes leaves 31 of them and the null. On false the field is unchanged.
bool ReadText(const libconfig::Setting& group, const char* name, char* field, size_t size) {
    const char* text = nullptr;
    if (!group.lookupValue(name, text)) return false;
    size_t length = std::strlen(text);
    if (length > size - 1) length = size - 1;
    std::memcpy(field, text, length);
    field[length] = '\0';
    return true;
}

bool ReadRecord(const libconfig::Setting& group, Record* r) {
    int id = 0, x = 0, y = 0;
    // The chain stops at the first value that is missing or of another type; the fields after it
    // keep what the previous record left there, so a record with ok false must not be used.
    bool ok = group.lookupValue("id", id) && group.lookupValue("scale", r->scale) &&
              group.lookupValue("visible", r->visible) && ReadText(group, "name", r->name, sizeof r->name) &&
              ReadText(group, "note", r->note, sizeof r->note);
    // Unlike lookupValue, the index operator throws when the setting is absent, so a group without
    // geometry ends in the caller's catch and not in the false return.
    const libconfig::Setting& geometry = group["geometry"];
    ok = ok && geometry.lookupValue("x", x) && geometry.lookupValue("y", y);
    r->id = id;
    r->geometry.x = x;
    r->geometry.y = y;
    return ok;
}

}  // namespace

bool LibconfigParse(const char* path, Checksum* checksum, std::string* error) {
    libconfig::Config config;
    bool ok = false;
    Measure([&] {
        try {
            config.readFile(path);
            const libconfig::Setting& items = config.lookup("item");
            const int count = items.getLength();
            Record record{};
            for (int i = 0; i < count; ++i) {
                if (!ReadRecord(items[i], &record)) {
                    *error = "a value is missing in group " + std::to_string(i);
                    return;
                }
                checksum->Add(record);
            }
            // Reached only when every group was read; the early return and both catches leave ok
            // false.
            ok = true;
        } catch (const libconfig::ParseException& e) {
            *error = std::string(e.getError()) + " at line " + std::to_string(e.getLine());
        } catch (const std::exception& e) {
            *error = e.what();
        }
    });
    return ok;
}

bool LibconfigWrite(const WriteJob& job, std::string* error) {
    libconfig::Config config;
    try {
        // Read outside Measure, so that only writeFile is timed.
        config.readFile(job.input);
    } catch (const std::exception& e) {
        *error = std::string("cannot read the scene: ") + e.what();
        return false;
    }
    bool ok = false;
    Measure([&] {
        try {
            config.writeFile(job.output);
            ok = true;
        } catch (const std::exception& e) {
            *error = e.what();
        }
    });
    return ok;
}

}  // namespace compare
