/*
 * Tests whether a face record's coordinates are plausible. One shared check walks the rectangle's
 * corners, the ten named points, the extra points and the landmarks, and the face tests differ
 * only in the boxes they pass to it.
 */
#include "face/records/FaceReach.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace facereach {
namespace {

struct Box {
  int64_t x0, y0, x1, y1;
  bool Holds(int64_t x, int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

constexpr Box kReachBox{-kFaceReach, -kFaceReach, kFaceReach, kFaceReach};

// Every point and the rectangle's corners lie in the box.
bool InBox(const FACE_INFO_t& face, const Box& box) {
  const fpf_rect& r = face.faceRect;
  // Widened to 64 bits before adding, because x + width of a garbage record can overflow an int.
  if (!box.Holds(r.x, r.y) || !box.Holds(int64_t{r.x} + r.width, int64_t{r.y} + r.height)) return false;
  for (const fpf_point* p : {&face.leftEye, &face.rightEye, &face.philtrum, &face.leftCheek, &face.rightCheek,
                             &face.chin, &face.leftMouth, &face.rightMouth, &face.upperLip, &face.lowerLip}) {
    if (!box.Holds(p->x, p->y)) return false;
  }
  for (const fpf_point& p : face.extraPoints) {
    if (!box.Holds(p.x, p.y)) return false;
  }
  for (const fpf_point& p : face.landmarks) {
    if (!box.Holds(p.x, p.y)) return false;
  }
  return true;
}

}  // namespace

bool WithinReach(const fpf_point& p) { return kReachBox.Holds(p.x, p.y); }

bool WithinReach(const FACE_INFO_t& face) { return InBox(face, kReachBox); }

bool WithinFrameReach(const FACE_INFO_t& face, int width, int height) {
  // A 1280 x 720 frame allows x from -1280 to 2560 and y from -1280 to 2000.
  const int64_t side = std::max(width, height);
  return InBox(face, kReachBox) && InBox(face, Box{-side, -side, width + side, height + side});
}

}  // namespace facereach
