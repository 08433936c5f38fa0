/*
 * Builds the one-colour road icons and checks single pbuffer pixels by widening RGB565 to eight
 * bits a channel.
 */
#include "road_icon_frame.h"

#include "gtest/gtest.h"
#include "mapwriter/solid_picture.h"
#include "painter_recorder.h"

namespace overlaytest {

mapwriter::RoadIcon PlainRoadIcon(int32_t number, int32_t width, int32_t height, uint16_t colour) {
  return {number, mapwriter::SolidPicture(0, width, height, colour)};
}

void ExpectColour(const draw3d_testing::Picture& picture, int x, int y, uint16_t colour) {
  // The engine may keep a texture at four bits a channel.
  constexpr int kTolerance = 18;
  // Each channel is scaled to 0-255 with integer division: 0xFC00 has 31, 32 and 0, which become
  // 255, 129 and 0.
  const int expected[3] = {(colour >> 11 & 0x1F) * 255 / 31, (colour >> 5 & 0x3F) * 255 / 63,
                           (colour & 0x1F) * 255 / 31};
  const uint8_t* px = picture.At(x, y);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], expected[c], kTolerance) << x << "," << y << " channel " << c;
}

}  // namespace overlaytest
