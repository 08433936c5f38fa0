// Natives of pi/IRefObject (the reference counting of every wrapper, on the
// native pointer of `this` without a cast) and of the probe pi/IDummy.
#include <new>

#include "natives.h"

using nspi::cSmartPtr;
using nspi::iRefObject;

namespace {

constexpr char kCallbackClass[] = "pi/IDummy$Callback";

// Tells its Java callback (field mReleased) when it is destroyed, on
// whatever thread gives back the last reference.
class cDummy : public nspi::cRefObject {
 public:
  cDummy(JNIEnv* env, jobject callback) : mCallback(callback ? env->NewGlobalRef(callback) : nullptr) {}

  ~cDummy() override {
    piPrintConsole(nspi::eLogLevel_Info, "DUMMY DESTRUCT");
    JNIEnv* pEnv = nspi::piAttachJVM();
    piAssert(pEnv != NULL);
    if (mCallback) MarkReleased(pEnv);
    if (mCallback) pEnv->DeleteGlobalRef(mCallback);
    mCallback = nullptr;
  }

 private:
  void MarkReleased(JNIEnv* pEnv) {
    jclass klass = nspi::piFindClass(pEnv, kCallbackClass);
    if (!klass) {
      piPrintConsole(nspi::eLogLevel_Error, "class pi/IDummy$Callback not found.");
      return;
    }
    piPrintConsole(nspi::eLogLevel_Info, "callback class pi/IDummy$Callback found.");
    jfieldID released = pEnv->GetFieldID(klass, "mReleased", "Z");
    pEnv->DeleteLocalRef(klass);
    if (!released) {
      pEnv->ExceptionClear();
      piPrintConsole(nspi::eLogLevel_Error, "callback field mReleased not found.");
      return;
    }
    piPrintConsole(nspi::eLogLevel_Info, "callback field mReleased found.");
    pEnv->SetBooleanField(mCallback, released, JNI_TRUE);
    piPrintConsole(nspi::eLogLevel_Info, "SET mReleased to true.");
  }

  jobject mCallback;
};

}  // namespace

// Registered at load (see library.cc): its exported name never followed the
// JNI naming rules.
jboolean piRefObjectIsSameObject(JNIEnv*, jclass, jlong a, jlong b) try {
  return nspi::piPointerFromJava(a) == nspi::piPointerFromJava(b) ? JNI_TRUE : JNI_FALSE;
} EXPORT_GUARD(JNI_FALSE)

extern "C" {

JNIEXPORT void JNICALL Java_pi_IRefObject_retain(JNIEnv* env, jobject self) try {
  if (iRefObject* object = nspi::piGetNativePtr(env, self)) object->Retain();
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_pi_IRefObject_release(JNIEnv* env, jobject self) try {
  if (iRefObject* object = nspi::piGetNativePtr(env, self)) object->Release();
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_pi_IRefObject_finalize(JNIEnv* env, jobject self) try {
  Java_pi_IRefObject_release(env, self);
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_pi_IRefObject_freeNativePtr(JNIEnv*, jclass, jlong pointer) try {
  if (iRefObject* object = nspi::piPointerFromJava(pointer)) object->Release();
} EXPORT_GUARD_VOID()

JNIEXPORT jobject JNICALL Java_pi_IDummy_create(JNIEnv* env, jclass klass, jobject callback) try {
  return pibind::WrapNew(env, klass, new (std::nothrow) cDummy(env, callback));
} EXPORT_GUARD(nullptr)

}  // extern "C"
