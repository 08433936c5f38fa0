// Watershed drivers: seeds labelled into markers, the library's marker
// watershed, boundary repair into the label image, and the region list.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "base/OwnedImage.h"
#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

namespace {

bool IsImage(const IplImage* image, int depth, int channels) {
  return image && image->depth == depth && image->nChannels == channels && image->width > 0 && image->height > 0;
}

}  // namespace

namespace {

// Shared by both drivers: labels the seeds at the colour image's size, floods
// and repairs. Returns N with the markers in *markersOut, or 0 after logging.
int RunWatershed(CStillHumanSegment& seg, IplImage* color, IplImage* seeds, int* markerCount,
                 hpimage::OwnedImage* markersOut) {
  int width = color->width, height = color->height;
  hpimage::OwnedImage markers(hpimage::CreateImage(cvSize(width, height), IPL_DEPTH_32S, 1));
  // The labelling clears the buffer itself.
  std::unique_ptr<int[]> labels(new (std::nothrow) int[static_cast<size_t>(width) * height]);
  if (!markers || !labels) {
    ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
    return 0;
  }
  std::vector<unsigned char> seedBytes(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    memcpy(&seedBytes[static_cast<size_t>(y) * width], seeds->imageData + y * seeds->widthStep, width);
  }
  int count = 1;
  if (!CStillHumanSegment::ComponentLabeling(seedBytes.data(), labels.get(), &count, width, height)) {
    ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
    return 0;
  }
  for (int y = 0; y < height; ++y) {
    memcpy(markers->imageData + y * markers->widthStep, labels.get() + static_cast<size_t>(y) * width,
           width * sizeof(int));
  }
  cv::Mat colorMat = cv::cvarrToMat(color);
  cv::Mat markerMat = cv::cvarrToMat(markers.get());
  cv::watershed(colorMat, markerMat);
  seg.UpdateWatershedMarkers(markers.get(), count + 1);
  *markerCount = count;
  *markersOut = std::move(markers);
  return count;
}

// Runs a driver's steps: N with the list holding its N + 1 regions, or 0
// with the list emptied, so that no caller takes the regions of an earlier
// call (of another size) for this one's. Nothing thrown leaves it. (A call
// refused before it starts leaves the list as it was.)
template <typename Steps>
int AnswerRegions(REGION_List_t* list, Steps steps) {
  try {
    const int n = steps();
    if (n > 0 && list && list->regionNum == n + 1) return n;
  } catch (const cv::Exception&) {
    ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
  } catch (const std::bad_alloc&) {
    ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
  }
  CRegionToolkit::ReleaseRegionList(list);
  return 0;
}

}  // namespace

int CStillHumanSegment::Watershed(IplImage* color, IplImage* seeds, REGION_List_t* list, bool, bool, bool,
                                  unsigned char*) {
  // This driver works at the segmenter's own size.
  if (!IsImage(color, IPL_DEPTH_8U, 3) || !IsImage(seeds, IPL_DEPTH_8U, 1) || !list || color->width != m_width ||
      color->height != m_height || seeds->width != m_width || seeds->height != m_height) {
    ZLOGE(stillseg::kHumanLog, "Watershed: images do not have the working size %dx%d\n", m_width, m_height);
    return 0;
  }
  return AnswerRegions(list, [&] {
    int n = 0;
    hpimage::OwnedImage markers;
    if (!RunWatershed(*this, color, seeds, &n, &markers)) return 0;
    LabelingFromWatershed(n + 1, list, color);
    return n;
  });
}

int CStillHumanSegment::Watershed_V2(IplImage* color, IplImage* seeds, REGION_List_t* list, bool, bool, bool,
                                     unsigned char*) {
  if (!IsImage(color, IPL_DEPTH_8U, 3) || !IsImage(seeds, IPL_DEPTH_8U, 1) || !list ||
      seeds->width != color->width || seeds->height != color->height ||
      static_cast<long>(color->width) * color->height > static_cast<long>(m_width) * m_height) {
    ZLOGE(stillseg::kHumanLog, "Watershed_V2: images do not match or exceed the working size\n");
    return 0;
  }
  return AnswerRegions(list, [&] {
    int n = 0;
    hpimage::OwnedImage markers;
    if (!RunWatershed(*this, color, seeds, &n, &markers)) return 0;
    LabelingFromWatershed_V2(n + 1, list, color->width, color->height, color);
    return n;
  });
}
