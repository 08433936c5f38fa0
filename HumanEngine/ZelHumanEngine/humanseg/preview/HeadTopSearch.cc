// The snapshot's head-top search: a strip of one-step colour samples from
// above the head down into the face, split where the colour changes (Otsu),
// the skin top, the hair colour, and the first sample above the skin that no
// longer looks like hair.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include <opencv2/core/core_c.h>

#include "humanseg/preview/CPreviewHumanSegment.h"
#include "humanseg/preview/PreviewLog.h"
#include "face/records/LandmarkRoles.h"

using preview_seg::Log;

namespace {

// A step of zero or less counts as an empty strip, so the loops driven by this count do nothing.
int StepCount(HT_SEARCH_RANGE_t const& range) {
  return range.step > 0 ? range.length / range.step : 0;
}

int AbsY(yuv_point const& a, yuv_point const& b) { return std::abs(int(a.y) - int(b.y)); }

}  // namespace

// Lays a strip a tenth of the face width wide over the face's centre line, from 0.2 face heights
// above the default head top to 0.15 below it. For the face (394, 800, 300, 300) with its default
// head top at 660, this gives step 3, x 529, width 30, y 600 and length 105. Step and width stay
// at least 1 for tiny faces, because later code divides by the step.
void CPreviewHumanSegment::InitHeadTopRange(unsigned char* frame, fpf_rect const& face,
                                            HT_SEARCH_RANGE_t* range) {
  if (!range) return;
  range->step = std::max(1, static_cast<int>(face.height * 0.01));
  range->width = std::max(1, static_cast<int>(face.width * 0.1));
  range->x = face.x + face.width / 2 - range->width / 2;
  LoadDefaultHeadTop(face, &range->defaultHeadTop);
  const int def = range->defaultHeadTop.y;
  range->y = std::max(0, def - static_cast<int>(face.height * 0.2));
  const int bottom = def + static_cast<int>(face.height * 0.15);
  // A strip that would end above the frame gets no steps: with the default head top at -140 and a
  // face height of 300, bottom is -95 and the length becomes 0. SampleHairColor turns such a strip
  // down.
  const int steps = bottom < 0 ? 0 : (bottom - range->y) / range->step;
  // Rounding the length to whole steps makes StepCount return exactly this number of steps again.
  range->length = steps * range->step;
  // Holds the strip's bottom, meaning no skin found, until FindSkinTop moves it up.
  range->skinTop = range->y + range->length;
  FindBreakPoints(frame, face, fpf_rect{range->x, range->y, range->width, range->step, 0.0f},
                  steps, &range->breakPoints);
}

// Narrows in on colour changes: each pass splits the current segment and goes on in the half that
// OstuSplit writes back to segment. The points are therefore stored in the order they were found,
// not by row. strip.height carries the step.
void CPreviewHumanSegment::FindBreakPoints(unsigned char* frame, fpf_rect const& face,
                                           fpf_rect const& strip, int steps,
                                           std::vector<fpf_point>* breakPoints) {
  if (!breakPoints) return;
  breakPoints->clear();
  const int step = strip.height;
  int segment[2] = {strip.y, strip.y + steps * step};
  int split = -1;
  const int cx = face.x + face.width / 2;
  for (int pass = 0; pass < 3; ++pass) {
    // Segment lengths are whole multiples of the step, so more than one step means at least two,
    // which is what OstuSplit needs to find a split. Once a segment is too short the remaining
    // passes skip as well, and fewer than three points are stored.
    if (!(segment[1] > 0 && segment[0] < segment[1] && segment[1] - segment[0] > step)) continue;
    OstuSplit(frame, strip, segment[0], segment[1], step, segment, &split);
    breakPoints->push_back(fpf_point{cx, split, 0.0f});
  }
}

