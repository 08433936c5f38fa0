// Natives of pi/IArray. Java's int indexes reach the array as unsigned
// indexes, so a negative index is past the end. The numeric getters answer 1
// (1.0, true) when the native array is missing.
#include "natives.h"

using nspi::cSmartPtr;
using nspi::iArray;
using nspi::iRefObject;
using nspi::iTable;
using pibind::NativeAs;

namespace {

// Looks up the native array behind self and runs body on it, passing body's result back to the
// caller. R is named at each call because the failure argument alone would mislead deduction:
// popF64 passes 0, which would make R int and cut a popped 2.5 down to 2.
template <class R, class Body>
R OnArray(JNIEnv* env, jobject self, R failure, Body&& body) {
  // The smart pointer stays in scope until body has returned, so the reference body works on is
  // held for the whole call. An exception from body unwinds through here, releasing the pointer
  // before the export's guard answers.
  cSmartPtr<iArray> ptrArray = NativeAs<iArray>(env, self);
  // With no native array the helper leaves here with the failure value and body does not run, so
  // nothing is popped and no Java object is made.
  piAssert(!ptrArray.IsNull(), failure);
  return body(*ptrArray);
}

// The counterpart of OnArray for exports that answer nothing. With no native array the call has no
// effect, and Java is given no value to tell that from success. The bodies capture by reference,
// which holds because they run before this returns.
template <class Body>
void OnArrayVoid(JNIEnv* env, jobject self, Body&& body) {
  cSmartPtr<iArray> ptrArray = NativeAs<iArray>(env, self);
  piAssert(!ptrArray.IsNull());
  body(*ptrArray);
}

// Converts modulo the range of unsigned: 3 stays 3, while -1 becomes 4294967295 with a 32-bit
// unsigned. The conversion itself rejects nothing, so exports that pass the result straight on
// leave the range check to the array's method.
unsigned Index(jint i) { return static_cast<unsigned>(i); }
// Element i when it lies in the array and has the given kind.
bool IsKind(const iArray& array, jint i, int kind) {
  // The bound is tested first, so GetType is asked only about an element that exists. In an array
  // of 2 elements, index 2 and index -1 (4294967295) both stop at the comparison, as does every
  // index into an empty array.
  return Index(i) < array.Size() && array.GetType(Index(i)) == kind;
}

// Wraps an object a pop handed over (count 0 or more, owned by no one).
jobject WrapPopped(JNIEnv* env, const char* pszClassName, iRefObject* popped) {
  // Taking ownership comes before wrapping: the local owner keeps the popped object alive while
  // Wrap runs and drops its reference on leaving, also when Wrap throws. Passing the raw pointer
  // on without an owner would leave nobody to release an object whose wrapping failed.
  cSmartPtr<iRefObject> owner(popped);
  return pibind::Wrap(env, pszClassName, owner);
}

}  // namespace

extern "C" {

// The body is a function try block, with the guard macro after it supplying the handler, so that a
// C++ exception ends here instead of crossing into the JVM. The other exports are built the same
// way, each guard naming the value Java then gets.
JNIEXPORT jobject JNICALL Java_pi_IArray_create(JNIEnv* env, jclass klass) try {
  // The new array is held by a smart pointer from the start, so an early exit or an exception in
  // the steps below still gives up this reference.
  cSmartPtr<iArray> ptrObject(nspi::piCreateArray());
  piAssert(!ptrObject.IsNull(), nullptr);
  // Uses the class Java passed to the static native, where the pops and getters have pibind::Wrap
  // look a class up by its name constant.
  return nspi::piCreateRefObject(env, klass, ptrObject);
} EXPORT_GUARD(nullptr)

JNIEXPORT jint JNICALL Java_pi_IArray_size(JNIEnv* env, jobject self) try {
  // A missing native array counts as empty, so a Java loop from 0 up to size() makes no passes.
  return OnArray<jint>(env, self, 0, [&](iArray& array) { return static_cast<jint>(array.Size()); });
} EXPORT_GUARD(0)
JNIEXPORT jint JNICALL Java_pi_IArray_getType(JNIEnv* env, jobject self, jint i) try {
  // The index is handed over unchecked here, unlike in IsKind, so the answer for one past the end
  // is whatever GetType gives. The 0 is this binding's own answer for a missing array or an
  // exception.
  return OnArray<jint>(env, self, 0, [&](iArray& array) { return array.GetType(Index(i)); });
} EXPORT_GUARD(0)
JNIEXPORT void JNICALL Java_pi_IArray_remove(JNIEnv* env, jobject self, jint i) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.Remove(Index(i)); });
} EXPORT_GUARD_VOID()

