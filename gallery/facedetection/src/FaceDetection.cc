/*
 * Runs the face kit over one grey picture at a time, with the buffer, handles and results kept in
 * globals between calls. faceDetection() copies the picture into mBuffer, makes the missing
 * handles, sets the detector up and leaves the faces in mHDtResult. contourDetection() then takes
 * one face from that result through the kit's point and contour steps. It works only after a
 * successful faceDetection() and before destroy(), which drops both the picture and the results it
 * reads.
 */
#include "FaceDetection.h"

#include <exportguard/export_guard.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "FaceFeatures.h"
#include "Log.h"

unsigned char* mBuffer = nullptr;
int32_t mWidth = 0;
int32_t mHeight = 0;
HDETECTION mHDT = nullptr;
HDTRESULT mHDtResult = nullptr;
HPOINTER mHPT = nullptr;
HPTRESULT mHPtResult = nullptr;
HCONTOUR mHCT = nullptr;
HCTRESULT mHCtResult = nullptr;
int32_t mROINumber = 0;
int32_t mGlobalErrorCode = 0;
int32_t* mErrorCode = nullptr;
float* mFaceAnglesYaw = nullptr;
float* mFaceAnglesPitch = nullptr;
int32_t mValidFaceNumber = 0;
int32_t mFdConfidence = 520;
int32_t mSnapSearchDensity = 33;

namespace {

constexpr int kMaxFaces = 10;
constexpr int kMinFaceSize = 100, kMaxFaceSize = 1000;
constexpr unsigned kUprightAngles = 0x1001;

// A handle that already exists is kept, so repeated calls neither leak nor replace it.
template <typename Handle>
bool Create(Handle* handle, Handle (*creator)(), const char* name) {
  if (*handle) return true;
  *handle = creator();
  if (*handle) return true;
  KIT_LOGE("%s() Error\n", name);
  return false;
}

// Binds the arguments, since Create() takes a creator without parameters.
HDTRESULT CreateDtResult() { return OKAO_CreateDtResult(kMaxFaces, 0); }

}  // namespace

