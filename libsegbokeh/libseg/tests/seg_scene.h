// Generated photo + raw depth pairs for the segmentation engine's tests: a
// person-like near object (the astronaut portrait as its head and shoulders,
// a suit below) in front of a far, textured background, with holes (raw
// 1023) inside the object and in the background, and a few invalid raw words
// (above 1023) in the background.
#pragma once

#include <opencv2/core.hpp>

#include <string>

#include "depthfixtures/DepthFixtures.h"

namespace segscene {

constexpr int kFarRaw = 60;
constexpr int kNearRaw = 400;
constexpr int kInvalidRaw = 1500;

struct Scene {
  cv::Mat colour;              // BGR at the photo size
  depthfixtures::RawDepth raw;  // at the raw size
  cv::Mat truth;               // 255 on the person, at the photo size
  cv::Rect portrait;           // where the portrait (and its face) lies, photo coordinates
  cv::Rect face;               // the astronaut's face in photo coordinates (approximate)
  cv::Rect objectHole;         // a hole inside the object, raw coordinates
  cv::Rect backgroundHole;     // a hole in the background, raw coordinates
};

// photo: the colour size; raw: the raw depth size.
Scene PersonScene(depthfixtures::Size photo, depthfixtures::Size raw);

// Two planes: the near one a banded rectangle in the middle, no face; the far
// one leans from kFarRaw - 30 on the left to kFarRaw + 30 on the right.
Scene TwoPlaneScene(depthfixtures::Size photo, depthfixtures::Size raw);

// The astronaut portrait (BGR) from the test data.
cv::Mat Astronaut();

// Writes an image for a person to look at into the build folder; the path.
std::string WritePng(const std::string& name, const cv::Mat& image);

}  // namespace segscene
