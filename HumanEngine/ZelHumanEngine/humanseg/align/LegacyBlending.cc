// The older single-threaded colour correction: control points swept along
// the raster-ordered boundary, exact inverse-distance weights at every mask
// pixel. Kept as part of the class interface; the fusion uses the quadtree
// variant.
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Pixels.h"
#include "humanseg/align/AlignLog.h"
#include "humanseg/align/CImageAlign.h"

using align::kLog;

namespace {
// Weight of a control point lying exactly on the pixel: 1 / 0 is kept out of the sum, and since
// other pixel distances are at least 1 their weights are at most 1, so this point decides the
// result almost alone.
constexpr double kLegacyZeroDistanceWeight = 2147483648.0;
}

// Appends to out without clearing it, in main working pixels. The 3x3 test covers the inner pixels
// only, so its reads stay inside the mask; set pixels of the outer rows and columns count as
// boundary without a test. A set corner is found by both the row and the column pass and is listed
// twice.
void CImageAlign::SetBoundaryPixels(unsigned char* mask, std::vector<CvPoint>* out) {
  if (!mask || !out || !Placed("SetBoundaryPixels")) return;
  const int w = placementWidth(), h = placementHeight();
  const int ox = m_mergeCoord->x, oy = m_mergeCoord->y;
  const auto at = [&](int x, int y) { return mask[static_cast<size_t>(y) * w + x]; };
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      if (!at(x, y)) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) edge = at(x + dx, y + dy) == 0;
      if (edge) out->push_back(cvPoint(x + ox, y + oy));
    }
  for (int y : {0, h - 1})
    for (int x = 0; x < w; ++x)
      if (at(x, y)) out->push_back(cvPoint(x + ox, y + oy));
  for (int x : {0, w - 1})
    for (int y = 0; y < h; ++y)
      if (at(x, y)) out->push_back(cvPoint(x + ox, y + oy));
}

