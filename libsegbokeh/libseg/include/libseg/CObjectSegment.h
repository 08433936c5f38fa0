// The depth object segmentation engine: cuts a photo and its raw depth map
// into watershed regions, faces, humans and an object mask.
//
// The engine works at a fixed working size W x H (856 x 480 for
// SEG_MODE_856X480, else 1280 x 720): the raw depth is resampled and inverted
// into the working depth (1023 - raw: small is near, 0 is a hole), the colour
// image resized, and faces are detected on a 1280 x 720 copy. init prepares
// all of it on four worker threads in two joined pairs.
//
// One engine serves one photo from one thread at a time. Nothing is shared
// between engines except the mirror g_Use_Face_Flow of the last face check.
#pragma once

#include <opencv2/core/core_c.h>
#include <opencv2/core/types.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "humanseg/region/RegionToolkit.h"
#include "libbokeh/CObjectBokeh.h"
#include "segface/CFaceMask.h"
#include "segface/CFaceUtil.h"

#define SEG_EXPORT __attribute__((visibility("default")))

namespace depthhist {
struct RangeState;
}  // namespace depthhist

// A 32-bit word: every value other than 1 means 1280 x 720.
enum SEG_MODE_t : int32_t { SEG_MODE_1280X720 = 0, SEG_MODE_856X480 = 1 };

// The caller's record: 32-bit words in this order on the device; the words
// marked unused keep their place.
struct seg_input_data_t {
  IplImage* srcImage;         // 8-bit BGR, any size: the constructor's width x height
  void* unused1;
  unsigned short* rawDepth;   // m_rawWidth x m_rawHeight raw samples (in and out)
  unsigned short* filledDepth;
  CFaceMask* faceMasks;       // one per face, up to 10
  int touchX;                 // -1 for none
  int touchY;
  int unused7[3];
  unsigned char* mattingMask;  // at least 6·W·H + 4 bytes
  uint8_t faceAngle;           // 0: the body lies to the right of the face, else below it
  unsigned char* validMap;     // raw size, 0 marks a usable sample; may be null
};

struct human_rect_t {
  int face[4];
  int unused4;
  int body[4];
  int unused9;
};

struct human_rect_data_t {
  int count;
  human_rect_t* humans;
};

// The raw depth histogram verdicts.
enum RAW_HIST_RESULT_t { RAW_HIST_USABLE = 1, RAW_HIST_TOO_FAR = 3, RAW_HIST_TOO_FLAT = 5, RAW_HIST_ABNORMAL = 6 };

extern "C" SEG_EXPORT std::atomic<int> g_Use_Face_Flow;

// Writes `image` as "<name>_.bmp" (a debug file, owner-only under the root).
SEG_EXPORT void SaveDataToBMP(IplImage* image, uint8_t* name);

class SEG_EXPORT CObjectSegment : public CRegionToolkit {
 public:
  CObjectSegment(int width, int height, DM_MODE_t dmMode, SEG_MODE_t segMode, int reserved);
  ~CObjectSegment() override;
  CObjectSegment(const CObjectSegment&) = delete;
  CObjectSegment& operator=(const CObjectSegment&) = delete;

  // Lifecycle and preparation.
  void init(seg_input_data_t* input);
  void initInner(seg_input_data_t* input);
  int initInnerResize(seg_input_data_t* input);
  int initInnerRest(seg_input_data_t* input);
  static void* thFuncInitResize(void* arg);
  static void* thFuncInitRest(void* arg);
  static void* thFuncAnalyzeRawDepthHistogram(void* arg);
  static void* thFuncFaceDetection(void* arg);
  void TransferRawDepthMap(uint8_t* raw, uint8_t* spare, uint16_t* out, int outW, int outH, DM_MODE_t mode,
                           IplImage* debugImage);
  void TransferValidMap(uint8_t* validMap);
  int AnalyzeRawDepthHistogram(uint8_t*, int, int);
  int AnalyzeRawDepthHistogramInner(uint8_t* raw, int width, int height);
  static void Release_1DVectorMemory(std::vector<CvPoint>& v);
  static void Release_1DVectorMemory(std::vector<int>& v);
  static void Release_2DVectorMemory(std::vector<int>* array, int n);

  // Faces.
  void runFaceDetectionInner();
  void runFaceDetection();
  void getFaceInfo(camera_frame_metadata* in, face_frame_metadata_t* out);
  int GetFaceBoundaryForEllipse(FACE_INFO_t& face, fpf_point& side1, fpf_point& side2, fpf_point& top,
                                fpf_point& bottom, float ratio);

