// A stand-in JVM for the bridge's unit tests: a JNI environment and an
// invocation interface over plain arrays, so the natives and callbacks are
// called as the JVM calls them, without a JVM. A test makes Java refuse by
// pointing g_env or g_vm at a copy of the tables with single functions
// replaced, and puts them back as it ends.
#pragma once

#include <jni.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gtest/gtest.h"
#include "failalloc/failalloc.h"

// The natives the tests call, by their JNI names.
#define NATIVE(name) Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_##name
extern "C" {
jint NATIVE(native_1QZMID_1SetPriorityCategory)(JNIEnv*, jclass, jintArray, jint);
jint NATIVE(native_1QZMID_1FilterTMCEvent)(JNIEnv*, jclass, jintArray, jint, jboolean);
jint NATIVE(native_1QZMID_1TMC_1CheckLoginData)(JNIEnv*, jclass, jbyteArray, jint);
jint NATIVE(native_1QZMID_1TMC_1ParseDownloadedData)(JNIEnv*, jclass, jbyteArray, jint);
jint NATIVE(native_1QZMID_1GetLocLogString)(JNIEnv*, jclass, jbyteArray, jint);
jint NATIVE(native_1QZMID_1GetGuideRouteList)(JNIEnv*, jclass, jintArray, jint, jintArray);
jint NATIVE(native_1QZMID_1GetAdareaDirList)(JNIEnv*, jclass, jstring, jint, jobjectArray, jint, jintArray);
jint NATIVE(native_1UI_1LoadQZConfig)(JNIEnv*, jclass, jstring, jobject, jobject);
jint NATIVE(native_1QZMID_1Startup)(JNIEnv*, jclass, jobject, jstring);
jint NATIVE(native_1QZMID_1Cleanup)(JNIEnv*, jclass);
jint NATIVE(native_1QZMID_1PreDrawMap)(JNIEnv*, jclass, jint);
jint NATIVE(native_1QZMID_1DrawMap)(JNIEnv*, jclass, jint);
jint NATIVE(native_1QZMID_1MoveMapByGeoCoord)(JNIEnv*, jclass, jint, jint);
jint NATIVE(native_1QZMID_1GetCarImage)(JNIEnv*, jclass, jint, jobjectArray);
jint NATIVE(native_1QZMID_1GetGuideRoadNodeList)(JNIEnv*, jclass, jint, jobjectArray);
jint NATIVE(native_1QZMID_1GetRouteErrorInfo)(JNIEnv*, jclass, jobjectArray);
jint NATIVE(native_1QZMID_1GetZoomViewObject)(JNIEnv*, jclass, jobjectArray);
jint NATIVE(native_1QZMID_1GetPathView)(JNIEnv*, jclass, jint, jint, jint, jint, jobjectArray);
jint JNI_OnLoad(JavaVM*, void*);
}

