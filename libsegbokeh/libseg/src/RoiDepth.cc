// The region of interest and its depth range: from the face and chest boxes,
// or from the watershed region under the ROI point and its neighbourhood; the
// forced ROI areas; the Otsu ROI mask on the working depth.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "SegCommon.h"

namespace {

using seg::Log;

// Measures a depth range around a face and chest or around a chosen point, and marks the pixels
// whose depth lies in it as 255 in an 8-bit mask. SegROIByOtsuOnRawDepth drives this:
// CalculateROIInfo fills m_ROI by the face path or the point path, then RangeSelection or a
// two-pass Otsu search settles the bounds and MarkRoiRange writes the mask. m_ROI carries the
// centre, the range and its copies between these steps. InitROI has to place the centre before the
// point path reads it, and the region list and label map must exist by then. The ForceSetROIArea
// methods paint extra areas into a mask and clear nothing.
constexpr int kRoiBins = 2048;
constexpr float kPercentile = 0.92f;
constexpr float kRoiFaceMaskScale = 1.2f;
// Shares of the working image's area, so the region size limits follow its resolution.
constexpr double kNminShare = 0.00054, kNmaxShare = 0.00325;
constexpr int kNeighbourPasses = 5;
constexpr double kDepthShare = 0.75;
constexpr int kBetterMinPixels = 300, kBetterMaxPixels = 3000;
// RefineNoFaceROIDepth starts its minimum here, and IsDepthPoor takes a region still holding it as
// one without a minimum.
constexpr int kNoDepthMin = 0xFFFF;
constexpr double kFaceRangeSlack = 1.01;
constexpr float kCutFromZero = 102.35f;  // 5 % of 2047

// Bins counting up to the first that passes e, and down from the top likewise;
// a bound never reached keeps its value.
void PercentileRange(const std::vector<long long>& hist, long long n, int* maximum, int* minimum) {
  // With n = 100 the bound is 92: the 93rd smallest sample gives the maximum and the 93rd largest,
  // which is the 8th smallest, gives the minimum. Stray samples at either end so stay outside the
  // range. With n = 0 no bin passes and both outputs stay as they were.
  const float e = kPercentile * static_cast<float>(n);
  long long running = 0;
  for (int v = 0; v < kRoiBins; ++v) {
    running += hist[v];
    if (static_cast<float>(running) > e) {
      *maximum = v;
      break;
    }
  }
  running = 0;
  for (int v = kRoiBins - 1; v >= 0; --v) {
    running += hist[v];
    if (static_cast<float>(running) > e) {
      *minimum = v;
      break;
    }
  }
}

}  // namespace

// At least three quarters of the pixels must have depth: of 100 pixels, 74 is poor and 75 is
// enough. The tests on min, max and sum also reject a region whose statistics were left at their
// empty values.
bool CObjectSegment::IsDepthPoor(const REGION_Info_t& r) const {
  return r.depthNum == 0 || static_cast<double>(r.depthNum) < kDepthShare * r.pixelNum || r.depthStat.min == kNoDepthMin ||
         r.depthStat.max == 0 || r.depthStat.sum == 0;
}

// The product is truncated: a 640 x 480 working image gives 165 pixels here and 998 for the upper
// limit.
int CObjectSegment::NeighbourMinPixels() const { return static_cast<int>(kNminShare * static_cast<float>(m_width * m_height)); }
int CObjectSegment::NeighbourMaxPixels() const { return static_cast<int>(kNmaxShare * static_cast<float>(m_width * m_height)); }

