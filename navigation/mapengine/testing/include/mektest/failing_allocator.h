// A program that links mapengine_failing_allocator sends every allocation
// through an allocator that a test can make fail, the way the engine would
// see memory run out.
#pragma once

namespace mektest {

// The calling thread's n-th allocation from now fails (0: the next one);
// later ones, and those of other threads, succeed.
void FailAllocation(long n);
// Whether the calling thread's armed allocation failed; nothing fails afterwards.
bool StopFailing();
// Allocations the program has made so far.
long AllocationCount();

}  // namespace mektest
