// The part of Android's runtime that native libraries use to reach the JVM
// from any thread.
#pragma once

#include <jni.h>

namespace android {

class AndroidRuntime {
 public:
  // The process's JavaVM, found once and cached; null outside a JVM.
  static JavaVM* getJavaVM();
  // The calling thread's JNIEnv, attaching the thread on first use; the
  // thread is detached again when it exits. Null outside a JVM.
  static JNIEnv* getJNIEnv();
};

}  // namespace android
