// An elliptical mask around one face: the ellipse through the face's boundary
// points, its half-axes scaled, tilted along the side-to-side line, held as
// an inside/outside map over the square window around its centre.
#pragma once

#include <vector>

#include "segface/CFaceUtil.h"

class SEGFACE_EXPORT CFaceMask : public CFaceUtil {
 public:
  CFaceMask();
  ~CFaceMask() override;
  CFaceMask(const CFaceMask&) = delete;
  CFaceMask& operator=(const CFaceMask&) = delete;

  // Only type 2 with ellipse 0 builds (the data buffer is not read). Returns 1
  // when already built (nothing changes; call Reset first), 0 once built or
  // left unbuilt for another type, -1 when the ellipse is out of range.
  int BuildMask(int width, int height, FACE_INFO_t& face, FACE_MASK_TYPE_t type, MASK_ELLIPSE_t ellipse,
                unsigned char* data, float scaleX, float scaleY);
  void Reset();
  // useMap: from the map (false outside its window); otherwise the ellipse
  // equation. False while unbuilt.
  bool IsPixelInMask(fpf_point p, bool useMap) const;

  bool built() const { return m_built; }
  int centerX() const { return m_cx; }
  int centerY() const { return m_cy; }

 private:
  bool InEllipse(long dx, long dy) const;

  bool m_built = false;
  int m_cx = -1, m_cy = -1, m_half = 0;
  float m_a = 0, m_b = 0, m_theta = 0;
  std::vector<unsigned char> m_map;
};
