/*
 * Turns the label image into per-region records and classifies each region as human or background
 * against a mask. AllocRegionIdx must succeed and the labels must be filled in before Labeling,
 * which repairs the border, gathers pixels, boxes and colour sums for each label, and then
 * averages them. SetRegionNeighbor and SetRegionType work afterwards on the point lists gathered
 * there. Regions from label 1 upwards are linked and classified, while label 0 gets a record but
 * neither neighbours nor a type. Failures are logged and leave the toolkit usable.
 */
#include "humanseg/region/RegionToolkit.h"

#include <zellog/zellog.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// The eight neighbours as (dx, dy), in the order their labels are met.
constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// The maximum starts below and the minimum above the values expected, so the first one added
// replaces both; for colour bytes that means -1 and 256.
void ResetStat(REGION_Stat_t& stat, int min) {
  stat.sum = 0;
  stat.max = -1;
  stat.min = min;
}

void AddToStat(REGION_Stat_t& stat, int value) {
  stat.sum += value;
  if (value > stat.max) stat.max = value;
  if (value < stat.min) stat.min = value;
}

bool IsBgr8(const IplImage* image, int width, int height) {
  return image && image->depth == IPL_DEPTH_8U && image->nChannels >= 3 && image->width == width &&
         image->height == height;
}

// Copies the inner rows and columns over the outermost ones.
void RepairBorder(int* labels, int width, int height) {
  // Below two rows or columns there is no inner line to copy from. Rows are copied before columns,
  // so a corner ends up with its diagonal inner label: (0, 0) takes that of (1, 1).
  if (width < 2 || height < 2) return;
  const size_t w = static_cast<size_t>(width);
  std::copy_n(labels + w, w, labels);
  std::copy_n(labels + (height - 2) * w, w, labels + (height - 1) * w);
  for (int y = 0; y < height; ++y) {
    int* row = labels + y * w;
    row[0] = row[1];
    row[width - 1] = row[width - 2];
  }
}

}  // namespace

CRegionToolkit::CRegionToolkit(int width, int height, zellog::Gate& log)
    : m_log(log), m_width(width), m_height(height), m_regionList{0, nullptr}, m_imgRegionIdx(nullptr),
      m_imgRegionIdx_bkup(nullptr) {}

// Frees the toolkit's own list only; a list passed in by a caller stays the caller's to release.
// Either label buffer may still be null here, which free accepts.
CRegionToolkit::~CRegionToolkit() {
  ReleaseRegionList(&m_regionList);
  free(m_imgRegionIdx);
  free(m_imgRegionIdx_bkup);
}

// Returns 0 on success, 1 or 2 for the buffer that failed. After 2 the first buffer stays
// allocated until the destructor. The labels are uninitialised, so they must be written before
// they are read.
int CRegionToolkit::AllocRegionIdx() {
  const size_t bytes = static_cast<size_t>(m_width > 0 ? m_width : 0) * (m_height > 0 ? m_height : 0) * sizeof(int);
  m_imgRegionIdx = static_cast<int*>(malloc(bytes));
  if (!m_imgRegionIdx) {
    ZLOGE(m_log, "[HumanSeg] malloc m_imgRegionIdx failed!\n");
    return 1;
  }
  m_imgRegionIdx_bkup = static_cast<int*>(malloc(bytes));
  if (!m_imgRegionIdx_bkup) {
    ZLOGE(m_log, "[HumanSeg] malloc m_imgRegionIdx_bkup failed!\n");
    return 2;
  }
  return 0;
}

void CRegionToolkit::ReleaseRegionList(REGION_List_t* list) {
  if (!list) return;
  delete[] list->regionInfo;
  // Clearing the pointer and count makes a repeated release harmless and lets the list be filled
  // again.
  list->regionInfo = nullptr;
  list->regionNum = 0;
}

void CRegionToolkit::ResetRegionInfo(REGION_Info_t& region) {
  region.label = -1;
  // The box starts inverted, minimums past the working size and maximums at -1, so the first point
  // within that size sets all four values.
  region.rect[0] = m_width + 1;
  region.rect[1] = m_height + 1;
  region.rect[2] = -1;
  region.rect[3] = -1;
  region.center = cvPoint(0, 0);
  for (int& w : region.reserved0) w = -1;
  region.pixelNum = 0;
  region.depthNum = 0;
  for (int& w : region.reserved1) w = 0;
  region.maskHitNum = 0;
  region.bValidDepth = false;
  region.pixels.clear();
  ResetStat(region.depthStat, 1023);
  for (REGION_Stat_t& stat : region.colorStat) ResetStat(stat, 256);
  region.reservedFlag1 = false;
  region.regionType = REGION_TYPE_UNSET;
  region.neighbors.clear();
  region.reservedList0.clear();
  region.reservedList1.clear();
  region.bHoleInROI = false;
}

