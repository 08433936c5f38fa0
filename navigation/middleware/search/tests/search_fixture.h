// A started map engine over writer-made POI and user data, restartable on the
// same folders (the favourites and areas live in them), with reset
// middleware doubles.
#pragma once

#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "midtest/doubles.h"
#include "navi/bridge_records.h"

class SearchEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WritePoiData(data_, mapwriter::SyntheticPoiSet(), "poi/");
    mapwriter::WritePoiData(data_, mapwriter::SyntheticUserPoiSet(), "user/");
    StartEngine();
    midtest::Reset();
  }
  void TearDown() override { MEK_Release(); }

  void StartEngine() {
    ASSERT_EQ(MEK_Initialize(data_.path().c_str(), (data_ / "poi/").c_str(), (data_ / "user/").c_str()), 1);
  }

  static tagQPOI Poi(int32_t x, int32_t y, const char* name) {
    tagQPOI poi{};
    poi.x = x;
    poi.y = y;
    std::strncpy(poi.firstText, name, sizeof poi.firstText - 1);
    return poi;
  }

  mapwriter::DataRoot data_;
};
