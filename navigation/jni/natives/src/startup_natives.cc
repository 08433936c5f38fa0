// Start-up, shut-down, resource path and engine version natives, and the
// natives that do nothing.
#include <jni.h>

#include "exportguard/export_guard.h"
#include "guidejni/class_cache.h"
#include "guidejni/jni_text.h"
#include "guidejni/middleware_calls.h"
#include "guidejni/middleware_lock.h"
#include "guidejni/native_results.h"

namespace {
// Paths of the middleware are texts of this many bytes, terminator included.
constexpr size_t kMiddlewarePathSize = 260;
// Frame limits set after a successful start-up: (limit, which).
constexpr int kFirstFrameLimit = 4;
constexpr int kSecondFrameLimit = 5;
// The export guard of native_getGraphicsLib is given this value too, not an error code like the
// other guards here.
constexpr jint kGraphicsLibrary = 1;
}  // namespace

using namespace guidejni;

// The middleware's own start-up result goes back unchanged, and what the two limit calls answer is
// dropped. One lock covers the path conversion, the start-up and the limits, so no native that
// takes the lock can run between them.
GUIDEJNI_NATIVE(native_1QZMID_1Startup)(JNIEnv* env, jclass, jobject, jstring path) try {
  const MiddlewareLock lock;
  const UnicodeChars chars(env, path);
  jint result = QZMID_Startup(chars.get());
  // A failed start-up sets no limits and returns its code as it is.
  if (result == kMiddlewareOk) {
    QZMID_SetDynamicFrameMax(kFirstFrameLimit, 0);
    QZMID_SetDynamicFrameMax(kSecondFrameLimit, 1);
  }
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Cleanup)(JNIEnv*, jclass) try { return Locked(QZMID_Cleanup); } EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetResPath)(JNIEnv* env, jclass, jobjectArray out) try {
  // Checked before the lock is taken, so an array that cannot take the result costs no middleware
  // call.
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  char* path = nullptr;
  jint result = QZMID_GetResPath(&path);
  // With a successful result but no path, the native still answers success and leaves out[0] as it
  // was.
  if (result == kMiddlewareOk && path != nullptr) {
    // The store's result replaces the middleware's, so a refused store is reported even though the
    // query succeeded. The text is read for at most 260 bytes and is not freed here.
    result = StoreObject(env, out, FieldJString(env, path, kMiddlewarePathSize));
  }
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetEngineVersion)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  // Cleared first, so a field the middleware leaves unwritten reads as 0 or as an empty text.
  tagMEKVERSION version{};
  jint result = QZMID_GetEngineVersion(&version);
  if (result != kMiddlewareOk) return result;
  jstring text = FieldJString(env, version.text, sizeof version.text);
  jint stored = StoreObject(env, out, NewCached(env, JClass::kQVersion, static_cast<jshort>(version.first),
                                                static_cast<jshort>(version.second), static_cast<jshort>(version.third),
                                                static_cast<jshort>(version.fourth), text));
  // The version object keeps its own reference to the text by now, so the local one can go. The
  // store's result was saved beforehand to outlive this step.
  if (text != nullptr) env->DeleteLocalRef(text);
  return stored;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1getGraphicsLib)(JNIEnv*, jclass) try { return kGraphicsLibrary; } EXPORT_GUARD(kGraphicsLibrary)

// Natives the application declares that have nothing to do: they touch
// neither their arguments nor the middleware.
GUIDEJNI_NATIVE(native_1QZMID_1GetPOIGateInfo)(JNIEnv*, jclass) try { return 0; } EXPORT_GUARD(0)
GUIDEJNI_NATIVE(native_1QZMID_1FreePOIGateInfo)(JNIEnv*, jclass) try { return 0; } EXPORT_GUARD(0)
GUIDEJNI_NATIVE(native_1QZMID_1GetSettAreaInfo)(JNIEnv*, jclass) try { return 0; } EXPORT_GUARD(0)
GUIDEJNI_NATIVE(native_1QZMID_1FreeSettAreaInfo)(JNIEnv*, jclass) try { return 0; } EXPORT_GUARD(0)
GUIDEJNI_NATIVE(native_1QZMID_1GetRelationshipPOI)(JNIEnv*, jclass) try { return 0; } EXPORT_GUARD(0)
GUIDEJNI_NATIVE(native_1QZMID_1FreeRelationshipPOI)(JNIEnv*, jclass) try { return 0; } EXPORT_GUARD(0)
GUIDEJNI_NATIVE(native_1QZMID_1GetFavoriteStatus)(JNIEnv*, jclass) try { return 0; } EXPORT_GUARD(0)
GUIDEJNI_NATIVE(native_1QZMID_1SetLocData)(JNIEnv*, jclass) try { return 0; } EXPORT_GUARD(0)
