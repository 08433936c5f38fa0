// The later steps of CBoundaryMatting::HumanOutlineMatching: colour tests
// against the hair and skin colour, face protection, distances along the
// normals, their moving average and the smoothing of the connection points.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/BoundaryLog.h"
#include "humanseg/boundary/ColourPixel.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace landmark;

namespace {

// Moves the boundary point (bx, by) of the control points in several steps. Colour tests pull head
// and cheek points toward samples inside the initial mask, and another step uses the jaw landmarks
// and the mask edge to shield the face. ComputeDistances turns the points into signed lengths
// along their normals; MovingAverageDistances smooths these and has MoveAlongNormal turn them back
// into points, so the distances must be computed first. Smooth_Connection_Point works on bx
// directly, around the stored crossing indices. All steps share m_control_points, whose index
// order decides which points are neighbours.
struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const IplImage* image, int x, int y) {
  const unsigned char* p = boundary::ColourPixel(image, x, y);
  return {p[2], p[1], p[0]};
}

// Most frequent value; the lowest of equal counts.
int HistogramMode(const std::vector<int>& hist) {
  // A histogram without entries gives 0, because no count exceeds that of value 0.
  int best = 0;
  for (int v = 1; v < 256; ++v)
    if (hist[v] > hist[best]) best = v;
  return best;
}

// Normalises `w` to sum 1; false when its sum is not positive.
bool Normalise(std::vector<double>& w) {
  double sum = 0.0;
  for (double v : w) sum += v;
  // The negated test also turns away a NaN sum; `w` is then left undivided.
  if (!(sum > 0.0)) return false;
  for (double& v : w) v /= sum;
  return true;
}

}  // namespace

