// The safety signs one by one on the software frame: the limit and value
// signs, the badge with its distance digits, the user point's limit mark and
// numbered marker, the blinking position mark, and the switches that hide
// them.
#include <cstdint>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midloc.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_startup.h"
#include "safety_fixture.h"

namespace overlaytest {
namespace {

class SafetySignsTest : public SafetySigns {};

TEST_F(SafetySignsTest, LimitSignThenValueSign) {
  EXPECT_EQ(MidIcon_DrawAlertLimit(main_, 0, 100, 60, 0), 1);  // picture 0x09010000 + 12
  EXPECT_EQ(frame_.At(238, 28), kLimit60);                      // 24 x 24 centred on (250, 40)
  EXPECT_EQ(frame_.At(261, 51), kLimit60);
  EXPECT_EQ(frame_.At(237, 28), kBackground);
  EXPECT_EQ(frame_.At(262, 51), kBackground);
  frame_.SavePng(rastertest::FrameName("_limit"));
  ClearFrame();
  struct NotDrawn {
    int32_t kind, speed, result;
  };
  const NotDrawn cases[] = {{100, 4, 0}, {100, 65, 0} /* no picture for 65 */, {99, 60, 0}, {128, 60, 0}};
  for (const NotDrawn& c : cases) EXPECT_EQ(MidIcon_DrawAlertLimit(main_, 0, c.kind, c.speed, 0), c.result) << c.speed;
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);

  // Value 7: the short strip, one 6-wide digit centred; 120: the long strip, three 5-wide digits.
  EXPECT_EQ(MidIcon_DrawAlertValue(main_, 7, 100), 0);
  EXPECT_EQ(frame_.At(230, 30), kValueBack);
  EXPECT_EQ(frame_.At(269, 49), kValueBack);
  EXPECT_EQ(Count(kShortDigits), 6 * 10);
  EXPECT_EQ(frame_.At(247, 35), kShortDigits);
  EXPECT_EQ(frame_.At(252, 44), kShortDigits);
  EXPECT_EQ(frame_.At(253, 40), kValueBack);
  ClearFrame();
  // The short strip has no cell region for a 9: that digit is skipped, the
  // other keeps its place.
  EXPECT_EQ(MidIcon_DrawAlertValue(main_, 97, 100), 0);
  EXPECT_EQ(Count(kShortDigits), 6 * 10);
  EXPECT_EQ(frame_.At(250, 40), kShortDigits);
  EXPECT_EQ(frame_.At(244, 40), kValueBack);
  ClearFrame();
  EXPECT_EQ(MidIcon_DrawAlertValue(main_, 120, 100), 0);
  EXPECT_EQ(Count(kShortDigits), 0);
  EXPECT_EQ(Count(kLongDigits), 3 * 5 * 10);
  EXPECT_EQ(frame_.At(243, 35), kLongDigits);  // half of 3 x 5 is 7
  EXPECT_EQ(frame_.At(257, 44), kLongDigits);
  EXPECT_EQ(frame_.At(258, 40), kValueBack);
  ClearFrame();
  EXPECT_EQ(MidIcon_DrawAlertValue(main_, -1, 100), -1);
  EXPECT_EQ(MidIcon_DrawAlertValue(main_, 7, 5), -1);
  view_->frameClass = 1;
  EXPECT_EQ(MidIcon_DrawAlertValue(main_, 7, 100), -1);
  EXPECT_EQ(MidIcon_DrawAlertLimit(main_, 0, 100, 60, 0), 0);
  view_->frameClass = 0;
  SetParam(0xf07, 0x3e);  // kinds 100-127 not displayed
  EXPECT_EQ(MidIcon_DrawAlertValue(main_, 7, 100), -1);
  EXPECT_EQ(MidIcon_DrawAlertLimit(main_, 0, 100, 60, 0), 0);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);
}

