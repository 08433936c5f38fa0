// The GL ES frame's overlay state back at its start values, its picture and
// buffers freed (the leak check sees one left behind).
#include <cstring>

#include "gtest/gtest.h"
#include "guidemid/midgl.h"
#include "guidemid/midimage.h"
#include "guidemid/midsys.h"

namespace {

TEST(MidGlOverlay, TheResetFreesTheBuffersAndRestoresEveryWord) {
  MidGlOverlayState* overlay = MidGL_Overlay();
  std::memset(static_cast<void*>(overlay), 0x5A, sizeof *overlay);
  overlay->pointIcon = static_cast<MidImage*>(MidSys_Calloc(1, static_cast<int32_t>(sizeof(MidImage))));
  overlay->pointIcon->pixels = static_cast<uint16_t*>(MidSys_Malloc(8));
  overlay->pointIcon->pixelSize = 8;
  overlay->buffers[0] = MidSys_Malloc(16);
  overlay->buffers[1] = nullptr;
  MidGL_ResetState();
  EXPECT_EQ(overlay->distanceBarMaximum, 200);
  EXPECT_EQ(overlay->distanceBarIcon, 0x0C010002);
  EXPECT_EQ(overlay->distanceBarLoadedIcon, 0x0C010002);
  EXPECT_EQ(overlay->distanceBarZoomKind, -1);
  EXPECT_EQ(overlay->distanceBarSlots[0], 3);
  EXPECT_EQ(overlay->distanceBarSlots[1], 4);
  EXPECT_EQ(overlay->distanceBarSlots[2], 7);
  EXPECT_EQ(overlay->junctionBackgroundSlot, 6);
  EXPECT_EQ(overlay->junctionPictureSlot, 1);
  EXPECT_EQ(overlay->junctionDayNight, -1);
  EXPECT_EQ(overlay->overviewItems[0], -1);
  EXPECT_EQ(overlay->overviewItems[1], -1);
  EXPECT_EQ(overlay->junctionParam0, 0);
  EXPECT_EQ(overlay->pointIcon, nullptr);
  EXPECT_EQ(overlay->buffers[0], nullptr);
  MidGL_ResetState();  // nothing held: nothing freed twice
}

}  // namespace
