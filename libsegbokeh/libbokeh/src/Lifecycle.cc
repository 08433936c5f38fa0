// Construction, release by mode, engine set-up and the small accessors.
#include <ownedimage/OwnedImage.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "BokehCommon.h"
#include "RenderThreads.h"
#include "exportguard/export_guard.h"

namespace {

constexpr int kDepth360Width = 640;
constexpr int kDepth360Height = 360;
constexpr int kDepth480Width = 856;
// This is twice the 460800 bytes that 640 x 360 two-byte samples fill.
constexpr size_t kDepth360Bytes = 921600;  // the allocation the 360p copies always had
// Slightly more than 4/3 on purpose of truncation: row 3 gives 4.0000002 and so 4, where a value
// just below 4/3 would give 3. The last row, 359, maps to 478 and stays inside the 480 rows.
constexpr double kRowScale480To360 = 1.3333334;
// 856 / 640. The last column, 639, maps to 854 and stays inside the source row.
constexpr double kColumnScale480To360 = 1.3375;
constexpr float kStrengthRatioMin = 0.6f;
constexpr float kStrengthRatioMax = 1.0f;

// Slots of mTimers used during set-up. The render step writes slots 3 and 4 by number, so new
// entries here must not reuse those.
enum Timer { kTimerStart = 0, kTimerSize = 1, kTimerDone = 2 };

// Clearing the pointer through the reference makes a repeated release harmless, which matters
// because the destructor releases everything once more after an explicit Bokeh_ReleaseMemory.
void ReleaseImage(IplImage*& image) {
  if (image) cvReleaseImage(&image);
  image = nullptr;
}

// Nearest sampling of a 856 x 480 raw depth buffer into 640 x 360 samples.
void Resample480To360(const uchar* src, unsigned short* dst) {
  // Samples are copied byte by byte, which keeps their byte order and asks for no alignment of the
  // source buffer.
  auto* out = reinterpret_cast<uchar*>(dst);
  for (int i = 0; i < kDepth360Height; ++i) {
    const int srcRow = static_cast<int>(i * kRowScale480To360);
    for (int j = 0; j < kDepth360Width; ++j) {
      const int srcColumn = static_cast<int>(j * kColumnScale480To360);
      // Offsets are in bytes, two for each sample. For i = 3 and j = 100 the source is row 4,
      // column 133, so `from` is 2 * (4 * 856 + 133) = 7114 and `to` is 2 * (3 * 640 + 100) =
      // 4040.
      const size_t from = 2 * (static_cast<size_t>(srcRow) * kDepth480Width + srcColumn);
      const size_t to = 2 * (static_cast<size_t>(i) * kDepth360Width + j);
      out[to] = src[from];
      out[to + 1] = src[from + 1];
    }
  }
}

double Milliseconds(const timeval& from, const timeval& to) {
  // The microsecond difference may be negative and still adds up: from 1 s 900000 us to 2 s 100000
  // us is 1000 - 800 = 200 ms.
  return (to.tv_sec - from.tv_sec) * 1000.0 + (to.tv_usec - from.tv_usec) / 1000.0;
}

// A ratio outside [0.6, 1] is reset to 1.0.
float ValidStrengthRatio(float& ratio) {
  // The reset goes through the reference into the member itself, so reading a ratio can change it.
  // A value of 0.5 becomes 1.0 and is not raised to 0.6.
  if (ratio < kStrengthRatioMin || ratio > kStrengthRatioMax) ratio = 1.0f;
  return ratio;
}

}  // namespace

// All image pointers start null, so releasing a fresh engine is fine even though mLayerCount
// already stands at its maximum. Both strength ratios start at 1.0, and the detected type at 10,
// the value SetBokehTypeByMaskSize uses when no mask size band fits.
CObjectBokeh::CObjectBokeh()
    : mDepthImg(nullptr),
      mStrengthMapImg(nullptr),
      nLongest(0),
      nNearest(0),
      mLayers{},
      mLayerCount(kBokehMaxLayers),
      mInited(false),
      mDrawCurve(false),
      mObjRangeCheck(true),
      mCachedDepthImg(nullptr),
      mCachedSrcImg(nullptr),
      mCachedCurveImg(nullptr),
      mObjectDepth(0),
      mRange(0),
      mObjMaskImg(nullptr),
      m1stHillRightIdx(0),
      m1stHillLeftIdx(0),
      m2ndHillRightIdx(0),
      m2ndHillLeftIdx(0),
      mSmoothHist{},
      mPeakFlags{},
      mValleyFlags{},
      mBgIdx(0),
      mMacroRatio(0),
      mFgRatioOfAll(0),
      mFgRatioOfValid(0),
      mFarStrengthRatio(1.0f),
      mNearStrengthRatio(1.0f),
      mFarStrengthType(0),
      mNearStrengthType(0),
      mMaxDiffAvgIdx{},
      mMaxDiffSizeRatio{},
      mDistMaxDiffAvgIdx{},
      mFgRuleId(0),
      mNearestMaxDiffIdx(0),
      mNearestMaxDiffRatio(0),
      mLongDistanceJump(false),
      mTotalDepths(0),
      mValidDepths(0),
      mInvalidDepths(0),
      mDepthMaxIdx(0),
      mDepthMinIdx(0),
      mDetectedBokehType(10),
      mDetectedCurveType(0),
      mDepth360{},
      mObjDetection(true),
      mLandscape(false),
      mTimers{},
      mVersion{} {
  std::snprintf(mVersion, sizeof(mVersion), "%s", "Bokeh -ver 7.1.v \n");
  ZLOGE(bokeh::Log(), "[Dual][bokeh] Version is %s", mVersion);
}

