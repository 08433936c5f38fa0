// What the start-up tests share: a writer-made map data root with POI and
// user data, a Qconfig.dat naming it and the resource folder, and in that
// folder the map part's resources (startup_root.h) with one optional gauge
// picture besides the required ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guidemid/midcfg.h"
#include "guidemid/midstartup.h"
#include "guidemid/midview.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "settings_fixture.h"
#include "startup_root.h"

namespace startuptest {

class StartupRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WritePoiData(data_, mapwriter::SyntheticPoiSet(), "poi/");
    mapwriter::WritePoiData(data_, mapwriter::SyntheticUserPoiSet(), "user/");
    files_.MakeFolder("Config");
    files_.WriteDat(Dat(data_.path()));
    std::vector<uint32_t> pictures = RequiredPictures();
    pictures.push_back(kGauge);
    WriteResources(files_.HostPath("res/"), pictures);
    midtest::Reset();
  }
  void TearDown() override {
    QZMID_Cleanup();
    MidView_Close();
  }

  void WritePack(const std::vector<uint32_t>& ids) const {
    files_.Write("res/QResource.dat", mapwriter::IconPackBytes(Pack(ids)));
  }

  mapwriter::QconfigDat Dat(const std::string& mapData, int32_t variant = 0, int32_t gl = 0) const {
    mapwriter::QconfigDat dat;
    dat.userFields = {{8000, 4, "Language", 0}};
    dat.values.SetText(midcfg::kMapDataPath, mapData);
    dat.values.SetText(midcfg::kPoiDataPath, data_ / "poi/");
    dat.values.SetText(midcfg::kUserDataPath, data_ / "user/");
    dat.values.SetI32(midcfg::kTmcFlag, 1);
    dat.values.SetI32(8000, 1);
    dat.values.SetI32(7904, 9);  // engine parameter 8
    dat.values.SetText(midcfg::kResPath, "/sdcard/navi/res/");
    dat.values.SetI32(midcfg::kProductVariant, variant);
    dat.values.SetI32(kGlFlag, gl);
    SetLayout(&dat.values);
    return dat;
  }

  mapwriter::DataRoot data_;
  SettingsFiles files_;
};

}  // namespace startuptest
