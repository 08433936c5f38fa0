// The natives of com.zel.pixtune.cutpaste.controller.JointEngine, registered
// at load. Java holds each opened photo as a 64-bit handle, the address of
// its DualLens; a handle this library did not hand out, or one already
// finalized, counts as 0. One lock covers every native from the handle
// lookup to its last use of the object, so a finalize on another thread
// never frees an object in use. Every native is a function-try-block closed
// by the export guard: no exception reaches the JVM.
#include <jni.h>

#include <android/bitmap.h>
#include <cutils/properties.h>
#include <nativehelper/JNIHelp.h>
#include <stdio.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <debugfile/debugfile.h>
#include <duallens/DualLens.h>
#include <exportguard/export_guard.h>
#include <ownedpath/ownedpath.h>
#include <zellog/zellog.h>

#include "BilinearResize.h"
#include "platform/root_path.h"

namespace {

using android::DualLens;

zellog::Gate g_log("JointEngineJNI");

const char kClassName[] = "com/zel/pixtune/cutpaste/controller/JointEngine";
// While this property is 1 the unscaled secondary bytes are dumped for debugging.
const char kSubImageDumpProperty[] = "persist.debug.joint.subimg";
const char kSubImageDumpPath[] = "/sdcard/subimg.jpg";
constexpr int kBytesPerPixel = 4;
constexpr mode_t kPhotoMode = 0644;

std::mutex g_lock;
std::set<DualLens*> g_handles;

// The object behind a handle, or null; call with g_lock held.
DualLens* Find(jlong handle) {
  DualLens* lens = reinterpret_cast<DualLens*>(static_cast<intptr_t>(handle));
  return handle != 0 && g_handles.count(lens) ? lens : nullptr;
}

std::string JavaString(JNIEnv* env, jstring text) {
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (!chars) return std::string();
  // The characters go back to the JVM however the copy ends.
  try {
    std::string value(chars);
    env->ReleaseStringUTFChars(text, chars);
    return value;
  } catch (const std::bad_alloc&) {
    env->ReleaseStringUTFChars(text, chars);
    throw;
  }
}

// A scale that is a ratio: above 0 and finite (NaN is neither); logged when not.
bool ValidScale(float scale) {
  if (scale > 0 && std::isfinite(scale)) return true;
  ZLOGD(g_log, "Invalid scale ratio %f", static_cast<double>(scale));
  return false;
}

// int(size x scale), truncated; false when the product leaves the int range.
bool ScaleSize(int size, float scale, int* scaled) {
  const float product = static_cast<float>(size) * scale;
  if (!(product > static_cast<float>(INT_MIN) && product < static_cast<float>(INT_MAX))) return false;
  *scaled = static_cast<int>(product);
  return true;
}

bool DumpEnabled() {
  char value[PROPERTY_VALUE_MAX] = {};
  return property_get(kSubImageDumpProperty, value, "0") > 0 && strcmp(value, "1") == 0;
}

// The scaled image of one side of the photo; false (logged) on any failure.
struct ScaledImage {
  std::vector<uint8_t> resized;
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

bool FetchImage(DualLens* lens, bool mainImage, float scale, bool rawData, ScaledImage* image) {
  const int width = lens->getOriginalImageWidth(mainImage);
  const int height = lens->getOriginalImageHeight(mainImage);
  const uint8_t* pixels = lens->getImage(mainImage, android::RETURN_TYPE_RGBA);
  if (!pixels || width < 1 || height < 1) {
    if (rawData) {
      ZLOGD(g_log, "getImageRawData failed.");
    } else {
      ZLOGD(g_log, "getImage failed.");
    }
    return false;
  }
  if (rawData && DumpEnabled()) {
    // Debug only: the first width x height bytes, as the editor's tools expect them.
    if (!debugfile::Write(kSubImageDumpPath, pixels, static_cast<size_t>(width) * height)) {
      ZLOGD(g_log, "fopen failed");
    }
  }
  if (!ScaleSize(width, scale, &image->width) || !ScaleSize(height, scale, &image->height)) return false;
  if (rawData) {
    ZLOGD(g_log, "getImageRawData isMainImg = %s W = %d, H = %d, newW = %d, newH = %d", mainImage ? "true" : "false",
          width, height, image->width, image->height);
  } else {
    ZLOGD(g_log, "getImage isMainImg = %s W = %d, H = %d, newW = %d, newH = %d", mainImage ? "true" : "false", width,
          height, image->width, image->height);
  }
  if (image->width < 1 || image->height < 1 ||
      1LL * image->width * image->height * kBytesPerPixel > INT_MAX) {
    return false;
  }
  if (scale == 1.0f) {
    image->pixels = pixels;
    return true;
  }
  image->resized = jointengine::BilinearResize(pixels, width, height, image->width, image->height);
  image->pixels = image->resized.data();
  return !image->resized.empty();
}

jobject NewBitmap(JNIEnv* env, const ScaledImage& image) {
  ZLOGD(g_log, "create_bitmap width = %d, height = %d", image.width, image.height);
  jclass configClass = env->FindClass("android/graphics/Bitmap$Config");
  jfieldID argbField =
      configClass ? env->GetStaticFieldID(configClass, "ARGB_8888", "Landroid/graphics/Bitmap$Config;") : nullptr;
  jobject argb = argbField ? env->GetStaticObjectField(configClass, argbField) : nullptr;
  jclass bitmapClass = argb ? env->FindClass("android/graphics/Bitmap") : nullptr;
  jmethodID create = bitmapClass ? env->GetStaticMethodID(bitmapClass, "createBitmap",
                                                          "(IILandroid/graphics/Bitmap$Config;)Landroid/graphics/Bitmap;")
                                 : nullptr;
  jobject bitmap = create ? env->CallStaticObjectMethod(bitmapClass, create, image.width, image.height, argb) : nullptr;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    bitmap = nullptr;
  }
  if (bitmap) {
    // The bitmap must be exactly what is copied into it.
    AndroidBitmapInfo info;
    void* target = nullptr;
    const bool fits = AndroidBitmap_getInfo(env, bitmap, &info) == ANDROID_BITMAP_RESULT_SUCCESS &&
                      info.format == ANDROID_BITMAP_FORMAT_RGBA_8888 && info.width == uint32_t(image.width) &&
                      info.height == uint32_t(image.height) && info.stride == uint32_t(image.width) * kBytesPerPixel;
    if (fits && AndroidBitmap_lockPixels(env, bitmap, &target) == ANDROID_BITMAP_RESULT_SUCCESS && target) {
      memcpy(target, image.pixels, static_cast<size_t>(image.width) * image.height * kBytesPerPixel);
      AndroidBitmap_unlockPixels(env, bitmap);
    } else {
      env->DeleteLocalRef(bitmap);
      bitmap = nullptr;
    }
  }
  if (bitmapClass) env->DeleteLocalRef(bitmapClass);
  if (argb) env->DeleteLocalRef(argb);
  if (configClass) env->DeleteLocalRef(configClass);
  return bitmap;
}

jlong nativeInitalize(JNIEnv* env, jobject, jstring jFilePath) try {
  if (!jFilePath) {
    ZLOGD(g_log, "jFilePath is null");
    return 0;
  }
  const std::string path = JavaString(env, jFilePath);
  ZLOGD(g_log, "initalize filePath: %s", path.c_str());
  ZLOGD(g_log, "initalize strFilePath = %s", path.c_str());
  // Owned here until the handle table holds it: a table that cannot grow loses nothing.
  std::unique_ptr<DualLens> lens(DualLens::Create_JointImg(android::String8(path.c_str())));
  if (!lens) return 0;
  ZLOGD(g_log, "Joint start");
  if (lens->InitData() <= 0 || lens->start() <= 0) return 0;
  std::lock_guard<std::mutex> lock(g_lock);
  g_handles.insert(lens.get());
  return static_cast<jlong>(reinterpret_cast<intptr_t>(lens.release()));
} EXPORT_GUARD(0)

jboolean nativeFinalize(JNIEnv*, jobject, jlong handle) try {
  std::lock_guard<std::mutex> lock(g_lock);
  DualLens* lens = Find(handle);
  if (!lens) return JNI_FALSE;
  g_handles.erase(lens);
  delete lens;
  return JNI_TRUE;
} EXPORT_GUARD(JNI_FALSE)

jint ScaledSize(jlong handle, jboolean isMainImg, jfloat scale, bool width) {
  if (!ValidScale(scale)) return -1;
  std::lock_guard<std::mutex> lock(g_lock);
  DualLens* lens = Find(handle);
  if (!lens) return -1;
  const int size = width ? lens->getOriginalImageWidth(isMainImg) : lens->getOriginalImageHeight(isMainImg);
  int scaled = 0;
  return ScaleSize(size, scale, &scaled) ? scaled : -1;
}

jint nativeGetImageWidth(JNIEnv*, jobject, jlong handle, jboolean isMainImg, jfloat scale) try {
  return ScaledSize(handle, isMainImg, scale, true);
} EXPORT_GUARD(-1)

jint nativeGetImageHeight(JNIEnv*, jobject, jlong handle, jboolean isMainImg, jfloat scale) try {
  return ScaledSize(handle, isMainImg, scale, false);
} EXPORT_GUARD(-1)

// Hands use the scaled image of the photo under handle while the lock keeps
// the photo (its pixels may be the photo's own); null for a scale that is no
// ratio, an unknown handle or a missing image.
template <class R, class Use>
R WithScaledImage(jlong handle, jboolean isMainImg, jfloat scale, bool rawData, Use&& use) {
  if (!ValidScale(scale)) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  DualLens* lens = Find(handle);
  ScaledImage image;
  if (!lens || !FetchImage(lens, isMainImg, scale, rawData, &image)) return nullptr;
  return use(image);
}

jobject nativeGetImage(JNIEnv* env, jobject, jlong handle, jboolean isMainImg, jfloat scale) try {
  return WithScaledImage<jobject>(handle, isMainImg, scale, false,
                                  [env](const ScaledImage& image) { return NewBitmap(env, image); });
} EXPORT_GUARD(nullptr)

jbyteArray nativeGetImageRawData(JNIEnv* env, jobject, jlong handle, jboolean isMainImg, jfloat scale) try {
  return WithScaledImage<jbyteArray>(handle, isMainImg, scale, true, [env](const ScaledImage& image) -> jbyteArray {
    const jsize bytes = image.width * image.height * kBytesPerPixel;
    jbyteArray array = env->NewByteArray(bytes);
    if (array) env->SetByteArrayRegion(array, 0, bytes, reinterpret_cast<const jbyte*>(image.pixels));
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      if (array) env->DeleteLocalRef(array);
      return nullptr;
    }
    return array;
  });
} EXPORT_GUARD(nullptr)

