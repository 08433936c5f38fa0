// The frame's safety overlays over the real safety module and writer-made
// safety data: the car drives north towards a camera and a railway crossing
// on its route's road, past a nearer camera on a road off the route; what
// the search ahead keeps is drawn by the frame's three calls into the RGB565
// frame and on the GL ES 1.1 pbuffer, and the user's own camera point found
// by the user point search is drawn with its badge and its mark.
#include <cstdio>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midsafe.h"
#include "guidemid/midsafe_draw_services.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_wrn.h"
#include "mapwriter/safety_data.h"
#include "modules/m3d_grid.h"
#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"
#include "safety_fixture.h"

namespace overlaytest {
namespace {

constexpr int32_t kCarY = kCenterY - 450;  // about 50 m south of the screen's centre
constexpr int32_t kCloseLevel = 10;
constexpr int32_t kNorth = 90;             // degrees counter-clockwise from east
constexpr uint16_t kRouteRoad = 7, kOtherRoad = 9;
// Positions: origin x + dx x 4, origin y - dy x 3 from the car.
constexpr int16_t kCameraDy = -300, kOffRouteDx = 30, kOffRouteDy = -150, kCrossingDx = -30, kCrossingDy = -200;

class SafetyOverlays : public SafetySigns {
 protected:
  void SetUp() override {
    mapwriter::SafetyMesh mesh;
    mesh.mesh = m3dgrid::MeshAt(kCenterX, kCarY);
    mesh.originX = kCenterX;
    mesh.originY = kCarY;
    mesh.points = points_;
    mapwriter::WriteSafetyData(data_, {mesh});
    OverlayTest::SetUp();
    SetUpSigns();
    ASSERT_EQ(MEK_ZoomMap(main_, kCloseLevel), 1);
    ASSERT_EQ(MidSafe_Init(), 1);
    tagMEKLOCINFO car{};
    car.x = kCenterX;
    car.y = kCarY;
    car.heading = kNorth;
    MidView_StoreCarPosition(&car);
    route_[0] = mesh.mesh;
    route_[1] = kRouteRoad;
  }
  void TearDown() override {
    MidSafe_Cleanup();
    SafetySigns::TearDown();
  }

  // Searches along the route, fix by fix, until the camera ahead is kept.
  MidSafeDrawState SearchRouteAhead() {
    MidSafeDrawState state{};
    for (int fix = 0; fix < 12 && state.camera.shown == 0; ++fix) {
      EXPECT_EQ(MidSafe_SearchAhead(1, route_), 1);
      MidSafe_GetDrawState(&state);
    }
    return state;
  }

  void DrawFrameOverlays() {
    MidSafe_DrawAlert(main_);
    MidSafe_DrawAlertSign(main_);
    MidSafe_DrawUserPoints(main_);
  }

  MidRasterPoint At(int32_t dx, int32_t dy) { return Screen(kCenterX + dx * 4, kCarY - dy * 3); }

