// Image conversions of the region-based segmentation: NV21 to BGR and the
// Canny edges that seed the watershed.
#include <algorithm>
#include <cstring>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "base/Pixels.h"
#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

void CStillHumanSegment::ConvertYUV2RGB2IplImage(unsigned char* frame, int width, int height, IplImage* image) {
  // Odd widths make the chroma row length ambiguous; they are refused.
  if (!frame || !image || width <= 0 || height <= 0 || (width & 1) || image->nChannels != 3 ||
      image->depth != IPL_DEPTH_8U || image->width < width || image->height < height) {
    ZLOGE(stillseg::kHumanLog, "ConvertYUV2RGB2IplImage: bad frame or image (%dx%d)", width, height);
    return;
  }
  pixels::Nv21ToBgr(frame, width, height, image);
}

void CStillHumanSegment::EdgeDetection_V2(IplImage* color, IplImage* edges, bool) try {
  DetectEdges(color, edges);
} catch (...) {
  ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
}

// The edge image is written only once every block is had.
void CStillHumanSegment::DetectEdges(IplImage* color, IplImage* edges) {
  if (!color || !edges || color->nChannels != 3 || edges->nChannels != 1 || color->width != edges->width ||
      color->height != edges->height) {
    return;
  }
  cv::Mat grey, found;
  cv::cvtColor(cv::cvarrToMat(color), grey, cv::COLOR_BGR2GRAY);
  cv::Canny(grey, found, 40, 60, 3);
  cv::Mat out = cv::cvarrToMat(edges);
  found.copyTo(out);
}
