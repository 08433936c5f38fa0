// Preloaded into a JVM test (never shipped): operator new refuses blocks as a
// handset short of memory would. Two ways, each off unless asked:
// - every block of GUIDEJNI_REFUSE_FROM bytes or more (std::bad_alloc), the
//   large blocks a device refuses first;
// - the k-th allocation of one thread from now, armed through the two
//   functions below (the JVM fixture's AllocationSweep natives find them), so
//   that the JVM's own threads never see a refusal.
// Other blocks go to the operator new the process would have had (the
// sanitizer's or the standard library's), so new and delete still pair.
// Built without the sanitizer: it is loaded before the sanitizer's runtime.
#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

using OperatorNew = void* (*)(std::size_t);

std::size_t RefusedFrom() {
  static const std::size_t from = [] {
    const char* value = std::getenv("GUIDEJNI_REFUSE_FROM");
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : std::size_t{0};
  }();
  return from;
}

OperatorNew NextOperatorNew() {
  static const OperatorNew next = reinterpret_cast<OperatorNew>(dlsym(RTLD_NEXT, "_Znwm"));
  return next;
}

thread_local long t_allocationsBeforeRefusal = -1;  // -1: none is refused
thread_local bool t_refused = false;

}  // namespace

void* operator new(std::size_t size) {
  std::size_t from = RefusedFrom();
  if (from != 0 && size >= from) throw std::bad_alloc();
  if (t_allocationsBeforeRefusal >= 0 && t_allocationsBeforeRefusal-- == 0) {
    t_refused = true;
    throw std::bad_alloc();
  }
  return NextOperatorNew()(size);
}

extern "C" {

// The calling thread's k-th allocation from now (0: the next) is refused.
__attribute__((visibility("default"))) void GuideJniTest_RefuseAllocation(long k) {
  t_allocationsBeforeRefusal = k;
  t_refused = false;
}

// Whether the armed allocation was refused; nothing is refused afterwards.
__attribute__((visibility("default"))) bool GuideJniTest_StopRefusing() {
  t_allocationsBeforeRefusal = -1;
  return t_refused;
}

}  // extern "C"
