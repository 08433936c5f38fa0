// Puts the segmented person of the front photo into the main photo:
// resamples the front mask to the placement rectangle, matches the face
// brightness to the main photo under the mask, corrects the front colours
// towards the main photo along the mask boundary (quadtree seamless colour
// blending on four row-band workers) and composites the result into the
// full-size main photo with the mask as alpha.
//
// Coordinates: the placement P is in main working pixels, the full placement
// F in full main-photo pixels; boundary and control points are main working
// pixels (mask position + (P.x, P.y)). Frames are NV21 with even widths.
// Buffers and workers of one object are not shared between threads, and the
// caller serialises fusions (the merge does).
#pragma once

#include <opencv2/core/core_c.h>

#include <vector>

#include "base/Export.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/align/ImageAlignTypes.h"
#include "humanseg/blend/BlendingWorker.h"

HP_API_BEGIN

class CImageAlign {
 public:
  CImageAlign();
  virtual ~CImageAlign();
  CImageAlign(const CImageAlign&) = delete;
  CImageAlign& operator=(const CImageAlign&) = delete;

  // The whole fusion. Returns 0 when the person was composited, -1 when a
  // step stopped it (bad input, no memory); the reason is logged.
  int ProcessImgFusion(IMAGE_ALIGN_INPUT_t* in);
  // Lighting and colour correction only; the corrected front goes back into
  // pFrontImg at its own size. Returns 0 or -1 as above.
  int ProcessImgBlend(IMAGE_ALIGN_INPUT_t* in);

  // Keeps the input, resamples the front mask to P (nearest) and makes the
  // per-fusion buffers. False (logged) on a bad input, a placement that does
  // not meet its picture (P the main working image, F the full one) or no
  // memory. The stages below work on these buffers: called before a set-up
  // succeeded, or after the caller changed the placement's size, they log
  // and do nothing (answering 0, false or nothing).
  bool SetImageAlignInfo(IMAGE_ALIGN_INPUT_t* in);
  void processLighting();
  // False when nothing could be composited.
  bool processMaskOverlay();
  // The threaded colour correction of m_merge_ipl_front.
  void processImageBlending_Speedup();
  // The older single-threaded variant without the quadtree.
  void processImageBlending();

  // Mean of the grid samples below 240 (step max(1, w / 10)) inside the
  // rectangle and the frame; -1 when there is none.
  int getAverageY(unsigned char* y, int x, int top, int w, int h, int stride, int height);
  // The same, counting only samples whose mask value (mask row stride w,
  // relative to (x, top)) is 255.
  int getAverageYFromMask(unsigned char* y, unsigned char* mask, int x, int top, int w, int h, int stride,
                          int height);
  void CopySrcToMergeTarget(IplImage* src);
  bool CheckOverlapByRect(RECT_t a, RECT_t b);
  void Release_1DVectorMemory(std::vector<double>& v);
  float InvertEC(int v);

  // NV21 (V first) to a BGR image of the same size.
  static void ConvertYUV2RGB2IplImage(unsigned char* nv21, int width, int height, IplImage* image);

  // Seamless colour blending stages (placement-size masks).
  void KeepMaximumContour(unsigned char* mask);
  void SetOrderingBoundaryPixels(unsigned char* mask, std::vector<CvPoint>* out);
  void Quadtree(int x0, int y0, int x1, int y1, unsigned char* mask, int& next, std::vector<inter_weight_t>* cells);
  void SetInterpolatePt(int x0, int y0, int x1, int y1, int& next, std::vector<inter_weight_t>* cells);
  int GetQuadtreePt(unsigned char* mask, std::vector<CvPoint> points, std::vector<inter_weight_t>* cells);
  void GetSrcPt(weight_value_data_t* nodes);
  void boundary_distance_weight(const std::vector<CvPoint>& cps, const CvPoint& p, std::vector<double>& w);
  void calculateDistance(CvPoint p, std::vector<CvPoint> cps, std::vector<int>* out);
  void SubSampleCp(std::vector<CvPoint>* in, std::vector<CvPoint>* out);
  void SetBoundaryPixels(unsigned char* mask, std::vector<CvPoint>* out);
  void SetControlPoint(std::vector<CvPoint>* boundary, std::vector<CvPoint>* out);

  // Read access for tests and the merge.
  IplImage* mergeFront() const { return m_merge_ipl_front; }
  const unsigned char* alphaMergeMask() const { return m_alphaMergeMask; }
  const int* quadtreeMap() const { return m_quadtreeMap; }
  int sigmoid(int k) const { return m_sigmoid[k]; }
  int logit(int v) const { return m_logit[v]; }

 private:
  // The merge fuses through Fuse, which lets a refused block out so that the
  // merge can answer it as a memory failure.
  friend class CMainFrontMerge;
  int Fuse(IMAGE_ALIGN_INPUT_t* in);
  // Runs an entry's steps: a refused block or an OpenCV error answers -1.
  template <typename Steps>
  int Answering(const char* entry, Steps steps);
  void ReleaseFusionBuffers();
  // True when the buffers are made and the placement still has their size;
  // else logs that `stage` cannot run.
  bool Placed(const char* stage) const;
  // True when (x0, y0)-(x1, y1) is a rectangle inside the placement.
  bool InsidePlacement(int x0, int y0, int x1, int y1) const;
  int placementWidth() const { return m_mergeCoord->width; }
  int placementHeight() const { return m_mergeCoord->height; }
  int FaceMeanLuma() const;
  void RunBlendingWorkers(IplImage* ycrcb, const float* lumaTable, const float* chromaTable,
                          const std::vector<color_diff_t>& diffs, const std::vector<inter_weight_t>& cells,
                          const std::vector<weight_value_data_t>& nodes);
  bool CutBodyBelowFace();
  void OverlayFree();

  int m_nFrontW = 0;
  int m_nFrontH = 0;
  int m_nMainW = 0;
  int m_nMainH = 0;
  unsigned char* m_pFrontNV21 = nullptr;
  unsigned char* m_pMainNV21 = nullptr;
  FACE_INFO_t* m_pFaceInfo = nullptr;
  face_frame_metadata_t* m_pFaces = nullptr;
  unsigned char* m_pFrontMask = nullptr;
  IplImage* m_pFrontImg = nullptr;
  IplImage* m_pMainImg = nullptr;
  IplImage* m_pMainFullImg = nullptr;
  IplImage* m_lighting_front = nullptr;
  float m_logitF[256];
  int m_sigmoid[3913];
  int m_sigmoidOffset = 1956;
  int m_logit[256];
  unsigned char m_bOverlay = 0;
  CvRect* m_mergeCoord = nullptr;
  CvRect* m_mergeOriCoord = nullptr;
  IplImage* m_merge_ipl_front = nullptr;
  unsigned char* m_alphaMergeMask = nullptr;
  CFaceUtil m_faceUtil;
  int* m_quadtreeMap = nullptr;
  // The placement size the buffers were made for (0: none made).
  int m_bufferW = 0;
  int m_bufferH = 0;
  // Nodes the last GetQuadtreePt numbered into the map.
  int m_quadtreeNodes = 0;
  unsigned char m_nSegMode = 0;
  // Non-zero-pixel summed table of the mask the quadtree runs on
  // ((w + 1) x (h + 1)), so each region test is O(1).
  std::vector<int> m_quadtreeCount;
};

HP_API_END
