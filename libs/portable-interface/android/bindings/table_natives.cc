// Natives of pi/ITable and pi/ITableIterator. Every keyed native checks its
// key before anything else.
#include "natives.h"

using nspi::cSmartPtr;
using nspi::cStringUTF8;
using nspi::iArray;
using nspi::iRefObject;
using nspi::iTable;
using nspi::iTableIterator;
using pibind::NativeAs;

namespace {

// Runs `body` with the native table of `self` and the key's text; `failure`
// for a null key, a missing table or a key memory is too short to copy.
template <class R, class Body>
R OnEntry(JNIEnv* env, jobject self, jstring jstrKey, R failure, Body&& body) {
  // Must come before JavaText, which accepts a null string as the empty text and reports success;
  // without this check a null key would silently address the entry under the empty key.
  piAssert(jstrKey != NULL, failure);
  // Held in a local so that the table outlives body, whatever happens to the Java object
  // meanwhile.
  cSmartPtr<iTable> ptrTable = NativeAs<iTable>(env, self);
  piAssert(!ptrTable.IsNull(), failure);
  cStringUTF8 key;
  // A key that was copied short would name a different entry, so the table is not touched at all.
  if (!pibind::JavaText(env, jstrKey, key)) return failure;
  // The char pointer belongs to the local key and is valid only while body runs; body must not
  // store it.
  return body(*ptrTable, key.c_str());
}

// The counterpart of OnEntry for natives without a result, with the same order of checks. On a
// null key, a missing table or a short copy it returns without running body, so the table stays
// unchanged and Java is told nothing through a return value.
template <class Body>
void OnEntryVoid(JNIEnv* env, jobject self, jstring jstrKey, Body&& body) {
  piAssert(jstrKey != NULL);
  cSmartPtr<iTable> ptrTable = NativeAs<iTable>(env, self);
  piAssert(!ptrTable.IsNull());
  cStringUTF8 key;
  if (!pibind::JavaText(env, jstrKey, key)) return;
  body(*ptrTable, key.c_str());
}

// Keyless counterpart of OnEntry for iterators. The failure value should read as "no more
// entries", as the callers below choose it, so that Java loops stop.
template <class R, class Body>
R OnIterator(JNIEnv* env, jobject self, R failure, Body&& body) {
  cSmartPtr<iTableIterator> ptrIt = NativeAs<iTableIterator>(env, self);
  piAssert(!ptrIt.IsNull(), failure);
  return body(*ptrIt);
}

// The table or array under the key wrapped as javaClass, or the caller's
// default object itself when the key holds none.
template <class T>
jobject GetWrapped(JNIEnv* env, jobject self, jstring jstrKey, jobject dflt, T* (iTable::*get)(const char*, T*) const,
                   const char* javaClass) {
  // dflt does double duty: it is the failure result of OnEntry, and its native object is the
  // default handed to the table's getter.
  return OnEntry<jobject>(env, self, jstrKey, dflt, [&](iTable& table, const char* key) -> jobject {
    // Null when dflt is null or wraps another kind of object. Otherwise it keeps the default's
    // native object alive until the wrapping below is done.
    cSmartPtr<T> fallback = NativeAs<T>(env, dflt);
    T* found = (table.*get)(key, fallback);
    // Java gets dflt itself back only when the getter returns null. Any other result, the fallback
    // included, is wrapped in a new Java object, so callers cannot rely on == to recognise their
    // default.
    return found ? pibind::Wrap(env, javaClass, found) : dflt;
  });
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_pi_ITable_create(JNIEnv* env, jclass klass) try {
  // The smart pointer owns the new table until the Java object has its own reference; if no
  // wrapper can be made, the table is destroyed on return.
  cSmartPtr<iTable> ptrTable(nspi::piCreateTable());
  piAssert(!ptrTable.IsNull(), nullptr);
  return nspi::piCreateRefObject(env, klass, ptrTable);
} EXPORT_GUARD(nullptr)

JNIEXPORT jint JNICALL Java_pi_ITable_size(JNIEnv* env, jobject self) try {
  // There is no key to check, so this does the table lookup itself instead of going through
  // OnEntry. A missing table reports size 0.
  cSmartPtr<iTable> ptrTable = NativeAs<iTable>(env, self);
  piAssert(!ptrTable.IsNull(), 0);
  return static_cast<jint>(ptrTable->Size());
} EXPORT_GUARD(0)

JNIEXPORT jint JNICALL Java_pi_ITable_getType(JNIEnv* env, jobject self, jstring jstrKey) try {
  // The 0 given for a null key or a missing table is a plain return value, not an exception, so
  // Java cannot tell the cause from it.
  return OnEntry<jint>(env, self, jstrKey, 0, [&](iTable& table, const char* key) { return table.GetType(key); });
} EXPORT_GUARD(0)

JNIEXPORT void JNICALL Java_pi_ITable_remove(JNIEnv* env, jobject self, jstring jstrKey) try {
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) { table.Remove(key); });
} EXPORT_GUARD_VOID()

