// Log gate of the image alignment (tag "ZEL_HumanProcess") and its image
// allocation, which gives null instead of throwing, with the owner of a
// working image.
#pragma once

#include <opencv2/core/core_c.h>
#include <zellog/zellog.h>

#include <memory>

namespace align {

extern zellog::Gate& kLog;

// cvCreateImage that gives null instead of throwing; a size of 0, or one
// whose bytes overflow an image's int size, gives null.
IplImage* CreateImage(int width, int height, int channels);

struct ImageRelease {
  void operator()(IplImage* image) const { cvReleaseImage(&image); }
};
// A working image released on every way out of its scope, exceptions included.
using OwnedImage = std::unique_ptr<IplImage, ImageRelease>;

}  // namespace align
