// The benchmarks' reading of a callgrind output: the total count of its events, of the part
// that was collected (the whole program, or only the calls --toggle-collect named).
#ifndef ZELPARSE_BENCH_CALLGRIND_TOTAL_H
#define ZELPARSE_BENCH_CALLGRIND_TOTAL_H

#include <cstdlib>
#include <fstream>
#include <string>

// The total of the output file at path; -1 when it holds none.
inline double CallgrindTotal(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    double total = -1;
    while (std::getline(in, line)) {
        if (line.rfind("totals:", 0) == 0) return std::strtod(line.c_str() + 7, nullptr);
        if (line.rfind("summary:", 0) == 0) total = std::strtod(line.c_str() + 8, nullptr);
    }
    return total;
}

#endif  // ZELPARSE_BENCH_CALLGRIND_TOTAL_H
