// While a CNumbers lives, the calling thread is in the "C" locale, whatever locale the process
// has, so that the C library's strtod and printf write and read numbers as there: the tests
// hold the library's own conversions, which read no locale, to that measure in every locale
// run. Only the calling thread's locale changes, so threads may each hold one at once.
#ifndef ZELPARSE_TEST_C_NUMBERS_H
#define ZELPARSE_TEST_C_NUMBERS_H

#include <clocale>
#include <string>
#if !defined(_WIN32)
#include <locale.h>
#endif

class CNumbers {
public:
#if defined(_WIN32)
    CNumbers() : mPerThread(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)), mBefore(Current()) {
        std::setlocale(LC_ALL, "C");
    }
    ~CNumbers() {
        std::setlocale(LC_ALL, mBefore.c_str());
        _configthreadlocale(mPerThread);
    }
#else
    CNumbers() : mC(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))), mBefore(uselocale(mC)) {}
    ~CNumbers() {
        uselocale(mBefore);
        freelocale(mC);
    }
#endif
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
#if defined(_WIN32)
    static std::string Current() {
        const char* name = std::setlocale(LC_ALL, nullptr);
        return name ? name : "C";
    }
    int mPerThread;
    std::string mBefore;  // setlocale's text for it is overwritten by the next call
#else
    locale_t mC;
    locale_t mBefore;
#endif
};

#endif
