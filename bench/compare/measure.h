// The measured part of a child process: its time on the steady clock, and the only part that
// callgrind counts (the driver runs children with --collect-atstart=no and
// --toggle-collect=compare_measured, and excludes Checksum::Add, the comparison's own work).
#ifndef ZELPARSE_COMPARE_MEASURE_H
#define ZELPARSE_COMPARE_MEASURE_H

#include <utility>

extern "C" void compare_measured(void (*body)(void*), void* data);

namespace compare {

// Runs body as (part of) the measurement; the times of all parts add up.
void MeasureCall(void (*body)(void*), void* data);

template <typename Body>
void Measure(Body&& body) {
    MeasureCall([](void* data) { (*static_cast<Body*>(data))(); }, &body);
}

// The seconds every measured part took so far, together.
double MeasuredSeconds();

}  // namespace compare

#endif  // ZELPARSE_COMPARE_MEASURE_H
