// The working images of a frame with one synthetic face as the engine hands
// them to a filter set: the GPU library stand-in converts the frame and
// paints the region labels from the face's record (no whitening). Test
// tooling shared by the face filters' tests.
#pragma once

#include <gtest/gtest.h>

#include <glowtalk/GPUBeautyFace.h>

#include <memory>
#include <vector>

#include "face/beauty/CFaceBeauty.h"
#include "face/testing/SyntheticFace.h"

namespace beauty_testing {

// The filters' record of a synthetic face: its points, the rectangle from
// the top of its outline down to the chin, no slimming.
FACE_INFO_t FaceRecord(const hp_testing::SyntheticFace& face);

struct WorkingImages {
  // Converts the frame as it is now with the face's record and hands the
  // working images to a new filter set; the step the stand-in refused, if any.
  ::testing::AssertionResult Convert(hp_testing::Nv21Frame& frame, FACE_INFO_t* info);
  // The current HSI image's bytes, and a pixel of such bytes.
  std::vector<unsigned char> Hsi();
  const unsigned char* At(const std::vector<unsigned char>& hsi, int x, int y);
  // A pixel of the current HSI image.
  const unsigned char* Current(int x, int y);

  android::GPUBeautyFace gpu;
  std::unique_ptr<CFaceBeauty> beauty;
};

}  // namespace beauty_testing
