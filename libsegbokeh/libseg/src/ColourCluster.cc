// Object masks from a three-cluster k-means of the colour image: the cluster
// that dominates the object's area (the face rectangle, else a 20 x 20 window
// around the ROI centre) becomes the mask, or is merged with an existing
// object mask, keeping what the two agree on and what the merged object
// encloses.
//
// Label bytes: cluster label l (0, 1, 2) is the byte (l · 129 + 255) mod 256,
// i.e. 255, 128 and 1. Masks are 0/255, 255 on the object.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <new>
#include <vector>

#include "SegCommon.h"

namespace {

using seg::Log;

constexpr int kClusters = 3;
constexpr int kFeatures = 6;
constexpr int kClusterIterations = 10;
constexpr int kRefineIterations = 5;
constexpr double kCentreMovement = 1.0;
constexpr int kWindowBefore = 10, kWindowAfter = 9;  // rows and columns centre − 10 .. centre + 9
constexpr unsigned char kClusterSet = 255;
constexpr int kBottomCloseRow = 5;                    // counted from the bottom, 1 being the last row
constexpr int kCloseThickness = 2;
constexpr int kKeepAbove = 10;

bool IsColour(const IplImage* image) {
  return image && image->depth == IPL_DEPTH_8U && image->nChannels == 3 && image->width > 0 && image->height > 0 &&
         static_cast<long>(image->width) * image->height >= kClusters;
}

bool IsByteImage(const IplImage* image) {
  return image && image->depth == IPL_DEPTH_8U && image->nChannels == 1 && image->width > 0 && image->height > 0;
}

// One row per pixel: x / width, y / height, c2², c2·c1, c0·c1, c0².
cv::Mat Features(const cv::Mat& colour) {
  cv::Mat features(colour.rows * colour.cols, kFeatures, CV_32F);
  for (int y = 0; y < colour.rows; ++y) {
    const cv::Vec3b* row = colour.ptr<cv::Vec3b>(y);
    for (int x = 0; x < colour.cols; ++x) {
      const float c0 = row[x][0], c1 = row[x][1], c2 = row[x][2];
      float* f = features.ptr<float>(y * colour.cols + x);
      f[0] = static_cast<float>(x) / colour.cols;
      f[1] = static_cast<float>(y) / colour.rows;
      f[2] = c2 * c2;
      f[3] = c2 * c1;
      f[4] = c0 * c1;
      f[5] = c0 * c0;
    }
  }
  return features;
}

// The clustering's compactness; labels become one int32 per pixel.
double Cluster(const cv::Mat& colour, cv::Mat& labels, int iterations) {
  const cv::TermCriteria stop(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, iterations, kCentreMovement);
  return cv::kmeans(Features(colour), kClusters, labels, stop, 1, cv::KMEANS_PP_CENTERS);
}

cv::Mat LabelBytes(const cv::Mat& labels, cv::Size size) {
  cv::Mat bytes(size, CV_8UC1);
  const int32_t* l = labels.ptr<int32_t>();
  for (int i = 0; i < size.area(); ++i) bytes.data[i] = static_cast<unsigned char>(l[i] * 129 + 255);
  return bytes;
}

// The most frequent value with a count, the first on ties; -1 when none has one.
int MostFrequent(const std::array<long, 256>& hist) {
  int best = -1;
  for (int v = 0; v < 256; ++v)
    if (hist[v] > 0 && (best < 0 || hist[v] > hist[best])) best = v;
  return best;
}

// A 0/255 mask of the label bytes equal to `value`.
cv::Mat Select(const cv::Mat& bytes, int value) {
  cv::Mat mask = cv::Mat::zeros(bytes.size(), CV_8UC1);
  if (value >= 0) mask.setTo(kClusterSet, bytes == value);
  return mask;
}

// Clears the pixels of each line from its start until a 255 pixel; a line may
// reach at most one pixel past where the line before it stopped, so that
// what is cleared stays connected to the image edge. A line that starts on a
// 255 pixel lifts that limit.
template <typename At>
void SweepLines(int lines, int length, bool forward, At at) {
  int limit = INT_MAX;
  for (int n = 0; n < lines; ++n) {
    const int line = forward ? n : lines - 1 - n;
    if (at(line, 0) == kClusterSet) {
      limit = INT_MAX;
      continue;
    }
    int i = 0;
    for (; i < length && i <= limit && at(line, i) != kClusterSet; ++i) at(line, i) = 0;
    limit = i;
  }
}

void SweepRows(cv::Mat& m, bool fromLeft) {
  for (bool down : {true, false})
    SweepLines(m.rows, m.cols, down, [&](int line, int i) -> unsigned char& {
      return m.at<unsigned char>(line, fromLeft ? i : m.cols - 1 - i);
    });
}

void SweepColumns(cv::Mat& m, bool fromTop) {
  for (bool right : {true, false})
    SweepLines(m.cols, m.rows, right, [&](int line, int i) -> unsigned char& {
      return m.at<unsigned char>(fromTop ? i : m.rows - 1 - i, line);
    });
}

// Along the fifth row from the bottom, the gaps between the runs of 255 are
// closed, so that the sweep from the bottom stops there under the object.
void CloseBottom(cv::Mat& m) {
  if (m.rows < kBottomCloseRow) return;
  const int y = m.rows - kBottomCloseRow;
  const unsigned char* row = m.ptr<unsigned char>(y);
  std::vector<std::pair<int, int>> gaps;  // (leave, next enter)
  int leave = -1;
  for (int x = 0; x < m.cols; ++x) {
    if (row[x] != kClusterSet) continue;
    if (x > 0 && row[x - 1] != kClusterSet && leave >= 0) gaps.emplace_back(leave, x);
    if (x + 1 < m.cols && row[x + 1] != kClusterSet) leave = x;
  }
  for (const auto& gap : gaps)
    cv::line(m, cv::Point(gap.first, y), cv::Point(gap.second, y), cv::Scalar(kClusterSet), kCloseThickness, cv::LINE_AA);
}

cv::Mat Kept(const cv::Mat& m) {
  cv::Mat kept;
  cv::threshold(m, kept, kKeepAbove, kClusterSet, cv::THRESH_BINARY);
  return kept;
}

void CopyResized(const cv::Mat& from, cv::Mat& to) {
  if (from.size() == to.size())
    from.copyTo(to);
  else
    cv::resize(from, to, to.size(), 0, 0, cv::INTER_NEAREST);
}

}  // namespace

