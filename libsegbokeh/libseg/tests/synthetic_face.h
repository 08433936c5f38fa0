// Face records drawn by hand for the segmentation tests.
#pragma once

#include "segface/CFaceUtil.h"

namespace segscene {

// A face record with nothing detected.
inline FACE_INFO_t ResetFace() {
  FACE_INFO_t face{};
  CFaceUtil::InitFaceInfo(&face);
  return face;
}

// A face around (cx, cy) with half-width a and half-height b: brows at the
// sides, the chin below and the nose bridge between.
inline FACE_INFO_t SyntheticFace(int cx, int cy, int a, int b) {
  FACE_INFO_t face = ResetFace();
  auto set = [&](int i, int x, int y) { face.contour[i] = fpf_point{x, y, 1.0f}; };
  set(38, cx - a, cy);
  set(36, cx - a, cy);
  set(39, cx + a, cy);
  set(37, cx + a, cy);
  set(33, cx, cy + b);
  // Bridge chosen so that the top lands at cy - b: bridge - (bottom - bridge) · 0.7.
  set(10, cx, cy - b + static_cast<int>((2 * b) * 0.7f / 1.7f + 0.5f));
  face.rect[0] = cx - a;
  face.rect[1] = cy - b;
  face.rect[2] = 2 * a;
  face.rect[3] = 2 * b;
  return face;
}

}  // namespace segscene