// Pops.
JNIEXPORT void JNICALL Java_pi_IArray_pop(JNIEnv* env, jobject self) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.Pop(); });
} EXPORT_GUARD_VOID()
JNIEXPORT jstring JNICALL Java_pi_IArray_popString(JNIEnv* env, jobject self) try {
  // The pop happens before the conversion to a Java string, so if ToJava then fails the element
  // has already left the array.
  return OnArray<jstring>(env, self, nullptr, [&](iArray& array) { return pibind::ToJava(env, array.PopString()); });
} EXPORT_GUARD(nullptr)
JNIEXPORT jdouble JNICALL Java_pi_IArray_popF64(JNIEnv* env, jobject self) try {
  return OnArray<jdouble>(env, self, 0, [&](iArray& array) { return array.PopF64(); });
} EXPORT_GUARD(0)
JNIEXPORT jfloat JNICALL Java_pi_IArray_popF32(JNIEnv* env, jobject self) try {
  return OnArray<jfloat>(env, self, 0, [&](iArray& array) { return array.PopF32(); });
} EXPORT_GUARD(0)
JNIEXPORT jlong JNICALL Java_pi_IArray_popI64(JNIEnv* env, jobject self) try {
  return OnArray<jlong>(env, self, 0, [&](iArray& array) { return static_cast<jlong>(array.PopI64()); });
} EXPORT_GUARD(0)
JNIEXPORT jint JNICALL Java_pi_IArray_popI32(JNIEnv* env, jobject self) try {
  return OnArray<jint>(env, self, 0, [&](iArray& array) { return array.PopI32(); });
} EXPORT_GUARD(0)
JNIEXPORT jboolean JNICALL Java_pi_IArray_popBoolean(JNIEnv* env, jobject self) try {
  return OnArray<jboolean>(env, self, JNI_FALSE, [&](iArray& array) { return pibind::ToJava(array.PopBoolean()); });
} EXPORT_GUARD(JNI_FALSE)
JNIEXPORT jboolean JNICALL Java_pi_IArray_popNull(JNIEnv* env, jobject self) try {
  // Failure is JNI_TRUE here, the opposite of popBoolean, and agrees with isNull: a missing array
  // reads as holding null.
  return OnArray<jboolean>(env, self, JNI_TRUE, [&](iArray& array) { return pibind::ToJava(array.PopNull()); });
} EXPORT_GUARD(JNI_TRUE)
JNIEXPORT jobject JNICALL Java_pi_IArray_popObject(JNIEnv* env, jobject self) try {
  // The three object pops differ only in the native pop called and the Java class of the wrapper.
  // Each result reaches WrapPopped as a plain iRefObject pointer, so the class name has to match
  // the pop by hand; the compiler would not notice a mismatch.
  return OnArray<jobject>(env, self, nullptr,
                          [&](iArray& array) { return WrapPopped(env, pibind::kRefObjectClass, array.PopObject()); });
} EXPORT_GUARD(nullptr)
JNIEXPORT jobject JNICALL Java_pi_IArray_popTable(JNIEnv* env, jobject self) try {
  return OnArray<jobject>(env, self, nullptr,
                          [&](iArray& array) { return WrapPopped(env, pibind::kTableClass, array.PopTable()); });
} EXPORT_GUARD(nullptr)
JNIEXPORT jobject JNICALL Java_pi_IArray_popArray(JNIEnv* env, jobject self) try {
  return OnArray<jobject>(env, self, nullptr,
                          [&](iArray& array) { return WrapPopped(env, pibind::kArrayClass, array.PopArray()); });
} EXPORT_GUARD(nullptr)