jobject nativeGetSubImageRect(JNIEnv* env, jobject, jlong handle, jfloat scale, jint index) try {
  if (!ValidScale(scale)) return nullptr;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    DualLens* lens = Find(handle);
    const int* topLeft = lens ? lens->getObjectTop(index) : nullptr;
    const int* bottomRight = lens ? lens->getObjectBottom(index) : nullptr;
    if (!topLeft || !bottomRight || !ScaleSize(topLeft[0], scale, &left) || !ScaleSize(topLeft[1], scale, &top) ||
        !ScaleSize(bottomRight[0], scale, &right) || !ScaleSize(bottomRight[1], scale, &bottom)) {
      return nullptr;
    }
  }
  ZLOGD(g_log, "create_rect left = %d, top = %d, right = %d, bottom = %d", left, top, right, bottom);
  jclass rectClass = env->FindClass("android/graphics/Rect");
  jmethodID constructor = rectClass ? env->GetMethodID(rectClass, "<init>", "(IIII)V") : nullptr;
  jobject rect = constructor ? env->NewObject(rectClass, constructor, left, top, right, bottom) : nullptr;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    rect = nullptr;
  }
  if (rectClass) env->DeleteLocalRef(rectClass);
  return rect;
} EXPORT_GUARD(nullptr)