JNIEXPORT jboolean JNICALL Java_pi_ITable_has(JNIEnv* env, jobject self, jstring jstrKey) try {
  return OnEntry<jboolean>(env, self, jstrKey, JNI_FALSE,
                           [&](iTable& table, const char* key) { return pibind::ToJava(table.Has(key)); });
} EXPORT_GUARD(JNI_FALSE)

JNIEXPORT void JNICALL Java_pi_ITable_setString(JNIEnv* env, jobject self, jstring jstrKey, jstring value) try {
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) {
    // A null string is stored as an explicit Null entry; the key is not removed. It has to be
    // caught here because JavaText would turn null into the empty text.
    if (!value) {
      table.SetNull(key);
      return;
    }
    cStringUTF8 text;
    // If the value could not be copied whole, the entry keeps what it held before rather than
    // receiving a shortened text.
    if (pibind::JavaText(env, value, text)) table.SetString(key, text.c_str());
  });
} EXPORT_GUARD_VOID()

JNIEXPORT jstring JNICALL Java_pi_ITable_getString(JNIEnv* env, jobject self, jstring jstrKey, jstring dflt) try {
  return OnEntry<jstring>(env, self, jstrKey, dflt, [&](iTable& table, const char* key) -> jstring {
    // Only a String entry is read; for an entry of another type, such as a number, Java gets its
    // own dflt object back. Checking the type first also avoids copying dflt into native text and
    // back.
    if (table.GetType(key) != nspi::eVarType_String) return dflt;
    // The type is known to be String here, so no default is needed. Java may still see null if the
    // VM cannot make the string.
    return pibind::ToJava(env, table.GetString(key, nullptr));
  });
} EXPORT_GUARD(dflt)

