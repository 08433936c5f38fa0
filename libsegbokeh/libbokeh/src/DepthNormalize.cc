// Raw disparity to the 8-bit distance scale (0 nearest, 255 farthest), and the
// strength curve over that scale.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BokehCommon.h"
#include "cvext/BandedCv.h"

namespace {

constexpr int kZTableRows = 127;
constexpr int kZTableTopDisparity = 1016;
constexpr int kZTableStep = 8;
constexpr double kZNumerator = 145520.0;
constexpr int kZNearest = 143;     // distance of disparities above 1016
constexpr int kZFarthest = 18190;  // distance of disparities below 8
constexpr float kNearestLevel = 2.004673f;  // 143 on the 8-bit scale
constexpr int kLevels = 256;
constexpr int kFarClipLevel = 31;  // the 8-bit level of disparity 64
constexpr float kNearClipShare = 0.05f;
constexpr float kFarClipWide = 0.15f;
constexpr float kFarClipNarrow = 0.05f;
constexpr int kMinBokehType = 1;
constexpr int kMaxBokehType = 10;
constexpr double kTypeGain[kMaxBokehType + 1] = {0, 0.1, 0.2, 0.3, 0.4, 0.55, 0.7, 0.85, 1.0, 1.0, 1.0};
constexpr int kObjectWindowHalf = 20;

struct ZRow {
  int disparity;
  int distance;
};

const std::array<ZRow, kZTableRows>& ZTable() {
  static const std::array<ZRow, kZTableRows> table = [] {
    std::array<ZRow, kZTableRows> rows{};
    for (int i = 0; i < kZTableRows; ++i) {
      const int d = kZTableTopDisparity - i * kZTableStep;
      rows[i] = {d, static_cast<int>(std::lround(kZNumerator / d))};
    }
    return rows;
  }();
  return table;
}

int DistanceOf(int raw) {
  if (raw == bokeh::kHole) return 0;
  if (raw > kZTableTopDisparity) return kZNearest;
  if (raw < kZTableStep) return kZFarthest;
  const auto& table = ZTable();
  for (int i = 0; i + 1 < kZTableRows; ++i) {
    const ZRow& upper = table[i];
    const ZRow& lower = table[i + 1];
    if (upper.disparity >= raw && raw >= lower.disparity) {
      const double t = static_cast<double>(raw - upper.disparity) / (lower.disparity - upper.disparity);
      return static_cast<int>(upper.distance + t * (lower.distance - upper.distance));
    }
  }
  return kZFarthest;
}

const std::array<int, bokeh::kHole + 1>& DistanceLookup() {
  static const std::array<int, bokeh::kHole + 1> lookup = [] {
    std::array<int, bokeh::kHole + 1> table{};
    for (int r = 0; r <= bokeh::kHole; ++r) table[r] = DistanceOf(r);
    return table;
  }();
  return lookup;
}

float LevelOfDistance(int z) {
  if (z > kZFarthest) return 255.0f;
  if (z < 0) return 0.0f;
  return std::min(static_cast<float>(z) / kZFarthest * 255.0f, 255.0f);
}

float ValidRatio(float& ratio) {
  if (ratio < 0.6f || ratio > 1.0f) ratio = 1.0f;
  return ratio;
}

uchar* PixelRow(IplImage* img, int y) { return reinterpret_cast<uchar*>(img->imageData) + y * img->widthStep; }

}  // namespace

int CObjectBokeh::findZValue(int raw) { return DistanceOf(raw); }

float CObjectBokeh::DecideFilterValue(int total, int* hist) {
  long long far = 0;
  for (int level = kFarClipLevel; level < kLevels; ++level) far += hist[level];
  // More than 15 % of the samples at or beyond the level of disparity 64.
  const float share = far * 20 > static_cast<long long>(total) * 3 ? kFarClipWide : kFarClipNarrow;
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] filterout =%f \n", share);
  return share;
}

int CObjectBokeh::ProcessDepthMap(uchar* raw, int w, int h, IplImage* out, int* longest, int* nearest) {
  if (!raw || !out || w <= 0 || h <= 0) return 0;
  const size_t count = static_cast<size_t>(w) * h;
  const auto& lookup = DistanceLookup();
  std::vector<float> levels(count);
  int hist[kLevels] = {};
  for (size_t i = 0; i < count; ++i) {
    levels[i] = LevelOfDistance(lookup[bokeh::RawDepthAt(raw, i)]);
    ++hist[static_cast<int>(levels[i])];
  }
  const float share = DecideFilterValue(static_cast<int>(count), hist);
  const double total = static_cast<double>(count);

  int far = 0;
  long long accumulated = 0;
  for (int level = kLevels - 1; level >= 0; --level) {
    accumulated += hist[level];
    if (accumulated / total > share) {
      far = level + 1;
      break;
    }
  }
  int near = 0;
  accumulated = 0;
  for (int level = 1; level < kLevels; ++level) {
    accumulated += hist[level];
    if (accumulated / total > kNearClipShare) {
      near = level;
      break;
    }
  }
  *longest = far;
  *nearest = near;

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
  IplImage* scaled = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 1);
  for (int y = 0; y < h; ++y) {
    uchar* row = PixelRow(scaled, y);
    for (int x = 0; x < w; ++x) {
      float v = levels[static_cast<size_t>(y) * w + x];
      if (v == 0.0f && fill >= 0) v = static_cast<float>(fill);
      v = std::max(v, static_cast<float>(near));
      v = std::min(v, static_cast<float>(far));
      row[x] = span > 0 ? static_cast<uchar>(static_cast<unsigned>((v - near) / span * 255.0f)) : 0;
    }
  }
  if (out->width == w && out->height == h) {
    cvCopy(scaled, out);
  } else {
    cvResize(scaled, out, CV_INTER_LINEAR);
  }
  cvReleaseImage(&scaled);
  return span > 0 ? static_cast<int>(255 / span) : 0;
}

