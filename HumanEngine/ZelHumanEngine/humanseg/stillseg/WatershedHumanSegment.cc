// Region-based person segmentation: a head, body and neck layout per face,
// certain head and neck areas forced into the prior mask, a two-phase marker
// watershed, and the regions the prior mask mostly covers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <exportguard/export_guard.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "face/util/CFaceMask.h"
#include "face/util/CFaceUtil.h"
#include "face/records/FaceReach.h"
#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

using stillseg::kHumanLog;

namespace {

constexpr int kMaxWatershedHumans = 10;
// A region counts as human when its prior mask sum exceeds this share of full white. Of 100
// pixels, 80 at 255 sum to 20400 and pass the limit of about 17850; 60 sum to 15300 and fail. Grey
// pixels count in proportion.
constexpr float kHumanShare = 0.7f;
// The two refinement limits leave a gap: for 100 pixels a sum above about 20400 means human and
// one below about 2550 background, while a region in between stays REGION_TYPE_UNSET with its mask
// pixels unchanged.
constexpr float kRefineHuman = 0.8f;
constexpr float kRefineBackground = 0.1f;
constexpr int kBlock = 8;

// A region list of one call, released unless handed over.
struct RegionList {
  REGION_List_t list{0, nullptr};
  RegionList() = default;
  // A copy would point at the same regions, and both destructors would release them.
  RegionList(const RegionList&) = delete;
  RegionList& operator=(const RegionList&) = delete;
  ~RegionList() { CRegionToolkit::ReleaseRegionList(&list); }
  // Replaces `to`, whose regions are released.
  void HandTo(REGION_List_t* to) {
    CRegionToolkit::ReleaseRegionList(to);
    *to = list;
    // Emptied so that the destructor does not release what `to` now owns.
    list = REGION_List_t{0, nullptr};
  }
};

}  // namespace

// Turns each usable face rectangle into head, body, neck and whole-person boxes, stored as x, y,
// width, height and clipped to the working size. A face at 400, 200 of 200x200 in a 1024x768
// picture gives head 380, 120, 240, 360, body 140, 480, 720, 287, neck 380, 660, 240, 107 and
// person 140, 120, 720, 647.
void CStillHumanSegment::SetHumanInfo() {
  // Zeroed before the checks, so that a call without faces leaves no earlier layouts in use.
  m_humanList.humanNum = 0;
  if (!m_faces || !m_faces->faces || !m_humanList.humanInfo) return;
  const int W = m_width, H = m_height;
  int count = std::min(std::max(m_faces->number_of_faces, 0), kMaxWatershedHumans);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    // A record beyond the faces' reach is no human.
    if (!facereach::WithinReach(m_faces->faces[i])) continue;
    const fpf_rect& r = m_faces->faces[i].faceRect;
    HUMAN_Info_t& h = m_humanList.humanInfo[kept++];
    // `kept` falls behind `i` once a record is skipped, so the layout stores the face's own index
    // for finding its landmarks later.
    h.humanIdx = i;
    int cx = (2 * r.x + r.width) / 2;
    // The centre and vertical radius come from the clipped ends: y = 20 and height 200 give 0 to
    // 270, so cy = 135 and ry = 162.
    int top = std::max(0, static_cast<int>(r.y - r.height * 0.25f));
    int bottom = std::min(H - 1, static_cast<int>(r.y + r.height * 1.25));
    int rx = static_cast<int>((std::abs(r.width) / 2) * 1.2);
    int ry = static_cast<int>((std::abs(top - bottom) / 2) * 1.2);
    int cy = (top + bottom) / 2;
    h.headCenter[0] = cx;
    h.headCenter[1] = cy;
    int* head = h.headRoi;
    head[0] = std::max(0, cx - rx);
    head[1] = std::max(0, cy - ry);
    head[2] = std::min(cx + rx, W - 1) - head[0];
    head[3] = std::min(cy + ry, H - 1) - head[1];
    int* body = h.bodyRoi;
    body[0] = std::max(0, cx - 3 * rx);
    body[1] = std::min(head[1] + head[3], H - 1);
    // The width is measured from the clipped left edge: with cx = 100 and rx = 120 the body runs
    // from 0 to 720, not to cx + 3 * rx = 460.
    body[2] = std::min(body[0] + 6 * rx, W - 1) - body[0];
    body[3] = std::min(body[1] + 14 * ry, H - 1) - body[1];
    h.humanRoi[0] = body[0];
    h.humanRoi[2] = body[2];
    h.humanRoi[1] = head[1];
    h.humanRoi[3] = body[1] + body[3] - head[1];
    int* neck = h.neckRoi;
    neck[0] = head[0];
    neck[2] = head[2];
    // Half a head height lies between the head box and the neck box. When that start falls on or
    // below the last row, the height becomes 0 and nothing is filled.
    neck[1] = std::min(static_cast<int>(head[1] + 1.5 * head[3]), H - 1);
    neck[3] = std::min(neck[1] + head[3], H - 1) - neck[1];
  }
  m_humanList.humanNum = kept;
}

