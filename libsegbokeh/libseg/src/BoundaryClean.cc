// Background at the person's depth stuck to the head side (a wall, a door
// frame, another shoulder) taken out of the ROI mask and the working depth:
// regions along the outline of the blobs that reach the face, whose colour
// matches the background just outside while the object's own edge looks
// clearly different.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <new>
#include <vector>

#include "SegCommon.h"
#include "clamp/clamp.h"
#include <ownedimage/OwnedImage.h>
#include "face/morphology/IntegralMorphology.h"

namespace {

using seg::Log;

constexpr int kMinFaceWidth = 61, kMaxFaceWidth = 240;
constexpr double kFaceBoxAreaShare = 0.2;  // of the face box: the smallest candidate
constexpr float kFacePixelShare = 0.2f;  // at most about a fifth of a candidate lies in the face
constexpr int kBoxFillDivisor = 5;
constexpr int kMaxHoles = 10;
constexpr int kRingRadius = 8;           // a 17 x 17 square around the candidates
constexpr int kRingMinPixels = 100;
// These are squared colour distances summed over three channels: 30000 equals a difference of 100
// in each channel, 19000 about 80, 12000 about 63 and 500 about 13.
constexpr int kRegionDistance = 19000, kInnerDistance = 30000;
constexpr int kCloseRegionDistance = 500, kCloseInnerDistance = 12000;
constexpr float kFaceMaskScale = 1.2f;
constexpr uint8_t kSet = 255;

struct Box {
  int x0, y0, x1, y1;  // x1, y1 exclusive
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// A dropped candidate stays in the list and its pixels stay in the mark image; it is just not
// tested for removal. Its pixels thus never count as ring pixels of another candidate.
struct Candidate {
  int label;
  bool dropped = false;
};

struct ColourSums {
  long sum[3] = {0, 0, 0};
  long count = 0;
  void add(const uint8_t* bgr) {
    for (int c = 0; c < 3; ++c) sum[c] += bgr[c];
    ++count;
  }
  // Needs count above 0; the caller checks its three sums before it calls Distance. The division
  // truncates to whole colour levels.
  long mean(int c) const { return sum[c] / count; }
};

long Distance(const ColourSums& a, const ColourSums& b) {
  long d = 0;
  for (int c = 0; c < 3; ++c) d += (a.mean(c) - b.mean(c)) * (a.mean(c) - b.mean(c));
  return d;
}

}  // namespace

// Works in stages: keep the blobs that reach the face, collect the regions on their outline,
// filter these by face overlap, size and shape, compare colours, then clear the matches and the
// pieces they cut loose. Each early return leaves the ROI mask and the depth as they were.
void CObjectSegment::CleanForegroundBoundary() {
  ZLOGI(Log(), "[Dual] CleanForegroundBoundary E");
  if (!m_imgFilterGray || !m_raw_depth_SDE2 || !m_imgRegionIdx || !m_regionList.regionInfo || !m_imgRawColor ||
      m_faces.faceNum <= 0 || !m_faces.faceInfo || m_humanList.humanNum <= 0 || !m_humanList.humanInfo)
    return;
  const int faceWidth = m_faces.faceInfo[0].rect[2];
  if (faceWidth < kMinFaceWidth || faceWidth > kMaxFaceWidth) {
    ZLOGI(Log(), "[Dual]  face is too small, exit CleanForegroundBoundary");
    return;
  }
  const int W = m_width, H = m_height;
  const size_t pixels = seg::Pixels(W, H);
  const int* rect = m_humanList.humanInfo[0].headRoi;
  // The face box's far edges summed in 64 bits and held to the image: a
  // caller may have set the human's boxes anywhere.
  const seg::Span columns = seg::Clip(rect[0], rect[2], W), rows = seg::Clip(rect[1], rect[3], H);
  const Box faceBox{columns.begin, rows.begin, columns.end, rows.end};
  const int headRight = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect[0]) + rect[2], 0, W));
  const int headBottom = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect[1]) + rect[3], 0, H));
  // With face angle 0 the head side is everything left of the head box's right edge, over the full
  // height; otherwise everything above its bottom edge, over the full width. A box at x 100 with
  // width 200 gives columns 0 to 299.
  const Box head = m_faceAngle == 0 ? Box{0, 0, headRight, H} : Box{0, 0, W, headBottom};
  // A head box of 200 x 250 asks for at least 10000 pixels.
  const int minArea = clamp::Truncate<int>(
      static_cast<double>(static_cast<float>(rect[3]) * static_cast<float>(rect[2])) * kFaceBoxAreaShare);

  // Each image is created only if the one before it succeeded, so the single test of ringImage
  // below covers all four. An empty roi reports a failed vector in the same way.
  ownedimage::OwnedImage headImage(CreateWorkImage(W, H));
  ownedimage::OwnedImage markImage(headImage ? CreateWorkImage(W, H) : nullptr);
  ownedimage::OwnedImage scratchImage(markImage ? CreateWorkImage(W, H) : nullptr);
  ownedimage::OwnedImage ringImage(scratchImage ? CreateWorkImage(W, H) : nullptr);
  // The ROI mask and the depth change on copies, taken over at the end.
  std::vector<uint8_t> roi;
  std::vector<uint16_t> depth;
  try {
    roi.assign(m_imgFilterGray, m_imgFilterGray + pixels);
    depth.assign(m_raw_depth_SDE2, m_raw_depth_SDE2 + pixels);
  } catch (const std::bad_alloc&) {
    roi.clear();
  }
  if (!ringImage || roi.empty()) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  try {
    // These matrices are headers over the work images, not copies, so the images are declared
    // outside the try block and outlive them.
    cv::Mat blobs = cv::cvarrToMat(headImage.get()), mark = cv::cvarrToMat(markImage.get());
    cv::Mat scratch = cv::cvarrToMat(scratchImage.get()), ring = cv::cvarrToMat(ringImage.get());
    // Shares its memory with roi, so pixels cleared in roi later show up here at once.
    const cv::Mat roiMat(H, W, CV_8UC1, roi.data());
    const cv::Rect faceRect(faceBox.x0, faceBox.y0, std::max(faceBox.x1 - faceBox.x0, 0),
                            std::max(faceBox.y1 - faceBox.y0, 0));
    const cv::Rect headRect(head.x0, head.y0, head.x1 - head.x0, head.y1 - head.y0);
    // An empty face box counts as no overlap; every blob is then erased and nothing is left to
    // clean.
    auto inFaceBox = [&](const cv::Mat& image) {
      return faceBox.empty() ? 0 : cv::countNonZero(image(faceRect));
    };

    // The blobs of the head area that reach the face box.
    blobs.setTo(0);
    roiMat(headRect).copyTo(blobs(headRect));
    std::vector<std::vector<cv::Point>> contours;
    // The clone keeps blobs intact whatever findContours does to its input; the pixels are still
    // needed below.
    cv::findContours(blobs.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    for (size_t k = 0; k < contours.size(); ++k) {
      scratch.setTo(0);
      // The contour is drawn filled, so a blob that surrounds the face box with a hole also counts
      // as reaching it. The blob itself keeps its holes in blobs.
      cv::drawContours(scratch, contours, static_cast<int>(k), cv::Scalar(kSet), cv::FILLED, cv::LINE_8);
      if (inFaceBox(scratch) == 0)
        cv::drawContours(blobs, contours, static_cast<int>(k), cv::Scalar(0), cv::FILLED, cv::LINE_8);
    }

    // Their outline and the regions along it, in order of first contact.
    mark.setTo(0);
    // The one-pixel margin keeps the 3 x 3 neighbourhood inside the image. A pixel is outline if
    // any neighbour is 0, which includes the straight cut where the head side ends. Pixels on the
    // image border are never outline.
    for (int y = 1; y < H - 1; ++y)
      for (int x = 1; x < W - 1; ++x) {
        if (blobs.at<uint8_t>(y, x) != kSet) continue;
        bool outline = false;
        for (int dy = -1; dy <= 1 && !outline; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (!blobs.at<uint8_t>(y + dy, x + dx)) {
              outline = true;
              break;
            }
        if (outline) mark.at<uint8_t>(y, x) = kSet;
      }
    const int regions = m_regionList.regionNum;
    std::vector<uint8_t> listed(std::max(regions, 0), 0);
    std::vector<int> outlineRegions;
    for (int y = head.y0; y < head.y1; ++y)
      for (int x = head.x0; x < head.x1; ++x) {
        if (!mark.at<uint8_t>(y, x)) continue;
        const int label = m_imgRegionIdx[static_cast<size_t>(y) * W + x];
        // listed lets each region in once, however many outline pixels it has.
        if (label < 0 || label >= regions || listed[label]) continue;
        listed[label] = 1;
        outlineRegions.push_back(label);
      }

    // Candidates: regions with at most about a fifth of their blob pixels in the face.
    CFaceMask faceMask;
    faceMask.BuildMask(W, H, m_faces.faceInfo[0], FACE_MASK_TYPE_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, kFaceMaskScale,
                       kFaceMaskScale);
    std::vector<Candidate> candidates;
    for (int label : outlineRegions) {
      const REGION_Info_t& region = m_regionList.regionInfo[label];
      int inBlobs = 0, inFace = 0;
      for (const CvPoint& p : region.pixels) {
        if (!seg::InImage(p, m_width, m_height)) continue;
        if (!blobs.at<uint8_t>(p.y, p.x)) continue;
        ++inBlobs;
        if (faceMask.IsPixelInMask(fpf_point{p.x, p.y, 0}, true)) ++inFace;
      }
      // The share is truncated before it is compared: 1000 blob pixels allow up to 200 in the
      // face, while 4 blob pixels allow none.
      if (region.pixels.empty() || static_cast<int>(kFacePixelShare * static_cast<float>(inBlobs)) >= inFace)
        candidates.push_back(Candidate{label});
    }

    // Large enough and filling enough of their box.
    mark.setTo(0);
    // mark collects the blob pixels of all the candidates, including those dropped here; the hole
    // count and the ring are both built from this union.
    for (Candidate& c : candidates) {
      int n = 0, x0 = W, y0 = H, x1 = -1, y1 = -1;
      for (const CvPoint& p : m_regionList.regionInfo[c.label].pixels) {
        if (!seg::InImage(p, m_width, m_height)) continue;
        if (!blobs.at<uint8_t>(p.y, p.x)) continue;
        mark.at<uint8_t>(p.y, p.x) = kSet;
        ++n;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      // The sides are differences of coordinates. A candidate spanning x 40 to 140 and y 10 to 110
      // has box area 10000 and needs 2000 pixels, so thin or scattered shapes fall out.
      const int boxArea = n ? (y1 - y0) * (x1 - x0) : 0;
      c.dropped = n < minArea || n < boxArea / kBoxFillDivisor;
    }

    // A mark image full of holes is no boundary to clean.
    mark.copyTo(scratch);
    const cv::Point corners[4] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
    cv::line(scratch, corners[0], corners[1], cv::Scalar(kSet), 2, cv::LINE_AA);
    cv::line(scratch, corners[0], corners[2], cv::Scalar(kSet), 2, cv::LINE_AA);
    cv::line(scratch, corners[1], corners[3], cv::Scalar(kSet), 2, cv::LINE_AA);
    cv::line(scratch, corners[2], corners[3], cv::Scalar(kSet), 2, cv::LINE_AA);
    std::vector<std::vector<cv::Point>> levels;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(scratch, levels, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    // In the two-level hierarchy only hole contours have a parent, which is what index 3 tells.
    const long holes = std::count_if(hierarchy.begin(), hierarchy.end(), [](const cv::Vec4i& h) { return h[3] >= 0; });
    if (holes >= kMaxHoles) {
      ZLOGI(Log(), "[Dual]  Too many holes, exit CleanForegroundBoundary");
      return;
    }

    // Colour of each candidate against the rings inside and outside the object.
    if (!integralmorph::DilateByIntegralProjection(mark.data, ring.data, W, H, kRingRadius)) {
      ZLOGE(Log(), "[Dual] allocate buffer failed\n");
      return;
    }
    const cv::Mat colour = cv::cvarrToMat(m_imgRawColor);
    bool removed = false;
    for (const Candidate& c : candidates) {
      if (c.dropped) continue;
      // scratch now holds this candidate alone, while mark still holds them all. The window is the
      // candidate's box grown by the ring radius, so only nearby ring pixels are compared.
      scratch.setTo(0);
      int x0 = W, y0 = H, x1 = -1, y1 = -1;
      for (const CvPoint& p : m_regionList.regionInfo[c.label].pixels) {
        if (!seg::InImage(p, m_width, m_height)) continue;
        if (!mark.at<uint8_t>(p.y, p.x)) continue;
        scratch.at<uint8_t>(p.y, p.x) = kSet;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      if (x1 < 0) continue;
      const Box window{std::max(x0 - kRingRadius, 0), std::max(y0 - kRingRadius, 0), std::min(x1 + kRingRadius, W - 1),
                       std::min(y1 + kRingRadius, H - 1)};
      ColourSums inner, outer, own;
      for (int y = window.y0; y < window.y1; ++y)
        for (int x = window.x0; x < window.x1; ++x) {
          const uint8_t* bgr = colour.ptr<uint8_t>(y) + 3 * x;
          // Ring pixels inside the ROI describe the object next to the candidate, those outside
          // describe the background.
          if (!mark.at<uint8_t>(y, x) && ring.at<uint8_t>(y, x)) (roiMat.at<uint8_t>(y, x) ? inner : outer).add(bgr);
          if (scratch.at<uint8_t>(y, x)) own.add(bgr);
        }
      // The zero tests guard the divisions in mean. At least 100 inner pixels are needed for a
      // usable object colour.
      if (!inner.count || !outer.count || !own.count || inner.count < kRingMinPixels) continue;
      const long dR = Distance(own, outer), dI = Distance(inner, outer);
      // The candidate must resemble the outside and the object must differ from it; a closer match
      // accepts a smaller difference. Own (100, 100, 100), outer (110, 105, 95) and inner (160,
      // 170, 180) give dR = 150 and dI = 13950: the first pair fails, the second removes the
      // region.
      if (!((dR < kRegionDistance && dI > kInnerDistance) || (dR < kCloseRegionDistance && dI > kCloseInnerDistance)))
        continue;
      removed = true;
      // mark is left unchanged, so the rings of later candidates do not depend on which ones were
      // removed before. Clearing blobs as well lets the next step see what has come apart.
      for (const CvPoint& p : m_regionList.regionInfo[c.label].pixels) {
        if (!seg::InImage(p, m_width, m_height)) continue;
        if (mark.at<uint8_t>(p.y, p.x) != kSet) continue;
        const size_t i = static_cast<size_t>(p.y) * W + p.x;
        blobs.at<uint8_t>(p.y, p.x) = 0;
        roi[i] = 0;
        depth[i] = 0;
      }
    }

    // Only the blob that covers the face box best stays on the head side.
    if (removed) {
      std::vector<std::vector<cv::Point>> left;
      cv::findContours(blobs.clone(), left, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
      // On a tie the earlier contour stays. If no piece overlaps the face box, best stays -1 and
      // all of them are cleared.
      int best = -1, bestCount = 0;
      for (size_t k = 0; k < left.size(); ++k) {
        blobs.setTo(0);
        cv::drawContours(blobs, left, static_cast<int>(k), cv::Scalar(kSet), cv::FILLED, cv::LINE_8);
        const int count = inFaceBox(blobs);
        if (count > bestCount) {
          bestCount = count;
          best = static_cast<int>(k);
        }
      }
      // blobs is reused as the removal mask: every piece but the best, drawn filled, so whatever
      // lies in a piece's holes goes too. Blobs erased at the start for missing the face box are
      // not among these pieces.
      blobs.setTo(0);
      for (size_t k = 0; k < left.size(); ++k)
        if (static_cast<int>(k) != best)
          cv::drawContours(blobs, left, static_cast<int>(k), cv::Scalar(kSet), cv::FILLED, cv::LINE_8);
      for (int y = head.y0; y < head.y1; ++y)
        for (int x = head.x0; x < head.x1; ++x)
          if (blobs.at<uint8_t>(y, x)) {
            const size_t i = static_cast<size_t>(y) * W + x;
            roi[i] = 0;
            depth[i] = 0;
          }
    }
  } catch (const std::exception&) {
    // Only the copies have been touched up to here, so a throw from OpenCV or a vector leaves the
    // members unchanged.
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  // Mask and depth are taken over together, which keeps them consistent. If nothing was removed,
  // this writes back the same values.
  std::copy(roi.begin(), roi.end(), m_imgFilterGray);
  std::copy(depth.begin(), depth.end(), m_raw_depth_SDE2);
  ZLOGI(Log(), "[Dual] CleanForegroundBoundary X");
}
