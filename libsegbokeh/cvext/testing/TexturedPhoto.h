// Test and benchmark pictures: the committed astronaut photo scaled to any
// size, with fixed-seed noise on top so that every row differs from its
// neighbours and a misplaced row or a wrong kernel cannot go unnoticed.
#pragma once

#include <opencv2/core.hpp>
#include <string>

namespace cvext::testing {

// An 8-bit picture of `size` with `channels` 1 (grey) or 3 (BGR).
cv::Mat TexturedPhoto(cv::Size size, int channels = 3);

// Where a test writes a picture for a person to look at (the build folder).
std::string OutputPath(const std::string& name);

}  // namespace cvext::testing
