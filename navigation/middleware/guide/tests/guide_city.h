// The map engine started over the whole synthetic city (maps, POI names,
// route network and guidance data), with the middleware's data path pointing
// at it; the journey and guidance cleaned up after each test. Each test
// starts from a configuration of its own (none is written there, so every
// setting starts at zero) and leaves positioning cleaned up: what one test
// sets or holds is not seen by the next.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "guidemid/midcfg.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc.h"
#include "guidemid/midlog.h"
#include "guidemid/midparam.h"
#include "mapengine/mapengine.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/synthetic_city.h"
#include "midtest/doubles.h"

class GuideCity : public ::testing::Test {
 protected:
  static constexpr int32_t kDataBias = 6;

  void SetUp() override {
    ASSERT_EQ(MidCfg_Load(root_.path().c_str()), 0);
    mapwriter::WriteCityRoot(root_, city_, maps_);
    const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
    mapwriter::WriteRouteNetwork(root_, plan, kDataBias);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    WriteGuideRecords(plan, names);
    std::filesystem::create_directories(root_.path() + "/user");  // avoid roads and tracks are saved there
    ASSERT_EQ(MEK_Initialize(root_.path().c_str(), root_.path().c_str(), (root_ / "user/").c_str()), 1);
    std::snprintf(MidCfg_GetDataPath(), kMidPathSize, "%s", root_.path().c_str());
    midtest::Reset();
    const int32_t on = 1;  // spoken guidance, as the configuration sets it
    MidParam_Set(kMidParamSpokenGuidance, &on);
    MidJourney_Reset();
    MidGuide_Reset();
  }
  // The network's guidance records; a fixture may write others.
  virtual void WriteGuideRecords(const mapwriter::RouteNetworkPlan& plan, const mapwriter::PoiDictionary& names) {
    mapwriter::WriteNetworkGuideData(root_, maps_, plan, &names);
  }
  void TearDown() override {
    MidGuide_Cleanup();
    MidJourney_Cleanup();
    MEK_Release();
    MidLoc_ResetState();
    MidCfg_Unload();
  }

  // The route from the road at 116.29 E (39.955 N) to the one at 116.33 E
  // (39.962 N), north, east along 39.97 N and south: calculated and held by
  // the route slots; its handle. With guided, guidance runs on it.
  int PlanCityRoute(bool guided = false) { return PlanRoute(Poi(116.29, 39.955), Poi(116.33, 39.962), guided); }

  // The route from one point to another, held by the route slots; its handle.
  // With guided, guidance runs on it.
  int PlanRoute(const tagQPOI& start, const tagQPOI& end, bool guided) {
    EXPECT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
    EXPECT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
    int route = 0, count = 0;
    EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
    EXPECT_EQ(QZMID_AddGuideRoute(route), 0);
    if (guided) {
      EXPECT_EQ(QZMID_GuideTheRoute(route), 0);
      EXPECT_EQ(QZMID_StartGuidance(), 0);
    }
    return route;
  }

  static int32_t Deg(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1e6)); }
  static tagQPOI Poi(double x, double y, const char* name = "") {
    tagQPOI poi{};
    poi.x = Deg(x);
    poi.y = Deg(y);
    std::snprintf(poi.firstText, sizeof poi.firstText, "%s", name);
    return poi;
  }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  mapwriter::DataRoot root_;
};
