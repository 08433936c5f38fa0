// The failing allocator: every allocation of the program goes through it.
#include <cstdlib>
#include <new>

#include "mektest/failing_allocator.h"

namespace {
// Armed per thread: the other threads of the process (a GL driver's, say)
// never see a refusal meant for the test's calls.
thread_local long t_allocationsBeforeFailure = -1;  // -1: none fails
thread_local bool t_allocationFailed = false;
long g_allocations = 0;

void* Allocate(size_t size) {
  ++g_allocations;
  if (t_allocationsBeforeFailure >= 0 && t_allocationsBeforeFailure-- == 0) {
    t_allocationFailed = true;
    return nullptr;
  }
  return std::malloc(size ? size : 1);
}
}  // namespace

namespace mektest {
void FailAllocation(long n) {
  t_allocationsBeforeFailure = n;
  t_allocationFailed = false;
}
bool StopFailing() {
  t_allocationsBeforeFailure = -1;
  return t_allocationFailed;
}
long AllocationCount() { return g_allocations; }
}  // namespace mektest

void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// gcc, optimising, pairs the library's own new with these deletes and takes
// the free() for a mismatch; both sides are the malloc family above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
