// Guidance over the synthetic city with its maps written and the map,
// picture and POI (road names) modules started: the writer's junction picture
// set in the 800 x 480 colour set and on the highway exit's sign, guidance's
// junction views hooked in.
#pragma once

#include "guide/map_views.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/junction_pictures.h"
#include "modules/icon.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "views_fixture.h"

namespace guideviews {

constexpr int32_t kIconSet = 2;
constexpr const char* kIconSetFolder = "resc800_480";
constexpr int kHighwayKind = 0;

// The city with its maps, the writer's junction pictures in the 800 x 480
// colour set and on the highway exit's sign, the map and picture modules
// started and guidance's junction views hooked in.
class MappedDrive : public ViewedDrive {
 protected:
  void SetUp() override {
    ViewedDrive::SetUp();
    ASSERT_TRUE(mapwriter::AddExitJunctionPictures(&guide_));
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
    mapwriter::WriteCityRoot(root_, city_, maps_);
    mapwriter::WriteJunctionPictures(root_, kIconSetFolder, kIconSet);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
    ASSERT_EQ(ICON_Init(root_.path().c_str(), kIconSet), 1);
    ASSERT_EQ(POI_Init(root_.path().c_str(), nullptr, 0, 0, -1), 1);  // the road names
    guide::State()->SetJunctionViewHooks(guide::ZoomViewHooks());
  }
  void TearDown() override {
    ViewedDrive::TearDown();  // drops the open view
    POI_Uninit();
    ICON_Release();
    MAP_Release();
  }
  // Off the highway at the exit, north up the street.
  guidetest::RoutePtr OffTheHighway() {
    const mapwriter::CityRoad& highway = Road(116.26, 39.838, 116.29, 39.838);
    const mapwriter::CityRoad& street = Road(116.29, 39.85, 116.29, 39.88);
    return Plan(kHighwayKind, {On(highway, 0, 0.3), On(street, 0, 0.5)});
  }
};

}  // namespace guideviews
