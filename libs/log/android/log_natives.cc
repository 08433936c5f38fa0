// liblogreport's load hooks and the static natives of the Java class
// log/Log, found by their exported names. The tables Java hands over are
// pi/ITable objects made through libportable: their native objects come from
// the other copy of the runtime and are down-cast to iTable with a checked
// cast, which type identity across the copies makes possible. Every export is
// a function-try-block closed by EXPORT_GUARD: no C++ exception reaches the
// VM, and the guard's failure path only logs (no JNI call with an exception
// pending).
#include <jni.h>

#include "exportguard/export_guard.h"
#include "log/LogFacade.h"
#include "pi/Jni.h"

namespace {

// The table a Java object wraps, held for the call; null for a null object or
// one that wraps something else.
nspi::cSmartPtr<nspi::iTable> TableOf(JNIEnv* env, jobject object) {
  nspi::iRefObject* native = nspi::piGetNativePtr(env, object);
  return nspi::cSmartPtr<nspi::iTable>(native ? dynamic_cast<nspi::iTable*>(native) : nullptr);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* pJVM, void*) try {
  // The failure is reported with the call's own text, unqualified.
  using nspi::piJniInit;
  piAssert(piJniInit(pJVM), -1);
  return nspi::kPiJniVersion;
} EXPORT_GUARD(-1)

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* pJVM, void*) try {
  nspi::piJniTerm(pJVM);
} EXPORT_GUARD_VOID()

JNIEXPORT jint JNICALL Java_log_Log_start(JNIEnv* env, jclass, jobject config) try {
  return static_cast<jint>(nslog::logStart(TableOf(env, config)));
} EXPORT_GUARD(-1)

JNIEXPORT void JNICALL Java_log_Log_stop(JNIEnv*, jclass) try {
  nslog::logStop();
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_log_Log_printMessage(JNIEnv* env, jclass, jstring file, jint line, jint level,
                                                 jstring message) try {
  const nspi::cStringUTF8 fileText = nspi::piJavaStringToString(env, file);
  const nspi::cStringUTF8 messageText = nspi::piJavaStringToString(env, message);
  nslog::logPrint(fileText.c_str(), line, level, "%s", messageText.c_str());
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_log_Log_setLogLevel(JNIEnv*, jclass, jint level) try {
  nslog::logSetLogLevel(level);
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_log_Log_report(JNIEnv*, jclass) try {
  nslog::logReport();
} EXPORT_GUARD_VOID()

JNIEXPORT jint JNICALL Java_log_Log_isReporting(JNIEnv*, jclass) try {
  return static_cast<jint>(nslog::logGetReporState());
} EXPORT_GUARD(0)

JNIEXPORT void JNICALL Java_log_Log_setUserData(JNIEnv* env, jclass, jobject userData) try {
  nslog::logSetUserData(TableOf(env, userData));
} EXPORT_GUARD_VOID()

JNIEXPORT jlong JNICALL Java_log_Log_getNativeFacadePtr(JNIEnv*, jclass) try {
  return nspi::piPointerToJava(nslog::logGetFacade());
} EXPORT_GUARD(0)

}  // extern "C"
