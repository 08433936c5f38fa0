// Preloaded into a JVM test (never shipped): operator new refuses every block
// of GUIDEJNI_REFUSE_FROM bytes or more with std::bad_alloc, as a handset
// short of memory refuses the large blocks first. Smaller blocks go to the
// operator new the process would have had (the sanitizer's or the standard
// library's), so new and delete still pair. Built without the sanitizer: it
// is loaded before the sanitizer's runtime.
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

}  // namespace

void* operator new(std::size_t size) {
  std::size_t from = RefusedFrom();
  if (from != 0 && size >= from) throw std::bad_alloc();
  return NextOperatorNew()(size);
}
