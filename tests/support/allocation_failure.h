#pragma once

// Allocation failure on purpose, for the native tests of running out of memory. A program that
// links allocation_failure.cpp has every operator new, and (linked with the wrapping options that
// tests/CMakeLists.txt gives it) every malloc, calloc and realloc of its own code and of the
// component's, counted while a failure is armed: the armed allocation fails once, as an allocation
// fails when memory is exhausted, and later ones succeed again, as small ones do then.

#include <cstdint>

namespace morvanix::testing {

// Makes allocation number n (from 1) from now fail once.
void FailAllocation(int64_t n);

// Disarms; answers whether the armed allocation was reached (and failed).
bool StopFailingAllocations();

// Called as the armed allocation fails: a place for a debugger's breakpoint.
[[gnu::noinline]] void AllocationFails();

}  // namespace morvanix::testing