  // Humans and the face check.
  void SetHumanInfo(CFaceMask* masks);
  int CheckROInFaceReg(CFaceMask* masks, int x, int y);
  void GetFaceDepth(face_rect_data_t* rects);
  int GetFaceRect(face_rect_data_t* rects, human_rect_data_t* humans);
  int scaleHumanCoordinate(face_frame_metadata_t* faces, HUMAN_List_t* humans, int mode);
  void SegmentROIByRegionListAndHumanList(REGION_List_t* list, uint8_t* mask, int spare);
  void DrawFaceLines(IplImage* image, CFaceMask* masks);

  // Edges, markers and regions.
  void EdgeDetection(IplImage* colour, IplImage* edges);
  void UpdateRegionInfo(REGION_Info_t& region, CvPoint p, IplImage* colour) override;
  void CalculateRegionAveInfo(REGION_Info_t& region) override;
  void ReCalculateRegionAveInfo(REGION_Info_t* region);
  void LabelingFromWatershed(int count, REGION_List_t* list);
  int FindValidWatershedIdx(int x, int y);
  using CRegionToolkit::FindValidWatershedIdx;
  // The region toolkit's operations under this class's name: callers link
  // against these, while the toolkit itself stays inside the library.
  void UpdateWatershedMarkers(IplImage* markers, int labelCount);
  void RemoveThinLines(REGION_List_t* list);
  void SetRegionTypeByRatio(REGION_List_t* list, unsigned char* mask, float ratio);
  void SetRegionNeighbor(REGION_List_t* list);
  static void DrawBorderLines(IplImage* image, int lines[4][2], ComplementMode mode);

  // Components and contours. The labelling answers 0, 1 when there is no
  // component, or kLabellingRefused when it could not get its memory (the
  // labels are then all 0 and the caller leaves its own outputs as they were).
  static constexpr int kLabellingRefused = -1;
  int ComponentLabeling(uint8_t* data, int32_t* labels, int32_t* count, int width, int height);
  void FilterROIContour(uint8_t* mask);
  void FilterFaceContour(uint8_t* mask, int x, int y, int w, int h);
  void FindOuterContour(uint8_t* roiMask, IplImage* spare, IplImage* markers, int faceIndex);
  void FindInnerContour(IplImage* mask, IplImage* markers);

  // Watershed flooding and region typing.
  int Watershed(IplImage* colour, IplImage* edges, REGION_List_t* list, bool removeThinLines, bool doubleSize,
                bool, unsigned char* debug);
  int RunWatershed(IplImage* colour, IplImage* edges, REGION_List_t* list, bool doubleSize);
  void GenWatershedRegionFromEdge(bool smoothFirst, CFaceMask*, IplImage* colour, bool, unsigned char* debug);
  void BuildWatershedRegions(IplImage* colour);
  void SetRegionType(REGION_List_t* list, unsigned char* mask, SET_REGION_TYPE_METHOD_t method, int, float ratio,
                     CFaceMask*);
  bool checkRegionRobustness(REGION_Info_t* region, int level);

  // Equalisation, z-table cut-offs and Otsu.
  void Equalization_C1_FillHole(uint16_t* depth, int* map, int width, int height, int, int high, int low, int& a,
                                int& b);
  void Equalization_C1(uint16_t* depth, int width, int height, int step, int high, int low, int& a, int& b);
  void findZCutoffs(int depth, int* farOut, int* nearOut);
  static int OtsuThresholdSearch(int* hist, int pixels, int startBin, int endBin, int step);
  // Share of the smaller rectangle inside the other one and on the mask
  // (the bokeh engine's measure under this class's name).
  float CheckOverlapByRect(CvRect a, CvRect b, IplImage* mask);
  static bool integer_comp(int a, int b);

  // The segmentation process: the object mask (0 on the object, 255 elsewhere)
  // at the caller's size; the filled depth goes back into rawDepth when that
  // buffer holds W x H samples.
  void SegmentationProcess(IplImage* outMask, seg_input_data_t* input, uint8_t* spare1, uint8_t* spare2);