// Tries each inner row as the split and keeps the one with the smallest summed deviation over Y, U
// and V. A sample up to the split is measured against the mean of itself and those above it, a
// later one against the mean of the samples below it. With Y 200 in rows 500 to 590 and 40 from
// 600 to 700, step 10, the split at 590 costs 0, while 580 already pays 160 for row 590.
bool CPreviewHumanSegment::OstuSplit(unsigned char* frame, fpf_rect const& strip, int a, int b,
                                     int c, int segment[2], int* split) {
  if (c <= 0 || b - a < 2 * c) return false;
  std::vector<yuv_point> s;
  // Row b is sampled too, so there is one sample more than there are steps between a and b.
  for (int row = a; row <= b; row += c) {
    yuv_point p{0, 0, 0};
    m_FaceUtil.SampleRectYUV(frame, fpf_rect{strip.x, row, strip.width, c, 0.0f}, &p);
    s.push_back(p);
  }
  const int n = int(s.size());
  // Prefix sums P(k) of s0..sk; suffix sums S(k) of the samples behind sk.
  std::vector<float> P(size_t(n) * 3), S(size_t(n) * 3, 0.0f);
  float run[3] = {0, 0, 0};
  for (int k = 0; k < n; ++k) {
    run[0] += s[size_t(k)].y; run[1] += s[size_t(k)].u; run[2] += s[size_t(k)].v;
    std::copy(run, run + 3, &P[size_t(k) * 3]);
  }
  for (int k = n - 2; k >= 0; --k)
    for (int ch = 0; ch < 3; ++ch) {
      const yuv_point& q = s[size_t(k) + 1];
      const float v = ch == 0 ? q.y : ch == 1 ? q.u : q.v;
      S[size_t(k) * 3 + ch] = S[size_t(k + 1) * 3 + ch] + v;
    }
  float best = FLT_MAX;
  bool found = false;
  for (int i = 1; a + i * c <= b - c; ++i) {
    float upper = 0.0f, lower = 0.0f;
    // Stopping one step short of b keeps k at n - 2 or less, so the divisor n - k - 1 below is at
    // least 1.
    for (int k = 1; a + k * c <= b - c; ++k) {
      const yuv_point& q = s[size_t(k)];
      const float v[3] = {float(q.y), float(q.u), float(q.v)};
      float sum = 0.0f;
      for (int ch = 0; ch < 3; ++ch) {
        const float mean = k <= i ? P[size_t(k) * 3 + ch] / float(k + 1)
                                  : S[size_t(k) * 3 + ch] / float(n - k - 1);
        sum += std::fabs(v[ch] - mean);
      }
      (k <= i ? upper : lower) += sum;
    }
    const float cost = (upper + lower) / 6.0f;
    // The strict comparison keeps the topmost of equally good splits. segment is rewritten on each
    // improvement, while a and b are copies and stay fixed during the search.
    if (cost < best) {
      best = cost;
      found = true;
      const int t = a + i * c;
      *split = t;
      // The half with the larger deviation is the one still worth splitting; on a tie the lower
      // half goes on.
      if (upper > lower) {
        segment[0] = a;
        segment[1] = t;
      } else {
        segment[0] = t;
        segment[1] = b;
      }
    }
  }
  return found;
}

// Fills samples from the top of the strip down, one entry per step, so the array needs room for
// StepCount(range) entries.
void CPreviewHumanSegment::SampleColors(unsigned char* frame, HT_SEARCH_RANGE_t const& range,
                                        yuv_point* samples) {
  if (!frame || !samples) {
    ZLOGE(Log(), "Caution: SampleColors receives null argument, abort.");
    return;
  }
  const int n = StepCount(range);
  for (int i = 0; i < n; ++i)
    m_FaceUtil.SampleRectYUV(
        frame, fpf_rect{range.x, range.y + i * range.step, range.width, range.step, 0.0f},
        &samples[i]);
}