// Runs two passes over the same points: those above the middle line whose boundary pixel is not
// 255 in the mask. The first records a colour per point and collects the head colours for the hair
// median, the second compares the recorded colours with hair or skin and moves points to a
// weighted mean of their samples. The median needs the complete first pass, so the two cannot be
// merged.
void CBoundaryMatting::HairAndSkinRefinement() {
  const int n = static_cast<int>(m_control_points.size());
  auto maskAt = [&](int x, int y) { return m_online_human_mask[static_cast<size_t>(y) * m_width + x]; };
  auto looked = [&](const ControlPoint_t& cp) { return cp.y < m_mid_line_y && maskAt(cp.bx, cp.by) != 255; };

  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-6 ENABLE_FILTER_TOO_FAR");
  std::vector<int> hist_r(256, 0), hist_g(256, 0), hist_b(256, 0);
  // The -1 entries belong to skipped points. The second pass repeats the `looked` test before it
  // changes a point, so it does not read them.
  std::vector<Rgb> listed(n, Rgb{-1, -1, -1});
  int counted = 0;
  for (int i = 0; i < n; ++i) {
    const ControlPoint_t& cp = m_control_points[i];
    if (!looked(cp)) continue;
    if (cp.y < m_side_line_y) {
      // Head points are judged by the pixel at (colour_x, colour_y), points from the side line
      // down by the pixel at the boundary point itself.
      listed[i] = PixelAt(m_src_img, cp.colour_x, cp.colour_y);
      ++hist_r[listed[i].r];
      ++hist_g[listed[i].g];
      ++hist_b[listed[i].b];
      ++counted;
    } else {
      listed[i] = PixelAt(m_src_img, cp.bx, cp.by);
    }
  }
  m_hair_median[0] = QuickMedian(hist_r.data(), 256, counted);
  m_hair_median[1] = QuickMedian(hist_g.data(), 256, counted);
  m_hair_median[2] = QuickMedian(hist_b.data(), 256, counted);
  m_hair_median_bgr[0] = m_hair_median[2];
  m_hair_median_bgr[1] = m_hair_median[1];
  m_hair_median_bgr[2] = m_hair_median[0];

  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-7 ENABLE_REFINE_CHEEK_TOO_FAR");
  std::fill(hist_r.begin(), hist_r.end(), 0);
  std::fill(hist_g.begin(), hist_g.end(), 0);
  std::fill(hist_b.begin(), hist_b.end(), 0);
  const int fx = m_face_rect[0], fy = m_face_rect[1], fw = m_face_rect[2], fh = m_face_rect[3];
  // The face rectangle's middle third, cut to the image.
  for (int y = fy + fh / 3; y < fy + 2 * fh / 3; y += 2) {
    if (y < 0 || y >= m_height) continue;
    // With fw = 300, x runs from fx + 100 to fx + 198. Steps of two in both directions read about
    // a quarter of the pixels, enough for a mode.
    for (int x = fx + fw / 3; x < fx + 2 * fw / 3; x += 2) {
      if (x < 0 || x >= m_width) continue;
      const Rgb c = PixelAt(m_src_img, x, y);
      ++hist_r[c.r];
      ++hist_g[c.g];
      ++hist_b[c.b];
    }
  }
  // If the middle third lies outside the image, the histograms stay empty and the skin colour
  // becomes 0, 0, 0.
  const Rgb skin{HistogramMode(hist_r), HistogramMode(hist_g), HistogramMode(hist_b)};

  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-8 REFINE_TOO_FAR");
  for (int i = 0; i < n; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    if (!looked(cp) || cp.samples.empty()) continue;
    double sigma;
    if (cp.y < m_side_line_y) {
      const int l1 = std::abs(m_hair_median[0] - listed[i].r) + std::abs(m_hair_median[1] - listed[i].g) +
                     std::abs(m_hair_median[2] - listed[i].b);
      // Hair 40, 30, 20 against a recorded 120, 100, 90 gives 80 + 70 + 70 = 220, so the point is
      // moved; at 200 or less it stays.
      if (l1 <= 200) continue;
      sigma = 100.0;
    } else {
      const int l1 = std::abs(skin.r - listed[i].r) + std::abs(skin.g - listed[i].g) + std::abs(skin.b - listed[i].b);
      // A cheek point that already looks like skin hardly moves: at sigma 5 a sample 10 pixels
      // away weighs exp(-2), about 0.14 of the peak, while at sigma 50 it weighs about 0.98.
      sigma = l1 > 100 ? 50.0 : 5.0;
    }
    const size_t count = cp.samples.size();
    std::vector<double> pos(count), inMask(count);
    for (size_t j = 0; j < count; ++j) {
      const SamplePoint_t& s = cp.samples[j];
      const double d2 = static_cast<double>(s.y - cp.by) * (s.y - cp.by) + static_cast<double>(s.x - cp.bx) * (s.x - cp.bx);
      // The divisor is equal for the samples of one point and cancels in Normalise. With sigma 5
      // the exponential underflows to 0 for samples some 200 pixels away.
      pos[j] = std::exp(-0.5 * d2 / (sigma * sigma)) / (sigma * 2.5066272160016134);
      inMask[j] = m_online_human_mask_init[static_cast<size_t>(s.y) * m_width + s.x] / 255.0;
    }
    // A normal lying wholly outside the initial mask gives no weight: the
    // boundary point stays.
    if (!Normalise(pos) || !Normalise(inMask)) continue;
    for (size_t j = 0; j < count; ++j) pos[j] *= inMask[j];
    // The product sums to 0 when no sample has both weights above 0; the point then stays too.
    if (!Normalise(pos)) continue;
    double nx = 0.0, ny = 0.0;
    for (size_t j = 0; j < count; ++j) {
      nx += pos[j] * cp.samples[j].x;
      ny += pos[j] * cp.samples[j].y;
    }
    // The mean is truncated to a whole pixel: x = 100 and 104 with weights 0.6 and 0.4 give 101.6
    // and so 101.
    cp.bx = ClampX(static_cast<int>(nx));
    cp.by = ClampY(static_cast<int>(ny));
  }
}

