// The depth map engine of one dual-camera photo: reads and splits the hybrid
// JPEG, recovers and decodes both images into working-size YUV planes, finds
// and checks the calibration data and the capture conditions.
//
// Ownership: the engine owns the loaded photo, the decoded images, the planes
// and the calibration copies for its whole life.
#pragma once

#include <opencv2/core/core_c.h>
#include <utils/RefBase.h>
#include <utils/Mutex.h>
#include <utils/String8.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "convert/ImagePlane.h"
#include "photo/HybridLayout.h"

struct dec_buffer_t;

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

// A decoder buffer owned by the engine: released and deleted together.
struct HwBufferDeleter {
  void operator()(dec_buffer_t* buffer) const;
};
using HwBufferPtr = std::unique_ptr<dec_buffer_t, HwBufferDeleter>;

// Receives the engine's events: always message kDualLensEvent, ext2 0 and
// the photo's path.
class LightDualLensListener : public virtual RefBase {
 public:
  virtual int notify(int msg, int ext1, int ext2, String8& obj) = 0;
};

inline constexpr int kDualLensEvent = 16;
// Detail bits of the done event.
inline constexpr int kDepthComputed = 0x01000000;
inline constexpr int kDepthWarped = 0x00000100;
inline constexpr int kDepthFaces = 0x00000008;

// Worker cases.
enum WorkerCase : uint8_t {
  kWorkerDecode = 0,         // "DualLensDecode"
  kWorkerRotation = 1,       // "DualLensRotation" (hardware path)
  kWorkerCondition = 2,      // "HandCoverDetection"
  kWorkerColorConvert = 3,   // "Rotate&ColorConversion" (hardware path)
};

class LightDualLens;

// The argument of a worker thread, kept alive by the starter until the join.
struct tagThreadParamStr {
  LightDualLens* engine;
  int32_t type;
  int32_t rotationType;
  uint8_t* source;
  uint8_t* target;
  uint8_t* planes;
  int32_t srcWidth, srcHeight, dstWidth, dstHeight;
  bool isSub;
};

struct threadID {
  uint8_t type;
  pthread_t id;
  bool alive;
};

class LightDualLens : public virtual RefBase {
 public:
  static sp<LightDualLens> Create();
  // Sizes of the working planes and of the assumed calibration block.
  static constexpr uint16_t kWorkingWidth = 1280;
  static constexpr uint16_t kWorkingHeight = 720;
  static constexpr int32_t kDefaultCalibrationSize = 464;

  LightDualLens();
  ~LightDualLens() override;

  void reset();

  int setListener(const sp<LightDualLensListener>& listener);
  // Preparation: 1 when the photo is ready for a request, else -1.
  int InitData();
  // One request; what the listener answered for its event.
  int start();
  int abortDepthCalculation();

  // Worker threads: handles are 1-based and never reused.
  int startThread(tagThreadParamStr* param);
  void stopThread(int handle);
  void stopAllRaisedThread();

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
  // The hardware path's workers: turn, cut, scale and widen a decoded NV12
  // picture (case 1); make the colour image from the turned main picture (case 3).
  void threadFuncCase2(void* param);
  void threadFuncCase4(void* param);
  // The hardware path in place of the software decode: both JPEGs through
  // the hardware decoder and worker case 1 into the planes, the turned main
  // picture kept in mHwMainBuffer. True when both pictures were decoded and
  // converted; on false nothing of it is kept (mResolutionUnsupported tells
  // an unsupported main size).
  bool tryHwDecode();
  // On the hardware path, while the colour image is not ready: makes
  // mMainImage and starts worker case 3 on mHwMainBuffer. The worker's
  // handle, or -1 when none was needed or it ran here.
  int startColorConversion();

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
  // The turned, 16:9 main picture of the hardware path (I420 of
  // mMainWidth x mMainHeight), until the colour image is made from it.
  HwBufferPtr mHwMainBuffer;
  // The main image's APP1 payload, inside which the offsets above may be patched.
  depthmap::ByteRange mMakerSegment;
  std::atomic<bool> mDecodeFailed{false};
  int32_t mResolutionIndex = 0;

  sp<LightDualLensListener> mListener;
  // Held by start and the destructor.
  Mutex mLock;
  // Held by _init and setListener; never together with another lock.
  Mutex mInitLock;
  // Guards mEngineRunning, mAbortRequested, mDepthReady, mHandCoverDone and
  // mMainColorReady against the abort and the condition check. Taken after mLock.
  Mutex mStateLock;
  Condition mHandCoverCond, mMainColorCond;
  std::vector<threadID> mThreads;

 private:
  static std::atomic<int32_t> mForceWarpping;

  int _init();
  int init();
  // The software decode of both images (preparation step 8).
  int decodeBoth();
  // The request's steps after the condition check was started; the event code.
  int runRequest();
  int post(int code);
  static void* ThreadWrapper(void* param);
  // Joins every worker still running (a failed request leaves its condition
  // check behind).
  void joinWorkers();
  tagThreadParamStr mDecodeParam{}, mConditionParam{}, mColorParam{};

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