// Spreads in waves from the first boundary point. Round each centre, every marked pixel in a
// square of radius r is used up, and those exactly on the square's rim become control points and
// the centres of the next wave. Control points thus lie about r apart: 520 boundary points give r
// = 10. Parts of the boundary that no wave reaches get no control point.
void CImageAlign::SetControlPoint(std::vector<CvPoint>* boundary, std::vector<CvPoint>* out) {
  if (!boundary || !out || boundary->empty() || !Placed("SetControlPoint")) return;
  // Below 50 boundary points the radius 0.02 n is 0; one pixel is the least sweep.
  const int r = std::max(1, static_cast<int>(0.02f * boundary->size()));
  ZLOGE(kLog, "nRadius%d\n", r);
  const int w = placementWidth(), h = placementHeight();
  const int ox = m_mergeCoord->x, oy = m_mergeCoord->y;
  std::vector<unsigned char> marked(static_cast<size_t>(w) * h, 0);
  // The marks turn the list into a set, so a corner listed twice counts once, and points outside
  // the placement are dropped before they can index the map.
  for (const CvPoint& p : *boundary) {
    const long x = static_cast<long>(p.x) - ox, y = static_cast<long>(p.y) - oy;
    if (x >= 0 && y >= 0 && x < w && y < h) marked[static_cast<size_t>(y) * w + x] = 1;
  }
  out->push_back((*boundary)[0]);
  std::vector<CvPoint> last{(*boundary)[0]};
  while (!last.empty()) {
    std::vector<CvPoint> added;
    for (const CvPoint& c : last) {
      const int cx = c.x - ox, cy = c.y - oy;
      for (int y = std::max(0, cy - r); y <= std::min(h - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(w - 1, cx + r); ++x) {
          unsigned char& m = marked[static_cast<size_t>(y) * w + x];
          if (!m) continue;
          // Clearing the mark also for pixels inside the rim is what ends the loop: a pixel can
          // join a wave once at most, and the waves run dry.
          m = 0;
          if (std::abs(x - cx) == r || std::abs(y - cy) == r) added.push_back(cvPoint(x + ox, y + oy));
        }
    }
    out->insert(out->end(), added.begin(), added.end());
    last.swap(added);
  }
}

// Corrects m_merge_ipl_front in place and expects it to hold the front picture already. Each mask
// pixel visits every control point twice, so the cost is mask pixels times control points.
void CImageAlign::processImageBlending() {
  ZLOGE(kLog, "processImageBlending +");
  const auto start = std::chrono::steady_clock::now();
  if (!m_merge_ipl_front || !m_alphaMergeMask || !m_pMainNV21 || !Placed("processImageBlending")) return;
  const int w = placementWidth(), h = placementHeight();
  const int ox = m_mergeCoord->x, oy = m_mergeCoord->y;
  const align::OwnedImage owned_ycrcb(align::CreateImage(w, h, 3));
  IplImage* ycrcb = owned_ycrcb.get();
  if (!ycrcb) return;
  cvCvtColor(m_merge_ipl_front, ycrcb, CV_BGR2YCrCb);
  ZLOGI(kLog, "Find boundary\n");
  std::vector<CvPoint> boundary, controls;
  SetBoundaryPixels(m_alphaMergeMask, &boundary);
  SetControlPoint(&boundary, &controls);
  ZLOGI(kLog, "processImageBlending flush boundary pixel to 0\n");
  // Done after the control points are chosen, since they come from this ring. The zeros stay in
  // m_alphaMergeMask, so the ring is skipped below and has no alpha in a later overlay.
  for (const CvPoint& p : boundary) m_alphaMergeMask[static_cast<size_t>(p.y - oy) * w + (p.x - ox)] = 0;
  ZLOGI(kLog, "processImageBlending Find color diff %d\n", static_cast<int>(controls.size()));
  std::vector<color_diff_t> diffs;
  const unsigned char* main_chroma = m_pMainNV21 + static_cast<size_t>(m_nMainW) * m_nMainH;
  for (const CvPoint& p : controls) {
    // A control point beyond the main frame has no colour to compare. It still gets an entry,
    // because diffs and controls are read with the same index; its zero difference weakens the
    // correction near it.
    if (p.x < 0 || p.y < 0 || p.x >= m_nMainW || p.y >= m_nMainH) {
      diffs.push_back({0, 0, 0});
      continue;
    }
    const unsigned char* front = reinterpret_cast<unsigned char*>(ycrcb->imageData) +
                                 static_cast<size_t>(p.y - oy) * ycrcb->widthStep + (p.x - ox) * 3;
    const int row = pixels::Nv21ChromaRow(p.y, m_nMainH);
    // V comes first in each NV21 pair and serves as Cr, U as Cb. Clearing the low bit of x finds
    // the start of the pair: x = 7 reads bytes 6 and 7.
    const unsigned char* pair = row < 0 ? nullptr : main_chroma + static_cast<size_t>(row) * m_nMainW + (p.x & ~1);
    const int cr = pair ? pair[0] : pixels::kNeutralChroma, cb = pair ? pair[1] : pixels::kNeutralChroma;
    diffs.push_back({m_pMainNV21[static_cast<size_t>(p.y) * m_nMainW + p.x] - front[0], cr - front[1],
                     cb - front[2]});
    ZLOGE(kLog, "processImageBlending (%d,%d) (%d,%d) CrDiff %d CbDiff %d\n", front[1], front[2], cr, cb,
          diffs.back().dCr, diffs.back().dCb);
  }
  ZLOGI(kLog, "processImageBlending Find weight and add compensation to source + (%d,%d)\n", w, h);
  std::vector<double> raw(controls.size());
  for (int y = 0; y < h; ++y) {
    unsigned char* pixel = reinterpret_cast<unsigned char*>(ycrcb->imageData) + static_cast<size_t>(y) * ycrcb->widthStep;
    for (int x = 0; x < w; ++x, pixel += 3) {
      const int a = m_alphaMergeMask[static_cast<size_t>(y) * w + x];
      if (a == 0) continue;
      double sum = 0;
      for (size_t k = 0; k < controls.size(); ++k) {
        const float dx = static_cast<float>(controls[k].x - (x + ox)), dy = static_cast<float>(controls[k].y - (y + oy));
        const float distance = std::sqrt(dx * dx + dy * dy);
        raw[k] = distance == 0 ? kLegacyZeroDistanceWeight : 1.0 / distance;
        sum += raw[k];
      }
      double dY = 0, dCr = 0, dCb = 0;
      for (size_t k = 0; k < controls.size(); ++k) {
        // Dividing by the sum makes the weights add up to 1, so the result is a weighted mean of
        // the differences. Distances 1 and 3 with dY 20 and 0 give shares 0.75 and 0.25, hence a
        // shift of 15.
        dY += raw[k] / sum * diffs[k].dY;
        dCr += raw[k] / sum * diffs[k].dCr;
        dCb += raw[k] / sum * diffs[k].dCb;
      }
      // The cube makes the correction fade quickly with alpha: 255 gives strengths 0.9 for Y and
      // 0.8 for chroma, 128 only about 0.11 and 0.10.
      const float cube = static_cast<float>(std::pow(a / 255.0, 3));
      const float t = 0.9f * cube, u = 0.8f * cube;
      pixel[0] = blend::BlendSample(pixel[0], static_cast<int>(dY), t);
      pixel[1] = blend::BlendSample(pixel[1], static_cast<int>(dCr), u);
      pixel[2] = blend::BlendSample(pixel[2], static_cast<int>(dCb), u);
    }
  }
  cvCvtColor(ycrcb, m_merge_ipl_front, CV_YCrCb2BGR);
  ZLOGI(kLog, "processImageBlending Find weight and add compensation to source - \n");
  printf("imageBlending stage  %f\n",
         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  ZLOGI(kLog, "processImageBlending  - \n");
}
