// Raw disparity to the 8-bit distance scale (0 nearest, 255 farthest), and the
// strength curve over that scale.
#include <ownedimage/OwnedImage.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BokehCommon.h"
#include "cvext/BandedCv.h"
#include "depthtools/DepthScale.h"

namespace {

constexpr int kMinBokehType = 1;
constexpr int kMaxBokehType = 10;
// Indexed by bokeh type. Slot 0 is a filler because types start at 1, and raising kMaxBokehType
// needs a new entry here, since a missing one would be 0 and blank the strength.
constexpr double kTypeGain[kMaxBokehType + 1] = {0, 0.1, 0.2, 0.3, 0.4, 0.55, 0.7, 0.85, 1.0, 1.0, 1.0};
constexpr int kObjectWindowHalf = 20;
constexpr int kLevels = depthtools::kLevels;

using depthtools::DistanceLookup;
using depthtools::DistanceOfRaw;
using depthtools::LevelOfDistance;

// Writes the correction back through the reference, so the member passed in is changed too. A
// ratio outside 0.6 to 1.0 becomes 1.0, not the nearer bound: 0.5 gives 1.0.
float ValidRatio(float& ratio) {
  if (ratio < 0.6f || ratio > 1.0f) ratio = 1.0f;
  return ratio;
}


}  // namespace

int CObjectBokeh::findZValue(int raw) { return DistanceOfRaw(raw); }

float CObjectBokeh::DecideFilterValue(int total, int* hist) {
  const float share = depthtools::FarClipShare(total, hist);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] filterout =%f \n", share);
  return share;
}

// Maps raw samples to levels, finds the near and far bounds from their histogram, and stretches
// what lies between over 0 to 255 before fitting it to out. Bad input returns 0 and leaves
// *longest and *nearest unwritten.
int CObjectBokeh::ProcessDepthMap(uchar* raw, int w, int h, IplImage* out, int* longest, int* nearest) {
  if (!raw || !out || w <= 0 || h <= 0) return 0;
  const size_t count = static_cast<size_t>(w) * h;
  const auto& lookup = DistanceLookup();
  std::vector<float> levels(count);
  int hist[kLevels] = {};
  for (size_t i = 0; i < count; ++i) {
    levels[i] = LevelOfDistance(lookup[bokeh::RawDepthAt(raw, i)]);
    // The level is used as an index without a check, so LevelOfDistance must stay below kLevels.
    ++hist[static_cast<int>(levels[i])];
  }
  const float share = DecideFilterValue(static_cast<int>(count), hist);
  int far = 0, near = 0;
  depthtools::LevelBounds(hist, static_cast<long long>(count), share, &far, &near);
  *longest = far;
  *nearest = near;

  // The farthest level that occurs within the far bound, or -1 if there is none.
  int fill = -1;
  for (int level = std::min(far, kLevels - 1); level >= 0; --level) {
    if (hist[level] > 0) {
      fill = level;
      break;
    }
  }

  // Far and near cross when few samples have depth: everything then lies on
  // the near end.
  const int span = far - near;
  IplImage* scaled = ownedimage::CreateImage(cvSize(w, h), IPL_DEPTH_8U, 1);
  for (int y = 0; y < h; ++y) {
    uchar* row = bokeh::PixelRow(scaled, y);
    for (int x = 0; x < w; ++x) {
      float v = levels[static_cast<size_t>(y) * w + x];
      // Level 0 takes the fill level, which puts such pixels at the far end instead of the near
      // one. This must come before the clamping, which would turn 0 into near.
      if (v == 0.0f && fill >= 0) v = static_cast<float>(fill);
      v = std::max(v, static_cast<float>(near));
      v = std::min(v, static_cast<float>(far));
      // After clamping, v - near lies within 0 to span, so the result fits a byte. With near 20
      // and far 120, level 70 gives 127.
      row[x] = span > 0 ? static_cast<uchar>(static_cast<unsigned>((v - near) / span * 255.0f)) : 0;
    }
  }
  // Both OpenCV calls need out to have the scratch image's type, 8-bit with one channel; cvCopy
  // needs the same size as well.
  if (out->width == w && out->height == h) {
    cvCopy(scaled, out);
  } else {
    cvResize(scaled, out, CV_INTER_LINEAR);
  }
  cvReleaseImage(&scaled);
  // The stretch factor in whole numbers: a span of 100 gives 2.
  return span > 0 ? static_cast<int>(255 / span) : 0;
}

int CObjectBokeh::TransformRawDepth(int raw, int longest, int nearest) {
  return depthtools::TransformRawDepth(raw, longest, nearest);
}