  // Raw depth hole filling.
  int FillHoleOnRawDepthMap(uint8_t* dst, uint16_t* depth);
  void RefineDepthMapByRegionList(REGION_List_t* list);
  void ErodeRawDepthMap(uint16_t* depth, int kernel);
  static uint32_t QuickMedian(uint32_t* hist, uint32_t bins, uint32_t total);
  void MultiScaledBlockScan(uint8_t* exclude, uint16_t* depth);
  void FinalHoleFill_NBsearch(uint8_t* exclude, uint32_t* regionDepth, std::vector<CvPoint> holes);
  void SaveDebugDm(uint16_t* depth, uint8_t* path, bool spareA, bool blend, bool spareB);

  // The region of interest and its depth.
  void SetTouchROIInfo(int x, int y, bool touch);
  void InitROI(CFaceMask* masks, int x, int y, bool touch);
  static int ScaleROI(int* x, int* y, int fromW, int fromH, int toW, int toH);
  void SegmentROIBySingleDepthOnRawDepth(uint16_t* depth, uint8_t* out, int low, int high, uint16_t* valid);
  std::vector<int>* findNearbyNeighborRegionList(int region, int levels);
  int findBetterROIRegion(int region, int levels);
  void RefineNoFaceROIDepth(int region);
  void GetAveTouchROIDepthOnRawDepth(uint16_t* depth);
  void CalculateROIInfo(uint16_t* depth, CFaceMask* masks, int faceIndex, bool touch);
  void GetAveROIDepthByMaskOnRawDepth(uint16_t* depth, HUMAN_Info_t* human, CFaceMask* masks);
  void ForceSetROIArea_By_HumanInfo(uint8_t* mask, HUMAN_Info_t* human, bool face, bool chest);
  void ForceSetROIArea(uint8_t* mask, int humanNumber);
  void ForceSetROIArea_By_Object(uint8_t* mask);
  void ForceSetROIArea_By_FaceInfo(uint8_t* mask, HUMAN_Info_t* human);
  void SegROIByOtsuOnRawDepth(uint8_t* out, int spare2, CFaceMask* masks, int faceIndex, bool touch,
                              seg_input_data_t* input, int spare7, int lowBin, int spare9, int spare10, int spare11,
                              int spare12, bool spare13);

  // Region refinement and the final watershed.
  void RefineSDETWOByRegionList(uint8_t* mask, uint8_t* splitMask, int faceIndex, bool touchFlag, bool split);
  void SplitWatersgedRegionList(REGION_List_t* list, IplImage* colour, uint8_t* mask, uint8_t* splitMask,
                                bool touchFlag, int faceIndex);
  std::vector<REGION_Info_t> SplitWatersgedRegion(REGION_Info_t& region, IplImage* colour, uint8_t* splitMask);
  std::vector<int> GetRegionVecWithinROI(uint8_t* mask, bool touchFlag, int faceIndex);
  std::vector<int> GetRegionVecWithinROI_By_Object(uint8_t* mask);
  std::vector<int> GetRegionVecWithinROI_By_HumanInfo(uint8_t* mask, HUMAN_Info_t* human);
  void InnerOuterWatershed(IplImage* markers, IplImage* outMask, int faceIndex);
  void SetImgRegionIdx(REGION_List_t* list);

  // Raw disparities and the 8-bit distance scale.
  int findZValue(int raw);
  int TransformRawDepth(int raw, int longest, int nearest);
  float DecideFilterValue(int total, int* hist);
  int ProcessDepthMap(uint8_t* raw, int w, int h, int* longest, int* nearest);
  static int ReverseZValue(int z);
  static int TransformBokehDepth(int level, int longest, int nearest);

  // The object's raw depth range at a point (1: usable), the way the bokeh
  // engine places its sharp band; roiX, roiY in image coordinates or -1, -1.
  int RangeSelection(seg_input_data_t* input, int roiX, int roiY, int* maxRaw, int* minRaw, int* avgRaw);

  // Histogram and contour members shared with the bokeh engine. Samples are
  // whole 16-bit words here.
  int OtsuAlgorithm_4_OnRawDepth(int* hist, int pixels, int start, int end, int step);
  int GetVaidRangeByOtsu(int* hist, int pixels, int start, int end, int* lower, int* upper, OTSUMODE_t mode);
  void FilterMaxContourByCV(IplImage* mask, int unused);
  void GetMaxComponentXYByCV(IplImage* mask, int* x, int* y, int width, int height);
  void KeepMaxContour(IplImage* mask);
  void FindCriticalPeaksAndValleys(int* hist, int* smooth, int* peaks, int* valleys, int* nPeaks, int* nValleys,
                                   int* diff, int start, int end);
  int checkLongJumpCriteria(int size, int newIdx, int oldIdx, int maxIdx, int minIdx);
  void setLongDistanceJumpFlag();
  bool getLongDistanceJumpFlag();
  void findHistogramMountainFoot(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks,
                                 int nValleys, int maxIdx, int minIdx);
  int CheckNarrowDepthMap(int* hist, int samples, int invalid, int* upperBin, int* lowerBin, int* flatClass);
  int AnalyzeDepthHistogram(uint8_t* raw, int w, int h);
  float getFarStrengthRatio();
  float getNearStrengthRatio();
  bool checkMacroMode();