void CRegionToolkit::ResetROIInfo(ROI_Info_t& roi) {
  ResetStat(roi.depthStat, 1023);
  for (REGION_Stat_t& stat : roi.colorStat) ResetStat(stat, 256);
}

// Adds one point to the running sums. Position and pixel count are taken even when the image
// cannot supply a colour. The record must still be in its summing state, before
// CalculateRegionAveInfo.
void CRegionToolkit::UpdateRegionInfo(REGION_Info_t& region, CvPoint p, IplImage* image) {
  region.pixels.push_back(p);
  region.pixelNum++;
  if (p.x < region.rect[0]) region.rect[0] = p.x;
  if (p.y < region.rect[1]) region.rect[1] = p.y;
  if (p.x > region.rect[2]) region.rect[2] = p.x;
  if (p.y > region.rect[3]) region.rect[3] = p.y;
  region.center.x += p.x;
  region.center.y += p.y;
  if (!image || image->depth != IPL_DEPTH_8U || image->nChannels < 3 || p.x < 0 || p.y < 0 ||
      p.x >= image->width || p.y >= image->height)
    return;
  const unsigned char* bgr =
      reinterpret_cast<const unsigned char*>(image->imageData) + p.y * image->widthStep + p.x * image->nChannels;
  AddToStat(region.colorStat[REGION_BLUE], bgr[0]);
  AddToStat(region.colorStat[REGION_GREEN], bgr[1]);
  AddToStat(region.colorStat[REGION_RED], bgr[2]);
}

// Converts sums to means and box corners to a size, in place, so it must run once per gathering:
// corners (10, 5, 19, 8) become (10, 5, 10, 4), and a second pass would shrink the box again.
// Means are truncated by integer division. A region without pixels keeps its colour start values
// and gets a negative width and height.
void CRegionToolkit::CalculateRegionAveInfo(REGION_Info_t& region) {
  if (region.depthNum != 0) {
    region.depthStat.sum /= region.depthNum;
  } else {
    region.depthStat.sum = 0;
    region.depthStat.max = 0;
    region.depthStat.min = 0;
  }
  region.rect[2] = region.rect[2] - region.rect[0] + 1;
  region.rect[3] = region.rect[3] - region.rect[1] + 1;
  if (region.pixelNum != 0) {
    region.center.x /= region.pixelNum;
    region.center.y /= region.pixelNum;
    for (REGION_Stat_t& stat : region.colorStat) stat.sum /= region.pixelNum;
  }
}

// Clears the depth count and nothing else; the averages stay as they are.
void CRegionToolkit::ReCalculateRegionAveInfo(REGION_Info_t* region) {
  if (region) region->depthNum = 0;
}

void CRegionToolkit::LabelingFromWatershed(int count, REGION_List_t* list, IplImage* image) {
  Labeling(count, list, m_width, m_height, image);
}

// Takes the size from the caller, who must have stored the labels with rows of that width.
void CRegionToolkit::LabelingFromWatershed_V2(int count, REGION_List_t* list, int width, int height,
                                              IplImage* image) {
  Labeling(count, list, width, height, image);
}

void CRegionToolkit::Labeling(int count, REGION_List_t* list, int width, int height, IplImage* image) {
  // Both this return and the refusal below leave the list's former records in place; they are
  // released only once the input has been accepted.
  if (count < 1 || !list) return;
  // The label image holds the working size; a larger labelled size would be read past its end.
  if (!m_imgRegionIdx || width < 1 || height < 1 ||
      static_cast<int64_t>(width) * height > static_cast<int64_t>(m_width) * m_height ||
      !IsBgr8(image, width, height)) {
    ZLOGE(m_log, "[HumanSeg] labeling refused: %dx%d labels, working size %dx%d, image %dx%d\n", width, height,
          m_width, m_height, image ? image->width : 0, image ? image->height : 0);
    return;
  }
  ReleaseRegionList(list);
  // The trailing parentheses zero the reserved words that ResetRegionInfo does not touch.
  REGION_Info_t* records = new (std::nothrow) REGION_Info_t[count]();
  if (!records) {
    ZLOGE(m_log, "[Dual] allocate buffer failed\n");
    return;
  }
  // The list takes ownership before any point is stored, so the handler below can free everything
  // through it if a vector fails to grow. The caller then sees an empty list, not half-filled
  // records.
  list->regionNum = count;
  list->regionInfo = records;
  try {
    for (int k = 0; k < count; ++k) {
      ResetRegionInfo(records[k]);
      records[k].label = k;
    }
    // Must precede the gathering, so that border pixels are counted under their inner neighbour's
    // label. The change to the label image is lasting, and later neighbour searches see it.
    RepairBorder(m_imgRegionIdx, width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int label = m_imgRegionIdx[y * width + x];
        // Labels outside 0..count-1, such as a remaining -1, belong to no record and are dropped.
        if (label >= 0 && label < count) UpdateRegionInfo(records[label], cvPoint(x, y), image);
      }
    for (int k = 0; k < count; ++k) CalculateRegionAveInfo(records[k]);
  } catch (const std::bad_alloc&) {
    ZLOGE(m_log, "[Dual] allocate buffer failed\n");
    ReleaseRegionList(list);
  }
}

