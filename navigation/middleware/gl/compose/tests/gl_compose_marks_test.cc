// The GL ES main map through the view's frame exports (QZMID_PreDrawMap,
// QZMID_DrawMap) with the GL flag set over the writer's traffic city: a
// street jammed by writer-made traffic data in the jammed colour and the car
// mark on the car's point, on the flat map and on the 2.5D ground, read back
// from the 800 x 480 pbuffer (PNGs under <build>/frames/draw3d/). The
// reference points are the writer's geometry converted by the engine.
#include "frametest/city_route.h"
#include "frametest/compose_traffic.h"
#include "gl_compose_city_fixture.h"
#include "mapengine/mapengine_map.h"

namespace gltest {
namespace {

using frametest::Deg;
using painttest::kJammed;

constexpr uint16_t kJammedLocation = 1002;

class GlComposeMarksTest : public GlComposeCityTest {
 protected:
  void SetUp() override {
    GlComposeCityTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(SetLiveFlag(midcfg::kTmcFlag, 1));
    ASSERT_NO_FATAL_FAILURE(frametest::JamLocation(kJammedLocation));
    SetSetting(35, 1);  // traffic shown
  }
  // The jammed street's middle, looked at from the level, the car the
  // offset north-west of it.
  mapwriter::Point LookAtJam(int32_t level, int32_t carOffset) {
    const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
    const mapwriter::Point middle{(street.points.front().x + street.points.back().x) / 2, street.points.front().y};
    Look(middle.x, middle.y, level);
    SetParam(0x403, level);
    StoreCar(middle.x - carOffset, middle.y + carOffset);
    return middle;
  }
  // The jam across the street's middle and the car mark on the car's point,
  // where the engine puts them.
  void ExpectJamAndCar(const mapwriter::Point& middle) {
    jam_ = Screen(middle.x, middle.y);
    ASSERT_TRUE(OnScreen(jam_)) << jam_.x << "," << jam_.y;
    EXPECT_GT(Column(jam_, 8, kJammed), 0) << jam_.x << "," << jam_.y;
    carScreen_ = Screen(car_.x, car_.y);
    ASSERT_TRUE(OnScreen(carScreen_)) << carScreen_.x << "," << carScreen_.y;
    ExpectCarOn(carScreen_);
  }

  MidRasterPoint jam_{};
  MidRasterPoint carScreen_{};
};

// The flat map: the jammed street across its middle in the jammed colour,
// the car mark on the car's point; with traffic hidden no jam is drawn.
TEST_F(GlComposeMarksTest, FlatMapShowsTheJamAndTheCar) {
  const mapwriter::Point middle = LookAtJam(7, Deg(0.002));
  ASSERT_NO_FATAL_FAILURE(DrawMain("compose_main_car_and_jam"));
  ASSERT_NO_FATAL_FAILURE(ExpectJamAndCar(middle));

  SetSetting(35, 0);
  ASSERT_NO_FATAL_FAILURE(DrawMain("compose_main_car_no_traffic"));
  EXPECT_EQ(Column(jam_, 8, kJammed), 0);
  ExpectCarOn(carScreen_);
}

// Map mode 2 at level 11, the city without 3D data: the jam lies on the 2.5D
// ground where the engine's perspective puts the street, the car mark on the
// car's projected point.
TEST_F(GlComposeMarksTest, GroundShowsTheJamAndTheCar) {
  ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
  SetParam(0x400, 2);
  const mapwriter::Point middle = LookAtJam(11, Deg(0.0002));
  ASSERT_NO_FATAL_FAILURE(DrawMain("compose_ground_car_and_jam"));
  ASSERT_EQ(view_->mapMode, 2);
  ExpectJamAndCar(middle);
}

}  // namespace
}  // namespace gltest
