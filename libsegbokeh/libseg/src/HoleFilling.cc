// The hole-free working depth map for the caller: watershed regions, the ROI
// mask and the faces decide where each hole takes its depth from. The face
// road (faces and a caller's valid map) rebuilds the object's depth from the
// valid samples and cleans the head side; the other road erodes the holes and
// fills regions from their averages. Both remove noise blobs, fill the
// background and hand the filled map back.
#include <algorithm>
#include <cstring>

#include "SegCommon.h"
#include "exportguard/export_guard.h"

namespace {

using seg::Log;

constexpr float kVoteShare = 0.7f;       // a region with more of its pixels in the mask is object
constexpr float kRegionFillShare = 0.7f;
constexpr int kMode856Width = 856, kMode856Height = 480;
constexpr int kMode640Width = 640, kMode640Height = 360;

}  // namespace

// The depth map mode that names the working size; 0 stands for any other.
int CObjectSegment::HoleFillingMode() const {
  if (m_width == kMode856Width && m_height == kMode856Height) return DM_MODE_856X480;
  if (m_width == kMode640Width && m_height == kMode640Height) return DM_MODE_640X360;
  return DM_MODE_1280X720;
}

int CObjectSegment::DepthMapHoleFilling(seg_input_data_t* input, uint8_t* debugPath, int a, int b, int c, int d,
                                        bool e) try {
  if (!input) return HoleFillingMode();
  if (!m_inited) {
    ZLOGE(Log(), "[Dual][seg]  Allocate buffer\n");
    init(input);
  }
  if (m_faces.faceNum > 0 && input->validMap) return DepthMapHoleFillingForFace(input, debugPath, a, b, c, d, e);
  return DepthMapHoleFillingForNonFace(input, debugPath, a, b, c, d, e);
} EXPORT_GUARD(HoleFillingMode())

// Touch point, humans, the face check and, without a face to go by, the ROI
// centre.
void CObjectSegment::HoleFillingStart(seg_input_data_t* input, CFaceMask* masks, bool& touch, int& faceIndex) {
  touch = input->touchX != -1 || input->touchY != -1;
  if (touch && input->srcImage)
    ScaleROI(&input->touchX, &input->touchY, input->srcImage->width, input->srcImage->height, m_width, m_height);
  SetHumanInfo(masks);
  faceIndex = CheckROInFaceReg(masks, input->touchX, input->touchY);
  InitROI(masks, input->touchX, input->touchY, touch);
}

// Regions mostly inside the ROI mask are object, the rest background; with
// fillDepth, regions with depth on most of their pixels fill their holes.
void CObjectSegment::VoteRegionTypes(bool fillDepth) {
  for (int k = 1; k < m_regionList.regionNum; ++k) {
    REGION_Info_t& r = m_regionList.regionInfo[k];
    r.maskHitNum = 0;
    for (const CvPoint& p : r.pixels)
      if (seg::InImage(p, m_width, m_height) && m_imgFilterGray[static_cast<size_t>(p.y) * m_width + p.x]) r.maskHitNum++;
    r.regionType = static_cast<float>(r.maskHitNum) > kVoteShare * static_cast<float>(r.pixelNum) ? REGION_TYPE_HUMAN
                                                                                                 : REGION_TYPE_BACKGROUND;
    if (!fillDepth || !(static_cast<float>(r.depthNum) > kRegionFillShare * static_cast<float>(r.pixelNum))) continue;
    for (const CvPoint& p : r.pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      uint16_t& v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
      if (!v) v = static_cast<uint16_t>(r.depthStat.sum);
    }
  }
}

void CObjectSegment::HoleFillingNoiseRemoval(uint8_t* debugPath) {
  ZLOGE(Log(), "[Dual][seg] Remove noise of range (%d/%d) \n", m_ROI.depthMaxCopy, m_ROI.depthMinCopy);
  RemoveNoise(m_ROI.depthMaxCopy, m_ROI.depthMinCopy);
  if (checkMacroMode()) {
    m_useAggressiveRemoveNoise = false;
    ZLOGI(Log(), "[Dual][seg] This photo is in macro mode, doesn't allow Aggressive Remove Noise.\n");
    return;
  }
  m_useAggressiveRemoveNoise = true;
  ZLOGE(Log(), "[Dual][seg] Aggressive remove noise of range (%d/%d) \n", m_ROI.depthMaxCopy, m_ROI.depthMinCopy);
  AggressiveRemoveNoise(debugPath, m_ROI.depthMaxCopy, m_ROI.depthMinCopy);
}

