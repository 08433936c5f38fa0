// Log gate of the image alignment (tag "ZEL_HumanProcess") and its image
// allocation, which logs and gives null instead of throwing.
#pragma once

#include <opencv2/core/core_c.h>
#include <zellog/zellog.h>

namespace align {

extern zellog::Gate& kLog;

// cvCreateImage that gives null instead of throwing; a size of 0 gives null.
IplImage* CreateImage(int width, int height, int channels);

}  // namespace align
