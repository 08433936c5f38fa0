// Rotated ellipses through four landmark points, as the face masks of the
// engine build them: p1-p2 is one axis, p3-p4 the other.
#pragma once

#include "glowtalk/FaceInfo.h"

namespace glowtalk {

struct Ellipse {
  int cx = 0, cy = 0;
  int a = 0, b = 0;    // semi-axes along p1-p2 and p3-p4
  float theta = 0.0f;  // angle of the p1-p2 axis, y up
  bool valid = false;

  // Radius of the ellipse in the direction of (x, y) from the centre.
  float RadiusToward(int x, int y) const;
  bool Contains(int x, int y) const;
  // Distance of (x, y) from the centre in units of the radius toward it: 1 on
  // the ellipse, 0 at the centre.
  float Reach(int x, int y) const;
  int Reach() const { return a > b ? a : b; }
};

Ellipse MakeEllipse(const fpf_point& p1, const fpf_point& p2, const fpf_point& p3,
                    const fpf_point& p4, int extra, float c, float d);

// The regions of a face the library labels: the skin ellipse, the
// eyes-and-nose band, and the brows, eyes and mouth that whitening leaves out.
struct FaceRegions {
  Ellipse skin;
  Ellipse band;
  Ellipse brows[2];
  Ellipse eyes[2];
  Ellipse mouth;
};
FaceRegions MakeFaceRegions(const FACE_INFO_t& face, int width, int height);

// The whole-face ellipse: side points, top and bottom point of the face
// boundary (forehead pushed away from the chin by 0.7), widened by 1.2.
Ellipse FaceEllipse(const FACE_INFO_t& face, int width, int height);

}  // namespace glowtalk
