// The depth map engine of one dual-camera photo: reads and splits the hybrid
// JPEG, recovers and decodes both images into working-size YUV planes, finds
// and checks the calibration data and the capture conditions.
//
// Ownership: the engine owns the loaded photo, the decoded images, the planes
// and the calibration copies for its whole life.
#pragma once

#include <opencv2/core/core_c.h>
#include <utils/RefBase.h>
#include <utils/String8.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "convert/ImagePlane.h"
#include "photo/HybridLayout.h"

namespace android {

struct tagFilledDepthStr;

// The depth engine generation a request asks for; only the second one runs.
enum Option { kOptionSde1 = 1, kOptionSde2 = 3 };

// Results of a depth computation.
inline constexpr int kDepthDone = 0x10000000;
inline constexpr int kDepthFailed = 0x10000001;
inline constexpr int kDepthAborted = 0x10000010;

// Where the two images lie in the loaded photo.
struct tagHybridImageStr {
  int32_t mainSize;
  int32_t subSize;
  uint8_t* mainData;
  uint8_t* subData;
};

// One image to decode.
struct tagHybridSourceStr {
  uint8_t* data;
  int32_t rotationType;  // 0 to 3
  int32_t size;
  int32_t decodedWidth;   // out: size before rotation
  int32_t decodedHeight;
  bool checkResolution;  // look the size up in the resolution table
};

// Result codes of the parsing and calibration steps.
inline constexpr int kDualLensFailure = static_cast<int>(0x80000000u);

// Capture condition codes written into the photo's maker block.
enum ConditionCode : int32_t {
  kConditionNone = 0,
  kConditionExposure = 102,
  kConditionFrameTime = 103,
  kConditionExposureAndFrameTime = 104,
  kConditionLensCovered = 105,
  kConditionResolution = 108,
};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using MallocPtr = std::unique_ptr<T, FreeDeleter>;

struct ImageDeleter {
  void operator()(IplImage* image) const { cvReleaseImage(&image); }
};
using ImagePtr = std::unique_ptr<IplImage, ImageDeleter>;

class LightDualLens : public virtual RefBase {
 public:
  // Sizes of the working planes and of the assumed calibration block.
  static constexpr uint16_t kWorkingWidth = 1280;
  static constexpr uint16_t kWorkingHeight = 720;
  static constexpr int32_t kDefaultCalibrationSize = 464;

  LightDualLens();
  ~LightDualLens() override;

  void reset();

  // The warping option that engines made from now on copy.
  static void triggerWarpNow(int option);

  // Split of the hybrid JPEG.
  bool checkIfdepthMapAttached(bool force);
  // The attached-depth test on the photo already in mFileBuffer: sets
  // mHybridSize; whether depth data is attached, always false with `force`.
  bool findAttachedDepth(bool force);
  int imageParser(String8 path, tagHybridImageStr& hybrid);
  int swapData(const uint8_t* key, int keyLength, uint8_t* buffer, int length);

  // Decoding, orientation and colour conversion.
  IplImage* decodeImage(tagHybridSourceStr& src, uint16_t* width, uint16_t* height, uint32_t* pixels);
  bool findMatchResSet(int width, int height);
  int scaleAndColorTransform(IplImage* image, uint32_t width, uint32_t height, void* spare, uint8_t** planes);
  int M_RGBA8888toYUV444(M_ImagePlane* in, M_ImagePlane* out, void* spare);
  int M_RGBA8888toYUV420(M_ImagePlane* in, M_ImagePlane* out, void* spare);
  void threadFuncCase1();

  // Calibration data and capture conditions.
  int getCalibrationData();
  bool checkCalibrationData();
  int calculateDiffScore(const uint8_t* main, const uint8_t* sub, int width, int height, int width2, int height2);
  int handCoverDetect(const uint8_t* main, const uint8_t* sub, int width, int height);
  void threadFuncCase3(void* param);
  int detectHandCover();
  int rotateDepthMap(uint16_t* samples, uint32_t rotationType, int width, int height);
  int rotateDepthMap(uint8_t* samples, uint32_t rotationType, int width, int height);