namespace guidejnitest {

// A Java array of the stand-in: its elements as plain bytes.
struct FakeArray {
  std::vector<uint8_t> bytes;
  jsize length;
};
inline FakeArray* Array(jobject object) { return reinterpret_cast<FakeArray*>(object); }

// What the Java side saw.
struct JavaSide {
  int stringsHeld = 0;  // modified UTF-8 characters not released
  int framesPushed = 0;
  int arrayWrites = 0;
  const char* path = "";
};
inline JavaSide g_java;

inline jobject g_object;  // a non-null handle for classes, objects and strings
inline jobject Dummy() { return reinterpret_cast<jobject>(&g_object); }

inline JNINativeInterface_ FakeFunctions() {
  JNINativeInterface_ f{};
  f.GetArrayLength = [](JNIEnv*, jarray a) { return Array(a)->length; };
  f.GetIntArrayRegion = [](JNIEnv*, jintArray a, jsize start, jsize n, jint* out) {
    std::memcpy(out, Array(a)->bytes.data() + static_cast<size_t>(start) * sizeof(jint), static_cast<size_t>(n) * sizeof(jint));
  };
  f.SetIntArrayRegion = [](JNIEnv*, jintArray a, jsize start, jsize n, const jint* in) {
    ++g_java.arrayWrites;
    std::memcpy(Array(a)->bytes.data() + static_cast<size_t>(start) * sizeof(jint), in, static_cast<size_t>(n) * sizeof(jint));
  };
  f.GetByteArrayRegion = [](JNIEnv*, jbyteArray a, jsize start, jsize n, jbyte* out) {
    std::memcpy(out, Array(a)->bytes.data() + start, static_cast<size_t>(n));
  };
  f.SetByteArrayRegion = [](JNIEnv*, jbyteArray a, jsize start, jsize n, const jbyte* in) {
    ++g_java.arrayWrites;
    std::memcpy(Array(a)->bytes.data() + start, in, static_cast<size_t>(n));
  };
  f.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
  f.GetStringUTFChars = [](JNIEnv*, jstring, jboolean*) {
    ++g_java.stringsHeld;
    return g_java.path;
  };
  f.ReleaseStringUTFChars = [](JNIEnv*, jstring, const char*) { --g_java.stringsHeld; };
  // The class cache and the element callback: every lookup finds something.
  f.FindClass = [](JNIEnv*, const char*) { return static_cast<jclass>(Dummy()); };
  f.GetMethodID = [](JNIEnv*, jclass, const char*, const char*) { return reinterpret_cast<jmethodID>(&g_object); };
  f.GetFieldID = [](JNIEnv*, jclass, const char*, const char*) { return reinterpret_cast<jfieldID>(&g_object); };
  f.NewStringUTF = [](JNIEnv*, const char*) { return static_cast<jstring>(Dummy()); };
  f.NewGlobalRef = [](JNIEnv*, jobject object) { return object; };
  f.DeleteGlobalRef = [](JNIEnv*, jobject) {};
  f.DeleteLocalRef = [](JNIEnv*, jobject) {};
  f.PushLocalFrame = [](JNIEnv*, jint) -> jint {
    ++g_java.framesPushed;
    return JNI_OK;
  };
  f.PopLocalFrame = [](JNIEnv*, jobject) -> jobject {
    --g_java.framesPushed;
    return nullptr;
  };
  f.CallVoidMethodV = [](JNIEnv*, jobject, jmethodID, va_list) {};
  f.CallIntMethodV = [](JNIEnv*, jobject, jmethodID, va_list) -> jint { return 0; };
  return f;
}

inline const JNINativeInterface_ kFunctions = FakeFunctions();
inline JNIEnv g_env{&kFunctions};

inline JNIInvokeInterface_ FakeInvoke() {
  JNIInvokeInterface_ f{};
  f.GetEnv = [](JavaVM*, void** env, jint) -> jint {
    *env = &g_env;
    return JNI_OK;
  };
  return f;
}
inline const JNIInvokeInterface_ kInvoke = FakeInvoke();
inline JavaVM g_vm{&kInvoke};

inline FakeArray Ints(jsize n) { return FakeArray{std::vector<uint8_t>(static_cast<size_t>(n) * sizeof(jint), 7), n}; }
inline FakeArray Bytes(jsize n) { return FakeArray{std::vector<uint8_t>(static_cast<size_t>(n), 'x'), n}; }
inline jintArray IntArray(FakeArray& a) { return reinterpret_cast<jintArray>(&a); }
inline jbyteArray ByteArray(FakeArray& a) { return reinterpret_cast<jbyteArray>(&a); }

// Each test starts with a clean Java side and ends with every refusal off
// and every character taken released.
class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override { g_java = JavaSide{}; }
  void TearDown() override {
    failalloc::Stop();
    EXPECT_EQ(g_java.stringsHeld, 0) << "characters taken and never released";
  }
  JNIEnv* env() { return &g_env; }
};

}  // namespace guidejnitest
