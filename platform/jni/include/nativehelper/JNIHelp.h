// libnativehelper's registration and exception helpers.
#pragma once

#include <jni.h>

#ifdef __cplusplus
extern "C" {
#endif

// Registers `count` natives on the named class. 0 on success; -1 (logged, no
// exception left pending) when the class is missing or the JVM refuses a method.
int jniRegisterNativeMethods(JNIEnv* env, const char* className, const JNINativeMethod* methods, int count);

// Throws a new exception of the named class with the message. 0 when thrown;
// -1 when the class cannot be found (a NoClassDefFoundError is then pending).
int jniThrowException(JNIEnv* env, const char* className, const char* message);

#ifdef __cplusplus
}
#endif