// Replaces each distance in the image with a blur strength, in place, so a caller that needs the
// distances again must pass a copy. On return, type holds the type that was applied.
void CObjectBokeh::TuneStrengthSlope(IplImage* depth, int objDepth, int range, int level, int& type,
                                     int* maxStrength) {
  // The detected type is repaired first, because it may become the index into kTypeGain below.
  if (mDetectedBokehType < kMinBokehType || mDetectedBokehType > kMaxBokehType) {
    ZLOGE(bokeh::Log(), "[Dual][Linear]Abnormal detected bokeh type:%d\n", mDetectedBokehType);
    mDetectedBokehType = kMaxBokehType;
    mDetectedCurveType = 0;
  }
  if (type >= kMinBokehType && type <= kMaxBokehType) {
    ZLOGE(bokeh::Log(), "[Dual][Linear]user set bokeh type:%d\n", type);
  } else {
    type = mDetectedBokehType;
    ZLOGE(bokeh::Log(), "[Dual][Linear]Set bokeh type as detected num:%d\n", type);
  }
  // An exponent below 1 raises small differences, so blur sets in faster away from the object.
  // Types under 9 keep 1, a straight line.
  double farBase = 1.0;
  double nearExponent = 1.0;
  if (type == 9) {
    farBase = 0.65;
    nearExponent = 0.75;
  } else if (type >= 10) {
    farBase = 0.3;
    nearExponent = 0.5;
  }
  // g falls from 1 for an object at distance 0 to 0 at 255. With type 10 the far exponent
  // accordingly goes from 0.3 for the nearest object to 1.0 for the farthest.
  const double g = 1.0 - objDepth / 255.0;
  const double farExponent = farBase + (1.0 - farBase) * (1.0 - g);
  const double farRatio = ValidRatio(mFarStrengthRatio);
  const double nearRatio = ValidRatio(mNearStrengthRatio);
  const double gain = kTypeGain[type];

  int strongest = 0;
  for (int y = 0; y < depth->height; ++y) {
    uchar* row = bokeh::PixelRow(depth, y);
    for (int x = 0; x < depth->widthStep; ++x) {
      const int diff = row[x] - objDepth;
      int s = 0;
      if (diff >= 0) {
        // Distances closer to the object than range keep strength 0.
        if (diff - range >= 0) {
          const int q = static_cast<int>(std::pow((diff - range) / 255.0, farExponent) * 255);
          // Scales the far side by 0.7 + 0.3g: in full for an object at distance 0, by 0.85 when g
          // is 0.5.
          s = static_cast<int>(q * 0.3 * g + q * 0.7);
        }
        s = static_cast<int>(s * farRatio);
      } else {
        if (-diff - range >= 0) s = static_cast<int>(std::pow((-diff - range) / 255.0, nearExponent) * 255);
        s = static_cast<int>(s * nearRatio);
      }
      // The maximum reported to the caller is taken here, before level, a percentage, scales the
      // stored value.
      const int strength = std::min(static_cast<int>(s * gain), 255);
      strongest = std::max(strongest, strength);
      row[x] = static_cast<uchar>(static_cast<unsigned>(strength * level / 100.0));
    }
  }
  if (maxStrength) *maxStrength = strongest;
}

// Mean over a window of 40 by 40 pixels around the point, cut off at the image edges: x = 10 reads
// columns 0 to 29. Returns -1 if the window misses the image altogether.
int CObjectBokeh::GetObjectDepth(uchar* /*raw*/, IplImage* img, int x, int y) {
  if (!img) return -1;
  // The window's edges in 64 bits: a caller's point may lie anywhere.
  const auto first = [](int centre) { return static_cast<int>(std::max(0LL, centre - 1LL * kObjectWindowHalf)); };
  const auto end = [](int centre, int size) {
    return static_cast<int>(std::min<long long>(size, centre + 1LL * kObjectWindowHalf));
  };
  long long sum = 0;
  long long pixels = 0;
  for (int row = first(y); row < end(y, img->height); ++row) {
    const uchar* line = bokeh::PixelRow(img, row);
    for (int col = first(x); col < end(x, img->width); ++col) {
      sum += line[col];
      ++pixels;
    }
  }
  return pixels ? static_cast<int>(sum / pixels) : -1;
}

// Centroid of the pixels equal to 0, which are the ones GetMaskByRange leaves for depths in range.
// With no such pixel the result is (0, 0), the same as a lone zero in the corner.
void CObjectBokeh::GetObjectCenter(IplImage* img, int* x, int* y) {
  long long sumX = 0;
  long long sumY = 0;
  long long zeros = 0;
  for (int row = 0; row < img->height; ++row) {
    const uchar* line = bokeh::PixelRow(img, row);
    for (int col = 0; col < img->width; ++col) {
      if (line[col] == 0) {
        sumX += col;
        sumY += row;
        ++zeros;
      }
    }
  }
  *x = zeros ? static_cast<int>(sumX / zeros) : 0;
  *y = zeros ? static_cast<int>(sumY / zeros) : 0;
}

// In place: depths strictly within range become 0, the others 255. With depth 100 and range 20, 81
// to 119 become 0 while 80 and 120 become 255; a range of 0 gives 255 everywhere.
void CObjectBokeh::GetMaskByRange(IplImage* img, int depth, int range) {
  for (int row = 0; row < img->height; ++row) {
    uchar* line = bokeh::PixelRow(img, row);
    for (int col = 0; col < img->width; ++col) line[col] = std::abs(line[col] - depth) - range >= 0 ? 255 : 0;
  }
}

void CObjectBokeh::ScaleDepthMapValue(IplImage* src, IplImage* dst, int num, int den) {
  if (den == 0 || !src || !dst) return;
  // Divided as floats, so 3/2 stays 1.5. The products wrap rather than saturate: 200 becomes 300
  // and is stored as 44.
  const float factor = static_cast<float>(num) / den;
  for (int row = 0; row < src->height && row < dst->height; ++row) {
    const uchar* in = bokeh::PixelRow(src, row);
    uchar* out = bokeh::PixelRow(dst, row);
    for (int col = 0; col < src->width && col < dst->width; ++col) {
      // The low byte of the unsigned value; a negative product (a negative
      // factor) is taken as 0 and one past the unsigned range as its top,
      // where the bare conversion has no defined value.
      out[col] = static_cast<uchar>(clamp::Truncate<unsigned>(factor * in[col]));
    }
  }
}
