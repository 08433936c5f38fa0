// Image conversions of the region-based segmentation: NV21 to BGR and the
// Canny edges that seed the watershed.
#include <algorithm>
#include <cstring>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

void CStillHumanSegment::ConvertYUV2RGB2IplImage(unsigned char* frame, int width, int height, IplImage* image) {
  // Odd widths make the chroma row length ambiguous; they are refused.
  if (!frame || !image || width <= 0 || height <= 0 || (width & 1) || image->nChannels != 3 ||
      image->depth != IPL_DEPTH_8U || image->width < width || image->height < height) {
    ZLOGE(stillseg::kHumanLog, "ConvertYUV2RGB2IplImage: bad frame or image (%dx%d)", width, height);
    return;
  }
  cvSetZero(image);
  const unsigned char* chroma = frame + static_cast<size_t>(width) * height;
  for (int y = 0; y < height; ++y) {
    unsigned char* out = reinterpret_cast<unsigned char*>(image->imageData) + static_cast<size_t>(y) * image->widthStep;
    const unsigned char* vu = chroma + static_cast<size_t>(y / 2) * width;
    for (int x = 0; x < width; ++x) {
      float d = 1.164f * frame[static_cast<size_t>(y) * width + x] - 16;
      float v = vu[(x / 2) * 2] - 128.0f;
      float u = vu[(x / 2) * 2 + 1] - 128.0f;
      auto clamp = [](float c) { return static_cast<unsigned char>(std::clamp(static_cast<int>(c), 0, 255)); };
      out[3 * x] = clamp(d + 2.018f * u);
      out[3 * x + 1] = clamp(d - 0.813f * v - 0.391f * u);
      out[3 * x + 2] = clamp(d + 1.596f * v);
    }
  }
}

void CStillHumanSegment::EdgeDetection_V2(IplImage* color, IplImage* edges, bool) {
  if (!color || !edges || color->nChannels != 3 || edges->nChannels != 1 || color->width != edges->width ||
      color->height != edges->height) {
    return;
  }
  cv::Mat grey;
  try {
    cv::cvtColor(cv::cvarrToMat(color), grey, cv::COLOR_BGR2GRAY);
  } catch (const cv::Exception&) {
    ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
    return;
  }
  cv::Mat out = cv::cvarrToMat(edges);
  cv::Canny(grey, out, 40, 60, 3);
}