// Raises pixels of `mask` to 255 and never lowers one. m_faces must still be the records
// SetHumanInfo read, because humanIdx is an index into them.
void CStillHumanSegment::ForceSetROIArea_By_HumanInfo(unsigned char* mask, HUMAN_Info_t* human, bool head,
                                                       bool neck) {
  if (!mask || !human || !m_faces || !m_faces->faces || human->humanIdx < 0 ||
      human->humanIdx >= m_faces->number_of_faces) {
    return;
  }
  auto fill = [&](const int* roi, auto inside) {
    for (int y = std::max(roi[1], 0); y < std::min(roi[1] + roi[3], m_height); ++y)
      for (int x = std::max(roi[0], 0); x < std::min(roi[0] + roi[2], m_width); ++x)
        if (inside(x, y)) mask[static_cast<size_t>(y) * m_width + x] = 255;
  };
  // The head box only bounds the scan; the ellipse mask decides the pixels. If it was not built,
  // the head is left alone and the neck is still filled.
  if (head) {
    CFaceMask faceMask;
    FACE_INFO_t face = m_faces->faces[human->humanIdx];
    faceMask.BuildMask(m_width, m_height, face, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, 1.2f,
                       1.2f);
    if (faceMask.GetValueInitDone()) {
      fill(human->headRoi, [&](int x, int y) { return faceMask.IsPixelInMask(fpf_point{x, y, 0.0f}, true); });
    }
  }
  if (neck) fill(human->neckRoi, [](int, int) { return true; });
}

// `n` counts from 1: n = 1 takes humanInfo[0], and an n beyond the laid-out humans does nothing.
void CStillHumanSegment::ForceSetROIArea(unsigned char* mask, int n) {
  if (!m_faces || m_faces->number_of_faces < 1 || n < 1 || n > m_humanList.humanNum) return;
  ForceSetROIArea_By_HumanInfo(mask, &m_humanList.humanInfo[n - 1], true, true);
}

// The prior mask comes in and the segmented one goes out through the same buffer. `mask` is
// written only by the last copy, so a refused call leaves it as it came.
int CStillHumanSegment::ExecStillHumanSegment(unsigned char* frame, int width, int height,
                                              face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t, int,
                                              unsigned char* mask, IplImage* color) try {
  ZLOGI(kHumanLog, "ExecStillHumanSegment +: image = (%d, %d)", width, height);
  if (!mask || width != m_width || height != m_height || !m_preMask || !m_curMask || !m_imgRawColor ||
      !m_imgRegionIdx) {
    ZLOGE(kHumanLog, "ExecStillHumanSegment: needs a mask of the working size %dx%d", m_width, m_height);
    return -1;
  }
  // SetHumanInfo reads this member, so it is set first. The pointer is kept, not a copy of the
  // records, so they must outlive later calls that read m_faces.
  m_faces = faces;
  SetHumanInfo();
  if (!color) {
    // NV21 shares one chroma pair between two columns, hence the even width. With a colour image
    // given, the frame may be null.
    if (!frame || (width & 1)) {
      ZLOGE(kHumanLog, "ExecStillHumanSegment: needs an NV21 frame of even width or a colour image");
      return -1;
    }
    ConvertYUV2RGB2IplImage(frame, width, height, m_imgRawColor);
    color = m_imgRawColor;
  }
  const size_t pixels = static_cast<size_t>(width) * height;
  memcpy(m_preMask, mask, pixels);
  ZLOGI(kHumanLog, "[HumanSeg]  Force Set ROI Area\n");
  // Only the first laid-out human is forced: the first face within reach, not necessarily face 0.
  if (m_humanList.humanNum >= 1) ForceSetROIArea_By_HumanInfo(m_preMask, &m_humanList.humanInfo[0], true, true);
  GenWatershedRegionByTwoPhase(true, color, false, nullptr);
  HumanSegByRegionRatio();
  memcpy(mask, m_curMask, pixels);
  ZLOGI(kHumanLog, "ExecStillHumanSegment -");
  return 0;
} EXPORT_GUARD(-1)

