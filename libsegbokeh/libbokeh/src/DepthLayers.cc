// Three depth layers (foreground, middle, background) from the max diffs of
// the distance histogram, reconciled with the range the user touched.
#include <algorithm>
#include <cstdlib>

#include "BokehCommon.h"

namespace {

// The three mask values that createLayerImage paints. They must stay non-zero, since 0 marks mask
// pixels that no depth pixel covered.
constexpr uchar kForeground = 255;
constexpr uchar kMiddle = 128;
constexpr uchar kBackground = 64;

// A range is a centre and a half-width, so the foreground's far edge is the sum: {40, 40} ends at
// 80.
int FgEdge(const bokeh_range_t& fg) { return fg.nObjectDetph + fg.nRange; }
// The background's near edge is the difference: {207, 47} begins at 160.
int BgEdge(const bokeh_range_t& bg) { return bg.nObjectDetph - bg.nRange; }
// Keeps a half-width from going negative when the two edges have crossed.
int HalfAbs(int v) { return std::abs(v) / 2; }

// The middle layer between two edges.
bokeh_range_t Between(int nearEdge, int farEdge) { return {(farEdge + nearEdge) / 2, HalfAbs(farEdge - nearEdge)}; }

// The ROI as the middle layer, foreground and background on either side.
void RoiAsMiddle(const bokeh_range_t& roi, bokeh_range_t* fg, bokeh_range_t* mg, bokeh_range_t* bg) {
  // Copied before the outputs are written, so roi may be the same object as one of them. ROI {100,
  // 20} gives foreground {40, 40}, which is 0 to 80, and background {187, 67}, which is 120 to 254
  // after the integer halving.
  const int rd = roi.nObjectDetph;
  const int rr = roi.nRange;
  *mg = roi;
  *fg = {(rd - rr) / 2, (rd - rr) / 2};
  *bg = {(rd + rr + 255) / 2, (255 - (rd + rr)) / 2};
}

// Turns two edges into three adjoining ranges. Edges 80 and 160 give foreground {40, 40}, middle
// {120, 40} and background {207, 47}. FgEdge and BgEdge recover the edges from these, except that
// an odd foreground edge comes back one lower: 81 gives {40, 40}, which is 80.
void DefaultRanges(int f, int b, bokeh_range_t* fg, bokeh_range_t* mg, bokeh_range_t* bg) {
  *fg = {f / 2, f / 2};
  *mg = {(b + f) / 2, HalfAbs(b - f)};
  *bg = {(b + 255) / 2, (255 - b) / 2};
}

}  // namespace

// Paints the mask by comparing each depth with the two edges. With edges 80 and 160, depth 80
// becomes 255, depths 81 to 160 become 128 and depth 161 becomes 64. A null image is left
// unpainted and the result is still 1.
int CObjectBokeh::createLayerImage(IplImage* depth, IplImage* layerMask, int fgEdge, int bgEdge) {
  ZLOGI(bokeh::Log(), "[Dual][Deepblur]Create layer-mask by FG/BG idxs:(%d/%d)\n", fgEdge, bgEdge);
  if (!depth || !layerMask) return 1;
  // Pixels outside the area shared by both images keep this 0.
  cvZero(layerMask);
  // A foreground range may end below 0; raising the limit keeps depth 0 in the foreground even
  // then.
  const int nearLimit = std::max(fgEdge, 0);
  // No byte exceeds 255, so a background edge at or past 255 leaves the background empty.
  const int farLimit = std::min(bgEdge, 255);
  const int rows = std::min(depth->height, layerMask->height);
  const int cols = std::min(depth->width, layerMask->width);
  for (int y = 0; y < rows; ++y) {
    const uchar* d = reinterpret_cast<const uchar*>(depth->imageData) + y * depth->widthStep;
    uchar* m = reinterpret_cast<uchar*>(layerMask->imageData) + y * layerMask->widthStep;
    for (int x = 0; x < cols; ++x) {
      // The foreground test comes first, so where the edges have crossed, a depth that meets both
      // tests counts as foreground.
      if (d[x] <= nearLimit) {
        m[x] = kForeground;
      } else if (d[x] > farLimit) {
        m[x] = kBackground;
      } else {
        m[x] = kMiddle;
      }
    }
  }
  return 1;
}