namespace facedetection {

zellog::Gate& JniLog() {
  static zellog::Gate gate("mienblendJNI");
  return gate;
}

zellog::Gate& KitLog() {
  static zellog::Gate gate("ImageMorphingJNI");
  return gate;
}

// A plain std::mutex is not recursive. The wrappers below never take it themselves, so a native
// can call several of them under one lock.
std::mutex& DetectionLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace facedetection

bool initialize() try {
  // The chain stops at the first failure. Handles made before it stay in their globals, where a
  // later initialize() goes on from them or destroy() deletes them.
  const bool created = Create(&mHDT, &OKAO_CreateDetection, "OKAO_CreateDetection") &&
                       Create(&mHDtResult, &CreateDtResult, "OKAO_CreateDtResult") &&
                       Create(&mHPT, &OKAO_PT_CreateHandle, "OKAO_PT_CreateHandle") &&
                       Create(&mHPtResult, &OKAO_PT_CreateResultHandle, "OKAO_PT_CreateResultHandle") &&
                       Create(&mHCT, &OKAO_CT_CreateHandle, "OKAO_CT_CreateHandle") &&
                       Create(&mHCtResult, &OKAO_CT_CreateResultHandle, "OKAO_CT_CreateResultHandle");
  if (!created) KIT_LOGE("Error during create Omron instance");
  return created;
} EXPORT_GUARD(false)

void destroy() try {
  // mWidth, mHeight and mROINumber keep their values here, so a caller that ends a session resets
  // mROINumber itself.
  delete[] mBuffer;
  mBuffer = nullptr;
  if (mHCT) OKAO_CT_DeleteHandle(mHCT);
  if (mHCtResult) OKAO_CT_DeleteResultHandle(mHCtResult);
  if (mHPT) OKAO_PT_DeleteHandle(mHPT);
  if (mHPtResult) OKAO_PT_DeleteResultHandle(mHPtResult);
  if (mHDT) OKAO_DeleteDetection(mHDT);
  if (mHDtResult) OKAO_DeleteDtResult(mHDtResult);
  // Cleared pointers let destroy() run twice without a double delete and make the next
  // initialize() create new handles.
  mHCT = nullptr;
  mHCtResult = nullptr;
  mHPT = nullptr;
  mHPtResult = nullptr;
  mHDT = nullptr;
  mHDtResult = nullptr;
} EXPORT_GUARD_VOID()

int SetDtParameters(HDETECTION handle, int mode) try {
  // Runs before each detection, so a changed mFdConfidence or mSnapSearchDensity takes effect on
  // the next picture even when the handle is reused.
  int rc = OKAO_SetDtMode(handle, mode);
  if (rc != OKAO_NORMAL) {
    KIT_LOGE("OKAO_SetDtMode() Error : %d\n", rc);
    return 0;
  }
  const unsigned angles[3] = {kUprightAngles, kUprightAngles, kUprightAngles};
  if ((rc = OKAO_SetDtAngle(handle, angles, 0)) != OKAO_NORMAL) {
    KIT_LOGE("OKAO_SetDtAngle() Error : %d\n", rc);
    return 0;
  }
  if ((rc = OKAO_SetDtThreshold(handle, mFdConfidence, mFdConfidence)) != OKAO_NORMAL) {
    KIT_LOGE("OKAO_SetDtThreshold() Error : %d\n", rc);
    return 0;
  }
  if ((rc = OKAO_SetDtFaceSizeRange(handle, kMinFaceSize, kMaxFaceSize)) != OKAO_NORMAL) {
    KIT_LOGE("OKAO_SetDtFaceSizeRange() Error : %d (%d %d)\n", rc, kMinFaceSize, kMaxFaceSize);
    return 0;
  }
  if ((rc = OKAO_SetDtStep(handle, mSnapSearchDensity, mSnapSearchDensity)) != OKAO_NORMAL) {
    KIT_LOGE("OKAO_SetDtStep() Error : %d\n", rc);
    return 0;
  }
  FD_LOGI("FD: mSnapSearchDensity=%d, mFdConfidence=%d, FaceSize(%d,%d)", mSnapSearchDensity, mFdConfidence,
          kMinFaceSize, kMaxFaceSize);
  return 1;
} EXPORT_GUARD(0)

int faceDetection(const unsigned char* grey, int width, int height, int** rectanglesOut, int* countOut) try {
  // A refusal here leaves the outputs untouched. From the next step on they are null and 0 unless
  // the call succeeds.
  if (!grey || !rectanglesOut || !countOut || width <= 0 || height <= 0) {
    KIT_LOGE("NULL buffer error");
    return FD_NULL_BUFFER;
  }
  *rectanglesOut = nullptr;
  *countOut = 0;
  delete[] mBuffer;
  // The size is widened before the product: 50000 x 50000 is 2.5 billion, more than int holds.
  mBuffer = new (std::nothrow) unsigned char[size_t(width) * height];
  if (!mBuffer) {
    KIT_LOGE("NULL buffer error");
    return FD_NULL_BUFFER;
  }
  // The copy outlives the caller's array, because contourDetection() reads the same pixels in
  // later calls.
  std::memcpy(mBuffer, grey, size_t(width) * height);
  mWidth = width;
  mHeight = height;
  if (!initialize()) {
    KIT_LOGE("initialize fail");
    return FD_INITIALIZE_FAIL;
  }
  if (!mHDT) {
    KIT_LOGE("DT handle is NULL");
    return FD_NO_DETECTION_HANDLE;
  }
  if (!SetDtParameters(mHDT, 0)) {
    KIT_LOGE("SetDtParameters fail");
    return FD_SET_PARAMETERS_FAIL;
  }
  if (OKAO_Detection(mHDT, mBuffer, width, height, 0, mHDtResult) != OKAO_NORMAL) {
    KIT_LOGE("OKAO_Image_Detection() Error");
    return FD_DETECTION_FAIL;
  }
  int count = 0;
  const int rc = OKAO_GetDtFaceCount(mHDtResult, &count);
  if (rc != OKAO_NORMAL) {
    KIT_LOGE("OKAO_Image_GetDtFaceCount() Error : %d\n", rc);
    return FD_RESULT_UNAVAILABLE;
  }
  FD_LOGI("OKAO_Image_GetDtFaceCount() OK : FaceCount = %d, FdConfidence = %d\n", count, mFdConfidence);
  // No face counts as a failure, so FD_SUCCESS means at least one rectangle.
  if (count <= 0) {
    KIT_LOGE("OKAO_GetDtFaceInfo() Fail : Face not found");
    return FD_NO_FACE;
  }
  // Owned here until handed out: a face read that fails or throws loses nothing.
  std::unique_ptr<int[]> rectangles(new (std::nothrow) int[size_t(count) * 4]);
  if (!rectangles) {
    KIT_LOGE("NULL buffer error");
    return FD_NULL_BUFFER;
  }
  for (int i = 0; i < count; ++i) {
    OKAO_FACE_INFO info{};
    // One unreadable face fails the whole call; no partial list is handed out.
    if (OKAO_GetDtFaceInfo(mHDtResult, i, &info) != OKAO_NORMAL) {
      KIT_LOGE("OKAO_GetDtFaceInfo() Fail : Face not found");
      return FD_NO_FACE;
    }
    // Corners are held to the picture, with the last column and row included. In a 640 wide
    // picture, left -5 becomes 0 and right 652 becomes 639.
    rectangles[4 * i] = std::max(info.ptLeftTop.x, 0);
    rectangles[4 * i + 1] = std::max(info.ptLeftTop.y, 0);
    rectangles[4 * i + 2] = std::min(info.ptRightBottom.x, width - 1);
    rectangles[4 * i + 3] = std::min(info.ptRightBottom.y, height - 1);
  }
  *rectanglesOut = rectangles.release();
  *countOut = count;
  return FD_SUCCESS;
} EXPORT_GUARD(FD_DETECTION_FAIL)

int contourDetection(int face, int* pointsOut) try {
  // Zeros first, so a face that fails in a kit step leaves 88 zeros rather than old values.
  std::fill_n(pointsOut, 2 * facedetection::kFeaturePoints, 0);
  // Each step feeds the next: the face's position goes to the point detector, its result to the
  // contour detector, and that result to the points read below. The handles are shared by all
  // faces, so each face must be finished before the next begins.
  int rc = OKAO_PT_SetPositionFromHandle(mHPT, mHDtResult, face);
  if (rc != OKAO_NORMAL) {
    KIT_LOGE("OKAO_PT_SetPositionFromHandle() Error : %d\n", rc);
    return FD_PARTS_NOT_PLACED;
  }
  if ((rc = OKAO_PT_DetectPoint(mHPT, mBuffer, mWidth, mHeight, mHPtResult)) != OKAO_NORMAL) {
    KIT_LOGE("<NO.%d> OKAO_PT_DetectPoint() Error : %d\n", face, rc);
    return FD_PARTS_NOT_FOUND;
  }
  if ((rc = OKAO_CT_SetPointFromHandle(mHCT, mHPtResult)) != OKAO_NORMAL) {
    KIT_LOGE("OKAO_CT_SetPointFromHandle(%d) Error : %d", face, rc);
    return FD_PARTS_NOT_PLACED;
  }
  if ((rc = OKAO_CT_DetectContour(mHCT, mBuffer, mWidth, mHeight, mHCtResult)) != OKAO_NORMAL) {
    KIT_LOGE("OKAO_CT_DetectContour(%d) Error : %d", face, rc);
    return FD_CONTOUR_NOT_FOUND;
  }
  OKAO_POINT contour[OKAO_CONTOUR_POINTS];
  if ((rc = OKAO_CT_GetResult(mHCtResult, OKAO_CONTOUR_POINTS, contour)) != OKAO_NORMAL) {
    KIT_LOGE("OKAO_CT_DetectContour(%d) Error : %d", face, rc);
    return FD_RESULT_UNAVAILABLE;
  }
  for (int k = 0; k < OKAO_CONTOUR_POINTS; ++k) {
    pointsOut[2 * k] = contour[k].x;
    pointsOut[2 * k + 1] = contour[k].y;
  }
  // Without an eye line the forehead points have no direction to go.
  bool lost = !facedetection::ExtraPoints(pointsOut);
  // This runs after the forehead points are added, so they are checked too. The two sides differ:
  // at width 640, x = 650 is pulled back to 639 and passes, while x = -3 stays as it is and marks
  // the face as lost. The loop still goes on, so the other points are held as well.
  for (int k = 0; k < facedetection::kFeaturePoints; ++k) {
    int& x = pointsOut[2 * k];
    int& y = pointsOut[2 * k + 1];
    if (x >= mWidth) x = mWidth - 1;
    if (y >= mHeight) y = mHeight - 1;
    if (x < 0 || y < 0) lost = true;
  }
  if (lost) {
    KIT_LOGE("feature point loss error!");
    return FD_POINT_LOSS;
  }
  return FD_SUCCESS;
} EXPORT_GUARD(FD_CONTOUR_NOT_FOUND)
