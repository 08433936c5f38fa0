/*
 * Builds a hair mask of 0 and 255 from a BGR picture and one face's points. generateHairMask()
 * cuts out a head region, turns it into brightness and colour planes, and marks pixels by three
 * tests: unlike the skin, dark, and high in the V plane. The tests are combined into one mask, the
 * face polygon is cleared from it, and the rest is put back at picture size and widened by a
 * pixel. The steps hand their data on through arguments, and the middle ones work in region
 * coordinates, not picture coordinates.
 */
#include "HairMaskGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include "Log.h"

namespace facedetection {

namespace {

constexpr int kLevels = 256;
constexpr float kMarginShare = 0.06f;   // of the face width, on each side
constexpr float kHairShare = 0.55f;     // of the face height, above it
constexpr int kSkinLumaDistance = 60;
constexpr int kSkinChromaDistance = 12;
constexpr double kSameMasksShare = 0.08;
// Otsu levels whose class weights come this close to 0 or 1 are skipped.
constexpr double kWeightEpsilon = 1.0 / (1 << 23);
// The face polygon, through the kit's eye corners and tops and the mouth.
constexpr int kFacePolygon[] = {2, 19, 22, 20, 7, 8, 3, 2};

// Sides of a picture the generator takes: four times one still fits int.
constexpr int kLargestSide = std::numeric_limits<int>::max() / 4;

// A coordinate held within [-extent, 2 x extent].
int HeldNear(int value, int extent) { return std::clamp(value, -extent, 2 * extent); }

// Held before the cast, because converting a float outside the byte's range is undefined.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

}  // namespace

bool HairMaskGenerator::headROIGeneration(const int* points, int width, int height, HeadROI* roi) {
  int xmin = width, xmax = 0, ymin = height, ymax = 0;
  for (int k = 0; k < kPoints; ++k) {
    xmin = std::min(xmin, points[2 * k]);
    xmax = std::max(xmax, points[2 * k]);
    ymin = std::min(ymin, points[2 * k + 1]);
    ymax = std::max(ymax, points[2 * k + 1]);
  }
  // The box grows sideways and upwards, where hair is expected, but not below the lowest point.
  // Points spanning x 200 to 400 and y 300 to 600 in a 1000 x 1000 picture give left 188, right
  // 412, top 135 and bottom 600.
  const float margin = kMarginShare * static_cast<float>(xmax - xmin);
  roi->right = static_cast<int>(static_cast<float>(xmax) + margin);
  if (roi->right >= width) roi->right = width - 1;
  roi->bottom = ymax >= height ? height - 1 : ymax;
  roi->left = std::max(static_cast<int>(static_cast<float>(xmin) - margin), 0);
  roi->top = std::max(static_cast<int>(static_cast<float>(ymin) - kHairShare * static_cast<float>(ymax - ymin)), 0);
  // Points outside the picture can leave nothing of the region.
  return roi->left <= roi->right && roi->top <= roi->bottom && roi->left < width && roi->top < height;
}

void HairMaskGenerator::bgr2yuv(uint8_t b, uint8_t g, uint8_t r, uint8_t* y, uint8_t* u, uint8_t* v) {
  // Red and blue enter with each other's usual weights; the thresholds rest on these planes.
  *y = ToByte(0.114f * r + 0.587f * g + 0.299f * b);
  *u = ToByte(0.5f * r - 0.332f * g - 0.169f * b + 128);
  *v = ToByte(0.5f * b - 0.419f * g - 0.081f * r + 128);
}

void HairMaskGenerator::getYUVinROI(const uint8_t* bgr, int width, const HeadROI& roi, std::vector<uint8_t>* y,
                                    std::vector<uint8_t>* u, std::vector<uint8_t>* v) {
  // The loops include the right column and the bottom row, so the region's width and height must
  // count both ends or the index runs past the planes.
  const size_t count = size_t(roi.width()) * roi.height();
  y->resize(count);
  u->resize(count);
  v->resize(count);
  size_t i = 0;
  for (int row = roi.top; row <= roi.bottom; ++row) {
    const uint8_t* p = bgr + (size_t(row) * width + roi.left) * 3;
    for (int col = roi.left; col <= roi.right; ++col, p += 3, ++i) bgr2yuv(p[0], p[1], p[2], &(*y)[i], &(*u)[i], &(*v)[i]);
  }
}

// Returns the first level where the running count passes half. With count 100, 40 samples at level
// 80 and 30 at level 90, the sum goes from 40 to 70 and the median is 90. If half is never passed,
// the highest level is returned.
int HairMaskGenerator::quickMedian(const int* histogram, int levels, int count) {
  int running = 0;
  for (int level = 0; level < levels; ++level) {
    running += histogram[level];
    if (running > count / 2) return level;
  }
  return kLevels - 1;
}

void HairMaskGenerator::getSkinColor(const std::vector<uint8_t>& y, const std::vector<uint8_t>& v, int w, int h,
                                     int* yRef, int* vRef) {
  int yHistogram[kLevels] = {}, vHistogram[kLevels] = {};
  // Skin is sampled from the middle third of the region in both directions, where the face is
  // expected. For sides of at least 1, 2 * h / 3 stays below h, so the inclusive bounds remain
  // inside the planes.
  for (int row = h / 3; row <= 2 * h / 3; ++row) {
    for (int col = w / 3; col <= 2 * w / 3; ++col) {
      ++yHistogram[y[size_t(row) * w + col]];
      ++vHistogram[v[size_t(row) * w + col]];
    }
  }
  const int count = w * h / 9;
  *yRef = quickMedian(yHistogram, kLevels, count);
  *vRef = quickMedian(vHistogram, kLevels, count);
}

std::vector<uint8_t> HairMaskGenerator::getNonSkinMask(const std::vector<uint8_t>& y, const std::vector<uint8_t>& v,
                                                       int yRef, int vRef) {
  std::vector<uint8_t> mask(y.size());
  for (size_t i = 0; i < y.size(); ++i) {
    // Either distance alone makes a pixel non-skin. With references Y 150 and V 140, a pixel of Y
    // 100 and V 145 is skin, while Y 80 and V 140 is not, as 70 exceeds 60.
    mask[i] = std::abs(y[i] - yRef) > kSkinLumaDistance || std::abs(v[i] - vRef) > kSkinChromaDistance ? 255 : 0;
  }
  return mask;
}

// Otsu's method: tries each level as the cut and keeps the one with the largest variance between
// the two classes. A plane of a single value has no valid cut and gives 0.
int HairMaskGenerator::getThreshValOtsu(const std::vector<uint8_t>& plane) {
  if (plane.empty()) return 0;
  double histogram[kLevels] = {};
  for (uint8_t value : plane) histogram[value] += 1;
  double totalMean = 0;
  for (int level = 0; level < kLevels; ++level) {
    histogram[level] /= static_cast<double>(plane.size());
    totalMean += level * histogram[level];
  }
  double q1 = 0, mean1Sum = 0, best = -1;
  int threshold = 0;
  for (int level = 0; level < kLevels; ++level) {
    q1 += histogram[level];
    mean1Sum += level * histogram[level];
    const double q2 = 1 - q1;
    if (std::min(q1, q2) < kWeightEpsilon || std::max(q1, q2) > 1 - kWeightEpsilon) continue;
    const double mean1 = mean1Sum / q1, mean2 = (totalMean - mean1Sum) / q2;
    const double between = q1 * q2 * (mean1 - mean2) * (mean1 - mean2);
    // Strictly greater, so the lowest of equal cuts wins: a plane half 50 and half 200 gives 50.
    // Starting best at -1 lets the first valid cut in.
    if (between > best) {
      best = between;
      threshold = level;
    }
  }
  return threshold;
}

std::vector<uint8_t> HairMaskGenerator::thresholding(const std::vector<uint8_t>& plane, int threshold, bool dark) {
  std::vector<uint8_t> mask(plane.size());
  for (size_t i = 0; i < plane.size(); ++i) {
    // The threshold level itself belongs to the bright side, so the two modes are exact
    // complements.
    const bool on = dark ? plane[i] < threshold : plane[i] >= threshold;
    mask[i] = on ? 255 : 0;
  }
  return mask;
}

bool HairMaskGenerator::checkIntersect(int x, int y, int x1, int y1, int x2, int y2) {
  if (x < std::min(x1, x2) || x > std::max(x1, x2) || y < std::min(y1, y2) || y > std::max(y1, y2)) return false;
  // A vertical edge passes between columns x and x + 1 on its own column.
  if (x1 == x2) return x == x1;
  // The line is crossed when its two sides hold x and x + 1. For the edge (0, 0) to (10, 5) at y =
  // 2, x = 3 gives 0.5 and x = 4 gives 0, so only column 3 reports a crossing. A horizontal edge
  // gives equal values and never counts.
  const float m = static_cast<float>(y1 - y2) / static_cast<float>(x1 - x2);
  const float b = static_cast<float>(y1) - m * static_cast<float>(x1);
  const bool before = static_cast<float>(y) - m * static_cast<float>(x) - b <= 0;
  const bool after = static_cast<float>(y) - m * static_cast<float>(x + 1) - b <= 0;
  return before != after;
}

void HairMaskGenerator::faceWindFill(uint8_t* mask, int w, int h, const int* points, uint8_t value) {
  // The polygon repeats its first point at the end, so its eight entries make seven edges.
  constexpr int kEdges = static_cast<int>(sizeof kFacePolygon / sizeof kFacePolygon[0]) - 1;
  int ymin = points[2 * kFacePolygon[0] + 1], ymax = ymin;
  for (int e = 0; e <= kEdges; ++e) {
    ymin = std::min(ymin, points[2 * kFacePolygon[e] + 1]);
    ymax = std::max(ymax, points[2 * kFacePolygon[e] + 1]);
  }
  bool inside = false;
  for (int y = 0; y < h; ++y) {
    if (y <= ymin || y >= ymax) {
      inside = false;
      continue;
    }
    for (int x = 0; x < w; ++x) {
      for (int e = 0; e < kEdges; ++e) {
        const int* a = &points[2 * kFacePolygon[e]];
        const int* b = &points[2 * kFacePolygon[e + 1]];
        // The edge's direction decides the state: crossing one that runs down the image enters the
        // polygon, one that runs up leaves it. The order of kFacePolygon therefore matters, and
        // reversing it would swap inside and outside.
        if (checkIntersect(x, y, a[0], a[1], b[0], b[1])) inside = b[1] - a[1] > 0;
      }
      if (inside) mask[size_t(y) * w + x] = value;
    }
  }
}

void HairMaskGenerator::dilation(const uint8_t* source, uint8_t* out, int width, int height, int size) {
  // Staying `size` pixels from each border keeps every written square inside the picture without
  // further checks. Set pixels in that strip are not spread.
  for (int y = size; y < height - size; ++y) {
    for (int x = size; x < width - size; ++x) {
      const uint8_t value = source[size_t(y) * width + x];
      // Zeros are not written, so `out` must be cleared beforehand. It must also be a different
      // buffer from `source`, or freshly set pixels would spread again.
      if (!value) continue;
      for (int dy = -size; dy <= size; ++dy) {
        std::fill_n(out + size_t(y + dy) * width + (x - size), 2 * size + 1, value);
      }
    }
  }
}

// When *maskOut is null the array is allocated here and belongs to the caller, who frees it with
// delete[], even if false is returned afterwards.
bool HairMaskGenerator::generateHairMask(uint8_t** maskOut, const uint8_t* bgr, int width, int height,
                                         const int* callerPoints) {
  if (!maskOut || !bgr || !callerPoints || width <= 0 || height <= 0) return false;
  // No picture is this large; below it every sum of held points stays inside int.
  if (width > kLargestSide || height > kLargestSide) return false;
  if (!*maskOut) *maskOut = new (std::nothrow) uint8_t[size_t(width) * height]();
  if (!*maskOut) return false;
  // The caller's points are held within a picture's size around the picture, so
  // that no sum or difference of them leaves int.
  int points[2 * kPoints];
  for (int k = 0; k < kPoints; ++k) {
    // In a picture 1000 wide, x = 5000 is held at 2000 and x = -3000 at -1000. Such points still
    // count as outside.
    points[2 * k] = HeldNear(callerPoints[2 * k], width);
    points[2 * k + 1] = HeldNear(callerPoints[2 * k + 1], height);
  }
  HeadROI roi;
  if (!headROIGeneration(points, width, height, &roi)) {
    FD_LOGI("hair mask: the head region is empty");
    return false;
  }
  const int w = roi.width(), h = roi.height();
  FD_LOGI("hair mask: head region (%d, %d) - (%d, %d)", roi.left, roi.top, roi.right, roi.bottom);
  std::vector<uint8_t> y, u, v;
  getYUVinROI(bgr, width, roi, &y, &u, &v);
  int yRef = 0, vRef = 0;
  getSkinColor(y, v, w, h, &yRef, &vRef);
  const std::vector<uint8_t> nonSkin = getNonSkinMask(y, v, yRef, vRef);
  const int yThreshold = getThreshValOtsu(y), vThreshold = getThreshValOtsu(v);
  FD_LOGI("hair mask: skin Y %d V %d, thresholds Y %d V %d", yRef, vRef, yThreshold, vThreshold);
  const std::vector<uint8_t> dark = thresholding(y, yThreshold, true);
  const std::vector<uint8_t> chroma = thresholding(v, vThreshold, false);

  std::vector<uint8_t> vote(y.size()), overlap(y.size());
  size_t differ = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    // Two of the three tests are enough for the vote, while the overlap demands non-skin and dark
    // together. The overlap is thus contained in the vote, and they differ only where the V plane
    // test tipped the balance.
    vote[i] = (dark[i] != 0) + (chroma[i] != 0) + (nonSkin[i] != 0) >= 2 ? 255 : 0;
    overlap[i] = nonSkin[i] && dark[i] ? 255 : 0;
    differ += vote[i] != overlap[i];
  }
  // When the V plane test adds little, the stricter mask is taken: of 10000 pixels, 500 differing
  // is 0.05 and picks the overlap, 900 is 0.09 and picks the vote. The division is valid because
  // an accepted region has at least one pixel.
  std::vector<uint8_t>& region = static_cast<double>(differ) / static_cast<double>(y.size()) < kSameMasksShare ? overlap : vote;

  int local[2 * kPoints];
  for (int k = 0; k < kPoints; ++k) {
    // The region mask starts at the region's corner, so the polygon is moved there too.
    local[2 * k] = points[2 * k] - roi.left;
    local[2 * k + 1] = points[2 * k + 1] - roi.top;
  }
  // Eyes, brows and shadows in the face can pass the tests as hair, so the polygon is cleared
  // after the vote.
  faceWindFill(region.data(), w, h, local, 0);

  // Zeros everywhere outside the head region, so nothing there can be marked as hair except by the
  // widening below.
  std::vector<uint8_t> placed(size_t(width) * height, 0);
  for (int row = 0; row < h; ++row) {
    std::copy_n(&region[size_t(row) * w], w, &placed[size_t(roi.top + row) * width + roi.left]);
  }
  dilation(placed.data(), *maskOut, width, height, 1);
  return true;
}

}  // namespace facedetection