// Derives the two layer edges from the three max diffs of the distance histogram: the largest
// index becomes the background edge and the smallest, or the middle one, the foreground edge. With
// a null depth the outputs are not written, so callers must set them beforehand.
int CObjectBokeh::getLayerIdxsByDistHistogram(IplImage* depth, int* fgEdge, int* bgEdge) {
  if (!depth) return 0;
  int hist[256] = {};
  int total = 0;
  for (int y = 0; y < depth->height; ++y) {
    const uchar* row = reinterpret_cast<const uchar*>(depth->imageData) + y * depth->widthStep;
    for (int x = 0; x < depth->widthStep; ++x) ++hist[row[x]];
    // Counts the same bytes as the histogram, which keeps the shares below between 0 and 1.
    total += depth->widthStep;
  }
  // The search reports through this member. Clearing it first means that a slot left unfilled
  // reads as 0 and not as the previous image's index.
  for (int& idx : mDistMaxDiffAvgIdx) idx = 0;
  *fgEdge = 0;
  *bgEdge = 0;
  findDistHistogramMaxDiffs(hist, 0, 255);
  const int d1 = mDistMaxDiffAvgIdx[0];
  const int d2 = mDistMaxDiffAvgIdx[1];
  const int d3 = mDistMaxDiffAvgIdx[2];
  int f = minimum(d1, d2, d3);
  const int b = maximum(d1, d2, d3);
  const int m = middle(d1, d2, d3);
  // Share of the counted bytes at distances 0 to edge, which is the size of a foreground ending
  // there; an empty histogram gives 0.
  auto shareUpTo = [&](int edge) {
    long long count = 0;
    for (int v = 0; v <= edge && v < 256; ++v) count += hist[v];
    return total ? static_cast<float>(count) / static_cast<float>(total) : 0.0f;
  };
  // Moves the foreground edge outwards when the smallest index holds too little. If the first max
  // diff is the middle index and both lie near, under 10% for the smallest and 30% for the first
  // of the 255 scale, a share under 10% is enough to move; otherwise it takes a share under 5%.
  // With diffs 60, 20, 180 and 8% of the depths up to 20, the edge moves to 60; with 180, 20, 60
  // and the same share it stays at 20.
  if (d1 != f && d1 == m && f < 25.5f && d1 < 76.5f) {
    if (total == 0 || shareUpTo(f) < 0.1f) f = d1;
  } else if (total == 0 || shareUpTo(f) < 0.05f) {
    f = m;
  }
  *fgEdge = f;
  *bgEdge = b;
  ZLOGI(bokeh::Log(), "[Dual][Layers]fg idx/ratio:(%3d,%4.2f%%), bg idx:%3d, MaxDiffAvgIdx(%d/%d/%d)\n", f,
        100.0f * shareUpTo(f), b, d1, d2, d3);
  return 0;
}

// A null depth leaves both edges at 0, which gives empty foreground and middle ranges and the
// background {127, 127}.
void CObjectBokeh::GetDefaultHyperLinkBokehRanges(IplImage* depth, bokeh_range_t* fg, bokeh_range_t* mg,
                                                  bokeh_range_t* bg) {
  int f = 0, b = 0;
  getLayerIdxsByDistHistogram(depth, &f, &b);
  DefaultRanges(f, b, fg, mg, bg);
  ZLOGI(bokeh::Log(), "[Dual][Deepblur] default layer ranges. FG(%d,%d), MG(%d,%d), BG(%d,%d)\n", fg->nObjectDetph,
        fg->nRange, mg->nObjectDetph, mg->nRange, bg->nObjectDetph, bg->nRange);
}