// Face and chest depth statistics of a human and the ROI range they give.
void CObjectSegment::GetAveROIDepthByMaskOnRawDepth(uint16_t* depth, HUMAN_Info_t* human, CFaceMask* masks) {
  if (!depth || !human || !masks) return;
  std::vector<long long> hist(kRoiBins, 0);
  // Boxes are x, y, width, height, cut to the image by Clip. Without a mask the whole box counts.
  // When no sample is usable, avg, max and min keep the start values set by the caller, so those
  // values have to be chosen to lose in the later max and min.
  auto measure = [&](const int* box, const CFaceMask* mask, int& avg, int& max, int& min) {
    // The histogram is shared by the face and chest runs, so the first run's counts must go before
    // the second.
    std::fill(hist.begin(), hist.end(), 0);
    unsigned long long sum = 0, n = 0;
    const seg::Span rows = seg::Clip(box[1], box[3], m_height), columns = seg::Clip(box[0], box[2], m_width);
    for (int y = rows.begin; y < rows.end; ++y)
      for (int x = columns.begin; x < columns.end; ++x) {
        if (mask && !mask->IsPixelInMask(fpf_point{x, y, 0}, true)) continue;
        const int v = depth[static_cast<size_t>(y) * m_width + x];
        // Zero is a hole, and a value of 2048 or more would index past the histogram.
        if (!v || v >= kRoiBins) continue;
        ++n;
        sum += v;
        hist[v]++;
        max = std::max(max, v);
        min = std::min(min, v);
      }
    if (n) {
      avg = static_cast<int>(sum / n);
      // One sample is enough for both percentile bounds to be found, so they replace the plain
      // extremes gathered in the loop.
      PercentileRange(hist, static_cast<long long>(n), &max, &min);
    }
  };
  human->faceDepthAvg = 0;
  human->faceDepthMax = 0;
  // Above any 16-bit sample, so a face without depth leaves the minimum to the chest.
  human->faceDepthMin = 65536;
  // humanIdx picks one of the kMaxFaces masks; the clamp keeps the index inside an array of that
  // size.
  const int face = std::clamp(human->humanIdx, 0, static_cast<int>(seg::kMaxFaces) - 1);
  measure(human->headRoi, &masks[face], human->faceDepthAvg, human->faceDepthMax, human->faceDepthMin);
  human->chestDepthAvg = 0;
  human->chestDepthMax = 0;
  human->chestDepthMin = seg::kMaxDepth;
  measure(human->neckRoi, nullptr, human->chestDepthAvg, human->chestDepthMax, human->chestDepthMin);
  const int maximum = std::max(human->chestDepthMax, human->faceDepthMax);
  const int minimum = std::min(human->chestDepthMin, human->faceDepthMin);
  const int average = (human->faceDepthAvg + human->chestDepthAvg) / 2;
  // The copies keep the measured range, while depthStat gets the cutoffs computed from it below.
  m_ROI.depthMaxCopy = maximum;
  m_ROI.depthMinCopy = minimum;
  m_ROI.depthAvgCopy = average;
  // The sum field holds an average here, as it does in the other ROI paths.
  m_ROI.depthStat.sum = average;
  int far = 0, near = 0;
  // Only the far cutoff of the maximum and the near cutoff of the minimum are kept; the second
  // call overwrites both locals, so far must be stored before it.
  findZCutoffs(maximum, &far, &near);
  m_ROI.depthStat.max = far;
  findZCutoffs(minimum, &far, &near);
  m_ROI.depthStat.min = near;
}

// Sets pixels to 255 in the head box where a face ellipse enlarged 1.2 times covers them, and in
// the whole neck box. Other pixels keep their value. The ellipse is built in a local mask, so the
// face masks used elsewhere are not changed.
void CObjectSegment::ForceSetROIArea_By_HumanInfo(uint8_t* mask, HUMAN_Info_t* human, bool face, bool chest) {
  if (!mask || !human || !m_faces.faceInfo) return;
  const int index = std::clamp(human->humanIdx, 0, static_cast<int>(seg::kMaxFaces) - 1);
  CFaceMask local;
  local.BuildMask(m_width, m_height, m_faces.faceInfo[index], FACE_MASK_TYPE_ELLIPSE, MASK_ELLIPSE_FACE, nullptr,
                  kRoiFaceMaskScale, kRoiFaceMaskScale);
  auto paint = [&](const int* box, bool inEllipse) {
    const seg::Span rows = seg::Clip(box[1], box[3], m_height), columns = seg::Clip(box[0], box[2], m_width);
    for (int y = rows.begin; y < rows.end; ++y)
      for (int x = columns.begin; x < columns.end; ++x)
        if (!inEllipse || local.IsPixelInMask(fpf_point{x, y, 0}, true)) mask[static_cast<size_t>(y) * m_width + x] = 255;
  };
  if (face) paint(human->headRoi, true);
  if (chest) paint(human->neckRoi, false);
}

