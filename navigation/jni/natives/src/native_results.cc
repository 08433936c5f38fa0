/*
 * Carries results and arguments between the natives and Java arrays. The writers for single values
 * test the array with HasRoom first, so a null or short one is left alone; StoreElement leaves
 * that test to its caller. StoreElement and StoreObject take over the local reference they are
 * given and delete it, so callers must not use it afterwards. The readers copy Java numbers into
 * native vectors and measure the array before reading.
 */
#include "guidejni/native_results.h"

#include <algorithm>
#include <cstdint>

#include "guidejni/class_cache.h"

namespace guidejni {
bool HasRoom(JNIEnv* env, jarray array, jsize elements) {
  return array != nullptr && env->GetArrayLength(array) >= elements;
}

jint StoreElement(JNIEnv* env, jobjectArray out, jsize index, jobject object) {
  if (object == nullptr) return kNoMemory;
  // An array of another type raises ArrayStoreException here. DeleteLocalRef may run with an
  // exception pending, so the reference is dropped before the check.
  env->SetObjectArrayElement(out, index, object);
  env->DeleteLocalRef(object);
  return ClearedException(env) ? kBadArgument : kMiddlewareOk;
}

jint StoreObject(JNIEnv* env, jobjectArray out, jobject object) {
  if (HasRoom(env, out)) return StoreElement(env, out, 0, object);
  if (object != nullptr) env->DeleteLocalRef(object);
  return kBadArgument;
}

void StoreInt(JNIEnv* env, jintArray out, jint value) {
  if (HasRoom(env, out)) env->SetIntArrayRegion(out, 0, 1, &value);
}

void StoreFlag(JNIEnv* env, jbooleanArray out, int value) {
  jboolean flag = JavaFlag(value);
  if (HasRoom(env, out)) env->SetBooleanArrayRegion(out, 0, 1, &flag);
}

bool ReadFirstInt(JNIEnv* env, jintArray in, jint* value) {
  if (!HasRoom(env, in)) return false;
  env->GetIntArrayRegion(in, 0, 1, value);
  return true;
}

std::vector<jint> IntsFromJava(JNIEnv* env, jintArray array, jint count) {
  jsize available = array != nullptr ? env->GetArrayLength(array) : 0;
  // The count is cut to the array: 5 with 3 elements gives 3, and -1 gives 0.
  std::vector<jint> ints(static_cast<size_t>(std::clamp<jint>(count, 0, available)));
  if (!ints.empty()) env->GetIntArrayRegion(array, 0, static_cast<jsize>(ints.size()), ints.data());
  return ints;
}

const int* IntsOrEmpty(const std::vector<jint>& ints) {
  static const int kNone[1] = {0};
  return ints.empty() ? kNone : ints.data();
}

bool BytesFromJava(JNIEnv* env, jbyteArray array, jint length, std::vector<uint8_t>* bytes) {
  jsize available = array != nullptr ? env->GetArrayLength(array) : 0;
  if (length < 0 || length > available) return false;
  bytes->resize(static_cast<size_t>(length));
  if (length > 0) env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(bytes->data()));
  return true;
}

}  // namespace guidejni
