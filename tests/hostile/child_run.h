// Runs one case in a child process of its own, so that its peak resident memory is its own:
// the kernel keeps the child's peak (wait4's rusage), which neither the test runner nor an
// earlier case can raise. The child hands back a small fixed report through a pipe; a child
// that crashes, or dies of a signal, hands back none and says so.
#ifndef ZELPARSE_TEST_CHILD_RUN_H
#define ZELPARSE_TEST_CHILD_RUN_H

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "zelparse.h"

// What the case found, filled in by the child. detail is empty when every check of the
// record the child made passed, else it says what differed.
struct ChildReport {
    int32_t result = -1;       // Parse's result
    uint64_t line = 0;         // the line number after it
    int32_t depth = -1;        // mDepth after it
    int32_t closeResult = -1;  // ParseClose's result
    char message[160] = {};    // GetErrorString after the parse
    char detail[200] = {};

    void Fail(const char* what) {
        if (detail[0] == '\0') std::snprintf(detail, sizeof detail, "%s", what);
    }
};

struct ChildOutcome {
    bool reported = false;  // the child ran to its end and handed its report back
    std::string how;        // how the child ended, for a message: "exit 0", "signal 11"
    ChildReport report;
    long peakKilobytes = 0;  // the child's peak resident memory
    double seconds = 0;      // the child's wall time, for the report (never checked)
};

inline ChildOutcome RunInChild(const std::function<void(ChildReport&)>& body) {
    ChildOutcome outcome;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        outcome.how = "no pipe";
        return outcome;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        outcome.how = "no fork";
        return outcome;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        ChildReport report;
        body(report);
        const char* at = reinterpret_cast<const char*>(&report);
        size_t left = sizeof report;
        while (left > 0) {
            const ssize_t put = write(pipeEnds[1], at, left);
            if (put <= 0) _exit(3);
            at += put;
            left -= static_cast<size_t>(put);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    char* at = reinterpret_cast<char*>(&outcome.report);
    size_t got = 0;
    for (;;) {
        const ssize_t n = read(pipeEnds[0], at + got, sizeof outcome.report - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(pipeEnds[0]);
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    pid_t waited;
    do {
        waited = wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peakKilobytes = usage.ru_maxrss;  // kilobytes on Linux
    if (WIFEXITED(status))
        outcome.how = "exit " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        outcome.how = "signal " + std::to_string(WTERMSIG(status));
    outcome.reported = got == sizeof outcome.report && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

#endif
