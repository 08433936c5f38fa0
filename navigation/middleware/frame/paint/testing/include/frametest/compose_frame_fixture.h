// What the whole-frame tests of the software and the GL ES frame set round
// their painters' world (a fixture with the view `view_`, the main map
// object `main_` and `SetParam`): the day half kept (no automatic day and
// night) and the full road style; afterwards the suspend parameter and the
// view's busy flags cleared. LookAt centres the main map on a map point at
// an engine scale level, with the level in the registry.
#pragma once

#include <cstdint>

#include "gtest/gtest.h"
#include "guidemid/midjourney.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"

namespace frametest {

template <typename World>
class ComposeFrameFixture : public World {
 protected:
  // Far from the city: the engine has nothing to draw there.
  static constexpr int32_t kNowhereX = 10000000;
  static constexpr int32_t kNowhereY = 10000000;

  void SetUp() override {
    World::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    this->view_->autoDayNight = 0;
    ASSERT_NE(MidView_SetSetting(kSettingRoadStyle, 1), -1);  // the full road style
  }
  void TearDown() override {
    const int32_t zero = 0;
    MidParam_Set(kParamSuspend, &zero);
    if (this->view_ != nullptr) this->view_->drawBusy = this->view_->preDrawBusy = 0;
    World::TearDown();
  }
  // The journey overview's places: the car at one map point, the
  // destination at another, the overview as large as the frame.
  void ChooseJourney(int32_t carX, int32_t carY, int32_t toX, int32_t toY, int32_t width, int32_t height) {
    tagMEKLOCINFO car{};
    car.x = carX;
    car.y = carY;
    MidView_StoreCarPosition(&car);
    MidJourney_Reset();
    MidJourney_RouteList()[kDestinationSlot].x = toX;
    MidJourney_RouteList()[kDestinationSlot].y = toY;
    this->view_->host.overviewWidth = width;
    this->view_->host.overviewHeight = height;
  }
  void LookAt(int32_t x, int32_t y, int32_t level) {
    MEK_MoveMap(this->main_, 1, x, y);
    ASSERT_EQ(MEK_ZoomMap(this->main_, level), 1);
    this->SetParam(kParamLevel, level);
  }

 private:
  static constexpr int32_t kSettingRoadStyle = 40;
  static constexpr MidParamId kParamSuspend = 2;
  static constexpr int32_t kDestinationSlot = 6;
  static constexpr MidParamId kParamLevel = 0x403;
};

}  // namespace frametest