CObjectBokeh::~CObjectBokeh() {
  mBackgroundLayers.reset();  // the background build uses the engine
  Bokeh_ReleaseMemory();
}

void CObjectBokeh::Bokeh_ReleaseMemory() try {
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] +Bokeh_ReleaseMemory \n");
  ReleaseMemoryCommon(MEMREL_ALL);
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] -Bokeh_ReleaseMemory \n");
} EXPORT_GUARD_VOID()

void CObjectBokeh::ReleaseMemoryCommon(MEMREL_MODE_t mode) {
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] +ReleaseMemoryCommon: relMode=%d \n", static_cast<int>(mode));
  // The mode sets how much goes. MEMREL_KEEP leaves everything, other modes drop the layers and
  // cached images, and MEMREL_ALL also drops the processed depth, the strength map, the object
  // mask and the resampled depth copies.
  if (mode == MEMREL_KEEP) return;
  {
    std::lock_guard<std::mutex> lock(mSyncLock);
    for (int i = 0; i < mLayerCount && i < kBokehMaxLayers; ++i) ReleaseImage(mLayers[i]);
    // GetBokehResultByRange fills the depth and photo caches just when they are empty, so a new
    // photo replaces the old one there only after this release.
    ReleaseImage(mCachedDepthImg);
    ReleaseImage(mCachedSrcImg);
    ReleaseImage(mCachedCurveImg);
    if (mode == MEMREL_ALL) {
      ReleaseImage(mDepthImg);
      // Pixels handed out earlier through a strength_map_data_t belong to this image and become
      // invalid here.
      ReleaseImage(mStrengthMapImg);
      ReleaseImage(mObjMaskImg);
      for (auto*& buffer : mDepth360) {
        delete[] buffer;
        buffer = nullptr;
      }
    }
    // The layers are gone, so the engine must not count as ready any more.
    mInited = false;
  }
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] -ReleaseMemoryCommon\n");
}

// Prepares the engine for one photo and returns a copy of the processed depth that the caller must
// release; the engine keeps its own in mDepthImg. `size` receives the working size and `mode` may
// be changed. An unknown mode returns null and leaves `size` unset, but the release asked for by
// `rel` has already happened by then.
IplImage* CObjectBokeh::InitBokehEngine(face_rect_data_t* faces, uchar* depth, uchar* maskDepth, CvSize* size,
                                        DM_MODE_t* mode, MEMREL_MODE_t rel, bool keepFull) {
  ReleaseMemoryCommon(rel);
  gettimeofday(&mTimers[kTimerStart], nullptr);
  CvSize working;
  if (!bokeh::WorkingSize(*mode, keepFull, &working)) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] Error: dm_mode=%d is an unknown mode.", static_cast<int>(*mode));
    return nullptr;
  }
  // The processed depth is kept for later calls on the same photo, but only
  // while the caller works at the size it was made for: a call at another
  // size is another depth map, so everything made from the old one (object
  // mask, layers, cached images, strength map, resampled copies) goes and the
  // depth is processed again. Reusing it would hand a map of the old size to
  // a pipeline at the new one.
  if (mDepthImg && (mDepthImg->width != working.width || mDepthImg->height != working.height)) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] depth kept at %dx%d, call at %dx%d: processing it again\n", mDepthImg->width,
          mDepthImg->height, working.width, working.height);
    ReleaseMemoryCommon(MEMREL_ALL);
  }
  // Without keepFull, 856 x 480 input is worked at 640 x 360. From here on the depth pointers and
  // `mode` speak of the smaller size, so later steps need no special case.
  if (*mode == DM_MODE_856X480 && !keepFull) {
    // The two copies are made together and reused until a MEMREL_ALL release. A missing source
    // leaves its copy zeroed.
    if (!mDepth360[0] || !mDepth360[1]) {
      const uchar* sources[2] = {depth, maskDepth};
      for (int k = 0; k < 2; ++k) {
        delete[] mDepth360[k];
        mDepth360[k] = new unsigned short[kDepth360Bytes / sizeof(unsigned short)]();
        if (sources[k]) Resample480To360(sources[k], mDepth360[k]);
      }
      ZLOGE(bokeh::Log(), "[Dual] change size to 360p!");
    }
    depth = reinterpret_cast<uchar*>(mDepth360[0]);
    // Without a mask depth the mask is made from the depth, as at full size.
    maskDepth = maskDepth ? reinterpret_cast<uchar*>(mDepth360[1]) : nullptr;
    *mode = DM_MODE_640X360;
  }
  *size = working;
  gettimeofday(&mTimers[kTimerSize], nullptr);

  // The caller's image, released here when a step on the way throws.
  std::unique_ptr<IplImage, void (*)(IplImage*)> result(nullptr, [](IplImage* image) { cvReleaseImage(&image); });
  // A kept depth skips the mask step too, because the object mask made from it is dropped in the
  // same MEMREL_ALL release and so is still there.
  if (mDepthImg) {
    result.reset(ownedimage::CloneImage(mDepthImg));
  } else {
    result.reset(ownedimage::CreateImage(working, IPL_DEPTH_8U, 1));
    ProcessDepthMap(depth, working.width, working.height, result.get(), &nLongest, &nNearest);
    // Must precede the mask step, which is given mDepthImg.
    mDepthImg = ownedimage::CloneImage(result.get());
    if (!maskDepth) {
      ZLOGE(bokeh::Log(), "[Dual][Mask]Warning! Input for creating obj mask is hole-filling result!\n");
      maskDepth = depth;
    }
    const auto started = std::chrono::steady_clock::now();
    CreateObjMaskByRawDepthHistogram(maskDepth, working.width, working.height, faces, mDepthImg);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
    ZLOGE(bokeh::Log(), "[Dual][Mask]create obj mask exec time = %g ms\n", spent.count());
  }
  gettimeofday(&mTimers[kTimerDone], nullptr);
  ZLOGI(bokeh::Log(), "[Dual][Deepblur]InitBokehEngine(): depth bufs:0x%x, 0x%x, (w/h)=(%d/%d)\n",
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(depth)),
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(maskDepth)), working.width, working.height);
  ZLOGI(bokeh::Log(), "[Dual][Deepblur]InitBokehEngine(): %g ms\n",
        Milliseconds(mTimers[kTimerStart], mTimers[kTimerDone]));
  // Ends the guard's ownership and passes the image to the caller.
  return result.release();
}

