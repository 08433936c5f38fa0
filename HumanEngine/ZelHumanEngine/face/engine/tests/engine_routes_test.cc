// The face path's capture route: a frame above 1280 x 720 goes through the
// GPU library's capture set-up, where a whitening lifts the face's skin and
// leaves the frame away from the face as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "face/engine/ZelFaceEngine.h"
#include "face/testing/SyntheticFace.h"

namespace engine_routes {

using namespace hp_testing;

TEST(EngineRoutes, ALargeCaptureGoesThroughTheCaptureSetUp) {
  constexpr int kW = 1920, kH = 1080;
  FaceSpec spec;
  spec.centreX = kW / 2;
  spec.centreY = kH / 2;
  spec.eyeDistance = 240;
  const SyntheticFace face = LayOutFace(spec);
  Nv21Frame frame(kW, kH);
  DrawFace(&frame, face);
  CameraFaces faces({face});
  const Nv21Frame original = frame;

  android::ZelFaceEngine engine;
  engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_WHITENING_V3, 60);
  ASSERT_EQ(0, engine.glowtalkImage(frame.data(), kW, kH, 0, faces.get(), 0, 0));

  // The skin a little way in from the left cheek, on the philtrum's row.
  const int x = spec.centreX - face.halfWidth / 2, y = face.cheekRow;
  EXPECT_GT(frame.Luma(x, y), original.Luma(x, y));
  EXPECT_LE(frame.Luma(x, y), original.Luma(x, y) + 60);
  // The face spans columns 720 to 1200; the capture set-up hands the whole
  // frame back through its working image, so a pixel far from the face may
  // move by a level of rounding, no more.
  int moved = 0;
  for (int row = 0; row < kH; ++row)
    for (int column = 0; column < kW; ++column)
      if ((column < 600 || column >= 1320) && std::abs(frame.Luma(column, row) - original.Luma(column, row)) > 1)
        ++moved;
  EXPECT_EQ(0, moved);
}

}  // namespace engine_routes
