// Cleaning of the focus range: keeps the main in-range region, the region
// under the focus point and face regions; pushes other small in-range islands
// out of the range (the larger ones refilled from their surroundings) and
// pulls small holes of the kept regions into it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "BokehCommon.h"
#include "ImageUtil.h"

namespace {

// The empty frame keeps regions that touch the edge of the depth map from touching the edge of the
// region image. Contours, boxes and labels therefore sit 2 pixels right of and below their depth
// pixels, and each access to depth has to take that off.
constexpr int kBorder = 2;  // the region image is this much larger on every side
// Marks in the label image that the last pass of LumivoClean acts on: kNoise pixels leave the
// range, kHole pixels are pulled into it. Other values leave the depth as it is.
constexpr uchar kNoise = 100;
constexpr uchar kHole = 200;
// Just kKept regions have their holes examined. Both noise kinds are pushed out of the range, but
// kRefill ones first take on a level from their surroundings.
enum RegionFlag : uchar { kKept = 0, kRefill = 1, kSmallNoise = 2 };

// Each entry of `tree` holds the next sibling, the previous sibling, the first child and the
// parent of a contour, with -1 for none.
struct Regions {
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> tree;
  std::vector<int> top;  // the top-level contours, in list order
};

// One contour filled, without its children. Drawn from a one-contour list:
// drawing by index from the whole list costs a pass over every contour.
void Fill(cv::Mat& image, const Regions& r, int index, uchar value) {
  const std::vector<std::vector<cv::Point>> one{r.contours[index]};
  cv::drawContours(image, one, 0, cv::Scalar(value), cv::FILLED, cv::LINE_8);
}

// Both ends belong to the range.
struct Range {
  int lo;
  int hi;
};

// The highest level L for which more than a twentieth of the ring levels are
// L or more; 0 when none is.
int RingLevel(const std::vector<int>& counts, int total) {
  int atLeast = 0;
  for (int level = 255; level >= 0; --level) {
    atLeast += counts[level];
    // Skips a few bright outliers: with 100 ring pixels the limit is 5, so 3 pixels at 250 and 4
    // at 200 give level 200. Below 20 pixels the limit is 0 and the highest level present wins.
    if (atLeast > total / 20) return level;
  }
  return 0;
}

// Gives each kRefill region one flat level taken from the ring of pixels around it. The ring
// leaves out the inside of all such regions, so refilling one does not change what is read for
// another. A level that still falls in the focus range is moved out by the last pass of
// LumivoClean.
void SmoothFarNoise(const Regions& r, cv::Mat& depth, const std::vector<uchar>& flags,
                    const std::vector<cv::Rect>& boxes) {
  cv::Mat inside = cv::Mat::zeros(depth.size(), CV_8U);
  for (size_t k = 0; k < r.top.size(); ++k) {
    if (flags[k] == kRefill) Fill(inside, r, r.top[k], 255);
  }
  cv::Mat grown;
  // Two rounds of a 3 x 3 dilation make the ring two pixels wide.
  cv::dilate(inside, grown, cv::Mat::ones(3, 3, CV_8U), cv::Point(-1, -1), 2);
  for (size_t k = 0; k < r.top.size(); ++k) {
    if (flags[k] != kRefill) continue;
    const cv::Rect& box = boxes[k];
    const int x0 = std::max(box.x - 4, 0);
    const int y0 = std::max(box.y - 4, 0);
    const int x1 = std::min(x0 + box.width + 4, depth.cols - 1);
    const int y1 = std::min(y0 + box.height + 4, depth.rows - 1);
    std::vector<int> counts(256, 0);
    int total = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        // Coordinates below kBorder lie on the frame and have no depth pixel.
        if (!grown.at<uchar>(y, x) || inside.at<uchar>(y, x) || y < kBorder || x < kBorder) continue;
        ++counts[depth.at<uchar>(y - kBorder, x - kBorder)];
        ++total;
      }
    }
    const int level = RingLevel(counts, total);
    for (int y = std::max(y0, kBorder); y <= y1; ++y) {
      for (int x = std::max(x0, kBorder); x <= x1; ++x) {
        if (inside.at<uchar>(y, x)) depth.at<uchar>(y - kBorder, x - kBorder) = static_cast<uchar>(level);
      }
    }
  }
}