jboolean nativeSaveJointImage(JNIEnv* env, jobject, jlong handle, jstring jFilePath, jint left, jint top, jint right,
                              jint bottom) try {
  if (!jFilePath) {
    ZLOGD(g_log, "jFilePath is null");
    return JNI_FALSE;
  }
  const std::string path = JavaString(env, jFilePath);
  ZLOGD(g_log, "saveJointImage left = %d, top = %d, right = %d, bottom = %d", left, top, right, bottom);
  std::lock_guard<std::mutex> lock(g_lock);
  DualLens* lens = Find(handle);
  if (!lens) return JNI_FALSE;
  int length = 0;
  const unsigned char* rawData = lens->getJointImage({left, top}, {right, bottom}, &length);
  if (!rawData) {
    ZLOGD(g_log, "rawData is NULL");
    return JNI_FALSE;
  }
  if (length <= 0) {
    ZLOGD(g_log, "length <= 0");
    return JNI_FALSE;
  }
  // The photo is replaced whole in the folder the caller names, never
  // written through a link standing in its place.
  // A file already there is overwritten only where its caller could have opened it for writing.
  const ownedpath::Place target = ownedpath::CallerFilePlace(platform::RootPath(path));
  std::string name;
  const ownedpath::Fd folder = ownedpath::OpenParent(target, false, &name);
  if (!ownedpath::MayOverwriteAt(folder.get(), name) ||
      !ownedpath::ReplaceAt(folder.get(), name, rawData, static_cast<size_t>(length), kPhotoMode)) {
    ZLOGD(g_log, "fopen failed");
    return JNI_FALSE;
  }
  ZLOGD(g_log, "saveJointImage filepath = %s, length = %d", path.c_str(), length);
  return JNI_TRUE;
} EXPORT_GUARD(JNI_FALSE)

