// Natives that register the application's callback objects and element lists.
#include <jni.h>

#include "exportguard/export_guard.h"
#include "guidejni/callbacks.h"
#include "guidejni/middleware_calls.h"
#include "guidejni/middleware_lock.h"
#include "guidejni/native_results.h"

namespace {
// Automatic day/night mode: the middleware decides without asking the bridge.
constexpr jint kDayNightAutomatic = 2;
// IsDayMode becomes 1 for this value alone; a mode such as 1 or 7 sets it to 0, and 2 does not
// touch it.
constexpr jint kDayNightDay = 0;
}  // namespace

using namespace guidejni;

GUIDEJNI_NATIVE(native_1QZMID_1SetSoundCallback)(JNIEnv* env, jclass, jobject callback) try {
  const MiddlewareLock lock;
  // The object is in place before the registration, so a callback raised during it can already
  // find it; it stays set even when the registration answers an error.
  SetSoundObject(env, callback);
  // Static, so the address handed to the middleware stays valid after this native has returned.
  static const MidSoundCallback record{SoundFunCallback};
  return QZMID_SetSoundCallback(&record);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SetCallbackFun)(JNIEnv* env, jclass, jobject callback) try {
  const MiddlewareLock lock;
  SetPoiDataObject(env, callback);
  static const MidCallbackFuns record{GetPoiDataFun};
  return QZMID_SetCallbackFun(&record);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SetGetElementCB)(JNIEnv* env, jclass, jobject callback) try {
  const MiddlewareLock lock;
  SetElementObject(env, callback);
  return QZMID_SetGetElementCB(GetElementCallback);
} EXPORT_GUARD(kNoMemory)

extern "C" JNIEXPORT void JNICALL Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_native_1QZMID_1SetGetElementList(
    JNIEnv* env, jclass, jobjectArray elements, jint elementCount, jobjectArray images, jint imageCount) try {
  // No middleware call is made here; the lock keeps the lists from being replaced while another
  // thread's native is inside the middleware.
  const MiddlewareLock lock;
  SetElementLists(env, elements, elementCount, images, imageCount);
} EXPORT_GUARD_VOID()

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1SetAutoModeDayNight)(JNIEnv*, jclass, jint mode) try {
  const MiddlewareLock lock;
  if (mode == kDayNightAutomatic) return QZMID_SetDayNightModeCallback(nullptr);
  // Set before the callback is registered, so the new mode is already in place if the middleware
  // asks at once.
  IsDayMode = mode == kDayNightDay ? 1 : 0;
  return QZMID_SetDayNightModeCallback(DayNightModeCallback);
} EXPORT_GUARD(kNoMemory)