// A host's sign area whose corners lie a whole int apart: the sign goes on
// the area's middle, its 24 x 24 picture from 12 before it to 11 after it
// (as on (250, 40) above): the middle (-1, -1) of the widest area keeps
// columns and rows 0-10 on the frame, the middle (0, 0) of the area turned
// round 0-11; the middle of an area from 0 to INT_MAX lies far off it.
TEST_F(SafetySignsTest, SignAreaFromOneEndOfIntToTheOther) {
  struct Area {
    int32_t rect[4];
    int32_t last;  // the last column and row of the sign on the frame, -1 for none
  };
  const Area areas[] = {{{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 10},
                        {{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, 11},
                        {{0, 0, INT32_MAX, INT32_MAX}, -1}};
  for (const Area& area : areas) {
    SCOPED_TRACE(testing::Message() << area.rect[0] << "," << area.rect[2]);
    ClearFrame();
    ASSERT_EQ(MidParam_Set(0xf01, area.rect), kMidParamDone);
    EXPECT_EQ(MidIcon_DrawAlertLimit(main_, 0, 100, 60, 0), 1);
    if (area.last < 0) {
      EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);
      continue;
    }
    EXPECT_EQ(frame_.At(0, 0), kLimit60);
    EXPECT_EQ(frame_.At(area.last, area.last), kLimit60);
    EXPECT_EQ(frame_.At(area.last + 1, area.last), kBackground);
    EXPECT_EQ(frame_.At(area.last, area.last + 1), kBackground);
  }
}

TEST_F(SafetySignsTest, BadgeWithItsDistance) {
  struct Case {
    int32_t kind, distance;
    uint16_t badge;                   // kBackground: no badge
    std::vector<int32_t> cellColours;  // from x = 20: the digits' cells, then the unit's
  };
  const Case cases[] = {
      {5, 150, kBadge5, {1, 5, 0, 10}},
      {5, 7, kBadge5, {-1, 7, 10}},           // one digit moves right a cell
      {4, 42, kBadge4, {}},                   // two: half a cell (checked below)
      {29, 1234, kBackground, {1, 2, 3, 4, 10, 11}},  // no kind 29 picture: nothing at all
      {28, 150, kBadge28, {}},                // kind 28 has no digits
      {5, 10000, kBadge5, {}},                // too far for digits
      {5, 0, kBackground, {}},                // nothing at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " at " << c.distance);
    ClearFrame();
    MidIcon_DrawAlertBadge(main_, 0, 1, 0, c.kind, 0, 0, c.distance);
    EXPECT_EQ(frame_.At(kAreaX, kAreaY), c.badge);
    EXPECT_EQ(frame_.At(240, 34), c.badge);  // 20 x 12 centred in the sign area
    if (c.badge != kBackground && !c.cellColours.empty()) {
      for (size_t i = 0; i < c.cellColours.size(); ++i) {
        const int32_t x = kBadgeDigitLeft + int32_t(i) * kBadgeCell + kBadgeCell / 2;
        const uint16_t expected = c.cellColours[i] < 0 ? kBackground : CellColour(c.cellColours[i]);
        EXPECT_EQ(frame_.At(x, kBadgeDigitTop + 4), expected) << i;
      }
    } else if (c.kind != 4) {
      for (int32_t x = 0; x < kFrameWidth; ++x) EXPECT_EQ(frame_.At(x, kBadgeDigitTop + 4), kBackground) << x;
    }
  }
  // The two digits of 42 start half a cell in: 4 at 23-28, 2 at 29-34, the unit at 35-40.
  EXPECT_EQ(frame_.At(22, kBadgeDigitTop), kBackground);
  ClearFrame();
  MidIcon_DrawAlertBadge(main_, 0, 1, 0, 4, 0, 0, 42);
  EXPECT_EQ(frame_.At(22, kBadgeDigitTop), kBackground);
  EXPECT_EQ(frame_.At(23, kBadgeDigitTop), CellColour(4));
  EXPECT_EQ(frame_.At(29, kBadgeDigitTop), CellColour(2));
  EXPECT_EQ(frame_.At(35, kBadgeDigitTop), CellColour(10));
  EXPECT_EQ(frame_.At(41, kBadgeDigitTop), kBackground);
  frame_.SavePng(rastertest::FrameName());
}

TEST_F(SafetySignsTest, FourDigitsTakeAWideUnit) {
  MidIcon_DrawDistanceDigits(MidView_GetImage(kMidViewImageBadgeDigits), 1234);
  const int32_t cells[] = {1, 2, 3, 4, 10, 11};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(frame_.At(kBadgeDigitLeft + i * kBadgeCell, kBadgeDigitTop), CellColour(cells[i])) << i;
  }
  EXPECT_EQ(frame_.At(kBadgeDigitLeft + 6 * kBadgeCell, kBadgeDigitTop), kBackground);
  ClearFrame();
  MidIcon_DrawDistanceDigits(MidView_GetImage(kMidViewImageBadgeDigits), -5);
  MidIcon_DrawDistanceDigits(nullptr, 5);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);
}

