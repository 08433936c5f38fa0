// The natives of com.zel.bivoexporter.bokeh.BokehEngine over the one
// process-wide wrapper. Every native takes the JNIEnv of its own call (none is
// kept), and holds one lock for its whole run, so Java threads may share the
// engine and `release` never pulls it from under a running call. Without a
// wrapper each native returns null, 0 or nothing and logs nothing. Every
// native is closed by the export guard: no exception reaches the JVM.
#include <jni.h>

#include <climits>
#include <memory>
#include <mutex>
#include <new>

#include <exportguard/export_guard.h>
#include <zellog/zellog.h>

#include "BokehWrapper.h"

namespace {

using bivoshare::CBokehWrapper;

zellog::Gate g_log("libBivoShare");
std::mutex g_lock;
std::unique_ptr<CBokehWrapper> g_wrapper;

// A new Java array with a copy of the bytes; null (no exception left
// pending) when it cannot be made.
jbyteArray CopyOut(JNIEnv* env, const unsigned char* bytes, int size) {
  if (!bytes || size <= 0) return nullptr;
  jbyteArray array = env->NewByteArray(size);
  if (!array) {
    env->ExceptionClear();
    return nullptr;
  }
  env->SetByteArrayRegion(array, 0, size, reinterpret_cast<const jbyte*>(bytes));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    env->DeleteLocalRef(array);
    return nullptr;
  }
  return array;
}

// A Java string's UTF-8 characters (null for a null string), released
// however the scope ends.
class JavaChars {
 public:
  JavaChars(JNIEnv* env, jstring text)
      : env_(env), text_(text), chars_(text ? env->GetStringUTFChars(text, nullptr) : nullptr) {}
  ~JavaChars() {
    if (chars_) env_->ReleaseStringUTFChars(text_, chars_);
  }
  JavaChars(const JavaChars&) = delete;
  JavaChars& operator=(const JavaChars&) = delete;
  const char* get() const { return chars_; }

 private:
  JNIEnv* env_;
  jstring text_;
  const char* chars_;
};

}  // namespace

#define BOKEH_NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_zel_bivoexporter_bokeh_BokehEngine_##name

BOKEH_NATIVE(void, init)(JNIEnv* env, jobject, jstring jPath) try {
  ZLOGI(g_log, "JNI init");
  const JavaChars path(env, jPath);
  ZLOGI(g_log, "initalize filePath: %s", path.get() ? path.get() : "(null)");
  std::lock_guard<std::mutex> lock(g_lock);
  g_wrapper.reset();  // a second init replaces the wrapper: the old one goes first
  g_wrapper.reset(new (std::nothrow) CBokehWrapper(path.get()));
} EXPORT_GUARD_VOID()

BOKEH_NATIVE(void, release)(JNIEnv*, jobject) try {
  std::lock_guard<std::mutex> lock(g_lock);
  g_wrapper.reset();
} EXPORT_GUARD_VOID()

BOKEH_NATIVE(void, getLumivoImages)(JNIEnv*, jobject, jint curve, jint x, jint y) try {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_wrapper) g_wrapper->getLumivoImages(curve, x, y);
} EXPORT_GUARD_VOID()

BOKEH_NATIVE(void, getStrengthMaps)(JNIEnv*, jobject, jint x, jint y) try {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_wrapper) g_wrapper->getStrengthMaps(x, y);
} EXPORT_GUARD_VOID()

BOKEH_NATIVE(jbyteArray, getLumivoImage)(JNIEnv* env, jobject, jint index) try {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_wrapper) return nullptr;
  int size = 0;
  const unsigned char* image = g_wrapper->getLumivoImage(index, &size);
  if (!image) return nullptr;
  ZLOGI(g_log, "SetByteArrayRegion index = %d, size = %d", index, size);
  jbyteArray array = CopyOut(env, image, size);
  ZLOGI(g_log, "SetByteArrayRegion index = %d, size = %d end ", index, size);
  return array;
} EXPORT_GUARD(nullptr)

BOKEH_NATIVE(jbyteArray, getStrengthMap)(JNIEnv* env, jobject, jint index) try {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_wrapper) return nullptr;
  int size = 0;
  const unsigned char* map = g_wrapper->getStrengthMap(index, &size);
  return CopyOut(env, map, size);
} EXPORT_GUARD(nullptr)

BOKEH_NATIVE(jobject, getLumivoROI)(JNIEnv* env, jobject) try {
  int x = 0;
  int y = 0;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_wrapper) return nullptr;
    g_wrapper->getFocus(&x, &y);
  }
  jclass pointClass = env->FindClass("android/graphics/Point");
  jmethodID constructor = pointClass ? env->GetMethodID(pointClass, "<init>", "(II)V") : nullptr;
  jobject point = constructor ? env->NewObject(pointClass, constructor, x, y) : nullptr;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    point = nullptr;
  }
  if (pointClass) env->DeleteLocalRef(pointClass);
  return point;
} EXPORT_GUARD(nullptr)

BOKEH_NATIVE(void, triggerDepthMap)(JNIEnv*, jobject) try {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_wrapper) g_wrapper->triggerDepthMap();
} EXPORT_GUARD_VOID()

BOKEH_NATIVE(jbyteArray, getDepthBuffer)(JNIEnv* env, jobject) try {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_wrapper || !g_wrapper->depthMap()) return nullptr;
  const long long bytes =
      1LL * g_wrapper->depthWidth() * g_wrapper->depthHeight() * g_wrapper->depthLength();
  if (bytes <= 0 || bytes > INT_MAX) return nullptr;
  return CopyOut(env, g_wrapper->depthMap(), static_cast<int>(bytes));
} EXPORT_GUARD(nullptr)

BOKEH_NATIVE(jint, getDepthWidth)(JNIEnv*, jobject) try {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_wrapper ? g_wrapper->depthWidth() : 0;
} EXPORT_GUARD(0)

BOKEH_NATIVE(jint, getDepthHeight)(JNIEnv*, jobject) try {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_wrapper ? g_wrapper->depthHeight() : 0;
} EXPORT_GUARD(0)

BOKEH_NATIVE(jint, getDepthLength)(JNIEnv*, jobject) try {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_wrapper ? g_wrapper->depthLength() : 0;
} EXPORT_GUARD(0)