// A caller's face rectangle (856 x 480 grid) on the label image (360 rows,
// framed by kBorder), clipped to that image; `area` is the whole scaled
// rectangle's, as the share of it that a region covers is measured against
// all of it. Worked in 64 bits: a caller's rectangle may lie anywhere.
struct FaceOnLabels {
  cv::Rect inside;
  double area;
};

// A face at (400,200) of 100 x 120 becomes a rectangle at (302,152) of 75 x 90 with an area of
// 6750. A rectangle without width or height gets area 0, which the caller skips before dividing by
// it.
FaceOnLabels ScaleFace(const face_rect_t& face, const cv::Size& labels) {
  const auto scaled = [](int v) { return static_cast<long long>(v) * 360 / 480; };
  const long long x0 = scaled(face.x) + kBorder;
  const long long y0 = scaled(face.y) + kBorder;
  const long long width = scaled(face.width);
  const long long height = scaled(face.height);
  if (width <= 0 || height <= 0) return {cv::Rect(), 0.0};
  const long long left = std::clamp<long long>(x0, 0, labels.width);
  const long long top = std::clamp<long long>(y0, 0, labels.height);
  const long long right = std::clamp<long long>(x0 + width, 0, labels.width);
  const long long bottom = std::clamp<long long>(y0 + height, 0, labels.height);
  return {cv::Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top)),
          static_cast<double>(width) * static_cast<double>(height)};
}

// In-range pixels of `regionImage` inside both rectangles.
int CountInRange(const cv::Mat& regionImage, const cv::Rect& a, const cv::Rect& b) {
  const cv::Rect overlap = a & b & cv::Rect(0, 0, regionImage.cols, regionImage.rows);
  return overlap.area() > 0 ? cv::countNonZero(regionImage(overlap)) : 0;
}

}  // namespace