TEST_F(SafetySignsTest, UserLimitMarkCellBySpeed) {
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  const std::pair<int32_t, int32_t> speedToCell[] = {{40, 0}, {200, 9}, {20, 0}, {75, 3}, {-300, 0}};
  for (const auto& [speed, cell] : speedToCell) {
    ClearFrame();
    EXPECT_EQ(MidIcon_DrawUserSafeMark(main_, &bitmap_, speed, kCenterX, kCenterY, 4), 1) << speed;
    EXPECT_EQ(frame_.At(at.x, at.y), CellColour(cell)) << speed;
    EXPECT_EQ(Count(CellColour(cell)), kUserCell * kUserCell) << speed;
  }
  ClearFrame();
  EXPECT_EQ(MidIcon_DrawUserSafeMark(main_, nullptr, 60, kCenterX, kCenterY, 4), 0);
  EXPECT_EQ(MidIcon_DrawUserSafeMark(main_, &bitmap_, 60, kCenterX, kCenterY, 6), 0);
  SetParam(0xf07, 0x3f & ~0x04);
  EXPECT_EQ(MidIcon_DrawUserSafeMark(main_, &bitmap_, 60, kCenterX, kCenterY, 5), 0);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);
}

TEST_F(SafetySignsTest, UserPointMarkerWithItsNumber) {
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  EXPECT_EQ(MidIcon_DrawUserSafePoint(main_, 37, kCenterX, kCenterY, 4), 0);
  EXPECT_EQ(frame_.At(at.x - 8, at.y - 8), kUserMarker);  // 16 x 16 centred
  EXPECT_EQ(frame_.At(at.x + 7, at.y + 7), kUserMarker);
  EXPECT_EQ(Count(kUserDigits), 2 * 4 * 6);  // two digits of 4 x 6, cells from region v
  EXPECT_EQ(frame_.At(at.x - 4, at.y - 3), kUserDigits);
  EXPECT_EQ(frame_.At(at.x + 3, at.y + 2), kUserDigits);
  frame_.SavePng(rastertest::FrameName());
  ClearFrame();
  SetParam(0xf07, 0x3f & ~0x04);
  EXPECT_EQ(MidIcon_DrawUserSafePoint(main_, 1, kCenterX, kCenterY, 5), -1);
  EXPECT_EQ(MidIcon_DrawUserSafePoint(main_, 1, kCenterX, kCenterY, 6), -1);
  EXPECT_EQ(MidIcon_DrawUserSafePoint(main_, -1, kCenterX, kCenterY, 4), -1);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);
}

