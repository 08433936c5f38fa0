// The layered save: three full-size renders with the foreground, the middle
// ground or the background in focus, and a layer image telling a viewer which
// of them to show for a tapped point.
#include <ownedimage/OwnedImage.h>
#include <algorithm>
#include <chrono>
#include <sys/time.h>

#include "BokehCommon.h"
#include "ImageUtil.h"
#include "cvext/BandedCv.h"
#include "exportguard/export_guard.h"

namespace {

// Output types that Bokeh_GetSaveQualityImg accepts: 1 asks for three rendered photos, 2 for the
// strength maps those renders would have used. Other values are refused before any work starts.
constexpr int kRenderedPhotos = 1;
constexpr int kStrengthMaps = 2;
// The layer image is built in landscape at this fixed size, whatever the size of the outputs, and
// WriteOriented then scales or turns it into the caller's image.
const CvSize kLayerImageSize = {856, 480};

double Since(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Snaps a level to the nearest of 0, 64, 128 and 255, the values that checkROILayerIdx can tell
// apart. The limits lie halfway between neighbours: 96 becomes 64 and 97 becomes 128, while 191
// becomes 128 and 192 becomes 255.
uchar Quantized(uchar v) {
  if (v >= 192) return 255;
  if (v >= 97) return 128;
  if (v >= 33) return 64;
  return 0;
}

// `image` into `out`: a quarter turn clockwise first when `out` is portrait.
void WriteOriented(CObjectBokeh& engine, IplImage* image, IplImage* out) {
  // The shape of `out` alone decides on the turn, so `image` has to be landscape. A square `out`
  // counts as landscape and is just resized.
  if (out->width < out->height) {
    engine.RotateImageAndScale(image, out);
  } else {
    cvResize(image, out, CV_INTER_LINEAR);
  }
}

}  // namespace

// Must run after the last resize of a layer image. Linear scaling blends neighbouring layers into
// levels that stand for no layer, and checkROILayerIdx rejects those.
void CObjectBokeh::QuantizeLayerImg(IplImage* img) {
  if (!img) return;
  for (int y = 0; y < img->height; ++y) {
    // Rows are found through widthStep because an IplImage may pad them; the loop below stops at
    // the real width and leaves the padding alone.
    uchar* row = reinterpret_cast<uchar*>(img->imageData) + y * img->widthStep;
    for (int x = 0; x < img->width * img->nChannels; ++x) row[x] = Quantized(row[x]);
  }
}

// Finds the focus point on the working depth map from one of three sources. A focus of (-1,-1)
// means that nobody tapped: the first face is used, or the middle when there is none. A tapped
// point is scaled from display to working size, so x = 960 on a display 1920 wide lands at 428 on
// a map 856 wide. A tap without a usable display size falls back to the middle.
void CObjectBokeh::TranslateInputXY(face_rect_data_t* faces, int* x, int* y, int focusX, int focusY, int dispW,
                                    int dispH, CvSize size, bool keepFull) {
  if (focusX == -1 && focusY == -1) {
    if (faces && faces->faces && faces->count > 0) {
      const face_rect_t& face = faces->faces[0];
      const CvPoint centre = bokeh::FaceCentre(face);
      *x = centre.x;
      *y = centre.y;
      ZLOGE(bokeh::Log(), "[Dual][Bokeh]faceInfo: (x,y)=(%d,%d), (w,h)=(%d,%d), num:(%d)", face.x, face.y, face.width,
            face.height, faces->count);
    } else {
      *x = size.width / 2;
      *y = size.height / 2;
    }
    if (!keepFull) {
      *x = bokeh::ScaleCoordinate(*x, 640, 856);
      *y = bokeh::ScaleCoordinate(*y, 360, 480);
    }
    // A face centre off the depth map focuses on the nearest point of it.
    *x = std::clamp(*x, 0, std::max(size.width - 1, 0));
    *y = std::clamp(*y, 0, std::max(size.height - 1, 0));
  } else if (dispW > 0 && dispH > 0) {
    *x = bokeh::ScaleCoordinate(focusX, size.width, dispW);
    *y = bokeh::ScaleCoordinate(focusY, size.height, dispH);
  } else {
    *x = size.width / 2;
    *y = size.height / 2;
  }
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] set FocusXY=%d/%d, ori FocusXY=%d/%d \n", *x, *y, focusX, focusY);
}

