// Uses the installed headers and library: opens a parser over memory, sets a result and
// prints its message. Exits 0 when everything is as expected.
#include <zelparse.h>

#include <cstdio>
#include <cstring>

int main() {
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
    return ok ? 0 : 2;
}
