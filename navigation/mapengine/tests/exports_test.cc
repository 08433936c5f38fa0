// The shipped library: only the MEK_ interface is visible, and the modules not
// built yet answer as modules that never started.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/formats.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/synthetic_city.h"

namespace {

TEST(ExportsTest, OnlyTheMekInterfaceIsExported) {
  void* self = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(self, nullptr);
  for (const char* name : {"MEK_Initialize", "MEK_SetParam", "MEK_GetMapCode4Trask", "MEK_Uncompress",
                           "MEK_GetViewMapObject", "MEK_SetMapMovieAngle", "MEK_StartSimulate",
                           "MEK_DAT_GetAdareaDirList", "MEK_GetAdmincode", "MEK_GetAdmincodeEx",
                           "MEK_MAP_FreeAllMeshData", "MEK_GetDataByMeshNo", "MEK_MAP_GetPointArrayArrival",
                           "MEK_GetMapDataInfo", "MEK_GetTextByIndex", "MEK_SetCurAdarea", "MEK_GetAdareaInfo",
                           "MEK_GetHasDBAdareaList", "MEK_GetAdareaInfoExChn"}) {
    EXPECT_NE(dlsym(self, name), nullptr) << name;
  }
  for (const char* name : {"COMM_Init", "COMM_Uncompress", "MAP_Init", "VIEW_GetMainMapObject",
                           "_Z16COMM_CalcDistanceiiii", "_Z8MAP_Initv", "_Z8MAP_InitPKc",
                           "_ZN7mapdata8MapStateEv", "_Z19MAP_FreeAllMeshDatav"}) {
    EXPECT_EQ(dlsym(self, name), nullptr) << name;
  }
  dlclose(self);
}

TEST(ExportsTest, ModulesNotBuiltAnswerAsNeverStarted) {
  mapwriter::DataRoot root;
  EXPECT_EQ(MEK_Initialize(root.path().c_str(), (root / "poi/").c_str(), (root / "user/").c_str()), 1);
  // The common cell takes the text mode; guidance, not built, does not.
  EXPECT_EQ(MEK_SetParam(34, 1), 0);
  EXPECT_EQ(MEK_GetParam(34), 1);
  EXPECT_EQ(MEK_GetParam(0), 480 | 272 << 16);  // the map module is built
  EXPECT_EQ(MEK_GetParam(21), -1);   // route module
  EXPECT_EQ(MEK_SetParam(18, 1), 1);  // simulation
  EXPECT_EQ(MEK_GetParam(18), 0);

  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  ASSERT_NE(main, nullptr);
  main->centerX = 116300000;
  tagMEKMAPOBJECT* view = MEK_GetViewMapObject(4, 1);
  EXPECT_NE(view, main);
  EXPECT_EQ(view->kind, 4);
  EXPECT_EQ(view->centerX, 116300000);
  main->centerX = 1;
  view = MEK_GetViewMapObject(5, 0);  // no copy: the fields stay as last copied
  EXPECT_EQ(view->kind, 5);
  EXPECT_EQ(view->centerX, 116300000);
  EXPECT_EQ(MEK_SetWebMode(), 0);
  EXPECT_EQ(MEK_StartSimulate(), 0);  // no guidance to restart
  MEK_Release();
}

TEST(ExportsTest, CommonServicesOverAWriterMadeRoot) {
  mapwriter::DataRoot root;
  mapwriter::MapDatInfo info;
  info.versionText = "6.2.2011.0007";
  mapwriter::WriteSyntheticCity(root, mapwriter::MakeSyntheticCity(), info);
  mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet(), "poi/");
  MEK_Initialize(root.path().c_str(), (root / "poi/").c_str(), (root / "user/").c_str());
  EXPECT_EQ(MEK_SetCurAdarea(310100), 1);
  const std::vector<uint16_t> name =
      mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet()).Encode("徐汇区");
  char text[16];
  EXPECT_EQ(MEK_GetTextByIndex(name.data(), static_cast<int>(name.size()), text, sizeof text), 6);
  EXPECT_EQ(std::string(text), mapwriter::Gbk("徐汇区"));
  EXPECT_EQ(MEK_GetNaviDataStatus(nullptr), 0x1000 | 0x10 | 0x20 | 0x40);
  tagMEKDATAINFO data{};
  ASSERT_EQ(MEK_GetVersion(root.path().c_str(), &data), 1);
  EXPECT_STREQ(data.dataVersion.text, "V 6.2.2011.0007");
  EXPECT_EQ(MEK_GetLastError(), 0u);
  MEK_Release();
  EXPECT_EQ(MEK_GetNaviDataStatus(nullptr), 0);
}

TEST(ExportsTest, MapDataThroughTheShippedLibrary) {
  mapwriter::DataRoot root;
  mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::WriteSyntheticCity(root, city);  // data version 6: positions biased by 6
  mapwriter::WriteCityMaps(root, city, mapwriter::MakeCityMaps(city), 6);
  MEK_Initialize(root.path().c_str(), (root / "poi/").c_str(), (root / "user/").c_str());
  EXPECT_EQ(MEK_GetAdmincode(116300000, 39950000), 110101);
  EXPECT_EQ(MEK_GetAdmincodeEx(116300000, 39950000, nullptr), 110100);
  EXPECT_EQ(MEK_MAP_FreeAllMeshData(), 1);
  EXPECT_EQ(MEK_GetAdmincode(116420000, 39880000), 110102);  // loaded again
  tagMEKAREADIR list[4] = {};
  EXPECT_EQ(MEK_DAT_GetAdareaDirList(root.path().c_str(), 110100, list, 4), 3);
  EXPECT_STREQ(list[0].path, "dbdata/c1101/");
  MEK_Release();
}

}  // namespace
