// liblogreport's load hooks and the static natives of the Java class
// log/Log, found by their exported names. The tables Java hands over are
// pi/ITable objects made through libportable: their native objects come from
// the other copy of the runtime and are down-cast to iTable with a checked
// cast, which type identity across the copies makes possible.
#include <jni.h>

#include "log/LogFacade.h"
#include "pi/Jni.h"

namespace {

// Runs a native's body; an exception becomes the native's failure result.
template <class R, class Body>
R Guard(R failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    piPrintConsole(nspi::eLogLevel_Error, "an exception reached a native of log.Log; the call failed");
    return failure;
  }
}

// The table a Java object wraps, held for the call; null for a null object or
// one that wraps something else.
nspi::cSmartPtr<nspi::iTable> TableOf(JNIEnv* env, jobject object) {
  nspi::iRefObject* native = nspi::piGetNativePtr(env, object);
  return nspi::cSmartPtr<nspi::iTable>(native ? dynamic_cast<nspi::iTable*>(native) : nullptr);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* pJVM, void*) {
  return Guard<jint>(-1, [&]() -> jint {
    piAssert(nspi::piJniInit(pJVM), -1);
    return nspi::kPiJniVersion;
  });
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* pJVM, void*) {
  Guard<int>(0, [&] {
    nspi::piJniTerm(pJVM);
    return 0;
  });
}

JNIEXPORT jint JNICALL Java_log_Log_start(JNIEnv* env, jclass, jobject config) {
  return Guard<jint>(-1, [&] { return static_cast<jint>(nslog::logStart(TableOf(env, config))); });
}

JNIEXPORT void JNICALL Java_log_Log_stop(JNIEnv*, jclass) {
  Guard<int>(0, [] {
    nslog::logStop();
    return 0;
  });
}

JNIEXPORT void JNICALL Java_log_Log_printMessage(JNIEnv* env, jclass, jstring file, jint line, jint level,
                                                 jstring message) {
  Guard<int>(0, [&] {
    const nspi::cStringUTF8 fileText = nspi::piJavaStringToString(env, file);
    const nspi::cStringUTF8 messageText = nspi::piJavaStringToString(env, message);
    nslog::logPrint(fileText.c_str(), line, level, "%s", messageText.c_str());
    return 0;
  });
}

JNIEXPORT void JNICALL Java_log_Log_setLogLevel(JNIEnv*, jclass, jint level) {
  Guard<int>(0, [&] {
    nslog::logSetLogLevel(level);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_log_Log_report(JNIEnv*, jclass) {
  Guard<int>(0, [] {
    nslog::logReport();
    return 0;
  });
}

JNIEXPORT jint JNICALL Java_log_Log_isReporting(JNIEnv*, jclass) {
  return Guard<jint>(0, [] { return static_cast<jint>(nslog::logGetReporState()); });
}

JNIEXPORT void JNICALL Java_log_Log_setUserData(JNIEnv* env, jclass, jobject userData) {
  Guard<int>(0, [&] {
    nslog::logSetUserData(TableOf(env, userData));
    return 0;
  });
}

JNIEXPORT jlong JNICALL Java_log_Log_getNativeFacadePtr(JNIEnv*, jclass) {
  return Guard<jlong>(0, [] { return nspi::piPointerToJava(nslog::logGetFacade()); });
}

}  // extern "C"
