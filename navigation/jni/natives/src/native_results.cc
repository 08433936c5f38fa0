#include "guidejni/native_results.h"

namespace guidejni {

void StoreObject(JNIEnv* env, jobjectArray out, jobject object) {
  if (out != nullptr && env->GetArrayLength(out) > 0) env->SetObjectArrayElement(out, 0, object);
  if (object != nullptr) env->DeleteLocalRef(object);
}

}  // namespace guidejni
