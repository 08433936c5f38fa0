// The engine's two flows: preparation (split and decode) and one request
// (condition check, calibration, depth, write-back, one event), and the abort.
#include <clamp/clamp.h>
#include <cutils/properties.h>
#include <cutilsplus/Alloc.h>
#include <stereodepth/alDE_SDE_TWO.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <new>

#include "convert/ImageOps.h"
#include "engine/LightDualLens.h"
#include "servicelog/ServiceLog.h"
#include "EngineShared.h"

namespace android {

namespace {

using depthmap::ServiceLog;
using Clock = std::chrono::steady_clock;

constexpr const char* kVersion = "\nLightDualLens-ver 06.24\n    1. Disable HW decoder\n";
constexpr const char* kDecodeForceProperty = "persist.decode.force";
constexpr const char* kDecodeOptionProperty = "persist.decode.option";
// The maker block's focus point is in 1920 x 1080 pixels.
constexpr float kFocusFrameWidth = 1920.0f;
constexpr float kFocusFrameHeight = 1080.0f;
constexpr int kDisparityBase = 1;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The property's value as a number, or `fallback` when it is unset; *present
// says whether it was set.
int PropertyInt(const char* key, int fallback, bool* present) {
  char value[PROPERTY_VALUE_MAX];
  *present = property_get(key, value, "") > 0;
  return *present ? std::atoi(value) : fallback;
}

int CauseBits(int type) {
  switch (type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return 0;
  }
}

// The file name of `path` without its folder and its extension.
String8 FileStem(const char* path) {
  std::string name(path);
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return String8(name.c_str());
}

// Releases, at the end of its scope, a mutex taken with tryLock.
struct TakenLock {
  Mutex& mutex;
  ~TakenLock() { mutex.unlock(); }
};

template <typename T>
MallocPtr<T> Alloc(size_t size, const char* label) {
  return MallocPtr<T>(static_cast<T*>(M_32bitAlignedMalloc(size, kAllocFlags, label)));
}

}  // namespace

sp<LightDualLens> LightDualLens::Create() {
  ZLOGE(ServiceLog(), "Verion is %s", kVersion);
  return new LightDualLens();
}

int LightDualLens::setListener(const sp<LightDualLensListener>& listener) {
  ZLOGE(ServiceLog(), "setListener");
  Mutex::Autolock lock(mInitLock);
  mListener = listener;
  return 0;
}

int LightDualLens::post(int code) {
  sp<LightDualLensListener> listener;
  {
    Mutex::Autolock lock(mInitLock);
    listener = mListener;
  }
  // An engine whose listener went (a concurrent finalize) reports nothing.
  if (!listener) return 0;
  String8 path = mImagePath;
  return listener->notify(kDualLensEvent, code, 0, path);
}

int LightDualLens::InitData() {
  // Memory running short fails the preparation like any other failure: the
  // engine stays unprepared and its caller gets -1.
  try {
    return _init() > 0 ? 1 : -1;
  } catch (const std::bad_alloc&) {
    ZLOGE(ServiceLog(), "Failed to allocate necessary buffer");
    return -1;
  }
}

int LightDualLens::_init() {
  // A request of this engine reads the buffers a preparation makes anew: a
  // preparation while one runs is refused rather than freeing them under it.
  if (mLock.tryLock() != OK) {
    ZLOGE(ServiceLog(), "DualLens is busy with a request, photo not prepared");
    return -1;
  }
  const TakenLock held{mLock};
  // The buffers are made anew: no worker of an earlier request may still read them.
  joinWorkers();
  Mutex::Autolock lock(mInitLock);
  // Until this preparation succeeds no request may run on what an earlier photo left.
  mInitDone = false;
  mVcm = 0;
  mFocusCenterX = mFocusCenterY = -1;
  for (int32_t& v : mFocusArea) v = -1;
  mConditionOffset = mTag3DOffset = 0;
  if (init() > 0) {
    mInitDone = true;
    return 1;
  }
  return -1;
}

int LightDualLens::init() {
  bool present = false;
  const int force = PropertyInt(kDecodeForceProperty, 0, &present);
  if (present) ZLOGD(ServiceLog(), "Decode force = %d", force);
  const bool attached = checkIfdepthMapAttached(force != 0);
  {
    Mutex::Autolock lock(mStateLock);
    mDepthReady = attached;
  }
  if (attached) {
    ZLOGW(ServiceLog(), "DualLens is ready now. Can save decode & yuv conversion!!");
    return 1;
  }
  mWidth = kWorkingWidth;
  mHeight = kWorkingHeight;
  mCaliSize = -1;
  // Words of the earlier photo's preparation say nothing of this one.
  mDecodeFailed = mMainColorReady = mResolutionUnsupported = false;
  mCaliData.reset();
  mOtpData.reset();
  mOtpSize = 0;
  mFileStem = FileStem(mImagePath.string());

  const size_t pixels = size_t(mWidth) * mHeight;
  mDepth = Alloc<uint16_t>(2 * pixels, "Raw depth map data_SDE2");
  if (!mDepth) ZLOGE(ServiceLog(), "Failed to allocate memory for depth buffer of SDE1/2");
  mValidMap = Alloc<uint8_t>(pixels, "Valid Depth Map");
  if (!mValidMap) ZLOGE(ServiceLog(), "Failed to allocate memory for Valid depth buffer");
  mMainPlanes = Alloc<uint8_t>(3 * pixels, "Primary image Y data");
  mSubPlanes = Alloc<uint8_t>(3 * pixels, "Secondary image Y data");
  if (!mMainPlanes || !mSubPlanes) ZLOGE(ServiceLog(), "Failed to allocate memory for Y plane of main/sub img");
  if (!mDepth || !mValidMap || !mMainPlanes || !mSubPlanes) {
    ZLOGE(ServiceLog(), "Failed to allocate necessary buffer");
    return -1;
  }

  mHybrid.reset(new tagHybridImageStr{});
  if (imageParser(mImagePath, *mHybrid) != 0) {
    ZLOGE(ServiceLog(), "Failed to parse hybrid image");
    return -1;
  }
  mPortrait = mRotationType == kRotate90 || mRotationType == kRotate270;

  int option = PropertyInt(kDecodeOptionProperty, 1, &present);
  ZLOGD(ServiceLog(), "Decode option = %d", option);
  option = 0;  // the hardware decoder is disabled: the software path always runs
  (void)option;

  int result = 1;
  if (!mResolutionUnsupported) result = decodeBoth();
  if (result == 1 && mFocusCenterX != -1 && mFocusCenterY != -1) {
    // The point comes from the photo's maker block: held within int's range.
    mFocusCenterX = clamp::Truncate<int32_t>(float(mFocusCenterX) * float(mMainWidth) / kFocusFrameWidth);
    mFocusCenterY = clamp::Truncate<int32_t>(float(mFocusCenterY) * float(mMainHeight) / kFocusFrameHeight);
    ZLOGE(ServiceLog(), "Focus ReAdjustment (%d, %d)", mFocusCenterX, mFocusCenterY);
  }
  return result;
}

int LightDualLens::decodeBoth() {
  const auto started = Clock::now();
  mDecodeParam = {};
  mDecodeParam.engine = this;
  mDecodeParam.type = kWorkerDecode;
  const int decoder = startThread(&mDecodeParam);
  if (decoder < 0) threadFuncCase1();  // no thread to be had: decode here

  int result = 1;
  tagHybridSourceStr main{mHybrid->mainData, int32_t(mRotationType), mHybrid->mainSize, 0, 0, true};
  mMainImage.reset(decodeImage(main, &mMainWidth, &mMainHeight, nullptr));
  if (mMainImage) {
    mMainDecodeWidth = uint16_t(main.decodedWidth);
    mMainDecodeHeight = uint16_t(main.decodedHeight);
    ZLOGE(ServiceLog(), "Main Image decode done!! W/H (%d/%d) (%d/%d) (%.3f ms)", mMainWidth, mMainHeight,
          mMainDecodeWidth, mMainDecodeHeight, Ms(started));
  }
  if (!mMainImage || mMainWidth == 0 || mMainHeight == 0) {
    ZLOGE(ServiceLog(), "Failed to decode main image. Or get its width/height");
    if (mResolutionUnsupported) {
      ZLOGE(ServiceLog(), "  Due to resolution not supported");
      mDecodeFailed = true;
      stopThread(decoder);
      return 1;  // the request reports the condition
    }
    result = -1;
  }
  if (result == 1) {
    const auto converting = Clock::now();
    uint8_t* planes = mMainPlanes.get();
    if (scaleAndColorTransform(mMainImage.get(), mWidth, mHeight, nullptr, &planes) != 1) result = -1;
    ZLOGE(ServiceLog(), "scaleAndColorTransform %.3f ms", Ms(converting));
    if (result == 1 && (mRotationType == kRotate180 || mRotationType == kRotate270)) {
      ImagePtr turned(rotate_image(mMainImage.get(), kRotate180));
      if (turned) {
        mMainImage = std::move(turned);
      } else {
        ZLOGE(ServiceLog(), "Failed to rotate image...");
        result = -1;
      }
    }
    if (result == 1) {
      Mutex::Autolock lock(mStateLock);
      mMainColorReady = true;
      mMainColorCond.broadcast();
    }
  }
  if (result == -1) mDecodeFailed = true;
  stopThread(decoder);
  ZLOGE(ServiceLog(), "Decode-DOWNSCALE-CV %.3f ms", Ms(started));
  if (mSubImage) {
    const bool sized = mSubWidth != 0 && mSubHeight != 0;
    mSubImage.reset();
    if (!sized) {
      ZLOGE(ServiceLog(), "Failed get sub's width/height");
      result = -1;
    }
  } else {
    ZLOGE(ServiceLog(), "Failed to decode sub image.");
    result = -1;
  }
  return result;
}

int LightDualLens::start() {
  Mutex::Autolock lock(mLock);
  if (!mInitDone || mConditionSet) {
    ZLOGE(ServiceLog(), "DualLens failed to finish initialization.");
    return post(kDepthFailed);
  }
  bool ready;
  {
    Mutex::Autolock state(mStateLock);
    ready = mDepthReady;
  }
  if (ready) {
    ZLOGW(ServiceLog(), "DualLens is ready now. No need to perform again.");
    return post(kDepthDone);
  }
  // Memory running short fails the request like any other failure: the
  // photo keeps what it had and the caller hears of it.
  int result;
  try {
    result = runRequest();
  } catch (const std::exception& e) {
    ZLOGE(ServiceLog(), "Depth request failed: %s", e.what());
    result = kDepthFailed;
  }
  return post(result);
}

int LightDualLens::runRequest() {
  // The check of an earlier failed request ends first, and its verdict does
  // not stand for this one.
  joinWorkers();
  {
    Mutex::Autolock state(mStateLock);
    mHandCoverDone = false;
  }
  mConditionParam = {};
  mConditionParam.engine = this;
  mConditionParam.type = kWorkerCondition;
  const int checker = startThread(&mConditionParam);
  if (checker < 0) threadFuncCase3(&mConditionParam);  // no thread to be had: check here
  ZLOGE(ServiceLog(), "LightDualLens:E start initDone? %d depthmap ready? %d", int(mInitDone), int(mDepthReady));

  if (mCaliSize == -1 && getCalibrationData() != 0) {
    ZLOGE(ServiceLog(), "Failed to get calibration data. Check it in hurry...");
    return kDepthFailed;
  }
  if (!checkCalibrationData()) return kDepthFailed;

  const auto started = Clock::now();
  alDE_DisparityBase_Set_SDE_TWO(kDisparityBase);
  if (mConditionSet) return kDepthFailed;
  if (alDE_Init_SDE_TWO(mCaliData.get(), mCaliSize, mWidth, mHeight, kOptionSde2, mOtpData.get()) != 0)
    return kDepthFailed;
  ZLOGE(ServiceLog(), "AltekTimeInitCost %.3f ms", Ms(started));

  int result;
  try {
    result = generateDepthMap(kOptionSde2);
  } catch (...) {
    alDE_Close_SDE_TWO();
    throw;
  }
  alDE_Close_SDE_TWO();
  if (result == kDepthAborted) {
    // Nothing runs on after an aborted request.
    stopThread(checker);
    return kDepthAborted;
  }
  if (result != kDepthDone) return kDepthFailed;

  mMainPlanes.reset();
  mSubPlanes.reset();
  int code = kDepthDone;
  if (mWarped) code = CauseBits(mDeformCause) | kDepthDone | kDepthWarped;
  if (mFacesFound) code |= kDepthFaces;
  code |= kDepthComputed;
  ZLOGE(ServiceLog(), "start: X (%x)", unsigned(code));
  stopThread(checker);
  ZLOGE(ServiceLog(), "AltekTimeAllCost %.3f ms", Ms(started));
  return code;
}

int LightDualLens::abortDepthCalculation() {
  bool postAborted = false;
  int result = 0;
  {
    Mutex::Autolock lock(mStateLock);
    mAbortRequested = true;
    if (mDepthReady) return kDualLensFailure;
    if (!mEngineRunning) {
      ZLOGE(ServiceLog(), "Not now to abort depth calculation");
      postAborted = true;
    } else if (alDE_Abort_SDE_TWO() == 0) {
      ZLOGE(ServiceLog(), "abort depth calculation Done");
    } else {
      result = kDualLensFailure;
    }
  }
  // Posted outside the state lock: the listener calls into Java.
  if (postAborted) post(kDepthAborted);
  return result;
}

}  // namespace android