// On GL the marker is centred on the point and each digit of its number is
// a cached icon centred on its cell: both land where the software frame
// puts them.
TEST_F(SafetySignsTest, UserPointMarkerWithItsNumberOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  EXPECT_EQ(MidIcon_DrawUserSafePoint(main_, 37, kCenterX, kCenterY, 4), 0);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_user_safety_point");
  const int marker[3] = {(kUserMarker >> 11) * 255 / 31, (kUserMarker >> 5 & 0x3F) * 255 / 63,
                         (kUserMarker & 0x1F) * 255 / 31};
  ExpectRgb(picture, at.x - 7, at.y - 7, marker[0], marker[1], marker[2]);  // 16 x 16 centred
  ExpectRgb(picture, at.x + 6, at.y + 6, marker[0], marker[1], marker[2]);
  ExpectRgb(picture, at.x - 10, at.y, 255, 255, 255);
  // Two digits of 4 x 6: "3" over (at.x - 4, at.y - 3), "7" over (at.x, at.y - 3).
  for (const int x : {at.x - 3, at.x - 2, at.x + 1, at.x + 2}) ExpectRgb(picture, x, at.y - 1, 0, 0, 0);
  ExpectRgb(picture, at.x - 6, at.y - 1, marker[0], marker[1], marker[2]);
  ExpectRgb(picture, at.x + 5, at.y - 1, marker[0], marker[1], marker[2]);
  ExpectRgb(picture, at.x, at.y - 5, marker[0], marker[1], marker[2]);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);
  StopDrawingEngine();
}

// Kinds 1-3 need display flag bit 0 for their limit mark, kind 4 not; the
// marker with its number needs the bit for every kind.
TEST_F(SafetySignsTest, UserPointOfKindOneByDisplayFlagBitZero) {
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  struct Case {
    int32_t flags, kind;
    int32_t mark, point;  // results
  };
  for (const Case c : {Case{0x3f, 1, 1, 0}, Case{0x3e, 1, 0, -1}, Case{0x3f, 3, 1, 0}, Case{0x3e, 4, 1, -1}}) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " kind " << c.kind);
    SetParam(0xf07, c.flags);
    ClearFrame();
    EXPECT_EQ(MidIcon_DrawUserSafeMark(main_, &bitmap_, 60, kCenterX, kCenterY, c.kind), c.mark);
    EXPECT_EQ(frame_.At(at.x, at.y), c.mark == 1 ? CellColour(2) : kBackground);
    ClearFrame();
    EXPECT_EQ(MidIcon_DrawUserSafePoint(main_, 37, kCenterX, kCenterY, c.kind), c.point);
    EXPECT_EQ(frame_.At(at.x - 8, at.y - 8), c.point == 0 ? kUserMarker : kBackground);
  }
}

// The user point badge by kind, each kind behind its display flag bit:
// kind 4 its own picture, kinds 5, 28 and 29 the other one, other kinds none.
TEST_F(SafetySignsTest, UserBadgeByKindAndFlagBit) {
  struct Case {
    int32_t kind, bit;
    uint16_t badge;
  };
  const Case cases[] = {{4, 1, kUserBadge4},      {5, 2, kUserBadgeOther}, {28, 3, kUserBadgeOther},
                        {29, 4, kUserBadgeOther}, {6, 5, kBackground},     {1, 0, kBackground}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetParam(0xf07, 0x3f);
    ClearFrame();
    MidIcon_DrawUserSafeBadge(main_, 0, 1, c.kind);
    EXPECT_EQ(frame_.At(kAreaX, kAreaY), c.badge);
    SetParam(0xf07, 0x3f & ~(1 << c.bit));
    ClearFrame();
    MidIcon_DrawUserSafeBadge(main_, 0, 1, c.kind);
    EXPECT_EQ(frame_.At(kAreaX, kAreaY), kBackground) << "bit " << c.bit << " off";
  }
}

