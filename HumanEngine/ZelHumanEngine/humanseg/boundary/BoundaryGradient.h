// The gradient images of one outline matching run (private to the boundary
// matting sources).
#pragma once

#include <opencv2/core.hpp>

#include <vector>

#include "base/Export.h"
#include "humanseg/boundary/CBoundaryMatting.h"

HP_API_BEGIN

struct CBoundaryMatting::Gradient {
  // Gray copy smoothed with a 3 x 3 Gaussian; Sobel derivatives below 10 count
  // as 0. Angle in degrees, 0..90; normalised magnitude scaled by the largest.
  void Compute(const IplImage* colour);

  int width = 0;
  cv::Mat gray;
  cv::Mat normalised;
  std::vector<float> magnitude;
  std::vector<float> angle;
};

HP_API_END