// Writes four samples, so skin must have room for four: the middle ninth of the face, a patch on
// either side of it, and the nose area spanned by the landmarks. FindSkinTop accepts a match with
// any of them, which allows for uneven light across the face.
void CPreviewHumanSegment::SampleSkinColor(unsigned char* frame, FACE_INFO_t const& face,
                                           yuv_point* skin) {
  if (!frame || !skin) {
    ZLOGE(Log(), "Caution: SampleSkinColor receives null argument, abort.");
    return;
  }
  const fpf_rect& r = face.faceRect;
  const fpf_point* l = face.landmarks;
  const fpf_point& lowerLeft = l[landmark::kLeftNoseLower];
  const fpf_point& lowerRight = l[landmark::kRightNoseLower];
  const int top = std::min(l[landmark::kLeftNoseUpper].y, l[landmark::kRightNoseUpper].y);
  const fpf_rect rects[4] = {
      {r.x + r.width / 3, r.y + r.height / 3, r.width / 3, r.height / 3, 0.0f},
      {static_cast<int>(r.x + r.width * 0.1), static_cast<int>(r.y + r.height * 0.3),
       static_cast<int>(r.width * 0.3), static_cast<int>(r.height * 0.4), 0.0f},
      {static_cast<int>(r.x + r.width * 0.6), static_cast<int>(r.y + r.height * 0.3),
       static_cast<int>(r.width * 0.3), static_cast<int>(r.height * 0.4), 0.0f},
      {lowerLeft.x, top, lowerRight.x - lowerLeft.x, std::max(lowerLeft.y, lowerRight.y) - top, 0.0f}};
  for (int i = 0; i < 4; ++i) m_FaceUtil.SampleRectYUV(frame, rects[i], &skin[i]);
}

// Climbs from the strip's bottom for as long as the samples resemble skin and stores the row of
// the highest match in range->skinTop. It must run after SampleColors and SampleSkinColor, and
// before the hair and head-top steps that read skinTop.
void CPreviewHumanSegment::FindSkinTop(HT_SEARCH_RANGE_t* range, yuv_point const* samples,
                                       yuv_point const* skin) {
  if (!range || !samples || !skin) return;
  const int n = StepCount(*range);
  const int def = range->defaultHeadTop.y;
  int brightest = 0;
  for (int j = 0; j < 4; ++j) brightest = std::max(brightest, int(skin[j].y));
  int top = -1;
  for (int i = n - 1; i >= 0; --i) {
    const int yi = range->y + i * range->step;
    const bool below = def < yi;
    const int yTol = below ? 65 : 60;
    // Below the default head top the colour tolerance grows with depth from 12 towards 20. With
    // the default at 660 and the bottom at 705, row 663 gets 12 and row 702 gets 19. The divisor
    // is positive there, since yi lies between the default and the bottom.
    const unsigned char uvTol =
        below ? static_cast<unsigned char>(static_cast<int>(
                    12 + float(yi - def) / float(range->y + range->length - def) * 8))
              : 8;
    // The two minima are taken separately, so the closest colour and the closest brightness may
    // come from different skin samples.
    int minUV = 255, minY = 255;
    for (int j = 0; j < 4; ++j) {
      minUV = std::min(minUV, CFaceUtil::UVDiff(samples[i], skin[j]));
      minY = std::min(minY, AbsY(samples[i], skin[j]));
    }
    if (minUV <= uvTol && minY <= yTol) {
      // A sample of roughly skin colour but much brighter than the brightest skin sample, such as
      // a highlight on the forehead, neither moves top nor ends the climb. Other mismatches end
      // it.
      top = i;
    } else if (!(minUV <= 20 && samples[i].y >= brightest + yTol)) {
      break;
    }
  }
  range->skinTop = top >= 0 ? range->y + top * range->step : range->y + range->length;
}