// humanNumber counts from 1, as faceIndex does in CalculateROIInfo; 0 or a number past the list
// leaves the mask as it is.
void CObjectSegment::ForceSetROIArea(uint8_t* mask, int humanNumber) {
  if (m_faces.faceNum <= 0 || humanNumber < 1 || humanNumber > m_humanList.humanNum || !m_humanList.humanInfo) return;
  ForceSetROIArea_By_HumanInfo(mask, &m_humanList.humanInfo[humanNumber - 1], true, true);
}

// m_ROI.rect is the box of the region chosen by GetAveTouchROIDepthOnRawDepth, so that method has
// to run first for the rectangle to match the current point.
void CObjectSegment::ForceSetROIArea_By_Object(uint8_t* mask) {
  if (!mask) return;
  const seg::Span rows = seg::Clip(m_ROI.rect[1], m_ROI.rect[3], m_height);
  const seg::Span columns = seg::Clip(m_ROI.rect[0], m_ROI.rect[2], m_width);
  for (int y = rows.begin; y < rows.end; ++y)
    for (int x = columns.begin; x < columns.end; ++x)
      mask[static_cast<size_t>(y) * m_width + x] = 255;
}

// Unlike the painting by human info, a pixel in the ellipse must also have a depth inside the ROI
// range, so background seen within the ellipse is not added.
void CObjectSegment::ForceSetROIArea_By_FaceInfo(uint8_t* mask, HUMAN_Info_t* human) {
  if (!mask || !human || !m_faces.faceInfo || !m_raw_depth_SDE2) return;
  const int index = std::clamp(human->humanIdx, 0, static_cast<int>(seg::kMaxFaces) - 1);
  CFaceMask local;
  local.BuildMask(m_width, m_height, m_faces.faceInfo[index], FACE_MASK_TYPE_ELLIPSE, MASK_ELLIPSE_FACE, nullptr,
                  kRoiFaceMaskScale, kRoiFaceMaskScale);
  const int* box = human->headRoi;
  const seg::Span rows = seg::Clip(box[1], box[3], m_height), columns = seg::Clip(box[0], box[2], m_width);
  for (int y = rows.begin; y < rows.end; ++y)
    for (int x = columns.begin; x < columns.end; ++x) {
      const size_t i = static_cast<size_t>(y) * m_width + x;
      const int v = m_raw_depth_SDE2[i];
      // The far end is slightly loosened: with a maximum of 510 the limit is 515.1, so 515 passes
      // and 516 does not.
      if (local.IsPixelInMask(fpf_point{x, y, 0}, true) && v >= m_ROI.depthStat.min &&
          v <= kFaceRangeSlack * m_ROI.depthStat.max)
        mask[i] = 255;
    }
}

// Column 0 and row 0 do not count as a touch: (0, 5) gives the image centre, as does a point
// outside the image.
void CObjectSegment::SetTouchROIInfo(int x, int y, bool touch) {
  if (touch && x > 0 && x < m_width && y > 0 && y < m_height)
    m_ROI.center = cvPoint(x, y);
  else
    m_ROI.center = cvPoint(m_width / 2, m_height / 2);
  ZLOGI(Log(), "Dual m_ROI.center.x %d m_ROI.center.y %d\n", m_ROI.center.x, m_ROI.center.y);
}

void CObjectSegment::InitROI(CFaceMask*, int x, int y, bool touch) {
  // This leaves the centre alone when a face will decide it: CalculateROIInfo then sets it to the
  // head centre. A touch with the face flow off still wins over the faces.
  if (m_faces.faceNum > 0 && (!touch || m_useFaceFlow)) return;
  SetTouchROIInfo(x, y, touch);
}

