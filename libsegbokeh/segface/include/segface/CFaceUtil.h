// Face geometry of the depth segmentation's own face record: image size and
// point tests, the ellipse boundary points of a face, the largest face and
// the face debug file.
#pragma once

#include "segface/FaceRecords.h"

class SEGFACE_EXPORT CFaceUtil {
 public:
  CFaceUtil();
  virtual ~CFaceUtil();

  void SetImageSize(int width, int height);
  void SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_MODE_t mode);

  // 0 < x < width and 0 < y < height.
  bool ValidPoint(fpf_point p) const;
  bool ValidPoint(const int* xy) const;
  // x in [x, x + width) and y in [y, y + height).
  static bool IsPointInRect(const fpf_point& p, const fpf_rect& r);

  static void InitFaceInfo(FACE_INFO_t* face);
  static void InitFaces(face_frame_metadata_t* faces);

  // side1/side2 across the face, bottom at the chin and top above the brows
  // (contour point 10 pushed away from the bottom by `ratio`); returns
  // bottom.x - contour point 10's x.
  int GetFaceBoundaryForEllipse(FACE_INFO_t& face, fpf_point& side1, fpf_point& side2, fpf_point& top,
                                fpf_point& bottom, float ratio);
  // Sets the image size; true when all four boundary points lie strictly
  // inside the image.
  bool ValidFaceEllipseBoundary(FACE_INFO_t& face, int width, int height, float unused);
  // A copy of the face with the largest width x height (the first on ties), a
  // reset record for no faces.
  static FACE_INFO_t FindMaxFace(FACE_INFO_t* faces, int count);

  // The face debug file "/data/preview/<index>_FaceInfo.fb" (a negative index
  // takes a running number): the face count and the first record. Only with
  // enable == 1; false when nothing was saved or loaded.
  bool SaveFaceInfo(face_frame_metadata_t* faces, int enable, int index);
  bool LoadFaceInfo(face_frame_metadata_t* faces, int enable, int index);

  // Landmark checks; the first face is the current one, the second the
  // reference. A face is valid by the extraction mode: 1 its rectangle, 2 its
  // eyes in the image.
  bool ValidFaceInfo(FACE_INFO_t face) const;
  static int GetDistance(fpf_point a, fpf_point b);
  // The angle of q1->q2 within ±tolerance degrees of that of p1->p2 (across ±180).
  static bool CheckLineParallel(fpf_point p1, fpf_point p2, fpf_point q1, fpf_point q2, int tolerance);
  bool CheckLandmarkInImage(FACE_INFO_t& face);
  bool CheckMouthConfidence(FACE_INFO_t* face);
  bool CheckEyePairLengthChanged(FACE_INFO_t cur, FACE_INFO_t ref);
  bool CheckEyeMouthLengthChanged(FACE_INFO_t cur, FACE_INFO_t ref);
  bool CheckEyePairPositionChanged(FACE_INFO_t cur, FACE_INFO_t ref);
  bool CheckMouthPairPositionChanged(FACE_INFO_t cur, FACE_INFO_t ref);
  bool CheckFacePositionChanged(FACE_INFO_t cur, FACE_INFO_t ref);
  int FaceSizeEstimation(FACE_INFO_t* face);
  // Stores the distance class (1 under 24 % of the image, 2 under 35 %, else 3)
  // and returns the size (1 for class 1).
  int FaceDistanceEstimation(FACE_INFO_t* face);
  bool ValidFaceGeometry(FACE_INFO_t* face, FACE_INFO_t* previous);
  void GetFaceCenterPoint(FACE_INFO_t& face, int& x, int& y);
  // True when `now` lies outside the window of ±range around `before`.
  bool CheckPointPositionChanged(fpf_point now, fpf_point before, int range) const;

  // Points at `length` from `base`: vertical a below and b above it,
  // otherwise a = base + (cos, sin)(angle) · length and b = base − that offset.
  static void GetPointsWithDistance(fpf_point base, bool vertical, float angle, int length, fpf_point* a,
                                    fpf_point* b);
  // One of the two points at `length` from `base` (along `angle`, or
  // vertically): the one the sign or the face's orientation picks, the other
  // with form 2; (-1, -1) for an invalid face.
  fpf_point GetPtOnPhiltrumLine(FACE_INFO_t* face, int form, int length, float sign, float angle, bool vertical,
                                fpf_point base) const;

  // Pixel measures on an 8-bit plane of the image size (types: 1 and 2
  // gradient magnitude, the middle neighbours weighted by `weight` for 1 and by
  // 1 for 2; 3 the magnitude along `angle` degrees, 0.3 of it across).
  int GetEdgeScore(const unsigned char* plane, int x, int y, int type, float angle, float* gx, float* gy,
                   int weight) const;
  int GetPointEdgeScore(const unsigned char* plane, fpf_point p, fpf_rect area, float angle, int type) const;
  // Sum of absolute differences over the 15 x 15 block around p, clipped to
  // the image; 0x7FFFFFFF without both planes.
  int GetBlockDifference(const unsigned char* a, const unsigned char* b, fpf_point p) const;
  // Skin test of the chroma pair at half-resolution position p of a
  // semi-planar YUV frame; with lumaRef > 0 the luma must lie within ±14 of it.
  bool SkinPixel(const unsigned char* frame, fpf_point p, int lumaRef) const;
  // Decimal value of the (up to) four characters at `offset`.
  static int GetIntFromString(const char* s, int offset);

  // Debug marks of 255 on an 8-bit plane of the image size, clipped to it.
  void DrawRect(unsigned char* plane, fpf_rect r) const;
  void DrawPoint(unsigned char* plane, fpf_point p) const;
  void DrawX(unsigned char* plane, fpf_point p) const;
  // Every pixel whose map entry is set.
  void ShowDebugBigFace(unsigned char* plane, const bool* map) const;
  // The face's landmarks as points; only with the control-point switch on.
  void ShowControlPoints(unsigned char* plane, FACE_INFO_t* face) const;

  int width() const { return m_width; }
  int height() const { return m_height; }

 protected:
  bool InImage(const fpf_point& p) const;
  bool InWindow(const fpf_point& p, const fpf_point& q, int r) const;
  void SetPixel(unsigned char* plane, int x, int y) const;

  int m_width = 0;
  int m_height = 0;
  int m_pixels = 0;
  int m_word3 = 0;
  bool m_drawControlPoints = false;
  bool m_switch2 = false;
  int m_unused[5] = {};
  FACE_INFO_EXTRACT_MODE_t m_extractMode = FACE_INFO_EXTRACT_RECT;
  fpf_rect m_fullRect = {};
  int m_afterFull = 0;
  fpf_rect m_halfRect = {};
  int m_afterHalf = 0;
  fpf_rect m_innerRect = {};
  int m_afterInner = 0;
};
