// The host moving the car onto a road over the real engine, the writer's
// city and the real journey: the journey's start takes the engine's binding
// of the car on that road, and a road the engine cannot bind changes nothing.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "guide_city.h"
#include "guidemid/midview_exports.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "opened_view.h"

namespace {

// Just east of the north-south road at 116.29 E, between 39.94 and 39.97 N.
constexpr double kCarX = 116.2903, kCarY = 39.955;
constexpr double kRoadX = 116.29;

class CarRoadTest : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    view_ = std::make_unique<OpenedView>();
    tagMEKLOCINFO car{};
    car.x = Deg(kCarX);
    car.y = Deg(kCarY);
    MidView_StoreCarPosition(&car);
    // Positioning outlives the engine's restarts: start it afresh, so that it
    // asks for the roads around the car again.
    MEK_LOC_Init(nullptr, nullptr);
    const tagMEKCARPOS place = {car.x, car.y, 0, 0};
    ASSERT_EQ(MEK_LOC_SetCarPos(&place), 1);  // positioning where the view has the car
    // The roads around it when positioning asks for them, as the map part
    // hands them over.
    int32_t x = 0, y = 0, radius = 0;
    if (MEK_LOC_IsNeedPacketData(&x, &y, &radius) == 0) return;
    tagMEKMAPLINEPACKET* packet = nullptr;
    ASSERT_EQ(MEK_GetMapLine(radius, x, y, &packet), 1);
    ASSERT_EQ(MEK_LOC_PacketDataFromMap(x, y, packet), 1);
  }
  void TearDown() override {
    view_.reset();
    GuideCity::TearDown();
  }
  // The country-wide id of the writer's road at 116.29 E that passes the car.
  int32_t RoadPastTheCar() const {
    for (const mapwriter::CityRoad& road : maps_.roads) {
      const mapwriter::Point a = road.points.front(), b = road.points.back();
      const bool alongX = std::abs(a.x - Deg(kRoadX)) <= 8 && std::abs(b.x - Deg(kRoadX)) <= 8;
      if (road.listA && alongX && std::min(a.y, b.y) < Deg(kCarY) && std::max(a.y, b.y) > Deg(kCarY)) {
        return road.countryId;
      }
    }
    return 0;
  }

  std::unique_ptr<OpenedView> view_;
};

TEST_F(CarRoadTest, TheJourneyStartTakesTheCarsBindingOnTheChosenRoad) {
  const int32_t road = RoadPastTheCar();
  ASSERT_GT(road, 0);
  ASSERT_EQ(QZMID_ChangeCarRoad(road), 0);
  MidJourneyStore* store = nullptr;
  ASSERT_EQ(QZMID_GetJourneyBindRoadInfo(&store, nullptr), 0);
  const tagMEKBINDROAD& start = store->roads[0];
  EXPECT_EQ(start.chinaRoadId, road);
  EXPECT_GT(start.meshNo, 0);
  // The car's foot on the road: due west of it.
  EXPECT_LE(std::abs(start.nearestX - Deg(kRoadX)), 8);
  EXPECT_LE(std::abs(start.nearestY - Deg(kCarY)), 8);
  tagMEKLOCINFO now{};
  MEK_LOC_GetLocInfo(&now);
  EXPECT_LE(std::abs(now.x - Deg(kRoadX)), 8) << "positioning holds the car on the road";
}

TEST_F(CarRoadTest, ARoadTheEngineCannotBindLeavesTheJourneyAsItWas) {
  const tagQPOI start = Poi(kCarX, kCarY);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  MidJourneyStore* store = nullptr;
  ASSERT_EQ(QZMID_GetJourneyBindRoadInfo(&store, nullptr), 0);
  const tagMEKBINDROAD before = store->roads[0];
  EXPECT_EQ(QZMID_ChangeCarRoad(0x7fff0000), -1);
  EXPECT_EQ(std::memcmp(&store->roads[0], &before, sizeof before), 0);
}

}  // namespace
