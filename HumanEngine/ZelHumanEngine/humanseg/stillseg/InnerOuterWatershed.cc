// Band segmentation around a mask edge: an inner and an outer marker, a
// watershed across the undecided band, and a blend of the result with the
// feathered second mask.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "face/records/LandmarkRoles.h"
#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

using stillseg::kHumanLog;

namespace {

// Redraws the edge of a person mask along the picture's own region borders, changing only a band
// around the old edge. The mask is shrunk to a sure core and the core grown to a limit; core and
// far outside seed a watershed, which decides the pixels between. The label covering most of the
// old mask is taken as the person, and the band is then blended from that decision, the old mask
// and the feathered second mask. In polygon mode it stops after the watershed, leaving only
// regions and labels.
constexpr int kInnerErosions = 20;
// Counted from the shrunken core, so the band reaches about 20 pixels to either side of the old
// edge: an edge at x = 100 gives a core up to 80 and a limit near 120.
constexpr int kBandDilations = 40;
const cv::Mat kSquare3 = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));

}  // namespace

// The pointers arrive by value, so the caller's own variables still hold the old addresses
// afterwards and must not be used or released again. Null entries are allowed.
void CStillHumanSegment::ReleaseResourceInnerOuterWatershed(IplImage* a, IplImage* b, IplImage* c, IplImage* d,
                                                             IplImage* e, IplImage* f, unsigned char* p,
                                                             unsigned char* q, unsigned char* r, unsigned char* s,
                                                             unsigned char* t, CvMemStorage* storage, int*) {
  for (IplImage* image : {a, b, c, d, e, f})
    if (image) cvReleaseImage(&image);
  for (unsigned char* buffer : {p, q, r, s, t}) free(buffer);
  if (storage) cvReleaseMemStorage(&storage);
}

