// The final watershed: the marker contours seed a flood of the working colour
// image, and the basin of the chosen face (or under the ROI centre) is the
// object, 0 in the output and 255 elsewhere.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>

namespace {
using seg::Log;
}

// Floods the colour image from labelled markers, chooses one basin and writes it as 0 against 255.
// Labels pass from ComponentLabeling through the 32-bit seed image and the flood into
// m_regionList2, and SetImgRegionIdx paints that list into the label map which the choice and the
// output read. With faces present, the label covering most of the chosen rectangle wins; otherwise
// the one under the clamped ROI centre does. If labelling cannot run, the earlier region list is
// painted again.
void CObjectSegment::InnerOuterWatershed(IplImage* markers, IplImage* outMask, int faceIndex) {
  if (!markers || !outMask || !m_imgRawColor || !m_imgRegionIdx || markers->width != m_width ||
      markers->height != m_height || markers->widthStep != m_width || outMask->width != m_width ||
      outMask->height != m_height)
    return;
  int32_t count = 0;
  {
    std::vector<int32_t> labels;
    // Owned: the flooding may throw when OpenCV cannot get its memory.
    const ownedimage::OwnedImage seeds(ownedimage::TryCreateImage(cvSize(m_width, m_height), IPL_DEPTH_32S, 1));
    bool ready = static_cast<bool>(seeds);
    try {
      labels.resize(seg::Pixels(m_width, m_height));
    } catch (const std::bad_alloc&) {
      ready = false;
    }
    if (!ready) {
      ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    } else if (ComponentLabeling(reinterpret_cast<uint8_t*>(markers->imageData), labels.data(), &count, m_width,
                                 m_height) == kLabellingRefused) {
      count = 0;  // as without the buffers: the region list stays as it was
    } else {
      IplImage* const s = seeds.get();
      for (int y = 0; y < m_height; ++y)
        memcpy(s->imageData + y * s->widthStep, &labels[static_cast<size_t>(y) * m_width], m_width * sizeof(int32_t));
      cv::Mat seedMat = cv::cvarrToMat(s);
      // OpenCV floods into the markers in place and sets basin borders to -1. seedMat shares its
      // pixels with s, so the next two calls work on the flooded labels.
      cv::watershed(cv::cvarrToMat(m_imgRawColor), seedMat);
      UpdateWatershedMarkers(s, count + 1);
      LabelingFromWatershed(count + 1, &m_regionList2);
    }
  }
  SetImgRegionIdx(&m_regionList2);
  int object = 0;
  // Face numbers start at 1 here; 0 becomes -1, which skips the counting and leaves label 0 as the
  // object.
  const int face = faceIndex - 1;
  if (m_faces.faceNum > 0 && m_faces.faceInfo) {
    std::vector<long> inside;
    try {
      inside.assign(static_cast<size_t>(count) + 1, 0);
    } catch (const std::bad_alloc&) {
      ZLOGE(Log(), "[Dual] allocate buffer failed\n");
      return;
    }
    if (face >= 0 && face < seg::kMaxFaces) {
      const int* r = m_faces.faceInfo[face].rect;
      const seg::Span rows = seg::Clip(r[1], r[3], m_height), columns = seg::Clip(r[0], r[2], m_width);
      for (int y = rows.begin; y < rows.end; ++y)
        for (int x = columns.begin; x < columns.end; ++x) {
          const int l = m_imgRegionIdx[static_cast<size_t>(y) * m_width + x];
          // The map may still hold labels from an earlier list, for instance when count is 0, so
          // larger ones must not index the counters.
          if (l >= 0 && l <= count) inside[l]++;
        }
    }
    // The strict comparison keeps the lower label on a tie, and label 0 competes too: counts 50,
    // 30, 70 choose label 2.
    for (int l = 1; l <= count; ++l)
      if (inside[l] > inside[object]) object = l;
    if (object > 0 && inside[object] == 0) object = 0;
  } else {
    const int x = std::clamp(m_ROI.center.x, 0, m_width - 1), y = std::clamp(m_ROI.center.y, 0, m_height - 1);
    object = m_imgRegionIdx[static_cast<size_t>(y) * m_width + x];
  }
  cv::Mat out = cv::cvarrToMat(outMask);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      out.at<uint8_t>(y, x) = m_imgRegionIdx[static_cast<size_t>(y) * m_width + x] == object ? 0 : 255;
}

void CObjectSegment::SetImgRegionIdx(REGION_List_t* list) {
  // An empty list returns before the clearing, so the previous label map survives.
  if (!list || list->regionNum == 0 || !list->regionInfo || !m_imgRegionIdx) return;
  memset(m_imgRegionIdx, 0, seg::Pixels(m_width, m_height) * sizeof(int));
  // Entry 0 is skipped; pixels listed in no later region keep the 0 from the clearing.
  for (int k = 1; k < list->regionNum; ++k)
    for (const CvPoint& p : list->regionInfo[k].pixels)
      if (seg::InImage(p, m_width, m_height))
        m_imgRegionIdx[static_cast<size_t>(p.y) * m_width + p.x] = list->regionInfo[k].label;
}
