// Natives of com.zel.mienblend.FaceDetectionLib, bound by their exported
// names. One picture at a time: every native holds the detection lock.
#include <exportguard/export_guard.h>
#include <jni.h>

#include <memory>
#include <new>
#include <vector>

#include "FaceDetection.h"
#include "FaceFeatures.h"
#include "HairMaskGenerator.h"
#include "Log.h"

namespace {

using facedetection::kFeaturePoints;

constexpr int kFeatureInts = 2 * kFeaturePoints;

// The ints of a Java array for the length of a call, never written back;
// null when the array is missing, shorter than `needed` or unreadable.
class IntElements {
 public:
  // The length is tested before the elements are fetched, so a non-null get() promises at least
  // `needed` readable ints, and callers need only that one check.
  IntElements(JNIEnv* env, jintArray array, size_t needed) : env_(env), array_(array) {
    if (array_ && static_cast<size_t>(env_->GetArrayLength(array_)) >= needed) {
      data_ = env_->GetIntArrayElements(array_, nullptr);
    }
  }
  ~IntElements() {
    if (data_) env_->ReleaseIntArrayElements(array_, data_, JNI_ABORT);
  }
  // A copy would release the same elements a second time.
  IntElements(const IntElements&) = delete;
  IntElements& operator=(const IntElements&) = delete;
  const jint* get() const { return data_; }

 private:
  JNIEnv* env_;
  jintArray array_;
  jint* data_ = nullptr;
};

// The product is taken in 64 bits, so it cannot overflow. The limit of 2^28 pixels lets 16384 x
// 16384 just pass and keeps the count within jsize, also for the three bytes a pixel that
// getHairMask builds.
bool PictureSizeOk(jint width, jint height) {
  return width > 0 && height > 0 && static_cast<long long>(width) * height <= (1LL << 28);
}

jintArray NewIntArray(JNIEnv* env, const int* values, size_t count) {
  jintArray array = env->NewIntArray(static_cast<jsize>(count));
  if (!array) {
    FD_LOGE("Create array error!");
    return nullptr;
  }
  env->SetIntArrayRegion(array, 0, static_cast<jsize>(count), values);
  return array;
}

// Copies a per-face array to Java and frees it, as the getters do.
template <typename T, typename JArray>
JArray TakeFaceArray(JNIEnv* env, T** values, JArray (JNIEnv::*make)(jsize),
                     void (JNIEnv::*set)(JArray, jsize, jsize, const T*)) {
  // Each array can be fetched once: after that the pointer is null and the getter returns null
  // until getFeaturePoints fills it again.
  if (!*values) {
    FD_LOGE("Null error code, it should be initialized in getFeaturePoints.");
    return nullptr;
  }
  // mValidFaceNumber must match the length the array was allocated with. getFeaturePoints raises
  // it from 0 only when all three arrays are filled.
  JArray array = (env->*make)(mValidFaceNumber);
  if (array) {
    (env->*set)(array, 0, mValidFaceNumber, *values);
  } else {
    FD_LOGE("Create array error!");
  }
  // Freed even when the Java array could not be made, so a failed fetch cannot be repeated.
  delete[] *values;
  *values = nullptr;
  return array;
}

}  // namespace

// The Java virtual machine finds a native by this exact symbol, so renaming the package, class or
// method on either side breaks the binding.
#define FACEDETECTION_NATIVE(ret, name) \
  extern "C" JNIEXPORT ret JNICALL Java_com_zel_mienblend_FaceDetectionLib_##name

