// A rotated elliptical weight mask over one face region. Four points give
// the ellipse: p1-p2 is the axis of semi-axis a, p3-p4 the axis of semi-axis b.
// The mask covers a (2·half + 1)² window around the centre (half = max(a, b));
// window position (X, Y) is image position (cx - half + X, cy - half + Y).
// Each window pixel inside the ellipse holds a 16-bit weight falling from
// 65535 at the centre to 0 at the rim.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Export.h"
#include "face/records/FaceRecords.h"
#include "face/util/CFaceUtil.h"

HP_API_BEGIN

class CFaceMask {
 public:
  // Radius table entries: angles -6.28..6.28 rad in steps of 0.01.
  static constexpr int kTableSize = 1257;

  CFaceMask();
  ~CFaceMask();
  CFaceMask(const CFaceMask&) = delete;
  CFaceMask& operator=(const CFaceMask&) = delete;

  // Returns 1 when already built (nothing changes), 0 once built or when the
  // kind is unknown (left unbuilt), -1 when the ellipse is too large to hold
  // or a point lies beyond the reach of face records (face/records/FaceReach.h).
  int BuildMask(int w, int h, FACE_INFO_t& face, FACE_MASK_TYPE_t type, MASK_ELLIPSE_t kind,
                unsigned char* data, float c, float d);
  int SetParameter(int w, int h, FACE_MASK_TYPE_t type, fpf_point p1, fpf_point p2, fpf_point p3,
                   fpf_point p4, bool useTable, unsigned char* data, int extra, float c, float d);
  void CreateMaskmap();
  bool IsPixelInMask(fpf_point p, bool useMap) const;
  uint16_t GetNorWeight(fpf_point p) const;
  bool GetValueInitDone() const { return m_bInitDone; }
  void Reset();

  int GetCenterX() const { return m_nCx; }
  int GetCenterY() const { return m_nCy; }
  int GetHalfSize() const { return m_nHalf; }
  int GetSemiAxisA() const { return m_nA; }
  int GetSemiAxisB() const { return m_nB; }
  float GetAxisAngle() const { return m_fTheta; }

 private:
  // Window index of image position p, or -1 outside the window.
  long WindowIndex(fpf_point p) const;
  int SquaredRadius(float angle) const;
  void BuildMaps();  // throws std::bad_alloc
  float WeightExponent() const;

  int m_nCx = -1;
  int m_nCy = -1;
  int m_nHalf = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  FACE_MASK_TYPE_t m_nType = FACE_MASK_TYPE_LANDMARK_ELLIPSE;
  int m_nKind = -1;
  fpf_point m_p1{-1, -1, 0.0f}, m_p2{-1, -1, 0.0f}, m_p3{-1, -1, 0.0f}, m_p4{-1, -1, 0.0f};
  int m_nD12 = 0;
  int m_nD34 = 0;
  int m_nA = 0;
  int m_nB = 0;
  int m_nAB = 0;
  int m_nA2 = 0;
  int m_nB2 = 0;
  float m_fTheta = 0.0f;
  bool m_bUseTable = false;
  std::vector<int> m_RadiusTable;
  std::vector<uint16_t> m_Weights;
  std::vector<uint8_t> m_Inside;
  CFaceUtil m_FaceUtil;
  bool m_bInitDone = false;
};

HP_API_END
