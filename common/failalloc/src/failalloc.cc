// The gate in front of operator new and the C allocator (see failalloc.h for
// how the C allocator's next definition is found).
#include "failalloc/failalloc.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

using MallocFn = void* (*)(size_t);
using CallocFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using FreeFn = void (*)(void*);

enum Kind { kNew = 0, kC = 1, kKinds = 2 };
constexpr unsigned kBit[kKinds] = {failalloc::kOperatorNew, failalloc::kCAllocator};

// Per thread, so that threads the test did not arm never see a refusal.
// Initial-exec: reading the state must never allocate TLS on its own.
#define FAILALLOC_TLS thread_local __attribute__((tls_model("initial-exec")))
FAILALLOC_TLS long t_before = -1;  // blocks granted before the refused one; -1: not armed
FAILALLOC_TLS bool t_fromThenOn = false;
FAILALLOC_TLS bool t_refusing = false;  // kFromThenOn after its first refusal
FAILALLOC_TLS unsigned t_allocators = 0;
FAILALLOC_TLS long t_refused = 0;
FAILALLOC_TLS bool t_resolving = false;

FAILALLOC_TLS bool t_filtering = false;  // inside the caller filter

std::atomic<long> g_blocks[kKinds];
std::atomic<long> g_refused[kKinds];

// The plan counted over every thread.
std::atomic<unsigned> g_everyAllocators{0};
std::atomic<long> g_everyBefore{-1};
std::atomic<bool> g_everyFromThenOn{false};
std::atomic<bool> g_everyRefusing{false};
std::atomic<long> g_everyRefused{0};

// Blocks from a size on.
std::atomic<unsigned> g_largeAllocators{0};
std::atomic<size_t> g_largeFrom{0};

std::atomic<failalloc::CallerFilter> g_spared{nullptr};

bool ThreadTurn() {
  if (!t_refusing) {
    if (t_before < 0) return false;
    if (t_before-- > 0) return false;
    t_refusing = t_fromThenOn;
  }
  ++t_refused;
  return true;
}