// First call for a picture. It leaves the grey copy, the kit's result and mROINumber for
// getFeaturePoints, which uses them up and fills the per-face arrays that the getters hand out.
FACEDETECTION_NATIVE(jintArray, getFaceInfo)(JNIEnv* env, jclass, jintArray pixels, jint width, jint height) try {
  std::lock_guard<std::mutex> lock(facedetection::DetectionLock());
  FD_LOGI("getFaceInfo ++");
  // A new picture ends the last one's faces, also when it is refused: a later
  // getFeaturePoints never works on an earlier picture's faces (the kit's
  // handles stay for the next detection).
  mROINumber = 0;
  if (!pixels) {
    FD_LOGE("Input buffer is NULL.");
    return nullptr;
  }
  if (!PictureSizeOk(width, height)) {
    FD_LOGE("getFaceInfo: bad picture size %d x %d", width, height);
    return nullptr;
  }
  const size_t count = size_t(width) * size_t(height);
  IntElements argb(env, pixels, count);
  if (!argb.get()) {
    FD_LOGE("getFaceInfo: the picture holds fewer than %d x %d pixels", width, height);
    return nullptr;
  }
  std::vector<unsigned char> grey;
  int* rectangles = nullptr;
  int faces = 0;
  try {
    grey.resize(count);
  } catch (const std::bad_alloc&) {
    // Caught here rather than by the outer guard, so that getGlobalError can report the failed
    // allocation.
    mGlobalErrorCode = FD_NULL_BUFFER;
    return nullptr;
  }
  for (size_t i = 0; i < count; ++i) grey[i] = facedetection::GreyOfArgb(argb.get()[i]);
  mGlobalErrorCode = faceDetection(grey.data(), width, height, &rectangles, &faces);
  // Takes over the new[] array so that every return frees it; after a failed detection the pointer
  // is null.
  std::unique_ptr<int[]> owned(rectangles);
  if (mGlobalErrorCode != FD_SUCCESS) {
    FD_LOGE("face detection error!");
    // A failed detection drops the whole session, and the next picture starts with new handles.
    // After a success they stay, since getFeaturePoints still needs them.
    destroy();
    mROINumber = 0;
    return nullptr;
  }
  mROINumber = faces;
  FD_LOGI("getFaceInfo --");
  // Four ints a face: three faces give an array of 12.
  return NewIntArray(env, rectangles, size_t(faces) * 4);
} EXPORT_GUARD(nullptr)

FACEDETECTION_NATIVE(jintArray, getFeaturePoints)(JNIEnv* env, jclass) try {
  std::lock_guard<std::mutex> lock(facedetection::DetectionLock());
  FD_LOGI("getFeaturePoints ++");
  // Arrays that Java never fetched are freed here. Everything is cleared before the first return,
  // so a refused call leaves no results of an earlier picture to the getters.
  delete[] mErrorCode;
  delete[] mFaceAnglesYaw;
  delete[] mFaceAnglesPitch;
  mErrorCode = nullptr;
  mFaceAnglesYaw = mFaceAnglesPitch = nullptr;
  mValidFaceNumber = 0;
  if (mROINumber <= 0 || !mBuffer || !mHDtResult) {
    FD_LOGE("getFeaturePoints: no detected face to work on");
    return nullptr;
  }
  const int faces = mROINumber;
  // Face i starts at int 88 x i, so three faces take 264 ints and the third begins at 176.
  std::vector<int> points(size_t(faces) * kFeatureInts);
  mErrorCode = new (std::nothrow) int32_t[faces]();
  mFaceAnglesYaw = new (std::nothrow) float[faces]();
  mFaceAnglesPitch = new (std::nothrow) float[faces]();
  if (!mErrorCode || !mFaceAnglesYaw || !mFaceAnglesPitch) {
    FD_LOGE("Create array error!");
    return nullptr;
  }
  for (int i = 0; i < faces; ++i) {
    int* face = &points[size_t(i) * kFeatureInts];
    // A failing face does not stop the loop. Its code stands at its own index, and the points,
    // codes and angles of all faces stay aligned.
    mErrorCode[i] = contourDetection(i, face);
    facedetection::FaceAngles angles{0, 0};
    // Angles come from points the contour step found, also when one fell outside.
    if (mErrorCode[i] == FD_SUCCESS || mErrorCode[i] == FD_POINT_LOSS) facedetection::EstimateFaceAngles(face, &angles);
    // Faces without usable points keep both angles at 0, so the error code is needed to tell them
    // from a frontal face.
    mFaceAnglesYaw[i] = angles.yaw;
    mFaceAnglesPitch[i] = angles.pitch;
  }
  mValidFaceNumber = faces;
  // The detection is used up: a second call is refused until getFaceInfo has run again.
  mROINumber = 0;
  destroy();
  FD_LOGI("getFeaturePoints --");
  return NewIntArray(env, points.data(), points.size());
} EXPORT_GUARD(nullptr)

FACEDETECTION_NATIVE(jintArray, getFaceErrors)(JNIEnv* env, jclass) try {
  std::lock_guard<std::mutex> lock(facedetection::DetectionLock());
  return TakeFaceArray<jint, jintArray>(env, &mErrorCode, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion);
} EXPORT_GUARD(nullptr)

