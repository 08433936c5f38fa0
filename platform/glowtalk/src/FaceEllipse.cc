/*
 * Turns the landmark points of a face into rotated ellipses and tells where a pixel lies relative
 * to one. MakeFaceRegions picks the point pairs for each region and hands them to MakeEllipse; the
 * skin region goes through FaceEllipse, which tries substitute points when the preferred ones lie
 * outside the frame. A point with a coordinate of -1 counts as missing, and the result is then a
 * default ellipse whose valid flag is false.
 */
#include "FaceEllipse.h"

#include <cmath>

namespace glowtalk {
namespace {

bool Unset(const fpf_point& p) { return p.x == -1 || p.y == -1; }

bool Inside(const fpf_point& p, int width, int height) {
  return p.x > 0 && p.x < width && p.y > 0 && p.y < height;
}

fpf_point Mid(const fpf_point& a, const fpf_point& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, 0.0f};
}

// The limits are 45 and 135 degrees in radians; an axis running right to left, near 180 degrees,
// is horizontal too.
bool AxisIsHorizontal(float phi) {
  return (phi > -0.7854f && phi < 0.7854f) || phi > 2.3562f || phi < -2.3562f;
}

}  // namespace

// Polar form of the ellipse: a * b over the root of a² sin² + b² cos², with the angle measured
// from the p1-p2 axis, so it yields a along that axis and b across it. cy - y turns the downward
// image y into the upward y that theta uses.
float Ellipse::RadiusToward(int x, int y) const {
  const float alpha = std::atan2(static_cast<float>(cy - y), static_cast<float>(x - cx)) - theta;
  const float s = std::sin(alpha) * std::sin(alpha);
  const float aa = static_cast<float>(a) * a, bb = static_cast<float>(b) * b;
  const float den = std::sqrt(aa * s + bb * (1.0f - s));
  return den > 0.0f ? static_cast<float>(a) * b / den : 0.0f;
}

bool Ellipse::Contains(int x, int y) const {
  if (!valid) return false;
  const double dist = std::sqrt(static_cast<double>(x - cx) * (x - cx) +
                                static_cast<double>(y - cy) * (y - cy));
  // Both sides are truncated, so a pixel just past the curve still counts: radius 10.2 and
  // distance 10.9 compare as 10 and 10.
  return static_cast<int>(RadiusToward(x, y)) >= static_cast<int>(dist);
}

float Ellipse::Reach(int x, int y) const {
  const float r = RadiusToward(x, y);
  const float d = std::sqrt(static_cast<float>(x - cx) * (x - cx) + static_cast<float>(y - cy) * (y - cy));
  return r > 0.0f ? d / r : 0.0f;
}

Ellipse MakeEllipse(const fpf_point& p1, const fpf_point& p2, const fpf_point& p3,
                    const fpf_point& p4, int extra, float c, float d) {
  Ellipse e;
  if (Unset(p1) || Unset(p2) || Unset(p3) || Unset(p4)) return e;
  const int d12 = static_cast<int>(std::sqrt(std::pow(p2.y - p1.y, 2.0) + std::pow(p2.x - p1.x, 2.0)));
  const int d34 = static_cast<int>(std::sqrt(std::pow(p4.y - p3.y, 2.0) + std::pow(p4.x - p3.x, 2.0)));
  // The half distance is an integer: points 31 apart with extra 10 and c 1.2 give 10 + 15 * 1.2 =
  // 28.
  e.a = static_cast<int>(extra + (d12 / 2) * c);
  e.b = static_cast<int>(extra + (d34 / 2) * d);
  e.theta = std::atan2(static_cast<float>(p1.y - p2.y), static_cast<float>(p2.x - p1.x));
  // Each centre coordinate comes from the pair that spans it, so the centre need not be the
  // midpoint of either axis.
  if (AxisIsHorizontal(e.theta)) {
    e.cx = (p1.x + p2.x) / 2;
    e.cy = (p3.y + p4.y) / 2;
  } else {
    e.cx = (p3.x + p4.x) / 2;
    e.cy = (p1.y + p2.y) / 2;
  }
  e.valid = e.a > 0 && e.b > 0;
  return e;
}

Ellipse FaceEllipse(const FACE_INFO_t& face, int width, int height) {
  const fpf_point* l = face.landmarks;
  fpf_point p1, p2, p4;
  if (Inside(l[36], width, height) && Inside(l[37], width, height) &&
      Inside(l[38], width, height) && Inside(l[39], width, height)) {
    p1 = Mid(l[36], l[38]);
    p2 = Mid(l[37], l[39]);
  } else if (Inside(l[28], width, height) && Inside(l[32], width, height) &&
             Inside(l[34], width, height) && Inside(l[35], width, height)) {
    p1 = Mid(l[28], l[34]);
    p2 = Mid(l[32], l[35]);
  } else {
    p1 = l[2];
    p2 = l[7];
  }
  if (Inside(l[33], width, height)) {
    p4 = l[33];
  } else if (Inside(l[34], width, height) && Inside(l[35], width, height)) {
    p4 = Mid(l[34], l[35]);
  } else {
    p4 = l[22];
  }
  const fpf_point& t = l[10];
  const fpf_point p3{static_cast<int>(t.x - (p4.x - t.x) * 0.7f),
                     static_cast<int>(t.y - (p4.y - t.y) * 0.7f), 0.0f};
  // The top point needs its own test: the push by 0.7 moves a missing -1 to some other value,
  // which MakeEllipse would not recognise.
  if (Unset(t)) return Ellipse();
  return MakeEllipse(p1, p2, p3, p4, 0, 1.2f, 1.2f);
}

FaceRegions MakeFaceRegions(const FACE_INFO_t& face, int width, int height) {
  const fpf_point* l = face.landmarks;
  FaceRegions r;
  r.skin = FaceEllipse(face, width, height);
  const bool sides = Inside(l[38], width, height) && Inside(l[39], width, height);
  r.band = MakeEllipse(sides ? l[38] : l[2], sides ? l[39] : l[7], Mid(l[25], l[29]), l[11], 0, 1.2f, 1.2f);
  r.brows[0] = MakeEllipse(l[28], l[27], l[25], l[26], 10, 1.4f, 2.4f);
  r.brows[1] = MakeEllipse(l[32], l[31], l[29], l[30], 10, 1.4f, 2.4f);
  r.eyes[0] = MakeEllipse(l[2], l[1], l[3], l[4], 10, 1.2f, 1.2f);
  r.eyes[1] = MakeEllipse(l[7], l[6], l[8], l[9], 10, 1.2f, 1.2f);
  r.mouth = MakeEllipse(face.leftMouth, face.rightMouth, face.upperLip, face.lowerLip, 0, 1.2f, 1.2f);
  return r;
}

}  // namespace glowtalk
