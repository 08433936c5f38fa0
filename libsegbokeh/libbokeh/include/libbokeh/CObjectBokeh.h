// The bokeh engine: turns a photo, its raw depth and a focus point into a
// refocused image. This header holds the records that cross its interface and
// the engine object with its depth analysis (depth normalisation, histogram
// analysis, foreground rules, hill refinement, scene classification and the
// object mask).
//
// Raw depth: width x height 16-bit little-endian samples, row after row; the
// low 10 bits are the disparity (0..1023, larger = nearer), 1023 = no depth.
//
// One engine object serves one photo and is used from one thread at a time;
// separate objects share nothing.
#pragma once

#include <opencv2/core/core_c.h>
#include <sys/time.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "depthhist/RegionInfo.h"

#define BOKEH_EXPORT __attribute__((visibility("default")))

typedef unsigned char uchar;

struct face_rect_t {
  int x;
  int y;
  int width;
  int height;
  int depth;  // raw disparity of the face; 0 and 1023 mean no depth
};

struct face_rect_data_t {
  int count;
  face_rect_t* faces;
};

// The modes are 32-bit words from the caller: any value may come, and the
// engines answer the ones they do not know.
enum DM_MODE_t : int32_t {
  DM_MODE_1280X720 = 0,
  DM_MODE_640X360 = 1,
  DM_MODE_856X480 = 2,
};

enum MEMREL_MODE_t : int32_t {
  MEMREL_KEEP = 0,
  MEMREL_LAYERS = 1,
  MEMREL_ALL = 2,
};

enum OTSUMODE_t {
  OTSU_MODE_AUTO = 0,
  OTSU_MODE_LOWER = 1,
  OTSU_MODE_UPPER = 2,
};

struct bokeh_input_data_t {
  IplImage* pSrcImg;
  IplImage* pMaskImg;
  uchar* pMaskDepth;
  uchar* pDepth;
  face_rect_data_t* pFaceData;
  int mFocusX;
  int mFocusY;
  int mDisplayX;
  int mDisplayY;
  int mIsDebugMode;
  int nStrengthLevel;
  int nMode;
  bool bLandscape;
  int nBokehCurveType;
};

struct strength_map_data_t {
  int width;
  int height;
  uchar* data;  // engine-owned until the engine's next release
  int max;
  int min;
  int avg;
};

struct cloud_bokeh_output_data_t {
  int type;
  int reserved1;
  int reserved2;
  IplImage* fgImg;
  IplImage* mgImg;
  IplImage* bgImg;
  IplImage* layerImg;
  int roiX;
  int roiY;
};

// Focus depth and half range on the 0-255 distance scale; (-1, -1): no range.
struct bokeh_range_t {
  int nObjectDetph;
  int nRange;
};

// Filled by the caller (the first nine fields and the path) and by the range
// analysis.
struct bokeh_range_debug_t {
  int nFocusX;  // display coordinates
  int nFocusY;
  int nDisplayWidth;
  int nDisplayHeight;
  int nX;  // working coordinates
  int nY;
  int nBokehType;
  int nWorkWidth;
  int nWorkHeight;
  int nDisMax;
  int nDisMin;
  int nAvg;
  int nMax;
  int nMin;
  int nVariance;
  int nMask;
  char* pSavePath;  // debug save path of the layer renders
};

// Carries the output type of the layered output into its layer renders.
struct deepblur_internal_data_t {
  int reserved1;
  int reserved2;
  int nOutputType;  // 1: rendered photos, 2: strength maps
};

constexpr int kBokehHistBins = 1024;
constexpr int kBokehMaxLayers = 4;
constexpr int kBokehTimers = 5;

namespace bokeh {
class JoinedWorker;
}  // namespace bokeh

class BOKEH_EXPORT CObjectBokeh {
 public:
  CObjectBokeh();
  ~CObjectBokeh();
  CObjectBokeh(const CObjectBokeh&) = delete;
  CObjectBokeh& operator=(const CObjectBokeh&) = delete;

