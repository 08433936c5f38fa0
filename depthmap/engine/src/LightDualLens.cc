/*
 * Puts an engine into its empty state when it is built and stops its workers when it is destroyed.
 * The warp option lives in one static atomic shared by all engines; reset copies it into the
 * engine, so triggerWarpNow by itself does not alter the copy an existing engine holds.
 */
#include "engine/LightDualLens.h"

#include <platform/root_path.h>
#include <zellog/zellog.h>

#include "servicelog/ServiceLog.h"

namespace android {

std::atomic<int32_t> LightDualLens::mForceWarpping{1};

LightDualLens::LightDualLens() { reset(); }

LightDualLens::~LightDualLens() {
  ZLOGE(depthmap::ServiceLog(), "LightDualLens::~LightDualLens E");
  {
    // start holds this lock for its whole run, so a request in progress ends before the flags are
    // cleared and the workers stopped.
    Mutex::Autolock lock(mLock);
    mInitDone = mDepthReady = mAbortRequested = false;
    stopAllRaisedThread();
  }
  ZLOGE(depthmap::ServiceLog(), "LightDualLens::~LightDualLens X");
}

void LightDualLens::triggerWarpNow(int option) { mForceWarpping = option; }

void LightDualLens::reset() {
  mInitDone = mDepthReady = mEngineRunning = mAbortRequested = false;
  mWarped = mPortrait = mScrambled = mFacesFound = mEncrypted = mResolutionUnsupported = false;
  mConditionSet = false;
  mHandCoverDone = mMainColorReady = false;
  mDecodeFailed = false;
  mMainWidth = mMainHeight = mSubWidth = mSubHeight = mWidth = mHeight = 0;
  mDeformCause = mFileSize = mHybridSize = 0;
  mRotationType = 0;
  mResolutionIndex = 0;
  mHybrid.reset();
  mHwMainBuffer.reset();
  mMainPlanes.reset();
  mSubPlanes.reset();
  mMainImage.reset();
  mSubImage.reset();
  mDepth.reset();
  mFileBuffer.reset();
  mCaliData.reset();
  mOtpData.reset();
  mWarpOption = static_cast<uint32_t>(mForceWarpping.load());
  ZLOGI(depthmap::ServiceLog(), "Warp opt is %d now", int(mWarpOption));
}

std::string LightDualLens::photoPath() const { return platform::RootPath(mImagePath.string()); }

}  // namespace android
