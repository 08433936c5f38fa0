// The disparity computation of a request through the stereo depth engine,
// the validity map, and the hand-over to the write-back.
#include <clamp/clamp.h>
#include <cutilsplus/Alloc.h>
#include <stereodepth/alDE_SDE_TWO.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "convert/ImageOps.h"
#include "engine/LightDualLens.h"
#include "servicelog/ServiceLog.h"
#include "EngineShared.h"

namespace android {

namespace {

using depthmap::ServiceLog;

constexpr int kEngineThreads = 2;
constexpr int kVersionTextSize = 256;
// Stands in when mVcm is 0.
constexpr int kDefaultVcm = 16888;
// The maker block's focus area is in 1920 x 1080 pixels, the engine works at 1280 x 720.
constexpr float kFocusZoneScale = 0.6666667f;
// Used when the photo gives no focus area; these values are already in engine pixels and are not
// scaled.
constexpr uint16_t kDefaultZone[4] = {426, 240, 426, 240};
constexpr int kDeformTh[4] = {5, 5, 4, 5};
// The two bits can be combined, so an entry of the validity map ranges from 0 to 3.
constexpr uint8_t kValidOcclusion = 0x01;
constexpr uint8_t kValidNoise = 0x02;
// How long the request waits for the condition check and the colour image.
constexpr auto kCheckTimeout = std::chrono::seconds(60);

}  // namespace

int LightDualLens::generateDepthMap(int option) {
  // A finished map is kept, and asking again doesn't start the engine.
  if (option == kOptionSde2 && mDepthReady) return kDepthDone;
  if (!mSubPlanes || !mMainPlanes || !mDepth || !mValidMap) {
    ZLOGE(ServiceLog(), "[Dual]Can't get valid buffers");
    return kDepthFailed;
  }
  // The condition check runs on its own thread and may have failed before the engine is even set
  // up.
  if (mConditionSet) return kDepthFailed;
  if (option != kOptionSde2) {
    ZLOGE(ServiceLog(), "[Dual] Should not be SDE1");
    return kDepthFailed;
  }
  const size_t pixels = size_t(mWidth) * mHeight;
  mOcclusionMap.reset(static_cast<uint8_t*>(std::malloc(pixels)));
  if (!mOcclusionMap) {
    ZLOGE(ServiceLog(), "Failed to allocate memory for Occlusion Map");
    return -1;
  }
  mNoiseMap.reset(static_cast<uint8_t*>(std::malloc(pixels)));
  if (!mNoiseMap) {
    ZLOGE(ServiceLog(), "Failed to allocate memory for Noise Map");
    return -1;
  }

  ZLOGE(ServiceLog(), "[Dual]start altek engine %d", option);
  alDE_SDE_MODE_Set_SDE_TWO(option);
  char version[kVersionTextSize] = {};
  alDE_VersionInfo_Get_SDE_TWO(version, kVersionTextSize);
  alDE_ThreadNumber_Set_SDE_TWO(kEngineThreads);
  int threads = 0;
  alDE_ThreadNumber_Get_SDE_TWO(&threads);
  alDE_Skip_Set_SDE_TWO(true);
  uint8_t skip = 0;
  alDE_Skip_Get_SDE_TWO(&skip);
  ZLOGI(ServiceLog(), "SDE2 version = %s, DW version = %s, alDE_Thread# %d = %d", version, alDW_Version_Get_SDW_TWO(),
        kEngineThreads, threads);
  alDE_UseMacroMode4ThisFrame_SDE_TWO(0);
  // The engine keeps these two pointers for the coming computation, so both maps must stay
  // allocated until computeDepth has merged them.
  alDE_RequestDisparityExtraInfo_SDE_TWO(mOcclusionMap.get(), mNoiseMap.get());
  alDE_CamPose_Set_SDE_TWO(0);

  {
    // Testing for an abort and marking the engine as running happen under one lock, so an abort
    // falls either before the start, where it is seen here, or after it, where the engine is known
    // to run.
    Mutex::Autolock lock(mStateLock);
    if (mAbortRequested) {
      ZLOGE(ServiceLog(), "Depth Map abort now!!");
      mEngineRunning = false;
      return kDepthAborted;
    }
    mEngineRunning = true;
  }
  int result;
  try {
    result = computeDepth(option);
  } catch (...) {
    finishDepth(kDepthFailed);  // an abort must not find the engine still running
    throw;
  }
  return finishDepth(result);
}

// Every way out of computeDepth passes through here. Only a success sets mDepthReady, so after a
// failure the next request computes again.
int LightDualLens::finishDepth(int result) {
  Mutex::Autolock lock(mStateLock);
  mEngineRunning = false;
  if (result == kDepthDone) mDepthReady = true;
  return result;
}

int LightDualLens::computeDepth(int option) {
  alDE_UseDynamicWarping_SDE_TWO(mWarpOption);
  uint16_t zone[4] = {kDefaultZone[0], kDefaultZone[1], kDefaultZone[2], kDefaultZone[3]};
  // A -1 in either of the last two entries means that no area is given. Otherwise 960 becomes 640
  // and 540 becomes 360.
  if (mFocusArea[2] != -1 && mFocusArea[3] != -1) {
    // The area comes from the photo's maker block: held within the zone's range.
    for (int i = 0; i < 4; ++i) zone[i] = clamp::Truncate<uint16_t>(float(mFocusArea[i]) * kFocusZoneScale);
    ZLOGE(ServiceLog(), "Warp-Touch mFocusArea = %d %d %d %d", zone[0], zone[1], zone[2], zone[3]);
  }
  // Stored in the member because the disparity call below takes the same value.
  if (mVcm == 0) mVcm = kDefaultVcm;
  alDW_SetFocusZoneAndVCM_SDW_TWO(double(mVcm), zone[0], zone[1], zone[2], zone[3], 0);
  alDW_SetDeformTh_SDW_TWO(kDeformTh[0], kDeformTh[1], kDeformTh[2], kDeformTh[3]);
  // Last look before the long computation, and before a colour worker exists that would have to be
  // stopped.
  if (mConditionSet) return kDepthFailed;

  // On the hardware path the colour image is made while the engine computes.
  const int colorWorker = startColorConversion();
  const int r = alDE_DisparityGen_SDE_TWO(mDepth.get(), mSubPlanes.get(), mMainPlanes.get(), mVcm);
  // The worker is stopped ahead of the result tests, so no return below leaves it behind, and
  // ahead of the release of the main buffer.
  stopThread(colorWorker);
  mHwMainBuffer.reset();
  if (r == kAlDeFailure || r == kAlDeFailureWarp) return kDepthFailed;
  // The request flag is cleared so that it doesn't abort the next request as well. If the
  // condition check caused the abort, the result is a failure and not an abort.
  if (r == kAlDeAborted) {
    Mutex::Autolock lock(mStateLock);
    mAbortRequested = false;
    return mConditionSet ? kDepthFailed : kDepthAborted;
  }

  const size_t pixels = size_t(mWidth) * mHeight;
  MallocPtr<uint16_t> rectified(static_cast<uint16_t*>(
      M_32bitAlignedMalloc(pixels * sizeof(uint16_t), kAllocFlags, "Raw depth map data Inv Rec")));
  if (!rectified) {
    ZLOGE(ServiceLog(), "Failed to allocate memory for Inv Rec");
    return -1;
  }
  // The engine writes into a second buffer, which is then copied back, so mDepth keeps its
  // address.
  alDE_DisparityInverseRectification_SDE_TWO(rectified.get(), mDepth.get());
  std::memcpy(mDepth.get(), rectified.get(), pixels * sizeof(uint16_t));
  rectified.reset();

  mWarped = alDE_Disparity_Dynamic_Warped_SDE_TWO() != 0;
  int deform[4] = {}, deformDw[4] = {}, last = 0, cause = 0;
  alDW_DeformInfo_Fetch_SDW_TWO(&deform[0], &deform[1], &deform[2], &deform[3], &cause, &deformDw[0], &deformDw[1],
                                &deformDw[2], &deformDw[3], &last);
  mDeformCause = cause;
  ZLOGI(ServiceLog(),
        "DepthMap Done!(%d) DualWarpOpt(%d) Res(%d) DeformInfoSet(%d/%d/%d/%d), DeformInfoSetDW(%d/%d/%d/%d)", r,
        int(mWarpOption), int(mWarped), deform[0], deform[1], deform[2], deform[3], deformDw[0], deformDw[1],
        deformDw[2], deformDw[3]);

  // Any nonzero sample counts: a pixel marked in both maps gets 3, one marked only as noise gets
  // 2.
  uint8_t* valid = mValidMap.get();
  for (size_t i = 0; i < pixels; ++i)
    valid[i] = uint8_t((mOcclusionMap.get()[i] ? kValidOcclusion : 0) | (mNoiseMap.get()[i] ? kValidNoise : 0));
  mOcclusionMap.reset();
  mNoiseMap.reset();

  // The check can still fail after the engine is done, so nothing is written back before its
  // verdict is in.
  if (!waitForChecks()) return kDepthFailed;
  rotateDepthMap(mDepth.get(), mRotationType, mWidth, mHeight);
  return writeBackKeyInformation(mWarped) == 1 ? kDepthDone : kDepthFailed;
}

// Both waits share one deadline: if the condition check takes 50 seconds, 10 are left for the
// colour image.
bool LightDualLens::waitForChecks() {
  Mutex::Autolock lock(mStateLock);
  const auto deadline = std::chrono::steady_clock::now() + kCheckTimeout;
  // Waits on `condition` until `flag` is set or the deadline passed.
  auto waitFor = [&](Condition& condition, const bool& flag) {
    // The flag is a reference and is tested again after each wake-up, so a spurious one only leads
    // to another wait for the time left.
    while (!flag) {
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::nanoseconds::zero()) return false;
      condition.waitRelative(mStateLock, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
    }
    return true;
  };
  if (!mHandCoverDone) ZLOGI(ServiceLog(), "Already done depth map calculation, but hand cover not finished");
  if (!waitFor(mHandCoverCond, mHandCoverDone)) {
    ZLOGE(ServiceLog(), "The capture condition check did not finish in time");
    return false;
  }
  // Only meaningful after the first wait, since the worker sets the condition before it reports
  // itself done.
  if (mConditionSet) return false;
  if (!mMainColorReady) ZLOGI(ServiceLog(), "Already done depth map calculation, but main image in rgba not ready");
  if (!waitFor(mMainColorCond, mMainColorReady)) {
    ZLOGE(ServiceLog(), "The main colour image was not ready in time");
    return false;
  }
  return true;
}

}  // namespace android
