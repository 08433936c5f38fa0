// The render pipeline every entry point runs: depth to 8-bit distance, the
// object range under the focus point, cleaning and smoothing of the depth,
// the strength map, the blur layers and their mix, and the final composite.
#include <ownedimage/OwnedImage.h>
#include <algorithm>
#include <memory>
#include <opencv2/imgproc/imgproc_c.h>
#include <sys/time.h>

#include "BokehCommon.h"
#include "ImageUtil.h"
#include "RenderThreads.h"
#include "cvext/BandedCv.h"

namespace {

// Renders a photo with blur that depends on distance from the focus object. The photo is shrunk on
// a worker thread while the depth is prepared; the object's range then gives a sharp band, the
// depth is cleaned, smoothed and turned into a strength map, and blurred layers are mixed by that
// map and composited at output size. The call can also end early with the plain photo or with just
// the strength map. Images live in one owning struct until they are cached or handed over, and the
// layers stay in the engine, so a call that does not build them mixes those already there.
constexpr int kMaxCurveType = 10;
constexpr int kModeShowPhoto = 3;
constexpr int kModeMasked = 2;
enum Stamp { kStampStart = 0, kStampResized = 1, kStampDepth = 2, kStampLayers = 3, kStampDone = 4 };

// The cast turns a negative type into a huge unsigned number, so -1 becomes 10 just as 11 does,
// while 0 to 10 pass unchanged.
int ClampCurveType(int type) { return static_cast<unsigned>(type) > kMaxCurveType ? kMaxCurveType : type; }

double Milliseconds(const timeval& from, const timeval& to) {
  // The microsecond part may be negative and the seconds make up for it: from 1.9 s to 2.1 s is
  // 1000 - 800 = 200 ms.
  return (to.tv_sec - from.tv_sec) * 1000.0 + (to.tv_usec - from.tv_usec) / 1000.0;
}

// The value serves twice: as the half size of the box filter and as the full aperture of the
// median, which must be odd. At 360 rows that means an 11 x 11 box and a 5 x 5 median.
int SmoothingAperture(int height) {
  if (height == 360) return 5;
  if (height == 480) return 7;
  return 11;
}

// Images a pipeline call owns until it hands them over.
struct WorkingImages {
  IplImage* photo = nullptr;
  IplImage* result = nullptr;
  IplImage* mask = nullptr;
  IplImage* depth = nullptr;
  IplImage* curve = nullptr;
  IplImage* scratch = nullptr;  // the median filter's source
  IplImage* range = nullptr;    // the range mask
  IplImage* layerSource = nullptr;
  ~WorkingImages() {
    for (IplImage** image : {&photo, &result, &mask, &depth, &curve, &scratch, &range, &layerSource}) {
      bokeh::ReleaseImage(*image);
    }
  }
};

}  // namespace

namespace bokeh {

// The photo as it is into `out` (a quarter turn clockwise for a portrait `out`).
void WritePhoto(CObjectBokeh& engine, IplImage* src, IplImage* out) {
  if (!out) {
    ZLOGI(Log(), "[Dual][Bokeh] OutputImg is NULL\n");
    return;
  }
  if (out->width < out->height) {
    engine.RotateImageAndScale(src, out);
  } else {
    cvResize(src, out, CV_INTER_LINEAR);
  }
}

}  // namespace bokeh