namespace bokeh {

// Gives the size a mode is worked at. keepFull matters for 856 x 480 alone, which otherwise
// shrinks to 640 x 360. For a value outside the three modes it returns false and leaves `size`
// untouched.
bool WorkingSize(DM_MODE_t mode, bool keepFull, CvSize* size) {
  switch (mode) {
    case DM_MODE_1280X720:
      *size = cvSize(1280, 720);
      return true;
    case DM_MODE_640X360:
      *size = cvSize(kDepth360Width, kDepth360Height);
      return true;
    case DM_MODE_856X480:
      *size = keepFull ? cvSize(kDepth480Width, 480) : cvSize(kDepth360Width, kDepth360Height);
      return true;
  }
  return false;
}

}  // namespace bokeh

float CObjectBokeh::getFarStrengthRatio() { return ValidStrengthRatio(mFarStrengthRatio); }
float CObjectBokeh::getNearStrengthRatio() { return ValidStrengthRatio(mNearStrengthRatio); }
int CObjectBokeh::getFarStrengthType() { return mFarStrengthType; }
int CObjectBokeh::getNearStrengthType() { return mNearStrengthType; }

void CObjectBokeh::setBokehStrengthRatio(float maskRatio) {
  if (checkMacroMode()) return;
  if (maskRatio > 0.01f && maskRatio <= 0.1f) {
    mFarStrengthRatio = 0.6f;
  } else if (maskRatio > 0.1f && maskRatio <= 0.2f) {
    mFarStrengthRatio = 0.8f;
  } else if (maskRatio > 0.2f && maskRatio <= 0.3f) {
    mFarStrengthRatio = 0.85f;
  } else {
    return;
  }
  mNearStrengthRatio = 1.0f;
}

// Uses the same bands as setBokehStrengthRatio but stores a result on every call, with 10 for
// macro mode and for shares outside the bands. A share of 0.15 gives type 8. Keep the limits of
// both methods in step.
void CObjectBokeh::SetBokehTypeByMaskSize(float maskRatio) {
  int type = 10;
  if (!checkMacroMode()) {
    if (maskRatio > 0.01f && maskRatio <= 0.1f) {
      type = 6;
    } else if (maskRatio > 0.1f && maskRatio <= 0.2f) {
      type = 8;
    } else if (maskRatio > 0.2f && maskRatio <= 0.3f) {
      type = 9;
    }
  }
  mDetectedBokehType = type;
  mDetectedCurveType = 6;
  ZLOGE(bokeh::Log(), "[Dual][Linear]Mask size:%4.2f%%, detected type:%d\n", maskRatio * 100.0f, type);
}

bool CObjectBokeh::checkMacroMode() { return bokeh::IsMacro(mMacroRatio); }
void CObjectBokeh::EnableDrawCurve(bool enable) { mDrawCurve = enable; }
// A toggle, so a second call undoes the first.
void CObjectBokeh::SwitchObjDetection() { mObjDetection = !mObjDetection; }
