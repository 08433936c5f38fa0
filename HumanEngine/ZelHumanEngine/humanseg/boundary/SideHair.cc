// Side hair of CBoundaryMatting: the hair-coloured pixel mask, the data the
// hair style recogniser decides on, and the outward push of the band between
// the side line and the chin line.
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/OwnedImage.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/BoundaryLog.h"
#include "humanseg/boundary/ColourPixel.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace landmark;

namespace {

// Number of samples taken on each segment. The step length is the segment length divided by this,
// and the first and last samples are pinned to the segment ends.
constexpr int kSideSamples = 100;

}  // namespace

// Works on the object's own image and masks, the two parameters being unnamed. It builds
// m_hair_median_mask and a private copy of the photo, which SideHairSegmentation then needs. A
// failed allocation goes through FreeResource and returns 0, so the object cannot be used further.
int CBoundaryMatting::SideHairSegmentation_init(IplImage*, unsigned char*) {
  if (!m_src_img || !m_online_human_mask_init) {
    BM_LOGE("[HumanOutlineMatching] SideHairSegmentation_init on a released or unmatched object");
    return 0;
  }
  // Dropping the previous copy first lets the method be called again without leaking it.
  if (m_src_img_sidehair) cvReleaseImage(&m_src_img_sidehair);
  try {
    m_src_img_sidehair = hpimage::CloneImage(m_src_img);
  } catch (const std::bad_alloc&) {
    m_src_img_sidehair = nullptr;
  } catch (const cv::Exception&) {
    m_src_img_sidehair = nullptr;
  }
  if (!m_src_img_sidehair) {
    BM_LOGE("[HumanOutlineMatching] malloc m_src_img_sidehair failed!\n");
    FreeResource();
    return 0;
  }
  std::free(m_hair_median_mask);
  // The zero fill matters because the loop below writes just the 255 entries.
  m_hair_median_mask = static_cast<unsigned char*>(std::calloc(Pixels(), 1));
  if (!m_hair_median_mask) {
    BM_LOGE("[HumanOutlineMatching] malloc m_hair_median_mask failed!\n");
    FreeResource();
    return 0;
  }
  // The median is stored in the reverse of the pixel's channel order: index 2 is compared with
  // p[0] and index 0 with p[2].
  const int mb = m_hair_median[2], mg = m_hair_median[1], mr = m_hair_median[0];
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      unsigned char* p = boundary::ColourPixel(m_src_img_sidehair, x, y);
      const size_t i = static_cast<size_t>(y) * m_width + x;
      // All three channels have to lie within 75 of the median. With a median of 30 in each
      // channel, a pixel of (100, 30, 40) differs by at most 70 and passes, while (200, 30, 40)
      // fails on its first channel.
      const bool hairLike = std::abs(mb - p[0]) <= 75 && std::abs(mg - p[1]) <= 75 && std::abs(mr - p[2]) <= 75;
      // Pixels of the initial mask count as hair whatever their colour, so skin or clothes inside
      // it do not stop the outward search in FindSideHairBoundary. The rest is painted white in
      // the copy.
      if (hairLike || m_online_human_mask_init[i] != 0)
        m_hair_median_mask[i] = 255;
      else
        p[0] = p[1] = p[2] = 255;
    }
  return 1;
}

