/*
 * Builds repeatable test pictures from one photo, loaded once and then scaled, turned grey if
 * asked and covered with seeded noise. The same size and channel count give the same pixels on
 * each call.
 */
#include "TexturedPhoto.h"

#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace cvext::testing {
namespace {

const cv::Mat& Astronaut() {
  // Loaded on first use and shared afterwards; if loading throws, the next call tries again.
  static const cv::Mat photo = [] {
    const char* root = std::getenv("HANDSET_SOURCE_DIR");
    const std::string path = std::string(root ? root : HANDSET_DEFAULT_SOURCE_DIR) +
                             "/HumanEngine/testdata/astronaut_front_640x480.jpg";
    cv::Mat loaded = cv::imread(path, cv::IMREAD_COLOR);
    if (loaded.empty()) throw std::runtime_error("missing test photo " + path);
    return loaded;
  }();
  return photo;
}

}  // namespace

cv::Mat TexturedPhoto(cv::Size size, int channels) {
  cv::Mat scaled;
  cv::resize(Astronaut(), scaled, size, 0, 0, cv::INTER_CUBIC);
  if (channels == 1) cv::cvtColor(scaled, scaled, cv::COLOR_BGR2GRAY);
  cv::Mat noise(size, scaled.type());
  cv::RNG rng(0x5e9b0c4);
  rng.fill(noise, cv::RNG::UNIFORM, 0, 48);
  cv::Mat textured;
  cv::add(scaled, noise, textured);
  // Noise runs from 0 to 47, so taking 24 off leaves a shift of -24 to 23. Both steps saturate:
  // 250 plus 40 stops at 255 and ends as 231.
  cv::subtract(textured, cv::Scalar::all(24), textured);
  return textured;
}

std::string OutputPath(const std::string& name) { return std::string(HANDSET_TEST_OUTPUT_DIR) + "/" + name; }

}  // namespace cvext::testing
