// Replaces the global operator new family of this test binary, which links the library
// statically, so that every allocation the library makes can be made to fail.
#include "failing_new.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool gArmed = false;
int gCount = 0;
int gFailAt = 0;
long gLive = 0;
std::size_t gLargest = 0;
int gFill = -1;

// Each block carries a header that says whether it was counted.
struct alignas(std::max_align_t) Header {
    bool counted;
};

void* Allocate(std::size_t size) {
    bool counted = gArmed;
    // The refused allocation is counted as well, and only that one fails. With gFailAt at 2 and
    // three requests, the second gets null, the third succeeds and Disarm returns 3.
    if (counted && ++gCount == gFailAt) return nullptr;
    // The header's size is a multiple of the strictest ordinary alignment, so the memory after it
    // keeps that alignment. A request for 0 bytes still gets one.
    Header* block = static_cast<Header*>(std::malloc(sizeof(Header) + (size ? size : 1)));
    if (!block) return nullptr;
    block->counted = counted;
    if (gFill >= 0) std::memset(block + 1, gFill, size);
    if (counted) {
        ++gLive;
        if (size > gLargest) gLargest = size;
    }
    return block + 1;
}

void Release(void* pointer) {
    if (!pointer) return;
    Header* block = static_cast<Header*>(pointer) - 1;
    // The block's own mark decides, not gArmed: a counted block freed after Disarm still lowers
    // gLive, and one made before Arm never does.
    if (block->counted) --gLive;
    std::free(block);
}

}  // namespace

namespace failing_new {

void Arm(int failAt) {
    gCount = 0;
    gFailAt = failAt;
    // Counted blocks from an earlier round should be freed before this reset, as a later release
    // would take gLive below 0.
    gLive = 0;
    gLargest = 0;
    gArmed = true;
}

int Disarm() {
    gArmed = false;
    return gCount;
}

long Live() { return gLive; }

void Pause() { gArmed = false; }
void Resume() { gArmed = true; }

std::size_t Largest() { return gLargest; }

void FillNewBlocks(int byte) { gFill = byte; }

}  // namespace failing_new

void* operator new(std::size_t size) {
    void* p = Allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) {
    void* p = Allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}
// The nothrow forms hand the null on, where the plain forms throw std::bad_alloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