FACEDETECTION_NATIVE(jint, getGlobalError)(JNIEnv*, jclass) try {
  // Written by getFaceInfo once its input has passed the checks; reading does not clear it.
  std::lock_guard<std::mutex> lock(facedetection::DetectionLock());
  return mGlobalErrorCode;
} EXPORT_GUARD(0)

FACEDETECTION_NATIVE(jint, getFaceNumber)(JNIEnv*, jclass) try {
  std::lock_guard<std::mutex> lock(facedetection::DetectionLock());
  // The getters leave this count alone, because each of them needs it as its array length.
  return mValidFaceNumber;
} EXPORT_GUARD(0)

FACEDETECTION_NATIVE(jfloatArray, getFaceAngleYaw)(JNIEnv* env, jclass) try {
  std::lock_guard<std::mutex> lock(facedetection::DetectionLock());
  return TakeFaceArray<jfloat, jfloatArray>(env, &mFaceAnglesYaw, &JNIEnv::NewFloatArray,
                                            &JNIEnv::SetFloatArrayRegion);
} EXPORT_GUARD(nullptr)

FACEDETECTION_NATIVE(jfloatArray, getFaceAnglePitch)(JNIEnv* env, jclass) try {
  std::lock_guard<std::mutex> lock(facedetection::DetectionLock());
  return TakeFaceArray<jfloat, jfloatArray>(env, &mFaceAnglesPitch, &JNIEnv::NewFloatArray,
                                            &JNIEnv::SetFloatArrayRegion);
} EXPORT_GUARD(nullptr)

FACEDETECTION_NATIVE(jbyteArray, getHairMask)(JNIEnv* env, jclass, jintArray pixels, jint width, jint height,
                                              jintArray features) try {
  // Works from its arguments alone, without the kit's handles, so it can be called before or after
  // the other natives.
  std::lock_guard<std::mutex> lock(facedetection::DetectionLock());
  FD_LOGI("getHairMask ++");
  if (!pixels) {
    FD_LOGE("Input buffer is NULL.");
    return nullptr;
  }
  if (!features) {
    FD_LOGE("Input feature point is NULL.");
    return nullptr;
  }
  if (!PictureSizeOk(width, height)) {
    FD_LOGE("getHairMask: bad picture size %d x %d", width, height);
    return nullptr;
  }
  const size_t count = size_t(width) * size_t(height);
  IntElements argb(env, pixels, count);
  // At least 88 ints are required, the points of one face.
  IntElements points(env, features, kFeatureInts);
  if (!argb.get() || !points.get()) {
    FD_LOGE("getHairMask: the picture or the feature points are too short");
    return nullptr;
  }
  try {
    std::vector<uint8_t> bgr(count * 3);
    for (size_t i = 0; i < count; ++i) {
      // Unsigned, so the shifts bring in no sign bits. Alpha is dropped: 0xFF102030 becomes the
      // bytes 0x30, 0x20, 0x10.
      const uint32_t p = static_cast<uint32_t>(argb.get()[i]);
      bgr[3 * i] = static_cast<uint8_t>(p & 0xFF);
      bgr[3 * i + 1] = static_cast<uint8_t>((p >> 8) & 0xFF);
      bgr[3 * i + 2] = static_cast<uint8_t>((p >> 16) & 0xFF);
    }
    // Starts as zeros, and the generator's result is not tested: when it refuses the input, Java
    // gets an empty mask of full size.
    std::unique_ptr<uint8_t[]> mask(new uint8_t[count]());
    uint8_t* out = mask.get();
    // `out` is not null, so the generator writes into this buffer instead of allocating one, and
    // `mask` stays the owner.
    facedetection::HairMaskGenerator().generateHairMask(&out, bgr.data(), width, height, points.get());
    jbyteArray array = env->NewByteArray(static_cast<jsize>(count));
    if (!array) {
      FD_LOGE("Create array error!");
      return nullptr;
    }
    // Java bytes are signed, so mask value 255 arrives there as -1.
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(count), reinterpret_cast<const jbyte*>(mask.get()));
    FD_LOGI("getHairMask --");
    return array;
  } catch (const std::bad_alloc&) {
    FD_LOGE("Create array error!");
    return nullptr;
  }
} EXPORT_GUARD(nullptr)
