// Natives of pi/Var: a pi/Var wraps a Var made on the heap.
#include <new>

#include "natives.h"

using nspi::cSmartPtr;
using nspi::iArray;
using nspi::iRefObject;
using nspi::iTable;
using nspi::Var;
using pibind::NativeAs;

namespace {

// Shared by the numeric and boolean create overloads. Value is deduced from the caller's argument,
// so the cast at each call site decides which Var constructor runs: static_cast<int> there reaches
// the constructor chosen for an int.
template <class Value>
jobject CreateVar(JNIEnv* env, jclass klass, Value value) {
  // The nothrow form turns a refused allocation into a null pointer handed to WrapNew. An
  // exception from the Var constructor itself is still thrown and travels to the caller's
  // EXPORT_GUARD.
  return pibind::WrapNew(env, klass, new (std::nothrow) Var(value));
}

// Runs `body` on the native Var of `self`; `failure` when there is none.
template <class R, class Body>
R OnVar(JNIEnv* env, jobject self, R failure, Body&& body) {
  // The named smart pointer stays in scope until body returns, so the reference passed to it does
  // not outlive its holder.
  cSmartPtr<Var> ptrVar = NativeAs<Var>(env, self);
  // Getters pass the caller's default as failure, so a Java object with no native Var reads like
  // one with no matching value.
  piAssert(!ptrVar.IsNull(), failure);
  return body(*ptrVar);
}

// The setters' counterpart of OnVar: with nothing to return, a missing native Var makes the call
// do nothing.
template <class Body>
void OnVarVoid(JNIEnv* env, jobject self, Body&& body) {
  cSmartPtr<Var> ptrVar = NativeAs<Var>(env, self);
  piAssert(!ptrVar.IsNull());
  body(*ptrVar);
}

}  // namespace

// The create overload taking an object; registered at load (see library.cc).
jobject piVarCreateFromObject(JNIEnv* env, jclass klass, jobject object) try {
  // The pointer is lent, not retained, and is null for a null object or one that is not a
  // pi/IRefObject.
  iRefObject* native = nspi::piGetNativePtr(env, object);
  return pibind::WrapNew(env, klass, new (std::nothrow) Var(native));
} EXPORT_GUARD(nullptr)