  // Lifecycle and accessors.
  void Bokeh_ReleaseMemory();
  void ReleaseMemoryCommon(MEMREL_MODE_t mode);
  IplImage* InitBokehEngine(face_rect_data_t* faces, uchar* depth, uchar* maskDepth, CvSize* size,
                            DM_MODE_t* mode, MEMREL_MODE_t rel, bool keepFull);
  float getFarStrengthRatio();
  float getNearStrengthRatio();
  int getFarStrengthType();
  int getNearStrengthType();
  void setBokehStrengthRatio(float maskRatio);
  void SetBokehTypeByMaskSize(float maskRatio);
  bool checkMacroMode();
  void EnableDrawCurve(bool enable);
  void SwitchObjDetection();

  // Depth normalisation and strength curve.
  int ProcessDepthMap(uchar* raw, int w, int h, IplImage* out, int* longest, int* nearest);
  float DecideFilterValue(int total, int* hist);
  int findZValue(int raw);
  int TransformRawDepth(int raw, int longest, int nearest);
  void TuneStrengthSlope(IplImage* depth, int objDepth, int range, int level, int& type, int* maxStrength);
  // -1 when the window holds no pixel of the image.
  int GetObjectDepth(uchar* raw, IplImage* img, int x, int y);
  void GetObjectCenter(IplImage* img, int* x, int* y);
  void GetMaskByRange(IplImage* img, int depth, int range);
  void ScaleDepthMapValue(IplImage* src, IplImage* dst, int num, int den);

  // Depth histogram analysis.
  int AnalyzeDepthHistogram(uchar* raw, int w, int h);
  int SmoothDepthHistogram(int* src, int* dst, int start, int end, int passes);
  int SmoothHistogram(int* src, int* dst, int start, int end, int count, int passes);
  void FindCriticalPeaksAndValleys_V2(int* hist, int* smooth, int* peaks, int* valleys, int* nPeaks,
                                      int* nValleys, int* diff, int start, int end);
  void FindCriticalPeaksAndValleys(int* hist, int* smooth, int* peaks, int* valleys, int* nPeaks,
                                   int* nValleys, int* diff, int start, int end);
  void findHistogramMaxDiffs(int* hist, int start, int end);
  void findDistHistogramMaxDiffs(int* hist, int start, int end);
  int findNextValleyIdx(int direction, int* flags, int from, int lower, int upper);
  int findNextCritcalIdx(int direction, int* flags, int from, int lower, int upper);
  int findNearestValleyIdx(int* flags, int index, int lower, int upper);
  float getIdxPosRatio(int index, int lower, int upper);
  int getTotalDepths(int* hist, int start, int end);
  float getTotalDepthRatio(int* hist, int total, int start, int end);
  int maximum(int a, int b, int c);
  int minimum(int a, int b, int c);
  int middle(int a, int b, int c);
  bool checkSpecificMaxDiffIdxNearBy(int index, int maxDiffIdx, int lower, int upper, float tolerance);
  bool checkSpecificMaxDiffIdxPassed(int index, int maxDiffIdx);
  bool checkAnyMaxDiffIdxNearBy(int index, int lower, int upper, float tolerance);
  int checkAnyMaxDiffIdxPassed(int index, int unused1, int unused2);
  int checkOutsideMaxDiffIdx(int fgIdx, int* outIdx);

