// inih: ini_parse with a handler called for every name = value line, which converts the value
// itself (inih hands every value over as text) into a record; a section's "id" starts the next
// record. inih has no writer.
#include <ini.h>

#include <cstdlib>
#include <cstring>

#include "libraries.h"
#include "measure.h"

namespace compare {

namespace {

struct State {
    Checksum* checksum;
    Record record{};
    bool started = false;
};

int Handle(void* user, const char* section, const char* name, const char* value) {
    State& state = *static_cast<State*>(user);
    Record& r = state.record;
    if (std::strcmp(section, "item") == 0) {
        if (std::strcmp(name, "id") == 0) {
            if (state.started) state.checksum->Add(r);
            state.started = true;
            r.id = static_cast<int32_t>(std::strtol(value, nullptr, 10));
        } else if (std::strcmp(name, "scale") == 0) {
            r.scale = std::strtod(value, nullptr);
        } else if (std::strcmp(name, "visible") == 0) {
            r.visible = std::strcmp(value, "true") == 0;
        } else if (std::strcmp(name, "name") == 0) {
            CopyText(r.name, value, std::strlen(value));
        } else if (std::strcmp(name, "note") == 0) {
            CopyText(r.note, value, std::strlen(value));
        } else {
            return 0;
        }
    } else if (std::strcmp(section, "item.geometry") == 0) {
        if (std::strcmp(name, "x") == 0)
            r.geometry.x = static_cast<int32_t>(std::strtol(value, nullptr, 10));
        else if (std::strcmp(name, "y") == 0)
            r.geometry.y = static_cast<int32_t>(std::strtol(value, nullptr, 10));
        else
            return 0;
    } else {
        return 0;
    }
    return 1;
}

}  // namespace

bool InihParse(const char* path, Checksum* checksum, std::string* error) {
    int result = -1;
    State state;
    state.checksum = checksum;
    Measure([&] {
        result = ini_parse(path, Handle, &state);
        if (result == 0 && state.started) checksum->Add(state.record);
    });
    if (result != 0) *error = result > 0 ? "error at line " + std::to_string(result) : "cannot read the file";
    return result == 0;
}

}  // namespace compare
