// Working depth tools on 2048-bin histograms: equalisation, the cut-offs 200
// distance units nearer and farther through the disparity-to-distance table,
// and the Otsu threshold search.
#include <algorithm>
#include <cmath>
#include <vector>

#include "SegCommon.h"
#include "depthtools/OtsuSearch.h"
#include "depthtools/RectOverlap.h"

namespace {

using seg::Log;

// Equalises 16-bit depth samples through a 2048-entry cumulative map and turns one depth value
// into a nearer and a farther cut-off. Both equalisers build a histogram, let BuildEqualisation
// fill the map, then rewrite the samples in place and send a and b through the same map, so these
// stay comparable with the new depths. The cut-offs go from depth to disparity, to a table row, to
// a shifted distance and back. The Otsu and overlap methods only adapt their arguments for
// depthtools.
constexpr int kDepthToolBins = 2048;
constexpr int kTop = kDepthToolBins - 1;

// The disparity-to-distance table: row i (0..126) has disparity 1016 - 8 i and
// distances 218,286 / d (1080P) and 145,520 / d (720P), rounded; row 127
// repeats row 126.
constexpr int kZRows = 128;
constexpr int kZLastRow = 126;
constexpr double kDist1080 = 218286.0, kDist720 = 145520.0;
constexpr int kZRange = 200;
// These are the 720P distances of rows 0 and 126: 145,520 / 1016 rounds to 143 and 145,520 / 8 is
// 18,190. Targets clamped to them stay inside the table.
constexpr int kZNearest = 143, kZFarthest = 18190;
constexpr int kMinDisparity = 8;

struct ZRow {
  int disp, dist1080, dist720;
};

const std::vector<ZRow>& ZTable() {
  static const std::vector<ZRow> table = [] {
    std::vector<ZRow> t(kZRows);
    for (int i = 0; i <= kZLastRow; ++i) {
      const int d = 1016 - 8 * i;
      t[i] = ZRow{d, static_cast<int>(std::lround(kDist1080 / d)), static_cast<int>(std::lround(kDist720 / d))};
    }
    // The repeated row lets a search read z[k + 1] at k = 126 without leaving the table.
    t[kZRows - 1] = t[kZLastRow];
    return t;
  }();
  return table;
}

// Disparity at distance `dist` between rows j and j + 1.
double Interpolate(const ZRow& a, const ZRow& b, int dist) {
  // Linear between the rows: dist equal to a's distance gives a.disp, equal to b's gives b.disp.
  // The two distances must differ, or this divides by zero.
  return b.disp + static_cast<double>(a.disp - b.disp) * (b.dist720 - dist) / static_cast<double>(b.dist720 - a.dist720);
}

// map[v] = (samples up to v) · 2047 / n over the counted samples; false when
// none was counted.
bool BuildEqualisation(const std::vector<long long>& hist, long long n, int* map) {
  if (n == 0) return false;
  long long cumulative = 0;
  for (int v = 0; v < kDepthToolBins; ++v) {
    cumulative += hist[v];
    // Samples 10, 10, 20, 30 give map[10] = 2 · 2047 / 4 = 1023, map[20] = 1535 and map[30] =
    // 2047. The map never falls, so depth order is kept.
    map[v] = static_cast<int>(cumulative * kTop / n);
  }
  return true;
}

// Samples above 2047 are not counted but still take the top entry, which is 2047.
int MapValue(const int* map, int v) { return map[std::clamp(v, 0, kTop)]; }

}  // namespace

void CObjectSegment::Equalization_C1_FillHole(uint16_t* depth, int* map, int width, int height, int, int high, int low,
                                              int& a, int& b) {
  if (!depth || !map || width <= 0 || height <= 0) return;
  const size_t pixels = seg::Pixels(width, height);
  // Counted samples also need a working depth; the working map has W x H samples.
  const size_t checked = m_raw_depth_SDE2 ? std::min(pixels, seg::Pixels(m_width, m_height)) : 0;
  std::vector<long long> hist(kDepthToolBins, 0);
  long long n = 0;
  for (size_t i = 0; i < checked; ++i) {
    const int v = depth[i];
    // A depth of 0 counts here when low is 0 or less, so it may be mapped to a value above 0.
    if (v >= low && v <= high && v < kDepthToolBins && m_raw_depth_SDE2[i] != 0) {
      hist[v]++;
      ++n;
    }
  }
  if (!BuildEqualisation(hist, n, map)) return;
  for (size_t i = 0; i < pixels; ++i) depth[i] = static_cast<uint16_t>(MapValue(map, depth[i]));
  a = MapValue(map, a);
  b = MapValue(map, b);
}

