// Arm and shoulder adjustment of the control chain (AdjustArmShoulderMask,
// run by the outline matching) and the wider shoulder search
// (ShoulderEnhancement, which nothing in the system calls).
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"
#include "humanseg/boundary/ColourPixel.h"

using namespace landmark;

namespace {

constexpr double kCos40 = 0.76604486;
constexpr double kSin40 = 0.64278716;

// Rotation of the chain points [from, to] about the pivot by `deg` degrees
// (+-40 with the fixed table values); y is kept inside the image, x is not.
void RotateRun(std::vector<ControlPoint_t>& chain, int from, int to, const ControlPoint_t& pivot, double deg,
               int height) {
  double c, s;
  if (deg == 40.0 || deg == -40.0) {
    c = kCos40;
    s = deg > 0 ? kSin40 : -kSin40;
  } else {
    c = std::cos(deg * boundary::kPi / 180.0);
    s = std::sin(deg * boundary::kPi / 180.0);
  }
  const int px = pivot.x, py = pivot.y;
  for (int i = from; i <= to; ++i) {
    const double dx = chain[i].x - px, dy = chain[i].y - py;
    chain[i].x = px + static_cast<int>(dx * c - dy * s);
    chain[i].y = std::clamp(py + static_cast<int>(dx * s + dy * c), 0, height - 1);
  }
}

double Degrees(double radians) { return radians * 180.0 / boundary::kPi; }

}  // namespace

// The parts of the chain below the lower lip and outside the cheeks are the
// arms; an arm line that falls too steeply is turned about its pivot towards
// the horizontal.
int CBoundaryMatting::AdjustArmShoulderMask(IplImage*, float*, face_frame_metadata_t*) {
  const int n = static_cast<int>(m_control_points.size());
  if (!m_face_info) {
    get_SegParameters();
    return 1;
  }
  if (m_shoulder_shift > 0) std::printf("shoulder shift=%d\n", m_shoulder_shift);
  const int y22 = Landmark(kLowerLip).y;
  const int x36 = Landmark(kLeftCheek).x, x37 = Landmark(kRightCheek).x;
  int L = -1, R = n, p = 0, q = n - 1;
  bool pivotLeft = false, rightSeen = false;
  for (int i = 0; i < n; ++i) {
    const ControlPoint_t& cp = m_control_points[i];
    if (cp.y <= y22) continue;
    if (cp.x < x36) {
      L = i;
      if (!pivotLeft && cp.slope > 0.7f) {
        p = i;
        pivotLeft = true;
      }
    }
    if (cp.x > x37) {
      if (!rightSeen) {
        R = i;
        rightSeen = true;
      } else if (i > R + 10 && cp.slope > -0.7f) {
        q = i;
        break;
      }
    }
  }

  if (m_shoulder_shift > 0 && p > 0) {
    const int dx = m_control_points[p].x - m_control_points[0].x;
    const int dy = m_control_points[p].y - m_control_points[0].y;
    // A vertical arm line (dx = 0) rising to the pivot is the steepest case.
    double deg = 0.0;
    if ((dx == 0 && dy < 0) || (dx != 0 && static_cast<double>(dy) / dx < -100.0)) {
      deg = 40.0;
    } else if (dx != 0) {
      const double a = -50.0 - Degrees(std::atan(static_cast<double>(dy) / dx));
      if (a > 0.0) deg = a;
    }
    if (deg != 0.0) RotateRun(m_control_points, 0, p - 1, m_control_points[p], deg, m_height);
  }
  if (q < n - 1) {
    const int dx = m_control_points[n - 1].x - m_control_points[q].x;
    const int dy = m_control_points[n - 1].y - m_control_points[q].y;
    double deg = 0.0;
    if ((dx == 0 && dy > 0) || (dx != 0 && static_cast<double>(dy) / dx > 100.0)) {
      deg = -40.0;
    } else if (dx != 0) {
      const double a = 50.0 - Degrees(std::atan(static_cast<double>(dy) / dx));
      if (a < 0.0) deg = a;
    }
    if (deg != 0.0) RotateRun(m_control_points, q + 1, n - 1, m_control_points[q], deg, m_height);
  }
  for (int i = 0; i < n; ++i) {
    if (i > L && i < R) continue;
    m_control_points[i].dx = m_control_points[i].x - m_face_cx;
    m_control_points[i].dy = m_control_points[i].y - m_face_cy;
  }
  get_SegParameters();
  return 1;
}

namespace {

struct Bgr {
  double b = 0, g = 0, r = 0;
  double Norm() const { return std::sqrt(b * b + g * g + r * r); }
};

Bgr MeanColour(const IplImage* colour, const std::vector<cv::Point>& line, int from, int to) {
  Bgr m;
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(line.size()) - 1);
  if (to < from) return m;
  for (int k = from; k <= to; ++k) {
    const unsigned char* p = boundary::ColourPixel(colour, line[k].x, line[k].y);
    m.b += p[0];
    m.g += p[1];
    m.r += p[2];
  }
  const double n = to - from + 1;
  m.b /= n;
  m.g /= n;
  m.r /= n;
  return m;
}

}  // namespace

