// How the natives hand results to Java: an object into element 0 of an
// Object[] and a number into element 0 of an int[], each only when the
// middleware call succeeded and the array has an element 0.
#pragma once

#include <jni.h>

#define GUIDEJNI_NATIVE(name) \
  extern "C" JNIEXPORT jint JNICALL Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_##name

namespace guidejni {

inline constexpr jint kMiddlewareOk = 0;

// Stores a local object into out[0] and deletes the local reference.
void StoreObject(JNIEnv* env, jobjectArray out, jobject object);

}  // namespace guidejni
