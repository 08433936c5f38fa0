// IplImages: their owner, and the making and cloning of one.
//
// OpenCV's cvCreateImage and cvCloneImage allocate the image's header first
// and its pixels second, and when the pixel block is refused they throw with
// the header lost to everybody. CreateImage and CloneImage answer the same
// (an image, or the exception OpenCV throws) but release the header first.
#pragma once

#include <opencv2/core/core_c.h>

#include <memory>

namespace ownedimage {

struct ImageRelease {
  void operator()(IplImage* image) const { cvReleaseImage(&image); }
};
// Released on every way out of its scope, an exception included, so that a
// refused block later in a step never leaves an image nobody holds.
using OwnedImage = std::unique_ptr<IplImage, ImageRelease>;

// cvCreateImage(size, depth, channels) without the lost header.
IplImage* CreateImage(CvSize size, int depth, int channels);

// CreateImage's image, or null where it throws: the memory cannot be had, or
// the size is negative or past what an image holds. For callers whose own
// failure branch ("allocate ... failed") answers a refused image.
IplImage* TryCreateImage(CvSize size, int depth, int channels);

// cvCloneImage(source) without the lost header: the same size, depth,
// channels, origin, region of interest and pixels (the copy's row step is its
// own). The copy always has pixels of its own, also of a bare header.
IplImage* CloneImage(const IplImage* source);

}  // namespace ownedimage