// Gathers what the hair style decision reads: sample points on hair-coloured pixels, and the
// pixels of the box beside the face that lie outside the current person mask, both as a mask and
// as a point list.
int CBoundaryMatting::SideHairDetection_init(IplImage*, unsigned char*) {
  if (!m_src_img || !m_online_human_mask) {
    BM_LOGE("[HumanOutlineMatching] SideHairDetection_init on a released object");
    return 0;
  }
  std::free(m_side_region_mask);
  m_side_region_mask = static_cast<unsigned char*>(std::calloc(Pixels(), 1));
  if (!m_side_region_mask) {
    BM_LOGE("[HumanOutlineMatching] malloc m_online_human_mask_edge failed!\n");
    FreeResource();
    return 0;
  }
  // Cleared before the face test, so that a call without a face leaves empty lists instead of
  // those of an earlier call.
  m_side_region_points.clear();
  m_hair_sample_points.clear();
  // No face is not an error: the region mask stays zero, the lists stay empty and the call
  // succeeds.
  if (!m_face_info) return 1;

  // The box beside the face, from the side line to the chin, cut to the image.
  m_side_box[0] = ClampX(Landmark(kLeftFaceSide).x - 20);
  // The box holds left, top, right, bottom, all inclusive, hence the <= in the loops below. Face
  // sides at (160, 215) and (320, 215) with a chin at row 335 give columns 140 to 340 and rows 215
  // to 335 in a wide enough image. If the chin lies above the side line the box has no rows and
  // nothing is collected.
  m_side_box[1] = ClampY(Landmark(kLeftFaceSide).y);
  m_side_box[2] = ClampX(Landmark(kRightFaceSide).x + 20);
  m_side_box[3] = ClampY(Landmark(kChin).y);

  const int n = static_cast<int>(m_control_points.size());
  for (int i = 0; i < n; ++i) {
    const ControlPoint_t& cp = m_control_points[i];
    // Rows grow downwards, so this keeps just the control points above the side line, where the
    // colour position serves as a hair sample.
    if (cp.y >= m_side_line_y) continue;
    BM_LOGE("QEV_hair_init p=%d hairx=%d hairy=%d", i, cp.colour_x, cp.colour_y);
    const unsigned char* p = boundary::ColourPixel(m_src_img, ClampX(cp.colour_x), ClampY(cp.colour_y));
    // One channel within 74 of its median is enough here, whereas SideHairSegmentation_init asks
    // for all three.
    const bool near = std::abs(m_hair_median[0] - p[2]) <= 74 || std::abs(m_hair_median[1] - p[1]) <= 74 ||
                      std::abs(m_hair_median[2] - p[0]) <= 74;
    if (near) m_hair_sample_points.push_back(cvPoint(cp.colour_x, cp.colour_y));
  }
  std::printf("hair median=(%d,%d,%d) \n", m_hair_median_bgr[0], m_hair_median_bgr[1], m_hair_median_bgr[2]);

  for (int y = m_side_box[1]; y <= m_side_box[3]; ++y)
    for (int x = m_side_box[0]; x <= m_side_box[2]; ++x) {
      const size_t i = static_cast<size_t>(y) * m_width + x;
      // Pixels already in the person mask are left out, so the region holds just the candidates
      // for hair hanging beside the face.
      if (m_online_human_mask[i] != 0) continue;
      m_side_region_mask[i] = 255;
      m_side_region_points.push_back(cvPoint(x, y));
    }
  return 1;
}

// Runs the push in a fixed order: segment parameters, samples, mask edge, hair edge, then
// distances, smoothing and joining. Each step reads what the ones before it stored in the control
// points. Running out of memory on the way releases the object and returns 0.
int CBoundaryMatting::SideHairSegmentation(IplImage*, unsigned char*) {
  if (!m_src_img_sidehair || !m_hair_median_mask || !m_online_human_mask) {
    BM_LOGE("[HumanOutlineMatching] SideHairSegmentation without SideHairSegmentation_init or on a released object");
    return 0;
  }
  try {
    std::printf("get_SegParameters_side_hair \n");
    get_SegParameters_side_hair();
    std::printf("PrepareSegGradientSampleForSideHair \n");
    PrepareSegGradientSampleForSideHair();
    std::printf("find lower and upper \n");
    FindSideHairTransitions();
    std::printf("FindSideHairBoundary\n");
    FindSideHairBoundary();
    const int n = static_cast<int>(m_control_points.size());
    for (int i = 0; i < n; ++i) {
      ControlPoint_t& cp = m_control_points[i];
      // The distance is taken from the inner end of the segment, which is its start right of the
      // crest and its end elsewhere. MA_Filter_forSideHair smooths these values, so they have to
      // be set for the whole chain before it runs.
      cp.distance = RightOfCrest(i) ? static_cast<float>(std::hypot(cp.bx - cp.xs, cp.by - cp.ys))
                                    : static_cast<float>(std::hypot(cp.bx - cp.xe, cp.by - cp.ye));
    }
    std::printf("MA_Filter_forSideHair \n");
    MA_Filter_forSideHair();
    std::printf("Smooth_Connection_Point \n");
    Smooth_Connection_Point();
  } catch (const std::bad_alloc&) {
    BM_LOGE("[HumanOutlineMatching] malloc m_online_human_mask failed!\n");
    FreeResource();
    return 0;
  }
  return 1;
}

