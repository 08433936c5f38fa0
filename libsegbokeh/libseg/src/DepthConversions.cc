// Raw disparities and the 8-bit distance scale, both ways, over the tables the
// bokeh engine uses.
#include <algorithm>
#include <vector>

#include "SegCommon.h"
#include "depthtools/DepthScale.h"

int CObjectSegment::findZValue(int raw) { return depthtools::DistanceOfRaw(raw); }

int CObjectSegment::TransformRawDepth(int raw, int longest, int nearest) {
  return depthtools::TransformRawDepth(raw, longest, nearest);
}

float CObjectSegment::DecideFilterValue(int total, int* hist) {
  const float share = depthtools::FarClipShare(total, hist);
  ZLOGI(seg::Log(), "[Dual] filterout =%f \n", share);
  return share;
}

// The far and near bounds of a raw map on the 8-bit scale. Samples are whole
// 16-bit words; a word above 1023 counts as no depth.
int CObjectSegment::ProcessDepthMap(uint8_t* raw, int w, int h, int* longest, int* nearest) {
  if (!raw || !longest || !nearest || w <= 0 || h <= 0) return 0;
  const auto& lookup = depthtools::DistanceLookup();
  int hist[depthtools::kLevels] = {};
  const size_t count = seg::Pixels(w, h);
  for (size_t i = 0; i < count; ++i) {
    const int v = raw[2 * i] | raw[2 * i + 1] << 8;
    const int z = lookup[v > seg::kMaxDepth ? seg::kMaxDepth : v];
    ++hist[static_cast<int>(depthtools::LevelOfDistance(z))];
  }
  const float share = DecideFilterValue(static_cast<int>(count), hist);
  depthtools::LevelBounds(hist, static_cast<long long>(count), share, longest, nearest);
  // Bounds that meet (a map with few depths) give no scale factor.
  return *longest != *nearest ? 255 / (*longest - *nearest) : 0;
}

int CObjectSegment::ReverseZValue(int z) { return depthtools::ReverseZValue(z); }

int CObjectSegment::TransformBokehDepth(int level, int longest, int nearest) {
  return depthtools::TransformBokehDepth(level, longest, nearest);
}