// Finds the edges, then paints the mask with them. If either image is null it returns 0 and leaves
// the edges as the caller set them.
int CObjectBokeh::createLayersByDistHistogram(IplImage* depth, IplImage* layerMask, int* fgEdge, int* bgEdge) {
  if (!depth || !layerMask) {
    ZLOGE(bokeh::Log(), "[Dual][Deepblur]NULL img (0x%x, 0x%x) in createLayersByDistHistogram()\n", depth ? 1u : 0u,
          layerMask ? 1u : 0u);
    return 0;
  }
  getLayerIdxsByDistHistogram(depth, fgEdge, bgEdge);
  createLayerImage(depth, layerMask, *fgEdge, *bgEdge);
  return 1;
}

// Reports the default range of one chosen layer and, as a side effect, repaints layerMask from the
// default edges. An unknown layer leaves *centre and *range untouched.
void CObjectBokeh::GetCloudBokehRange(int /*x*/, int /*y*/, IplImage* depth, IplImage* layerMask, int layer,
                                      int* centre, int* range, int /*unused*/) {
  int f = 0, b = 0;
  createLayersByDistHistogram(depth, layerMask, &f, &b);
  bokeh_range_t fg, mg, bg;
  DefaultRanges(f, b, &fg, &mg, &bg);
  const bokeh_range_t* chosen = nullptr;
  if (layer == bokeh::kFgLayer) chosen = &fg;
  if (layer == bokeh::kMgLayer) chosen = &mg;
  if (layer == bokeh::kBgLayer) {
    chosen = &bg;
    // This member outlives the call: TuneStrengthSlope reads it as the factor for pixels nearer
    // than the object, and nothing here sets it back.
    mNearStrengthRatio = bokeh::kBackgroundNearRatio;
    ZLOGE(bokeh::Log(), "[Dual][Deepblur] Lower BG bokeh strength\n");
  }
  if (!chosen) return;
  *centre = chosen->nObjectDetph;
  *range = chosen->nRange;
}

// Puts the ROI's range in place of the one layer that lies under the point. The other two ranges
// stay as they were, so neighbours may overlap or leave a gap.
void CObjectBokeh::ReplaceLayerByROIRange(int x, int y, IplImage* layerMask, bokeh_range_t* roi, bokeh_range_t* fg,
                                          bokeh_range_t* mg, bokeh_range_t* bg) {
  ZLOGI(bokeh::Log(),
        "[Dual][Deepblur] ReplaceLayerByROIRange() E: (depth/range). ROI(%d/%d), FG(%d/%d), MG(%d/%d), BG(%d/%d)\n",
        roi->nObjectDetph, roi->nRange, fg->nObjectDetph, fg->nRange, mg->nObjectDetph, mg->nRange,
        bg->nObjectDetph, bg->nRange);
  // The mask must be painted from the incoming ranges before the lookup, because the point's layer
  // is read from it. It is not repainted after the change.
  createLayerImage(mDepthImg, layerMask, FgEdge(*fg), BgEdge(*bg));
  switch (checkROILayerIdx(x, y, layerMask ? layerMask->width : 0, layerMask ? layerMask->height : 0, layerMask)) {
    case bokeh::kFgLayer:
      *fg = *roi;
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] Replace ROI at FG to (%d/%d)\n", fg->nObjectDetph, fg->nRange);
      break;
    case bokeh::kMgLayer:
      *mg = *roi;
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] Replace ROI at MG to (%d/%d)\n", mg->nObjectDetph, mg->nRange);
      break;
    case bokeh::kBgLayer:
      *bg = *roi;
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] Replace ROI at BG to (%d/%d) and shift MG depth/range as (%d/%d)\n",
            bg->nObjectDetph, bg->nRange, mg->nObjectDetph, mg->nRange);
      break;
    default:
      ZLOGE(bokeh::Log(), "[Dual][Deepblur] Shift nothing because ROI at undefined layer\n");
  }
}