// A hundred samples across each band point's horizontal segment, from inside
// to outside (start to end right of the crest, end to start elsewhere).
void CBoundaryMatting::PrepareSegGradientSampleForSideHair() {
  const int n = static_cast<int>(m_control_points.size());
  for (int i = 0; i < n; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    if (!InSideHairBand(cp)) continue;
    Release_1DVectorMemory(cp.samples);
    cp.samples.reserve(kSideSamples);
    const double step = std::hypot(cp.xe - cp.xs, cp.ye - cp.ys) / kSideSamples;
    // Turns the angle by 90 degrees and folds it back to at most 90. An angle of 30 gives 120 and
    // then -60, an angle of -30 gives 60. For angles from -90 to 90 the cosine is therefore not
    // negative.
    double deg = cp.angle + 90.0;
    if (deg > 90.0) deg -= 180.0;
    const double ct = std::cos(deg / 180.0 * boundary::kPi), st = std::sin(deg / 180.0 * boundary::kPi);
    const bool forward = RightOfCrest(i);
    for (int j = 0; j < kSideSamples; ++j) {
      // k is the place on the segment and j the place in the list. Going backwards, j = 0 reads k
      // = 99, so the list still starts on the inner side.
      const int k = forward ? j : kSideSamples - 1 - j;
      int x, y;
      // The ends are copied exactly, since the truncated steps in between need not land on them.
      // On a 200 pixel segment the step is 2, so k = 1 lies 4 pixels from the start and k = 98
      // lies 198.
      if (k == 0) {
        x = cp.xs;
        y = cp.ys;
      } else if (k == kSideSamples - 1) {
        x = cp.xe;
        y = cp.ye;
      } else {
        x = cp.xs + static_cast<int>((k + 1) * step * ct);
        y = cp.ys + static_cast<int>((k + 1) * step * st);
      }
      SamplePoint_t s;
      // Clamping keeps the pixel read inside the image. Samples past the border collapse onto it,
      // so neighbouring entries can repeat.
      s.x = ClampX(x);
      s.y = ClampY(y);
      const unsigned char* p = boundary::ColourPixel(m_src_img_sidehair, s.x, s.y);
      s.c0 = p[0];
      s.c1 = p[1];
      s.c2 = p[2];
      s.dx = s.x - cp.xs;
      s.dy = s.y - cp.ys;
      cp.samples.push_back(s);
    }
  }
}

// Finds where each band point's samples first cross the edge of the current person mask. A point
// whose samples show no change keeps the transition_index it had.
void CBoundaryMatting::FindSideHairTransitions() {
  std::vector<unsigned char> work(m_online_human_mask, m_online_human_mask + Pixels());
  for (ControlPoint_t& cp : m_control_points) {
    if (!InSideHairBand(cp)) continue;
    const int n = static_cast<int>(cp.samples.size());
    for (int k = 0; k + 1 < n; ++k) {
      const bool a = work[static_cast<size_t>(cp.samples[k].y) * m_width + cp.samples[k].x] != 0;
      const bool b = work[static_cast<size_t>(cp.samples[k + 1].y) * m_width + cp.samples[k + 1].x] != 0;
      if (a != b) {
        // Either way the index names the sample inside the mask. Inside up to 40 and outside from
        // 41 gives 40; outside up to 9 and inside from 10 gives 10.
        cp.transition_index = a ? k : k + 1;
        break;
      }
    }
  }
}

