#include "cvext/ImageMaking.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <new>

#include <opencv2/core/base.hpp>

namespace cvext {
namespace {

struct ImageRelease {
  void operator()(IplImage* image) const { cvReleaseImage(&image); }
};

}  // namespace

IplImage* CreateImage(CvSize size, int depth, int channels) {
  if (size.width < 0 || size.height < 0 || channels <= 0) return nullptr;
  // The pixel block's byte count (rows of 4-byte aligned width x channels)
  // must fit the header's int: OpenCV finds out only after making the header.
  const int64_t row = (static_cast<int64_t>(size.width) * channels * ((depth & 255) / 8) + 3) & ~int64_t{3};
  if (row * size.height > INT_MAX) return nullptr;
  try {
    std::unique_ptr<IplImage, ImageRelease> image(cvCreateImageHeader(size, depth, channels));
    cvCreateData(image.get());
    return image.release();
  } catch (const cv::Exception&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace cvext
