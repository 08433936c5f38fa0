/*
 * Registers native methods and raises Java exceptions by class name, reducing each outcome to 0 or
 * -1.
 */
#include "nativehelper/JNIHelp.h"

#include <android/log.h>

namespace {
constexpr const char* kTag = "JNIHelp";
}

extern "C" int jniRegisterNativeMethods(JNIEnv* env, const char* className, const JNINativeMethod* methods,
                                        int count) {
  if (!env || !className) return -1;
  jclass cls = env->FindClass(className);
  if (!cls) {
    // A failed FindClass leaves a Java exception pending; clearing it lets the caller go on using
    // JNI and see only the -1.
    env->ExceptionClear();
    __android_log_print(ANDROID_LOG_ERROR, kTag, "Native registration unable to find class '%s'", className);
    return -1;
  }
  const jint rc = env->RegisterNatives(cls, methods, count);
  env->DeleteLocalRef(cls);
  if (rc < 0) {
    env->ExceptionClear();
    __android_log_print(ANDROID_LOG_ERROR, kTag, "RegisterNatives failed for '%s'", className);
    return -1;
  }
  return 0;
}

extern "C" int jniThrowException(JNIEnv* env, const char* className, const char* message) {
  if (!env || !className) return -1;
  jclass cls = env->FindClass(className);
  if (!cls) {
    // Unlike registration, the lookup's own exception stays pending here, so Java still sees a
    // failure, though not of the requested class.
    __android_log_print(ANDROID_LOG_ERROR, kTag, "Unable to find exception class %s", className);
    return -1;
  }
  const jint rc = env->ThrowNew(cls, message);
  env->DeleteLocalRef(cls);
  return rc == JNI_OK ? 0 : -1;
}
