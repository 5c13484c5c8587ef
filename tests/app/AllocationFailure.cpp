#include "AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> gCountdown{0};

} // namespace

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
bool CanFailAllocations() {
    return false;
}
#else
bool CanFailAllocations() {
    return true;
}
#endif

void FailAllocationNumber(long n) {
    gCountdown = n;
}

} // namespace testsupport

#if !defined(__SANITIZE_ADDRESS__)

// The replaceable allocation functions; the array and nothrow forms of the standard library call these.
void* operator new(std::size_t size) {
    long left = gCountdown.load();
    while (left > 0 && !gCountdown.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1) {
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

#endif