int CObjectBokeh::TransformRawDepth(int raw, int longest, int nearest) {
  if (longest == nearest) return 0;
  float t;
  if (raw == bokeh::kHole) {
    t = 0.0f;
  } else if (raw > kZTableTopDisparity) {
    t = kNearestLevel;
  } else if (raw < kZTableStep) {
    t = 255.0f;
  } else {
    t = static_cast<float>(DistanceOf(raw)) * 255.0f / kZFarthest;
  }
  if (t < nearest) t = static_cast<float>(nearest);
  if (t > longest) t = static_cast<float>(longest);
  return static_cast<int>((t - nearest) * 255.0f / (longest - nearest));
}

void CObjectBokeh::TuneStrengthSlope(IplImage* depth, int objDepth, int range, int level, int& type,
                                     int* maxStrength) {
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
  double farBase = 1.0;
  double nearExponent = 1.0;
  if (type == 9) {
    farBase = 0.65;
    nearExponent = 0.75;
  } else if (type >= 10) {
    farBase = 0.3;
    nearExponent = 0.5;
  }
  const double g = 1.0 - objDepth / 255.0;
  const double farExponent = farBase + (1.0 - farBase) * (1.0 - g);
  const double farRatio = ValidRatio(mFarStrengthRatio);
  const double nearRatio = ValidRatio(mNearStrengthRatio);
  const double gain = kTypeGain[type];

  int strongest = 0;
  for (int y = 0; y < depth->height; ++y) {
    uchar* row = PixelRow(depth, y);
    for (int x = 0; x < depth->widthStep; ++x) {
      const int diff = row[x] - objDepth;
      int s = 0;
      if (diff >= 0) {
        if (diff - range >= 0) {
          const int q = static_cast<int>(std::pow((diff - range) / 255.0, farExponent) * 255);
          s = static_cast<int>(q * 0.3 * g + q * 0.7);
        }
        s = static_cast<int>(s * farRatio);
      } else {
        if (-diff - range >= 0) s = static_cast<int>(std::pow((-diff - range) / 255.0, nearExponent) * 255);
        s = static_cast<int>(s * nearRatio);
      }
      const int strength = std::min(static_cast<int>(s * gain), 255);
      strongest = std::max(strongest, strength);
      row[x] = static_cast<uchar>(static_cast<unsigned>(strength * level / 100.0));
    }
  }
  if (maxStrength) *maxStrength = strongest;
}

int CObjectBokeh::GetObjectDepth(uchar* /*raw*/, IplImage* img, int x, int y) {
  long long sum = 0;
  long long pixels = 0;
  for (int row = std::max(0, y - kObjectWindowHalf); row < std::min(img->height, y + kObjectWindowHalf); ++row) {
    const uchar* line = PixelRow(img, row);
    for (int col = std::max(0, x - kObjectWindowHalf); col < std::min(img->width, x + kObjectWindowHalf); ++col) {
      sum += line[col];
      ++pixels;
    }
  }
  return pixels ? static_cast<int>(sum / pixels) : -1;
}

void CObjectBokeh::GetObjectCenter(IplImage* img, int* x, int* y) {
  long long sumX = 0;
  long long sumY = 0;
  long long zeros = 0;
  for (int row = 0; row < img->height; ++row) {
    const uchar* line = PixelRow(img, row);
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

void CObjectBokeh::GetMaskByRange(IplImage* img, int depth, int range) {
  for (int row = 0; row < img->height; ++row) {
    uchar* line = PixelRow(img, row);
    for (int col = 0; col < img->width; ++col) line[col] = std::abs(line[col] - depth) - range >= 0 ? 255 : 0;
  }
}

void CObjectBokeh::ScaleDepthMapValue(IplImage* src, IplImage* dst, int num, int den) {
  if (den == 0) return;
  const float factor = static_cast<float>(num) / den;
  for (int row = 0; row < src->height && row < dst->height; ++row) {
    const uchar* in = PixelRow(src, row);
    uchar* out = PixelRow(dst, row);
    for (int col = 0; col < src->width && col < dst->width; ++col) {
      out[col] = static_cast<uchar>(static_cast<unsigned>(factor * in[col]));
    }
  }
}