// Thresholds the depth into a framed black and white image, sorts its outer regions into kept ones
// and noise, marks noise and small holes in `labels`, and then moves the marked depth pixels
// across the edge of the range. It works in place, and `focus` is in depth map coordinates.
void CObjectBokeh::LumivoClean(IplImage* depthImage, int objDepth, int range, face_rect_data_t* faces,
                               CvPoint focus) {
  const Range band{std::max(objDepth - range, 0), std::min(objDepth + range, 255)};
  // With the whole scale in range there is no level left to push noise to, and the fill levels
  // below rely on at least one free side.
  if (band.lo == 0 && band.hi == 255) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] Warning: Bokeh range is now [0,255]. This is abnormal. Abort LumivoClean().\n");
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  cv::Mat depth = bokeh::Pixels(depthImage);
  cv::Mat regionImage = cv::Mat::zeros(depth.rows + 2 * kBorder, depth.cols + 2 * kBorder, CV_8U);
  // A view into regionImage, so inRange writes its result straight between the frame.
  cv::Mat inner = regionImage(cv::Rect(kBorder, kBorder, depth.cols, depth.rows));
  cv::inRange(depth, cv::Scalar(band.lo), cv::Scalar(band.hi), inner);
  cv::Mat labels = regionImage.clone();
  Regions r;
  // The search runs on a clone because regionImage is read again for the face shares and some
  // OpenCV versions write into their input.
  cv::findContours(regionImage.clone(), r.contours, r.tree, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE);
  for (size_t i = 0; i < r.contours.size(); ++i) {
    // No parent means an outermost region. Islands inside a hole are not listed and get painted
    // along with that hole.
    if (r.tree[i][3] < 0) r.top.push_back(static_cast<int>(i));
  }
  const size_t n = r.top.size();
  std::vector<uchar> flags(n, kKept);
  std::vector<cv::Rect> boxes(n);
  std::vector<int> areas(n);
  size_t mainRegion = 0;
  for (size_t k = 0; k < n; ++k) {
    boxes[k] = cv::boundingRect(r.contours[r.top[k]]);
    areas[k] = static_cast<int>(std::fabs(cv::contourArea(r.contours[r.top[k]])));
    if (areas[k] > areas[mainRegion]) mainRegion = k;
  }

  // Noise: in-range islands that are neither the subject, the focus region nor a face.
  if (n > 0) {
    // On a 640 x 360 depth map the labels have 644 * 364 = 234416 pixels, so bigLimit is about
    // 9377, tinyLimit about 516 and `grow` 37.
    const double all = static_cast<double>(labels.total());
    const double bigLimit = 0.04 * all;
    const double tinyLimit = 0.0022 * all;
    const int grow = labels.rows * 50 / 480;
    cv::Mat scratch = cv::Mat::zeros(labels.size(), CV_8U);
    Fill(scratch, r, r.top[mainRegion], kHole);
    cv::Mat small;
    // The main region is grown at quarter scale, where 37 / 4 = 9 rounds reach about 36 full-size
    // pixels.
    cv::resize(scratch, small, cv::Size(labels.cols / 4, labels.rows / 4), 0, 0, cv::INTER_NEAREST);
    if (grow / 4 > 0) cv::dilate(small, small, cv::Mat::ones(3, 3, CV_8U), cv::Point(-1, -1), grow / 4);
    cv::Mat neighbourhood;
    cv::resize(small, neighbourhood, labels.size(), 0, 0, cv::INTER_NEAREST);

    scratch.setTo(0);
    const bool focusInside = focus.x >= -kBorder && focus.y >= -kBorder && focus.x < labels.cols - kBorder &&
                             focus.y < labels.rows - kBorder;
    const cv::Point focusAt = focusInside ? cv::Point(focus.x + kBorder, focus.y + kBorder) : cv::Point();
    long focusRegion = -1;
    for (size_t k = 0; k < n; ++k) {
      if (k == mainRegion) continue;
      Fill(scratch, r, r.top[k], kNoise);
      // Regions are painted one after another, so the first one that makes the focus pixel
      // non-zero is the one containing it. They are filled solid, so a point in a region's hole
      // counts as well. If the point lies in the main region this stays -1, and that region is
      // kept anyway.
      if (focusRegion < 0 && focusInside && scratch.at<uchar>(focusAt)) focusRegion = static_cast<long>(k);
    }
    std::vector<char> faceRegion(n, 0);
    for (int f = 0; faces && faces->faces && f < faces->count; ++f) {
      const FaceOnLabels rect = ScaleFace(faces->faces[f], labels.size());
      if (rect.area <= 0) continue;
      for (size_t k = 0; k < n; ++k) {
        // Counts in-range pixels in the overlap of the face with the region's bounding box. For a
        // face area of 6750, more than 3375 of them make it a face region.
        const double share = static_cast<double>(CountInRange(regionImage, rect.inside, boxes[k])) / rect.area;
        if (share > 0.5 && share <= 1.0) faceRegion[k] = 1;
      }
    }
    for (size_t k = 0; k < n; ++k) {
      if (k == mainRegion || static_cast<long>(k) == focusRegion) continue;
      bool nearSubject = false;
      for (const cv::Point& p : r.contours[r.top[k]]) {
        if (neighbourhood.at<uchar>(p) && scratch.at<uchar>(p)) {
          nearSubject = true;
          break;
        }
      }
      // Regions near the subject, large ones and face regions are kept unless they are tiny; tiny
      // ones are pushed out without a refill. Everything else is refilled and pushed out.
      if (nearSubject || areas[k] >= bigLimit || faceRegion[k]) {
        if (areas[k] <= tinyLimit) {
          flags[k] = kSmallNoise;
          Fill(labels, r, r.top[k], kNoise);
        }
      } else {
        flags[k] = kRefill;
        Fill(labels, r, r.top[k], kNoise);
      }
    }
    // Has to wait until all flags are set, as the rings must leave out every region due for
    // refilling.
    SmoothFarNoise(r, depth, flags, boxes);
  }

  // Holes of the kept regions.
  const bool macro = checkMacroMode();
  // On a 640 x 360 map this is about 230 pixels, or about 1382 in macro mode.
  const double holeLimit = (macro ? 0.006 : 0.001) * depth.cols * depth.rows;
  const int extension = macro ? 50 : 20;
  // A range of 80 to 120 is widened to 60 to 140, or to 30 to 170 in macro mode.
  const Range extended{std::max(band.lo - extension, 0), std::min(band.hi + extension, 255)};
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] MarkHoles(): Is macro mode?%d, FILL_HOLE_TH=%f, extend range (%d/%d)\n",
        macro ? 1 : 0, holeLimit, extended.lo, extended.hi);
  for (size_t k = 0; k < n; ++k) {
    if (flags[k] != kKept) continue;
    // Starts at the region's first child and follows the siblings, which visits its direct holes.
    for (int hole = r.tree[r.top[k]][2]; hole >= 0; hole = r.tree[hole][0]) {
      uchar paint = 0;
      if (std::fabs(cv::contourArea(r.contours[hole])) <= holeLimit) {
        const cv::Rect box = (cv::boundingRect(r.contours[hole]) - cv::Point(kBorder, kBorder)) &
                             cv::Rect(0, 0, depth.cols, depth.rows);
        long long sum = 0;
        long long count = 0;
        for (int y = box.y; y < box.y + box.height; ++y) {
          for (int x = box.x; x < box.x + box.width; ++x) {
            const int v = depth.at<uchar>(y, x);
            // Averages just the out-of-range pixels of the hole's box, so that in-range pixels
            // around the hole do not pull the mean towards the range. With a range of 80 to 120, a
            // mean of 130 gets the hole filled and a mean of 200 leaves it as real background.
            if (v > band.hi || v < band.lo) {
              sum += v;
              ++count;
            }
          }
        }
        if (count > 0) {
          const long long mean = sum / count;
          if (mean >= extended.lo && mean <= extended.hi) paint = kHole;
        }
      }
      // A paint of 0 makes the last pass skip the hole and whatever lies inside it.
      Fill(labels, r, hole, paint);
    }
  }

  // Levels just outside the range: 79 and 121 for 80 to 120. When one side has no room the other
  // is used, so 0 to 80 gives 81 for both and 200 to 255 gives 199 for both.
  const int nearFill = band.lo > 0 ? band.lo - 1 : std::min(band.hi + 1, 255);
  const int farFill = band.hi < 255 ? band.hi + 1 : std::max(band.lo - 1, 0);
  for (int y = 0; y < depth.rows; ++y) {
    uchar* d = depth.ptr<uchar>(y);
    const uchar* l = labels.ptr<uchar>(y + kBorder) + kBorder;
    for (int x = 0; x < depth.cols; ++x) {
      if (l[x] == kHole) {
        // Hole pixels move to the nearer edge of the range, 130 to 120 for a range of 80 to 120,
        // and in-range ones stay.
        if (d[x] > band.hi) d[x] = static_cast<uchar>(band.hi);
        if (d[x] < band.lo) d[x] = static_cast<uchar>(band.lo);
      } else if (l[x] == kNoise && d[x] >= band.lo && d[x] <= band.hi) {
        // Nearer pixels go out on the near side and the rest, objDepth itself included, on the far
        // side. Refilled pixels already outside the range do not get here and keep their ring
        // level.
        d[x] = static_cast<uchar>(d[x] < objDepth ? nearFill : farFill);
      }
    }
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] LumivoClean exec time = %g ms\n", spent.count());
}
