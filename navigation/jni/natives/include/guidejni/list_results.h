// The list pattern of the natives: the middleware hands out a list {count,
// items} that it owns; on success Java gets (list class)(count, element
// array), one element per item in order (null array for a count below 1).
#pragma once

#include <jni.h>

#include "guidejni/class_cache.h"
#include "guidejni/native_results.h"
#include "guidejni/record_converters.h"

namespace guidejni {

template <typename List, typename Make>
jint StoreList(JNIEnv* env, jint result, const List* list, JClass listClass, JClass elementClass, Make make,
               jobjectArray out) {
  if (result != kMiddlewareOk || list == nullptr) return result;
  LocalRef items(env, NewArrayOf(env, elementClass, list->items, list->count, make));
  if (ArrayMissing(list->items, list->count, items.get())) return kNoMemory;
  return StoreObject(env, out, NewCached(env, listClass, list->count, items.get()));
}

}  // namespace guidejni
