// The raw depth histogram verdict: usable, too far, too flat or abnormal.
#include <vector>

#include "SegCommon.h"

namespace {

using seg::Log;

constexpr int kBins = 1024;
// The top bin counts samples without depth. They are left out of the valid count, the percentiles
// and the near share.
constexpr int kNoDepth = 1023;
constexpr float kCoreShare = 0.95f;
constexpr int kFarLimit = 50;  // samples below this raw value are far
constexpr double kMinNearShare = 0.05;
constexpr int kMacroFrom = 500;

// Bucket bounds (lower, upper exclusive) and names of the log table.
struct Bucket {
  int from, to;
  const char* name;
};
// The buckets join without gaps from 0 to 1022; the bin for 1023 is logged by itself.
constexpr Bucket kBuckets[] = {
    {0, 50, "hist_0_50"},         {50, 75, "hist_50_75"},       {75, 100, "hist_75_100"},
    {100, 150, "hist_100_150"},   {150, 200, "hist_150_200"},   {200, 250, "hist_200_250"},
    {250, 300, "hist_250_300"},   {300, 350, "hist_300_350"},   {350, 450, "hist_350_450"},
    {450, 500, "hist_450_500"},   {500, 550, "hist_500_550"},   {550, 650, "hist_550_650"},
    {650, 1000, "hist_650_1000"}, {1000, 1023, "hist_1000_max"},
};

// (spread above, largest vmax) pairs under which a map still counts as usable.
struct FlatRule {
  int diffAbove, diffUpTo, vmaxUpTo;
};
constexpr int kAlwaysUsableDiff = 80;
// The flatter the map, the nearer to zero its vmax must lie. A spread of 55 passes with vmax 210
// but not with 230, and a spread of 20 or less matches no rule.
constexpr FlatRule kFlatRules[] = {{60, 80, 500}, {50, 60, 220}, {30, 50, 150}, {20, 30, 80}};

// The end is exclusive, and both bounds must stay within 0..kBins because the bins are read
// unchecked.
long long Sum(const std::vector<long long>& hist, int from, int to) {
  long long n = 0;
  for (int v = from; v < to; ++v) n += hist[v];
  return n;
}

float Share(long long n, long long of) { return of > 0 ? 100.0f * n / of : 0.0f; }

}  // namespace

// The tests run in a fixed order: abnormal input first, then too far, then usable or too flat. The
// buffer must hold two bytes for each sample, low byte first.
int CObjectSegment::AnalyzeRawDepthHistogramInner(uint8_t* raw, int width, int height) {
  if (!raw || width <= 0 || height <= 0) return RAW_HIST_ABNORMAL;
  const long long total = static_cast<long long>(width) * height;
  std::vector<long long> hist(kBins, 0);
  int minimum = kNoDepth, maximum = 0;
  for (long long i = 0; i < total; ++i) {
    const int v = raw[2 * i] | raw[2 * i + 1] << 8;
    // This must come before the count, since a larger value would index past the histogram. One
    // such sample rejects the whole map.
    if (v > kNoDepth) {
      ZLOGE(Log(), "[Dual]FATAL: pixout > 1023!");
      return RAW_HIST_ABNORMAL;
    }
    hist[v]++;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
  }
  const long long valid = total - hist[kNoDepth];
  // For 1000 valid samples this is 950, so a percentile is found at the 951st sample.
  const long long core = static_cast<long long>(kCoreShare * static_cast<float>(valid));
  int vmax = 0;
  long long running = 0;
  // Counting upwards gives the value that leaves less than about 5% of the valid samples above it,
  // so a few outliers cannot stretch the spread.
  for (int v = 0; v < kNoDepth; ++v) {
    running += hist[v];
    if (running > core) {
      vmax = v;
      break;
    }
  }
  int vmin = -1;
  running = 0;
  // The same count downwards trims the low end. The -1 stays only if the count never passes the
  // core.
  for (int v = kNoDepth - 1; v >= 0; --v) {
    running += hist[v];
    if (running > core) {
      vmin = v;
      break;
    }
  }
  // With no valid sample neither loop finds a value, so vmax is 0 and vmin is -1. A vmax of 0 also
  // arises when more than 95% of the valid samples are 0. Past this line valid is above zero.
  if (vmax == 0 || vmin < 0) return RAW_HIST_ABNORMAL;
  ZLOGI(Log(), "\n(min,max/vmin,vmax):(%d,%d/%d,%d), total depths:%d, depth width x height:%d\n", minimum, maximum,
        vmin, vmax, static_cast<int>(total), width * height);
  for (const Bucket& b : kBuckets) {
    const long long n = Sum(hist, b.from, b.to);
    ZLOGI(Log(), "%s: %4.1f%% / %4.1f%% (%lld)\n", b.name, Share(n, total), Share(n, valid), n);
  }
  const long long macro = Sum(hist, kMacroFrom, kNoDepth);
  ZLOGI(Log(), "macro depths: %4.1f%% / %4.1f%% (%lld)\n", Share(macro, total), Share(macro, valid), macro);
  ZLOGI(Log(), "hist_1023: %4.1f%% / %4.1f%% (%lld)\n", Share(hist[kNoDepth], total), Share(hist[kNoDepth], valid),
        hist[kNoDepth]);

  const long long nearSamples = Sum(hist, kFarLimit, kNoDepth);
  // Of 10000 valid samples at least 500 must have a raw value of 50 or more. This is decided
  // before the spread, so a map that is both far and flat is reported as too far.
  if (kMinNearShare * static_cast<double>(valid) > static_cast<double>(nearSamples)) {
    ZLOGI(Log(), "[Dual]-Fail by TOO_FAR: (depths > 50) < 5%% depths: %4.1f%%\n", Share(nearSamples, valid));
    return RAW_HIST_TOO_FAR;
  }
  const int diff = vmax - vmin;
  bool usable = diff > kAlwaysUsableDiff;
  for (const FlatRule& r : kFlatRules) usable = usable || (diff > r.diffAbove && diff <= r.diffUpTo && vmax <= r.vmaxUpTo);
  if (usable) {
    ZLOGI(Log(), "[Dual] +++ No rule for this depth map, so pass!\n");
    return RAW_HIST_USABLE;
  }
  ZLOGI(Log(), "[Dual][Mask]-Fail by TOO_FLAT: (min,max)=(%d,%d), diff:%d, ratio:%4.2f\n", vmin, vmax, diff,
        static_cast<double>(kCoreShare));
  return RAW_HIST_TOO_FLAT;
}
