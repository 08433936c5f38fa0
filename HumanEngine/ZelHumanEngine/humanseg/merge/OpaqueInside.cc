#include "humanseg/merge/OpaqueInside.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

#include "face/records/LandmarkRoles.h"
#include "humanseg/merge/MergeLog.h"

namespace merge {
namespace {

// A pixel counts as the person from this mask value on.
constexpr unsigned char kPerson = 128;
constexpr unsigned char kOpaque = 255;
// Graded values stay this close to the outline (pixels): the edge's feather.
constexpr float kFeather = 3.0f;
// Above the eyes, hair strands are graded deeper: this share of a face width.
constexpr float kHairBand = 0.15f;
// A hole in the person no larger than this share of the face's area (the
// inside of an ear, a glint) is the person; a larger one (the gap between an
// arm and the body) is the scene.
constexpr float kSmallHole = 0.02f;

// Distance of every pixel of `region` to the nearest pixel outside it; the
// frame's edge is no outline (the person runs on beyond it).
cv::Mat DistanceInside(const cv::Mat& region) {
  cv::Mat framed, distance;
  cv::copyMakeBorder(region, framed, 1, 1, 1, 1, cv::BORDER_REPLICATE);
  cv::distanceTransform(framed, distance, cv::DIST_L2, cv::DIST_MASK_5);
  return distance(cv::Rect(1, 1, region.cols, region.rows)).clone();
}

// Sets to opaque the small pieces of scene that the person encloses, except
// in the hair band above the eyes (`hairDepth` from the outline), where the
// scene seen between strands stays as graded as the strands round it.
void FillSmallHoles(cv::Mat& m, const cv::Mat& inside, const fpf_rect& face, int eyes, float hairDepth) {
  cv::Mat labels, stats, centres;
  const int pieces = cv::connectedComponentsWithStats(~inside, labels, stats, centres, 4, CV_32S);
  const double largest = kSmallHole * std::max(0, face.width) * std::max(0, face.height);
  std::vector<bool> small(static_cast<size_t>(pieces), false);
  for (int i = 1; i < pieces; ++i) {
    const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
    const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
    const bool enclosed = x > 0 && y > 0 && x + w < m.cols && y + h < m.rows;
    small[static_cast<size_t>(i)] = enclosed && stats.at<int>(i, cv::CC_STAT_AREA) <= largest;
  }
  cv::Mat silhouette = inside.clone();
  for (int y = 0; y < m.rows; ++y) {
    unsigned char* row = silhouette.ptr<unsigned char>(y);
    const int* label = labels.ptr<int>(y);
    for (int x = 0; x < m.cols; ++x)
      if (small[static_cast<size_t>(label[x])]) row[x] = kOpaque;
  }
  const cv::Mat depth = DistanceInside(silhouette);
  for (int i = 1; i < pieces; ++i) {
    if (!small[static_cast<size_t>(i)]) continue;
    const cv::Point centre(cvRound(centres.at<double>(i, 0)), cvRound(centres.at<double>(i, 1)));
    const int bottom = stats.at<int>(i, cv::CC_STAT_TOP) + stats.at<int>(i, cv::CC_STAT_HEIGHT);
    if (eyes >= 0 && bottom <= eyes && depth.at<float>(centre) <= hairDepth) small[static_cast<size_t>(i)] = false;
  }
  for (int y = 0; y < m.rows; ++y) {
    unsigned char* row = m.ptr<unsigned char>(y);
    const int* label = labels.ptr<int>(y);
    for (int x = 0; x < m.cols; ++x)
      if (small[static_cast<size_t>(label[x])]) row[x] = kOpaque;
  }
}

}  // namespace

void OpaqueInside(unsigned char* mask, int width, int height, const FACE_INFO_t& face) {
  if (!mask || width <= 0 || height <= 0) return;
  try {
    cv::Mat m(height, width, CV_8UC1, mask);
    const int eyes = std::min(face.landmarks[landmark::kLeftEye].y, face.landmarks[landmark::kRightEye].y);
    const float hair = std::max(kFeather, kHairBand * static_cast<float>(face.faceRect.width));
    FillSmallHoles(m, m >= kPerson, face.faceRect, eyes, hair);
    const cv::Mat distance = DistanceInside(m >= kPerson);
    for (int y = 0; y < height; ++y) {
      unsigned char* row = m.ptr<unsigned char>(y);
      const float* d = distance.ptr<float>(y);
      const float depth = eyes >= 0 && y < eyes ? hair : kFeather;
      for (int x = 0; x < width; ++x)
        if (row[x] >= kPerson && row[x] < kOpaque && d[x] > depth) row[x] = kOpaque;
    }
  } catch (const cv::Exception& e) {
    ZLOGE(kLog, "OpaqueInside: %s", e.what());
  }
}

}  // namespace merge
