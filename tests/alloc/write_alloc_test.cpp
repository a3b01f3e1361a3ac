// The writers' one allocation, the line that outgrows the stack, failed: Parse_Error_Memory,
// nothing of the line written, and a detail that names the item or section whose line it was.
#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <string>

#include "failing_new.h"
#include "support/test_streams.h"
#include "zelparse.h"

namespace {

bool ItemStringVa(ParseObject* out, const char* name, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool written = out->WriteItemVString(name, format, args);
    va_end(args);
    return written;
}

TEST(WriterAllocation, ALongLineWithoutMemoryIsOutOfMemory) {
    const std::string name(1500, 'n');
    const std::string shown = "'" + name.substr(0, 64) + "...'";
    const std::string text(1500, 't');
    struct Case {
        const char* what;
        std::function<bool(ParseObject*)> write;
        std::string detail;  // after "FailingStream"
        int made;            // the line, and its detail when it has a name
    };
    const Case cases[] = {
        {"a number item", [&](ParseObject* out) { return out->WriteItem(name.c_str(), 1); },
         ": out of memory writing the line of " + shown, 2},
        {"a text item", [&](ParseObject* out) { return out->WriteItem(name.c_str(), "text"); },
         ": out of memory writing the line of " + shown, 2},
        {"a section", [&](ParseObject* out) { return out->BeginSection(name.c_str()); },
         ": out of memory writing the line of " + shown, 2},
        {"a formatted item", [&](ParseObject* out) { return ItemStringVa(out, name.c_str(), "%d", 7); },
         ": out of memory writing the line of " + shown, 2},
        // A formatted text has no name: the plain form.
        {"a formatted text", [&](ParseObject* out) { return out->WriteDataVa("%s", text.c_str()); },
         ":1: Out of memory parsing file 'FailingStream', line 1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingStream stream;
        stream.written.reserve(4096);  // the stream's own growth is no allocation of the writers
        ParseObject* out = ParseOpen(&stream);
        ASSERT_NE(out, nullptr);
        failing_new::Arm(1);
        const bool written = c.write(out);
        const int made = failing_new::Disarm();
        EXPECT_FALSE(written);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(out->GetResult(), Parse_Error_Memory);
        EXPECT_EQ(stream.written.find(name.substr(0, 100)), std::string::npos) << "the line was written";
        EXPECT_EQ(stream.written.find(text.substr(0, 100)), std::string::npos) << "the text was written";
        char detail[512];
        out->GetErrorDetail(detail, sizeof detail);
        EXPECT_EQ(detail, "FailingStream" + c.detail);
        out->mDepth = 0;  // the section counts as open
        EXPECT_EQ(ParseClose(out), Parse_Error_Memory);
        EXPECT_EQ(failing_new::Live(), 0);
    }
}

}  // namespace
