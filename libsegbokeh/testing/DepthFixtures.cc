/*
 * Builds synthetic depth frames and histograms that follow from their arguments alone, so a test
 * sees the same samples on each run. The scene functions hand a per-pixel function to the RawDepth
 * constructor, which stores the samples through Set; FillDisc and PunchHoles change a finished
 * frame in place. SortedByDepth joins the two kinds by laying a Histogram out as a frame.
 */
#include "depthfixtures/DepthFixtures.h"

#include <algorithm>
#include <cstdlib>

namespace depthfixtures {

RawDepth::RawDepth(Size size, int fill) : size_(size), bytes_(2 * static_cast<size_t>(size.width) * size.height) {
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) Set(x, y, fill);
  }
}

RawDepth::RawDepth(Size size, const std::function<int(int, int)>& value)
    : size_(size), bytes_(2 * static_cast<size_t>(size.width) * size.height) {
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) Set(x, y, value(x, y));
  }
}

int RawDepth::At(int x, int y) const {
  // Neither At nor Set checks its coordinates, so callers clip first, as FillRect and FillDisc do.
  const size_t i = 2 * (static_cast<size_t>(y) * size_.width + x);
  return bytes_[i] | (bytes_[i + 1] << 8);
}

void RawDepth::Set(int x, int y, int word) {
  const size_t i = 2 * (static_cast<size_t>(y) * size_.width + x);
  bytes_[i] = static_cast<unsigned char>(word & 0xFF);
  bytes_[i + 1] = static_cast<unsigned char>((word >> 8) & 0xFF);
}

void RawDepth::FillRect(const Rect& rect, int word) {
  for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, size_.height); ++y) {
    for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, size_.width); ++x) Set(x, y, word);
  }
}

int RawDepth::Count(const std::function<bool(int)>& wordMatches) const {
  int count = 0;
  for (int y = 0; y < size_.height; ++y) {
    for (int x = 0; x < size_.width; ++x) count += wordMatches(At(x, y)) ? 1 : 0;
  }
  return count;
}

// At spread 4, (0, 0) gives 0 + 3 - 4 = -1 and (1, 0) gives 2 + 4 - 4 = 2, so 600 becomes 599 and
// 602.
int Spread(int value, int spread, int x, int y) {
  if (spread <= 0) return value;
  // The sum of two even spreads: peaked at the value, as measured planes are.
  return value + (x * 7 + y * 13) % (spread + 1) + (x * 11 + y * 5 + 3) % (spread + 1) - spread;
}

RawDepth TwoPlanes(Size size, int farValue, int nearValue, const Rect& object, int spread) {
  return RawDepth(size, [&](int x, int y) {
    return Spread(object.Contains(x, y) ? nearValue : farValue, spread, x, y);
  });
}

RawDepth ThreePlanes(Size size, int farValue, int middleValue, int middleTop, int nearValue, const Rect& object,
                     int spread) {
  return RawDepth(size, [&](int x, int y) {
    const int plane = object.Contains(x, y) ? nearValue : y >= middleTop ? middleValue : farValue;
    return Spread(plane, spread, x, y);
  });
}

RawDepth SlopeAlongX(Size size, int left, int right) {
  // The divisor is at least 1 for a one-column frame. Width 5 from 100 to 200 rises by 25 a column
  // and ends exactly on `right`.
  return RawDepth(size, [&](int x, int) { return left + (right - left) * x / std::max(size.width - 1, 1); });
}

void FillDisc(RawDepth& depth, int cx, int cy, int radius, int word) {
  for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, depth.height() - 1); ++y) {
    for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, depth.width() - 1); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) depth.Set(x, y, word);
    }
  }
}

void PunchHoles(RawDepth& depth, int every) {
  int index = 0;
  for (int y = 0; y < depth.height(); ++y) {
    for (int x = 0; x < depth.width(); ++x, ++index) {
      // The index runs on across rows, so holes shift from row to row unless the width is a
      // multiple of `every`, which must not be 0.
      if (index % every == 0) depth.Set(x, y, kHole);
    }
  }
}

RawDepth MacroScene(Size size, int nearValue, int farValue, double nearShare) {
  const int nearRows = static_cast<int>(size.height * nearShare);
  return RawDepth(size, [&](int, int y) { return y < nearRows ? nearValue : farValue; });
}

RawDepth FlatScene(Size size, int base, int span) {
  return RawDepth(size, [&](int x, int y) { return base + (x + y) % (span + 1); });
}

Histogram& Histogram::Hill(int center, int halfWidth, int height) {
  for (int i = center - halfWidth; i <= center + halfWidth; ++i) {
    // Bin 1023 marks holes, so a hill never spills into it; Flat and Set can still fill it.
    if (i < 0 || i > 1022) continue;
    // Hills add up where they overlap. Hill(500, 4, 100) adds 100 to bin 500, 80 to bin 499 and 20
    // to bin 496.
    bins_[i] += height * (halfWidth + 1 - std::abs(i - center)) / (halfWidth + 1);
  }
  return *this;
}

Histogram& Histogram::Flat(int from, int to, int value) {
  for (int i = std::max(from, 0); i <= std::min(to, 1023); ++i) bins_[i] = value;
  return *this;
}

Histogram& Histogram::Set(int bin, int value) {
  bins_[bin] = value;
  return *this;
}

long long Histogram::Total() const {
  long long total = 0;
  for (int v : bins_) total += v;
  return total;
}

RawDepth SortedByDepth(Size size, const Histogram& hist) {
  const long long samples = static_cast<long long>(size.width) * size.height;
  const long long total = hist.Total();
  std::vector<int> levels;
  levels.reserve(static_cast<size_t>(samples));
  // An empty histogram skips the loop, which also avoids dividing by zero. With 10 samples and
  // counts of 1 at level 500 and 2 at 300, 3 and 6 samples are placed.
  for (int bin = 1022; bin >= 0 && total > 0; --bin) {
    const long long count = hist[bin] * samples / total;
    for (long long i = 0; i < count && static_cast<long long>(levels.size()) < samples; ++i) levels.push_back(bin);
  }
  const int farthest = levels.empty() ? 0 : levels.back();
  // In that example the one sample left over becomes 300; with nothing placed the whole frame is
  // 0.
  levels.resize(static_cast<size_t>(samples), farthest);
  return RawDepth(size, [&](int x, int y) { return levels[static_cast<size_t>(y) * size.width + x]; });
}

}  // namespace depthfixtures
