// Start-up, shut-down, resource path and engine version natives, and the
// natives that do nothing.
#include <jni.h>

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
constexpr jint kGraphicsLibrary = 1;
}  // namespace

using namespace guidejni;

GUIDEJNI_NATIVE(native_1QZMID_1Startup)(JNIEnv* env, jclass, jobject, jstring path) {
  const MiddlewareLock lock;
  const char* chars = GetStringUnicodeChars(env, path);
  jint result = QZMID_Startup(chars);
  if (result == kMiddlewareOk) {
    QZMID_SetDynamicFrameMax(kFirstFrameLimit, 0);
    QZMID_SetDynamicFrameMax(kSecondFrameLimit, 1);
  }
  ReleaseStringUnicodeChars(env, path, chars);
  return result;
}

GUIDEJNI_NATIVE(native_1QZMID_1Cleanup)(JNIEnv*, jclass) { return Locked(QZMID_Cleanup); }

GUIDEJNI_NATIVE(native_1QZMID_1GetResPath)(JNIEnv* env, jclass, jobjectArray out) {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  char* path = nullptr;
  jint result = QZMID_GetResPath(&path);
  if (result == kMiddlewareOk && path != nullptr) {
    result = StoreObject(env, out, FieldJString(env, path, kMiddlewarePathSize));
  }
  return result;
}

GUIDEJNI_NATIVE(native_1QZMID_1GetEngineVersion)(JNIEnv* env, jclass, jobjectArray out) {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagMEKVERSION version{};
  jint result = QZMID_GetEngineVersion(&version);
  if (result != kMiddlewareOk) return result;
  jstring text = FieldJString(env, version.text, sizeof version.text);
  jint stored = StoreObject(env, out, NewCached(env, JClass::kQVersion, static_cast<jshort>(version.first),
                                                static_cast<jshort>(version.second), static_cast<jshort>(version.third),
                                                static_cast<jshort>(version.fourth), text));
  if (text != nullptr) env->DeleteLocalRef(text);
  return stored;
}

GUIDEJNI_NATIVE(native_1getGraphicsLib)(JNIEnv*, jclass) { return kGraphicsLibrary; }

// Natives the application declares that have nothing to do: they touch
// neither their arguments nor the middleware.
GUIDEJNI_NATIVE(native_1QZMID_1GetPOIGateInfo)(JNIEnv*, jclass) { return 0; }
GUIDEJNI_NATIVE(native_1QZMID_1FreePOIGateInfo)(JNIEnv*, jclass) { return 0; }
GUIDEJNI_NATIVE(native_1QZMID_1GetSettAreaInfo)(JNIEnv*, jclass) { return 0; }
GUIDEJNI_NATIVE(native_1QZMID_1FreeSettAreaInfo)(JNIEnv*, jclass) { return 0; }
GUIDEJNI_NATIVE(native_1QZMID_1GetRelationshipPOI)(JNIEnv*, jclass) { return 0; }
GUIDEJNI_NATIVE(native_1QZMID_1FreeRelationshipPOI)(JNIEnv*, jclass) { return 0; }
GUIDEJNI_NATIVE(native_1QZMID_1GetFavoriteStatus)(JNIEnv*, jclass) { return 0; }
GUIDEJNI_NATIVE(native_1QZMID_1SetLocData)(JNIEnv*, jclass) { return 0; }
