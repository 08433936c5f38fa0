// The object mask re-decided by whole watershed regions: typed, closed, typed
// again; the regions reaching into the region of interest get back their part
// of the incoming mask; the object's contour is kept and its holes filled.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "SegCommon.h"

namespace {

using seg::Log;

// The comparison is strict: a region of 100 pixels needs 71 in the mask to become human, and an
// empty region stays background.
constexpr float kTypeRatio = 0.7f;
// Five passes of a 3 x 3 element grow the mask by five pixels on each side, so gaps up to ten
// pixels wide close.
constexpr int kCloseIterations = 5;
constexpr float kRefineFaceMaskScale = 0.8f;
constexpr int kCandidateShare = 10;  // a box needs a tenth of its area as candidates

// Keeps the labels in the order they were first met. The search is linear, which suits the short
// lists gathered here.
void AddOnce(std::vector<int>& labels, int label) {
  if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
}

}  // namespace

// Snaps the mask to region borders: a region is either painted whole or left out. All hits are
// counted before the mask is cleared, because the counts need its old content. Pixels belonging to
// no listed region end up 0.
void CObjectSegment::TypeRegionsAndPaint(uint8_t* mask) {
  for (int k = 1; k < m_regionList.regionNum; ++k) {
    REGION_Info_t& r = m_regionList.regionInfo[k];
    r.regionType = REGION_TYPE_BACKGROUND;
    r.maskHitNum = 0;
    for (const CvPoint& p : r.pixels)
      if (seg::InImage(p, m_width, m_height) && mask[static_cast<size_t>(p.y) * m_width + p.x]) r.maskHitNum++;
    if (static_cast<float>(r.maskHitNum) > kTypeRatio * static_cast<float>(r.pixelNum)) r.regionType = REGION_TYPE_HUMAN;
  }
  memset(mask, 0, seg::Pixels(m_width, m_height));
  for (int k = 1; k < m_regionList.regionNum; ++k) {
    const REGION_Info_t& r = m_regionList.regionInfo[k];
    if (r.regionType != REGION_TYPE_HUMAN) continue;
    for (const CvPoint& p : r.pixels)
      if (seg::InImage(p, m_width, m_height)) mask[static_cast<size_t>(p.y) * m_width + p.x] = 255;
  }
}