// Like ReplaceLayerByROIRange, but also moves the neighbouring ranges so that the three layers
// adjoin the ROI again.
void CObjectBokeh::ShiftLayersByROIRange(int x, int y, IplImage* layerMask, bokeh_range_t* roi, bokeh_range_t* fg,
                                         bokeh_range_t* mg, bokeh_range_t* bg) {
  ZLOGI(bokeh::Log(),
        "[Dual][Deepblur] ShiftLayersByROIRange() E: (depth/range). ROI(%d/%d), FG(%d/%d), MG(%d/%d), BG(%d/%d)\n",
        roi->nObjectDetph, roi->nRange, fg->nObjectDetph, fg->nRange, mg->nObjectDetph, mg->nRange,
        bg->nObjectDetph, bg->nRange);
  createLayerImage(mDepthImg, layerMask, FgEdge(*fg), BgEdge(*bg));
  const int rd = roi->nObjectDetph;
  const int rr = roi->nRange;
  switch (checkROILayerIdx(x, y, layerMask ? layerMask->width : 0, layerMask ? layerMask->height : 0, layerMask)) {
    case bokeh::kFgLayer: {
      *fg = *roi;
      // With ROI {50, 20} and a background starting at 160, the middle layer is stretched from 70
      // to 160, which is {115, 45}.
      const int e1 = rd + rr;
      const int e2 = BgEdge(*bg);
      *mg = Between(e1, e2);
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] ROI at FG. Set FG/BG as (%d/%d) and shift MG depth/range as (%d/%d)\n",
            e1, e2, mg->nObjectDetph, mg->nRange);
      break;
    }
    case bokeh::kMgLayer:
      RoiAsMiddle(*roi, fg, mg, bg);
      ZLOGI(bokeh::Log(),
            "[Dual][Deepblur] ROI at MG. Set FG/BG as (%d/%d) and shift FG depth/range as (%d/%d) and BG "
            "depth/range as (%d/%d)\n",
            rd - rr, rd + rr, fg->nObjectDetph, fg->nRange, bg->nObjectDetph, bg->nRange);
      break;
    case bokeh::kBgLayer: {
      *bg = *roi;
      // The mirror case: a foreground ending at 80 and ROI {200, 30} put the middle layer between
      // 80 and 170, which is {125, 45}.
      const int e1 = FgEdge(*fg);
      const int e2 = rd - rr;
      *mg = Between(e1, e2);
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] ROI at BG. Set FG/BG as (%d/%d) and shift MG depth/range as (%d/%d)\n",
            e1, e2, mg->nObjectDetph, mg->nRange);
      break;
    }
    default:
      ZLOGE(bokeh::Log(), "[Dual][Deepblur] Shift nothing because ROI at undefined layer\n");
  }
}