  // Object range, ROI refinement and the object mask (the bokeh engine's
  // members on this engine's state; a sample above 1023 is invalid).
  std::vector<Rect_Region_Info> GetROINeighborRegions(const Rect_Region_Info& region);
  int GetObjectRangeBySquareROI(uint8_t* raw, Rect_Region_Info& region);
  void GetObjectRangeByRawDepthMap(uint8_t* raw, int x, int y, int w, int h, int* avg, int* max, int* min, int* var,
                                   int* mask);
  void GetDepthRangeByObjDetection(int x, int y, int& max, int& min, int& mask);
  void RefineROIbyNoRefocus(uint8_t* raw, int w, int h, int& x, int& y, int nIter);
  // Moves the input's touch point to the nearest object, in image
  // coordinates ((-1, -1) when none is found), and keeps the point for the
  // range selection.
  void RefineROIbyNoRefocusJNI(seg_input_data_t* input);
  int CreateObjMaskByRawDepthHistogram(uint8_t* raw, int w, int h, face_rect_data_t* faces);

  // Neighbour depth fusion and the background fill.
  void NeightborRegionDepthFusion(uint16_t* depth, uint32_t* fused);
  void BackgroundHoleFill(uint8_t* objMask);

  // High-confidence depth copies.
  int GetROIZoneMinMax(int& low, int& high, int type);
  void AddHighConfidenceROIDepth(IplImage* image, uint8_t* buf, uint16_t* dst, int type);
  void AddHighConfidenceBackgroundDepth(IplImage* image, IplImage* smallMask, IplImage* fullMask, int scale,
                                        uint16_t* dst, int type);
  void RemoveUnvalidDepth(uint16_t* dst, int mode);
  void RefineBackgroundDepthMapByRegionList(REGION_List_t* list);
  static int ResizeBuffer(uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int width, int height);

  // Colour-cluster masks (255 on the object). The clustering fills `labels`
  // (one int32 per pixel) and returns its compactness, -1 when refused; the
  // rectangle (working coordinates) is the face's, used when there are faces.
  double SDEONETwoMean(IplImage* colour, CvMat* labels);
  void GetObjFromSDEONE(IplImage* colour, IplImage* out, CvMat* labels, int x, int y, int w, int h);
  void RefineContourBySDEONE(IplImage* mask, IplImage* colour, int x, int y, int w, int h, uint8_t* spare);

  // The tri-map and the boundary depth matting records.
  void GenTriMapForMatting(uint8_t* mask, uint16_t* depth, uint8_t* trimap);
  void BoundaryDepthMatting(uint8_t* objMask, uint8_t* exclMask, uint16_t* depth);

  // ROI hole filling with border lines.
  void FillROIHoles(ComplementMode mode);
  void RemoveBorderLines(IplImage* image, int lines[4][2]);
  void FillHoleByContour(IplImage* filled, int upper, int lower, int fallback);

  // Noise removal and region depth refill.
  void RemoveNoise(int maxDepth, int minDepth);
  void RemoveNoiseByRange(IplImage* rangeImage, int, int, IplImage* maskImage);
  void FilterExtremeDepthFG(REGION_List_t* list, uint16_t* depth);
  static int ExcludeImage(IplImage* a, IplImage* b);
  void MarkRange(IplImage* image, int bound1, int bound2);
  void GrowByRegionList();

  // Hole filling of the working depth map for the caller: the face road
  // (faces and a valid map) or the non-face road. Returns the DM_MODE_t of
  // the working size (0 for 1280 x 720).
  int DepthMapHoleFilling(seg_input_data_t* input, uint8_t* debugPath, int, int, int, int, bool);
  int DepthMapHoleFillingForFace(seg_input_data_t* input, uint8_t* debugPath, int, int, int, int, bool);
  int DepthMapHoleFillingForNonFace(seg_input_data_t* input, uint8_t* debugPath, int, int, int, int, bool);