// From the mask edge outwards, as long as the pixels look like hair (or lie
// inside the initial mask).
void CBoundaryMatting::FindSideHairBoundary() {
  const int n = static_cast<int>(m_control_points.size());
  for (int i = 0; i < n; ++i) {
    ControlPoint_t& cp = m_control_points[i];
    if (!InSideHairBand(cp) || cp.samples.empty()) continue;
    const int count = static_cast<int>(cp.samples.size());
    // An index kept from before may not fit the present samples, so it is brought into range
    // before it is used.
    const int t = std::clamp(cp.transition_index, 0, count - 1);
    int cls = t;
    // The first sample that is not hair ends the search, so hair beyond a gap is not reached.
    // Starting from 40 with hair up to 55, the loop breaks at 56 and the boundary is sample 55.
    for (int k = t + 1; k < count; ++k) {
      BM_LOGE("QEV_find_side_edge p=%d otsu_idx=%d idx=%d seg_size=%d", i, t, k, count);
      const SamplePoint_t& s = cp.samples[k];
      if (m_hair_median_mask[static_cast<size_t>(s.y) * m_width + s.x] == 0) {
        BM_LOGE("QEV_find_side_edge found edge break");
        break;
      }
      BM_LOGE("QEV_find_side_edge keep search");
      cls = k;
    }
    BM_LOGE("QEV_find_side_edge p=%d otsu_idx=%d otsu_idx_1=%d", i, t, cls);
    cp.class_index = std::max(cls, t);
    cp.bx = ClampX(cp.samples[cp.class_index].x);
    cp.by = ClampY(cp.samples[cp.class_index].y);
  }
}

// Smooths the distances of the band points with a moving average that drops outliers, then moves
// the points. Results go to a separate vector first, so each average reads unsmoothed neighbours.
void CBoundaryMatting::MA_Filter_forSideHair() {
  const int n = static_cast<int>(m_control_points.size());
  // A negative crossing index counts as not set.
  auto near = [](int cross, int i) { return cross >= 0 && std::abs(i - cross) <= 6; };
  std::vector<double> filtered(n, 0.0);
  for (int i = 0; i < n; ++i) {
    BM_LOGE("QEV_debug_dist_err p=%d size=%d", i, n);
    if (!InSideHairBand(m_control_points[i])) continue;
    // The window reaches 7 points to each side but is cut at a crossing within 6 points, so that
    // it does not average across it. With m_side_cross_up at 30, and no chin crossing near, point
    // 26 averages 19 to 30 instead of 19 to 33.
    int lo = i - 7, hi = i + 7;
    if (near(m_chin_cross_up, i))
      lo = m_chin_cross_up;
    else if (near(m_side_cross_up, i))
      hi = m_side_cross_up;
    else if (near(m_side_cross_down, i))
      lo = m_side_cross_down;
    else if (near(m_chin_cross_down, i))
      hi = m_chin_cross_down;
    double sum = 0.0;
    int count = 0;
    for (int j = std::max(lo, 0); j <= std::min(hi, n - 1); ++j)
      if (InSideHairBand(m_control_points[j])) {
        sum += m_control_points[j].distance;
        ++count;
      }
    const double mean = count > 0 ? sum / count : 0.0;
    BM_LOGE("QEV_debug_dist_err p=%d cnt=%f", i, static_cast<double>(count));
    double value = mean;
    // Outliers are dropped just for points more than 15 from the start and at least 15 from the
    // last; with 100 points that is 16 to 84. The test on the mean also guards the division below.
    if (i > 15 && i <= n - 1 - 15 && mean != 0.0) {
      double kept = 0.0;
      int keptCount = 0;
      for (int j = std::max(lo, 0); j <= std::min(hi, n - 1); ++j) {
        if (!InSideHairBand(m_control_points[j])) continue;
        const double d = m_control_points[j].distance;
        // Keeps distances that differ from the mean by less than a fifth of it. For 10, 10, 10 and
        // 18 the mean is 12: each 10 is off by 0.17 and stays, 18 is off by 0.5 and goes, so the
        // result is 10.
        if (std::fabs(d - mean) / std::fabs(mean) < 0.2) {
          kept += d;
          ++keptCount;
        }
      }
      if (keptCount > 0) value = kept / keptCount;
    }
    filtered[i] = value;
  }
  for (int i = 0; i < n; ++i) {
    if (!InSideHairBand(m_control_points[i])) continue;
    BM_LOGE("QEV_debug_dist  p=%d ", i);
    // Cut to whole pixels, so 12.8 becomes 12, and stored before the point is moved.
    m_control_points[i].distance = static_cast<float>(static_cast<int>(filtered[i]));
    MoveAlongNormal(i);
  }
}
