// What every native of the package pi does the same way: find the native
// object of a Java object with a checked down-cast, wrap results in new Java
// objects. Every native is a function-try-block closed by EXPORT_GUARD
// (common/exportguard): no C++ exception reaches the Java VM, and the guard's
// failure path only logs, so it makes no JNI call while a Java exception may
// be pending.
#pragma once

#include <jni.h>

#include "exportguard/export_guard.h"
#include "pi/Jni.h"

namespace pibind {

// The Java classes results are wrapped in.
constexpr char kRefObjectClass[] = "pi/IRefObject";
constexpr char kTableClass[] = "pi/ITable";
constexpr char kArrayClass[] = "pi/IArray";
constexpr char kTableIteratorClass[] = "pi/ITableIterator";
constexpr char kVarClass[] = "pi/Var";
constexpr char kMessageClass[] = "pi/IMessage";

// The native object of `object` as a T, held for the call; null for a null
// object, a zero native pointer or an object of another kind.
template <class T>
nspi::cSmartPtr<T> NativeAs(JNIEnv* pEnv, jobject object) {
  nspi::iRefObject* native = nspi::piGetNativePtr(pEnv, object);
  return nspi::cSmartPtr<T>(native ? dynamic_cast<T*>(native) : nullptr);
}

// The value of a pi/Var argument; Null when it has no native Var.
nspi::Var VarOrNull(JNIEnv* pEnv, jobject var);

// A new Java object of the named class wrapping `object`; null for null.
jobject Wrap(JNIEnv* pEnv, const char* pszClassName, nspi::iRefObject* object);

// Takes a new object (count 0), wraps it in `klass` and leaves the Java
// object its only owner; null, with the object destroyed, when wrapping fails.
jobject WrapNew(JNIEnv* pEnv, jclass klass, nspi::iRefObject* created);

// The text of a Java string (empty for null) into `text`; false when memory
// was too short to copy it whole: a text copied short reads as another one
// (the empty text), so the native answers its failure result instead.
bool JavaText(JNIEnv* pEnv, jstring string, nspi::cStringUTF8& text);

// A new Java string of the text; null when the VM cannot make one.
jstring ToJava(JNIEnv* pEnv, const nspi::cStringUTF8& text);

inline jboolean ToJava(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

}  // namespace pibind

// The two natives registered at load instead of found by name.
jobject piVarCreateFromObject(JNIEnv* env, jclass klass, jobject object);
jboolean piRefObjectIsSameObject(JNIEnv* env, jclass klass, jlong a, jlong b);