// A caller's point may lie anywhere: the product is taken in 64 bits and a
// result beyond an int is held at its limit, which is as far outside the
// image as the point was.
int CObjectSegment::ScaleROI(int* x, int* y, int fromW, int fromH, int toW, int toH) {
  // Without a usable source size both coordinates stay unscaled.
  if (!x || !y || fromW <= 0 || fromH <= 0) return y ? *y : 0;
  const auto scale = [](int v, int to, int from) {
    // Going from width 4000 to 640, x = 1000 becomes 160. Division truncates towards zero, so -1
    // becomes 0 there and no longer reads as "no touch"; SegmentationProcess therefore decides
    // about the touch before it scales.
    const long long scaled = static_cast<long long>(to) * v / from;
    return static_cast<int>(std::clamp<long long>(scaled, INT_MIN, INT_MAX));
  };
  *x = scale(*x, toW, fromW);
  *y = scale(*y, toH, fromH);
  return *y;
}

void CObjectSegment::SegmentROIBySingleDepthOnRawDepth(uint16_t* depth, uint8_t* out, int low, int high,
                                                       uint16_t* valid) {
  // The range is recorded even when a buffer is null and no mask gets written.
  m_ROI.rangeLow = low;
  m_ROI.rangeHigh = high;
  if (!depth || !out || !valid) return;
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i)
    out[i] = valid[i] && depth[i] >= low && depth[i] <= high ? 255 : 0;
}

// Walks outwards from the region over the neighbour lists, at most five steps, and returns the
// regions with enough depth, sorted by index. The caller owns the list. An unknown region gives an
// empty list, not null. SetRegionNeighbor must have filled the neighbour lists before.
std::vector<int>* CObjectSegment::findNearbyNeighborRegionList(int region, int) {
  // Null (logged) when the list or the walk's memory was refused.
  std::unique_ptr<std::vector<int>> result(new (std::nothrow) std::vector<int>());
  if (!result) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return nullptr;
  }
  const REGION_List_t& list = m_regionList;
  if (region < 0 || region >= list.regionNum || !list.regionInfo) return result.release();
  const int nmin = NeighbourMinPixels(), nmax = NeighbourMaxPixels();
  try {
    std::vector<int> found = {region};
    size_t from = 0;
    for (int pass = 0; pass < kNeighbourPasses; ++pass) {
      // The end is fixed before the pass, so regions appended during it wait for the next one.
      // Together with from this expands a region once and makes one pass equal one step outwards.
      // Access goes by index because push_back may move the vector's storage.
      const size_t to = found.size();
      for (size_t k = from; k < to; ++k)
        for (int n : list.regionInfo[found[k]].neighbors) {
          if (n < 0 || n >= list.regionNum) continue;
          const int pixels = list.regionInfo[n].pixelNum;
          // A region outside the size limits is not entered, so it also blocks the way to what
          // lies behind it.
          if (pixels >= nmin && pixels <= nmax && std::find(found.begin(), found.end(), n) == found.end())
            found.push_back(n);
        }
      from = to;
    }
    for (int r : found) {
      const REGION_Info_t& info = list.regionInfo[r];
      // The start region entered the walk without a size test, so it can still drop out here. The
      // upper limit is exclusive at this point, though inclusive during the walk.
      if (info.pixelNum < nmax && info.depthNum > kDepthShare * info.pixelNum) result->push_back(r);
    }
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return nullptr;
  }
  std::sort(result->begin(), result->end());
  return result.release();
}

