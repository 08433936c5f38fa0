#include "guidejni/callbacks.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidejni/class_cache.h"
#include "guidejni/jni_text.h"

int32_t IsDayMode = 1;

namespace guidejni {
namespace {

constexpr jint kNoImage = -1;
// Local references one callback makes at most at a time.
constexpr jint kCallbackLocalFrame = 16;

jobject g_sound_object = nullptr;
jobject g_poi_data_object = nullptr;
jobject g_element_object = nullptr;
jobjectArray g_element_array = nullptr;
jint g_element_count = 0;
jobjectArray g_image_array = nullptr;
jint g_image_count = 0;

// What the middleware received from the last GetElementCallback.
struct ElementBuffers {
  std::vector<tagQCUSTOMELEMENT> elements;
  std::vector<tagQBITMAP> images;
  std::vector<std::vector<uint8_t>> pixels;
  std::vector<std::vector<uint8_t>> alphas;
};
ElementBuffers g_buffers;

// A thread the bridge attached is detached as it ends: the JVM waits at its
// exit for every attached thread, so one that ended attached would keep the
// JVM from ever exiting. The key's value is the VM, set on the threads the
// bridge attached; the key lives as long as the process.
void DetachEndingThread(void* vm) try { static_cast<JavaVM*>(vm)->DetachCurrentThread(); } EXPORT_GUARD_VOID()

struct DetachKey {
  pthread_key_t key{};
  bool made = pthread_key_create(&key, DetachEndingThread) == 0;
};

const DetachKey& AttachedThreads() {
  static const DetachKey key;
  return key;
}

// The calling thread's environment, attaching a thread the JVM has not seen
// (and only when it can be detached as it ends); null when there is none.
JNIEnv* CallingThreadEnv(JavaVM* vm) {
  JNIEnv* env = nullptr;
  jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  const DetachKey& attached = AttachedThreads();
  if (state != JNI_EDETACHED || !attached.made) return nullptr;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  if (pthread_setspecific(attached.key, vm) != 0) {
    vm->DetachCurrentThread();
    return nullptr;
  }
  return env;
}

template <typename T>
void Replace(JNIEnv* env, T* slot, jobject object) {
  if (*slot != nullptr) env->DeleteGlobalRef(*slot);
  *slot = object != nullptr ? static_cast<T>(env->NewGlobalRef(object)) : nullptr;
}

// The calling thread's environment with a local frame that holds the
// callback's references, popped when the callback ends; an exception a Java
// callback throws is reported and cleared, so it never reaches the middleware.
class CallbackScope {
 public:
  CallbackScope() {
    JavaVM* vm = Cache().vm;
    env_ = vm != nullptr ? CallingThreadEnv(vm) : nullptr;
    if (env_ == nullptr) return;
    if (env_->PushLocalFrame(kCallbackLocalFrame) != JNI_OK) {
      env_->ExceptionClear();
      env_ = nullptr;
    }
  }
  ~CallbackScope() {
    if (env_ == nullptr) return;
    if (env_->ExceptionCheck()) {
      env_->ExceptionDescribe();
      env_->ExceptionClear();
    }
    env_->PopLocalFrame(nullptr);
  }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

  JNIEnv* env() const { return env_; }
  // True when the Java call just made threw.
  bool Threw() const { return env_->ExceptionCheck(); }