// Takes the median colour of the pixels above the skin top that the drawn template covers
// strongly, or else one strip sample just above the skin. Returns 0 with hair set, or 1 with hair
// untouched. The range must already have its break points and skinTop.
int CPreviewHumanSegment::SampleHairColor(unsigned char* frame, fpf_rect const& face,
                                          HT_SEARCH_RANGE_t const& range, yuv_point* hair) {
  if (!frame || !hair) {
    ZLOGE(Log(), "Caution: SampleHairColor receives null argument, abort.");
    return 1;
  }
  if (range.length <= range.step) {
    ZLOGI(Log(), "[log-debug] The face is too high and leaves no spaces to sample hair color. Abort SampleHairColor().");
    return 1;
  }
  const int m = static_cast<int>(face.width * 0.06);
  const int top = static_cast<int>(range.defaultHeadTop.y - face.height * 0.03);
  const int bottom = range.y + range.length;
  fpf_rect area{face.x - m, top, face.width + 2 * m, bottom - top, 0.0f};
  m_FaceUtil.trimRect(&area);

  std::vector<unsigned char> scratch(size_t(m_nUprightW) * m_nUprightH, 0);
  DrawHumanMask(face, scratch.data(), false, &area);
  int hy[256] = {0}, hu[256] = {0}, hv[256] = {0};
  int count = 0;
  const size_t luma = size_t(m_nUprightW) * m_nUprightH;
  for (int r = std::max(area.y, 0); r < std::min(range.skinTop, area.y + area.height); ++r)
    for (int c = area.x; c < area.x + area.width; ++c) {
      if (scratch[size_t(r) * m_nUprightW + c] <= 220) continue;
      // Chroma follows the luma plane at half resolution, with V before U in each pair. The pixel
      // in row 7, column 5 reads chroma row 3, V at column 4 and U at column 5.
      const size_t chroma = luma + size_t(r / 2) * m_nUprightW + (c & ~1);
      ++hy[frame[size_t(r) * m_nUprightW + c]];
      ++hv[frame[chroma]];
      ++hu[frame[chroma + 1]];
      ++count;
    }
  // At least 0.005 % of the frame has to count as hair, 104 pixels of 1088 x 1920. In frames under
  // 20000 pixels that limit truncates to 0, hence the separate test that keeps an empty histogram
  // from the median.
  if (count > 0 && count >= static_cast<int>(m_nUprightW * m_nUprightH * 0.00005)) {
    hair->y = static_cast<unsigned char>(CFaceUtil::QuickMedian(hy, 256, count));
    hair->u = static_cast<unsigned char>(CFaceUtil::QuickMedian(hu, 256, count));
    hair->v = static_cast<unsigned char>(CFaceUtil::QuickMedian(hv, 256, count));
    return 0;
  }
  int hairUp = range.y;
  const int lowerBound = static_cast<int>(range.skinTop - range.length * 0.03);
  ZLOGE(Log(), "[log-debug] y1=%d, skinTop=%d, hairUp=%d, searchLowerBound=%d", range.y,
        range.skinTop, hairUp, lowerBound);
  // Ends with the lowest break point that still lies clearly above the skin, whatever order the
  // points are in. With skinTop 705 and length 105 a point must lie above row 701; if none does,
  // the sample starts at the strip's top.
  for (size_t i = 0; i < range.breakPoints.size(); ++i) {
    const int y = range.breakPoints[i].y;
    ZLOGE(Log(), "[log-debug] %d-th split=%d, searchLowerBound=%d, hairUp=%d", int(i), y,
          lowerBound, hairUp);
    if (hairUp < y && y < lowerBound) {
      ZLOGE(Log(), "[log-debug] !");
      hairUp = y;
      ZLOGE(Log(), "[log-debug] new hairUp=%d", hairUp);
    }
  }
  // The height is 0 when skin reaches the top of the strip, and a single row is sampled then.
  const int height = range.skinTop - hairUp;
  m_FaceUtil.SampleRectYUV(frame, fpf_rect{range.x, hairUp, range.width, height ? height : 1, 0.0f},
                           hair);
  return 0;
}

// Climbs from the skin and returns the step just below the first sample that breaks with the hair,
// or 0 if there is none. With hair from row 630 in a strip starting at 600 with step 3, sample 9
// (row 627) fails and the result is 10, which the callers turn into 600 + 30 = 630. diffs needs
// one zeroed entry per step, as entries without four earlier samples are not written;
// CheckBackground reads it afterwards.
int CPreviewHumanSegment::CompareHeadColor(HT_SEARCH_RANGE_t const& range,
                                           yuv_point const* samples, yuv_point const& hair,
                                           int faceHeight, int* diffs) {
  if (!samples || !diffs) return 0;
  const int n = StepCount(range);
  const int L = static_cast<int>(range.skinTop - faceHeight * 0.03);
  std::deque<yuv_point> window;  // newest first
  for (int i = n - 1; i >= 0; --i) {
    const int yi = range.y + i * range.step;
    const yuv_point& s = samples[i];
    const bool mismatch = CFaceUtil::UVDiff(s, hair) > 9 ||
                          AbsY(s, hair) > (yi > range.defaultHeadTop.y ? 65 : 60);
    bool edge = false;
    // The window holds the four samples below this one, beginning above the skin margin. Comparing
    // with those three and four steps lower lets a gradual edge add up, and taking the smaller
    // difference means both must differ.
    if (window.size() == 4) {
      diffs[i] = std::min(AbsY(s, window[2]), AbsY(s, window[3]));
      edge = diffs[i] > 22;
    }
    if (yi <= L) {
      window.push_front(s);
      if (window.size() > 4) window.pop_back();
    }
    if (yi <= L - range.step && (edge || mismatch)) return i + 1;
  }
  // No clear edge was found, so the diffs left are at most 22. A weaker one counts now: from the
  // top, the first value above 14 that is followed by a smaller one. The limit n - 1 keeps k + 1
  // inside the array.
  const int count = std::min((L - range.y) / range.step, n - 1);
  for (int k = 0; k < count; ++k)
    if (diffs[k] > 14 && diffs[k + 1] < diffs[k]) return k + 1;
  return 0;
}

