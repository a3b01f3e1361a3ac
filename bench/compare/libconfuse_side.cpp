// libconfuse: cfg_parse with an option table (the sections "item" multiple), then every
// section's values into a record; written with cfg_print into a file, from the document
// cfg_parse gave (read before the measurement). The document is released after the
// measurement: a program keeps it while it runs.
#include <confuse.h>

#include <cstring>

#include "libraries.h"
#include "measure.h"

namespace compare {

namespace {

// clang-format off
cfg_opt_t kGeometry[] = {
    CFG_INT("x", 0, CFGF_NONE),
    CFG_INT("y", 0, CFGF_NONE),
    CFG_END(),
};
// A section without CFGF_MULTI exists even when the file leaves it out, so cfg_getsec finds a
// geometry in each item, with zeros as its defaults. The two strings default to null, which
// ReadText has to handle.
cfg_opt_t kItem[] = {
    CFG_INT("id", 0, CFGF_NONE),
    CFG_FLOAT("scale", 0, CFGF_NONE),
    CFG_BOOL("visible", cfg_false, CFGF_NONE),
    CFG_STR("name", nullptr, CFGF_NONE),
    CFG_STR("note", nullptr, CFGF_NONE),
    CFG_SEC("geometry", kGeometry, CFGF_NONE),
    CFG_END(),
};
// CFGF_MULTI keeps each item as an entry of its own, which cfg_size counts and cfg_getnsec
// indexes.
cfg_opt_t kScene[] = {
    CFG_SEC("item", kItem, CFGF_MULTI),
    CFG_END(),
};
// clang-format on

// The messages go into the error text instead of stderr.
std::string* gError = nullptr;

// Keeps the first message only: once the error text is not empty, later ones are dropped. A
// message longer than 511 bytes is cut.
void KeepError(cfg_t*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (gError && gError->empty()) *gError = text;
}

// Stores the pointer, not a copy, so the caller's string must live as long as the parser can
// report errors. The result may be null, and the caller releases it with cfg_free.
cfg_t* Open(std::string* error) {
    gError = error;
    cfg_t* config = cfg_init(kScene, CFGF_NONE);
    if (config) cfg_set_error_function(config, KeepError);
    return config;
}

// A null string becomes an empty field, and a longer one is cut to size - 1 bytes. The copy is
// skipped for length 0 because text may then be null.
void ReadText(cfg_t* section, const char* name, char* field, size_t size) {
    const char* text = cfg_getstr(section, name);
    size_t length = text ? std::strlen(text) : 0;
    if (length > size - 1) length = size - 1;
    if (length) std::memcpy(field, text, length);
    field[length] = '\0';
}

}  // namespace

bool LibconfuseParse(const char* path, Checksum* checksum, std::string* error) {
    cfg_t* config = Open(error);
    bool ok = false;
    Measure([&] {
        if (!config || cfg_parse(config, path) != CFG_SUCCESS) {
            // Only a fallback: when KeepError has already stored a message, that one says more and
            // stays.
            if (error->empty()) *error = "cfg_parse failed";
            return;
        }
        const unsigned int count = cfg_size(config, "item");
        Record record{};
        for (unsigned int i = 0; i < count; ++i) {
            cfg_t* item = cfg_getnsec(config, "item", i);
            cfg_t* geometry = cfg_getsec(item, "geometry");
            record.id = static_cast<int32_t>(cfg_getint(item, "id"));
            record.scale = cfg_getfloat(item, "scale");
            record.visible = cfg_getbool(item, "visible") == cfg_true;
            ReadText(item, "name", record.name, sizeof record.name);
            ReadText(item, "note", record.note, sizeof record.note);
            record.geometry.x = static_cast<int32_t>(cfg_getint(geometry, "x"));
            record.geometry.y = static_cast<int32_t>(cfg_getint(geometry, "y"));
            checksum->Add(record);
        }
        ok = true;
    });
    // Reached after failures too, since the return inside the lambda leaves only the lambda.
    if (config) cfg_free(config);
    return ok;
}

bool LibconfuseWrite(const WriteJob& job, std::string* error) {
    cfg_t* config = Open(error);
    if (!config || cfg_parse(config, job.input) != CFG_SUCCESS) {
        if (error->empty()) *error = "cannot read the scene";
        if (config) cfg_free(config);
        return false;
    }
    bool ok = false;
    Measure([&] {
        std::FILE* file = std::fopen(job.output, "wb");
        if (!file) {
            *error = "cannot open the output";
            return;
        }
        ok = cfg_print(config, file) == CFG_SUCCESS;
        // fclose stands before && so that the file is closed even when cfg_print failed.
        ok = std::fclose(file) == 0 && ok;
        if (!ok) *error = "cfg_print failed";
    });
    cfg_free(config);
    return ok;
}

}  // namespace compare
