/*
 * Finds the JVM already living in this process and hands out a JNIEnv for whichever thread asks.
 * getJNIEnv() gets the VM from getJavaVM(), which creates the thread-exit key and looks the VM up
 * once. A thread attached here stores the VM under that key, so it detaches itself when it ends.
 */
#include "android_runtime/AndroidRuntime.h"

#include <dlfcn.h>
#include <pthread.h>

#include <mutex>

namespace android {
namespace {

using GetCreatedJavaVMs = jint (*)(JavaVM**, jsize, jsize*);

JavaVM* FindJavaVM() {
  // The JVM that loaded us exports this; nothing links against libjvm.
  auto get = reinterpret_cast<GetCreatedJavaVMs>(dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"));
  if (!get) return nullptr;
  JavaVM* vm = nullptr;
  jsize count = 0;
  return get(&vm, 1, &count) == JNI_OK && count > 0 ? vm : nullptr;
}

pthread_key_t g_detach_key;

void DetachAtThreadExit(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }

}  // namespace

JavaVM* AndroidRuntime::getJavaVM() {
  // A null result is kept too, so the JVM must exist before the first call.
  static JavaVM* vm = [] {
    pthread_key_create(&g_detach_key, DetachAtThreadExit);
    return FindJavaVM();
  }();
  return vm;
}

JNIEnv* AndroidRuntime::getJNIEnv() {
  JavaVM* vm = getJavaVM();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_OK) return env;
  if (rc != JNI_EDETACHED) return nullptr;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  // The key's destructor runs only for threads with a value set, so threads that were already
  // attached are left alone.
  pthread_setspecific(g_detach_key, vm);
  return env;
}

}  // namespace android