// Ties the moved boundary point back to its nearest sample. get_Otsu2Ellipse_Totalerr reads
// class_index for the ellipse error, so this has to run after the points have moved and before
// such a fit.
void CBoundaryMatting::FindRefinedClassIndices() {
  for (ControlPoint_t& cp : m_control_points) {
    if (cp.y >= m_side_line_y || cp.samples.empty()) continue;
    // A squared distance, so samples up to 316 pixels away qualify; if none does, class_index
    // keeps its earlier value. The strict comparison lets the first of equally near samples win.
    int best = 99999;
    for (size_t k = 0; k < cp.samples.size(); ++k) {
      const int dx = cp.samples[k].x - cp.bx, dy = cp.samples[k].y - cp.by;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        cp.class_index = static_cast<int>(k);
      }
    }
  }
}

// Keeps the face inside: below the jaw landmarks the boundary is not allowed
// inside them, and above, a boundary point that fell inside the person mask is
// moved back to the mask edge along its normal.
void CBoundaryMatting::ProtectHeadFaceByMask(face_frame_metadata_t*) {
  if (!m_face_info || !m_online_human_mask) return;
  const fpf_point& leftJaw = Landmark(kLeftJaw);
  const fpf_point& rightJaw = Landmark(kRightJaw);
  const int n = static_cast<int>(m_control_points.size());
  auto maskAt = [&](const SamplePoint_t& s) { return m_online_human_mask[static_cast<size_t>(s.y) * m_width + s.x]; };
  auto flips = [&](const ControlPoint_t& cp, int k) {
    // Only a direct step between 0 and 255 counts as an edge; a pair with a value in between is
    // passed over.
    const unsigned char a = maskAt(cp.samples[k]), b = maskAt(cp.samples[k + 1]);
    return (a == 0 && b == 255) || (a == 255 && b == 0);
  };
  for (int i = 0; i < n; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    if (cp.y >= m_chin_y) continue;
    // The clamp has to come before the mask lookup below, which indexes with bx and by.
    cp.bx = ClampX(cp.bx);
    cp.by = ClampY(cp.by);
    const bool right = RightOfCrest(i);
    if (right && cp.y >= rightJaw.y) {
      cp.bx = std::max(cp.bx, rightJaw.x);
    } else if (!right && (cp.y >= leftJaw.y || (i == m_head_crest_index && cp.y >= rightJaw.y))) {
      cp.bx = std::min(cp.bx, leftJaw.x);
    } else if (m_online_human_mask[static_cast<size_t>(cp.by) * m_width + cp.bx] == 255) {
      const int count = static_cast<int>(cp.samples.size());
      int take = -1;
      if (std::fabs(cp.slope) <= 100.f && right) {
        // With mask values 0, 0, 255, 255, 0 along the samples, this scan starts at the far end,
        // finds the pair 3, 4 and takes 4. The forward scan below finds the pair 1, 2 and takes 1.
        // Both end on the outside pixel of the pair.
        for (int k = count - 2; k >= 0 && take < 0; --k)
          if (flips(cp, k)) take = k + 1;
      } else {
        for (int k = 0; k + 1 < count && take < 0; ++k)
          if (flips(cp, k)) take = k;
      }
      if (take >= 0) {
        cp.bx = cp.samples[take].x;
        cp.by = cp.samples[take].y;
      }
    }
    cp.bx = ClampX(cp.bx);
    cp.by = ClampY(cp.by);
  }
}