// Chooses the ROI's layer by comparing its range with the incoming ranges instead of looking the
// point up in the layer mask, then rebuilds the others around it and repaints the mask.
int CObjectBokeh::MergeLayersByROIRange(int x, int y, IplImage* layerMask, bokeh_range_t* roi, bokeh_range_t* fg,
                                        bokeh_range_t* mg, bokeh_range_t* bg) {
  const int rd = roi->nObjectDetph;
  const int rr = roi->nRange;
  ZLOGI(bokeh::Log(),
        "[Dual][Deepblur] MergeLayersByROIRange() E: (depth/range). ROI(%d/%d), defulat FG,MG,BG=(%d/%d),(%d/%d),"
        "(%d/%d)\n",
        rd, rr, fg->nObjectDetph, fg->nRange, mg->nObjectDetph, mg->nRange, bg->nObjectDetph, bg->nRange);
  const int f = rd - rr;
  // The ROI counts as foreground when its centre lies within that layer or its near edge reaches
  // the start of the scale. The point is tested against the mask only when the near edge lies at 1
  // to 4 and the centre is beyond the foreground.
  const bool foregroundSide = rd <= FgEdge(*fg) || f < 1 || (f < 5 && CheckInputXYonMask(x, y));
  const int bgFarEnd = bg->nObjectDetph + bg->nRange;
  // Even on the foreground side, an ROI that leaves enough room in front of it becomes the middle
  // layer. With foreground {40, 40} the room must exceed 28, that is 35% of the full width 80: ROI
  // {60, 25} starts at 35 and moves, while {40, 25} starts at 15 and stays foreground.
  if (foregroundSide && f > 0.35 * (2 * fg->nRange) && f > 15) {
    RoiAsMiddle(*roi, fg, mg, bg);
    ZLOGI(bokeh::Log(),
          "[Dual][Deepblur] case-1: Shift ROI to MG. Set FG/BG as (%d/%d) and shift FG depth/range as (%d/%d) and BG "
          "depth/range as (%d/%d)\n",
          rd - rr, rd + rr, fg->nObjectDetph, fg->nRange, bg->nObjectDetph, bg->nRange);
  } else if (foregroundSide) {
    *fg = *roi;
    const int e = rd + rr;
    int g = BgEdge(*bg);
    // The ROI reaches the background, so the rest of the scale is split in two. An ROI ending at
    // 200 leaves 55: o is 27, the middle layer runs from 200 to 228 and the background becomes
    // {242, 13}.
    if (g <= e) {
      const int o = (255 - e) / 2;
      g = 255 - o;
      *bg = {255 - o / 2, o / 2};
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] Warning!! FG is larger than BG. Reset BG as (%d)\n", g);
    }
    *mg = Between(e, g);
    ZLOGI(bokeh::Log(), "[Dual][Deepblur] case-2: Keep ROI at FG. Set FG/BG as (%d/%d) and shift MG depth/range as (%d/%d)\n",
          e, g, mg->nObjectDetph, mg->nRange);
  } else if (rd <= BgEdge(*bg) && rd + rr <= bgFarEnd) {
    RoiAsMiddle(*roi, fg, mg, bg);
    ZLOGI(bokeh::Log(),
          "[Dual][Deepblur] case-3: ROI in MG. Set FG/BG as (%d/%d) and shift FG depth/range as (%d/%d) and BG "
          "depth/range as (%d/%d)\n",
          rd - rr, rd + rr, fg->nObjectDetph, fg->nRange, bg->nObjectDetph, bg->nRange);
  } else if (rd + rr < 0.7 * bgFarEnd) {
    // The far end still lies within 70% of the background's. If that ends at 254, the limit is
    // 177.8, so ROI {165, 10}, ending at 175, becomes the middle layer.
    RoiAsMiddle(*roi, fg, mg, bg);
    ZLOGI(bokeh::Log(),
          "[Dual][Deepblur] case-5: Shift ROI from BG to MG. Set FG/BG as (%d/%d) and shift FG depth/range as (%d/%d) "
          "and BG depth/range as (%d/%d)\n",
          rd - rr, rd + rr, fg->nObjectDetph, fg->nRange, bg->nObjectDetph, bg->nRange);
  } else {
    *bg = *roi;
    const int e = rd - rr;
    int u = FgEdge(*fg);
    // The ROI begins inside the foreground, so the space before it is halved. ROI {150, 110}
    // begins at 40: the foreground shrinks to {10, 10} and the middle layer becomes {30, 10}.
    if (e <= u) {
      u = e / 2;
      *fg = {u / 2, u / 2};
      ZLOGI(bokeh::Log(), "[Dual][Deepblur] Warning!! FG is larger than BG. Reset FG as (%d)\n", u);
    }
    *mg = Between(u, e);
    ZLOGI(bokeh::Log(), "[Dual][Deepblur] case-6: ROI at BG. Set FG/BG as (%d/%d) and shift MG depth/range as (%d/%d)\n",
          u, e, mg->nObjectDetph, mg->nRange);
  }
  // Unlike the replacing and shifting methods, this one leaves the mask showing the new ranges.
  return createLayerImage(mDepthImg, layerMask, FgEdge(*fg), BgEdge(*bg));
}
