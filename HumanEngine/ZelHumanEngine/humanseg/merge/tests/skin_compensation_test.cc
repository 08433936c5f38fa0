// The skin compensation of the alpha matte, against the rule written out.
#include <gtest/gtest.h>

#include <vector>

#include "face/util/CFaceUtil.h"
#include "humanseg/merge/CMainFrontMerge.h"

namespace {

constexpr int kW = 8, kH = 8;

struct SkinScene {
  SkinScene() : nv21(kW * kH * 3 / 2, 0), matte(kW * kH, 100), mask(kW * kH, 255) {
    CFaceUtil::InitFaceInfo(&face);
    face.landmarks[25].y = 3;
    face.landmarks[29].y = 2;  // the higher brow: rows from 2
    face.landmarks[33].y = 6;  // the chin: rows 6 and 7 become the mask's
    for (int i = 0; i < kW * kH; ++i) nv21[i] = 100;
    for (int i = kW * kH; i < kW * kH * 3 / 2; i += 2) {
      nv21[i] = 150;     // V
      nv21[i + 1] = 80;  // U
    }
  }
  std::vector<unsigned char> nv21, matte, mask;
  FACE_INFO_t face;
};

TEST(SkinCompensation, RaisesSkinColouredPixelsUnderTheMaskBelowTheBrows) {
  SkinScene s;
  s.mask[3 * kW + 1] = 254;  // not under a full mask
  s.nv21[4 * kW + 2] = 110;  // Y 110 is not inside (90, 110)
  s.nv21[4 * kW + 3] = 109;
  s.nv21[kW * kH + 2 * kW + 4 + 1] = 72;  // U of row 5 block (4,5): 72 is not inside (72, 88)
  s.mask[6 * kW + 0] = 0;
  merge::CompensateSkin(s.nv21.data(), s.matte.data(), s.mask.data(), kW, kH, s.face, yuv_point{100, 80, 150});
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int expected;
      if (y >= 6)
        expected = s.mask[y * kW + x];
      else if (y < 2 || (y == 3 && x == 1) || (y == 4 && x == 2) || (y >= 4 && y <= 5 && x >= 4 && x <= 5))
        expected = 100;
      else
        expected = 255;
      EXPECT_EQ(s.matte[y * kW + x], expected) << x << "," << y;
    }
}

TEST(SkinCompensation, WithoutASkinSampleOnlyTheChinRowsChange) {
  SkinScene s;
  s.mask[7 * kW + 3] = 17;
  merge::CompensateSkin(s.nv21.data(), s.matte.data(), s.mask.data(), kW, kH, s.face, yuv_point{0, 0, 0});
  for (int i = 0; i < 6 * kW; ++i) ASSERT_EQ(s.matte[i], 100) << i;
  EXPECT_EQ(s.matte[7 * kW + 3], 17);
  EXPECT_EQ(s.matte[6 * kW], 255);
}

}  // namespace