// Measures from the left segment end (xs, ys) for points right of the crest and from the right end
// (xe, ye) for the others. MoveAlongNormal starts from the same ends, so the choice must stay
// identical in both.
void CBoundaryMatting::ComputeDistances() {
  const int y34 = Landmark(kLeftJaw).y, y35 = Landmark(kRightJaw).y;
  const int n = static_cast<int>(m_control_points.size());
  for (int i = 0; i < n; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    if (RightOfCrest(i)) {
      cp.distance = static_cast<float>(std::hypot(cp.bx - cp.xs, cp.by - cp.ys));
      // hypot has no sign, so a point beyond the end is marked here: xs = 400 and bx = 390 at
      // equal height give -10.
      if (cp.bx < cp.xs && cp.y >= y35) cp.distance = -cp.distance;
    } else {
      cp.distance = static_cast<float>(std::hypot(cp.bx - cp.xe, cp.by - cp.ye));
      if (cp.bx > cp.xe && cp.y >= y34) cp.distance = -cp.distance;
    }
  }
}

namespace {

// Mean of the members whose relative difference to the plain mean is below
// 0.2; the plain mean when there are none (or the mean is 0).
double RobustMean(const std::vector<double>& members, double plain) {
  if (plain == 0.0) return plain;
  // Members 100, 100, 100, 160 have the plain mean 115; 160 is off by 0.39 of it and drops out,
  // which leaves 100.
  double sum = 0.0;
  int count = 0;
  for (double d : members)
    if (std::fabs(d - plain) / std::fabs(plain) < 0.2) {
      sum += d;
      ++count;
    }
  return count > 0 ? sum / count : plain;
}

double PlainMean(const std::vector<double>& members) {
  if (members.empty()) return 0.0;
  double sum = 0.0;
  for (double d : members) sum += d;
  return sum / members.size();
}

}  // namespace

// A windowed mean of the distances along the chain within three bands (the
// head above the side line, the sides down to the jaw landmark, and below it);
// windows end at the crossings so that the bands do not mix.
void CBoundaryMatting::MovingAverageDistances() {
  const int n = static_cast<int>(m_control_points.size());
  const int y34 = Landmark(kLeftJaw).y, y35 = Landmark(kRightJaw).y;
  auto zOf = [&](int i) { return RightOfCrest(i) ? y35 : y34; };
  enum Band { kHead, kSide, kBelow };
  auto bandOf = [&](int i) {
    const int y = m_control_points[i].y;
    if (y < m_side_line_y) return kHead;
    return y > zOf(i) ? kBelow : kSide;
  };
  // A negative crossing index means that there is none.
  auto near = [](int cross, int i) { return cross >= 0 && std::abs(i - cross) <= 6; };

  // Results are kept apart so that later windows still read unsmoothed distances.
  std::vector<double> filtered(n, 0.0);
  for (int i = 0; i < n; ++i) {
    int lo = i - 7, hi = i + 7;
    const Band band = bandOf(i);
    bool robust = true;
    if (band == kHead) {
      // With the crossing at 40 and i = 43 the window shrinks from 36..50 to 40..50.
      if (near(m_side_cross_up, i))
        lo = m_side_cross_up;
      else if (near(m_side_cross_down, i))
        hi = m_side_cross_down;
    } else if (band == kBelow) {
      // Distances can be negative here, so members may cancel out and a limit relative to their
      // mean would say little.
      robust = false;
      if (i > 7) {
        if (near(m_chin_cross_up, i))
          hi = m_chin_cross_up;
        else if (near(m_chin_cross_down, i))
          lo = m_chin_cross_down;
        else if (i == n - 1)
          lo = i - 7;
      }
    } else {
      // The first match wins when two crossings lie within 6 places of i.
      if (near(m_chin_cross_up, i))
        lo = m_chin_cross_up;
      else if (near(m_side_cross_up, i))
        hi = m_side_cross_up;
      else if (near(m_side_cross_down, i))
        lo = m_side_cross_down;
      else if (near(m_chin_cross_down, i))
        hi = m_chin_cross_down;
      robust = m_control_points[i].y != zOf(i);
    }
    std::vector<double> members;
    for (int j = std::max(lo, 0); j <= std::min(hi, n - 1); ++j) {
      const int y = m_control_points[j].y;
      // Side members lie strictly between the two lines, so a point exactly on either line is
      // smoothed from its neighbours without counting itself.
      const bool same = band == kSide ? (y > m_side_line_y && y < zOf(j)) : bandOf(j) == band;
      if (same) members.push_back(m_control_points[j].distance);
    }
    const double plain = PlainMean(members);
    filtered[i] = robust ? RobustMean(members, plain) : plain;
  }
  for (int i = 0; i < n; ++i) {
    // The cast drops the fraction toward zero: 12.9 becomes 12 and -3.7 becomes -3.
    m_control_points[i].distance = static_cast<float>(static_cast<int>(filtered[i]));
    MoveAlongNormal(i);
  }
}