// The regions are made in a list of their own and replace the segmenter's
// only when both phases made them; when memory runs out the list stays as it
// was (the segmentation goes on with it).
void CStillHumanSegment::GenWatershedRegionByTwoPhase(bool smooth, IplImage* color, bool, unsigned char*) try {
  if (!color || color->width != m_width || color->height != m_height || color->nChannels != 3) return;
  ZLOGE(kHumanLog, "[log-debug] GenWatershedRegionByTwoPhase phase 1\n");
  cv::Mat half;
  cv::resize(cv::cvarrToMat(color), half, cv::Size(m_width / 2, m_height / 2), 0, 0, cv::INTER_LINEAR);
  if (smooth) cv::GaussianBlur(half, half, cv::Size(11, 11), 0);
  cv::Mat edges(half.size(), CV_8UC1);
  IplImage halfImage = cvIplImage(half), edgeImage = cvIplImage(edges);
  DetectEdges(&halfImage, &edgeImage);
  RegionList regions;
  // A driver answers 0 only when it failed (seeds or none, it makes regions).
  if (Watershed_V2(&halfImage, &edgeImage, &regions.list, false, false, false, nullptr) == 0) return;

  ZLOGE(kHumanLog, "[log-debug] GenWatershedRegionByTwoPhase phase 2\n");
  cv::Mat seeds = cv::Mat::zeros(m_height, m_width, CV_8UC1);
  for (int k = 0; k < regions.list.regionNum; ++k) {
    // Centres are in half-size coordinates, hence the doubling: (100, 50) seeds a disc of radius 3
    // at (200, 100). Discs that touch are labelled as one marker, so phase 2 can yield fewer
    // regions than phase 1.
    const CvPoint& c = regions.list.regionInfo[k].center;
    cv::circle(seeds, cv::Point(2 * c.x, 2 * c.y), 3, cv::Scalar(255), cv::FILLED);
  }
  if (m_imgMarker) {
    cv::Mat marker = cv::cvarrToMat(m_imgMarker);
    seeds.copyTo(marker);
  }
  IplImage seedImage = cvIplImage(seeds);
  // This flood runs on the full-size, unblurred image. It refills the list of phase 1, which is
  // why the seeds are drawn first.
  if (Watershed(color, &seedImage, &regions.list, false, false, false, nullptr) == 0) return;
  regions.HandTo(&m_regionList);
} catch (...) {
  ZLOGE(kHumanLog, "[Dual] allocate buffer failed\n");
}

// Nothing here asks for memory but the largest shape, which keeps the
// regions as they are when it has none.
void CStillHumanSegment::HumanSegByRegionRatio() {
  if (!m_curMask || !m_preMask) return;
  // Without regions the result is empty rather than what the buffer held.
  memset(m_curMask, 0, static_cast<size_t>(m_width) * m_height);
  if (m_regionList.regionNum < 2) return;
  // Index 0 is passed over: it gets no type here and adds nothing to the mask.
  for (int k = 1; k < m_regionList.regionNum; ++k) {
    REGION_Info_t& region = m_regionList.regionInfo[k];
    region.regionType = REGION_TYPE_BACKGROUND;
    long sum = 0;
    for (const CvPoint& p : region.pixels) sum += m_preMask[static_cast<size_t>(p.y) * m_width + p.x];
    if (static_cast<float>(sum) > region.pixelNum * kHumanShare * 255) region.regionType = REGION_TYPE_HUMAN;
    if (region.regionType != REGION_TYPE_HUMAN) continue;
    for (const CvPoint& p : region.pixels) m_curMask[static_cast<size_t>(p.y) * m_width + p.x] = 255;
  }
  // Human regions apart from the largest shape drop out, and holes in that shape are filled even
  // where the region there was background.
  KeepMaxContour(m_curMask);
}

