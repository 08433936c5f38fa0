// Log gate of the image alignment (tag "ZEL_HumanProcess") and its image
// allocation, which gives null instead of throwing, with the owner of a
// working image.
#pragma once

#include <opencv2/core/core_c.h>
#include <zellog/zellog.h>

#include "base/OwnedImage.h"

namespace align {

extern zellog::Gate& kLog;

// cvCreateImage that gives null instead of throwing; a size of 0, or one
// whose bytes overflow an image's int size, gives null.
IplImage* CreateImage(int width, int height, int channels);

using hpimage::OwnedImage;

}  // namespace align