  // Foreground choice rules: each returns 1 when it fails.
  int findMacroModeFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks, int nValleys,
                      int maxIdx, int minIdx, float lower, float upper);
  int find1stPriorityFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks,
                        int nValleys, int maxIdx, int minIdx, float lower, float upper);
  int find1stMaxDiffFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks, int nValleys,
                       int maxIdx, int minIdx, float lower, float upper);
  int findBigNearFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks, int nValleys,
                    int maxIdx, int minIdx, float lower, float upper);
  int findMiddleMaxDiffFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks,
                          int nValleys, int maxIdx, int minIdx, float lower, float upper);
  int findNearestMaxDiffFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks,
                           int nValleys, int maxIdx, int minIdx, float lower, float upper);
  int findLongJumpFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks, int nValleys,
                     int maxIdx, int minIdx, float lower, float upper);
  int findNearestAndLongJumpFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks,
                               int nValleys, int maxIdx, int minIdx, float lower, float upper);
  int findLowestPrioirtyFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks,
                           int nValleys, int maxIdx, int minIdx, float lower, float upper);
  int checkLongJumpCriteria(int size, int newIdx, int oldIdx, int maxIdx, int minIdx);
  int checkLongJumpCriteria(int size, int newIdx, int oldIdx, int maxIdx, int minIdx, float sizeFraction);
  void setLongDistanceJumpFlag();
  bool getLongDistanceJumpFlag();

  // Contour and Otsu utilities.
  int OtsuAlgorithm_4_OnRawDepth(int* hist, int pixels, int start, int end, int step);
  int GetVaidRangeByOtsu(int* hist, int pixels, int start, int end, int* lower, int* upper, OTSUMODE_t mode);
  void FilterMaxContourByCV(IplImage* mask, int unused1, int unused2);
  void KeepMaxContour(IplImage* mask, int unused1, int unused2);
  void GetMaxComponentXYByCV(IplImage* mask, int* x, int* y, int width, int height);
  void HighLowBlur(IplImage* src, IplImage* dst);

  // Hill boundary refinement.
  int rollbackHistogramMountainClimbing(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys,
                                        int nPeaks, int nValleys, int maxIdx, int minIdx);
  int checkFinishMountainClimbingCriteria(int leftIdx, int fgSize, int peakIdx, int valleyIdx, int* hist,
                                          int maxIdx, int unused);
  int finishHistogramMountainClimbing(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys,
                                      int nPeaks, int nValleys, int maxIdx, int minIdx);
  void findHistogramMountainFoot(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks,
                                 int nValleys, int maxIdx, int minIdx);
  int findBackgroundDepthIdx(int fgIdx, float fgSizePercent, int minIdx, int maxIdx, uchar* raw, int w, int h);
  void shiftForegroundIdxByMaxDiffIdxs(int& fgIdx, int& fgSize, int* hist, int* valleys, int unused,
                                       int maxIdx, int minIdx);

  // Scene classification.
  void CheckBokehCurveType(face_rect_data_t* faces, uchar* raw, int w, int h);
  void DetectProgressiveScene(uchar* raw, int w, int h);
  int AnalyzeCrossSectionDepths(uchar* raw, int w, int h, int x, int y, int length, int direction,
                                IplImage* unusedImg, int unused1, int unused2);
  void CheckMidRangeFaceInfo(face_rect_data_t* faces);
  int CheckNarrowDepthMap(int* hist, int samples, int invalid, int* upperBin, int* lowerBin, int* flatClass);

  // Object mask by the raw depth histogram.
  int CreateObjMaskByRawDepthHistogram(uchar* raw, int w, int h, face_rect_data_t* faces, IplImage* unused);
  // The same fields from the prioritised foreground rules.
  int CreateForegroundMask(uchar* raw, int w, int h, face_rect_data_t* faces, IplImage* unused);

  // Entry points: each runs BokehCommon with its own settings.
  void Bokeh_StrengthByPixel(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode, IplImage* out);
  void Bokeh_GetSaveQualityImg(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                               IplImage* out);
  void Bokeh_GetSaveQualityImg(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                               IplImage** outs);
  void Bokeh_Refocus(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode, IplImage* out);
  bool Bokeh_GetStrengthMap(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                            strength_map_data_t* map);
  void Bokeh_ReStrength(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode, IplImage* out);
  void BokehCommon(IplImage* src, IplImage* maskImg, char* path1, char* path2, int level, int debug,
                   face_rect_data_t* faces, uchar* depth, uchar* maskDepth, int focusX, int focusY, int dispW,
                   int dispH, int nMode, IplImage* out, DM_MODE_t dmMode, bool buildLayers, MEMREL_MODE_t rel,
                   strength_map_data_t* map, bool keepFull, int curveType);

  // Layered foreground, middle and background output.
  void Bokeh_GetSaveQualityImg(bokeh_input_data_t* in, char* path1, char* path2, DM_MODE_t dmMode,
                               cloud_bokeh_output_data_t* out);
  void GetBokehResultByRange(IplImage* src, IplImage* depth, uchar* raw, CvSize size, int objDepth, int range, int x,
                             int y, bokeh_range_debug_t* dbg, int debug, face_rect_data_t* faces, IplImage* out,
                             DM_MODE_t dmMode, bool buildLayers, bool keepFull, strength_map_data_t* map, int level,
                             int& curveType, deepblur_internal_data_t* internal);
  void TranslateInputXY(face_rect_data_t* faces, int* x, int* y, int focusX, int focusY, int dispW, int dispH,
                        CvSize size, bool keepFull);
  int checkROILayerIdx(int x, int y, int depthW, int depthH, IplImage* layerImg);
  void QuantizeLayerImg(IplImage* img);

  // Depth layers by ROI range and by distance histogram.
  int createLayerImage(IplImage* depth, IplImage* layerMask, int fgEdge, int bgEdge);
  int getLayerIdxsByDistHistogram(IplImage* depth, int* fgEdge, int* bgEdge);
  void GetDefaultHyperLinkBokehRanges(IplImage* depth, bokeh_range_t* fg, bokeh_range_t* mg, bokeh_range_t* bg);
  int createLayersByDistHistogram(IplImage* depth, IplImage* layerMask, int* fgEdge, int* bgEdge);
  void GetCloudBokehRange(int x, int y, IplImage* depth, IplImage* layerMask, int layer, int* centre, int* range,
                          int unused);
  void ReplaceLayerByROIRange(int x, int y, IplImage* layerMask, bokeh_range_t* roi, bokeh_range_t* fg,
                              bokeh_range_t* mg, bokeh_range_t* bg);
  void ShiftLayersByROIRange(int x, int y, IplImage* layerMask, bokeh_range_t* roi, bokeh_range_t* fg,
                             bokeh_range_t* mg, bokeh_range_t* bg);
  int MergeLayersByROIRange(int x, int y, IplImage* layerMask, bokeh_range_t* roi, bokeh_range_t* fg,
                            bokeh_range_t* mg, bokeh_range_t* bg);

  // Blur layers and rendering.
  bool GenerateBokehLayers(IplImage* src, IplImage* weightMask, IplImage* base, int level);
  // Builds the layers of `img` on a background thread and then releases
  // `img`, which the engine takes over. No base image is handed to the layer
  // builder. The engine waits for the previous background build before it
  // starts another, and for the last one when it goes.
  void RunBokehBKThread(IplImage* img);
  void DFT_Image_Retangle_Speed(IplImage* src, IplImage* weightMask, int radius, IplImage* out);
  void DoProgressiveBokeh(IplImage** layers, int n, IplImage* strength, int* maxStrength, IplImage* out);
  void InsertMaskByRange(IplImage* img, IplImage* rangeMask);
  void GetSingleBokeh(IplImage* src, IplImage* out);
  // The same disc blur on one thread by transform convolution, without the
  // mask and the dark-pixel rule; `out` may differ in size (resized).
  void DFT_Image_Retangle(IplImage* src, int radius, IplImage* out);
  // Mix of two images: level 0 gives a, level levels - 1 gives b.
  void GetBokehByLevel_Blending(IplImage* a, IplImage* b, int level, int levels, IplImage* out);
  // Full linear convolution of two single-channel float matrices by discrete
  // Fourier transforms; c takes the top-left c.rows x c.cols of the result.
  static void speedy_convolution(const CvMat* a, const CvMat* b, CvMat* c);

  // Masked depth smoothing and median.
  void DFT_Image_Retangle_BoxFilter_1Channel_Speed(IplImage* depth, int a, int centre, int range);
  void DoMedianFilter(IplImage* src, IplImage* dst, int radius, IplImage* mask);
  // The masked box filter by transform convolution (zeros outside the image).
  void DFT_Image_Retangle_BoxFilter_1Channel(IplImage* depth, int a, int centre, int range);
  // The masked box filter by a window loop over the pixels at least a from
  // every edge.
  void BoxSmooth(IplImage* depth, int a, int centre, int range);
  // First bin whose running count exceeds half; 0 when none does.
  int FindMedian(int* hist, int count, int half);

  // Boundary processing and upscale.
  void DoBoundaryProcessAndUpscale(IplImage* src, IplImage* srcWork, IplImage* outWork, IplImage* strength,
                                   IplImage* curveImg, face_rect_data_t* faces, int debug, CvSize& size,
                                   DM_MODE_t dmMode, bool keepFull, int objDepth, int range, char* path,
                                   int curveType, IplImage* out, bokeh_range_debug_t* dbg);
  void DoSharpBoundary(IplImage* srcWork, IplImage* outWork, IplImage* strength, bool haveFace, float x);
  void ProcessBoundary(IplImage* outWork, IplImage* strength, bool haveFace, IplImage* marks, float x);
  void DrawBokehStrengthCurve(IplImage* depth, IplImage* strength, int objDepth, IplImage* target);
  void RotateImage(IplImage* src, IplImage* dst);
  void RotateImageAndScale(IplImage* src, IplImage* dst);
  // Writes a line of debug text into an image; `line` moves it down.
  void DebugInfo(IplImage* img, const char* text, int line);

  // Pixel and buffer utilities for outside callers.
  void RGB2YUV(uchar* buf, int x, int y, int width, int height, int R, int G, int B);
  void YUV2RGB(uchar* buf, int x, int y, int width, int height, int& R, int& G, int& B);
  void ChangeRawDepthMapResFrom720p(unsigned short* src, unsigned short* dst, int width, int height);
  float CheckOverlapByRect(CvRect a, CvRect b, IplImage* mask);

  // Cleaning of the focus range.
  void LumivoClean(IplImage* depth, int objDepth, int range, face_rect_data_t* faces, CvPoint focus);

  // Object range and ROI analysis.
  void GetObjectRangeByRawDepthMap(uchar* raw, int x, int y, int w, int h, int* avg, int* max, int* min,
                                   int* var, int* mask);
  int GetInputXYRange(face_rect_data_t* faces, uchar* raw, CvSize size, bokeh_range_t* out, int x, int y,
                      bool unused, bokeh_range_debug_t* dbg);
  std::vector<Rect_Region_Info> GetROINeighborRegions(const Rect_Region_Info& region);
  int GetObjectRangeBySquareROI(uchar* raw, Rect_Region_Info& region);
  void GetDepthRangeByObjDetection(int x, int y, int& max, int& min, int& mask);
  void GetDepthRangeByHistogram(int& avg, int& max, int& min, int& mask);
  int CheckInputXYonMask(int x, int y);
  // A new focus point on the largest region of the nearest depth band after
  // nIter + 1 Otsu cuts; (x, y) stay when no region is found.
  void RefineROIbyNoRefocus(uchar* raw, int w, int h, int& x, int& y, int nIter);

  // Fields, in this order.
  IplImage* mDepthImg;
  IplImage* mStrengthMapImg;
  int nLongest;
  int nNearest;
  IplImage* mLayers[kBokehMaxLayers];
  int mLayerCount;
  bool mInited;
  bool mDrawCurve;
  bool mObjRangeCheck;
  IplImage* mCachedDepthImg;
  IplImage* mCachedSrcImg;
  IplImage* mCachedCurveImg;
  int mObjectDepth;
  int mRange;
  std::mutex mSyncLock;
  IplImage* mObjMaskImg;
  int m1stHillRightIdx;
  int m1stHillLeftIdx;
  int m2ndHillRightIdx;
  int m2ndHillLeftIdx;
  int mSmoothHist[kBokehHistBins];
  int mPeakFlags[kBokehHistBins];
  int mValleyFlags[kBokehHistBins];
  int mBgIdx;
  float mMacroRatio;
  float mFgRatioOfAll;
  float mFgRatioOfValid;
  float mFarStrengthRatio;
  float mNearStrengthRatio;
  int mFarStrengthType;
  int mNearStrengthType;
  int mMaxDiffAvgIdx[3];
  float mMaxDiffSizeRatio[3];
  int mDistMaxDiffAvgIdx[3];
  int mFgRuleId;
  int mNearestMaxDiffIdx;
  float mNearestMaxDiffRatio;
  bool mLongDistanceJump;
  int mTotalDepths;
  int mValidDepths;
  int mInvalidDepths;
  int mDepthMaxIdx;
  int mDepthMinIdx;
  int mDetectedBokehType;
  int mDetectedCurveType;
  unsigned short* mDepth360[2];
  bool mObjDetection;
  bool mLandscape;
  // Timing stamps of this engine's logs.
  timeval mTimers[kBokehTimers];
  char mVersion[32];
  // The background layer build of RunBokehBKThread, if one was started.
  std::unique_ptr<bokeh::JoinedWorker> mBackgroundLayers;
};
