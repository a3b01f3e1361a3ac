// Puts a locale that writes a decimal comma in force for LC_NUMERIC while it lives, if one
// can be had: the build makes de_DE.UTF-8 in its own tree where glibc's localedef is there
// (ZELPARSE_TEST_LOCALE_DIR, found through LOCPATH), else the machine's own locales are tried.
#ifndef ZELPARSE_TEST_COMMA_LOCALE_H
#define ZELPARSE_TEST_COMMA_LOCALE_H

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

class CommaLocale {
public:
    CommaLocale() {
#if defined(ZELPARSE_TEST_LOCALE_DIR)
        setenv("LOCPATH", ZELPARSE_TEST_LOCALE_DIR, 1);
#endif
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "German_Germany.1252"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                char text[16];
                std::snprintf(text, sizeof text, "%g", 1.5);
                if (std::string(text) == "1,5") {
                    mActive = true;
                    return;
                }
            }
        }
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return mActive; }

private:
    bool mActive = false;
};

#endif
