/*
 * Computes plane geometry from its arguments alone, with no shared state. The inside test is built
 * on the triangle area; the other functions stand on their own. Angles go straight into sin and
 * cos, so they are in radians.
 */
#include "Geometry.h"

#include <exportguard/export_guard.h>

#include <algorithm>
#include <cmath>

namespace {

// An absolute area, not a share of the triangle, so its strictness depends on the scale of the
// coordinates.
constexpr float kInsideTolerance = 0.0001f;

}  // namespace

float getTriangleSquar(float x0, float y0, float x1, float y1, float x2, float y2) try {
  // Half the cross product of two edges; fabs makes the corner order irrelevant. (0,0), (4,0),
  // (0,3) gives |4 * 3 - 0| / 2 = 6.
  return std::fabs((x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1)) / 2;
} EXPORT_GUARD(0)

bool isPointInsideTriangle(float x, float y, const float* t) try {
  if (!t) return false;
  const float whole = getTriangleSquar(t[0], t[1], t[2], t[3], t[4], t[5]);
  // Inside, the three parts add up to the whole; outside they exceed it. For the triangle (0,0),
  // (4,0), (0,3) and the point (4,3) they sum to 18 against 6.
  const float parts = getTriangleSquar(x, y, t[2], t[3], t[4], t[5]) +
                      getTriangleSquar(t[0], t[1], x, y, t[4], t[5]) +
                      getTriangleSquar(t[0], t[1], t[2], t[3], x, y);
  const float difference = whole - parts;
  return difference > -kInsideTolerance && difference < kInsideTolerance;
} EXPORT_GUARD(false)

float getPointOnLineRatio(float px, float py, float ax, float ay, float bx, float by) try {
  if (ax == bx && ay == by) return 0;
  if (ax == bx) return (py - ay) / (by - ay);
  if (ay == by) return (px - ax) / (bx - ax);
  const float dx = bx - ax, dy = by - ay;
  const float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  const float footX = ax + t * dx, footY = ay + t * dy;
  // fabs drops the side of A: with A (0,0), B (4,2) and P (-2,-1), t is -0.5 but the result is
  // 0.5.
  if (std::fabs(dx) > std::fabs(dy)) return std::fabs(footX - ax) / std::fabs(dx);
  return std::fabs(footY - ay) / std::fabs(dy);
} EXPORT_GUARD(0)

void getValidTriangle(float a, float b, float c, float d, float e, float* out) try {
  if (!out) return;
  // The law of sines gives the side from the apex to the left base end. sin(e) must not be 0, nor
  // b in the reach below.
  const float s = a * std::sin(d - e / 2) / std::sin(e);
  const float apexX = -a / 2 - s * std::cos(d + e / 2);
  const float apexY = b - s * std::sin(d + e / 2);
  const float reach = (a / 2) * (c / b);
  const float toRight = std::hypot(reach - apexX, c - apexY);
  const float toLeft = std::hypot(-reach - apexX, c - apexY);
  const float l = std::min(toRight, toLeft);
  out[0] = apexX;
  out[1] = apexY;
  out[2] = apexX + l * std::cos(d - e / 2);
  out[3] = apexY + l * std::sin(d - e / 2);
  out[4] = apexX + l * std::cos(d + e / 2);
  out[5] = apexY + l * std::sin(d + e / 2);
} EXPORT_GUARD_VOID()

float estimateLeak(float a, float b, float c, float d, float e, float f, float g, float angle,
                   float h) try {
  const float k = d / e;
  const float p = c / 2 - a;
  const float q = c / 2 - a - b;
  const float m = k * p - f;
  const float n = k * q - f;
  const float w = d - g;
  const float theta1 = std::acos((std::sin(angle) * w + std::cos(angle) * m) / std::sqrt(w * w + m * m));
  const float theta2 = std::acos((std::sin(angle) * w + std::cos(angle) * n) / std::sqrt(w * w + n * n));
  float u = 0, v = 0;
  // Follows the line from (g, f) with slope m / w out to e and clamps its distance from p to 0..b.
  // Testing w > 0 first also keeps a zero w out of the division.
  if (std::fabs(theta1) < h / 2 && w > 0) u = std::min(std::max(p - (f + (m / w) * (e - g)), 0.0f), b);
  if (std::fabs(theta2) < h / 2 && w > 0) v = std::min(std::max(f + (n / w) * (e - g) - q, 0.0f), b);
  return u / b + v / b;
} EXPORT_GUARD(0)