// Searches a widened normal of every arm point for a strong edge with a
// background-like colour outside it and a different colour inside; chains the
// found points into lines per side and keeps the longest line; then smooths
// out isolated jumps near the chin line.
//
// Score of a candidate: |outer side - outer end stretch| - |inner side - outer
// side| (norms of mean colours); low when the outer side looks like the
// background and differs from the inner side.
int CBoundaryMatting::ShoulderEnhancement(IplImage* colour, float* magnitude, face_frame_metadata_t*) {
  const int n = static_cast<int>(m_control_points.size());
  if (!colour || !magnitude || colour->width != m_width || colour->height != m_height || colour->nChannels != 3)
    return 0;
  std::vector<cv::Point> work(n);
  for (int i = 0; i < n; ++i) work[i] = cv::Point(m_control_points[i].bx, m_control_points[i].by);

  int first = -1, last = -1;
  for (int i = 0; i < n; ++i)
    if (m_control_points[i].y <= m_chin_y + 20) {
      if (first < 0) first = i;
      last = i;
    }
  if (first <= 24 || n - 1 - last <= 24) return 0;

  const cv::Rect frame(0, 0, m_width, m_height);
  for (int i = 0; i < n; ++i) {
    if (i >= first && i <= last) continue;
    ControlPoint_t& cp = m_control_points[i];
    const double hx = (cp.xe - cp.xs) / 2.0, hy = (cp.ye - cp.ys) / 2.0;
    cp.xs = std::clamp(static_cast<int>(cp.xs - 1.15 * hx), 0, m_width - 2);
    cp.ys = std::clamp(static_cast<int>(cp.ys - 1.15 * hy), 0, m_height - 2);
    cp.xe = std::clamp(static_cast<int>(cp.xe + 1.15 * hx), 0, m_width - 2);
    cp.ye = std::clamp(static_cast<int>(cp.ye + 1.15 * hy), 0, m_height - 2);
    cp.slope = cp.xe != cp.xs ? static_cast<float>(cp.ye - cp.ys) / (cp.xe - cp.xs) : 9999.f;

    std::vector<cv::Point> line;
    cv::LineIterator it(cv::Size(m_width, m_height), cv::Point(cp.xs, cp.ys), cv::Point(cp.xe, cp.ye), 8);
    for (int k = 0; k < it.count; ++k, ++it) line.push_back(it.pos());
    const int len = static_cast<int>(line.size());
    if (len < 31) continue;
    const bool leftSide = cp.x < m_human_half_x;
    // The outer end of the segment is the one away from the body centre.
    const Bgr startEnd = MeanColour(colour, line, 0, 14), endEnd = MeanColour(colour, line, len - 15, len - 1);
    const Bgr& outerEnd = leftSide ? startEnd : endEnd;
    const double endDiff = std::fabs(startEnd.Norm() - endEnd.Norm());
    double best = 20000.0, bestSide = 0.0;
    int bestK = -1, previous = -100;
    for (int k = 15; k < len - 15; ++k) {
      const cv::Point pt = line[k];
      if (!frame.contains(pt)) continue;
      if (magnitude[static_cast<size_t>(pt.y) * m_width + pt.x] <= 80.f) continue;
      if (k - previous <= 9) continue;
      previous = k;
      if (pt.y <= m_chin_y + 20 || pt.y >= m_height - 5) continue;
      const Bgr before = MeanColour(colour, line, k - 15, k - 1), after = MeanColour(colour, line, k + 1, k + 15);
      const Bgr& outer = leftSide ? before : after;
      const Bgr& inner = leftSide ? after : before;
      const double side = std::fabs(inner.Norm() - outer.Norm());
      const double score = std::fabs(outer.Norm() - outerEnd.Norm()) - side;
      if (score < best) {
        best = score;
        bestSide = side;
        bestK = k;
      }
    }
    if (bestK >= 0 && endDiff > 30.0 && best < -30.0 && bestSide > 30.0) work[i] = line[bestK];
  }

  // Candidate lines per side: a point joins the first line whose last point
  // is within 24 pixels, or opens a new one (at most 8 a side).
  auto keepLongestLine = [&](int from, int to) {
    std::vector<std::vector<int>> lines;
    for (int i = from; i <= to; ++i) {
      bool joined = false;
      for (std::vector<int>& l : lines) {
        const cv::Point d = work[i] - work[l.back()];
        if (d.x * d.x + d.y * d.y <= 24 * 24) {
          l.push_back(i);
          joined = true;
          break;
        }
      }
      if (!joined && lines.size() < 8) lines.push_back({i});
    }
    const std::vector<int>* longest = nullptr;
    for (const std::vector<int>& l : lines)
      if (!longest || l.size() > longest->size()) longest = &l;
    if (!longest || longest->size() < 16) return;
    for (int i : *longest) {
      m_control_points[i].bx = work[i].x;
      m_control_points[i].by = work[i].y;
    }
  };
  keepLongestLine(0, first - 1);
  keepLongestLine(last + 1, n - 1);

  // Around the chin line: runs of points that jumped away from their
  // predecessor are pulled onto the straight line between their neighbours.
  const int from = std::max(first - 10, 1), to = std::min(last + 10, n - 1);
  std::vector<int> marks;
  for (int i = from; i <= to; ++i) {
    const int dx = std::abs(m_control_points[i].bx - m_control_points[i - 1].bx);
    const int dy = std::abs(m_control_points[i].by - m_control_points[i - 1].by);
    if (dx > 20 || dx + dy > 30) marks.push_back(i);
  }
  for (size_t m = 0; m + 1 < marks.size(); ++m) {
    const int a = marks[m], b = marks[m + 1];
    if (b - a > 5) break;
    const ControlPoint_t& p0 = m_control_points[a - 1];
    const ControlPoint_t& p1 = m_control_points[b];
    for (int i = a; i < b; ++i) {
      const double t = static_cast<double>(i - a + 1) / (b - a + 1);
      m_control_points[i].bx = static_cast<int>(p0.bx + t * (p1.bx - p0.bx));
      m_control_points[i].by = static_cast<int>(p0.by + t * (p1.by - p0.by));
    }
  }
  for (ControlPoint_t& cp : m_control_points) {
    cp.bx = ClampX(cp.bx);
    cp.by = ClampY(cp.by);
  }
  return 1;
}