// Used when CompareHeadColor finds no edge. It first looks for light, neutral background at the
// top of the strip, then samples a taller strip from the frame and takes the first colour change
// from above. The result is never above range.y, which is also the answer when nothing is found.
int CPreviewHumanSegment::CheckBackground(unsigned char* frame, HT_SEARCH_RANGE_t const& range,
                                          yuv_point const* samples, int const* diffs,
                                          int faceHeight) {
  int head = range.y;
  if (!samples || !diffs) return head;
  const int n = StepCount(range);
  const yuv_point grey{120, 128, 128};
  int run = 0;
  while (run < n && CFaceUtil::UVDiff(samples[run], grey) <= 10 && samples[run].y >= 120 &&
         diffs[run] <= 5)
    ++run;
  // A run over the whole strip marks no edge, and neither does an empty one, so both go on to the
  // taller strip.
  if (run > 0 && run < n) return range.y + run * range.step;

  const int bottom = range.y + range.length;
  // The taller strip starts about 0.375 face heights above the default head top and keeps the old
  // step grid. With the default at 660, face height 300, bottom 705 and step 3, m is 52 and start
  // is 546, so the last sample is row 702 again.
  const int m = (bottom - static_cast<int>(range.defaultHeadTop.y - 0.375 * faceHeight)) / range.step;
  const int start = bottom - (m + 1) * range.step;
  if (start < 0 || m < 0) return head;
  std::vector<yuv_point> e(size_t(m) + 1, yuv_point{0, 0, 0});
  for (int j = 0; j <= m; ++j)
    m_FaceUtil.SampleRectYUV(
        frame, fpf_rect{range.x, start + j * range.step, range.width, range.step, 0.0f}, &e[size_t(j)]);
  std::vector<int> dY(e.size(), 0), dUV(e.size(), 0);
  std::deque<yuv_point> window;
  for (int j = m; j >= 0; --j) {
    if (window.size() == 4) {
      dY[size_t(j)] = std::min(AbsY(e[size_t(j)], window[2]), AbsY(e[size_t(j)], window[3]));
      dUV[size_t(j)] = std::min(CFaceUtil::UVDiff(e[size_t(j)], window[2]),
                                CFaceUtil::UVDiff(e[size_t(j)], window[3]));
    }
    window.push_front(e[size_t(j)]);
    if (window.size() > 4) window.pop_back();
  }
  for (int k = 0; k <= m; ++k) {
    if (dY[size_t(k)] > 7 || dUV[size_t(k)] > 2) {
      // A change first seen at k = 22 gives 546 + 23 x 3 = 615. One at k = 15 gives 594, above a
      // strip top of 600, so 600 stays.
      head = std::max(head, start + (k + 1) * range.step);
      break;
    }
  }
  return head;
}

// Joins CompareHeadColor and CheckBackground through a shared diffs array and writes just the
// head-top landmark. The x comes from the default head top, since the strip searches rows only.
void CPreviewHumanSegment::FindHeadTop(unsigned char* frame, fpf_rect const& face,
                                       HT_SEARCH_RANGE_t const& range, yuv_point const* samples,
                                       yuv_point const*, yuv_point const& hair,
                                       fpf_point* landmarks) {
  if (!landmarks) return;
  std::vector<int> diffs(size_t(std::max(StepCount(range), 1)), 0);
  const int n = CompareHeadColor(range, samples, hair, face.height, diffs.data());
  const int top = n ? range.y + n * range.step
                    : CheckBackground(frame, range, samples, diffs.data(), face.height);
  landmarks[landmark::kHeadTop] = fpf_point{range.defaultHeadTop.x, top, 0.0f};
}

