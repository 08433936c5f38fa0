// Preloaded into a JVM test (never shipped): operator new refuses blocks as a
// handset short of memory would. Two ways, each off unless asked:
// - every block of GUIDEJNI_REFUSE_FROM bytes or more (std::bad_alloc), the
//   large blocks a device refuses first;
// - the k-th allocation of one thread from now, armed from Java through the
//   natives of com.quorvel.zemo.navigation.engine.AllocationSweep, so that
//   the JVM's own threads never see a refusal.
// Other blocks go to the operator new the process would have had (the
// sanitizer's or the standard library's), so new and delete still pair.
// Built without the sanitizer: it is loaded before the sanitizer's runtime.
#include <dlfcn.h>
#include <jni.h>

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
JNIEXPORT void JNICALL Java_com_quorvel_zemo_navigation_engine_AllocationSweep_refuse(JNIEnv*, jclass, jlong k) {
  t_allocationsBeforeRefusal = static_cast<long>(k);
  t_refused = false;
}

// Whether the armed allocation was refused; nothing is refused afterwards.
JNIEXPORT jboolean JNICALL Java_com_quorvel_zemo_navigation_engine_AllocationSweep_stop(JNIEnv*, jclass) {
  t_allocationsBeforeRefusal = -1;
  return t_refused ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
