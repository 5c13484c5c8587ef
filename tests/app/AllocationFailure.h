#pragma once

namespace testsupport {

// Whether this test program can make operator new fail (not under AddressSanitizer, which brings its
// own operator new).
bool CanFailAllocations();

// Makes the n-th operator new from now on throw std::bad_alloc, as when memory runs out part way
// through; 0 turns that off.
void FailAllocationNumber(long n);

} // namespace testsupport