// The split mask is output only: its old content is never read, and on success it receives the
// mask as it came in. Region types and hit counts are changed in the list itself and are not
// restored when a step is refused.
void CObjectSegment::RefineSDETWOByRegionList(uint8_t* mask, uint8_t* splitMask, int faceIndex, bool touchFlag,
                                              bool split) {
  if (!mask || !m_regionList.regionInfo) return;
  const size_t pixels = seg::Pixels(m_width, m_height);
  const bool splitting = split && splitMask;
  // The masks are refined in copies and handed back whole: a step refused
  // midway leaves the caller's masks as they came.
  std::vector<uint8_t> refined, splitCopy;
  try {
    refined.assign(mask, mask + pixels);
    if (splitting) splitCopy.assign(mask, mask + pixels);
    if (!RefineRegionMask(refined.data(), splitting ? splitCopy.data() : nullptr, faceIndex, touchFlag)) return;
  } catch (const std::exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  memcpy(mask, refined.data(), pixels);
  if (splitting) memcpy(splitMask, splitCopy.data(), pixels);
}

// Works in place on the copies of the caller, and false means they must be dropped. Without a
// split mask it ends after the second typing. The exceptions of its own buffers are left to the
// caller.
bool CObjectSegment::RefineRegionMask(uint8_t* mask, uint8_t* splitMask, int faceIndex, bool touchFlag) {
  const size_t pixels = seg::Pixels(m_width, m_height);
  std::vector<uint8_t> inverse(pixels);
  std::vector<int32_t> labels(pixels);
  cv::Mat work(m_height, m_width, CV_8UC1);
  TypeRegionsAndPaint(mask);
  memcpy(work.data, mask, pixels);
  // Growing before shrinking closes gaps; the other order would remove thin parts instead. The
  // closed mask can lift a region over the type ratio that just missed it, which is why the
  // regions are typed again.
  cv::dilate(work, work, cv::Mat(), cv::Point(-1, -1), kCloseIterations);
  cv::erode(work, work, cv::Mat(), cv::Point(-1, -1), kCloseIterations);
  memcpy(mask, work.data, pixels);
  TypeRegionsAndPaint(mask);
  if (!splitMask) return true;
  // Has to follow the last painting, which clears the mask and would wipe out the parts restored
  // here.
  SplitWatersgedRegionList(&m_regionList, m_imgRawColor, mask, splitMask, touchFlag, faceIndex);
  // Face numbers start at 1, so 0 becomes -1 and leads to the component at the centre.
  const int face = faceIndex - 1;
  const bool kept = m_faces.faceNum <= 0 || !m_faces.faceInfo || face < 0 || face >= seg::kMaxFaces
                        ? KeepComponentAtCentre(mask)
                        : KeepComponentInRect(mask, m_faces.faceInfo[face].rect[0], m_faces.faceInfo[face].rect[1],
                                              m_faces.faceInfo[face].rect[2], m_faces.faceInfo[face].rect[3]);
  if (!kept) return false;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const size_t i = static_cast<size_t>(y) * m_width + x;
      // The frame is set to background so that areas cut apart by an object touching the image
      // edge are joined into one component. Otherwise the smaller of them would be filled as
      // holes.
      const bool border = x == 0 || y == 0 || x == m_width - 1 || y == m_height - 1;
      inverse[i] = border ? 255 : static_cast<uint8_t>(~mask[i]);
    }
  int32_t count = 1;
  if (ComponentLabeling(inverse.data(), labels.data(), &count, m_width, m_height) == kLabellingRefused) return false;
  if (count == 1) return true;
  const int background = KeepLargestLabel(labels.data(), count);
  if (background == kLabellingRefused) return false;
  // The largest component of the inverse is the surroundings, and everything else is object or
  // hole. Pixels are only ever set, so object pixels on the image border survive although the
  // frame counted them as background.
  for (size_t i = 0; i < pixels; ++i)
    if (labels[i] != background) mask[i] = 255;
  return true;
}