  int32_t route_[2] = {};
  std::vector<mapwriter::SafetyPoint> points_ = {{5, 60, 360, kRouteRoad, 0, kCameraDy},
                                                 {4, 80, 360, kOtherRoad, kOffRouteDx, kOffRouteDy},
                                                 {12, 0, 360, kRouteRoad, kCrossingDx, kCrossingDy}};
};

// A speed-limit point alone ahead on the route; what the frame shows in the
// sign area once the search kept it.
constexpr int32_t kZoneDistance = 5;  // the safety module's parameter of its zone range

template <uint8_t kSpeed>
class LimitAhead : public SafetyOverlays {
 protected:
  void SetUp() override {
    points_ = {{100, kSpeed, 360, kRouteRoad, 0, kCameraDy}};
    SafetyOverlays::SetUp();
  }
  uint16_t SignAreaAfterTheSearch() {
    EXPECT_EQ(MEK_WRN_SetSystemParam(kZoneDistance, 300), 1);  // the point is about 100 m ahead
    MidSafeDrawState state{};
    for (int fix = 0; fix < 12 && state.limit.shown == 0; ++fix) {
      EXPECT_EQ(MidSafe_SearchAhead(1, route_), 1);
      MidSafe_GetDrawState(&state);
    }
    EXPECT_EQ(state.limit.shown, 1);
    EXPECT_EQ(state.camera.shown, 0);
    DrawFrameOverlays();
    frame_.SavePng(rastertest::FrameName());
    return frame_.At(kAreaX - 10, kAreaY - 9);  // inside the limit picture and the value sign, off the digits
  }
};
using LimitWithItsPicture = LimitAhead<60>;
using LimitWithoutAPicture = LimitAhead<70>;

std::string DigitsOf(int32_t metres) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", metres);
  return text;
}

TEST_F(SafetyOverlays, AlertsAheadOnTheRouteDrawnIntoTheFrame) {
  const MidSafeDrawState state = SearchRouteAhead();
  ASSERT_EQ(state.camera.shown, 1);
  EXPECT_EQ(state.camera.kind, 5) << "the nearer camera lies off the route";
  ASSERT_EQ(state.sign.shown, 1);
  EXPECT_EQ(state.sign.kind, 12);
  const std::string digits = DigitsOf(state.camera.distance);
  ASSERT_EQ(digits.size(), 3u) << state.camera.distance;

  DrawFrameOverlays();
  frame_.SavePng(rastertest::FrameName());
  const MidRasterPoint camera = At(0, kCameraDy);
  const MidRasterPoint crossing = At(kCrossingDx, kCrossingDy);
  const MidRasterPoint offRoute = At(kOffRouteDx, kOffRouteDy);
  ASSERT_GT(camera.y, 10);
  const uint16_t mark = frame_.At(camera.x, camera.y);
  EXPECT_TRUE(mark == kMarkOn || mark == kMarkOff) << std::hex << mark;
  EXPECT_EQ(frame_.At(camera.x - 5, camera.y - 5), mark);
  EXPECT_EQ(frame_.At(crossing.x, crossing.y), kSign12);
  EXPECT_EQ(frame_.At(crossing.x - 6, crossing.y - 6), kSign12);
  EXPECT_EQ(frame_.At(offRoute.x, offRoute.y), kBackground);
  EXPECT_EQ(frame_.At(kAreaX, kAreaY), kBadge5);
  for (int32_t x = 0; x < kFrameWidth; ++x) {
    for (int32_t y = 0; y < kFrameHeight; ++y) ASSERT_NE(frame_.At(x, y), kBadge4);
  }
  for (size_t i = 0; i < digits.size(); ++i) {
    EXPECT_EQ(frame_.At(kBadgeDigitLeft + int32_t(i) * kBadgeCell + 2, kBadgeDigitTop + 3), CellColour(digits[i] - '0'))
        << i;
  }
  EXPECT_EQ(frame_.At(kBadgeDigitLeft + 3 * kBadgeCell + 2, kBadgeDigitTop + 3), CellColour(10)) << "the unit";

  // Off the route's roads, the nearer camera is the one kept.
  MidSafe_SearchAhead(0, nullptr);
  MidSafeDrawState everywhere{};
  MidSafe_GetDrawState(&everywhere);
  EXPECT_EQ(everywhere.camera.kind, 4);
}

// The limit kept ahead shows its limit picture in the sign area; a limit
// with no picture of its own shows the value sign there instead.
TEST_F(LimitWithItsPicture, ShowsThePicture) { EXPECT_EQ(SignAreaAfterTheSearch(), kLimit60); }
TEST_F(LimitWithoutAPicture, ShowsTheValueSign) {
  EXPECT_EQ(SignAreaAfterTheSearch(), kValueBack);
  EXPECT_EQ(Count(kShortDigits), 2 * 6 * 10) << "7 and 0";
}

TEST_F(SafetyOverlays, SwitchesOfTheFrameCallsHideEverything) {
  SearchRouteAhead();
  struct Off {
    MidParamId id;
    int32_t value;
  };
  for (const Off& off : {Off{0x417, 1}, Off{0xf00, 0}}) {
    SetParam(off.id, off.value);
    DrawFrameOverlays();
    EXPECT_EQ(frame_.CountNot(kBackground), 0) << std::hex << off.id;
    SetParam(off.id, off.id == 0x417 ? 0 : 1);
  }
  MidView_SetSetting(22, 0);
  DrawFrameOverlays();
  EXPECT_EQ(frame_.CountNot(kBackground), 0) << "view setting 22";
  MidView_SetSetting(22, 1);
  MidSafe_Cleanup();
  DrawFrameOverlays();
  EXPECT_EQ(frame_.CountNot(kBackground), 0) << "no alert states";
}

TEST_F(SafetyOverlays, TheUsersCameraPointWithBadgeAndMark) {
  tagQUSERSAFEINFO info{};
  info.kind = 4;
  info.x = kCenterX;
  info.y = kCenterY;
  info.firstShort = 60;
  info.secondShort = 360;
  std::snprintf(info.name, sizeof info.name, "%s", "gate");
  ASSERT_EQ(QZMID_AddUserSafeInfo(&info), 0);
  SetParam(0xa04, 1);
  MidSafeDrawState state{};
  for (int fix = 0; fix < 12 && state.cameraKindFlag == 0; ++fix) {
    ASSERT_EQ(MidSafe_CheckUserPoints(), 1);
    MidSafe_GetDrawState(&state);
  }
  ASSERT_EQ(state.cameraKindFlag, 1);
  const MidRasterPoint at = Screen(kCenterX, kCenterY);

  view_->scaleLevel = 2;  // close in: the limit mark
  DrawFrameOverlays();
  frame_.SavePng(rastertest::FrameName("_mark"));
  EXPECT_EQ(frame_.At(kAreaX, kAreaY), kUserBadge4);
  EXPECT_EQ(frame_.At(at.x, at.y), CellColour((60 - 40) / 10));
  EXPECT_EQ(frame_.At(at.x + kUserCell / 2, at.y), kBackground);

  frame_ = rastertest::Canvas565{kFrameWidth, kFrameHeight, 0, kBackground};
  bitmap_.pixels = frame_.pixels();
  MidImg_SetBlitTarget(kFrameWidth, kFrameHeight, reinterpret_cast<uint16_t*>(frame_.pixels()));
  view_->scaleLevel = 8;  // further out: the numbered marker
  DrawFrameOverlays();
  frame_.SavePng(rastertest::FrameName("_marker"));
  EXPECT_EQ(frame_.At(kAreaX, kAreaY), kUserBadge4);
  EXPECT_EQ(frame_.At(at.x - 7, at.y - 7), kUserMarker);

  // The point deleted after the search kept it, another one left in the
  // engine's list: nothing of the kept point is drawn.
  tagQUSERSAFEINFO other = info;
  other.kind = 1;
  other.x = kCenterX + 500000;
  ASSERT_EQ(QZMID_AddUserSafeInfo(&other), 0);
  ASSERT_EQ(QZMID_ClearUserSafeInfo(4), 0);
  ClearFrame();
  DrawFrameOverlays();
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

// A user point of kind 1 found in prompt mode 1: the centre icon in the sign
// area and its speed-limit mark at the point, or, with the safety display
// switched off (no mark), its numbered marker; on GL the mark is the strip's
// cell centred on the point.
TEST_F(SafetyOverlays, TheUsersKindOnePointWithCentreIconAndMark) {
  tagQUSERSAFEINFO info{};
  info.kind = 1;
  info.x = kCenterX;
  info.y = kCenterY;
  info.firstShort = 80;
  info.secondShort = 360;
  std::snprintf(info.name, sizeof info.name, "%s", "limit");
  ASSERT_EQ(QZMID_AddUserSafeInfo(&info), 0);
  SetParam(0xa04, 1);
  MidSafeDrawState state{};
  for (int fix = 0; fix < 12 && state.kindOneFlag == 0; ++fix) {
    ASSERT_EQ(MidSafe_CheckUserPoints(), 1);
    MidSafe_GetDrawState(&state);
  }
  ASSERT_EQ(state.kindOneFlag, 1);
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  const uint16_t cell = CellColour((80 - 40) / 10);
  DrawFrameOverlays();
  frame_.SavePng(rastertest::FrameName("_mark"));
  EXPECT_EQ(frame_.At(kAreaX, kAreaY), kUserBadge4);
  EXPECT_EQ(frame_.At(at.x, at.y), cell);
  EXPECT_EQ(frame_.At(at.x - 7, at.y - 7), kBackground);

  ClearFrame();
  SetParam(0xf00, 0);  // no speed-limit mark: the numbered marker instead
  DrawFrameOverlays();
  frame_.SavePng(rastertest::FrameName("_marker"));
  EXPECT_EQ(frame_.At(at.x - 7, at.y - 7), kUserMarker);
  EXPECT_EQ(frame_.At(kAreaX, kAreaY), kUserBadge4);
  SetParam(0xf00, 1);

  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ClearFrame();
  ASSERT_TRUE(StartDrawingEngine());
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  DrawFrameOverlays();
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_user_safety_mark");
  const uint8_t* mark = picture.At(at.x, at.y);
  EXPECT_NEAR(mark[0], (cell >> 11) * 255 / 31, 12);
  EXPECT_NEAR(mark[1], (cell >> 5 & 0x3F) * 255 / 63, 12);
  EXPECT_NEAR(mark[2], (cell & 0x1F) * 255 / 31, 12);
  ExpectRgb(picture, at.x + kUserCell, at.y, 255, 255, 255);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

TEST_F(SafetyOverlays, AlertsAheadOnTheRouteOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  const MidSafeDrawState state = SearchRouteAhead();
  ASSERT_EQ(state.camera.kind, 5);
  const std::string digits = DigitsOf(state.camera.distance);
  ASSERT_TRUE(StartDrawingEngine());
  QRE_BeginGLESRend(nullptr);  // white
  DrawFrameOverlays();
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_safety");
  const MidRasterPoint camera = At(0, kCameraDy);
  const MidRasterPoint crossing = At(kCrossingDx, kCrossingDy);
  const uint8_t* mark = picture.At(camera.x, camera.y);
  EXPECT_GT(mark[0], 200) << "red or magenta";
  EXPECT_LT(mark[1], 40);
  ExpectRgb(picture, crossing.x, crossing.y, 255, 128, 0);
  ExpectRgb(picture, kAreaX, kAreaY, 0, 0, 255);
  for (size_t i = 0; i < digits.size(); ++i) {
    const int32_t cell = digits[i] - '0';
    const int x = kBadgeDigitLeft + int32_t(i) * kBadgeCell + kBadgeCell / 2;
    ExpectRgb(picture, x, kBadgeDigitTop + kBadgeCellHeight / 2, ((cell + 1) * 255 + 15) / 31, 4, 0);
  }
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