// Lists the labels that touch each region, in the order they are met. Rows are taken as m_width
// long, which matches lists made by LabelingFromWatershed. Results are appended to whatever
// neighbors already holds.
void CRegionToolkit::SetRegionNeighbor(REGION_List_t* list) {
  if (!list || list->regionNum <= 0 || !list->regionInfo || !m_imgRegionIdx) return;
  const int n = list->regionNum;
  std::unique_ptr<unsigned char[]> seen(new (std::nothrow) unsigned char[n]);
  if (!seen) {
    ZLOGE(m_log, "[Dual] allocate buffer failed\n");
    return;
  }
  try {
    for (int k = 1; k < n; ++k) {
      REGION_Info_t& region = list->regionInfo[k];
      // The flags are per region and must be cleared each time, or a label met by an earlier
      // region would be missing from this one.
      std::fill_n(seen.get(), n, 0);
      for (const CvPoint& p : region.pixels)
        for (const auto& d : kNeighbours) {
          // In 64 bits: a caller's list may hold points at int's ends.
          const long long x = static_cast<long long>(p.x) + d[0], y = static_cast<long long>(p.y) + d[1];
          if (x < 0 || y < 0 || x >= m_width || y >= m_height) continue;
          const int f = m_imgRegionIdx[y * m_width + x];
          if (f < 0 || f >= n) continue;
          // Skips the region itself, the unlabelled 0 and labels already listed: region 2 meeting
          // 5, 2, 5, 0, 3 gets 5, 3.
          if (f != k && f != 0 && !seen[f]) region.neighbors.push_back(f);
          seen[f] = 1;
        }
    }
  } catch (const std::bad_alloc&) {
    ZLOGE(m_log, "[Dual] allocate buffer failed\n");
  }
}

// Any other method leaves the region types unchanged.
void CRegionToolkit::SetRegionType(REGION_List_t* list, unsigned char* mask, SET_REGION_TYPE_METHOD_t method,
                                   float ratio) {
  if (method == SET_REGION_TYPE_BY_RATIO)
    SetRegionTypeByRatio(list, mask, ratio);
  else if (method == SET_REGION_TYPE_BY_BLEND_RATIO)
    SetRegionTypeByBlendRatio(list, mask, ratio);
}

void CRegionToolkit::SetRegionTypeByRatio(REGION_List_t* list, unsigned char* mask, float ratio) {
  if (!list || !mask || list->regionNum < 2 || !list->regionInfo) return;
  for (int k = 1; k < list->regionNum; ++k) {
    REGION_Info_t& region = list->regionInfo[k];
    region.regionType = REGION_TYPE_BACKGROUND;
    region.maskHitNum = 0;
    for (const CvPoint& p : region.pixels)
      if (InWorkingSize(p) && mask[p.y * m_width + p.x] > m_maskHitLevel) region.maskHitNum++;
    // The comparison is strict: with ratio 0.5 and 10 pixels, 5 hits stay background and 6 make
    // the region human. A region without pixels stays background at any ratio of zero or more.
    if (static_cast<float>(region.maskHitNum) > ratio * static_cast<float>(region.pixelNum))
      region.regionType = REGION_TYPE_HUMAN;
  }
}

void CRegionToolkit::SetRegionTypeByBlendRatio(REGION_List_t* list, unsigned char* mask, float ratio) {
  if (!list || !mask || list->regionNum < 2 || !list->regionInfo) return;
  for (int k = 1; k < list->regionNum; ++k) {
    REGION_Info_t& region = list->regionInfo[k];
    int64_t sum = 0;
    for (const CvPoint& p : region.pixels)
      if (InWorkingSize(p)) sum += mask[p.y * m_width + p.x];
    // Weighs mask values instead of counting hits, and leaves maskHitNum alone. With ratio 0.5 and
    // 10 pixels the sum must exceed 1275: ten pixels of 128 give 1280 and count as human, five of
    // 255 give exactly 1275 and do not.
    region.regionType = static_cast<float>(sum) > static_cast<float>(region.pixelNum) * ratio * 255.0f
                            ? REGION_TYPE_HUMAN
                            : REGION_TYPE_BACKGROUND;
  }
}
