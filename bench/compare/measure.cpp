#include "measure.h"

#include <chrono>

// Its own function, never inlined, so that callgrind can turn counting on at its entry and
// off at its exit.
extern "C" __attribute__((noinline)) void compare_measured(void (*body)(void*), void* data) {
    body(data);
    asm volatile("" ::: "memory");
}

namespace compare {

namespace {
double gSeconds = 0;
}

void MeasureCall(void (*body)(void*), void* data) {
    const auto start = std::chrono::steady_clock::now();
    compare_measured(body, data);
    gSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MeasuredSeconds() { return gSeconds; }

}  // namespace compare