// Samples the frame directly while climbing, and puts the head top just below the first row that
// is neither skin nor hair. With hair Y 40, a grey of 103 still passes as hair at row 663
// (tolerance 65) but not at 660 (tolerance 60), so the result is 663.
void CPreviewHumanSegment::FindHeadTop_Deprecate(unsigned char* frame, fpf_rect const& face,
                                                 fpf_point* landmarks, yuv_point const& hair,
                                                 yuv_point const& skin) {
  if (!landmarks) return;
  const int c = DefaultHeadTopY(face);
  const int v = std::max(1, static_cast<int>(face.height * 0.01));
  const int width = std::max(1, static_cast<int>(face.width * 0.1));
  const int x = face.x + face.width / 2 - width / 2;
  const int lowest = std::max(0, c - static_cast<int>(face.height * 0.2));
  int result = -1;
  for (int t = std::max(0, c + static_cast<int>(face.height * 0.15)) - v; t >= lowest; t -= v) {
    yuv_point s{0, 0, 0};
    m_FaceUtil.SampleRectYUV(frame, fpf_rect{x, t, width, v, 0.0f}, &s);
    const bool notSkin = CFaceUtil::UVDiff(s, skin) > (c < t ? 12 : 8);
    const bool notHair = CFaceUtil::UVDiff(s, hair) > 9 || AbsY(s, hair) > (c < t ? 65 : 60);
    if (notSkin && notHair && result < 0) result = t + v;
  }
  // If all rows passed as skin or hair, the head top is the search's upper end. For a default head
  // top above the frame it is that negative default, because lowest is held at 0.
  if (result < 0) result = std::min(c, lowest);
  landmarks[landmark::kHeadTop] = fpf_point{face.x + face.width / 2, result, 0.0f};
}

// Writes the tolerances per step that CompareHeadColor applies inline. Either array may be null;
// the step count is returned regardless. A row exactly at the default head top still gets 60.
int CPreviewHumanSegment::InitThresholds(HT_SEARCH_RANGE_t const& range,
                                         unsigned char* uvTolerances, unsigned char* yTolerances) {
  const int n = StepCount(range);
  for (int i = 0; i < n; ++i) {
    const bool below = range.y + i * range.step > range.defaultHeadTop.y;
    if (uvTolerances) uvTolerances[i] = 9;
    if (yTolerances) yTolerances[i] = below ? 65 : 60;
  }
  return n;
}

// Tries 9 scales and 81 centres and keeps the candidate whose six model points have the smallest
// squared distance to the landmarks. A rectangle 300 wide moves by up to 24 pixels in steps of 6
// and scales by up to 8 %. If no candidate fits, centre and scale stay as they were, but the score
// is still reset to 0.
void CPreviewHumanSegment::TuneFaceRect(unsigned char*, fpf_rect* rect, FACE_INFO_t const& face) {
  if (!rect || rect->width <= 0) return;
  struct ModelPoint {
    int landmark, dx, dy;
    bool left;
  };
  // Offsets from the face centre in template pixels, to be scaled by the ratio of the rectangle's
  // width to m_pGeometry->faceWidth.
  static const ModelPoint kModel[6] = {{38, -215, -135, true}, {39, 215, -135, false},
                                       {36, -205, 20, true},   {37, 205, 20, false},
                                       {34, -160, 145, true},  {35, 160, 145, false}};
  const float s0 = float(rect->width) / m_pGeometry->faceWidth;
  const int cx0 = rect->x + rect->width / 2, cy0 = rect->y + rect->height / 2;
  const int centreStep = static_cast<int>(rect->width * 0.02);
  const int tolerance = static_cast<int>(rect->width * 0.03);
  bool found = false;
  double bestCost = 0;
  float bestScale = s0;
  int bestX = cx0, bestY = cy0;
  for (int si = -4; si <= 4; ++si) {
    const float scale = s0 + si * s0 * 0.02f;
    for (int yi = -4; yi <= 4; ++yi)
      for (int xi = -4; xi <= 4; ++xi) {
        const int cx = cx0 + xi * centreStep, cy = cy0 + yi * centreStep;
        double cost = 0;
        bool fits = true;
        for (const ModelPoint& m : kModel) {
          const fpf_point& p = face.landmarks[m.landmark];
          const int mx = cx + static_cast<int>(m.dx * scale);
          const int my = cy + static_cast<int>(m.dy * scale);
          // The model may be wider than the landmarks but hardly narrower: a left point may lie at
          // most 3 % of the face width to the right of its landmark, and a right point the same
          // distance to the left.
          if (m.left ? mx > p.x + tolerance : mx < p.x - tolerance) {
            fits = false;
            break;
          }
          cost += double(mx - p.x) * (mx - p.x) + double(my - p.y) * (my - p.y);
        }
        if (fits && (!found || cost < bestCost)) {
          found = true;
          bestCost = cost;
          bestScale = scale;
          bestX = cx;
          bestY = cy;
        }
      }
  }
  const int oldWidth = rect->width;
  const int width = static_cast<int>(bestScale * m_pGeometry->faceWidth);
  const int height = static_cast<int>(rect->height * float(width) / float(oldWidth));
  *rect = fpf_rect{bestX - width / 2, bestY - height / 2, width, height, 0.0f};
}