int CObjectSegment::DominantClusterValue(const uint8_t* bytes, int width, int height, int x, int y, int w,
                                         int h) const {
  const long pixels = static_cast<long>(width) * height;
  std::array<long, 256> all{}, area{};
  for (long i = 0; i < pixels; ++i) all[bytes[i]]++;
  const int background = MostFrequent(all);
  auto scale = [&](long v) { return m_width > 0 && width != m_width ? v * width / m_width : v; };
  if (m_faces.faceNum > 0) {
    // The caller's rectangle, scaled, within the image.
    const long left = std::max(0L, scale(x)), top = std::max(0L, scale(y));
    const long right = std::min<long>(width, scale(x) + scale(w)), bottom = std::min<long>(height, scale(y) + scale(h));
    for (long r = top; r < bottom; ++r)
      for (long c = left; c < right; ++c) area[bytes[r * width + c]]++;
  } else {
    // Positions are taken by their linear index: a window over the left or
    // right edge continues in the neighbouring row.
    const long cx = scale(m_ROI.center.x), cy = scale(m_ROI.center.y);
    for (long r = cy - kWindowBefore; r <= cy + kWindowAfter; ++r)
      for (long c = cx - kWindowBefore; c <= cx + kWindowAfter; ++c) {
        const long i = r * width + c;
        if (i >= 0 && i < pixels) area[bytes[i]]++;
      }
  }
  if (background >= 0) area[background] = 0;
  return MostFrequent(area);
}

double CObjectSegment::SDEONETwoMean(IplImage* colour, CvMat* labels) {
  if (!IsColour(colour) || !labels || CV_MAT_TYPE(labels->type) != CV_32SC1 ||
      static_cast<long>(labels->rows) * labels->cols != static_cast<long>(colour->width) * colour->height) {
    ZLOGE(Log(), "[Dual][seg] colour clustering: unusable colour image or label matrix\n");
    return -1;
  }
  try {
    cv::Mat found;
    const double compactness = Cluster(cv::cvarrToMat(colour), found, kClusterIterations);
    cv::Mat out = cv::cvarrToMat(labels);
    found.reshape(1, out.rows).copyTo(out);
    return compactness;
  } catch (const cv::Exception&) {
  } catch (const std::bad_alloc&) {
  }
  ZLOGE(Log(), "[Dual] allocate buffer failed\n");
  return -1;
}

void CObjectSegment::GetObjFromSDEONE(IplImage* colour, IplImage* out, CvMat* labels, int x, int y, int w, int h) {
  if (!IsColour(colour) || !IsByteImage(out) || out->width != colour->width || out->height != colour->height ||
      !labels || CV_MAT_TYPE(labels->type) != CV_32SC1 ||
      static_cast<long>(labels->rows) * labels->cols != static_cast<long>(colour->width) * colour->height) {
    ZLOGE(Log(), "[Dual][seg] cluster mask: unusable images or label matrix\n");
    return;
  }
  try {
    const cv::Mat found = cv::cvarrToMat(labels);
    const cv::Mat bytes = LabelBytes(found.isContinuous() ? found : found.clone(),
                                     cv::Size(colour->width, colour->height));
    cv::Mat target = cv::cvarrToMat(out);
    Select(bytes, DominantClusterValue(bytes.data, bytes.cols, bytes.rows, x, y, w, h)).copyTo(target);
  } catch (const cv::Exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
  }
}

void CObjectSegment::RefineContourBySDEONE(IplImage* mask, IplImage* colour, int x, int y, int w, int h, uint8_t*) {
  if (!IsByteImage(mask) || !IsColour(colour)) {
    ZLOGE(Log(), "[Dual][seg] cluster refinement: unusable mask or colour image\n");
    return;
  }
  try {
    const cv::Mat image = cv::cvarrToMat(colour);
    cv::Mat found;
    Cluster(image, found, kRefineIterations);
    const cv::Mat bytes = LabelBytes(found, image.size());
    const cv::Mat cluster = Select(bytes, DominantClusterValue(bytes.data, bytes.cols, bytes.rows, x, y, w, h));

    cv::Mat target = cv::cvarrToMat(mask);
    cv::Mat merged(image.size(), CV_8UC1);
    CopyResized(target, merged);
    // 255 where mask and cluster agree, 127 where only one of them is set.
    for (int r = 0; r < merged.rows; ++r) {
      unsigned char* m = merged.ptr(r);
      const unsigned char* k = cluster.ptr(r);
      for (int c = 0; c < merged.cols; ++c) m[c] = static_cast<unsigned char>((m[c] + k[c]) / 2);
    }

    cv::Mat left = merged.clone(), right = merged.clone(), top = merged.clone(), bottom = merged.clone();
    SweepRows(left, true);
    SweepRows(right, false);
    SweepColumns(top, true);
    CloseBottom(bottom);
    SweepColumns(bottom, false);
    cv::Mat result = (Kept(left) & Kept(right)) | (Kept(top) & Kept(bottom));
    CopyResized(result, target);
  } catch (const cv::Exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
  }
}