  // Depth computation, the filled map and bokeh image, and the write-back.
  int generateDepthMap(int option);
  int writeBackKeyInformation(bool warped);
  uint8_t* getFilledDepthMap(int* length, tagFilledDepthStr* record);
  uint8_t* getBokehImg(int* length, tagFilledDepthStr* record);

  // State. Booleans shared with worker threads are atomics.
  bool mInitDone = false;
  bool mDepthReady = false;
  bool mEngineRunning = false;
  bool mAbortRequested = false;
  bool mWarped = false;
  bool mPortrait = false;
  bool mScrambled = false;
  bool mFacesFound = false;
  bool mEncrypted = false;
  bool mResolutionUnsupported = false;
  std::atomic<bool> mConditionSet{false};
  bool mHandCoverDone = false;
  bool mMainColorReady = false;
  uint16_t mMainWidth = 0, mMainHeight = 0;
  uint16_t mMainDecodeWidth = 0, mMainDecodeHeight = 0;
  uint16_t mSubWidth = 0, mSubHeight = 0;
  uint16_t mWidth = 0, mHeight = 0;
  uint16_t mMainExifWidth = 0, mMainExifHeight = 0;
  uint16_t mSubExifWidth = 0, mSubExifHeight = 0;
  uint32_t mWarpOption = 0;
  int32_t mDeformCause = 0;
  int32_t mFileSize = 0;
  int32_t mHybridSize = 0;
  int64_t mFrameDiffTime = 0;
  String8 mImagePath;
  String8 mFileStem;
  MallocPtr<uint8_t> mMainPlanes, mSubPlanes;
  std::unique_ptr<tagHybridImageStr> mHybrid;
  ImagePtr mMainImage, mSubImage;
  std::unique_ptr<uint8_t[]> mCaliData, mOtpData;
  int32_t mCaliSize = -1;
  int32_t mOtpSize = 0;
  int32_t mVcm = 0;
  uint32_t mRotationType = 0;
  int32_t mFocusCenterX = -1, mFocusCenterY = -1;
  int32_t mFocusArea[4] = {-1, -1, -1, -1};
  MallocPtr<uint16_t> mDepth;
  uint16_t* mDepthSde1 = nullptr;  // the older engine's buffer, never made
  MallocPtr<uint8_t> mOcclusionMap, mNoiseMap, mValidMap;
  MallocPtr<uint8_t> mFileBuffer;
  int32_t mConditionOffset = 0, mTag3DOffset = 0;
  // The main image's APP1 payload, inside which the offsets above may be patched.
  depthmap::ByteRange mMakerSegment;
  std::atomic<bool> mDecodeFailed{false};
  int32_t mResolutionIndex = 0;

  // Guards mEngineRunning, mAbortRequested, mDepthReady, mHandCoverDone and
  // mMainColorReady against the abort and the condition check.
  std::mutex mStateLock;
  std::condition_variable mHandCoverCond, mMainColorCond;

 private:
  static std::atomic<int32_t> mForceWarpping;

  // The steps of generateDepthMap after the engine was configured.
  int computeDepth(int option);
  int finishDepth(int result);
  // Waits (bounded) for the condition check and the main colour image.
  bool waitForChecks();
  // The photo with the depth block appended and the tag word patched, written
  // to a new file beside it and renamed over it.
  // `sizes` receives the photo's size before and after.
  bool replacePhoto(const std::vector<uint8_t>& block, uint32_t tagBits, int64_t sizes[2]);

  IplImage* decodeToWorkingImage(tagHybridSourceStr& src);
  // The lens cover test on turned copies of both Y planes: 1 covered, 0 not,
  // -1 when the planes or the copies cannot be had.
  int coverCheckOnCopies();
  // Writes the condition code into the photo's maker block when the offset
  // lies inside it; false when it does not or the photo cannot be written.
  bool writeCondition(int32_t code);
  // The photo's path on this device (under the configured root).
  std::string photoPath() const;
};

}  // namespace android
