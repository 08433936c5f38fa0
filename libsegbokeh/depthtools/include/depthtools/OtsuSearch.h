// Otsu's threshold over a window of a depth histogram, shared by the bokeh
// and segmentation engines.
#pragma once

namespace depthtools {

constexpr int kOtsuBins = 2048;

// The bin t of start, start + step, ... up to end whose split of the
// 2048-bin histogram (pixels counted in it) has the smallest weighted
// within-class variance; -1 when no split has pixels on both sides. The
// window is clipped to the histogram and a step below 1 is taken as 1.
int OtsuThresholdSearch(const int* hist, int pixels, int start, int end, int step);

}  // namespace depthtools
