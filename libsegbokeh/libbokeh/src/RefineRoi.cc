// A focus point without a refocus: the nearest depth band of the whole raw
// map (the 5 % to 95 % span, then cut from the far side by Otsu's threshold
// nIter + 1 times) and the representative point of its largest region.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BokehCommon.h"

namespace {

constexpr int kBandBins = 2048;
constexpr float kSpanShare = 0.95f;

// Histogram of the valid samples inside [lo, hi]; returns their count.
int BandHistogram(const uchar* raw, size_t samples, int lo, int hi, std::vector<int>& hist) {
  std::fill(hist.begin(), hist.end(), 0);
  int count = 0;
  for (size_t i = 0; i < samples; ++i) {
    const int v = bokeh::RawDepthAt(raw, i);
    if (v == bokeh::kHole || v < lo || v > hi) continue;
    ++hist[v];
    ++count;
  }
  return count;
}

// The 5 % and 95 % points of the band's samples; a bound never reached stays.
void SpanOfBand(const std::vector<int>& hist, int count, int& lo, int& hi) {
  const float share = kSpanShare * static_cast<float>(count);
  long long running = 0;
  for (int k = 0; k < kBandBins; ++k) {
    running += hist[k];
    if (static_cast<float>(running) > share) {
      hi = k;
      break;
    }
  }
  running = 0;
  for (int k = kBandBins - 1; k >= 0; --k) {
    running += hist[k];
    if (static_cast<float>(running) > share) {
      lo = k;
      break;
    }
  }
}

}  // namespace

void CObjectBokeh::RefineROIbyNoRefocus(uchar* raw, int w, int h, int& x, int& y, int nIter) {
  if (!raw || w <= 0 || h <= 0) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] RefineROIbyNoRefocus: no depth\n");
    return;
  }
  const size_t samples = static_cast<size_t>(w) * h;
  std::vector<int> hist(kBandBins);
  int lo = 0;
  int hi = kBandBins - 1;
  for (int pass = 0; pass <= nIter; ++pass) {
    const int count = BandHistogram(raw, samples, lo, hi, hist);
    if (pass == 0) {
      SpanOfBand(hist, count, lo, hi);
      ZLOGE(bokeh::Log(), "Before Otsu 0 Max(%d), Min(%d), OtsuValue(%d)\n\n", hi, lo, -1);
    }
    ZLOGE(bokeh::Log(), "Quelm Before Otsu Max(%d), Min(%d), OtsuValue(%d)\n\n", hi, lo, -1);
    const int t = OtsuAlgorithm_4_OnRawDepth(hist.data(), count, lo, hi, 1);
    if (t != -1) lo = t;
    ZLOGE(bokeh::Log(), "Quelm After Otsu Max(%d), Min(%d), OtsuValue(%d)\n\n", hi, lo, t);
  }
  const auto start = std::chrono::steady_clock::now();
  // Rows exactly w bytes apart, as the point search reads them.
  std::vector<uchar> band(samples);
  IplImage* image = cvCreateImageHeader(cvSize(w, h), IPL_DEPTH_8U, 1);
  if (!image) {
    std::printf("[Dual] malloc m_imgOtsuGray failed!");
    return;
  }
  cvSetData(image, band.data(), w);
  for (size_t i = 0; i < samples; ++i) {
    const int v = bokeh::RawDepthAt(raw, i);
    band[i] = v != bokeh::kHole && v >= lo && v <= hi ? 255 : 0;
  }
  FilterMaxContourByCV(image, w, h);
  GetMaxComponentXYByCV(image, &x, &y, w, h);
  cvReleaseImageHeader(&image);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ZLOGE(bokeh::Log(), "Quelm exec time = %gms\n", ms);
}
