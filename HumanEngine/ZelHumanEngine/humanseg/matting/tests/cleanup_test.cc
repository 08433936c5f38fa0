// Outline ends stopping at three coinciding rows, and the noise removal over
// the alpha map, on hand-drawn masks of a 480 x 640 still (trimap distance 6,
// so a walk over 12 background pixels ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using matting_test::FaceList;
using matting_test::FaceRows;
using matting_test::TuningGuard;

constexpr FaceRows kRows = matting_test::kStillRows;
constexpr int kWidth = matting_test::kStillWidth, kHeight = matting_test::kStillHeight;

class Cleanup : public ::testing::Test {
 protected:
  void Band(int y0, int y1, int x0, int x1, unsigned char v, std::vector<unsigned char>& image) {
    for (int y = y0; y <= y1; ++y) std::fill(image.begin() + y * kWidth + x0, image.begin() + y * kWidth + x1 + 1, v);
  }
  TuningGuard guard_;
  FaceList faces_{kRows};
  MattingOA oa_{kWidth, kHeight, &faces_.meta};
  std::vector<unsigned char> mask_ = std::vector<unsigned char>(kWidth * kHeight, 0);
};

// Both walks from the face centre end on the same column only when the
// centre pixel is a lone foreground pixel: the left walk stores the last
// foreground column seen, the right walk its start (an empty row gives 241
// and 239, crossed ends that do not count).
TEST_F(Cleanup, ThreeCoincidingRowsInARowEndTheOutlineBelowThem) {
  Band(100, 330, 200, 280, 255, mask_);
  for (int y : {150, 151, 152, 200, 201}) {
    Band(y, y, 0, kWidth - 1, 0, mask_);
    mask_[y * kWidth + 240] = 255;  // a line one pixel wide under the face centre
  }
  Band(170, 170, 0, kWidth - 1, 0, mask_);  // an empty row
  std::vector<unsigned char> alpha(mask_.size(), 0);
  oa_.smoothKeepDetail(mask_.data(), alpha.data(), 200);
  // Rows 201 and 200 coincide, 199 resets the count; 152, 151 and 150 do.
  EXPECT_EQ(oa_.firstRow(), 153);
  for (int y : {150, 151, 152, 200, 201}) {
    EXPECT_EQ(oa_.leftX(y), 240) << y;
    EXPECT_EQ(oa_.rightX(y), 240) << y;
  }
  EXPECT_EQ(oa_.leftX(170), 241);
  EXPECT_EQ(oa_.rightX(170), 239);
  EXPECT_EQ(oa_.leftX(199), 200);
  EXPECT_EQ(oa_.rightX(199), 280);
  EXPECT_EQ(oa_.leftX(149), 0) << "rows above are not walked";
  EXPECT_EQ(oa_.rightX(149), 0);
}

TEST_F(Cleanup, NoiseRemovalKeepsOnlyLargeShapes) {
  std::vector<unsigned char> alpha(mask_.size(), 0);
  Band(100, 159, 100, 159, 255, alpha);  // 60 x 60: kept
  Band(300, 302, 300, 302, 255, alpha);  // 3 x 3, contour area 4: below 20
  Band(400, 419, 300, 319, 255, alpha);  // 20 x 20, area 361: below 1000
  Band(100, 199, 50, 50, 255, alpha);    // a one-pixel line: no area, opened away
  Band(400, 409, 100, 109, 128, alpha);  // graded: not a blob, survives the opening
  std::copy(alpha.begin(), alpha.end(), oa_.alphaMapData());
  std::fill(oa_.maskImageData()->imageData, oa_.maskImageData()->imageData + kWidth * kHeight, 255);

  oa_.removeNoise();

  std::vector<unsigned char> want(mask_.size(), 0);
  Band(100, 159, 100, 159, 255, want);
  Band(400, 409, 100, 109, 128, want);
  const unsigned char* got = oa_.alphaMap();
  EXPECT_TRUE(std::equal(want.begin(), want.end(), got));
  const auto* mask = reinterpret_cast<const unsigned char*>(oa_.maskImage()->imageData);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (mask[i] != (want[i] ? 255 : 0)) {
      ADD_FAILURE() << "mask at " << i % kWidth << ", " << i / kWidth << ": " << int(mask[i]);
      break;
    }
  }
}

}  // namespace
