// The positioning diagnosis marks beside the car: the sensor fusion's
// position (wrapped here: the fusion itself is positioning's) and the raw
// position the host set, turned to their courses, on the software frame.
#include <cstdint>

#include "gtest/gtest.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midloc.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midutil.h"
#include "mapengine/mapengine.h"
#include "mapwriter/solid_picture.h"
#include "navi/bridge_records.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

constexpr uint16_t kSensorBody = 0x001F;
constexpr uint16_t kSensorNose = 0xF800;
constexpr uint16_t kRawBody = 0x07E0;
constexpr uint16_t kRawNose = 0xFFE0;
constexpr int32_t kSteps = 36;

tagQGPSDATA& SensorRecord() {
  static tagQGPSDATA record{};
  return record;
}

// A 4 x 12 picture pointing up: its top quarter in the nose colour.
mapwriter::PackPicture Pointer(uint32_t id, uint16_t body, uint16_t nose) {
  mapwriter::PackPicture picture = mapwriter::SolidPicture(id, 4, 12, body);
  for (int32_t i = 0; i < 4 * 3; ++i) picture.pixels[size_t(i)] = nose;
  return picture;
}

tagQGPSDATA Record(int32_t x, int32_t y, double course) {
  tagQGPSDATA gps{};
  gps.x = x;
  gps.y = y;
  gps.status = 'A';
  gps.course = course;
  return gps;
}

class DiagnosticMarks : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    pack.pictures = {Pointer(0xe010009, kSensorBody, kSensorNose), Pointer(0xe020009, kRawBody, kRawNose)};
    OpenPack(pack);
    savedSteps_ = MEK_GetParam(39);
    MEK_SetParam(39, kSteps);
    sensor_ = Screen(kCenterX - 1500, kCenterY);
    raw_ = Screen(kCenterX + 1500, kCenterY + 1000);
    ASSERT_GT(sensor_.x, 20);
    ASSERT_LT(sensor_.x + 20, raw_.x) << "the marks apart";
    SensorRecord() = Record(kCenterX - 1500, kCenterY, 0.0);  // north: upright
    QZMID_EnableO2(0);  // the host's record kept as it comes
    const tagQGPSDATA raw = Record(kCenterX + 1500, kCenterY + 1000, 90.0);  // east: lying on its side
    ASSERT_EQ(QZMID_SetOriginalGpsInfo(&raw), 0);
  }
  void TearDown() override {
    const tagQGPSDATA none{};
    QZMID_SetOriginalGpsInfo(&none);
    QZMID_EnableO2(1);
    SensorRecord() = tagQGPSDATA{};
    QZMID_SetDiagnoseMask(0xFF, 0);
    MEK_SetParam(39, savedSteps_);
    ClosePack();
    OverlayTest::TearDown();
  }
  int32_t Count(uint16_t a, uint16_t b) const {
    int32_t n = 0;
    for (int32_t y = 0; y < kFrameHeight; ++y) {
      for (int32_t x = 0; x < kFrameWidth; ++x) n += frame_.At(x, y) == a || frame_.At(x, y) == b;
    }
    return n;
  }

  intptr_t savedSteps_ = 0;
  MidRasterPoint sensor_{};
  MidRasterPoint raw_{};
};

TEST_F(DiagnosticMarks, BothPositionsTurnedToTheirCourses) {
  QZMID_SetDiagnoseMask(4, 1);
  MidIcon_DrawDiagnosticMarks(0, 0);
  frame_.SavePng(rastertest::FrameName());
  // The sensor mark upright on its point: the nose above.
  EXPECT_EQ(frame_.At(sensor_.x, sensor_.y - 5), kSensorNose);
  EXPECT_EQ(frame_.At(sensor_.x, sensor_.y + 4), kSensorBody);
  EXPECT_EQ(frame_.At(sensor_.x + 4, sensor_.y), kBackground);
  // The raw mark a quarter turn round: wide, not tall, its nose at one end.
  EXPECT_EQ(frame_.At(raw_.x, raw_.y - 5), kBackground);
  int32_t wide = 0;
  for (int32_t x = raw_.x - 10; x <= raw_.x + 10; ++x) wide += frame_.At(x, raw_.y) != kBackground;
  EXPECT_NEAR(wide, 12, 1);
  EXPECT_TRUE(frame_.At(raw_.x - 5, raw_.y) == kRawNose || frame_.At(raw_.x + 5, raw_.y) == kRawNose);
  EXPECT_EQ(Count(kSensorBody, kSensorNose), 48);
  EXPECT_NEAR(Count(kRawBody, kRawNose), 48, 4);
}

TEST_F(DiagnosticMarks, AskedForByTheMaskBitOrParameter0x415ForTheCarOnly) {
  struct Case {
    int mask;
    int32_t parameter;
    int32_t carMarkKind;
    bool drawn;
  };
  const Case cases[] = {
      {0, 0, 0, false}, {4, 0, 0, true},  {0, 1, 0, true},  {3, 0, 0, false},
      {0, 2, 0, false}, {4, 1, 1, false}, {0xFF, 0, 0, true},
  };
  for (const Case& c : cases) {
    QZMID_SetDiagnoseMask(0xFF, 0);
    QZMID_SetDiagnoseMask(c.mask, 1);
    SetParam(0x415, c.parameter);
    ClearFrame();
    MidIcon_DrawDiagnosticMarks(0, c.carMarkKind);
    EXPECT_EQ(Count(kSensorBody, kSensorNose) > 0, c.drawn) << c.mask << " " << c.parameter << " " << c.carMarkKind;
    EXPECT_EQ(Count(kRawBody, kRawNose) > 0, c.drawn) << c.mask << " " << c.parameter << " " << c.carMarkKind;
  }
}

TEST_F(DiagnosticMarks, ARawPositionOfZeroIsNotDrawn) {
  const tagQGPSDATA none{};
  ASSERT_EQ(QZMID_SetOriginalGpsInfo(&none), 0);
  SetParam(0x415, 1);
  MidIcon_DrawDiagnosticMarks(0, 0);
  EXPECT_EQ(Count(kSensorBody, kSensorNose), 48);
  EXPECT_EQ(Count(kRawBody, kRawNose), 0);
}

TEST_F(DiagnosticMarks, DrawnWithTheCarByTheCarMarkPainter) {
  SetParam(0x415, 1);
  SetParam(0x1105, 0);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, 9, -1, -1);  // the car off screen: the marks still come
  EXPECT_EQ(Count(kSensorBody, kSensorNose), 48);
  ClearFrame();
  SetParam(0x1105, 1);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, 9, -1, -1);
  EXPECT_EQ(Count(kSensorBody, kSensorNose), 0) << "not beside the walker";
}

}  // namespace
}  // namespace overlaytest

extern "C" void __wrap_MidLoc_GetSensorLocInfo(tagQGPSDATA* out) {
  if (out != nullptr) *out = overlaytest::SensorRecord();
}
