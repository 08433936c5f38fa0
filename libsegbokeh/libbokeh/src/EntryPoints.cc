// The public renders: each reads the input record and runs the pipeline with
// its own release mode, output and quality.
#include <ownedimage/OwnedImage.h>
#include <chrono>

#include "BokehCommon.h"
#include "ImageUtil.h"
#include "exportguard/export_guard.h"

namespace {

constexpr int kMaxCurveType = 10;
constexpr int kStrengthMapCurve = 6;
constexpr int kModeShowPhoto = 3;
constexpr int kRefocusShowPhoto = 4;
// Must agree with the DM_MODE_640X360 that Bokeh_ReStrength passes beside it.
const CvSize kReStrengthSize = {640, 360};

// Reads the record without a check, so each render tests in for null before calling this.
void LogEntry(const char* name, const bokeh_input_data_t* in, bool inited, DM_MODE_t dmMode) {
  ZLOGI(bokeh::Log(),
        "[Dual][Bokeh] +%s: mFocusX=%d, mFocusY=%d, inited=%d, dm_mode=%d, nMode=%d mIsDebugMode=%d CurveTpe=%d\n",
        name, in->mFocusX, in->mFocusY, inited ? 1 : 0, static_cast<int>(dmMode), in->nMode, in->mIsDebugMode,
        in->nBokehCurveType);
}

}  // namespace

// Unpacks the record into the long argument list of BokehCommon. The in argument is evaluated many
// times, so pass a plain pointer and no expression with side effects.
#define BOKEH_RUN(in, path1, path2, nMode, out, dmMode, buildLayers, rel, map, keepFull, curveType)              \
  BokehCommon((in)->pSrcImg, (in)->pMaskImg, path1, path2, (in)->nStrengthLevel, (in)->mIsDebugMode,           \
              (in)->pFaceData, (in)->pDepth, (in)->pMaskDepth, (in)->mFocusX, (in)->mFocusY, (in)->mDisplayX,  \
              (in)->mDisplayY, nMode, out, dmMode, buildLayers, rel, map, keepFull, curveType)

// The full render, and the fallback of Bokeh_Refocus and Bokeh_ReStrength. The try covers the
// whole body, so the macro after the closing brace has to supply its handler.
void CObjectBokeh::Bokeh_StrengthByPixel(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                                         IplImage* out) try {
  if (!in) return;
  LogEntry("Bokeh_StrengthByPixel", in, mInited, dmMode);
  mLandscape = in->bLandscape;
  BOKEH_RUN(in, path1, path2, in->nMode, out, dmMode, true, MEMREL_ALL, nullptr, false, in->nBokehCurveType);
  // Overwrites the caller's curve type with the detected one. A record used again therefore
  // carries this type into the next call, also when the render was reached as a fallback.
  in->nBokehCurveType = mDetectedBokehType;
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] feedback the detected bokeh type:%d\n", mDetectedBokehType);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -Bokeh_StrengthByPixel\n");
} EXPORT_GUARD_VOID()

void CObjectBokeh::Bokeh_GetSaveQualityImg(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                                           IplImage* out) try {
  // Passes keepFull as true, unlike the preview renders, and does not write the detected type back
  // to the record.
  if (!in) return;
  LogEntry("Bokeh_GetSaveQualityImg", in, mInited, dmMode);
  BOKEH_RUN(in, path1, path2, in->nMode, out, dmMode, true, MEMREL_ALL, nullptr, true, in->nBokehCurveType);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -Bokeh_GetSaveQualityImg\n");
} EXPORT_GUARD_VOID()

void CObjectBokeh::Bokeh_GetSaveQualityImg(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                                           IplImage** outs) try {
  // outs may be null, but otherwise it must have at least two slots, as outs[1] is read below. A
  // null outs still runs the pipeline, without an output image.
  if (!in) return;
  LogEntry("Bokeh_GetSaveQualityImgv2", in, mInited, dmMode);
  BOKEH_RUN(in, path1, path2, in->nMode, outs ? outs[0] : nullptr, dmMode, true, MEMREL_ALL, nullptr, true,
            in->nBokehCurveType);
  // The second output is optional and made from the source photo, not from the first result.
  if (outs && outs[1]) {
    const auto started = std::chrono::steady_clock::now();
    GetSingleBokeh(in->pSrcImg, outs[1]);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
    ZLOGI(bokeh::Log(), "[Dual][Bokeh]GetSingleBokeh = %f ms\n", spent.count());
  }
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -Bokeh_GetSaveQualityImgv2\n");
} EXPORT_GUARD_VOID()

void CObjectBokeh::Bokeh_Refocus(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                                 IplImage* out) try {
  if (!in) return;
  // Without an initialised engine there is no earlier render to refocus, so the full render runs
  // instead.
  if (!mInited) {
    Bokeh_StrengthByPixel(in, path1, path2, dmMode, out);
    return;
  }
  LogEntry("Bokeh_Refocus", in, mInited, dmMode);
  mLandscape = in->bLandscape;
  // Mode 4 is turned into 3 in a local copy, which leaves the caller's record unchanged.
  const int nMode = in->nMode == kRefocusShowPhoto ? kModeShowPhoto : in->nMode;
  // Passes MEMREL_LAYERS where the full render passes MEMREL_ALL.
  BOKEH_RUN(in, path1, path2, nMode, out, dmMode, true, MEMREL_LAYERS, nullptr, false, in->nBokehCurveType);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -Bokeh_Refocus\n");
} EXPORT_GUARD_VOID()