void CObjectBokeh::BokehCommon(IplImage* src, IplImage* maskImg, char* /*path1*/, char* path2, int level, int debug,
                               face_rect_data_t* faces, uchar* depth, uchar* maskDepth, int focusX, int focusY,
                               int dispW, int dispH, int nMode, IplImage* out, DM_MODE_t dmMode, bool buildLayers,
                               MEMREL_MODE_t rel, strength_map_data_t* map, bool keepFull, int curveType) {
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] +BokehCommon: mFocusX=%d, mFocusY=%d, inited=%d, dm_mode=%d BokehCurveType=%d \n",
        focusX, focusY, mInited ? 1 : 0, static_cast<int>(dmMode), curveType);
  // A strength map request takes its curve from the level and ignores the argument: level 45 gives
  // 4, and level 120 gives 12, which is clamped to 10.
  if (map) curveType = static_cast<int>(level / 10.0);
  curveType = ClampCurveType(curveType);

  // A focus point must lie on the display; (-1, -1) asks for an automatic one.
  const bool autoFocus = focusX == -1 && focusY == -1;
  if (!autoFocus && (focusX < 0 || focusY < 0 || focusX >= dispW || focusY >= dispH)) {
    ZLOGE(bokeh::Log(),
          "\t[Dual][Bokeh] mFocusX or mFocusY is out of range: mFocusX=%d, mFocusY=%d, mDisplayY=%d, mDisplayY=%d \n",
          focusX, focusY, dispH, dispH);
    return;
  }
  ZLOGI(bokeh::Log(), "\t[Dual][Bokeh] mFocusX=%d, mFocusY=%d, Display Width=%d, Display Height=%d\n", focusX,
        focusY, dispW, dispH);
  const bool haveFaces = faces && faces->faces && faces->count > 0;
  if (faces) ZLOGI(bokeh::Log(), "[Dual][Bokeh] number_face=%d\n", faces->count);
  if (!src || !depth || src->nChannels != 3 || src->depth != IPL_DEPTH_8U) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] BokehCommon: missing photo or depth\n");
    return;
  }

  if (nMode == 4 || nMode == 5) nMode = kModeShowPhoto;
  // Comes after the argument checks, so a rejected focus point or a missing image leaves the
  // engine's cached memory alone.
  ReleaseMemoryCommon(rel);
  gettimeofday(&mTimers[kStampStart], nullptr);
  CvSize size;
  if (!bokeh::WorkingSize(dmMode, keepFull, &size)) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] Error: dm_mode=%d is an unknown mode.", static_cast<int>(dmMode));
    return;
  }

  WorkingImages work;
  work.photo = ownedimage::CreateImage(size, IPL_DEPTH_8U, 3);
  // Declared after work and therefore destroyed before it, since the worker writes into work.photo
  // and that image must outlive the worker.
  std::unique_ptr<bokeh::JoinedWorker> resize;
  if (nMode == kModeMasked || buildLayers) {
    ZLOGE(bokeh::Log(), "[Dual]dm_mode=%d++", static_cast<int>(dmMode));
    IplImage* photo = work.photo;
    resize = std::make_unique<bokeh::JoinedWorker>([src, photo] { cvResize(src, photo, CV_INTER_AREA); }, "resize");
  }
  // False means either that no resize was started or that it failed; callers that care must also
  // look at resize. It can be called more than once in a run, so Join has to accept a repeated
  // call.
  const auto photoReady = [&resize] {
    if (!resize) return false;
    resize->Join();
    return !resize->Failed();
  };
  work.result = ownedimage::CreateImage(size, IPL_DEPTH_8U, 3);

  int x = 0;
  int y = 0;
  if (autoFocus) {
    if (haveFaces) {
      const face_rect_t& face = faces->faces[0];
      const CvPoint centre = bokeh::FaceCentre(face);
      x = centre.x;
      y = centre.y;
      ZLOGE(bokeh::Log(), "[Dual][Bokeh]faceInfo = %d %d %d %d %d", face.x, face.y, face.width, face.height,
            face.depth);
    } else {
      x = size.width / 2;
      y = size.height / 2;
    }
    // Face rectangles come on the 856 x 480 depth grid.
    if (!keepFull) {
      x = bokeh::ScaleCoordinate(x, 640, 856);
      y = bokeh::ScaleCoordinate(y, 360, 480);
    }
    // A face centre off the depth map focuses on the nearest point of it.
    x = std::clamp(x, 0, size.width - 1);
    y = std::clamp(y, 0, size.height - 1);
  } else {
    x = bokeh::ScaleCoordinate(focusX, size.width, dispW);
    y = bokeh::ScaleCoordinate(focusY, size.height, dispH);
  }
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] mFocusXY=%d,%d, nFocusXY=%d,%d\n", focusX, focusY, x, y);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] set FocusXY=%d/%d, ori FocusXY=%d/%d \n", x, y, focusX, focusY);

  if (nMode == kModeShowPhoto) {
    // Called only to wait: the worker still reads src, which belongs to the caller, so it must end
    // before this function returns.
    photoReady();
    if (debug) bokeh::SaveDebugImage(path2, src);
    bokeh::WritePhoto(*this, src, out);
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] too-far photo will do nothing and show the original photo \n");
    return;
  }
  if (nMode == kModeMasked && maskImg) {
    work.mask = ownedimage::CreateImage(size, IPL_DEPTH_8U, maskImg->nChannels);
    cvResize(maskImg, work.mask, CV_INTER_LINEAR);
    // The worker has to be done before the photo is blacked out, or it could overwrite the masked
    // pixels.
    if (!photoReady()) return;
    const int maskStep = work.mask->nChannels;
    for (int row = 0; row < size.height; ++row) {
      const uchar* m = reinterpret_cast<uchar*>(work.mask->imageData) + row * work.mask->widthStep;
      uchar* p = reinterpret_cast<uchar*>(work.photo->imageData) + row * work.photo->widthStep;
      for (int col = 0; col < size.width; ++col) {
        // Only the first mask channel is tested. The mask was scaled with interpolation, so an
        // edge pixel with any remaining value keeps its colour.
        if (m[col * maskStep] == 0) p[3 * col] = p[3 * col + 1] = p[3 * col + 2] = 0;
      }
    }
    // A single-channel mask also moves the focus to the centre of its object, replacing the point
    // worked out above.
    if (maskStep == 1) GetObjectCenter(work.mask, &x, &y);
  }

  gettimeofday(&mTimers[kStampResized], nullptr);
  DM_MODE_t mode = dmMode;
  CvSize depthSize;
  // Memory was already released as the caller asked at the start, so this call is told to keep
  // what is there.
  work.depth = InitBokehEngine(faces, depth, maskDepth, &depthSize, &mode, MEMREL_KEEP, keepFull);
  if (!work.depth) return;
  // At 360 rows from a 856 x 480 depth the engine works on its resampled copy.
  uchar* raw = (dmMode == DM_MODE_856X480 && !keepFull) ? reinterpret_cast<uchar*>(mDepth360[0]) : depth;
  gettimeofday(&mTimers[kStampDepth], nullptr);

  int avg = 0, max = 0, min = 0, variance = 0, mask = 0;
  GetObjectRangeByRawDepthMap(raw, x, y, size.width, size.height, &avg, &max, &min, &variance, &mask);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] avg=%d, max=%d, min=%d, variance=%d, mask=%d\n", avg, max, min, variance, mask);
  // Without a usable object range the output is the unblurred photo. A requested strength map is
  // not filled in on this path.
  if (variance == -1) {
    photoReady();
    bokeh::WritePhoto(*this, src, out);
    ZLOGE(bokeh::Log(), "[Dual][Bokeh]variance is too big\n");
    return;
  }

  // These steps match GetInputXYRange, so a change to the band must be made in both places or the
  // reported range will differ from the rendered one.
  const int far = TransformRawDepth(min, nLongest, nNearest);
  const int near = TransformRawDepth(max, nLongest, nNearest);
  const int objectDepth2 = (far + near) / 2;
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] nObjectDetph2 = %d\n", objectDepth2);
  const int objectDepth = std::min(objectDepth2, 255);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] nDisMax=%d, nDisMin=%d, nLongest=%d, nNearest=%d \n", far, near, nLongest,
        nNearest);
  const int range = bokeh::SharpBandHalfRange(objectDepth, far, near, min, mask);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] x=%d, y=%d, nObjectDetph=%d, nRange=%d \n", x, y, objectDepth, range);

  // Needs the band just computed and must run before the smoothing, which would otherwise spread
  // the depths it is there to clean.
  LumivoClean(work.depth, objectDepth, range, faces, cvPoint(x, y));
  if (buildLayers) {
    const int aperture = SmoothingAperture(work.depth->height);
    DFT_Image_Retangle_BoxFilter_1Channel_Speed(work.depth, aperture, objectDepth, range);
    work.scratch = ownedimage::CloneImage(work.depth);
    // The box filter spares the sharp range, but this median covers every pixel. It reads from a
    // copy so that source and destination stay separate.
    cvSmooth(work.scratch, work.depth, CV_MEDIAN, aperture, 0, 0, 0);
    bokeh::ReleaseImage(work.scratch);
  }

  if (mDrawCurve) {
    work.curve = ownedimage::CloneImage(work.depth);
    bokeh::ReleaseImage(mCachedCurveImg);
    mCachedCurveImg = ownedimage::CloneImage(work.depth);
  }
  // Taken while the image still holds distances. TuneStrengthSlope below turns work.depth into the
  // strength map, and GetMaskByRange later needs the distances.
  work.range = ownedimage::CloneImage(work.depth);
  // Kept from the first call until it is released elsewhere, unlike the curve image above, which
  // is replaced each time.
  if (!mCachedDepthImg) mCachedDepthImg = ownedimage::CloneImage(work.depth);
  mObjectDepth = objectDepth;
  mRange = range;

  int strongest = 0;
  TuneStrengthSlope(work.depth, objectDepth, range, 100, curveType, &strongest);
  // No worker counts as success, because the photo is then not needed from this call. Only a
  // resize that was started and failed stops the rendering.
  const bool photoOk = photoReady() || !resize;
  if (photoOk && !mCachedSrcImg && resize) mCachedSrcImg = ownedimage::CloneImage(work.photo);

  // Handled before the photo check, so a failed resize does not prevent a strength map from being
  // delivered.
  if (map) {
    bokeh::ReleaseImage(work.range);
    std::lock_guard<std::mutex> lock(mSyncLock);
    bokeh::ReleaseImage(mStrengthMapImg);
    mStrengthMapImg = ownedimage::CloneImage(work.depth);
    map->width = mStrengthMapImg->width;
    map->height = mStrengthMapImg->height;
    // Points into an image the engine owns. The caller must not free it, and it becomes invalid
    // when the next request replaces that image.
    map->data = reinterpret_cast<uchar*>(mStrengthMapImg->imageData);
    // The statistics describe the focus object (its raw disparities from the
    // object range), not the strength map's own pixels.
    map->max = max;
    map->min = min;
    map->avg = avg;
    ZLOGI(bokeh::Log(),
          "[Dual][Bokeh] -GetStrengthMap: strengthMapData!=NULL, width=%d, >height=%d, avg=%d, max=%d, min=%d\n",
          map->width, map->height, map->avg, map->max, map->min);
    return;
  }
  if (!photoOk) {
    bokeh::ReleaseImage(work.range);
    return;
  }

  // The layers are built from a copy of the photo with the range mask inserted, while the
  // untouched photo is passed alongside. If building fails, mInited is not set and nothing is
  // written to the output.
  if (buildLayers) {
    GetMaskByRange(work.range, objectDepth, range);
    work.layerSource = ownedimage::CloneImage(work.photo);
    InsertMaskByRange(work.layerSource, work.range);
    const bool built = GenerateBokehLayers(work.layerSource, work.depth, work.photo, 100);
    bokeh::ReleaseImage(work.layerSource);
    if (!built) {
      bokeh::ReleaseImage(work.range);
      return;
    }
    mInited = true;
  }
  bokeh::ReleaseImage(work.range);
  gettimeofday(&mTimers[kStampLayers], nullptr);
  // Mixes the engine's layers using the strength map now in work.depth and the strongest value
  // found by TuneStrengthSlope, so both must come from the same run.
  DoProgressiveBokeh(mLayers, mLayerCount, work.depth, &strongest, work.result);

  CvSize outputSize = size;
  // Handed over before the call: it releases them on every way out.
  IplImage* const handed[4] = {work.photo, work.result, work.depth, work.curve};
  // Must follow the copy into handed, which would otherwise hold nulls. Without it the destructor
  // would release the four images a second time.
  work.photo = work.result = work.depth = work.curve = nullptr;
  DoBoundaryProcessAndUpscale(src, handed[0], handed[1], handed[2], handed[3], faces, debug, outputSize, mode,
                              keepFull, objectDepth, range, path2, curveType, out, nullptr);

  // A run with keepFull leaves the engine marked as not initialised, even if it has just built
  // layers.
  if (keepFull) mInited = false;
  gettimeofday(&mTimers[kStampDone], nullptr);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh]Resize/init memory = %f ms\n", Milliseconds(mTimers[0], mTimers[1]));
  ZLOGI(bokeh::Log(), "[Dual][Bokeh]Get/process depth map = %f ms\n", Milliseconds(mTimers[1], mTimers[2]));
  ZLOGI(bokeh::Log(), "[Dual][Bokeh]FFT process = %f ms\n", Milliseconds(mTimers[2], mTimers[3]));
  ZLOGI(bokeh::Log(), "[Dual][Bokeh]Merge/Save image/release memory = %f ms\n", Milliseconds(mTimers[3], mTimers[4]));
  ZLOGI(bokeh::Log(), "[Dual][Bokeh]Bokeh total processing time = %f ms\n", Milliseconds(mTimers[0], mTimers[4]));
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -BokehCommon\n");
}
