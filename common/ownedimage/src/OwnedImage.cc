#include "ownedimage/OwnedImage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include <opencv2/core/base.hpp>

namespace ownedimage {

IplImage* CreateImage(CvSize size, int depth, int channels) {
  // OpenCV allocates the header before it finds that the byte count (rows of
  // 4-byte aligned width x channels) overflows the header's int, and then
  // loses the header: such a size is refused here first.
  const int64_t row = (static_cast<int64_t>(size.width) * channels * ((depth & 255) / 8) + 3) & ~int64_t{3};
  if (row * size.height > INT_MAX) CV_Error(CV_StsOutOfRange, "image size too large");
  OwnedImage image(cvCreateImageHeader(size, depth, channels));
  cvCreateData(image.get());
  return image.release();
}

IplImage* TryCreateImage(CvSize size, int depth, int channels) {
  if (size.width < 0 || size.height < 0 || channels <= 0) return nullptr;
  try {
    return CreateImage(size, depth, channels);
  } catch (const cv::Exception&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

IplImage* CloneImage(const IplImage* source) {
  if (!source) return nullptr;
  OwnedImage copy(CreateImage(cvSize(source->width, source->height), source->depth, source->nChannels));
  copy->origin = source->origin;
  if (source->imageData) {
    const size_t row = std::min(source->widthStep, copy->widthStep);
    for (int y = 0; y < source->height; ++y)
      std::memcpy(copy->imageData + static_cast<size_t>(y) * copy->widthStep,
                  source->imageData + static_cast<size_t>(y) * source->widthStep, row);
  }
  if (source->roi) {
    cvSetImageROI(copy.get(), cvRect(source->roi->xOffset, source->roi->yOffset, source->roi->width,
                                     source->roi->height));
    cvSetImageCOI(copy.get(), source->roi->coi);
  }
  return copy.release();
}

}  // namespace ownedimage