// Maps a depth map point onto the layer image and returns the layer found there, or -1 when there
// is no image, no valid size, no hit or no known level. In landscape, (320,180) on a 640 x 360
// depth map becomes (428,240) on an 856 x 480 layer image. The image must hold one byte per pixel
// and have gone through QuantizeLayerImg.
int CObjectBokeh::checkROILayerIdx(int x, int y, int depthW, int depthH, IplImage* layerImg) {
  if (!layerImg) {
    ZLOGI(bokeh::Log(), "[Dual][Deepblur] Null Layer mask!!\n");
    return -1;
  }
  const int W = layerImg->width;
  const int H = layerImg->height;
  ZLOGI(bokeh::Log(),
        "[Dual][Deepblur] CheckRoiLayerIdx: input depth (width,height)=(%d,%d), layer img (width,height)=(%d,%d)\n",
        depthW, depthH, W, H);
  // Both sizes are divisors below.
  if (depthW <= 0 || depthH <= 0) return -1;
  int u = 0, v = 0;
  if (H < W) {
    ZLOGI(bokeh::Log(), "[Dual][Deepblur] internal layer image in landscape +++ \n");
    u = x * W / depthW;
    v = y * H / depthH;
  } else {
    ZLOGI(bokeh::Log(), "[Dual][Deepblur] internal layer image in portrait +++ \n");
    // A portrait layer image is the landscape one turned clockwise, so depth y runs from right to
    // left and depth x from top to bottom. With a 480 x 856 layer image and a 640 x 360 depth map,
    // (320,90) gives u = 480 - 120 = 360 and v = 428.
    u = W - y * W / depthH;
    v = x * H / depthW;
  }
  // This check has to stay ahead of the pixel read, since neither the input point nor the scaled
  // one has been limited before.
  if (u < 0 || u >= W || v < 0 || v >= H) {
    ZLOGI(bokeh::Log(), "[Dual][Deepblur] Unreasonable RoiLayerIdx: input ROI(%d,%d), output ROI(%d,%d)\n", x, y, u, v);
    return -1;
  }
  ZLOGI(bokeh::Log(), "[Dual][Deepblur] CheckRoiLayerIdx: input ROI(%d,%d), output ROI on layer mask(%d,%d)\n", x, y, u,
        v);
  const uchar value = reinterpret_cast<const uchar*>(layerImg->imageData)[v * layerImg->widthStep + u];
  // The match is exact. A 0 means that no layer was assigned, and it ends in the default case
  // together with any blended level.
  switch (value) {
    case 255:
      return bokeh::kFgLayer;
    case 128:
      return bokeh::kMgLayer;
    case 64:
      return bokeh::kBgLayer;
    default:
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] Unexpected Layer index %d at (%d,%d)\n", value, u, v);
      return -1;
  }
}

