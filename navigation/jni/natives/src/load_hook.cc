// The library's load hook: the class cache is filled before any native runs.
// Nothing here allocates or throws; the guard's handler is unreachable and
// stays so that every export carries the one guard.
#include <jni.h>

#include "exportguard/export_guard.h"
#include "guidejni/class_cache.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) try {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  // A class, method or field the bridge needs is missing: the load fails with
  // the JVM's exception rather than a crash in the first native that uses it.
  if (!guidejni::FillClassCache(vm, env)) return JNI_ERR;
  return JNI_VERSION_1_6;
} EXPORT_GUARD(JNI_ERR)