// Picks the nearby region with the most depth samples; on a tie the lower index stays, as the list
// is sorted and the comparison strict. Returns -1 for no list, a poor winner or one outside 300 to
// 3000 pixels, without trying the runner-up. Only a success moves m_ROI.center.
int CObjectSegment::findBetterROIRegion(int region, int levels) {
  std::unique_ptr<std::vector<int>> list(findNearbyNeighborRegionList(region, levels));
  if (!list || list->empty()) return -1;
  int best = (*list)[0];
  for (int r : *list)
    if (m_regionList.regionInfo[r].depthNum > m_regionList.regionInfo[best].depthNum) best = r;
  const REGION_Info_t& b = m_regionList.regionInfo[best];
  ZLOGI(Log(), "[Dual]check Better ROI region idx:%d, total pt#:%d, valid depth#: %d, depth(%d,%d,%d), neighbor#:%d\n",
        best, b.pixelNum, b.depthNum, b.depthStat.max, b.depthStat.min, b.depthStat.sum,
        static_cast<int>(b.neighbors.size()));
  if (IsDepthPoor(b) || b.pixelNum < kBetterMinPixels || b.pixelNum > kBetterMaxPixels) return -1;
  m_ROI.center = b.center;
  ZLOGI(Log(), "[Dual]Better ROI region idx:%d, total pt#:%d, valid depth#: %d, depth(%d,%d,%d), neighbor#:%d\n", best,
        b.pixelNum, b.depthNum, b.depthStat.max, b.depthStat.min, b.depthStat.sum, static_cast<int>(b.neighbors.size()));
  return best;
}

// Pools the pixels of all nearby usable regions, for a region too small or too poor to give a
// range by itself. Average and percentile bounds replace the ROI's range.
void CObjectSegment::RefineNoFaceROIDepth(int region) {
  std::unique_ptr<std::vector<int>> list(findNearbyNeighborRegionList(region, 3));
  std::vector<long long> hist;
  try {
    hist.assign(kRoiBins, 0);
  } catch (const std::bad_alloc&) {
    // Dropping the list sends a refused histogram down the same exit as a refused list, before any
    // ROI value is reset.
    list.reset();
  }
  if (!list) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;  // the ROI's depth range as it was
  }
  m_ROI.depthStat.sum = 0;
  m_ROI.depthStat.min = kNoDepthMin;
  m_ROI.depthStat.max = 0;
  long long n = 0, sum = 0;
  for (int r : *list)
    for (const CvPoint& p : m_regionList.regionInfo[r].pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      const int v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
      if (!v || v >= kRoiBins) continue;
      hist[v]++;
      sum += v;
      ++n;
    }
  if (n > 0) {
    m_ROI.depthStat.sum = static_cast<int>(sum / n);
    PercentileRange(hist, n, &m_ROI.depthStat.max, &m_ROI.depthStat.min);
  } else {
    // Without samples the range becomes 0, 0, 0; otherwise the 0xFFFF start value would go on into
    // findZCutoffs as a depth.
    m_ROI.depthStat.min = 0;
  }
  ZLOGI(Log(), "[Dual]After depth refine: Raw_Depth(max,min,avg)=(%d,%d,%d)\n", m_ROI.depthStat.max,
        m_ROI.depthStat.min, m_ROI.depthStat.sum);
}

