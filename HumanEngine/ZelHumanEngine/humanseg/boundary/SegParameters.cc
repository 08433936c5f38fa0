// Normal segments, the two-class colour split along a normal and the head
// ellipse fit of CBoundaryMatting. Angles are in degrees and converted with
// pi taken as 3.14159.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"
#include "humanseg/boundary/ColourPixel.h"

namespace {

// Tangent direction from the two neighbours, atan(dy / dx) in degrees: a
// vertical tangent (dx = 0) is +-90; neighbours that coincide give 0, which
// makes the normal vertical.
double TangentDegrees(int dx, int dy) {
  if (dx == 0 && dy == 0) return 0.0;
  const double r = dx != 0 ? std::atan(static_cast<double>(dy) / dx) : std::copysign(std::atan(HUGE_VAL), dy);
  return r / boundary::kPi * 180.0;
}

// Mean absolute deviation from the mean, summed over the three channels, of
// the samples k in [from, to] that are outside the mask.
double ClassCost(const std::vector<SamplePoint_t>& s, const std::vector<char>& outside, int from, int to) {
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int k = from; k <= to; ++k) {
    if (!outside[k]) continue;
    sum[0] += s[k].c0;
    sum[1] += s[k].c1;
    sum[2] += s[k].c2;
    ++count;
  }
  if (count == 0) return 0.0;
  const double mean[3] = {sum[0] / count, sum[1] / count, sum[2] / count};
  double dev[3] = {0, 0, 0};
  for (int k = from; k <= to; ++k) {
    if (!outside[k]) continue;
    dev[0] += std::fabs(s[k].c0 - mean[0]);
    dev[1] += std::fabs(s[k].c1 - mean[1]);
    dev[2] += std::fabs(s[k].c2 - mean[2]);
  }
  return (dev[0] + dev[1] + dev[2]) / count;
}

}  // namespace

int CBoundaryMatting::get_SegParameters() {
  m_seg_length = 150.0f;
  const int n = static_cast<int>(m_control_points.size());
  const double headHalf = static_cast<int>(m_seg_length * m_face_rect[2] / 400.0f);
  const double bodyHalf = m_height * 70.0 / 1440.0;
  for (int i = 0; i < n; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    const double g = cp.y < m_side_line_y ? headHalf : bodyHalf;
    double slope = 0.0, angle = 90.0;
    if (i > 0 && i < n - 1) {
      const ControlPoint_t& prev = m_control_points[i - 1];
      const ControlPoint_t& next = m_control_points[i + 1];
      angle = TangentDegrees(next.x - prev.x, next.y - prev.y);
      slope = std::tan((angle + 90.0) / 180.0 * boundary::kPi);
    }
    double x1, x2, y1, y2;
    const bool sloped = std::fabs(slope) < 100.0;
    if (sloped) {
      const double d = g / std::sqrt(slope * slope + 1.0);
      const double b = cp.y - slope * cp.x;
      x1 = cp.x - d;
      x2 = cp.x + d;
      y1 = b + slope * x1;
      y2 = b + slope * x2;
      cp.intercept = static_cast<float>(b);
    } else {
      slope = 9999.0;
      angle = 0.0;
      cp.intercept = 0.f;
      x1 = x2 = cp.x;
      y1 = cp.y - g;
      y2 = cp.y + g;
    }
    cp.slope = static_cast<float>(slope);
    cp.angle = static_cast<float>(angle);

    const double maxX = m_width - 1, maxY = m_height - 1;
    x1 = std::clamp(x1, 0.0, maxX);
    x2 = std::clamp(x2, 0.0, maxX);
    y1 = std::clamp(y1, 0.0, maxY);
    y2 = std::clamp(y2, 0.0, maxY);
    cp.xs = std::max(static_cast<int>(std::floor(std::min(x1, x2))) - 1, 0);
    cp.xe = std::min(static_cast<int>(std::ceil(std::max(x1, x2))) + 1, m_width - 1);
    if (!sloped) {
      cp.ys = static_cast<int>(y1);
      cp.ye = static_cast<int>(y2);
    } else if (slope > 0) {
      cp.ys = ClampY(static_cast<int>(std::floor(std::min(y1, y2))));
      cp.ye = ClampY(static_cast<int>(std::ceil(std::max(y1, y2))));
    } else {
      cp.ys = ClampY(static_cast<int>(std::ceil(std::max(y1, y2))));
      cp.ye = ClampY(static_cast<int>(std::floor(std::min(y1, y2))));
    }
    cp.xs_rel = cp.xs - m_face_cx;
    cp.ys_rel = cp.ys - m_face_cy;
    cp.xe_rel = cp.xe - m_face_cx;
    cp.ye_rel = cp.ye - m_face_cy;
  }
  return 1;
}

