// Routes over the synthetic city guided through the MEK_ calls: the guidance
// state made and dropped around each test, and a drive with the route
// simulation's fixes that hands every fix's guidance info, prompt record and
// voice text to the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "guide/guidance.h"
#include "mapengine/mapengine_guide.h"
#include "modules/guide.h"
#include "route_fixture.h"
#include "sim/simulator.h"

namespace guidetest {

class GuidedCity : public CityRoutes {
 protected:
  void SetUp() override {
    CityRoutes::SetUp();
    ASSERT_TRUE(guide::CreateState());
  }
  void TearDown() override {
    MEK_StopGuide();
    guide::DropState();
    CityRoutes::TearDown();
  }
  // What a test sees of one fix; false ends the drive.
  using FixSeen = std::function<bool(const tagMEKGUIDEINFO&, const tagMEKVOICEPROMPT&, const std::string& text)>;
  // Starts guidance on `route` and drives it with the simulator (speed 2)
  // until arrival or until onFix says stop; then stops guidance. Simulated
  // fixes go to the guidance state marked as such (the engine would take
  // that from a running simulation); others through MEK_GUIDE_SetLocInfo.
  static void Drive(tagMEKROUTE* route, bool simulating, const FixSeen& onFix) {
    ASSERT_EQ(MEK_StartGuide(route), 1);
    sim::Simulator car;
    car.SetParam(sim::kParamSpeed, 2);
    car.Start(route->points, route->pointCount);
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    for (int step = 0; step < 20000; ++step) {
      tagMEKLOCINFO loc;
      if (car.Step(&loc) != 1) break;
      if (simulating) {
        guide::State()->SetSimulating(true);
        guide::State()->SetLocInfo(&loc, &gps);
      } else {
        MEK_GUIDE_SetLocInfo(&loc, &gps);
      }
      tagMEKGUIDEINFO info{};
      tagMEKVOICEPROMPT prompt{};
      char text[400] = {};
      EXPECT_EQ(MEK_GetNavigateInfo(&info, &prompt, text, sizeof text, 0), 1);
      if (!onFix(info, prompt, text) || info.maneuver == guide::kCodeArrived) break;
    }
    MEK_StopGuide();
  }
};

}  // namespace guidetest
