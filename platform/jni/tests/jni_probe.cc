// Natives of the JVM test of the JNI stand-ins.
#include <jni.h>
#include <pthread.h>

#include "android_runtime/AndroidRuntime.h"
#include "nativehelper/JNIHelp.h"

namespace {

jint ThrowIt(JNIEnv* env, jclass, jstring cls, jstring msg) {
  const char* c = env->GetStringUTFChars(cls, nullptr);
  const char* m = env->GetStringUTFChars(msg, nullptr);
  const int rc = jniThrowException(env, c, m);
  // If the throw worked, an exception is pending now; releasing string characters is one of the
  // few JNI calls still allowed in that state.
  env->ReleaseStringUTFChars(msg, m);
  env->ReleaseStringUTFChars(cls, c);
  return rc;
}

jint RegisterOnMissingClass(JNIEnv* env, jclass) {
  // The unary plus turns the captureless lambda into a plain function pointer, which the cast to
  // void* needs.
  static const JNINativeMethod method = {const_cast<char*>("x"), const_cast<char*>("()V"),
                                         reinterpret_cast<void*>(+[](JNIEnv*, jclass) {})};
  return jniRegisterNativeMethods(env, "handset/platform/NoSuchClass", &method, 1);
}

// Runs on a thread the JVM did not start, so the first getJNIEnv() has to attach it. Without an
// env the result keeps the caller's 0.
void* CallFromThread(void* result) {
  JNIEnv* env = android::AndroidRuntime::getJNIEnv();
  jint* out = static_cast<jint*>(result);
  if (!env) return nullptr;
  // A core class is used because a freshly attached native thread has no Java caller whose class
  // loader could find application classes. The second getJNIEnv() below must find the thread
  // attached and return the same pointer.
  jclass cls = env->FindClass("java/lang/String");
  *out = (cls != nullptr) && env->GetVersion() >= JNI_VERSION_1_6 && android::AndroidRuntime::getJNIEnv() == env;
  return nullptr;
}

jboolean EnvOnNativeThread(JNIEnv*, jclass) {
  jint result = 0;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, CallFromThread, &result) != 0) return JNI_FALSE;
  // The thread writes to a variable on this stack, so the join must come before the read and
  // before this function returns.
  pthread_join(thread, nullptr);
  return result ? JNI_TRUE : JNI_FALSE;
}

jboolean SameEnvOnCallingThread(JNIEnv* env, jclass) {
  return android::AndroidRuntime::getJNIEnv() == env ? JNI_TRUE : JNI_FALSE;
}

// Each name and signature must match a native method declared in the Java class, or registration
// fails as a whole.
const JNINativeMethod kMethods[] = {
    {const_cast<char*>("throwIt"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)I"),
     reinterpret_cast<void*>(ThrowIt)},
    {const_cast<char*>("registerOnMissingClass"), const_cast<char*>("()I"),
     reinterpret_cast<void*>(RegisterOnMissingClass)},
    {const_cast<char*>("envOnNativeThread"), const_cast<char*>("()Z"), reinterpret_cast<void*>(EnvOnNativeThread)},
    {const_cast<char*>("sameEnvOnCallingThread"), const_cast<char*>("()Z"),
     reinterpret_cast<void*>(SameEnvOnCallingThread)},
};

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  // Returning -1, which is no valid JNI version, makes the JVM refuse to load the library.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return -1;
  if (jniRegisterNativeMethods(env, "handset/platform/JniProbe", kMethods,
                               sizeof kMethods / sizeof kMethods[0]) != 0) {
    return -1;
  }
  return JNI_VERSION_1_6;
}