TEST_F(SafetySignsTest, PositionMarkBlinksWithTheLocationTicks) {
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  MidLoc_SetActive(0);  // the update keeps its tick and stops there
  const std::pair<int32_t, uint16_t> tickToMark[] = {
      {500, kMarkOff}, {1500, kMarkOn}, {2000, kMarkOn}, {2499, kMarkOn}, {2501, kMarkOff}, {5000, kMarkOn}};
  for (const auto& [tick, mark] : tickToMark) {
    QZMID_SetLocInfo(tick);
    MidIcon_DrawAlertPoint(main_, 0, 1, 5, kCenterX, kCenterY);
    EXPECT_EQ(frame_.At(at.x, at.y), mark) << tick;
    EXPECT_EQ(frame_.At(at.x - 5, at.y - 5), mark) << tick;
    EXPECT_EQ(frame_.At(at.x + 5, at.y + 5), kBackground) << tick;
  }
  MidLoc_SetActive(1);
}

// A kind with a display bit needs it; a kind without one (1-3, 67-99) is
// drawn whatever the display flags hold.
TEST_F(SafetySignsTest, PositionMarkByTheKindsDisplayBit) {
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  struct Case {
    int32_t kind, flags;
    bool drawn;
  };
  const Case cases[] = {{5, 0, false}, {5, 0x04, true}, {4, 0x3d, false}, {3, 0, true}, {70, 0, true}, {99, 0, true},
                        {100, 0x3e, false}, {66, 0x1f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flags);
    ClearFrame();
    SetParam(0xf07, c.flags);
    MidIcon_DrawAlertPoint(main_, 0, 1, c.kind, kCenterX, kCenterY);
    const uint16_t mark = frame_.At(at.x, at.y);
    EXPECT_EQ(mark == kMarkOn || mark == kMarkOff, c.drawn) << std::hex << mark;
  }
  SetParam(0xf07, 0x3f);
}

TEST_F(SafetySignsTest, SwitchesAndHiddenObjectsDrawNothing) {
  const auto drawAll = [&] {
    MidIcon_DrawAlertPoint(main_, 0, 1, 5, kCenterX, kCenterY);
    MidIcon_DrawAlertSign(main_, 0, 1, 12, kCenterX, kCenterY);
    MidIcon_DrawAlertBadge(main_, 0, 1, 0, 5, 0, 0, 150);
    MidIcon_DrawAlertLimit(main_, 0, 100, 60, 0);
    MidIcon_DrawUserSafeBadge(main_, 0, 1, 4);
    MidIcon_DrawUserSafeCenter(main_, 0, 1, 1);
  };
  drawAll();
  EXPECT_LT(Count(kBackground), kFrameWidth * kFrameHeight) << "drawn while switched on";
  struct Off {
    const char* what;
    MidParamId id;
    int32_t value;
  };
  for (const Off& off : {Off{"signs", 0xf0b, 0}, Off{"display flags", 0xf07, 0}}) {
    ClearFrame();
    SetParam(off.id, off.value);
    MidIcon_DrawAlertBadge(main_, 0, 1, 0, 5, 0, 0, 150);
    MidIcon_DrawAlertLimit(main_, 0, 100, 60, 0);
    MidIcon_DrawUserSafeBadge(main_, 0, 1, 4);
    EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight) << off.what;
    SetParam(off.id, off.id == 0xf0b ? 1 : 0x3f);
  }
  ClearFrame();
  MidIcon_DrawAlertSign(main_, 0, 1, 12, kCenterX, kCenterY);
  MidIcon_DrawAlertPoint(main_, 0, 0, 5, kCenterX, kCenterY);  // not active
  MidIcon_DrawUserSafeCenter(main_, 0, 1, 2);                   // not shown
  EXPECT_EQ(Count(kSign12), 12 * 12);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight - 12 * 12);
  ClearFrame();
  MidView_SetObjectSlot(main_, 1);
  drawAll();
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight) << "kind slot 1";
  MidView_SetObjectSlot(main_, 0);
}

}  // namespace
}  // namespace overlaytest