  // Depth in and around the object rebuilt from the valid samples.
  void GenDepthFromValidDepthMap();
  void GrowDepthFromValidDepth(uint16_t* depth, std::vector<CvPoint> seeds, int radius);
  void HandleBackgroundByClose(IplImage* roiMask, uint16_t* depth);
  void RefineDepthMapByRegionList(uint16_t* depth, REGION_List_t* list);
  void SetVecHoleInOriginalROI(uint16_t* depth);

  // Background stuck to the head side of the person taken out of the ROI mask.
  void CleanForegroundBoundary();

  // Blobs of the object's depth band before the subject's edge, and thin
  // sticks, removed with their depth.
  int AggressiveRemoveNoise(uint8_t* spare, int maxDepth, int minDepth);
  void AggressiveRemoveNoiseByRange(IplImage* rangeImage, int maxDepth, int minDepth, IplImage* maskImage,
                                    uint8_t* spare, IplImage* removedImage);
  std::vector<int32_t> FindRemoveContours(const std::vector<std::vector<cv::Point>>& contours, IplImage* rangeImage);
  bool FloatingStick(CvRect& rect, bool alongX);
  static bool BelongToRemoveContours(int index, const std::vector<int32_t>& list);
  double backgroundFillMs() const { return m_backgroundFillMs; }

  // What the tests and the next stages read.
  int workWidth() const { return m_width; }
  int workHeight() const { return m_height; }
  int rawWidth() const { return m_rawWidth; }
  int rawHeight() const { return m_rawHeight; }
  bool inited() const { return m_inited; }
  bool faceDetected() const { return m_faceDetected; }
  int rawHistResult() const { return m_rawHistResult; }
  int useFaceFlow() const { return m_useFaceFlow; }
  const uint16_t* workingDepth() const { return m_raw_depth_SDE2; }
  const IplImage* workingColour() const { return m_imgRawColor; }
  const IplImage* faceColour() const { return m_imgFaceColor; }
  face_frame_metadata_t& faces() { return m_faces; }
  HUMAN_List_t& humans() { return m_humanList; }
  REGION_List_t& regions() { return m_regionList; }
  const int* regionLabels() const { return m_imgRegionIdx; }
  int* regionLabels() { return m_imgRegionIdx; }
  ROI_Info_t& roi() { return m_ROI; }
  IplImage* edgeImage() { return m_imgEdge; }
  const uint8_t* validDepthMask() const { return m_validDepthMask; }
  uint16_t* workingDepthBuffer() { return m_raw_depth_SDE2; }
  uint8_t* roiMask() { return m_imgFilterGray; }
  int bokehRoiX() const { return m_bokehRoiX; }
  int bokehRoiY() const { return m_bokehRoiY; }
  const IplImage* objectMask() const { return mObjMaskImg; }
  int firstHillLeft() const { return m1stHillLeftIdx; }
  int firstHillRight() const { return m1stHillRightIdx; }
  long squareRoiCalls() const { return m_squareRoiCalls; }

 protected:
  int m_rawHistResult = 0;
  int m_imgWidth;
  int m_imgHeight;
  int m_rawWidth;
  int m_rawHeight;
  IplImage* m_imgRawColor = nullptr;
  IplImage* m_imgFaceColor = nullptr;
  uint8_t* m_imgFilterGray = nullptr;
  uint8_t* m_imgFilterGraySDE2 = nullptr;
  uint16_t* m_raw_depth_SDE2 = nullptr;
  uint16_t* m_ori_raw_depth_SDE2 = nullptr;
  REGION_List_t m_regionList2 = {0, nullptr};
  ROI_Info_t m_ROI = {};
  SEG_MODE_t m_segMode;
  DM_MODE_t m_dmMode;
  face_frame_metadata_t m_faces = {0, nullptr};
  HUMAN_List_t m_humanList = {0, nullptr};
  bool m_inited = false;
  bool m_faceDetected = false;
  unsigned char* m_mattingMask = nullptr;
  uint8_t m_faceAngle = 0;
  bool m_doubleSizeWatershed = false;
  bool m_useAggressiveRemoveNoise = false;
  // Depth-range state of the range selection and the histogram members,
  // named as in the bokeh engine.
  bool mObjRangeCheck = true;  // allows the square window refinement
  IplImage* mObjMaskImg = nullptr;
  IplImage* mObjMaskImg2 = nullptr;  // read only by GetDepthRangeByObjDetection
  int m1stHillRightIdx = 0;
  int m1stHillLeftIdx = 0;
  int m2ndHillRightIdx = 0;
  int m2ndHillLeftIdx = 0;
  float mMacroRatio = 0;
  float mFgRatioOfAll = 0;
  float mFgRatioOfValid = 0;
  float mFarStrengthRatio = 1.0f;
  float mNearStrengthRatio = 1.0f;
  bool mLongDistanceJump = false;
  int mTotalDepths = 0;
  int mValidDepths = 0;
  int mInvalidDepths = 0;
  int mDepthMaxIdx = 0;
  int mDepthMinIdx = 0;
  int m_bokehRoiX = -1;
  int m_bokehRoiY = -1;
  uint8_t* m_validDepthMask = nullptr;
  std::vector<int> m_vecHoleInOriginalROI;
  IplImage* m_imgClose = nullptr;
  bool m_faceHoleFill = false;
  IplImage* m_imgEdge = nullptr;
  const char* m_holeFillDebugPath = nullptr;
  // Every 8-bit one-channel work image of the hole-filling stages comes from
  // here (null when it cannot be had), so a test can refuse one.
  virtual IplImage* CreateWorkImage(int width, int height);
  // This engine's answer of the last face check (g_Use_Face_Flow mirrors the
  // last answer of any engine).
  int m_useFaceFlow = 0;

