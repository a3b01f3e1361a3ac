// Memory that comes from the allocator holding other bytes, as reused memory does: what the
// library writes must not depend on fresh memory being zero.
#include <gtest/gtest.h>

#include "failing_new.h"
#include "support/mem_gap_cases.h"

namespace {

// Every block the memory stream grows into comes filled with 0xEE: the zeros of a gap are
// the stream's own.
TEST(DirtyMemory, MemoryStreamZerosTheGapsAfterASeekPastTheEnd) {
    for (const MemGapCase& c : MemGapCases()) {
        failing_new::FillNewBlocks(0xEE);
        const std::string held = RunMemGapCase(c);
        failing_new::FillNewBlocks(-1);
        EXPECT_EQ(held, c.expected) << c.what;
    }
}

}  // namespace