void CStillHumanSegment::InnerOuterWatershed(unsigned char* mask, IplImage* color, unsigned char* blend,
                                             face_frame_metadata_t* faces, bool fromMask,
                                             std::vector<CvPoint>* inner, std::vector<CvPoint>* outer) try {
  const int W = m_width, H = m_height;
  if (!mask || !color || color->width != W || color->height != H || color->nChannels != 3 || !m_imgRegionIdx) {
    return;
  }
  // Must precede SelectedFace below, which reads the chin from these records.
  m_faces = faces;
  cv::Mat markers = cv::Mat::zeros(H, W, CV_8UC1);
  // Shares the pixels of markers, so what is drawn there later reaches the watershed. Markers must
  // keep its size and type, or the header would point at an old block.
  IplImage markerImage = cvIplImage(markers);
  if (!fromMask) {
    // Polygon markers only; the blend below needs the mask-driven band, so
    // this mode ends with the regions.
    if (!inner || !outer || inner->empty() || outer->empty()) return;
    for (const std::vector<CvPoint>* polygon : {inner, outer}) {
      std::vector<cv::Point> pts;
      for (const CvPoint& p : *polygon) pts.emplace_back(p.x, p.y);
      cv::polylines(markers, std::vector<std::vector<cv::Point>>{pts}, true, cv::Scalar(255), 1, cv::LINE_8);
    }
    Watershed_V2(color, &markerImage, &m_regionList, false, false, false, nullptr);
    return;
  }
  if (!blend) return;
  // The mask and the blend are worked on in copies, handed over whole at the end.
  cv::Mat m = cv::Mat(H, W, CV_8UC1, mask).clone();
  unsigned char* out = m.data;
  cv::Mat bin = m.clone();
  // Only values below 128 are cleared; the others keep their grey level. Later b is therefore
  // either 0 or 128 to 255, and the test b < 6 means exactly 0.
  bin.setTo(0, bin < 128);

  cv::Mat eroded;
  cv::erode(bin, eroded, kSquare3, cv::Point(-1, -1), kInnerErosions);
  std::vector<std::vector<cv::Point>> contours;
  // Only outer contours are taken, so filling the chosen one also closes holes in the core.
  cv::findContours(eroded, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  if (contours.empty()) return;
  int chosen = 0, best = 0;
  for (size_t i = 0; i < contours.size(); ++i) {
    double area = std::fabs(cv::contourArea(contours[i]));
    if (area > best) best = static_cast<int>(area), chosen = static_cast<int>(i);
  }
  cv::Mat innerArea = cv::Mat::zeros(H, W, CV_8UC1);
  cv::drawContours(innerArea, contours, chosen, cv::Scalar(255), cv::FILLED);
  cv::Mat band;
  cv::dilate(innerArea, band, kSquare3, cv::Point(-1, -1), kBandDilations);
  innerArea.copyTo(markers);
  // Core and far outside are now both 255, and the band between them stays 0, left for the
  // watershed to decide.
  markers.setTo(255, band == 0);

  int n = Watershed_V2(color, &markerImage, &m_regionList, false, false, false, nullptr);
  if (n == 0) return;  // no labels of this picture: the mask stays as it was
  // Labels run from 0 to n, hence n + 1 counters.
  std::vector<int> hist(std::max(n, 0) + 1, 0);
  for (size_t i = 0; i < static_cast<size_t>(W) * H; ++i) {
    int label = m_imgRegionIdx[i];
    if (bin.data[i] && label >= 0 && label <= n) ++hist[label];
  }
  // With counts 300, 5000 and 20 label 1 is the person; on a tie the lowest label wins.
  int bestLabel = static_cast<int>(std::max_element(hist.begin(), hist.end()) - hist.begin());
  auto count = [&](int l) { return l < static_cast<int>(hist.size()) ? hist[l] : 0; };
  ZLOGE(kHumanLog, "[Joint] component number:%d distribution(%d,%d,%d) -", n, count(0), count(1), count(2));
  // Overwrites m, which is why bin was cloned first: the blend below still needs the old values.
  for (size_t i = 0; i < static_cast<size_t>(W) * H; ++i) out[i] = m_imgRegionIdx[i] == bestLabel ? 255 : 0;

  const FACE_INFO_t* face = SelectedFace();
  // Without a face each row counts as above the chin.
  const int y33 = face ? face->landmarks[landmark::kChin].y : H;
  std::vector<unsigned char> feathered(blend, blend + static_cast<size_t>(W) * H);
  // Runs out of memory by throwing, which ends in the handler below before mask or blend is
  // written; the region list and labels may already be new by then.
  FeatherMask(feathered.data(), 20, 20, 0);
  std::vector<unsigned char> soft(feathered);
  FeatherMask(soft.data(), 20, 5, 1);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      size_t i = static_cast<size_t>(y) * W + x;
      int b = bin.data[i], b1 = feathered[i], b2 = soft[i];
      if (innerArea.data[i]) {
        out[i] = 255;
      } else if (!band.data[i]) {
        out[i] = 0;
      } else if (out[i] == 0) {
        // The watershed says background but the old mask says person, so a faint value remains.
        // With b = 255 and b1 = 200 it is 136 halved to 68 above the chin, and 76 from the chin
        // down.
        if (b > 128) {
          out[i] = y < y33 ? static_cast<unsigned char>(
                                  std::min(255, static_cast<int>(static_cast<int>(b1 * 0.3 + b * 0.3) * 0.5)))
                            : static_cast<unsigned char>(static_cast<unsigned>(b * 0.3));
        }
      } else {
        // The watershed says person: where the old mask was empty the twice-feathered value gives
        // a soft edge, elsewhere the stronger of old mask and feathered blend is kept.
        out[i] = static_cast<unsigned char>(b < 6 ? b2 : std::max(b, b1));
      }
    }
  }
  // Each pixel takes the smallest value of its 3 x 3 neighbourhood, which draws the finished edge
  // in by one pixel.
  cv::erode(m, m, kSquare3);
  memcpy(mask, m.data, static_cast<size_t>(W) * H);
  memcpy(blend, feathered.data(), feathered.size());
} catch (...) {
  ZLOGE(kHumanLog, "Error, alloc fail!");
}