void CObjectSegment::GetAveTouchROIDepthOnRawDepth(uint16_t*) {
  if (!m_regionList.regionInfo || !m_imgRegionIdx || !m_raw_depth_SDE2) return;
  // The neighbour walks below read these lists, so they are built before any region is judged.
  SetRegionNeighbor(&m_regionList);
  const int cx = std::clamp(m_ROI.center.x, 0, m_width - 1), cy = std::clamp(m_ROI.center.y, 0, m_height - 1);
  int region = m_imgRegionIdx[static_cast<size_t>(cy) * m_width + cx];
  // A pixel without a valid region label leaves the ROI's range and rectangle untouched.
  if (region < 0 || region >= m_regionList.regionNum) return;
  if (IsDepthPoor(m_regionList.regionInfo[region])) {
    const int better = findBetterROIRegion(region, 5);
    if (better < 0)
      ZLOGE(Log(), "[Dual] Can not find a better ROI region\n");
    else
      region = better;
  }
  const REGION_Info_t& r = m_regionList.regionInfo[region];
  std::copy_n(r.rect, 4, m_ROI.rect);
  m_ROI.depthStat.sum = r.depthStat.sum;
  m_ROI.depthStat.max = r.depthStat.max;
  m_ROI.depthStat.min = r.depthStat.min;
  // A poor region with no better one nearby ends up here too and takes its range from the
  // neighbourhood. The values copied above remain if that runs out of memory.
  if (r.pixelNum < NeighbourMinPixels() || IsDepthPoor(r)) {
    RefineNoFaceROIDepth(region);
  } else {
    std::vector<long long> hist(kRoiBins, 0);
    long long n = 0;
    for (const CvPoint& p : r.pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      const int v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
      if (v && v < kRoiBins) {
        hist[v]++;
        ++n;
      }
    }
    // Only the two bounds are narrowed; the average stays the region's own.
    PercentileRange(hist, n, &m_ROI.depthStat.max, &m_ROI.depthStat.min);
    ZLOGI(Log(), "[Dual]ROI depth filtering: RawDepth(max,min,avg)=(%d,%d,%d)\n", m_ROI.depthStat.max,
          m_ROI.depthStat.min, m_ROI.depthStat.sum);
  }
  m_ROI.depthMaxCopy = m_ROI.depthStat.max;
  m_ROI.depthMinCopy = m_ROI.depthStat.min;
  m_ROI.depthAvgCopy = m_ROI.depthStat.sum;
  int far = 0, near = 0;
  findZCutoffs(m_ROI.depthStat.max, &far, &near);
  m_ROI.depthStat.max = far;
  findZCutoffs(m_ROI.depthStat.min, &far, &near);
  m_ROI.depthStat.min = near;
}

void CObjectSegment::CalculateROIInfo(uint16_t* depth, CFaceMask* masks, int faceIndex, bool touch) {
  // The point path needs the face flow off, and either a touch or an image without faces.
  if ((touch || m_faces.faceNum <= 0) && !m_useFaceFlow) {
    GetAveTouchROIDepthOnRawDepth(depth);
    return;
  }
  // On this exit m_ROI keeps whatever it held before, centre included.
  if (faceIndex < 1 || faceIndex > m_humanList.humanNum || !m_humanList.humanInfo) return;
  HUMAN_Info_t& human = m_humanList.humanInfo[faceIndex - 1];
  GetAveROIDepthByMaskOnRawDepth(depth, &human, masks);
  m_ROI.center = cvPoint(human.headCenter[0], human.headCenter[1]);
}

