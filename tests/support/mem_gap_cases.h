// Writes to a memory stream after a seek past the end of what it holds: the bytes between the
// old end and the new write are zeros, written by the stream, whatever the memory it grows
// into held before. Each case is a run of steps and the bytes the stream holds after it.
#ifndef ZELPARSE_TEST_MEM_GAP_CASES_H
#define ZELPARSE_TEST_MEM_GAP_CASES_H

#include <string>
#include <vector>

#include "zelio.h"

struct MemStep {
    enum Kind { Write, SeekSet, SeekEnd, Reopen } kind;
    std::string bytes;  // Write
    int64_t offset;     // SeekSet, SeekEnd
};

struct MemGapCase {
    const char* what;
    std::vector<MemStep> steps;
    std::string expected;
};

inline MemStep Put(const std::string& bytes) { return {MemStep::Write, bytes, 0}; }
inline MemStep To(int64_t offset) { return {MemStep::SeekSet, "", offset}; }
inline MemStep PastEnd(int64_t offset) { return {MemStep::SeekEnd, "", offset}; }
inline MemStep Reopen() { return {MemStep::Reopen, "", 0}; }

inline std::string Zeros(size_t count) { return std::string(count, '\0'); }

inline std::vector<MemGapCase> MemGapCases() {
    const std::string a200(200, 'a'), q300(300, 'q');
    // clang-format off
    return {
        {"a gap from the start", {To(5), Put("x")}, Zeros(5) + "x"},
        {"a gap within the buffer's room", {Put("ab"), To(100), Put("c")}, "ab" + Zeros(98) + "c"},
        {"a gap past the end", {Put("abc"), PastEnd(3), Put("!")}, "abc" + Zeros(3) + "!"},
        {"a gap across a growth", {Put(a200), To(1000), Put("z")}, a200 + Zeros(800) + "z"},
        {"a gap far past the room", {Put("s"), To(70000), Put("t")}, "s" + Zeros(69999) + "t"},
        {"a seek back, then past the end", {Put("abcdef"), To(2), Put("X"), To(10), Put("Y")},
         "abXdef" + Zeros(4) + "Y"},
        {"a write back over a gap", {To(4), Put("e"), To(1), Put("b"), To(8), Put("i")},
         Zeros(1) + "b" + Zeros(2) + "e" + Zeros(3) + "i"},
        {"a gap in a buffer opened again after one was written", {Put(q300), Reopen(), To(100), Put("w")},
         Zeros(100) + "w"},
        {"a gap of a buffer opened again, past its old end", {Put(q300), Reopen(), Put("r"), To(600), Put("s")},
         "r" + Zeros(599) + "s"},
    };
    // clang-format on
}

// Runs the case's steps on a new memory stream; what it holds afterwards, or a text that says
// which step failed.
inline std::string RunMemGapCase(const MemGapCase& c) {
    ZelMemIO out;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const MemStep& step = c.steps[i];
        int64_t got = 0, want = 0;
        switch (step.kind) {
        case MemStep::Write:
            got = out.Write(step.bytes.data(), step.bytes.size());
            want = static_cast<int64_t>(step.bytes.size());
            break;
        case MemStep::SeekSet:
            got = out.Seek(step.offset, Zel_Seek_Set);
            want = step.offset;
            break;
        case MemStep::SeekEnd:
            want = static_cast<int64_t>(out.Size()) + step.offset;
            got = out.Seek(step.offset, Zel_Seek_End);
            break;
        case MemStep::Reopen: out.OpenWrite(); break;
        }
        if (got != want) return "step " + std::to_string(i) + " gave " + std::to_string(got);
    }
    return std::string(out.Data(), out.Size());
}

#endif