JNIEXPORT void JNICALL Java_pi_ITable_setF64(JNIEnv* env, jobject self, jstring jstrKey, jdouble value) try {
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) { table.SetF64(key, value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_ITable_setF32(JNIEnv* env, jobject self, jstring jstrKey, jfloat value) try {
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) { table.SetF32(key, value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_ITable_setI64(JNIEnv* env, jobject self, jstring jstrKey, jlong value) try {
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) { table.SetI64(key, value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_ITable_setI32(JNIEnv* env, jobject self, jstring jstrKey, jint value) try {
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) { table.SetI32(key, value); });
} EXPORT_GUARD_VOID()
JNIEXPORT void JNICALL Java_pi_ITable_setBoolean(JNIEnv* env, jobject self, jstring jstrKey, jboolean value) try {
  // Only JNI_TRUE (1) is stored as true.
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) { table.SetBoolean(key, value == JNI_TRUE); });
} EXPORT_GUARD_VOID()

JNIEXPORT jdouble JNICALL Java_pi_ITable_getF64(JNIEnv* env, jobject self, jstring jstrKey, jdouble dflt) try {
  // dflt is passed twice: OnEntry returns it when the key or table is unusable, and the table
  // receives it as its own default for the lookup. The other numeric getters follow the same
  // pattern.
  return OnEntry<jdouble>(env, self, jstrKey, dflt,
                          [&](iTable& table, const char* key) { return table.GetF64(key, dflt); });
} EXPORT_GUARD(dflt)
JNIEXPORT jfloat JNICALL Java_pi_ITable_getF32(JNIEnv* env, jobject self, jstring jstrKey, jfloat dflt) try {
  return OnEntry<jfloat>(env, self, jstrKey, dflt,
                         [&](iTable& table, const char* key) { return table.GetF32(key, dflt); });
} EXPORT_GUARD(dflt)
JNIEXPORT jlong JNICALL Java_pi_ITable_getI64(JNIEnv* env, jobject self, jstring jstrKey, jlong dflt) try {
  return OnEntry<jlong>(env, self, jstrKey, dflt,
                        [&](iTable& table, const char* key) { return static_cast<jlong>(table.GetI64(key, dflt)); });
} EXPORT_GUARD(dflt)
JNIEXPORT jint JNICALL Java_pi_ITable_getI32(JNIEnv* env, jobject self, jstring jstrKey, jint dflt) try {
  return OnEntry<jint>(env, self, jstrKey, dflt,
                       [&](iTable& table, const char* key) { return table.GetI32(key, dflt); });
} EXPORT_GUARD(dflt)
JNIEXPORT jboolean JNICALL Java_pi_ITable_getBoolean(JNIEnv* env, jobject self, jstring jstrKey, jboolean dflt) try {
  // The default crosses into C++ as a bool and the answer is turned back into a jboolean; on the
  // failure path dflt is returned as it came.
  return OnEntry<jboolean>(env, self, jstrKey, dflt, [&](iTable& table, const char* key) {
    return pibind::ToJava(table.GetBoolean(key, dflt == JNI_TRUE));
  });
} EXPORT_GUARD(dflt)

JNIEXPORT void JNICALL Java_pi_ITable_setNull(JNIEnv* env, jobject self, jstring jstrKey) try {
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) { table.SetNull(key); });
} EXPORT_GUARD_VOID()

JNIEXPORT jboolean JNICALL Java_pi_ITable_isNull(JNIEnv* env, jobject self, jstring jstrKey) try {
  // A null key or missing table answers true, in line with has, which answers false in the same
  // cases.
  return OnEntry<jboolean>(env, self, jstrKey, JNI_TRUE,
                           [&](iTable& table, const char* key) { return pibind::ToJava(table.IsNull(key)); });
} EXPORT_GUARD(JNI_TRUE)

JNIEXPORT void JNICALL Java_pi_ITable_setObject(JNIEnv* env, jobject self, jstring jstrKey, jobject value) try {
  // No down-cast is made, so any wrapped native object can be stored, including a table or an
  // array.
  OnEntryVoid(env, self, jstrKey,
              [&](iTable& table, const char* key) { table.SetObject(key, nspi::piGetNativePtr(env, value)); });
} EXPORT_GUARD_VOID()

JNIEXPORT jobject JNICALL Java_pi_ITable_getObject(JNIEnv* env, jobject self, jstring jstrKey, jobject dflt) try {
  return OnEntry<jobject>(env, self, jstrKey, dflt, [&](iTable& table, const char* key) -> jobject {
    // Works like GetWrapped, but without a cast, since any native object qualifies as the default.
    iRefObject* object = table.GetObject(key, nspi::piGetNativePtr(env, dflt));
    // The wrapper is a plain pi/IRefObject whatever the native object is, so a stored table that
    // comes back this way is not a pi/ITable in Java; getTable gives that.
    return object ? pibind::Wrap(env, pibind::kRefObjectClass, object) : dflt;
  });
} EXPORT_GUARD(dflt)