void CObjectSegment::SplitWatersgedRegionList(REGION_List_t* list, IplImage* colour, uint8_t* mask, uint8_t* splitMask,
                                              bool touchFlag, int faceIndex) {
  if (!list || list->regionNum <= 0 || !list->regionInfo || !mask || !splitMask) return;
  // The parts are gathered first and painted only when all were had.
  std::vector<size_t> painted;
  try {
    for (int label : GetRegionVecWithinROI(mask, touchFlag, faceIndex)) {
      // The labels come straight from the label map, so they are checked before they index the
      // list.
      if (label < 0 || label >= list->regionNum) continue;
      for (const REGION_Info_t& part : SplitRegionParts(list->regionInfo[label], colour, splitMask))
        for (const CvPoint& p : part.pixels)
          if (seg::InImage(p, m_width, m_height)) painted.push_back(static_cast<size_t>(p.y) * m_width + p.x);
    }
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  for (size_t i : painted) mask[i] = 255;
}

// Turns a memory shortage into an empty result. SplitRegionParts lets it through instead, so that
// SplitWatersgedRegionList can give up before it paints anything.
std::vector<REGION_Info_t> CObjectSegment::SplitWatersgedRegion(REGION_Info_t& region, IplImage* colour,
                                                                uint8_t* splitMask) {
  try {
    return SplitRegionParts(region, colour, splitMask);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return {};
  }
}

// Gives at most one part, made of the region's pixels that are set in splitMask. If none is set
// the part is still returned, without pixels, and paints nothing.
std::vector<REGION_Info_t> CObjectSegment::SplitRegionParts(REGION_Info_t& region, IplImage* colour,
                                                            uint8_t* splitMask) {
  std::vector<REGION_Info_t> parts;
  if (region.pixelNum == 0 || !splitMask) return parts;
  REGION_Info_t part;
  ResetRegionInfo(part);
  for (const CvPoint& p : region.pixels)
    if (seg::InImage(p, m_width, m_height) && splitMask[static_cast<size_t>(p.y) * m_width + p.x])
      UpdateRegionInfo(part, p, colour);
  CalculateRegionAveInfo(part);
  parts.push_back(std::move(part));
  return parts;
}

// The human boxes are used when faces exist without a touch, or when the face flow is on, and only
// if the face number fits the human list. In all other cases the region of interest decides.
std::vector<int> CObjectSegment::GetRegionVecWithinROI(uint8_t* mask, bool touchFlag, int faceIndex) {
  const bool human = (!touchFlag && m_faces.faceNum > 0) || m_useFaceFlow;
  if (human && faceIndex >= 1 && faceIndex <= m_humanList.humanNum && m_humanList.humanInfo)
    return GetRegionVecWithinROI_By_HumanInfo(mask, &m_humanList.humanInfo[faceIndex - 1]);
  return GetRegionVecWithinROI_By_Object(mask);
}

std::vector<int> CObjectSegment::GetRegionVecWithinROI_By_Object(uint8_t* mask) {
  std::vector<int> labels;
  if (!mask || !m_imgRegionIdx) return labels;
  const seg::Span rows = seg::Clip(m_ROI.rect[1], m_ROI.rect[3], m_height);
  const seg::Span columns = seg::Clip(m_ROI.rect[0], m_ROI.rect[2], m_width);
  try {
    for (int y = rows.begin; y < rows.end; ++y)
      for (int x = columns.begin; x < columns.end; ++x) {
        const size_t i = static_cast<size_t>(y) * m_width + x;
        // Only pixels missing from the mask name a region, so a region whose part inside the
        // rectangle is fully covered is not listed.
        if (!mask[i]) AddOnce(labels, m_imgRegionIdx[i]);
      }
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    labels.clear();
  }
  return labels;
}

std::vector<int> CObjectSegment::GetRegionVecWithinROI_By_HumanInfo(uint8_t* mask, HUMAN_Info_t* human) {
  std::vector<int> labels;
  if (!mask || !human || !m_imgRegionIdx || !m_faces.faceInfo) return labels;
  CFaceMask face;
  face.BuildMask(m_width, m_height, m_faces.faceInfo[std::clamp(human->humanIdx, 0, seg::kMaxFaces - 1)],
                 FACE_MASK_TYPE_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, kRefineFaceMaskScale, kRefineFaceMaskScale);
  // Collects labels of unmasked pixels in a box and reports whether there were enough. The area is
  // that of the whole box, not the clipped one: a 100 x 80 box needs 800 candidates even when part
  // of it lies outside the image.
  auto pass = [&](const int* box, bool inEllipse) {
    long count = 0;
    const seg::Span rows = seg::Clip(box[1], box[3], m_height), columns = seg::Clip(box[0], box[2], m_width);
    for (int y = rows.begin; y < rows.end; ++y)
      for (int x = columns.begin; x < columns.end; ++x) {
        const size_t i = static_cast<size_t>(y) * m_width + x;
        if (mask[i] || (inEllipse && !face.IsPixelInMask(fpf_point{x, y, 0}, true))) continue;
        ++count;
        AddOnce(labels, m_imgRegionIdx[i]);
      }
    return count * kCandidateShare >= static_cast<long>(box[2]) * box[3];
  };
  try {
    if (!pass(human->headRoi, true)) labels.clear();
    // Both passes share one list, so a neck box with too few candidates also discards the labels
    // from the head. A failed head pass drops only its own, and the neck can still add some.
    if (!pass(human->neckRoi, false)) labels.clear();
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    labels.clear();
  }
  return labels;
}
