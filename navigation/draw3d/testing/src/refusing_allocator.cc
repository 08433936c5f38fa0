/*
 * Replaces the global operator new forms so that large requests fail as if memory had run out,
 * while the others go on to the next definition in library search order. RefuseBlocksFrom sets the
 * limit, one atomic value shared by all threads.
 */
#include "refusing_allocator.h"

#include <dlfcn.h>

#include <atomic>
#include <new>

namespace {

std::atomic<size_t> g_refusedFrom{0};

bool Refused(std::size_t size) {
  const size_t from = g_refusedFrom.load(std::memory_order_relaxed);
  // A limit of 0 refuses nothing; with 1000, a request for 999 bytes passes and one for 1000
  // fails.
  return from != 0 && size >= from;
}

template <typename Function>
Function Next(const char* mangledName) {
  // dlsym knows only mangled names; the m in them is unsigned long, standing for size_t.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, mangledName));
}

using Plain = void* (*)(std::size_t);
using NoThrow = void* (*)(std::size_t, const std::nothrow_t&);

}  // namespace

namespace draw3d {

void RefuseBlocksFrom(size_t size) { g_refusedFrom.store(size, std::memory_order_relaxed); }

}  // namespace draw3d

void* operator new(std::size_t size) {
  static const Plain next = Next<Plain>("_Znwm");
  if (Refused(size)) throw std::bad_alloc();
  return next(size);
}

void* operator new[](std::size_t size) {
  static const Plain next = Next<Plain>("_Znam");
  if (Refused(size)) throw std::bad_alloc();
  return next(size);
}

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
  static const NoThrow next = Next<NoThrow>("_ZnwmRKSt9nothrow_t");
  return Refused(size) ? nullptr : next(size, tag);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  static const NoThrow next = Next<NoThrow>("_ZnamRKSt9nothrow_t");
  return Refused(size) ? nullptr : next(size, tag);
}