// jni.h declares the names as char*; the JVM never writes to them.
JNINativeMethod Native(const char* name, const char* signature, void* function) {
  return {const_cast<char*>(name), const_cast<char*>(signature), function};
}

const JNINativeMethod kMethods[] = {
    Native("nativeInitalize", "(Ljava/lang/String;)J", reinterpret_cast<void*>(nativeInitalize)),
    Native("nativeFinalize", "(J)Z", reinterpret_cast<void*>(nativeFinalize)),
    Native("nativeGetImageWidth", "(JZF)I", reinterpret_cast<void*>(nativeGetImageWidth)),
    Native("nativeGetImageHeight", "(JZF)I", reinterpret_cast<void*>(nativeGetImageHeight)),
    Native("nativeGetImage", "(JZF)Ljava/lang/Object;", reinterpret_cast<void*>(nativeGetImage)),
    Native("nativeGetImageRawData", "(JZF)[B", reinterpret_cast<void*>(nativeGetImageRawData)),
    Native("nativeGetSubImageRect", "(JFI)Ljava/lang/Object;", reinterpret_cast<void*>(nativeGetSubImageRect)),
    Native("nativeSaveJointImage", "(JLjava/lang/String;IIII)Z", reinterpret_cast<void*>(nativeSaveJointImage)),
};

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) try {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
    ZLOGE(g_log, "GetEnv failed!");
    return -1;
  }
  ZLOGD(g_log, "registerNatives");
  const int registered =
      jniRegisterNativeMethods(env, kClassName, kMethods, static_cast<int>(sizeof(kMethods) / sizeof(kMethods[0])));
  if (registered < 0) return registered;
  ZLOGD(g_log, "JNI_ONLOAD SUCCESSFUL");
  return JNI_VERSION_1_4;
} EXPORT_GUARD(-1)
