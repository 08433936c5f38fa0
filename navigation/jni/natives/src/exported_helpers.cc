// Helpers the library exports for native users; the natives do not call them.
#include <jni.h>

#include <cstdarg>
#include <cstdint>
#include <ctime>

#include "exportguard/export_guard.h"
#include "guidejni/class_cache.h"

#define GUIDEJNI_EXPORT extern "C" __attribute__((visibility("default")))

// The number of 16-bit units of a zero-terminated UTF-16 text (0 for null).
GUIDEJNI_EXPORT int GetUnicodeLength(const uint16_t* text) try {
  int length = 0;
  while (text != nullptr && text[length] != 0) ++length;
  return length;
} EXPORT_GUARD(0)

// A new object of the named class made with the constructor of `signature`
// ("()V" when null); null, with no exception left, when the class or the
// constructor is missing or the constructor threw. Only JNI calls, which
// throw no C++ exception: the guard's handler is unreachable.
GUIDEJNI_EXPORT jobject CreateJObject(JNIEnv* env, const char* className, const char* signature, ...) try {
  jclass cls = env->FindClass(className);
  if (guidejni::ClearedException(env) || cls == nullptr) return nullptr;
  jobject object = nullptr;
  jmethodID constructor = env->GetMethodID(cls, "<init>", signature != nullptr ? signature : "()V");
  if (!guidejni::ClearedException(env) && constructor != nullptr) {
    va_list args;
    va_start(args, signature);
    object = env->NewObjectV(cls, constructor, args);
    va_end(args);
    if (guidejni::ClearedException(env)) object = nullptr;
  }
  env->DeleteLocalRef(cls);
  return object;
} EXPORT_GUARD(nullptr)

// The monotonic clock in milliseconds, wrapping at 32 bits.
GUIDEJNI_EXPORT uint32_t GetTickCount() try {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec) * 1000u + static_cast<uint32_t>(now.tv_nsec / 1000000);
} EXPORT_GUARD(0)