// Runs one render for a focus range, with three possible endings: a strength map handed back
// through `map`, a strength map written to `out`, or a full render into `out`. The cleaning and
// TuneStrengthSlope steps are common to all of them. The method takes over `depth` and changes it
// in place, so a caller passes a copy and forgets its pointer afterwards.
void CObjectBokeh::GetBokehResultByRange(IplImage* src, IplImage* depth, uchar* /*raw*/, CvSize size, int objDepth,
                                         int range, int x, int y, bokeh_range_debug_t* dbg, int debug,
                                         face_rect_data_t* faces, IplImage* out, DM_MODE_t dmMode, bool buildLayers,
                                         bool keepFull, strength_map_data_t* map, int level, int& curveType,
                                         deepblur_internal_data_t* internal) {
  IplImage* photo = ownedimage::CreateImage(size, IPL_DEPTH_8U, 3);
  IplImage* result = ownedimage::CreateImage(size, IPL_DEPTH_8U, 3);
  cvResize(src, photo, CV_INTER_AREA);
  ZLOGE(bokeh::Log(), "[Bokeh]GetBokehResultByRange() input. depth:0x%x", depth ? 1u : 0u);
  // The caller's level counts just for a `map` request; both other endings work at 100.
  if (!map) level = 100;
  // Used by the endings that stop early. On the full path photo, result, depth and curve are
  // handed to DoBoundaryProcessAndUpscale instead and are not released here afterwards.
  auto release = [&] {
    bokeh::ReleaseImage(photo);
    bokeh::ReleaseImage(result);
    bokeh::ReleaseImage(depth);
  };
  // Cleaning compares pixels with objDepth and range, so it must see depth levels and has to come
  // before TuneStrengthSlope, which turns the same buffer into blur strengths.
  LumivoClean(depth, objDepth, range, faces, cvPoint(x, y));
  if (buildLayers) {
    // The filter window grows with the depth map: 5 for 360 rows, 7 for 480 and 11 for other
    // heights such as 720.
    const int aperture = depth->height == 360 ? 5 : depth->height == 480 ? 7 : 11;
    DFT_Image_Retangle_BoxFilter_1Channel_Speed(depth, aperture, objDepth, range);
    // The median reads from a copy while it writes to depth, so filtered pixels do not feed into
    // their neighbours.
    IplImage* copy = ownedimage::CloneImage(depth);
    cvSmooth(copy, depth, CV_MEDIAN, aperture, 0, 0, 0);
    bokeh::ReleaseImage(copy);
  }
  IplImage* curve = nullptr;
  if (mDrawCurve) {
    curve = ownedimage::CloneImage(depth);
    bokeh::ReleaseImage(mCachedCurveImg);
    mCachedCurveImg = ownedimage::CloneImage(depth);
  }
  // The copy is taken while the buffer still holds depth levels. GetMaskByRange needs them further
  // down, when `depth` has already become a strength map.
  IplImage* rangeMask = ownedimage::CloneImage(depth);
  // The depth and photo caches are filled once and then stay until ReleaseMemoryCommon drops them.
  // In a layered save they therefore hold the first render's images, unlike the curve cache above,
  // which is replaced on each run that draws curves.
  if (!mCachedDepthImg) mCachedDepthImg = ownedimage::CloneImage(depth);
  if (!mCachedSrcImg) mCachedSrcImg = ownedimage::CloneImage(photo);
  mObjectDepth = objDepth;
  mRange = range;
  int strongest = 0;
  TuneStrengthSlope(depth, objDepth, range, level, curveType, &strongest);

  if (map) {
    {
      // ReleaseMemoryCommon frees this image under the same lock, so the swap and the filling of
      // `map` have to stay inside it.
      std::lock_guard<std::mutex> lock(mSyncLock);
      bokeh::ReleaseImage(mStrengthMapImg);
      mStrengthMapImg = ownedimage::CloneImage(depth);
      map->width = mStrengthMapImg->width;
      map->height = mStrengthMapImg->height;
      // `map` borrows the pixels of mStrengthMapImg. They are valid until the next strength map
      // request or a release with MEMREL_ALL, and the caller must not free them.
      map->data = reinterpret_cast<uchar*>(mStrengthMapImg->imageData);
      map->max = map->min = map->avg = 0;
    }
    bokeh::ReleaseImage(rangeMask);
    bokeh::ReleaseImage(curve);
    release();
    ZLOGI(bokeh::Log(),
          "[Dual][Bokeh] -GetStrengthMap: strengthMapData!=NULL, width=%d, >height=%d, avg=%d, max=%d, min=%d\n",
          map->width, map->height, map->avg, map->max, map->min);
    return;
  }
  if (internal && internal->nOutputType == kStrengthMaps) {
    bokeh::ReleaseImage(rangeMask);
    bokeh::ReleaseImage(curve);
    // A missing or differently formatted `out` is logged and left untouched; the working images
    // are released either way.
    if (out && out->depth == IPL_DEPTH_8U && out->nChannels == 1) {
      WriteOriented(*this, depth, out);
      release();
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] get StrengthMap done\n");
    } else {
      ZLOGE(bokeh::Log(), "[Dual][Deepblur] fail to get StrengthMap due to output img NULL addr or wrong format +\n");
      release();
      ZLOGE(bokeh::Log(), "[Dual][Deepblur] fail to get StrengthMap -\n");
    }
    return;
  }

  GetMaskByRange(rangeMask, objDepth, range);
  // The mask is drawn into a copy because the unmarked photo is still needed, both by
  // GenerateBokehLayers and by the boundary step.
  IplImage* layerSource = ownedimage::CloneImage(photo);
  InsertMaskByRange(layerSource, rangeMask);
  const bool built = GenerateBokehLayers(layerSource, depth, photo, level);
  bokeh::ReleaseImage(layerSource);
  bokeh::ReleaseImage(rangeMask);
  // Without layers there is nothing to blend. `out` stays as the caller passed it.
  if (!built) {
    bokeh::ReleaseImage(curve);
    release();
    return;
  }
  mInited = true;
  gettimeofday(&mTimers[3], nullptr);
  DoProgressiveBokeh(mLayers, mLayerCount, depth, &strongest, result);
  CvSize outputSize = size;
  DoBoundaryProcessAndUpscale(src, photo, result, depth, curve, faces, debug, outputSize, dmMode, keepFull, objDepth,
                              range, dbg ? dbg->pSavePath : nullptr, curveType, out, dbg);
  // A full-size run does not leave the engine marked as ready.
  if (keepFull) mInited = false;
  gettimeofday(&mTimers[4], nullptr);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -GetBokehResultByRange()\n");
}