 private:
  void ReleasePreparedBuffers();
  int KeepLargestLabel(const int32_t* labels, int count) const;
  void KeepLabel(uint8_t* mask, const int32_t* labels, int label) const;
  // FilterROIContour and FilterFaceContour, answering false (the mask as it
  // was) when the labelling or its buffer was refused.
  bool KeepComponentAtCentre(uint8_t* mask);
  bool KeepComponentInRect(uint8_t* mask, int x, int y, int w, int h);
  int RectangleDepth(int x, int y, int w, int h) const;
  int WholeMapMedian(const uint8_t* exclude, const uint16_t* depth, std::vector<uint32_t>& hist) const;
  bool IsDepthPoor(const REGION_Info_t& region) const;
  int NeighbourMinPixels() const;
  int NeighbourMaxPixels() const;
  void TypeRegionsAndPaint(uint8_t* mask);
  // RefineSDETWOByRegionList's work on its copies of the masks (the split
  // mask null when it does not split); false when a labelling was refused.
  // Throws what OpenCV or the allocator throws.
  bool RefineRegionMask(uint8_t* mask, uint8_t* splitMask, int faceIndex, bool touchFlag);
  // SplitWatersgedRegion's work; throws what the allocator throws.
  std::vector<REGION_Info_t> SplitRegionParts(REGION_Info_t& region, IplImage* colour, uint8_t* splitMask);
  void RemoveNoiseBlobs(IplImage* bordered, IplImage* mask);
  CFaceMask* FaceMasksOf(seg_input_data_t* input);
  void HoleFillingStart(seg_input_data_t* input, CFaceMask* masks, bool& touch, int& faceIndex);
  void VoteRegionTypes(bool fillDepth);
  void HoleFillingNoiseRemoval(uint8_t* debugPath);
  void HoleFillingWriteBack(seg_input_data_t* input, uint8_t* debugPath);
  int HoleFillingMode() const;

  void WriteBackRawDepth(seg_input_data_t* input);
  // The label byte of the cluster that dominates the face rectangle, or the
  // window around the ROI centre, after the image's most frequent byte.
  int DominantClusterValue(const uint8_t* bytes, int width, int height, int x, int y, int w, int h) const;

  depthhist::RangeState HistState();
  void ResetDepthRangeState();
  void ReleaseObjectMasks();
  // The ROI mask: 255 where the working depth is not a hole and `depth`
  // lies in lower..upper, which become the ROI's range.
  void MarkRoiRange(uint8_t* out, const uint16_t* depth, int upper, int lower);

  // Diagnostics of the square window refinement and of the touch point
  // refinement: calls and their total time, per engine.
  long m_squareRoiCalls = 0;
  double m_squareRoiMs = 0;
  long m_refineRoiCalls = 0;
  double m_refineRoiMs = 0;
  // Diagnostics of the background fill: calls and their total time.
  long m_backgroundFillCalls = 0;
  double m_backgroundFillMs = 0;
  // Face masks for callers that hand in none.
  std::unique_ptr<CFaceMask[]> m_ownFaceMasks;
};
