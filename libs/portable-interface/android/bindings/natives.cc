/*
 * Carries values between Java and native code for the package's natives, copying Vars and texts
 * and wrapping native objects.
 */
#include "natives.h"

namespace pibind {

nspi::Var VarOrNull(JNIEnv* pEnv, jobject var) {
  nspi::cSmartPtr<nspi::Var> ptrVar = NativeAs<nspi::Var>(pEnv, var);
  return ptrVar.IsNull() ? nspi::Var() : nspi::Var(*ptrVar);
}

jobject Wrap(JNIEnv* pEnv, const char* pszClassName, nspi::iRefObject* object) {
  return object ? nspi::piCreateRefObjectEx(pEnv, pszClassName, object) : nullptr;
}

jobject WrapNew(JNIEnv* pEnv, jclass klass, nspi::iRefObject* created) {
  // Takes the first reference, so if wrapping fails, leaving this function drops the count to zero
  // and destroys the object.
  nspi::cSmartPtr<nspi::iRefObject> owner(created);
  return nspi::piCreateRefObject(pEnv, klass, owner);
}

bool JavaText(JNIEnv* pEnv, jstring string, nspi::cStringUTF8& text) {
  text = nspi::piJavaStringToString(pEnv, string);
  // Compares encoded bytes, not characters: "é" is one character but two bytes. A text cut short
  // therefore differs in length.
  return !string || static_cast<jsize>(text.BufferSize()) == pEnv->GetStringUTFLength(string);
}

jstring ToJava(JNIEnv* pEnv, const nspi::cStringUTF8& text) { return nspi::piStringToJavaString(pEnv, text); }

}  // namespace pibind