// Checks the request, processes the depth once, settles a range for each layer, renders three
// times, and last writes the layer image and the default point of interest. All four output images
// must be allocated by the caller, whose choice of portrait or landscape decides whether results
// are turned. The function-level try sends exceptions to the handler at the end.
void CObjectBokeh::Bokeh_GetSaveQualityImg(bokeh_input_data_t* in, char* /*path1*/, char* path2, DM_MODE_t dmMode,
                                           cloud_bokeh_output_data_t* out) try {
  ZLOGI(bokeh::Log(), "[Dual][Deepblur] Bokeh_GetSaveQualityImg()\n");
  if (!in || !out) return;
  const auto started = std::chrono::steady_clock::now();
  mLandscape = in->bLandscape;
  ZLOGE(bokeh::Log(),
        "[Dual][Deepblur] mFocus(x,y)=(%d,%d), inited=%d, dm_mode=%d, nMode=%d, mIsDebugMode=%d, output type=%d, bokeh "
        "type=%d\n",
        in->mFocusX, in->mFocusY, mInited ? 1 : 0, static_cast<int>(dmMode), in->nMode, in->mIsDebugMode, out->type,
        in->nBokehCurveType);
  if (!out->fgImg || !out->mgImg || !out->bgImg || !out->layerImg) {
    ZLOGE(bokeh::Log(), "[Dual][Deepblur]Fail to allocate output image mem?\n");
    return;
  }
  if (out->type != kRenderedPhotos && out->type != kStrengthMaps) {
    ZLOGE(bokeh::Log(), "[Dual][Deepblur] Not supported output type:%d\n", out->type);
    return;
  }
  if (!in->pSrcImg || !in->pDepth) {
    ZLOGE(bokeh::Log(), "[Dual][Deepblur] missing photo or depth\n");
    return;
  }
  const auto initStarted = std::chrono::steady_clock::now();
  CvSize size;
  // MEMREL_ALL drops whatever an earlier photo left behind, so this depth is processed anew. The
  // last argument keeps 856 x 480 input at full size. The returned image belongs to this method.
  IplImage* depths[3] = {InitBokehEngine(in->pFaceData, in->pDepth, in->pMaskDepth, &size, &dmMode, MEMREL_ALL, true),
                         nullptr, nullptr};
  if (!depths[0]) return;
  // Each render changes and takes over its depth image, so each gets its own.
  depths[1] = ownedimage::CloneImage(depths[0]);
  depths[2] = ownedimage::CloneImage(depths[0]);
  ZLOGI(bokeh::Log(), "[Dual][Deepblur]after InitBokehEngine(): depth bufs:0x%x, 0x%x, 0x%x, 0x%x\n", 1u, 1u, 1u, 1u);
  ZLOGI(bokeh::Log(), "[Dual][Deepblur]InitBokehEngine() time: %8.2f ms\n", Since(initStarted));
  IplImage* layerImage = ownedimage::CreateImage(kLayerImageSize, IPL_DEPTH_8U, 1);
  // Zero stands for no layer and is what remains wherever no layer gets drawn.
  cvZero(layerImage);

  int x = 0, y = 0;
  TranslateInputXY(in->pFaceData, &x, &y, in->mFocusX, in->mFocusY, in->mDisplayX, in->mDisplayY, size, true);
  bokeh_range_debug_t dbg{};
  dbg.nFocusX = in->mFocusX;
  dbg.nFocusY = in->mFocusY;
  dbg.nDisplayWidth = in->mDisplayX;
  dbg.nDisplayHeight = in->mDisplayY;
  dbg.nX = x;
  dbg.nY = y;
  dbg.nBokehType = in->nBokehCurveType;
  dbg.nWorkWidth = size.width;
  dbg.nWorkHeight = size.height;
  dbg.pSavePath = in->mIsDebugMode ? path2 : nullptr;
  bokeh_range_t roi{}, fg{}, mg{}, bg{};
  // The defaults come first, so that all three renders still have a range when GetInputXYRange
  // fails.
  GetDefaultHyperLinkBokehRanges(mDepthImg, &fg, &mg, &bg);
  if (GetInputXYRange(in->pFaceData, in->pDepth, size, &roi, x, y, true, &dbg)) {
    ZLOGI(bokeh::Log(), "[Dual][Deepblur] roi(x,y) output distance-domain range: depth:%d, range:%d\n",
          roi.nObjectDetph, roi.nRange);
    MergeLayersByROIRange(x, y, layerImage, &roi, &fg, &mg, &bg);
  } else {
    ZLOGE(bokeh::Log(), "[Dual][Deepblur] fail to get GetInputXYRange() output.\n");
  }

  // Carries the output type into each render, where kStrengthMaps ends the work before any layers
  // are built.
  deepblur_internal_data_t internal{0, 0, out->type};
  // Passed by reference to all three renders, so a value changed by one is what the next starts
  // with.
  int curveType = in->nBokehCurveType;
  const struct {
    const char* name;
    const bokeh_range_t* range;
    IplImage* image;
  } renders[3] = {{"FG", &fg, out->fgImg}, {"MG", &mg, out->mgImg}, {"BG", &bg, out->bgImg}};
  // The position in `renders` is compared with kBgLayer, so the order of the list has to follow
  // the layer indexes.
  for (int layer = 0; layer < 3; ++layer) {
    ZLOGI(bokeh::Log(), "\n[Dual][Deepblur] ++ get %s result. depth:%d, range:%d, focus(x,y)=(%d,%d)\n\n",
          renders[layer].name, renders[layer].range->nObjectDetph, renders[layer].range->nRange, x, y);
    // The ratio is a member shared by the renders, so it is lowered just before the background's
    // turn and after the earlier ones have used it.
    if (layer == bokeh::kBgLayer) {
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] Lower BG bokeh strength\n");
      mNearStrengthRatio = bokeh::kBackgroundNearRatio;
    }
    GetBokehResultByRange(in->pSrcImg, depths[layer], in->pDepth, size, renders[layer].range->nObjectDetph,
                          renders[layer].range->nRange, x, y, &dbg, in->mIsDebugMode, in->pFaceData,
                          renders[layer].image, dmMode, true, true, nullptr, in->nStrengthLevel, curveType, &internal);
    depths[layer] = nullptr;  // taken over
  }

  // mDepthImg is still the processed depth, as the renders worked on copies. The limits are the
  // far edge of the foreground and the near edge of the background: ranges of 40 +- 10 and 200 +-
  // 30 give 50 and 170.
  createLayerImage(mDepthImg, layerImage, fg.nObjectDetph + fg.nRange, bg.nObjectDetph - bg.nRange);
  WriteOriented(*this, layerImage, out->layerImg);

  int px = in->mFocusX;
  int py = in->mFocusY;
  // Without a tap the default point is the first face or the middle. A face centre is brought from
  // the 856 x 480 grid to display coordinates, because the mapping below divides by the display
  // size: 428 becomes 960 on a display 1920 wide.
  if (px == -1 && py == -1) {
    const face_rect_data_t* faces = in->pFaceData;
    if (faces && faces->faces && faces->count > 0) {
      const face_rect_t& face = faces->faces[0];
      const CvPoint centre = bokeh::FaceCentre(face);
      px = bokeh::ScaleCoordinate(centre.x, in->mDisplayX, 856);
      py = bokeh::ScaleCoordinate(centre.y, in->mDisplayY, 480);
      ZLOGI(bokeh::Log(), "[Dual][Deepblur]faceInfo = (%d/%d),(%d/%d),%d", face.x, face.y, face.width, face.height,
            faces->count);
    } else {
      px = in->mDisplayX / 2;
      py = in->mDisplayY / 2;
    }
  }
  // Without a display size there is no scale to map with, and roiX and roiY keep the caller's
  // values.
  if (in->mDisplayX > 0 && in->mDisplayY > 0) {
    if (out->layerImg->height < out->layerImg->width) {
      ZLOGI(bokeh::Log(), "[Dual][Deepblur]Landscape output +++ \n");
      out->roiX = bokeh::ScaleCoordinate(px, out->fgImg->width, in->mDisplayX);
      out->roiY = bokeh::ScaleCoordinate(py, out->fgImg->height, in->mDisplayY);
    } else {
      ZLOGI(bokeh::Log(), "[Dual][Deepblur]Portrait input +++ \n");
      // Follows the clockwise turn made by WriteOriented: display y counts from the right edge and
      // display x from the top.
      out->roiX = out->layerImg->width - bokeh::ScaleCoordinate(py, out->fgImg->width, in->mDisplayY);
      out->roiY = bokeh::ScaleCoordinate(px, out->fgImg->height, in->mDisplayX);
    }
  }
  ZLOGE(bokeh::Log(),
        "[Dual][Deepblur] mapping default ROI to output image: (%d,%d), input (%d,%d), inner (%d,%d), output %dx%d, "
        "layer %dx%d\n",
        out->roiX, out->roiY, px, py, x, y, out->fgImg->width, out->fgImg->height, out->layerImg->width,
        out->layerImg->height);
  // Comes after WriteOriented, whose scaling can blend the levels of neighbouring layers.
  QuantizeLayerImg(out->layerImg);
  bokeh::ReleaseImage(layerImage);
  ZLOGE(bokeh::Log(), "[Dual][Deepblur]Bokeh_GetSaveQualityImg() time: %8.2f ms\n", Since(started));
} EXPORT_GUARD_VOID()
