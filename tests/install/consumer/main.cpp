// Uses the installed headers and library: opens a parser over memory, sets a result and
// prints its message, reads an item through a typed table (zeltable.h), and checks the
// headers' version against ZELPARSE_EXPECTED_VERSION, the version its build found the package
// or the pkg-config file to have (or, built from the library's sources, the version they say).
// Exits 0 when everything is as expected.
#include <zelparse.h>
#include <zelparse_version.h>  // found by its own name too, beside zelparse.h
#include <zeltable.h>

#include <cstdio>
#include <cstring>

#if !defined(ZELPARSE_VERSION_MAJOR) || !defined(ZELPARSE_VERSION_MINOR) || !defined(ZELPARSE_VERSION_PATCH)
#error "the installed zelparse.h does not define the version numbers"
#endif

struct Record {
    int32_t width;
};
static ParseVar kTable[] = {ZELPARSE_FIELD(Record, width), ZELPARSE_END};

int main() {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d.%d.%d", ZELPARSE_VERSION_MAJOR, ZELPARSE_VERSION_MINOR,
                  ZELPARSE_VERSION_PATCH);
    std::printf("version %s\n", ZELPARSE_VERSION_STRING);
    if (std::strcmp(ZELPARSE_VERSION_STRING, ZELPARSE_EXPECTED_VERSION) != 0 ||
        std::strcmp(numbers, ZELPARSE_EXPECTED_VERSION) != 0) {
        std::printf("the headers say %s (%s), the package %s\n", ZELPARSE_VERSION_STRING, numbers,
                    ZELPARSE_EXPECTED_VERSION);
        return 3;
    }
    static const char text[] = "width = 640\r\n";
    ZelMemIO stream(text, sizeof text - 1);
    ParseObject* parser = ParseOpen(&stream);
    if (!parser) return 1;
    parser->SetResult(Parse_Error_Corrupt);
    char message[128];
    parser->GetErrorString(message, sizeof message);
    std::printf("%s\n", message);
    bool ok = std::strcmp(message, "Corrupt file: 'ZelMemIO', line 1") == 0;
    ok = ParseClose(parser) == Parse_Error_Corrupt && ok;
    ZelMemIO again(text, sizeof text - 1);
    parser = ParseOpen(&again);
    if (!parser) return 1;
    Record record{};
    ok = parser->Parse(kTable, &record) == Parse_OK && record.width == 640 && ok;
    ParseClose(parser);
    return ok ? 0 : 2;
}
