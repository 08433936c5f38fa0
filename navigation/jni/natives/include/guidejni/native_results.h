// How the natives hand results to Java: an object into element 0 of an
// Object[] and a number into element 0 of an int[] or boolean[], each only
// when the array has an element 0; and how they take Java arrays whose
// length the application states beside them.
#pragma once

#include <jni.h>

#include <cstdint>
#include <vector>

// Every native is a function-try-block closed by EXPORT_GUARD. In a native
// that makes no allocation of its own and only calls middleware exports
// (each guarded itself) nothing throws, so that handler is unreachable; it
// stays so that every export carries the one guard the export check wants.
#define GUIDEJNI_NATIVE(name) \
  extern "C" JNIEXPORT jint JNICALL Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_##name
#define GUIDEJNI_BOOLEAN_NATIVE(name) \
  extern "C" JNIEXPORT jboolean JNICALL Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_##name

namespace guidejni {

inline constexpr jint kMiddlewareOk = 0;
// What a native answers for arguments it refuses: before calling anything,
// or an out array that refuses the result.
inline constexpr jint kBadArgument = 1;
inline constexpr jint kBridgeFailed = -1;
// What a native that answers the middleware's status answers when the bridge
// could not allocate what it copies (the middleware's own code for no memory).
inline constexpr jint kNoMemory = 2;

// True when the array has at least `elements` elements (a null array has
// none). A native checks its out arrays with it before it asks the
// middleware anything: an array without room for the answer is refused
// (kBadArgument; the traffic natives answer kBridgeFailed), so a 0 answer
// always means the result was delivered.
bool HasRoom(JNIEnv* env, jarray array, jsize elements = 1);

// Stores a local object into out[index] and deletes the local reference;
// index lies within out. kMiddlewareOk, or kBadArgument (the exception
// cleared, so the native goes no further with it) when Java refused the
// object: out is an array of another class. A null object is one Java could
// not make (out of memory): nothing is stored and the answer is kNoMemory,
// never success with the result missing.
jint StoreElement(JNIEnv* env, jobjectArray out, jsize index, jobject object);
// The same for out[0]; kBadArgument, nothing stored, without an element 0.
jint StoreObject(JNIEnv* env, jobjectArray out, jobject object);
void StoreInt(JNIEnv* env, jintArray out, jint value);
// true exactly when value is 1.
void StoreFlag(JNIEnv* env, jbooleanArray out, int value);
// Reads in[0] into *value; false (value untouched) when the array has no element 0.
bool ReadFirstInt(JNIEnv* env, jintArray in, jint* value);

// A Java boolean as the middleware takes it: 1 for true, else 0.
inline int Flag(jboolean value) { return value == JNI_TRUE ? 1 : 0; }
// A middleware flag as Java takes it: true exactly when it is 1.
inline jboolean JavaFlag(int value) { return value == 1 ? JNI_TRUE : JNI_FALSE; }

// The first `count` ints of a Java array, count cut to the array's length
// (a null array has none) and to 0 from below. Like BytesFromJava it throws
// std::bad_alloc when the copy cannot be made: the native's guard answers.
std::vector<jint> IntsFromJava(JNIEnv* env, jintArray array, jint count);
// A never-null pointer to the ints: the middleware takes null with a count as an error.
const int* IntsOrEmpty(const std::vector<jint>& ints);

// The first `length` bytes of a Java array; false when length is negative
// or greater than the array's length (a null array has none).
bool BytesFromJava(JNIEnv* env, jbyteArray array, jint length, std::vector<uint8_t>* bytes);

}  // namespace guidejni