// Rebuilds the boundary point from its distance, adding the offset to the left end or subtracting
// it from the right end. At angle 0 and distance 30, xs = 400 gives 430 and xe = 200 gives 170.
void CBoundaryMatting::MoveAlongNormal(int i) {
  ControlPoint_t& cp = m_control_points[i];
  const double theta = NormalAngleRadians(cp);
  const int d = static_cast<int>(cp.distance);
  const int ox = static_cast<int>(d * std::cos(theta)), oy = static_cast<int>(d * std::sin(theta));
  if (RightOfCrest(i)) {
    cp.bx = ClampX(cp.xs + ox);
    cp.by = ClampY(cp.ys + oy);
  } else {
    cp.bx = ClampX(cp.xe - ox);
    cp.by = ClampY(cp.ye - oy);
  }
}

// Evens out the boundary around the side-line crossings (where the head part
// meets the body sides) and keeps the sides below the chin from bulging inwards.
void CBoundaryMatting::Smooth_Connection_Point() {
  const int n = static_cast<int>(m_control_points.size());
  // 5 points either side at height 1440, 2 at 720; below 288 it is 0 and a point is averaged with
  // itself alone.
  const int half = m_height * 5 / 1440;
  auto smoothAround = [&](int cross, int from, int to) {
    if (cross < 0) return;
    for (int g = from; g <= to; ++g) {
      const int c = cross + g;
      if (c < 0 || c >= n) continue;
      long sum = 0;
      int count = 0;
      for (int j = std::max(c - half, 0); j <= std::min(c + half, n - 1); ++j) {
        const int bx = m_control_points[j].bx;
        if (bx < 0 || bx > m_width - 1) continue;
        sum += bx;
        ++count;
      }
      // Written in place, so points already smoothed feed the windows of the following ones.
      if (count > 0) m_control_points[c].bx = static_cast<int>(sum / count);
    }
  };
  const bool landscape = m_height < m_width;
  const int shortReach = m_height * 4 / 1440, longReach = m_height * 10 / 1440;
  if (landscape) {
    smoothAround(m_side_cross_up, -10, 10);
    smoothAround(m_side_cross_down, -10, 10);
  } else {
    // The head lies after the upward crossing and before the downward one, so the longer reach
    // falls on the head side both times.
    smoothAround(m_side_cross_up, -shortReach, longReach);
    smoothAround(m_side_cross_down, -longReach, shortReach);
  }

  const bool upValid = m_chin_cross_up >= 0 && m_chin_cross_up < n;
  const bool downValid = m_chin_cross_down >= 0 && m_chin_cross_down < n;
  for (int i = 1; i < n - 1; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    if (cp.y < m_chin_y) continue;
    // With bx = 300 at the crossing, an earlier point at 320 is pulled to 300 and one at 280
    // stays; the other side mirrors this.
    if (upValid && i < m_chin_cross_up) cp.bx = std::min(cp.bx, m_control_points[m_chin_cross_up].bx);
    if (downValid && i > m_chin_cross_down) cp.bx = std::max(cp.bx, m_control_points[m_chin_cross_down].bx);
  }
}