 private:
  JNIEnv* env_ = nullptr;
};

// A copy of a Java byte array of at least `needed` bytes; false (and nothing
// copied) for a null or shorter array.
bool CopyBytes(JNIEnv* env, jbyteArray array, int64_t needed, std::vector<uint8_t>* out) {
  if (array == nullptr) return false;
  jsize length = env->GetArrayLength(array);
  if (needed < 0 || length < needed) return false;
  out->resize(static_cast<size_t>(length));
  env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(out->data()));
  return true;
}

jint IntField(JNIEnv* env, jobject object, jfieldID field) { return env->GetIntField(object, field); }

// Fills image record i from QBitmap object `bitmap`. Pixels must cover
// cyHeight x cbyPicth bytes and an alpha plane cxWidth x cyHeight bytes, as
// the map view reads them; an image whose pixels fall short keeps neither.
void ReadImage(JNIEnv* env, jobject bitmap, size_t i, ElementBuffers* buffers) {
  const BitmapFields& f = Cache().bitmap;
  tagQBITMAP& image = buffers->images[i];
  image.nID = IntField(env, bitmap, f.nID);
  image.cxWidth = IntField(env, bitmap, f.cxWidth);
  image.cyHeight = IntField(env, bitmap, f.cyHeight);
  image.cbxPitch = IntField(env, bitmap, f.cbxPitch);
  image.cbyPicth = IntField(env, bitmap, f.cbyPicth);
  image.cBPP = IntField(env, bitmap, f.cBPP);
  jobject format = env->GetObjectField(bitmap, f.eFormat);
  image.format = format != nullptr ? env->CallIntMethod(format, Cache().colorFormatOrdinal) : 0;
  env->DeleteLocalRef(format);
  if (env->ExceptionCheck()) return;

  int64_t pixelBytes = int64_t{image.cyHeight} * image.cbyPicth;
  int64_t alphaBytes = int64_t{image.cxWidth} * image.cyHeight;
  if (image.cyHeight < 0 || image.cbyPicth < 0 || image.cxWidth < 0) pixelBytes = alphaBytes = -1;
  auto pixels = static_cast<jbyteArray>(env->GetObjectField(bitmap, f.pData));
  auto alpha = static_cast<jbyteArray>(env->GetObjectField(bitmap, f.pAlpha));
  if (CopyBytes(env, pixels, pixelBytes, &buffers->pixels[i])) {
    image.pData = buffers->pixels[i].data();
    if (CopyBytes(env, alpha, alphaBytes, &buffers->alphas[i])) image.pAlpha = buffers->alphas[i].data();
  }
  env->DeleteLocalRef(pixels);
  env->DeleteLocalRef(alpha);
}

ElementBuffers ReadElements(JNIEnv* env) {
  ElementBuffers buffers;
  size_t imageCount = static_cast<size_t>(std::max<jint>(g_image_array ? g_image_count : 0, 0));
  imageCount = std::min<size_t>(imageCount, g_image_array ? static_cast<size_t>(env->GetArrayLength(g_image_array)) : 0);
  buffers.images.assign(imageCount, tagQBITMAP{});
  buffers.pixels.resize(imageCount);
  buffers.alphas.resize(imageCount);
  for (size_t i = 0; i < imageCount; ++i) {
    jobject bitmap = env->GetObjectArrayElement(g_image_array, static_cast<jsize>(i));
    if (bitmap != nullptr) ReadImage(env, bitmap, i, &buffers);
    env->DeleteLocalRef(bitmap);
    if (env->ExceptionCheck()) return buffers;
  }

  size_t elementCount = std::min<size_t>(static_cast<size_t>(g_element_count),
                                         static_cast<size_t>(env->GetArrayLength(g_element_array)));
  buffers.elements.assign(elementCount, tagQCUSTOMELEMENT{});
  const ElementFields& f = Cache().element;
  for (size_t i = 0; i < elementCount; ++i) {
    jobject element = env->GetObjectArrayElement(g_element_array, static_cast<jsize>(i));
    if (element == nullptr) continue;
    tagQCUSTOMELEMENT& record = buffers.elements[i];
    record.x = IntField(env, element, f.x);
    record.y = IntField(env, element, f.y);
    jint imageIndex = IntField(env, element, f.imageIndex);
    // An index outside the image list (the -1 of "no image" included) names no image.
    record.image = imageIndex != kNoImage && imageIndex >= 0 && static_cast<size_t>(imageIndex) < imageCount
                       ? &buffers.images[static_cast<size_t>(imageIndex)]
                       : nullptr;
    env->DeleteLocalRef(element);
  }
  return buffers;
}

}  // namespace

void SetSoundObject(JNIEnv* env, jobject callback) { Replace(env, &g_sound_object, callback); }
void SetPoiDataObject(JNIEnv* env, jobject callback) { Replace(env, &g_poi_data_object, callback); }
void SetElementObject(JNIEnv* env, jobject callback) { Replace(env, &g_element_object, callback); }

void SetElementLists(JNIEnv* env, jobjectArray elements, jint elementCount, jobjectArray images, jint imageCount) {
  Replace(env, &g_element_array, elements);
  Replace(env, &g_image_array, images);
  g_element_count = elementCount;
  g_image_count = imageCount;
}

void SoundFunCallback(const char* text, tagQSPEACHTEXT kind) try {
  if (g_sound_object == nullptr) return;
  CallbackScope scope;
  JNIEnv* env = scope.env();
  if (env == nullptr) return;
  jstring javaText = text != nullptr ? GetJString(env, text) : nullptr;
  env->CallVoidMethod(g_sound_object, Cached(JClass::kQSoundCallback).method, javaText, jint{kind});
} EXPORT_GUARD_VOID()

void GetPoiDataFun() try {
  if (g_poi_data_object == nullptr) return;
  CallbackScope scope;
  if (scope.env() == nullptr) return;
  scope.env()->CallVoidMethod(g_poi_data_object, Cached(JClass::kQPoiBlCallback).method, jint{0}, jint{0});
} EXPORT_GUARD_VOID()

// Day (1) when the answer cannot be had, as before the application chooses.
int DayNightModeCallback(int) try { return IsDayMode; } EXPORT_GUARD(1)

// Without memory for the copies the middleware's outputs are left as they
// were and the previous records stay valid, as when the Java callback throws.
void GetElementCallback(tagQCUSTOMELEMENT** elements, int32_t* count) try {
  if (g_element_object == nullptr) return;
  CallbackScope scope;
  JNIEnv* env = scope.env();
  if (env == nullptr) return;
  env->CallVoidMethod(g_element_object, Cached(JClass::kQGetElementCallBack).method, nullptr, nullptr);
  if (scope.Threw() || g_element_array == nullptr || g_element_count <= 0) return;
  ElementBuffers read = ReadElements(env);
  if (scope.Threw()) return;
  g_buffers = std::move(read);
  if (elements != nullptr) *elements = g_buffers.elements.data();
  if (count != nullptr) *count = static_cast<int32_t>(g_buffers.elements.size());
} EXPORT_GUARD_VOID()

}  // namespace guidejni
