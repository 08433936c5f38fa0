/*
 * Works out forehead points, face angles and grey values with plain arithmetic and no state kept
 * between calls. EstimateFaceAngles() reduces the kit's points to two axes in the image, has
 * findSlant() turn their lengths and angle into a slant, and derives yaw and pitch from the
 * resulting plane normal. It reads only points 10 to 24, so it does not depend on ExtraPoints().
 */
#include "FaceFeatures.h"

#include <clamp/clamp.h>
#include <exportguard/export_guard.h>

#include <algorithm>
#include <cmath>

#include "Log.h"

namespace facedetection {

namespace {

constexpr float kForeheadLift = 0.7f;
constexpr double kModelRatio = 0.17647059;
constexpr double kDegreesPerRadian = 180.0 / M_PI;
// Forehead point k comes from contour point kForeheadSources[k].
constexpr int kForeheadSources[4] = {28, 27, 31, 32};

// atan(dy / dx); two points at one place give no direction, read as 0.
double SlopeAngle(double dy, double dx) { return dx == 0 && dy == 0 ? 0 : std::atan(dy / dx); }

// Rounding can push a ratio just past 1, where acos would give NaN.
double ClampedAcos(double value) { return std::acos(std::clamp(value, -1.0, 1.0)); }

struct Point {
  double x, y;
};

Point At(const int* p, int k) { return {static_cast<double>(p[2 * k]), static_cast<double>(p[2 * k + 1])}; }

}  // namespace

uint8_t GreyOfArgb(int32_t argb) {
  const uint32_t p = static_cast<uint32_t>(argb);
  // Adding 0.5 makes the truncating cast round: R 100, G 150, B 200 gives 141.25, stored as 141.
  // White reaches 255.5, hence the cap.
  const double grey = 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF) + 0.5;
  return static_cast<uint8_t>(std::min(grey, 255.0));
}

bool ExtraPoints(int* points) {
  const double dx = points[2 * 5] - points[0], dy = points[2 * 5 + 1] - points[1];
  const double length = std::hypot(dx, dy);
  const double lift = kForeheadLift * (points[2 * 12 + 1] - points[2 * 10 + 1]);
  for (int k = 0; k < 4; ++k) {
    const int* source = &points[2 * kForeheadSources[k]];
    int* out = &points[2 * (kKitPoints + k)];
    if (length == 0) {
      out[0] = source[0];
      out[1] = source[1];
      continue;
    }
    // (dy, -dx) / length is the unit vector across the line, pointing up the image when point 5
    // lies right of point 0. With points 0 and 5 at (100, 200) and (300, 200) and y12 - y10 = 100,
    // the lift is 70 and a source at (150, 180) gives (150, 110).
    out[0] = static_cast<int>(source[0] + lift * dy / length);
    out[1] = static_cast<int>(source[1] - lift * dx / length);
  }
  return length != 0;
}

bool EstimateFaceAngles(const int* p, FaceAngles* angles) {
  if (!p) {
    FD_LOGE("Feature point is null");
    return false;
  }
  int eyeX = 0, eyeY = 0;
  for (int k = 13; k <= 16; ++k) {
    eyeX += p[2 * k];
    eyeY += p[2 * k + 1];
  }
  // q lies midway between point 11 and the mean of points 13 to 16. The lines from q to m and from
  // q to n are the two axes.
  const Point q = {static_cast<double>((eyeX / 4 + p[2 * 11]) / 2), static_cast<double>((eyeY / 4 + p[2 * 11 + 1]) / 2)};
  const Point m = At(p, 12), n = At(p, 10);
  int sx = 0, sy = 0;
  for (int k = 19; k <= 24; ++k) {
    sx += p[2 * k];
    sy += p[2 * k + 1];
  }
  const Point s = {static_cast<double>(sx / 6), static_cast<double>(sy / 6)};
  const double lf = std::hypot(q.x - m.x, q.y - m.y);
  const double ln = std::hypot(n.x - s.x, n.y - s.y);
  const double symm = SlopeAngle(n.y - q.y, n.x - q.x);
  const double tilt = SlopeAngle(m.y - q.y, m.x - q.x);
  FD_LOGD("tilt = %f, symm = %f", tilt, symm);
  double slant = findSlant(static_cast<int>(lf), static_cast<int>(ln), kModelRatio, std::fabs(tilt - symm));
  // findSlant() gives NaN when its cosine comes out above 1; that is read as no slant.
  if (std::isnan(slant)) slant = 0;
  FD_LOGD("slant = %f, tilt = %f", slant, tilt);
  const double nx = std::sin(slant) * std::cos(tilt), ny = std::sin(slant) * std::sin(tilt), nz = -std::cos(slant);
  const double xz = std::sqrt(nx * nx + nz * nz);
  // A slant of 30 degrees with tilt 0 gives the normal (0.5, 0, -0.866), so yaw is 30 and pitch 0.
  // acos yields no sign, so the signs come from where q lies relative to m.
  double yaw = xz == 0 ? 0 : ClampedAcos(std::fabs(std::cos(slant)) / xz) * kDegreesPerRadian;
  if (q.x < m.x) yaw = -yaw;
  const double all = nx * nx + ny * ny + nz * nz;
  double pitch = all == 0 ? 0 : ClampedAcos(std::sqrt((nx * nx + nz * nz) / all)) * kDegreesPerRadian;
  if (q.y < m.y) pitch = -pitch;
  angles->yaw = static_cast<float>(yaw);
  angles->pitch = static_cast<float>(pitch);
  return true;
}

}  // namespace facedetection

double findSlant(int a, int b, double r, double theta) try {
  FD_LOGD("findSlant: a %d b %d r %f theta %f", a, b, r, theta);
  // Without this test a zero b would divide by zero below.
  if (a == 0 || b == 0) return 0;
  const double m1 = static_cast<double>(a) * a / (static_cast<double>(b) * b);
  const double m2 = std::cos(theta) * std::cos(theta);
  const double rr = r * r;
  FD_LOGD("findSlant: m1 %f m2 %f", m1, m2);
  double x = 0;
  // x squared is the positive root of a quadratic whose leading factor is (1 - m2) x rr. At m2 = 1
  // that factor vanishes and the general formula would divide by zero, so the remaining linear
  // equation is solved instead. For a = b and r = 0.17647059 it gives x of about 0.174, a slant of
  // about 1.396 radians.
  if (m2 == 1) {
    x = std::sqrt(rr / (m1 + rr));
  } else if (m2 >= 0 && m2 < 1) {
    const double t = (rr - m1 - 2 * m2 * rr + std::sqrt(4 * m1 * m2 * rr + (m1 - rr) * (m1 - rr))) / (2 * (1 - m2) * rr);
    x = t >= 0 ? std::sqrt(t) : 0;
  }
  return std::acos(x);
} EXPORT_GUARD(0)

int extraPoint(int a, int b, float f) try {
  // In float throughout: the difference of two far points leaves int, the result is held within it.
  return clamp::Truncate<int>(static_cast<float>(b) + f * (static_cast<float>(b) - static_cast<float>(a)) + 0.5f);
} EXPORT_GUARD(0)
