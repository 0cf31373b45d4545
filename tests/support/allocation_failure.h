#pragma once

// Allocation failure on purpose, and a count of the bytes in use, for the native tests of memory.
// A program that links allocation_failure.cpp has every operator new, and (linked with the wrapping
// options that tests/CMakeLists.txt gives it) every malloc, calloc, realloc and free of its own
// code and of the component's, seen here; so are the calls that reserve, commit and release
// address space (mmap, mprotect, mremap, munmap), each reservation or commit counting as one
// allocation. While a failure is armed the armed allocation fails once, as an allocation fails
// when memory (or address space) is exhausted, and later ones succeed again, as small ones do
// then. While bytes are counted, every block made or freed moves the count of bytes in use (the
// allocator's usable size of the block; for address space, the pages committed), and the highest
// count is kept.

#include <cstdint>

namespace morvanix::testing {

// Makes allocation number n (from 1) from now fail once.
void FailAllocation(int64_t n);

// Disarms; answers whether the armed allocation was reached (and failed).
bool StopFailingAllocations();

// Called as the armed allocation fails: a place for a debugger's breakpoint.
[[gnu::noinline]] void AllocationFails();

// From now the bytes in use count from 0: blocks made add their size, blocks freed (made before or
// after) take theirs away; the pages the component keeps from freed lists are given back first. An allocation that would take the count above limit fails, as memory
// that is exhausted does, so that a test of a bound never takes the machine's memory when the
// bound does not hold.
void StartCountingBytes(int64_t limit = INT64_MAX);

// The count of bytes in use now, while counting.
int64_t BytesInUse();

// Stops counting; answers the highest count of bytes in use since StartCountingBytes.
int64_t StopCountingBytes();

// From now a mapping of address space fails, as address space that is exhausted does, when it
// would take the address space mapped by the program's own calls more than limit bytes above
// what it is now.
void LimitAddressSpace(int64_t limit);
void StopLimitingAddressSpace();

}  // namespace morvanix::testing