// Pushes.
JNIEXPORT void JNICALL Java_pi_IArray_pushString(JNIEnv* env, jobject self, jstring value) try {
  OnArrayVoid(env, self, [&](iArray& array) {
    // A Java null is stored as a null element, so the array still grows by one. This is settled
    // before JavaText, which is then only given a real string.
    if (!value) {
      array.PushNull();
      return;
    }
    nspi::cStringUTF8 text;
    // When JavaText reports failure nothing is pushed, so the array keeps its length and no partly
    // converted text gets in.
    if (pibind::JavaText(env, value, text)) array.PushString(text.c_str());
  });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushF64(JNIEnv* env, jobject self, jdouble value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.PushF64(value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushF32(JNIEnv* env, jobject self, jfloat value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.PushF32(value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushI64(JNIEnv* env, jobject self, jlong value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.PushI64(value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushI32(JNIEnv* env, jobject self, jint value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.PushI32(value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushBoolean(JNIEnv* env, jobject self, jboolean value) try {
  // Only JNI_TRUE (1) counts as true. Comparing, rather than converting, means any other byte,
  // such as 2, is stored as false.
  OnArrayVoid(env, self, [&](iArray& array) { array.PushBoolean(value == JNI_TRUE); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushNull(JNIEnv* env, jobject self) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.PushNull(); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushObject(JNIEnv* env, jobject self, jobject value) try {
  // The object goes in as the base type, with no narrowing to a kind; pushTable and pushArray ask
  // NativeAs for the specific interface instead.
  OnArrayVoid(env, self, [&](iArray& array) { array.PushObject(nspi::piGetNativePtr(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushTable(JNIEnv* env, jobject self, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.PushTable(NativeAs<iTable>(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_pushArray(JNIEnv* env, jobject self, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.PushArray(NativeAs<iArray>(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_push(JNIEnv* env, jobject self, jobject value) try {
  // The untyped form: VarOrNull turns the Java object into the value to store, so the element's
  // kind follows from the argument and not from the name of the export. insert and set use the
  // same conversion.
  OnArrayVoid(env, self, [&](iArray& array) { array.Push(pibind::VarOrNull(env, value)); });
} EXPORT_GUARD_VOID()

// Inserts.
JNIEXPORT void JNICALL Java_pi_IArray_insertString(JNIEnv* env, jobject self, jint i, jstring value) try {
  OnArrayVoid(env, self, [&](iArray& array) {
    // Follows pushString: null becomes a null element at i, and text that cannot be converted
    // leaves the array untouched.
    if (!value) {
      array.InsertNull(Index(i));
      return;
    }
    nspi::cStringUTF8 text;
    if (pibind::JavaText(env, value, text)) array.InsertString(Index(i), text.c_str());
  });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertF64(JNIEnv* env, jobject self, jint i, jdouble value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertF64(Index(i), value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertF32(JNIEnv* env, jobject self, jint i, jfloat value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertF32(Index(i), value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertI64(JNIEnv* env, jobject self, jint i, jlong value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertI64(Index(i), value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertI32(JNIEnv* env, jobject self, jint i, jint value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertI32(Index(i), value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertBoolean(JNIEnv* env, jobject self, jint i, jboolean value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertBoolean(Index(i), value == JNI_TRUE); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertNull(JNIEnv* env, jobject self, jint i) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertNull(Index(i)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertObject(JNIEnv* env, jobject self, jint i, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertObject(Index(i), nspi::piGetNativePtr(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertTable(JNIEnv* env, jobject self, jint i, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertTable(Index(i), NativeAs<iTable>(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insertArray(JNIEnv* env, jobject self, jint i, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.InsertArray(Index(i), NativeAs<iArray>(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_insert(JNIEnv* env, jobject self, jint i, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.Insert(Index(i), pibind::VarOrNull(env, value)); });
} EXPORT_GUARD_VOID()

// Setters.
JNIEXPORT void JNICALL Java_pi_IArray_setString(JNIEnv* env, jobject self, jint i, jstring value) try {
  OnArrayVoid(env, self, [&](iArray& array) {
    // Null overwrites element i with a null element rather than removing it; remove is the export
    // for that. If the conversion below fails, the old element stays in place.
    if (!value) {
      array.SetNull(Index(i));
      return;
    }
    nspi::cStringUTF8 text;
    if (pibind::JavaText(env, value, text)) array.SetString(Index(i), text.c_str());
  });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setF64(JNIEnv* env, jobject self, jint i, jdouble value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetF64(Index(i), value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setF32(JNIEnv* env, jobject self, jint i, jfloat value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetF32(Index(i), value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setI64(JNIEnv* env, jobject self, jint i, jlong value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetI64(Index(i), value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setI32(JNIEnv* env, jobject self, jint i, jint value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetI32(Index(i), value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setBoolean(JNIEnv* env, jobject self, jint i, jboolean value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetBoolean(Index(i), value == JNI_TRUE); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setNull(JNIEnv* env, jobject self, jint i) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetNull(Index(i)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setObject(JNIEnv* env, jobject self, jint i, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetObject(Index(i), nspi::piGetNativePtr(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setTable(JNIEnv* env, jobject self, jint i, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetTable(Index(i), NativeAs<iTable>(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_setArray(JNIEnv* env, jobject self, jint i, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.SetArray(Index(i), NativeAs<iArray>(env, value)); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_IArray_set(JNIEnv* env, jobject self, jint i, jobject value) try {
  OnArrayVoid(env, self, [&](iArray& array) { array.Set(Index(i), pibind::VarOrNull(env, value)); });
} EXPORT_GUARD_VOID()

// Getters.
JNIEXPORT jdouble JNICALL Java_pi_IArray_getF64(JNIEnv* env, jobject self, jint i, jdouble dflt) try {
  // dflt takes part only once the native array is found. getF64(0, 7.5) on a missing array answers
  // 1.0, not 7.5, and so does an exception, so the guard's value and the failure argument have to
  // be changed together. The other numeric getters and getBoolean follow the same rule.
  return OnArray<jdouble>(env, self, 1.0, [&](iArray& array) { return array.GetF64(Index(i), dflt); });
} EXPORT_GUARD(1.0)
JNIEXPORT jfloat JNICALL Java_pi_IArray_getF32(JNIEnv* env, jobject self, jint i, jfloat dflt) try {
  return OnArray<jfloat>(env, self, 1.0f, [&](iArray& array) { return array.GetF32(Index(i), dflt); });
} EXPORT_GUARD(1.0f)
JNIEXPORT jlong JNICALL Java_pi_IArray_getI64(JNIEnv* env, jobject self, jint i, jlong dflt) try {
  return OnArray<jlong>(env, self, 1, [&](iArray& array) { return static_cast<jlong>(array.GetI64(Index(i), dflt)); });
} EXPORT_GUARD(1)
JNIEXPORT jint JNICALL Java_pi_IArray_getI32(JNIEnv* env, jobject self, jint i, jint dflt) try {
  return OnArray<jint>(env, self, 1, [&](iArray& array) { return array.GetI32(Index(i), dflt); });
} EXPORT_GUARD(1)
JNIEXPORT jboolean JNICALL Java_pi_IArray_getBoolean(JNIEnv* env, jobject self, jint i, jboolean dflt) try {
  return OnArray<jboolean>(env, self, JNI_TRUE,
                           [&](iArray& array) { return pibind::ToJava(array.GetBoolean(Index(i), dflt == JNI_TRUE)); });
} EXPORT_GUARD(JNI_TRUE)
JNIEXPORT jboolean JNICALL Java_pi_IArray_isNull(JNIEnv* env, jobject self, jint i) try {
  // JNI_TRUE on failure lets a caller that tests isNull first skip the element when the array is
  // missing.
  return OnArray<jboolean>(env, self, JNI_TRUE, [&](iArray& array) { return pibind::ToJava(array.IsNull(Index(i))); });
} EXPORT_GUARD(JNI_TRUE)

JNIEXPORT jstring JNICALL Java_pi_IArray_getString(JNIEnv* env, jobject self, jint i, jstring dflt) try {
  // Unlike the numeric getters, the reference getters fall back to dflt in every failure: missing
  // array, index past the end, wrong kind or exception. The guard can name dflt because a
  // function's parameters are still in scope in the handler of its function try block.
  return OnArray<jstring>(env, self, dflt, [&](iArray& array) -> jstring {
    // The kind is tested here because dflt is a Java reference, which cannot serve as the native
    // getter's default. Returning it directly also gives Java back the same object. An element of
    // another kind, such as a number, answers dflt and is not turned into text.
    if (!IsKind(array, i, nspi::eVarType_String)) return dflt;
    return pibind::ToJava(env, array.GetString(Index(i), nullptr));
  });
} EXPORT_GUARD(dflt)

JNIEXPORT jobject JNICALL Java_pi_IArray_getObject(JNIEnv* env, jobject self, jint i, jobject dflt) try {
  return OnArray<jobject>(env, self, dflt, [&](iArray& array) -> jobject {
    // Two kinds pass this test. A table or array element does not, and answers dflt; getTable and
    // getArray are the ways to reach those.
    if (!IsKind(array, i, nspi::eVarType_Object) && !IsKind(array, i, nspi::eVarType_String)) return dflt;
    return pibind::Wrap(env, pibind::kRefObjectClass, array.GetObject(Index(i), nullptr));
  });
} EXPORT_GUARD(dflt)

JNIEXPORT jobject JNICALL Java_pi_IArray_getTable(JNIEnv* env, jobject self, jint i, jobject dflt) try {
  return OnArray<jobject>(env, self, dflt, [&](iArray& array) -> jobject {
    // Tests for exactly the table kind, so the table wrapper class is only used on an element
    // stored as a table. getArray does the same for arrays, and in each the kind, the class name
    // and the native getter must change together.
    if (!IsKind(array, i, nspi::eVarType_Table)) return dflt;
    return pibind::Wrap(env, pibind::kTableClass, array.GetTable(Index(i), nullptr));
  });
} EXPORT_GUARD(dflt)

JNIEXPORT jobject JNICALL Java_pi_IArray_getArray(JNIEnv* env, jobject self, jint i, jobject dflt) try {
  return OnArray<jobject>(env, self, dflt, [&](iArray& array) -> jobject {
    if (!IsKind(array, i, nspi::eVarType_Array)) return dflt;
    return pibind::Wrap(env, pibind::kArrayClass, array.GetArray(Index(i), nullptr));
  });
} EXPORT_GUARD(dflt)

}  // extern "C"