// The order matters: the strip and its samples come first, then skin, the skin top, hair, and last
// the head top, each using what came before. The chosen face's head-top landmark is changed in
// place. m_pTemplate is mirrored in place too, so a second call on the same object would turn it
// back.
void CPreviewHumanSegment::ExecSnapshotHumanSegment(unsigned char* frame,
                                                    face_frame_metadata_t* faces,
                                                    unsigned char* mask, yuv_point* skin) {
  if (!faces || !faces->faces || faces->number_of_faces <= 0) {
    ZLOGE(Log(), "ExecSnapshotHumanSegment encounters 0 face, and abort.");
    return;
  }
  if (!frame || !mask || !m_pTemplate) return;
  KeepFacesInReach(faces);
  const int count = std::min(faces->number_of_faces, MAX_FACE_NUM);
  const int index = std::clamp(faces->reserved, 0, count - 1);
  FACE_INFO_t& face = faces->faces[index];
  const fpf_rect rect = face.faceRect;

  HT_SEARCH_RANGE_t range{};
  InitHeadTopRange(frame, rect, &range);
  const int n = StepCount(range);
  // One element is kept even for an empty strip, so that data() is not null and SampleColors does
  // not log an error.
  std::vector<yuv_point> samples(size_t(std::max(n, 1)), yuv_point{0, 0, 0});
  SampleColors(frame, range, samples.data());
  yuv_point skins[4] = {};
  SampleSkinColor(frame, face, skins);
  if (skin) *skin = skins[0];
  FindSkinTop(&range, samples.data(), skins);

  yuv_point hair{0, 0, 0};
  if (SampleHairColor(frame, rect, range, &hair) != 0) {
    ZLOGI(Log(), "Caution: ExecSnapshotHumanSegment() failed to sample hair color.");
    // A null m_pHairColor stands for no hair colour, so a colour from an earlier call must not
    // survive a failed one.
    delete m_pHairColor;
    m_pHairColor = nullptr;
    face.landmarks[landmark::kHeadTop] = range.defaultHeadTop;
  } else {
    if (!m_pHairColor) m_pHairColor = new rgb_point;
    CFaceUtil::YUV2RGB(hair, m_pHairColor);
    std::vector<int> diffs(samples.size(), 0);
    const int steps = CompareHeadColor(range, samples.data(), hair, rect.height, diffs.data());
    const int top = steps ? range.y + steps * range.step
                          : CheckBackground(frame, range, samples.data(), diffs.data(), rect.height);
    face.landmarks[landmark::kHeadTop] = fpf_point{range.defaultHeadTop.x, top, 0.0f};
  }
  // The front camera's photo is mirrored; a snapshot object serves one still.
  cvFlip(m_pTemplate, nullptr, 1);
  DrawHumanMask(rect, mask, true, nullptr);
}
