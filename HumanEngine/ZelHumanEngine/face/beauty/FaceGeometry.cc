/*
 * Turns a face's landmarks into an ellipse and supplies the lookup tables that let a per-pixel
 * loop do without trigonometry and roots. The ellipse gives centre, half-axes and tilt; the
 * half-axes feed a radius table, and RadiusIndex uses centre and tilt to find a pixel's entry in
 * it. The falloff tables are built on first use and shared by later callers.
 */
#include "face/beauty/FaceGeometry.h"

#include <algorithm>
#include <cmath>

#include "face/records/FaceAxis.h"
#include "face/records/LandmarkRoles.h"

namespace beauty {
namespace {

// How far above landmark 10 the forehead point lies, in chin distances.
constexpr float kForeheadReach = 0.7f;

}  // namespace

float AxisAngle(const fpf_point& a, const fpf_point& b) {
  return static_cast<float>(std::atan2(static_cast<double>(a.y - b.y), static_cast<double>(b.x - a.x)));
}

double Distance(const fpf_point& a, const fpf_point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

LandmarkEllipse MakeLandmarkEllipse(const FACE_INFO_t& face) {
  return MakeLandmarkEllipse(face, face.landmarks[landmark::kChin], kForeheadReach);
}

LandmarkEllipse MakeLandmarkEllipse(const FACE_INFO_t& face, fpf_point chin, float foreheadReach) {
  using namespace landmark;
  const fpf_point* l = face.landmarks;
  const fpf_point& forehead = l[kNoseRoot];
  LandmarkEllipse e;
  e.A = {(l[kLeftCheek].x + l[kLeftFaceSide].x) / 2, (l[kLeftCheek].y + l[kLeftFaceSide].y) / 2, 0.0f};
  e.B = {(l[kRightCheek].x + l[kRightFaceSide].x) / 2, (l[kRightCheek].y + l[kRightFaceSide].y) / 2, 0.0f};
  e.T = chin;
  // With forehead y 80, chin y 180 and a reach of 0.5, Q gets y 80 + -50 = 30, beyond the
  // forehead.
  e.Q = {forehead.x - static_cast<int>((chin.x - forehead.x) * foreheadReach),
         forehead.y - static_cast<int>((chin.y - forehead.y) * foreheadReach), 0.0f};
  e.phi = AxisAngle(e.A, e.B);
  // Each centre coordinate comes from the point pair that spans that direction, so a face lying
  // sideways swaps the pairs.
  if (faceaxis::IsHorizontal(e.phi)) {
    e.cx = (e.A.x + e.B.x) / 2;
    e.cy = (e.T.y + e.Q.y) / 2;
  } else {
    e.cy = (e.A.y + e.B.y) / 2;
    e.cx = (e.T.x + e.Q.x) / 2;
  }
  // The length is truncated before halving: 101.9 becomes 101, then 50.
  e.a = static_cast<int>(Distance(e.A, e.B)) / 2;
  e.b = static_cast<int>(Distance(e.Q, e.T)) / 2;
  return e;
}

std::vector<int> RadiusTable(int a, int b) {
  std::vector<int> table(kRadiusTableSize, 0);
  for (int k = 0; k < kRadiusTableSize; ++k) {
    const float s = std::sin(k / 100.0f);
    const float sin2 = s * s, cos2 = 1.0f - sin2;
    const float den = std::sqrt(static_cast<float>(b) * b * cos2 + static_cast<float>(a) * a * sin2);
    // At k = 0 this is ab/b = a, a quarter turn later about b; a flat ellipse can make den zero,
    // hence the guard.
    table[k] = den > 0.0f ? static_cast<int>(static_cast<float>(a) * b / den) : 0;
  }
  return table;
}

std::vector<int> SquaredRadiusTable(int a, int b) {
  std::vector<int> table(kRadiusTableSize, 0);
  const float ab = static_cast<float>(a) * b;
  const float a2 = static_cast<float>(a) * a, b2 = static_cast<float>(b) * b;
  for (int k = 0; k < kRadiusTableSize; ++k) {
    const float s = std::sin(k / 100.0f);
    const float sin2 = s * s, cos2 = 1.0f - sin2;
    const float den = a2 * sin2 + b2 * cos2;
    table[k] = den > 0.0f ? static_cast<int>(ab * ab / den) : 0;
  }
  return table;
}

int RadiusIndex(int x, int y, int xc, int yc, float phi) {
  const float theta = std::atan2(static_cast<float>(yc - y), static_cast<float>(x - xc));
  // The difference of two angles lies within one full turn either way, so adding 628 maps about
  // -6.28..6.28 to 0..1256.
  const int index = static_cast<int>((theta - phi) * 100) + 628;
  return std::min(kRadiusTableSize - 1, std::max(0, index));
}

const float* QuadraticFalloff() {
  static const struct Table {
    float w[100];
    Table() {
      for (int i = 0; i < 100; ++i) w[i] = 1.0f - (i / 100.0f) * (i / 100.0f);
    }
  } table;
  return table.w;
}

const unsigned short* SmoothFalloff() {
  static const struct Table {
    unsigned short w[79];
    Table() {
      for (int c = 0; c < 79; ++c) {
        // c stands for a squared distance, so its root cubed gives the 1.5 power; c = 78, the rim,
        // weighs 0.
        const double s = static_cast<float>(std::sqrt(c / 78.0));
        w[c] = static_cast<unsigned short>((1.0 - s * s * s) * 65535);
      }
    }
  } table;
  return table.w;
}

}  // namespace beauty