bool EveryThreadTurn() {
  if (!g_everyRefusing.load(std::memory_order_relaxed)) {
    if (g_everyBefore.fetch_sub(1, std::memory_order_relaxed) != 0) return false;  // not yet, or past
    g_everyRefusing.store(g_everyFromThenOn.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  g_everyRefused.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool Spared(const void* caller) {
  const failalloc::CallerFilter spared = g_spared.load(std::memory_order_relaxed);
  if (spared == nullptr) return false;
  t_filtering = true;
  const bool answer = spared(caller);
  t_filtering = false;
  return answer;
}

bool Refused(Kind kind, size_t size, const void* caller) {
  g_blocks[kind].fetch_add(1, std::memory_order_relaxed);
  if (t_filtering) return false;
  const bool thread = (t_allocators & kBit[kind]) != 0;
  const bool every = (g_everyAllocators.load(std::memory_order_relaxed) & kBit[kind]) != 0;
  const bool large = (g_largeAllocators.load(std::memory_order_relaxed) & kBit[kind]) != 0 &&
                     size >= g_largeFrom.load(std::memory_order_relaxed);
  if (!thread && !every && !large) return false;
  if (Spared(caller)) return false;
  const bool refused = large || (thread && ThreadTurn()) || (every && EveryThreadTurn());
  if (refused) g_refused[kind].fetch_add(1, std::memory_order_relaxed);
  return refused;
}

// What dlsym asks for while it finds the next allocator.
alignas(std::max_align_t) char g_early[4096];
std::atomic<size_t> g_earlyUsed{0};

void* EarlyBlock(size_t size) {
  const size_t rounded = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  const size_t at = g_earlyUsed.fetch_add(rounded);
  return at + rounded <= sizeof g_early ? g_early + at : nullptr;  // static storage: zeroed, never reused
}
bool IsEarly(const void* p) {
  const char* c = static_cast<const char*>(p);
  return c >= g_early && c < g_early + sizeof g_early;
}

std::atomic<MallocFn> g_malloc{nullptr};
std::atomic<CallocFn> g_calloc{nullptr};
std::atomic<ReallocFn> g_realloc{nullptr};
std::atomic<FreeFn> g_free{nullptr};

// Idempotent: two threads that race here find the same definitions.
void FindNext() {
  t_resolving = true;
  g_calloc.store(reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc")));
  g_realloc.store(reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc")));
  g_free.store(reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free")));
  g_malloc.store(reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc")));
  t_resolving = false;
}
template <typename Fn>
Fn Next(std::atomic<Fn>& slot) {
  Fn fn = slot.load(std::memory_order_acquire);
  if (fn == nullptr) {
    FindNext();
    fn = slot.load(std::memory_order_acquire);
  }
  return fn;
}

void* NewBlock(size_t size, const void* caller) {
  if (Refused(kNew, size, caller)) return nullptr;
  return Next(g_malloc)(size ? size : 1);
}
void FreeBlock(void* p) {
  if (p != nullptr && !IsEarly(p)) Next(g_free)(p);
}

}  // namespace

namespace failalloc {

void Refuse(long k, Mode mode, unsigned allocators) {
  t_allocators = 0;  // no refusal while the state is set
  t_before = k < 0 ? 0 : k;
  t_fromThenOn = mode == Mode::kFromThenOn;
  t_refusing = false;
  t_refused = 0;
  t_allocators = allocators;
}

void RefuseOnEveryThread(long k, Mode mode, unsigned allocators) {
  g_everyAllocators.store(0);
  g_everyBefore.store(k < 0 ? 0 : k);
  g_everyFromThenOn.store(mode == Mode::kFromThenOn);
  g_everyRefusing.store(false);
  g_everyRefused.store(0);
  g_everyAllocators.store(allocators);
}

long Stop() {
  t_allocators = 0;
  t_before = -1;
  t_refusing = false;
  const unsigned every = g_everyAllocators.exchange(0);
  return t_refused + (every != 0 ? g_everyRefused.exchange(0) : 0);
}

void RefuseFromSize(size_t size, unsigned allocators) {
  g_largeAllocators.store(0);
  g_largeFrom.store(size);
  if (size != 0) g_largeAllocators.store(allocators);
}

void SpareCallers(CallerFilter spared) { g_spared.store(spared); }

long AllocationCount(unsigned allocators) {
  long count = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    if (allocators & kBit[kind]) count += g_blocks[kind].load(std::memory_order_relaxed);
  }
  return count;
}

long RefusedCount(unsigned allocators) {
  long count = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    if (allocators & kBit[kind]) count += g_refused[kind].load(std::memory_order_relaxed);
  }
  return count;
}

}  // namespace failalloc

extern "C" {

void* malloc(size_t size) {
  if (t_resolving) return EarlyBlock(size);
  if (Refused(kC, size, __builtin_return_address(0))) return nullptr;
  return Next(g_malloc)(size);
}

void* calloc(size_t count, size_t size) {
  if (t_resolving) return EarlyBlock(count * size);
  if (Refused(kC, count * size, __builtin_return_address(0))) return nullptr;
  return Next(g_calloc)(count, size);
}

void* realloc(void* p, size_t size) {
  if (p != nullptr && size == 0) {  // a free, never refused
    FreeBlock(p);
    return nullptr;
  }
  if (t_resolving) return EarlyBlock(size);
  if (Refused(kC, size, __builtin_return_address(0))) return nullptr;
  if (IsEarly(p)) {
    void* moved = Next(g_malloc)(size);
    const size_t left = static_cast<size_t>(g_early + sizeof g_early - static_cast<char*>(p));
    if (moved != nullptr) std::memcpy(moved, p, size < left ? size : left);
    return moved;
  }
  return Next(g_realloc)(p, size);
}

void free(void* p) { FreeBlock(p); }

// The dynamic loader keeps its old global scope arrays on purpose (another
// thread may still read one), and a dlopen whose block is refused while it
// maps a library's dependencies drops the list it had made. LeakSanitizer
// knows the loader's blocks by their caller, which is now this file's malloc:
// name the loader's functions.
const char* __lsan_default_suppressions() {
  return "leak:add_to_global_resize\nleak:_dl_map_object_deps\n";
}

}  // extern "C"

void* operator new(size_t size) {
  if (void* p = NewBlock(size, __builtin_return_address(0))) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = NewBlock(size, __builtin_return_address(0))) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return NewBlock(size, __builtin_return_address(0));
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return NewBlock(size, __builtin_return_address(0));
}
// gcc, optimising, pairs the library's own new with these deletes and takes
// the free() for a mismatch; both sides are the malloc family above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { FreeBlock(p); }
void operator delete[](void* p) noexcept { FreeBlock(p); }
void operator delete(void* p, size_t) noexcept { FreeBlock(p); }
void operator delete[](void* p, size_t) noexcept { FreeBlock(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { FreeBlock(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { FreeBlock(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
