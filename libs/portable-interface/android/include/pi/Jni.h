// The runtime's way into the Java VM, shared by both Java-facing libraries
// (each keeps its own VM pointer and class loader cache).
//
// The load hook remembers the VM and caches the class loader of the Java
// class pi/IRefObject, so application classes are found on any thread,
// native threads included. A Java object of the package pi wraps one native
// reference-counted object: the class has a constructor "(J)V" taking the
// native pointer, pi/IRefObject's getNativePtr "()J" gives it back, and the
// Java object owns one reference. Native pointers travel whole in a jlong.
//
// Classes and objects handed back are JNI local references the caller
// deletes (or returns to Java). No function here leaves a Java exception
// pending: failures are logged and answer null, false or an empty text.
#pragma once

#include <jni.h>

#include "pi/Runtime.h"

namespace nspi {

// JNI version 1.2, the version the glue asks the VM for.
constexpr jint kPiJniVersion = 0x10002;

bool piJniInit(JavaVM* pJVM);
void piJniTerm(JavaVM* pJVM);

// The calling thread's environment, attaching the thread when needed; null
// without a VM.
JNIEnv* piAttachJVM();
// Detaches the calling thread when it is attached (a thread the VM does not
// know is left alone).
void piDetachJVM();

// An application class by its name with '/' separators, through the cached
// loader; null (and no exception pending) when it is missing.
jclass piFindClass(JNIEnv* pEnv, const char* pszClassName);
bool piIsRefObject(JNIEnv* pEnv, jobject object);
// A new Java object of `klass` wrapping pObject, which it retains.
jobject piCreateRefObject(JNIEnv* pEnv, jclass klass, iRefObject* pObject);
jobject piCreateRefObjectEx(JNIEnv* pEnv, const char* pszClassName, iRefObject* pObject);
// The native object a Java object wraps, lent (not retained); null for null.
iRefObject* piGetNativePtr(JNIEnv* pEnv, jobject object);
// The string's modified UTF-8 text; empty for null.
cStringUTF8 piJavaStringToString(JNIEnv* pEnv, jstring string);
// A new Java string of a UTF-8 text (texts not from Java may hold four-byte
// sequences, which modified UTF-8 spells differently); null when the VM
// cannot make it.
jstring piStringToJavaString(JNIEnv* pEnv, const cStringUTF8& text);

// A native pointer as it travels to Java and back: the whole address.
inline jlong piPointerToJava(const void* pointer) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(pointer));
}
inline iRefObject* piPointerFromJava(jlong value) {
  return reinterpret_cast<iRefObject*>(static_cast<intptr_t>(value));
}

}  // namespace nspi
