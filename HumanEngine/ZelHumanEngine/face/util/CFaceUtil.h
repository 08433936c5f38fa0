// Face geometry, stability, pixel and debug-file toolbox that every face
// component holds by value. Frames are NV21: a luma plane of width × height
// bytes, then height/2 chroma rows of interleaved (V, U) pairs. Chroma work is
// done only on even frame widths; an odd width is refused with an error log.
#pragma once

#include <cstdint>

#include <opencv2/core/core_c.h>
#include <opencv2/core/types_c.h>

#include "base/Export.h"
#include "face/records/FaceRecords.h"

HP_API_BEGIN

class CFaceUtil {
 public:
  CFaceUtil();

  // Set-up.
  void GetSystemProperty();
  void SetImageSize(int w, int h);
  void SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_MODE_t mode);
  // Decimal value (C library conversion) of the up to four characters s[offset..offset+3].
  static int GetIntFromString(const char* s, int offset);
  static void InitFaceInfo(FACE_INFO_t* face);
  static void InitFaces(face_frame_metadata_t* faces);

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  bool IsDebugFace() const { return m_bDebugFace; }
  bool IsDebugBigFace() const { return m_bDebugBigFace; }

  // Points, validity and face geometry.
  bool ValidPoint(fpf_point p) const;
  bool ValidPoint(const int* xy) const;
  static bool IsPointInRect(const fpf_point& p, const fpf_rect& r);
  static int GetDistance(fpf_point a, fpf_point b);
  bool ValidFaceInfo(const FACE_INFO_t& face) const;
  FACE_INFO_t FindMaxFace(const FACE_INFO_t* faces, int count) const;
  bool CheckLandmarkInImage(const FACE_INFO_t& face) const;
  bool CheckMouthConfidence(const FACE_INFO_t* face) const;
  static bool CheckLineParallel(fpf_point p1, fpf_point p2, fpf_point p3, fpf_point p4, int t);
  int FaceSizeEstimation(const FACE_INFO_t* face) const;
  void FaceDistanceEstimation(FACE_INFO_t* face) const;
  bool ValidFaceGeometry(const FACE_INFO_t* cur, const FACE_INFO_t* prev) const;
  void GetFaceCenterPoint(const FACE_INFO_t& face, int& cx, int& cy) const;
  void GetFaceBoundaryForEllipse(const FACE_INFO_t& face, fpf_point& p1, fpf_point& p2,
                                 fpf_point& p3, fpf_point& p4, float ratio) const;
  bool ValidFaceEllipseBoundary(const FACE_INFO_t& face, int w, int h, float unused);
  fpf_point GetPtOnPhiltrumLine(const FACE_INFO_t* face, int pick, int dist, float slope,
                                float angle, bool vertical, fpf_point p) const;
  static void GetPointsWithDistance(fpf_point p, bool vertical, float angle, int dist,
                                    fpf_point* a, fpf_point* b);
  void DebugPrintFaceInfo(const FACE_INFO_t& face) const;

  // Angle of a→b in whole degrees, truncated.
  static int GetAngle(fpf_point a, fpf_point b);
  // True when angle b lies within ±t degrees of angle a, across the ±180 seam.
  static bool IsAngleWithin(int a, int b, int t);

  // Stability between a current and a previous record: true when changed.
  bool CheckPointPositionChanged(fpf_point a, fpf_point b, int t) const;
  bool CheckFacePositionChanged(const FACE_INFO_t& a, const FACE_INFO_t& b) const;
  bool CheckFacePositionChanged(const fpf_rect& a, const fpf_rect& b, float ratio) const;
  bool CheckEyePairPositionChanged(const FACE_INFO_t& c, const FACE_INFO_t& p) const;
  bool CheckMouthPairPositionChanged(const FACE_INFO_t& c, const FACE_INFO_t& p) const;
  bool CheckEyePairLengthChanged(const FACE_INFO_t& c, const FACE_INFO_t& p) const;
  bool CheckEyeMouthLengthChanged(const FACE_INFO_t& c, const FACE_INFO_t& p) const;

  // Luma measures.
  int GetEdgeScore(const unsigned char* luma, fpf_point p, int type, float angle, float* gx,
                   float* gy, int k) const;
  int GetPointEdgeScore(const unsigned char* luma, fpf_point p, fpf_rect r, float angle,
                        int type) const;
  int GetBlockDifference(const unsigned char* a, const unsigned char* b, fpf_point p) const;
  bool SkinPixel(const unsigned char* frame, fpf_point c, int y0) const;
  static int QuickMedian(const int* hist, int n, int total);

  // NV21 pixels and colours.
  void GetYUV(const unsigned char* frame, const fpf_point& p, yuv_point* out) const;
  void SampleRectYUV(const unsigned char* frame, const fpf_rect& r, yuv_point* out) const;
  static int ColorDiff(const yuv_point& a, const yuv_point& b);
  static int UVDiff(const yuv_point& a, const yuv_point& b);
  static void YUV2RGB(const yuv_point& in, rgb_point* out);
  void trimRect(fpf_rect* r) const;
  void FillRectYUV(unsigned char* frame, const fpf_rect& r, const yuv_point& colour) const;
  void DrawPointYUV(unsigned char* frame, const fpf_point& p, const yuv_point& colour, int r) const;
  void DrawVHLineYUV(unsigned char* frame, const fpf_point& p1, const fpf_point& p2,
                     const yuv_point& colour, int t) const;
  void DrawLineYUV(unsigned char* frame, const fpf_point& p1, const fpf_point& p2,
                   const yuv_point& colour, int t) const;
  void DrawRectYUV(unsigned char* frame, const fpf_rect& r, const yuv_point& colour, int t) const;
  static void Resize(unsigned char* dst, int dw, int dh, fpf_point da, float scale,
                     const unsigned char* src, int sw, int sh, fpf_point sa);
  static void PutText(IplImage* img, const char* text, float scale, int thickness, CvPoint org,
                      CvScalar colour);

  // Luma debug drawing, clipped to the frame.
  void DrawRect_v1(unsigned char* luma, fpf_rect r, unsigned char value, bool fill) const;
  void DrawRect(unsigned char* luma, fpf_rect r) const;
  void DrawPoint(unsigned char* luma, fpf_point p) const;
  void DrawX(unsigned char* luma, fpf_point p) const;
  void ShowControlPoints(unsigned char* luma, const FACE_INFO_t* face) const;
  void ShowDebugBigFace(unsigned char* luma, const bool* mask) const;

  // Debug files under "/data/preview/", written only while the face debug
  // property is set.
  void SaveImage(const unsigned char* frame, int enable, int index) const;
  void LoadImage(unsigned char* frame, int enable, int index) const;
  void SaveFaceInfo(const face_frame_metadata_t* faces, int type, int index, const char* dir,
                    const char* name) const;
  void LoadFaceInfo(face_frame_metadata_t* faces, int enable, int index) const;

  // Square-window morphology of 0/255 masks (window clipped to the image) at a
  // cost that hardly depends on r; the summed-table routines serve callers that
  // hold a table. src and dst may be the same buffer.
  static void CalculateSummedTable(const unsigned char* src, int* table, int w, int h);
  static void ErodeByIntegralProjection(const unsigned char* src, unsigned char* dst, int w,
                                        int h, int r, unsigned char* unused = nullptr);
  static void DilateByIntegralProjection(const unsigned char* src, unsigned char* dst, int w,
                                         int h, int r, unsigned char* unused = nullptr);
  // Border bands: columns x0..x1 and rows y0..y1 (inclusive) with the window clipped.
  static void ErodeOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table,
                                 int w, int h, int r, int x0, int x1, int y0, int y1);
  static void DilateOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table,
                                  int w, int h, int r, int x0, int x1, int y0, int y1);

 private:
  bool RectValid(const fpf_rect& r) const;
  bool EyesInFrame(const FACE_INFO_t& face) const;
  bool InFrame(int x, int y) const;
  bool PointStaysNear(fpf_point p, fpf_point q, int t) const;
  bool CornersStayNear(const fpf_rect& a, const fpf_rect& b, int t) const;
  // Byte offset of the chroma pair of pixel (x, y); false when the frame has
  // no chroma for it (odd width, or the last row of an odd height).
  bool ChromaOffset(int x, int y, long* offset) const;
  bool FrameLayoutSupported(const char* what) const;
  void SetPixel(unsigned char* luma, int x, int y, unsigned char value) const;

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nSize = 0;
  fpf_rect m_ClipRect{};
  fpf_rect m_ChromaRect{};
  fpf_rect m_InnerRect{};
  int m_nExtractMode = 0;
  bool m_bDebugFace = false;
  bool m_bDebugBigFace = false;
};

HP_API_END