extern "C" {

// JNI finds overloaded natives by a name that spells out the parameter types after the double
// underscore. Nothing follows here, so this is create(); the suffix D below means create(double).
// Renaming one breaks its lookup.
JNIEXPORT jobject JNICALL Java_pi_Var_create__(JNIEnv* env, jclass klass) try {
  return pibind::WrapNew(env, klass, new (std::nothrow) Var());
} EXPORT_GUARD(nullptr)

JNIEXPORT jobject JNICALL Java_pi_Var_create__Ljava_lang_String_2(JNIEnv* env, jclass klass, jstring text) try {
  nspi::cStringUTF8 value;
  // Text that cannot be read ends the call before a Var is allocated.
  if (!pibind::JavaText(env, text, value)) return nullptr;
  return pibind::WrapNew(env, klass, new (std::nothrow) Var(value.c_str()));
} EXPORT_GUARD(nullptr)

JNIEXPORT jobject JNICALL Java_pi_Var_create__D(JNIEnv* env, jclass klass, jdouble value) try {
  return CreateVar(env, klass, static_cast<double>(value));
} EXPORT_GUARD(nullptr)
JNIEXPORT jobject JNICALL Java_pi_Var_create__F(JNIEnv* env, jclass klass, jfloat value) try {
  return CreateVar(env, klass, static_cast<float>(value));
} EXPORT_GUARD(nullptr)
JNIEXPORT jobject JNICALL Java_pi_Var_create__J(JNIEnv* env, jclass klass, jlong value) try {
  return CreateVar(env, klass, static_cast<long long>(value));
} EXPORT_GUARD(nullptr)
JNIEXPORT jobject JNICALL Java_pi_Var_create__I(JNIEnv* env, jclass klass, jint value) try {
  return CreateVar(env, klass, static_cast<int>(value));
} EXPORT_GUARD(nullptr)
JNIEXPORT jobject JNICALL Java_pi_Var_create__Z(JNIEnv* env, jclass klass, jboolean value) try {
  // The comparison yields a real bool. A jboolean is an unsigned char, and passing it unchanged
  // would deduce that type for Value instead.
  return CreateVar(env, klass, value == JNI_TRUE);
} EXPORT_GUARD(nullptr)

JNIEXPORT jobject JNICALL Java_pi_Var_create__Lpi_IArray_2(JNIEnv* env, jclass klass, jobject array) try {
  cSmartPtr<iArray> native = NativeAs<iArray>(env, array);
  // The cast takes the plain pointer out of the smart pointer, so the overload for iArray is the
  // one chosen; native holds the array until the Var is built.
  return pibind::WrapNew(env, klass, new (std::nothrow) Var(static_cast<iArray*>(native)));
} EXPORT_GUARD(nullptr)

JNIEXPORT jobject JNICALL Java_pi_Var_create__Lpi_ITable_2(JNIEnv* env, jclass klass, jobject table) try {
  cSmartPtr<iTable> native = NativeAs<iTable>(env, table);
  return pibind::WrapNew(env, klass, new (std::nothrow) Var(static_cast<iTable*>(native)));
} EXPORT_GUARD(nullptr)

JNIEXPORT void JNICALL Java_pi_Var_setString(JNIEnv* env, jobject self, jstring text) try {
  OnVarVoid(env, self, [&](Var& var) {
    // A null Java string makes the Var null, which differs from setting an empty text.
    if (!text) {
      var.SetNull();
      return;
    }
    nspi::cStringUTF8 value;
    // When the text cannot be read, the Var keeps its earlier value. The pointer from c_str() is
    // good only until value leaves scope at the end of this lambda.
    if (pibind::JavaText(env, text, value)) var.SetString(value.c_str());
  });
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_pi_Var_setF64(JNIEnv* env, jobject self, jdouble value) try {
  OnVarVoid(env, self, [&](Var& var) { var.SetF64(value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_Var_setF32(JNIEnv* env, jobject self, jfloat value) try {
  OnVarVoid(env, self, [&](Var& var) { var.SetF32(value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_Var_setI64(JNIEnv* env, jobject self, jlong value) try {
  OnVarVoid(env, self, [&](Var& var) { var.SetI64(value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_Var_setI32(JNIEnv* env, jobject self, jint value) try {
  OnVarVoid(env, self, [&](Var& var) { var.SetI32(value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_Var_setBoolean(JNIEnv* env, jobject self, jboolean value) try {
  OnVarVoid(env, self, [&](Var& var) { var.SetBoolean(value == JNI_TRUE); });
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_pi_Var_setObject(JNIEnv* env, jobject self, jobject object) try {
  // A null Java object arrives here as a null native pointer.
  OnVarVoid(env, self, [&](Var& var) { var.SetObject(nspi::piGetNativePtr(env, object)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_Var_setArray(JNIEnv* env, jobject self, jobject array) try {
  // The temporary smart pointer lives to the end of the full expression, which covers the whole
  // SetArray call.
  OnVarVoid(env, self, [&](Var& var) { var.SetArray(NativeAs<iArray>(env, array)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_Var_setTable(JNIEnv* env, jobject self, jobject table) try {
  OnVarVoid(env, self, [&](Var& var) { var.SetTable(NativeAs<iTable>(env, table)); });
} EXPORT_GUARD_VOID()

JNIEXPORT jstring JNICALL Java_pi_Var_getString(JNIEnv* env, jobject self, jstring dflt) try {
  return OnVar<jstring>(env, self, dflt, [&](Var& var) -> jstring {
    // Testing the type first gives the caller's own string back for other kinds: a Var holding the
    // number 7, asked with default "x", answers "x".
    if (var.GetType() != nspi::eVarType_String) return dflt;
    return pibind::ToJava(env, var.GetString(nullptr));
  });
} EXPORT_GUARD(dflt)

JNIEXPORT jdouble JNICALL Java_pi_Var_getF64(JNIEnv* env, jobject self, jdouble dflt) try {
  // Unlike getString, the numeric getters do no type test here and leave conversion to Var: one
  // holding the 64-bit integer 1 << 40 reads as the same amount in a double.
  return OnVar<jdouble>(env, self, dflt, [&](Var& var) { return var.GetF64(dflt); });
} EXPORT_GUARD(dflt)
JNIEXPORT jfloat JNICALL Java_pi_Var_getF32(JNIEnv* env, jobject self, jfloat dflt) try {
  return OnVar<jfloat>(env, self, dflt, [&](Var& var) { return var.GetF32(dflt); });
} EXPORT_GUARD(dflt)
JNIEXPORT jlong JNICALL Java_pi_Var_getI64(JNIEnv* env, jobject self, jlong dflt) try {
  return OnVar<jlong>(env, self, dflt, [&](Var& var) { return static_cast<jlong>(var.GetI64(dflt)); });
} EXPORT_GUARD(dflt)
JNIEXPORT jint JNICALL Java_pi_Var_getI32(JNIEnv* env, jobject self, jint dflt) try {
  return OnVar<jint>(env, self, dflt, [&](Var& var) { return var.GetI32(dflt); });
} EXPORT_GUARD(dflt)
JNIEXPORT jboolean JNICALL Java_pi_Var_getBoolean(JNIEnv* env, jobject self) try {
  // Java passes no default here, so false stands both for a false value and for a missing native
  // Var.
  return OnVar<jboolean>(env, self, JNI_FALSE,
                         [&](Var& var) -> jboolean { return var.GetBoolean() ? JNI_TRUE : JNI_FALSE; });
} EXPORT_GUARD(JNI_FALSE)
JNIEXPORT jboolean JNICALL Java_pi_Var_isNull(JNIEnv* env, jobject self) try {
  // False is also the answer when there is no native Var, so it does not by itself prove that a
  // value is held.
  return OnVar<jboolean>(env, self, JNI_FALSE,
                         [&](Var& var) -> jboolean { return var.IsNull() ? JNI_TRUE : JNI_FALSE; });
} EXPORT_GUARD(JNI_FALSE)

JNIEXPORT jobject JNICALL Java_pi_Var_getObject(JNIEnv* env, jobject self, jobject dflt) try {
  return OnVar<jobject>(env, self, dflt, [&](Var& var) -> jobject {
    // The address logged is that of the Var, not of the object it holds.
    piPrintConsole(nspi::eLogLevel_Debug, "var object pointer %p", static_cast<void*>(&var));
    // The Java default is turned into its native pointer so that the result of GetObject can be
    // compared with it.
    iRefObject* fallback = nspi::piGetNativePtr(env, dflt);
    iRefObject* object = var.GetObject(fallback);
    // Equal pointers return dflt itself without a new wrapper. This covers the fallback being used
    // and also a Var that holds the very object dflt wraps.
    if (object == fallback) return dflt;
    // setObject stored only the native pointer, so Java gets another wrapper of the same native
    // object, not the Java object once passed in.
    return pibind::Wrap(env, pibind::kRefObjectClass, object);
  });
} EXPORT_GUARD(dflt)

JNIEXPORT jobject JNICALL Java_pi_Var_getArray(JNIEnv* env, jobject self, jobject dflt) try {
  return OnVar<jobject>(env, self, dflt, [&](Var& var) -> jobject {
    // A Var of another kind answers the caller's own Java object, so the native default below can
    // be null.
    if (var.GetType() != nspi::eVarType_Array) return dflt;
    return pibind::Wrap(env, pibind::kArrayClass, var.GetArray(nullptr));
  });
} EXPORT_GUARD(dflt)

JNIEXPORT jobject JNICALL Java_pi_Var_getTable(JNIEnv* env, jobject self, jobject dflt) try {
  return OnVar<jobject>(env, self, dflt, [&](Var& var) -> jobject {
    // Same rule as getArray: only a Var of table type reaches the wrapping step.
    if (var.GetType() != nspi::eVarType_Table) return dflt;
    return pibind::Wrap(env, pibind::kTableClass, var.GetTable(nullptr));
  });
} EXPORT_GUARD(dflt)

}  // extern "C"