void CBoundaryMatting::get_SegParameters_side_hair() {
  const int half = static_cast<int>(m_face_rect[2] / 400.0f * 200.0f);
  for (ControlPoint_t& cp : m_control_points) {
    if (!InSideHairBand(cp)) continue;
    cp.slope = 0.f;
    cp.angle = 90.f;
    cp.intercept = static_cast<float>(cp.y);
    const int x1 = std::clamp(cp.x - half, 0, m_width - 1);
    const int x2 = std::clamp(cp.x + half, 0, m_width - 1);
    cp.xs = std::max(x1 - 1, 0);
    cp.xe = std::min(x2 + 1, m_width - 1);
    cp.ys = cp.ye = ClampY(cp.y);
    cp.xs_rel = cp.xs - m_face_cx;
    cp.ys_rel = cp.ys - m_face_cy;
    cp.xe_rel = cp.xe - m_face_cx;
    cp.ye_rel = cp.ye - m_face_cy;
  }
}

// Of the samples outside the mask, the split k divides them into those up to
// k and those from k on (k belongs to both); the split whose two groups are
// most even in colour wins, the first of equal ones.
void CBoundaryMatting::OtsuClassification(int index, unsigned char* mask, int start, int end, int* result) {
  if (!result) return;
  *result = -1;
  if (!mask || index < 0 || index >= static_cast<int>(m_control_points.size()) || end < start) return;
  const std::vector<SamplePoint_t>& s = m_control_points[index].samples;
  const int n = static_cast<int>(s.size());
  start = std::max(start, 0);
  end = std::min(end, n - 1);
  if (end < start) return;
  std::vector<char> outside(n);
  for (int k = 0; k < n; ++k)
    outside[k] = Inside(s[k].x, s[k].y) && mask[static_cast<size_t>(s[k].y) * m_width + s[k].x] == 0;
  double best = 99999.0;
  for (int k = start; k <= end; ++k) {
    if (!outside[k]) continue;
    const double cost = ClassCost(s, outside, 0, k) + ClassCost(s, outside, k, n - 1);
    if (cost < best) {
      best = cost;
      *result = k;
    }
  }
}

float CBoundaryMatting::get_Otsu2Ellipse_Totalerr(int cx, int cy, int a, int b) {
  if (m_control_points.empty()) return 0.f;
  if (a <= 0 || b <= 0) return -1.f;
  const double a2 = static_cast<double>(a) * a, b2 = static_cast<double>(b) * b;
  double err = 0.0;
  for (const ControlPoint_t& cp : m_control_points) {
    if (cp.y >= m_side_line_y) continue;
    if (cp.class_index < 0 || cp.class_index >= static_cast<int>(cp.samples.size())) continue;
    const SamplePoint_t& s = cp.samples[cp.class_index];
    if (s.x <= 0 || s.x >= m_width - 1 || s.y <= 0 || s.y >= m_height - 1) continue;
    const double dx = s.x - cx, dy = s.y - cy;
    err += std::fabs(dx * dx / a2 + dy * dy / b2 - 1.0);
  }
  return static_cast<float>(err);
}

// Grid search around the ellipse found so far: centre y, centre x, then the
// horizontal and vertical semi-axes, each on a coarse step.
void CBoundaryMatting::filter_ellipse() {
  if (!m_face_info) return;
  const int cx0 = m_ellipse_cx, cy0 = m_ellipse_cy, top = m_head_top_y;
  const int g = std::abs(Landmark(landmark::kRightFaceSide).x - cx0) + std::abs(Landmark(landmark::kLeftFaceSide).x - cx0);
  float best = 999999.f;
  for (int cy = std::max(cy0 - 20, top + 10); cy <= std::min(cy0 + 20, m_height - 1); cy += 5)
    for (int cx = std::max(cx0 - 20, 0); cx < std::min(cx0 + 20, m_width - 1); cx += 5)
      for (int a = std::max(g / 2 - 100, 10); a < g / 2 + 100; a += 10)
        for (int b = std::max(cy - top - 50, 10); b < cy - top + 50; b += 10) {
          const float err = get_Otsu2Ellipse_Totalerr(cx, cy, a, b);
          if (err < best) {
            best = err;
            m_ellipse_cx = cx;
            m_ellipse_cy = cy;
            m_ellipse_a = a;
            m_ellipse_b = b;
          }
        }
}
