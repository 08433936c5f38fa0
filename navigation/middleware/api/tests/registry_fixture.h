// A started map engine (the real one, its modules not built yet standing in
// as recording doubles) over a small data root, and reset middleware doubles.
#pragma once

#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "guidemid/midcfg.h"
#include "mapengine/mapengine.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "midtest/doubles.h"

class StartedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WritePoiData(data_, mapwriter::SyntheticPoiSet(), "poi/");
    mapwriter::WritePoiData(data_, mapwriter::SyntheticUserPoiSet(), "user/");
    ASSERT_EQ(MEK_Initialize(data_.path().c_str(), (data_ / "poi/").c_str(), (data_ / "user/").c_str()), 1);
    midtest::Reset();
  }
  // The configuration a case loaded and the registry words it set go with
  // the engine, so the next case starts as a fresh run does.
  void TearDown() override {
    MidCfg_Unload();
    std::memset(MidCfg_LiveBlock(), 0, kMidValueBlockSize);  // as before the first load
    MEK_Release();
  }

  mapwriter::DataRoot data_;
};