JNIEXPORT void JNICALL Java_pi_ITable_setTable(JNIEnv* env, jobject self, jstring jstrKey, jobject value) try {
  // A value that is null or wraps something other than a table reaches SetTable as a null pointer.
  // The temporary smart pointer holds the table until the call has returned.
  OnEntryVoid(env, self, jstrKey,
              [&](iTable& table, const char* key) { table.SetTable(key, NativeAs<iTable>(env, value)); });
} EXPORT_GUARD_VOID()

JNIEXPORT jobject JNICALL Java_pi_ITable_getTable(JNIEnv* env, jobject self, jstring jstrKey, jobject dflt) try {
  // The pointer to member selects the getter, and the class name must match it: GetTable goes with
  // pi/ITable, as GetArray does with pi/IArray below.
  return GetWrapped<iTable>(env, self, jstrKey, dflt, &iTable::GetTable, pibind::kTableClass);
} EXPORT_GUARD(dflt)

JNIEXPORT void JNICALL Java_pi_ITable_setArray(JNIEnv* env, jobject self, jstring jstrKey, jobject value) try {
  OnEntryVoid(env, self, jstrKey,
              [&](iTable& table, const char* key) { table.SetArray(key, NativeAs<iArray>(env, value)); });
} EXPORT_GUARD_VOID()

JNIEXPORT jobject JNICALL Java_pi_ITable_getArray(JNIEnv* env, jobject self, jstring jstrKey, jobject dflt) try {
  return GetWrapped<iArray>(env, self, jstrKey, dflt, &iTable::GetArray, pibind::kArrayClass);
} EXPORT_GUARD(dflt)

JNIEXPORT void JNICALL Java_pi_ITable_set(JNIEnv* env, jobject self, jstring jstrKey, jobject value) try {
  // A null value, or one without a native Var, is stored as Null, the same rule that setString
  // follows. Otherwise the table is given the Var itself, with no conversion here.
  OnEntryVoid(env, self, jstrKey, [&](iTable& table, const char* key) {
    cSmartPtr<nspi::Var> ptrVar = NativeAs<nspi::Var>(env, value);
    if (ptrVar.IsNull()) {
      table.SetNull(key);
    } else {
      table.Set(key, *ptrVar);
    }
  });
} EXPORT_GUARD_VOID()

JNIEXPORT jobject JNICALL Java_pi_ITable_iterator(JNIEnv* env, jobject self) try {
  cSmartPtr<iTable> ptrTable = NativeAs<iTable>(env, self);
  piAssert(!ptrTable.IsNull(), nullptr);
  // Holds the iterator across the wrapping; afterwards the Java object keeps it alive.
  cSmartPtr<iTableIterator> ptrIt(ptrTable->Iterator());
  piAssert(!ptrIt.IsNull(), nullptr);
  return pibind::Wrap(env, pibind::kTableIteratorClass, ptrIt);
} EXPORT_GUARD(nullptr)

JNIEXPORT jstring JNICALL Java_pi_ITableIterator_key(JNIEnv* env, jobject self) try {
  return OnIterator<jstring>(env, self, nullptr, [&](iTableIterator& it) -> jstring {
    // Checked before Key() is called, so an iterator past its last entry gives null instead of
    // being read.
    if (it.End()) return nullptr;
    return pibind::ToJava(env, it.Key());
  });
} EXPORT_GUARD(nullptr)

JNIEXPORT jboolean JNICALL Java_pi_ITableIterator_moveNext(JNIEnv* env, jobject self) try {
  // Without a native iterator this answers false and end answers true, so either style of Java
  // loop terminates.
  return OnIterator<jboolean>(env, self, JNI_FALSE, [&](iTableIterator& it) { return pibind::ToJava(it.MoveNext()); });
} EXPORT_GUARD(JNI_FALSE)

JNIEXPORT jboolean JNICALL Java_pi_ITableIterator_end(JNIEnv* env, jobject self) try {
  return OnIterator<jboolean>(env, self, JNI_TRUE, [&](iTableIterator& it) { return pibind::ToJava(it.End()); });
} EXPORT_GUARD(JNI_TRUE)

}  // extern "C"
