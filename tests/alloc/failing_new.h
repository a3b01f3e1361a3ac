// Control of the test binary's own operator new: fail the Nth allocation and count what is
// still allocated. Only allocations made while armed are counted or failed.
#ifndef ZELPARSE_TEST_FAILING_NEW_H
#define ZELPARSE_TEST_FAILING_NEW_H

#include <cstddef>

namespace failing_new {

// Counts allocations from now on; the failAt-th one (1 for the first) fails, 0 fails none.
void Arm(int failAt);
// Stops counting; returns the number of allocations made while armed.
int Disarm();
// Allocations made while armed that are not released yet.
long Live();

// Stops counting for a while, keeping the count, so that the test's own work between two
// steps of the library is neither counted nor failed; Resume counts on.
void Pause();
void Resume();

// The size of the largest allocation made while armed.
size_t Largest();

// From now on every block given out, armed or not, comes filled with the byte (0 to 255), as
// memory that held other bytes comes; -1 gives blocks as the system's allocator does.
void FillNewBlocks(int byte);

}  // namespace failing_new

#endif