void CObjectSegment::Equalization_C1(uint16_t* depth, int width, int height, int step, int high, int low, int& a,
                                     int& b) {
  // The step is in samples, not bytes, and may exceed the width.
  if (!depth || width <= 0 || height <= 0 || step < width) return;
  std::vector<long long> hist(kDepthToolBins, 0);
  std::vector<int> map(kDepthToolBins, 0);
  long long n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int v = depth[static_cast<size_t>(y) * step + x];
      // Leaving zeros out keeps map[0] at 0, so holes remain holes after the mapping.
      if (v != 0 && v >= low && v <= high && v < kDepthToolBins) {
        hist[v]++;
        ++n;
      }
    }
  if (!BuildEqualisation(hist, n, map.data())) return;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint16_t& v = depth[static_cast<size_t>(y) * step + x];
      v = static_cast<uint16_t>(MapValue(map.data(), v));
    }
  a = MapValue(map.data(), a);
  b = MapValue(map.data(), b);
}

// Depth 960 at scale 2 gives disparity 128, row 110 and distance 1070. The targets 870 and 1270
// interpolate to disparities 167 and 114, so nearOut is 941 and farOut 967.
void CObjectSegment::findZCutoffs(int depth, int* farOut, int* nearOut) {
  if (!farOut || !nearOut) return;
  const std::vector<ZRow>& z = ZTable();
  const double scale = m_dmMode != DM_MODE_1280X720 ? 2.0 : 1.0;
  const int d = static_cast<int>(std::floor((1024 - depth) * scale));
  // At the last disparity or beyond there is no farther row to work with, so both cut-offs equal
  // the input.
  if (d <= kMinDisparity) {
    *farOut = *nearOut = depth;
    return;
  }
  // A disparity above 1016 matches no pair and keeps row 0, the nearest one.
  int i = 0;
  for (int k = 0; k <= kZLastRow; ++k)
    if (z[k].disp >= d && z[k + 1].disp <= d) {
      i = k;
      break;
    }
  const int D = z[i].dist720;
  const int nearDist = std::max(D - kZRange, kZNearest);
  const int farDist = std::min(D + kZRange, kZFarthest);
  double nearDisp = z[0].disp, farDisp = z[kZLastRow].disp;
  // Distance grows with the row index, so the near target is sought towards row 0 and the far one
  // towards row 126.
  for (int j = i; j >= 0; --j)
    if (z[j].dist720 <= nearDist && nearDist <= z[j + 1].dist720) {
      nearDisp = Interpolate(z[j], z[j + 1], nearDist);
      break;
    }
  for (int j = i; j <= kZLastRow; ++j)
    if (z[j].dist720 <= farDist && farDist <= z[j + 1].dist720) {
      farDisp = Interpolate(z[j], z[j + 1], farDist);
      break;
    }
  *nearOut = 1024 - static_cast<int>(static_cast<int>(nearDisp) / scale);
  *farOut = 1024 - static_cast<int>(static_cast<int>(farDisp) / scale);
  ZLOGI(Log(), "z index = %d, disp = %d, 1080P = %d, 720P = %d\n", i, z[i].disp, z[i].dist1080, z[i].dist720);
  ZLOGI(Log(), "z input  = %d, z lower = %d, z upper = %d\n", depth, *farOut, *nearOut);
}

int CObjectSegment::OtsuThresholdSearch(int* hist, int pixels, int startBin, int endBin, int step) {
  return depthtools::OtsuThresholdSearch(hist, pixels, startBin, endBin, step);
}

float CObjectSegment::CheckOverlapByRect(CvRect a, CvRect b, IplImage* mask) {
  if (!mask) return 0.0f;
  // The row stride is passed separately because IplImage rows may be padded beyond the width.
  const depthtools::MaskView view{reinterpret_cast<const unsigned char*>(mask->imageData), mask->width,
                                  mask->height, static_cast<size_t>(mask->widthStep)};
  return depthtools::MaskedRectOverlap({a.x, a.y, a.width, a.height}, {b.x, b.y, b.width, b.height}, view);
}

bool CObjectSegment::integer_comp(int a, int b) { return a < b; }