void CObjectSegment::SegROIByOtsuOnRawDepth(uint8_t* out, int, CFaceMask* masks, int faceIndex, bool touch,
                                            seg_input_data_t* input, int, int lowBin, int, int, int, int, bool) {
  if (!out || !m_raw_depth_SDE2) return;
  const size_t pixels = seg::Pixels(m_width, m_height);
  std::vector<uint16_t> copy;
  std::vector<int> map(kRoiBins, 0);
  std::vector<long long> hist(kRoiBins, 0);
  try {
    // The equalization below is given this copy, while m_raw_depth_SDE2 goes on telling which
    // pixels have depth.
    copy.assign(m_raw_depth_SDE2, m_raw_depth_SDE2 + pixels);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  CalculateROIInfo(copy.data(), masks, faceIndex, touch);
  ZLOGI(Log(), "[Dual] After CalculateROIInfo, ROI center (x,y)=(%d,%d)\n", m_ROI.center.x, m_ROI.center.y);
  // The face path takes the centre from the head position, which is not checked against the image
  // there.
  if (m_ROI.center.x < 0 || m_ROI.center.x >= m_width || m_ROI.center.y < 0 || m_ROI.center.y >= m_height) {
    m_ROI.center = cvPoint(m_width / 2, m_height / 2);
    ZLOGI(Log(), "[Dual] ROI center not correct before, set them to (%d,%d)\n", m_ROI.center.x, m_ROI.center.y);
  }
  int rawMax = 0;
  int rawMin = 0;
  int rawAvg = 0;
  // The point asked about is the one RefineROIbyNoRefocusJNI stored.
  if (input && RangeSelection(input, m_bokehRoiX, m_bokehRoiY, &rawMax, &rawMin, &rawAvg)) {
    ZLOGE(Log(), "[Dual] Range is ready. Raw max=%d, min=%d, avg=%d, var=%d", rawMax, rawMin, rawAvg, 0);
    // Raw disparities to working depths: the nearer raw bound is the smaller depth.
    m_ROI.depthStat.max = m_ROI.depthMaxCopy = seg::kMaxDepth - rawMin;
    // Raw 600 to 800 with average 700 becomes working depth 223 to 423 with average 323.
    m_ROI.depthStat.min = m_ROI.depthMinCopy = seg::kMaxDepth - rawMax;
    m_ROI.depthStat.sum = m_ROI.depthAvgCopy = seg::kMaxDepth - rawAvg;
    MarkRoiRange(out, copy.data(), m_ROI.depthStat.max, m_ROI.depthStat.min);
    return;
  }
  ZLOGE(Log(), "[Dual] Range is not ready. Now use use Otsu to compute.");
  // From here the copies hold the range after the cutoffs, no longer the measured one;
  // FillROIHoles later clamps filled depths to them.
  m_ROI.depthMaxCopy = m_ROI.depthStat.max;
  m_ROI.depthMinCopy = m_ROI.depthStat.min;
  m_ROI.depthAvgCopy = m_ROI.depthStat.sum;
  Equalization_C1_FillHole(copy.data(), map.data(), m_width, m_height, m_width, kRoiBins - 1, 0, m_ROI.depthStat.max,
                           m_ROI.depthStat.min);
  const bool cutFromZero = static_cast<float>(m_ROI.depthStat.min) < kCutFromZero;
  int upper = kRoiBins - 1;
  long long n = 0;
  // Holes are recognised in the unchanged map, since the copy may hold other values by now.
  for (size_t i = 0; i < pixels; ++i)
    if (m_raw_depth_SDE2[i] && copy[i] >= lowBin && copy[i] <= upper) {
      hist[copy[i]]++;
      ++n;
    }
  std::vector<int> counts(kRoiBins);
  // The first pass splits the whole histogram; the second drops the bins above that threshold and
  // splits the rest. Thresholds of 1200 and then 700 leave upper at 700. A failed search keeps the
  // bound reached so far.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1)
      for (int v = upper + 1; v < kRoiBins; ++v) {
        n -= hist[v];
        hist[v] = 0;
      }
    if (n <= 0) continue;
    for (int v = 0; v < kRoiBins; ++v) counts[v] = static_cast<int>(hist[v]);
    const int t = OtsuThresholdSearch(counts.data(), static_cast<int>(n), 0, upper, 1);
    if (t < 0) {
      ZLOGI(Log(), "[Dual] Otsu cannot find meaningful threshold, abort.\n");
      break;
    }
    upper = t;
  }
  // Otsu may widen the range but not cut into the measured ROI: a threshold of 700 with a maximum
  // of 820 gives 820.
  upper = std::max(upper, m_ROI.depthStat.max);
  int lower = m_ROI.depthStat.min;
  // A minimum of 102 or less opens the range down to 0, so nothing in front of the ROI is cut off.
  if (cutFromZero) {
    lower = 0;
    ZLOGI(Log(), "[Dual] [seg] Cut from Zero!!\n");
  }
  MarkRoiRange(out, copy.data(), upper, lower);
}

void CObjectSegment::MarkRoiRange(uint8_t* out, const uint16_t* depth, int upper, int lower) {
  ZLOGI(Log(), "[Dual] ROI range (max,ave,min)=(%d,%d,%d), nUp=%d \n", m_ROI.depthStat.max, m_ROI.depthStat.sum,
        m_ROI.depthStat.min, upper);
  m_ROI.rangeHigh = upper;
  m_ROI.rangeLow = lower;
  const size_t pixels = seg::Pixels(m_width, m_height);
  // The test on m_raw_depth_SDE2 keeps holes out of the mask even when lower is 0, where a depth
  // of 0 would pass the range test.
  for (size_t i = 0; i < pixels; ++i)
    out[i] = m_raw_depth_SDE2[i] && depth[i] >= lower && depth[i] <= upper ? 255 : 0;
}