void CStillHumanSegment::RefineMaskByWatershedRegions(unsigned char* mask, int width, int height, IplImage* color,
                                                      face_frame_metadata_t* faces) {
  ZLOGI(kHumanLog, "RefineMaskByWatershedRegions +: image = (%d, %d)", width, height);
  DownScaleAndGenWatershedRegionByTwoPhase(mask, width, height, color, faces);
  ZLOGI(kHumanLog, "RefineMaskByWatershedRegions -");
}

void CStillHumanSegment::DownScaleAndGenWatershedRegionByTwoPhase(unsigned char* mask, int width, int height,
                                                                  IplImage* color, face_frame_metadata_t*) try {
  const int W = m_width, H = m_height;
  if (!mask || !color || color->width != W || color->height != H || color->nChannels != 3 || width != W ||
      height != H) {
    return;
  }
  // Rounded down: a width of 1022 gives 127 blocks, the last one 1022 - 8 * 126 = 14 pixels wide.
  // A side below 8 gives none and ends the call.
  const int sw = W / kBlock, sh = H / kBlock;
  if (sw < 1 || sh < 1) return;
  cv::Mat small(sh, sw, CV_8UC3), smallMask(sh, sw, CV_8UC1);
  // The mask is sampled at each block's top left pixel, not averaged like a shrunk picture, so no
  // new grey values arise.
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) smallMask.at<uchar>(y, x) = mask[static_cast<size_t>(kBlock * y) * W + kBlock * x];

  // Each small pixel is the per-channel median of its block; the last block
  // row and column take what remains of the image.
  cv::Mat big = cv::cvarrToMat(color);
  for (int by = 0; by < sh; ++by) {
    int rows = by == sh - 1 ? H - kBlock * (sh - 1) : kBlock;
    for (int bx = 0; bx < sw; ++bx) {
      int cols = bx == sw - 1 ? W - kBlock * (sw - 1) : kBlock;
      int hist[3][256] = {};
      for (int y = 0; y < rows; ++y) {
        const cv::Vec3b* row = big.ptr<cv::Vec3b>(kBlock * by + y) + kBlock * bx;
        for (int x = 0; x < cols; ++x)
          for (int c = 0; c < 3; ++c) ++hist[c][row[x][c]];
      }
      for (int c = 0; c < 3; ++c) {
        small.at<cv::Vec3b>(by, bx)[c] = static_cast<uchar>(CFaceUtil::QuickMedian(hist[c], 256, rows * cols));
      }
    }
  }
  cv::GaussianBlur(small, small, cv::Size(3, 3), 0);
  cv::Mat edges(sh, sw, CV_8UC1);
  IplImage smallImage = cvIplImage(small), edgeImage = cvIplImage(edges);
  DetectEdges(&smallImage, &edgeImage);
  // Without regions of this picture there is nothing to refine, and the
  // segmenter keeps the regions it had.
  RegionList regions;
  if (Watershed_V2(&smallImage, &edgeImage, &regions.list, false, false, false, nullptr) == 0) return;
  // From here m_regionList holds coordinates of the small picture, an eighth of the working size,
  // so they index smallMask and not a full-size mask.
  regions.HandTo(&m_regionList);
  if (m_regionList.regionNum < 2) return;
  for (int k = 1; k < m_regionList.regionNum; ++k) {
    REGION_Info_t& region = m_regionList.regionInfo[k];
    region.regionType = REGION_TYPE_UNSET;
    long sum = 0;
    for (const CvPoint& p : region.pixels) sum += smallMask.at<uchar>(p.y, p.x);
    if (sum > region.pixelNum * kRefineHuman * 255) {
      region.regionType = REGION_TYPE_HUMAN;
      for (const CvPoint& p : region.pixels)
        if (smallMask.at<uchar>(p.y, p.x) == 0) smallMask.at<uchar>(p.y, p.x) = 255;
    } else if (sum < region.pixelNum * kRefineBackground * 255) {
      region.regionType = REGION_TYPE_BACKGROUND;
      for (const CvPoint& p : region.pixels) smallMask.at<uchar>(p.y, p.x) = 0;
    }
  }
} EXPORT_GUARD_VOID()