void CObjectSegment::HoleFillingWriteBack(seg_input_data_t* input, uint8_t* debugPath) {
  if (input->filledDepth) FillHoleOnRawDepthMap(reinterpret_cast<uint8_t*>(input->filledDepth), m_raw_depth_SDE2);
  if (debugPath) SaveDebugDm(m_raw_depth_SDE2, debugPath, false, false, false);
}

int CObjectSegment::DepthMapHoleFillingForFace(seg_input_data_t* input, uint8_t* debugPath, int, int, int, int, bool) {
  ZLOGE(Log(), "[Dual][seg]  DepthMapHoleFillingForFace E\n");
  m_faceHoleFill = true;
  m_holeFillDebugPath = reinterpret_cast<const char*>(debugPath);
  if (!input || !m_inited || !m_raw_depth_SDE2 || !m_ori_raw_depth_SDE2 || !m_imgFilterGray) {
    ZLOGE(Log(), "[Dual][seg] the engine could not be prepared\n");
    return HoleFillingMode();
  }
  CFaceMask* masks = FaceMasksOf(input);
  bool touch = false;
  int faceIndex = 0;
  HoleFillingStart(input, masks, touch, faceIndex);
  memcpy(m_ori_raw_depth_SDE2, m_raw_depth_SDE2, seg::Pixels(m_width, m_height) * sizeof(uint16_t));

  ZLOGI(Log(), "[Dual][seg]  Do edge detection then do watershed\n");
  BuildWatershedRegions(input->srcImage);
  ZLOGI(Log(), "[Dual][seg]  Filter SDE2 by otsu+z-table\n");
  if ((!touch && m_faces.faceNum > 0) || m_useFaceFlow) SetRegionNeighbor(&m_regionList);
  SegROIByOtsuOnRawDepth(m_imgFilterGray, 0, masks, faceIndex, touch, input, 2047, 0, -2, -2, -2, -2, false);
  VoteRegionTypes(true);
  GenDepthFromValidDepthMap();

  // The ROI mask again, now from the rebuilt depth inside the ROI range.
  m_ROI.rangeLow = m_ROI.depthMinCopy;
  m_ROI.rangeHigh = m_ROI.depthMaxCopy;
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i) {
    const int d = m_raw_depth_SDE2[i];
    m_imgFilterGray[i] = d && d >= m_ROI.rangeLow && d <= m_ROI.rangeHigh ? 255 : 0;
  }
  CleanForegroundBoundary();
  ZLOGI(Log(), "[Dual][seg] Fill holes by contours\n");
  FillROIHoles(COMPLEMENT_BOTTOM_LEFT_RIGHT);
  HoleFillingNoiseRemoval(debugPath);
  ZLOGI(Log(), "[Dual][seg]  HoleFill For Background Area\n");
  BackgroundHoleFill(m_imgFilterGray);
  HoleFillingWriteBack(input, debugPath);
  return HoleFillingMode();
}

int CObjectSegment::DepthMapHoleFillingForNonFace(seg_input_data_t* input, uint8_t* debugPath, int, int, int, int,
                                                  bool) {
  if (!input || !m_inited || !m_raw_depth_SDE2 || !m_imgFilterGray || !m_imgFilterGraySDE2) {
    ZLOGE(Log(), "[Dual][seg] the engine could not be prepared\n");
    return HoleFillingMode();
  }
  CFaceMask* masks = FaceMasksOf(input);
  bool touch = false;
  int faceIndex = 0;
  HoleFillingStart(input, masks, touch, faceIndex);
  ErodeRawDepthMap(m_raw_depth_SDE2, 5);

  ZLOGI(Log(), "[Dual][seg]  Do edge detection then do watershed\n");
  BuildWatershedRegions(input->srcImage);
  RefineDepthMapByRegionList(&m_regionList);
  ZLOGI(Log(), "[Dual][seg]  Filter SDE2 by otsu+z-table\n");
  if ((!touch && m_faces.faceNum > 0) || m_useFaceFlow) SetRegionNeighbor(&m_regionList);
  SegROIByOtsuOnRawDepth(m_imgFilterGray, 0, masks, faceIndex, touch, input, 2047, 0, -2, -2, -2, -2, false);
  memcpy(m_imgFilterGraySDE2, m_imgFilterGray, seg::Pixels(m_width, m_height));
  VoteRegionTypes(false);
  ZLOGI(Log(), "[Dual][seg] Fill holes by contours\n");
  FillROIHoles(m_faceAngle == 0 ? COMPLEMENT_TOP_BOTTOM_RIGHT : COMPLEMENT_BOTTOM_LEFT_RIGHT);
  HoleFillingNoiseRemoval(debugPath);
  ZLOGI(Log(), "[Dual][seg]  HoleFill For Background Area\n");
  BackgroundHoleFill(m_imgFilterGray);
  HoleFillingWriteBack(input, debugPath);
  return HoleFillingMode();
}
