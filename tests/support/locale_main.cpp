// The main of the parse and write suites. The process takes its locale from the environment
// (LC_ALL, LC_NUMERIC, LANG), as an application does that calls setlocale(LC_ALL, ""), so
// that CTest runs these suites in the C locale, in C.UTF-8 and in a locale that writes a
// decimal comma. A locale the environment names that cannot be had, or whose decimal point is
// not ZELPARSE_TEST_DECIMAL_POINT when that is set, ends the run: a run in another locale than
// the one asked for would prove nothing.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* name = std::setlocale(LC_ALL, "");
    if (!name) {
        const char* asked = std::getenv("LC_ALL");
        std::fprintf(stderr, "the locale of the environment (LC_ALL=%s) cannot be set\n", asked ? asked : "");
        return 1;
    }
    const char* point = std::getenv("ZELPARSE_TEST_DECIMAL_POINT");
    const char* actual = std::localeconv()->decimal_point;
    if (point && std::strcmp(point, actual) != 0) {
        std::fprintf(stderr, "the locale %s has the decimal point '%s', not '%s'\n", name, actual, point);
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
