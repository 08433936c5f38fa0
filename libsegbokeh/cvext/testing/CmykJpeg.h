// Test-only: an Adobe CMYK JPEG of one colour, written by libjpeg-turbo
// (the stored values are inverted inks, as Adobe's applications store them).
#pragma once

#include <cstdint>
#include <vector>

namespace cvext::testing {

std::vector<uint8_t> SolidCmykJpeg(int width, int height, const uint8_t cmyk[4]);

}  // namespace cvext::testing
