// CBoundaryMatting::HumanOutlineMatching: gradients, the control chain's
// preparation, sampling along the normals and the colour split of the head
// part. The later steps (hair and skin colour tests, face protection, the
// moving average) are in OutlineRefine.cc.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/BoundaryGradient.h"
#include "humanseg/boundary/BoundaryLog.h"
#include "humanseg/boundary/ColourPixel.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace landmark;

namespace {

// Steps are a fiftieth of the normal's length, and the two end samples are placed exactly on the
// segment's ends.
constexpr int kSegSamples = 50;

}  // namespace

// Fills the planes that MakeSample later reads at each sample position: smoothed gray, magnitude,
// angle and the magnitude scaled by the image's largest.
void CBoundaryMatting::Gradient::Compute(const IplImage* colour) {
  const cv::Mat src = cv::cvarrToMat(colour);
  cv::cvtColor(src, gray, cv::COLOR_BGR2GRAY);
  cv::GaussianBlur(gray, gray, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
  cv::Mat sx, sy, ax, ay;
  cv::Sobel(gray, sx, CV_16S, 1, 0, 3);
  cv::Sobel(gray, sy, CV_16S, 0, 1, 3);
  // Taking absolute values folds all directions into 0..90 degrees and caps each derivative at
  // 255, so a magnitude cannot exceed about 361.
  cv::convertScaleAbs(sx, ax);
  cv::convertScaleAbs(sy, ay);
  width = gray.cols;
  const size_t n = static_cast<size_t>(gray.rows) * gray.cols;
  magnitude.assign(n, 0.f);
  angle.assign(n, 0.f);
  float largest = -1.f;
  for (int y = 0; y < gray.rows; ++y) {
    const unsigned char* gxRow = ax.ptr<unsigned char>(y);
    const unsigned char* gyRow = ay.ptr<unsigned char>(y);
    for (int x = 0; x < gray.cols; ++x) {
      // Derivatives below 10 count as noise and become 0, so a magnitude is either 0 or at least
      // 10.
      const int gx = gxRow[x] < 10 ? 0 : gxRow[x];
      const int gy = gyRow[x] < 10 ? 0 : gyRow[x];
      const size_t i = static_cast<size_t>(y) * gray.cols + x;
      magnitude[i] = std::sqrt(static_cast<float>(gx * gx + gy * gy));
      // Without a horizontal derivative the direction is vertical (90), and
      // without any gradient it is taken as 0.
      if (gx != 0)
        angle[i] = static_cast<float>(std::atan(static_cast<double>(gy) / gx) / boundary::kPi * 180.0);
      else
        angle[i] = gy != 0 ? 90.f : 0.f;
      largest = std::max(largest, magnitude[i]);
    }
  }
  normalised.create(gray.rows, gray.cols, CV_8UC1);
  for (int y = 0; y < gray.rows; ++y) {
    unsigned char* row = normalised.ptr<unsigned char>(y);
    for (int x = 0; x < gray.cols; ++x) {
      const float m = magnitude[static_cast<size_t>(y) * gray.cols + x];
      // A flat image has a largest magnitude of 0 and would divide by zero. Otherwise the result
      // is truncated: 50 against a largest of 200 gives 63.
      row[x] = largest > 0.f ? static_cast<unsigned char>(m / largest * 255.f) : 0;
    }
  }
}

// Keeps allocation and OpenCV exceptions away from the caller: the buffers are released and 0 is
// returned, after which this object can match nothing more.
int CBoundaryMatting::HumanOutlineMatching(IplImage* colour, unsigned char* mask, face_frame_metadata_t* faces) {
  try {
    return RunOutlineMatching(colour, mask, faces);
  } catch (const std::bad_alloc&) {
  } catch (const cv::Exception&) {
  }
  BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  FreeResource();
  return 0;
}

int CBoundaryMatting::RunOutlineMatching(IplImage* colour, unsigned char* mask, face_frame_metadata_t* faces) {
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-1 Get Gradient");
  if (!m_src_img || !m_online_human_mask || !mask || !boundary::UsableColour(colour, m_width, m_height)) {
    BM_LOGE("[HumanOutlineMatching] released object or unusable input, nothing matched");
    return 0;
  }
  const size_t w = static_cast<size_t>(m_width);
  // Repeats row height - 3 in the caller's mask over the last two rows, before the copy below is
  // taken, so both hold the same bottom edge.
  for (int y = m_height - 2; y < m_height; ++y) std::memcpy(mask + y * w, mask + (m_height - 3) * w, w);
  // Freeing the previous copy first keeps a repeated call from leaking it.
  std::free(m_online_human_mask_init);
  m_online_human_mask_init = static_cast<unsigned char*>(std::malloc(Pixels()));
  if (!m_online_human_mask_init) {
    BM_LOGE("[HumanOutlineMatching] malloc m_online_human_mask_init failed!\n");
    FreeResource();
    return 0;
  }
  std::memcpy(m_online_human_mask_init, mask, Pixels());

  Gradient grad;
  grad.Compute(m_src_img);
  // Without a face there is nothing to place the chain against; the call still counts as a
  // success, with the mask copy kept and the control points untouched.
  if (!faces || faces->number_of_faces < 1 || !m_face_info) {
    BM_LOGE("HumanOutlineMatching HumanOutlineMatching()- Free Memory end");
    return 1;
  }

  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-2 Prepare Control Point");
  // Has to precede PrepareControlPoints, which rebuilds absolute positions from the offsets
  // relative to the face and would otherwise miss any offsets changed here.
  AdjustArmShoulderMask(colour, grad.magnitude.data(), faces);
  PrepareControlPoints();
  // The crest is described by a pair of neighbouring points, so FindHeadCrest needs at least two.
  if (m_control_points.size() < 2) {
    BM_LOGE("HumanOutlineMatching control chain of %d points, nothing to match",
            static_cast<int>(m_control_points.size()));
    BM_LOGE("HumanOutlineMatching HumanOutlineMatching()- Free Memory end");
    return 1;
  }
  FindHeadCrest();
  FindCrossings();

  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-3 Prepare Seg Sample");
  PrepareSegSamples(colour, grad);
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-4 Otsu Segmentation");
  OtsuSegmentation();
  HairAndSkinRefinement();
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-9 Find refine too far result idx on seg");
  FindRefinedClassIndices();
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-10 ENABLE_PROTECT_HEAD()");
  ProtectHeadFaceByMask(faces);
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-11 Compute distance");
  ComputeDistances();
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-12 MA filtering ");
  MovingAverageDistances();
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-13 Final Protect Face and Head");
  // Averaging the distances can move boundary points again, so the protection applied before it
  // has to be repeated on the averaged result.
  ProtectHeadFaceByMask(faces);
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-14 Smooth_Connection_Point()");
  Smooth_Connection_Point();
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-14 Smooth_Connection_Point() END");

  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()- Free Memory");
  for (int k = 1; k <= 8; ++k) BM_LOGE("HumanOutlineMatching HumanOutlineMatching()- Free Memory%d", k);
  BM_LOGE("HumanOutlineMatching HumanOutlineMatching()- Free Memory end");
  return 1;
}

// Points are kept relative to the face centre; those that left the image (the
// arm rotation does not keep x inside) drop out of the chain.
void CBoundaryMatting::PrepareControlPoints() {
  // Runs from the back so that erasing a point does not shift the indices still to be visited.
  for (int i = static_cast<int>(m_control_points.size()) - 1; i >= 0; --i) {
    ControlPoint_t& cp = m_control_points[i];
    cp.x = m_face_cx + cp.dx;
    cp.y = m_face_cy + cp.dy;
    if (!Inside(cp.x, cp.y)) {
      m_control_points.erase(m_control_points.begin() + i);
      continue;
    }
    // Segment ends are clamped instead of dropped, so a normal near the border becomes shorter but
    // stays usable.
    cp.xs = ClampX(m_face_cx + cp.xs_rel);
    cp.ys = ClampY(m_face_cy + cp.ys_rel);
    cp.xe = ClampX(m_face_cx + cp.xe_rel);
    cp.ye = ClampY(m_face_cy + cp.ye_rel);
  }
}

// The crest is where the tangent turns from rising (angle <= 0) to falling
// (angle > 0) around the topmost point.
void CBoundaryMatting::FindHeadCrest() {
  const int n = static_cast<int>(m_control_points.size());
  int top = 0;
  for (int i = 1; i < n; ++i)
    if (m_control_points[i].y < m_control_points[top].y) top = i;
  int a = -1, b = -1;
  // With angles -20, -5, 3, 30 and the topmost point at index 1, the search goes forward and finds
  // the pair 1 and 2. The crest index becomes 1, so points from index 2 on count as right of the
  // crest.
  if (m_control_points[top].angle <= 0.f) {
    for (int j = top + 1; j < n; ++j)
      if (m_control_points[j].angle > 0.f) {
        a = j - 1;
        b = j;
        break;
      }
  } else {
    for (int j = top - 1; j >= 0; --j)
      if (m_control_points[j].angle <= 0.f) {
        a = j;
        b = j + 1;
        break;
      }
  }
  // With no change of sign the first two points stand in, which makes every point after index 0
  // count as right of the crest.
  if (a < 0) {
    BM_LOGE("Caution: There is problem finding m_human_half_x. Please check!");
    a = 0;
    b = 1;
  }
  m_head_crest_index = a;
  m_human_half_x = (m_control_points[a].x + m_control_points[b].x) / 2;
}

// Both directions store the point just above the line. For a chin line at 400 and y values 410,
// 390, 380, 405, the upward crossing is index 1 and the downward one index 2. A later crossing
// overwrites an earlier one, and a line that is not crossed leaves its index unchanged.
void CBoundaryMatting::FindCrossings() {
  for (size_t i = 1; i < m_control_points.size(); ++i) {
    const int y0 = m_control_points[i - 1].y, y1 = m_control_points[i].y;
    const int idx = static_cast<int>(i);
    if (y0 >= m_chin_y && y1 < m_chin_y) m_chin_cross_up = idx;
    if (y0 < m_chin_y && y1 >= m_chin_y) m_chin_cross_down = idx - 1;
    if (y0 >= m_side_line_y && y1 < m_side_line_y) m_side_cross_up = idx;
    if (y0 < m_side_line_y && y1 >= m_side_line_y) m_side_cross_down = idx - 1;
  }
}

// Turns the tangent by 90 degrees and folds the result into -90..90, so the cosine is not negative
// and steps lead from the start towards larger x. A tangent of 30 gives 120, folded to -60.
float CBoundaryMatting::NormalAngleRadians(const ControlPoint_t& cp) const {
  double deg = cp.angle + 90.0;
  if (deg > 90.0) deg -= 180.0;
  return static_cast<float>(deg / 180.0 * boundary::kPi);
}

SamplePoint_t CBoundaryMatting::MakeSample(IplImage* colour, const Gradient& grad, int x, int y, int xs, int ys,
                                           bool bgr) const {
  SamplePoint_t s;
  // Clamping comes before the lookups, so the plane and pixel reads stay inside the image; dx and
  // dy are measured from the clamped position too.
  s.x = ClampX(x);
  s.y = ClampY(y);
  const size_t i = static_cast<size_t>(s.y) * grad.width + s.x;
  s.gray = grad.gray.ptr<unsigned char>(s.y)[s.x];
  s.magnitude = grad.magnitude[i];
  s.grad_angle = grad.angle[i];
  s.norm_magnitude = grad.normalised.ptr<unsigned char>(s.y)[s.x];
  const unsigned char* px = boundary::ColourPixel(colour, s.x, s.y);
  s.c0 = bgr ? px[0] : px[2];
  s.c1 = px[1];
  s.c2 = bgr ? px[2] : px[0];
  s.dx = s.x - xs;
  s.dy = s.y - ys;
  return s;
}

// Fifty samples from one end of the normal to the other; the list runs from
// the start point to the end point right of the crest (sloped normals) and
// the other way round elsewhere, so it goes from inside to outside.
void CBoundaryMatting::PrepareSegSamples(IplImage* colour, const Gradient& grad) {
  const int n = static_cast<int>(m_control_points.size());
  for (int i = 0; i < n; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    const double len = std::hypot(cp.xe - cp.xs, cp.ye - cp.ys);
    const double step = len / kSegSamples;
    const double theta = NormalAngleRadians(cp);
    const double ct = std::cos(theta), st = std::sin(theta);
    const bool vertical = std::fabs(cp.slope) >= 100.f;
    const bool forward = !vertical && RightOfCrest(i);
    // Inner samples lie k + 1 steps from the start: on a normal 100 pixels long the step is 2, so
    // k = 1 lands 4 pixels along and k = 48 lands at 98.
    auto position = [&](int k) {
      if (k == 0) return cvPoint(cp.xs, cp.ys);
      if (k == kSegSamples - 1) return cvPoint(cp.xe, cp.ye);
      if (vertical) return cvPoint(cp.xs, cp.ys + static_cast<int>((k + 1) * step));
      return cvPoint(cp.xs + static_cast<int>((k + 1) * step * ct), cp.ys + static_cast<int>((k + 1) * step * st));
    };

    Release_1DVectorMemory(cp.samples);
    cp.samples.reserve(kSegSamples);
    SamplePoint_t best, matchedSlot;
    float bestMag = -1.f, matchedMag = -1.f;
    bool found = false, matched = false;
    for (int j = 0; j < kSegSamples; ++j) {
      // Only the visiting order changes here; position(k) itself is counted from the start point.
      const int k = forward ? j : kSegSamples - 1 - j;
      const CvPoint p = position(k);
      const SamplePoint_t s = MakeSample(colour, grad, p.x, p.y, cp.xs, cp.ys, !vertical);
      cp.samples.push_back(s);
      // The strict comparison keeps the first of equally strong samples, the one nearest the front
      // of the list.
      if (s.magnitude > bestMag) {
        best = s;
        bestMag = s.magnitude;
        if (bestMag > 10.f) found = true;
      }
      if (s.magnitude > matchedMag) {
        if (std::fabs(cp.angle - s.grad_angle) < 10.f) {
          matchedSlot = s;
          matchedMag = s.magnitude;
          matched = true;
        } else {
          // Until an aligned sample turns up, the slot follows the strongest one so far, so bx and
          // by have a position even when nothing aligns.
          matchedSlot = best;
        }
      }
    }
    if (!found) ExtendSearch(cp, colour, grad, i, bestMag, best, matchedSlot, matched);
    cp.best = best;
    cp.chosen = matched ? matchedSlot : best;
    cp.bx = ClampX(matchedSlot.x);
    cp.by = ClampY(matchedSlot.y);
  }
}

// A normal without any edge stronger than 10 is searched beyond its ends,
// towards where the body continues; the first strong enough sample is taken.
void CBoundaryMatting::ExtendSearch(ControlPoint_t& cp, IplImage* colour, const Gradient& grad, int index,
                                    float bestMag, SamplePoint_t& best, SamplePoint_t& matchedSlot, bool& matched) {
  const double step = std::hypot(cp.xe - cp.xs, cp.ye - cp.ys) / kSegSamples;
  const double theta = NormalAngleRadians(cp);
  const double ct = std::cos(theta), st = std::sin(theta);
  const bool vertical = std::fabs(cp.slope) >= 100.f;
  bool taken = false;
  // Returns false only at the image border; success is reported through taken. Weak samples are
  // appended as well, so the list may grow beyond fifty and later steps must go by its size.
  auto tryPoint = [&](int x, int y) {
    if (!Inside(x, y)) return false;  // the search stops at the image border
    const SamplePoint_t s = MakeSample(colour, grad, x, y, cp.xs, cp.ys, !vertical);
    cp.samples.push_back(s);
    if (s.magnitude > bestMag && s.magnitude > 10.f) {
      best = s;
      matchedSlot = s;
      matched = true;
      taken = true;
    }
    return true;
  };
  // Walks away from the start point on the side opposite the end. For a level normal from x = 100
  // to 150 the step is 1, so k = 50 tests x = 100 and k = 1 tests x = 51.
  auto backward = [&] {
    for (int k = kSegSamples; k >= 1 && !taken; --k) {
      const int x = cp.xs - (cp.xe - cp.xs) + static_cast<int>(k * step * ct);
      const int y = cp.ys - (cp.ye - cp.ys) + static_cast<int>(k * step * st);
      if (!tryPoint(x, y)) break;
    }
  };
  if (vertical) {
    // Above the chin line a vertical normal is not extended; from there on the search goes
    // downwards from its lower end.
    if (cp.y < m_chin_y) return;
    const int from = std::max(cp.ys, cp.ye);
    for (int k = 0; k < kSegSamples && !taken; ++k)
      if (!tryPoint(cp.xs, from + static_cast<int>((k + 1) * step))) break;
    return;
  }
  if (RightOfCrest(index)) {
    if (cp.y >= Landmark(kRightJaw).y) backward();
    return;
  }
  // Left of the crest the search first continues past the end point, and turns to the far side of
  // the start only if that found nothing.
  if (cp.y >= Landmark(kLeftJaw).y) {
    for (int k = 0; k < kSegSamples && !taken; ++k) {
      const int x = cp.xe + static_cast<int>((k + 1) * step * ct);
      const int y = cp.ye + static_cast<int>((k + 1) * step * st);
      if (!tryPoint(x, y)) break;
    }
  }
  if (!taken && cp.y >= Landmark(kRightJaw).y) backward();
}

// The head part above the side line: along each normal, the samples outside
// the construction mask are split into two groups of even colour, and the
// split is checked against a head ellipse fitted to the splits.
void CBoundaryMatting::OtsuSegmentation() {
  // OtsuClassification receives this copy, so nothing it writes there reaches the construction
  // mask.
  std::vector<unsigned char> work(m_online_human_mask, m_online_human_mask + Pixels());
  m_head_top_ratio = static_cast<float>(m_head_top_y) / static_cast<float>(m_height);
  auto insideAt = [&](const SamplePoint_t& s) { return work[static_cast<size_t>(s.y) * m_width + s.x] != 0; };

  const int count = static_cast<int>(m_control_points.size());
  for (int i = 0; i < count; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    cp.range_start = cp.range_end = -1;
    cp.state = 0;
    // Points at or below the side line keep state 0 and an empty range.
    if (cp.y >= m_side_line_y || cp.samples.empty()) continue;
    const int n = static_cast<int>(cp.samples.size());
    int t = -1;
    for (int k = 0; k + 1 < n; ++k) {
      const bool a = insideAt(cp.samples[k]), b = insideAt(cp.samples[k + 1]);
      if (a != b) {
        // Picks the sample on the person's side of the first change, whichever way the list
        // crosses it.
        t = a ? k : k + 1;
        break;
      }
    }
    // If the mask never changes along the normal, the range shrinks to the outermost sample.
    if (t < 0) {
      cp.range_start = cp.range_end = n - 1;
      cp.state = 2;
    } else {
      cp.state = 1;
      cp.transition_index = t;
      cp.outside_count = n - t;
      if (n - t == 1) {
        cp.range_start = cp.range_end = n - 1;
      } else if (n - t <= 4) {
        cp.range_start = t + 1;
        cp.range_end = n - 1;
      } else if ((cp.ys == 0 && !RightOfCrest(i)) || (cp.ye == 0 && RightOfCrest(i))) {
        // The tested end of the normal touches the top image row, so only the last sample is left
        // out.
        cp.range_start = t + 1;
        cp.range_end = n - 2;
      } else {
        cp.range_start = t + 1;
        // Drops roughly the outer fifth. With 50 samples and the transition at 20, the range is 21
        // to 44 and its length 24.
        cp.range_end = n - (n - t) / 5;
      }
    }
    cp.range_length = cp.range_end - cp.range_start + 1;
  }

  // The first pass splits by colour alone and yields an ellipse; the second corrects the splits
  // that disagree with it, after which the ellipse and its exits are computed again.
  for (int pass = 0; pass < 2; ++pass) {
    std::printf("otsu_times=%d \n", pass);
    if (pass == 0)
      for (ControlPoint_t& cp : m_control_points) cp.ellipse_exit_index = 0;
    for (int i = 0; i < count; ++i) {
      ControlPoint_t& cp = m_control_points[i];
      if (cp.y >= m_side_line_y || cp.samples.empty()) continue;
      int cls = cp.class_index;
      if (pass == 0) {
        OtsuClassification(i, work.data(), cp.range_start, cp.range_end, &cls);
        // No usable split means the outermost sample of the range is taken.
        if (cls == -1) cls = cp.range_end;
      } else {
        // With the head top in the upper 5% of the image, points above it or in the upper 10% keep
        // their first split. In an image 1000 rows high, a head top at 40 exempts a point at y =
        // 90.
        const bool keep = m_head_top_ratio < 0.05f &&
                          (cp.y < m_head_top_y || static_cast<float>(cp.y) / m_height < 0.1f);
        // Without a fitted ellipse (an empty search grid) the split stays.
        if (!keep && m_ellipse_a > 0 && m_ellipse_b > 0) {
          const SamplePoint_t& s = cp.samples[cls];
          const SamplePoint_t& e = cp.samples[cp.ellipse_exit_index];
          const double ex = s.x - m_ellipse_cx, ey = s.y - m_ellipse_cy;
          // Ellipse equation: above 1 the split lies outside the head ellipse, below 1 inside.
          // With a semi-axis a of 100, a split 120 pixels beside the centre gives 1.44.
          const double v = ex * ex / (static_cast<double>(m_ellipse_a) * m_ellipse_a) +
                           ey * ey / (static_cast<double>(m_ellipse_b) * m_ellipse_b);
          const double d = std::hypot(s.x - e.x, s.y - e.y);
          if (v > 1.0 && d > 10.0 && cls != cp.ellipse_exit_index) {
            // The split lies outside and more than 10 pixels from the exit, so it is repeated with
            // the range cut off at the exit.
            int again = -1;
            OtsuClassification(i, work.data(), cp.range_start, cp.ellipse_exit_index, &again);
            cls = again == -1 ? cp.ellipse_exit_index : again;
          } else if (v < 1.0 && (d < 10.0 || cls == cp.ellipse_exit_index)) {
            // A split just inside the ellipse snaps to the exit only on normals steeper than 45
            // degrees.
            if (std::fabs(cp.slope) > 1.f) cls = cp.ellipse_exit_index;
          }
        }
      }
      cp.class_index = cls;
      // The colour is read five samples further in, away from the mixed pixels of the edge: class
      // 20 reads sample 15, while classes up to 6 read their own sample.
      const SamplePoint_t& c = cp.samples[cls > 6 ? cls - 5 : cls];
      cp.colour_x = std::clamp(c.x, cp.xs, cp.xe);
      int cy = c.y;
      // The start is the upper end of the normal left of the crest and the lower end right of it,
      // so the two limits swap roles.
      if (!RightOfCrest(i)) {
        cy = std::max(cy, cp.ys);
        cy = std::min(cy, cp.ye);
      } else {
        cy = std::min(cy, cp.ys);
        cy = std::max(cy, cp.ye);
      }
      cp.colour_y = cy;
      cp.bx = ClampX(cp.samples[cls].x);
      cp.by = ClampY(cp.samples[cls].y);
    }
    BM_LOGE("HumanOutlineMatching HumanOutlineMatching()-5 filter_ellipse");
    // The fit has to come before FitEllipseExits, which walks the samples against the ellipse that
    // the fit leaves in the members.
    filter_ellipse();
    FitEllipseExits();
  }
}

void CBoundaryMatting::FitEllipseExits() {
  if (m_ellipse_a <= 0 || m_ellipse_b <= 0) return;
  const double a2 = static_cast<double>(m_ellipse_a) * m_ellipse_a;
  const double b2 = static_cast<double>(m_ellipse_b) * m_ellipse_b;
  for (ControlPoint_t& cp : m_control_points) {
    if (cp.y >= m_side_line_y) continue;
    for (size_t k = 0; k < cp.samples.size(); ++k) {
      const double ex = cp.samples[k].x - m_ellipse_cx, ey = cp.samples[k].y - m_ellipse_cy;
      // Samples run from inside to outside, so the first one on or beyond the ellipse is the exit.
      // If none reaches it, the earlier index stays, which is 0 in the first pass.
      if (ex * ex / a2 + ey * ey / b2 >= 1.0) {
        cp.ellipse_exit_index = static_cast<int>(k);
        break;
      }
    }
  }
}
