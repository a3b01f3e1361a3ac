// Puts a locale that writes a decimal comma in force for LC_NUMERIC while it lives, if one
// can be had: the build makes de_DE.UTF-8 in its own tree where glibc's localedef is there
// (ZELPARSE_TEST_LOCALE_DIR, found through LOCPATH), else the machine's own locales are tried.
// The locale the process had comes back after, so that a suite run in a locale stays in it.
#ifndef ZELPARSE_TEST_COMMA_LOCALE_H
#define ZELPARSE_TEST_COMMA_LOCALE_H

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

// While it lives, glibc finds the locales the build made (LOCPATH names their folder); the
// environment is as it was after. Elsewhere it does nothing.
class TestLocalePath {
public:
#if defined(ZELPARSE_TEST_LOCALE_DIR)
    TestLocalePath() {
        const char* path = std::getenv("LOCPATH");
        mHad = path != nullptr;
        if (path) mBefore = path;
        setenv("LOCPATH", ZELPARSE_TEST_LOCALE_DIR, 1);
    }
    ~TestLocalePath() {
        if (mHad)
            setenv("LOCPATH", mBefore.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
#else
    TestLocalePath() {}  // user-provided, so that a guard held for its scope is no unused variable
#endif
    TestLocalePath(const TestLocalePath&) = delete;
    TestLocalePath& operator=(const TestLocalePath&) = delete;

#if defined(ZELPARSE_TEST_LOCALE_DIR)
private:
    bool mHad = false;
    std::string mBefore;
#endif
};

class CommaLocale {
public:
    CommaLocale() : mBefore(std::setlocale(LC_NUMERIC, nullptr)) {
        TestLocalePath path;  // only while the locale is found: the process's own is found again after
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "German_Germany.1252"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                char text[16];
                std::snprintf(text, sizeof text, "%g", 1.5);
                if (std::string(text) == "1,5") {
                    mName = name;
                    return;
                }
            }
        }
        std::setlocale(LC_NUMERIC, mBefore.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, mBefore.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return !mName.empty(); }
    // The name setlocale took it by, "" when none was had.
    const std::string& Name() const { return mName; }
    // The process's LC_NUMERIC before, as setlocale names it.
    const std::string& Before() const { return mBefore; }

private:
    std::string mBefore;  // setlocale's text for it is overwritten by the next call
    std::string mName;
};

#endif
