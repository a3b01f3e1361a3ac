// The version macros zelparse.h brings: the project's version, as numbers and as text.
#include <gtest/gtest.h>

#include <string>

#include "zelparse.h"

// The numbers are preprocessor numbers, for #if in a caller's code.
#if !defined(ZELPARSE_VERSION_MAJOR) || !defined(ZELPARSE_VERSION_MINOR) || !defined(ZELPARSE_VERSION_PATCH)
#error "zelparse.h does not define the version numbers"
#elif ZELPARSE_VERSION_MAJOR < 0 || ZELPARSE_VERSION_MINOR < 0 || ZELPARSE_VERSION_PATCH < 0
#error "a version number is negative"
#endif

namespace {

TEST(Version, IsTheProjectVersion) {
    // The build passes the version of its project() call.
    EXPECT_STREQ(ZELPARSE_VERSION_STRING, ZELPARSE_TEST_PROJECT_VERSION);
    const std::string numbers = std::to_string(ZELPARSE_VERSION_MAJOR) + "." +
                                std::to_string(ZELPARSE_VERSION_MINOR) + "." +
                                std::to_string(ZELPARSE_VERSION_PATCH);
    EXPECT_EQ(numbers, ZELPARSE_VERSION_STRING);
}

}  // namespace