bool CObjectBokeh::Bokeh_GetStrengthMap(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                                        strength_map_data_t* map) try {
  if (!map || !in) {
    ZLOGI(bokeh::Log(), "[Dual][Bokeh] -GetStrengthMap\n");
    return false;
  }
  LogEntry("GetStrengthMap", in, mInited, dmMode);
  // Cleared before the run because a pointer that is still null afterwards is the sign that no map
  // was made. A caller that owns an earlier buffer here must keep its own pointer to it.
  map->data = nullptr;
  // Runs without an output image and with a fixed curve type in place of the record's.
  BOKEH_RUN(in, path1, path2, in->nMode, nullptr, dmMode, true, MEMREL_LAYERS, map, false, kStrengthMapCurve);
  // The call still returns true here; callers recognise the missing map by the null data, the zero
  // size and the -1 statistics.
  if (!map->data) {
    map->width = map->height = 0;
    map->max = map->min = map->avg = -1;
    ZLOGI(bokeh::Log(), "[Dual][Bokeh] Return an all-foreground depth map. RawStrengthMap=%p\n",
          static_cast<void*>(map->data));
  }
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -GetStrengthMap\n");
  return true;
} EXPORT_GUARD(false)

void CObjectBokeh::Bokeh_ReStrength(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                                    IplImage* out) try {
  if (!in) return;
  LogEntry("Bokeh_ReStrength", in, mInited, dmMode);
  mLandscape = in->bLandscape;
  // The fast path composites onto the caller's photo as the full render does,
  // and refuses what the full render refuses.
  const IplImage* src = in->pSrcImg;
  if (!src || src->nChannels != 3 || src->depth != IPL_DEPTH_8U) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] Bokeh_ReStrength: missing photo\n");
    return;
  }
  // Reuse needs the cached depth, the photo and at least two layers; the curve image counts only
  // while mDrawCurve is set.
  bool cached = mCachedDepthImg && mCachedSrcImg && !(mDrawCurve && !mCachedCurveImg) && mLayerCount >= 2 &&
                mLayerCount <= kBokehMaxLayers;
  // Everything the fast path blends must be of the cached depth's size: a
  // member left from a render at another size is not reused.
  const auto sameSize = [this](const IplImage* image) {
    return image->width == mCachedDepthImg->width && image->height == mCachedDepthImg->height;
  };
  // sameSize reads through its pointer and the cached depth, so it may run only after the null
  // tests above have passed; the short-circuit ensures that.
  cached = cached && sameSize(mCachedSrcImg) && !(mDrawCurve && !sameSize(mCachedCurveImg));
  // Stops at the first layer that is missing or of another size.
  for (int i = 0; cached && i < mLayerCount; ++i) cached = mLayers[i] != nullptr && sameSize(mLayers[i]);
  if (!cached) {
    Bokeh_StrengthByPixel(in, path1, path2, dmMode, out);
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  // The cast turns negative numbers into huge ones, so -1 and 11 both become 10. A 0 passes
  // through, and TuneStrengthSlope then replaces it with the detected type.
  int type = static_cast<unsigned>(in->nBokehCurveType) > kMaxCurveType ? kMaxCurveType : in->nBokehCurveType;
  ZLOGI(bokeh::Log(), "nBokehCurveType=%d\n", type);
  // The working images, released on every way out until they are handed
  // over to the composite.
  struct Working {
    IplImage* images[4] = {};  // strength, blended, photo, curve
    ~Working() {
      for (IplImage*& image : images) bokeh::ReleaseImage(image);
    }
  } work;
  IplImage*& strength = work.images[0];
  // Cloned because TuneStrengthSlope overwrites its image, while the cached distances must survive
  // for the next change of strength.
  strength = ownedimage::CloneImage(mCachedDepthImg);
  int strongest = 0;
  // Level 100 leaves the strengths unscaled. The object depth and range are members, so they carry
  // over from before this call.
  TuneStrengthSlope(strength, mObjectDepth, mRange, 100, type, &strongest);
  work.images[1] = ownedimage::CreateImage(cvGetSize(strength), IPL_DEPTH_8U, 3);
  // Must follow the tuning, since it blends the layers by the finished strength map.
  DoProgressiveBokeh(mLayers, mLayerCount, strength, &strongest, work.images[1]);
  // Copies again, as the composite takes over the images it is given and the cache must keep its
  // own.
  work.images[2] = ownedimage::CloneImage(mCachedSrcImg);
  if (mDrawCurve) work.images[3] = ownedimage::CloneImage(mCachedCurveImg);
  IplImage* const handed[4] = {work.images[0], work.images[1], work.images[2], work.images[3]};
  // Emptied before the call, so that the destructor cannot release images the composite now owns,
  // even if it throws.
  for (IplImage*& image : work.images) image = nullptr;
  // The cached render is taken to have run at 640 x 360.
  CvSize size = kReStrengthSize;
  DoBoundaryProcessAndUpscale(in->pSrcImg, handed[2], handed[1], handed[0], handed[3], in->pFaceData,
                              in->mIsDebugMode, size, DM_MODE_640X360, false, mObjectDepth, mRange, path2, type, out,
                              nullptr);
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
  ZLOGI(bokeh::Log(), "[Dual][Bokeh]Bokeh_ReStrength total time = %f ms\n", spent.count());
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -Bokeh_ReStrength\n");
} EXPORT_GUARD_VOID()
