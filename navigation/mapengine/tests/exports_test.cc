// The shipped library: only the MEK_ interface is visible, the modules answer
// over an empty data root as modules with nothing loaded, and no allocation
// failure leaves it as an exception.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dynsyms/dynsyms.h"
#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_sim.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/formats.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/synthetic_city.h"
#include "failalloc/failalloc.h"

namespace {

using failalloc::Refuse;
using failalloc::Stop;

// The names the modules list in their exports.txt.
std::set<std::string> ListedExports() {
  std::set<std::string> names;
  std::ifstream in(MAPENGINE_EXPORTS_FILE);
  for (std::string name; std::getline(in, name);) {
    if (!name.empty()) names.insert(name);
  }
  return names;
}

// Every case starts from a stopped engine with the last-error word at 0, as
// at load, whatever the cases before it left. The word is cleared the one way
// the exports offer: guidance's re-route preparation, on an engine started
// over an empty root.
class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MEK_Release();
    mapwriter::DataRoot empty;
    ASSERT_EQ(MEK_Initialize(empty.path().c_str(), (empty / "poi/").c_str(), (empty / "user/").c_str()), 1);
    ASSERT_EQ(MEK_PrepareRecalculate(), 1);
    MEK_Release();
    ASSERT_EQ(MEK_GetLastError(), 0u);
  }
};

TEST_F(ExportsTest, ExactlyTheListedMekFunctionsAreExported) {
  std::set<std::string> expected = ListedExports();
  ASSERT_EQ(expected.count("MEK_Initialize"), 1u);
  ASSERT_EQ(expected.count("MEK_GetAdareaInfo"), 1u);  // the POI module's list
  ASSERT_EQ(expected.count("MEK_GetDataByMeshNo"), 1u);  // the map module's list
  ASSERT_EQ(expected.count("MEK_GetBindRoad"), 1u);
  EXPECT_EQ(dynsyms::DefinedNames(MAPENGINE_LIBRARY), expected);

  void* self = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(self, nullptr);
  for (const std::string& name : ListedExports()) EXPECT_NE(dlsym(self, name.c_str()), nullptr) << name;
  for (const char* name : {"COMM_Init", "COMM_Uncompress", "MAP_Init", "VIEW_GetMainMapObject",
                           "COMM_TraceModuleCall", "_Z20COMM_TraceModuleCallPKc",
                           "_Z16COMM_CalcDistanceiiii", "_Z8MAP_Initv", "_Z8MAP_InitPKc",
                           "_ZN7mapdata8MapStateEv", "_Z19MAP_FreeAllMeshDatav", "MAP_BindRoadsForPoints",
                           "_Z22MAP_BindRoadsForPointsP14tagMEKBINDROADPK15tagMEKBINDPOINTi"}) {
    EXPECT_EQ(dlsym(self, name), nullptr) << name;
  }
  dlclose(self);
}

TEST_F(ExportsTest, ModulesAnswerOverAnEmptyDataRoot) {
  mapwriter::DataRoot root;
  EXPECT_EQ(MEK_Initialize(root.path().c_str(), (root / "poi/").c_str(), (root / "user/").c_str()), 1);
  // The common cell takes the text mode, and guidance, the last to answer.
  EXPECT_EQ(MEK_SetParam(34, 1), 1);
  EXPECT_EQ(MEK_GetParam(34), 1);
  EXPECT_EQ(MEK_GetParam(0), 480 | 272 << 16);  // the map module is built
  EXPECT_EQ(MEK_GetParam(21), 0);    // the route module is built: plan kind 0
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
  EXPECT_EQ(MEK_Simulating(nullptr, 0), 0);
  MEK_Release();
}

TEST_F(ExportsTest, CommonServicesOverAWriterMadeRoot) {
  mapwriter::DataRoot root;
  mapwriter::MapDatInfo info;
  info.versionText = "6.2.2011.0007";
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::WriteSyntheticCity(root, city, info);
  mapwriter::WriteRouteNetwork(root, mapwriter::MakeRouteNetwork(mapwriter::MakeCityMaps(city), city.areaFolder), 6);
  mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet(), "poi/");
  root.MakeFolder("user");  // the user data module keeps its files there
  MEK_Initialize(root.path().c_str(), (root / "poi/").c_str(), (root / "user/").c_str());
  EXPECT_EQ(MEK_SetCurAdarea(310100), 1);
  const std::vector<uint16_t> name =
      mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet()).Encode("徐汇区");
  char text[16];
  EXPECT_EQ(MEK_GetTextByIndex(name.data(), static_cast<int>(name.size()), text, sizeof text), 6);
  EXPECT_EQ(std::string(text), mapwriter::Gbk("徐汇区"));
  EXPECT_EQ(MEK_GetNaviDataStatus(nullptr), 0x1000 | 0x10 | 0x20 | 0x40 | 0x80);  // 0x80: route network
  tagMEKDATAINFO data{};
  ASSERT_EQ(MEK_GetVersion(root.path().c_str(), &data), 1);
  EXPECT_STREQ(data.dataVersion.text, "V 6.2.2011.0007");
  EXPECT_EQ(MEK_GetLastError(), 0u);
  MEK_Release();
  EXPECT_EQ(MEK_GetNaviDataStatus(nullptr), 0);
}

TEST_F(ExportsTest, MapDataThroughTheShippedLibrary) {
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

// Road queries through the shipped library: names decode through the POI
// dictionary of the same root, and text buffers are cut to the caller's size.
TEST_F(ExportsTest, RoadQueriesThroughTheShippedLibrary) {
  mapwriter::DataRoot root;
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::WriteCityRoot(root, city, mapwriter::MakeCityMaps(city));
  ASSERT_EQ(MEK_Initialize(root.path().c_str(), root.path().c_str(), (root / "user/").c_str()), 1);
  tagMEKBINDROAD* roads = nullptr;
  ASSERT_EQ(MEK_GetNearestRoad(500, &roads, 116310000, 39850200, 1), 1);
  EXPECT_EQ(std::string(roads[0].name), mapwriter::Gbk("南京路"));
  EXPECT_LE(roads[0].distance, 23);
  ASSERT_EQ(MEK_GetBindRoad(&roads, 116310000, 39850200, -1), 4);
  EXPECT_EQ(std::string(roads[0].name), mapwriter::Gbk("南京路"));
  tagMEKBINDROADINFO infos[8];
  EXPECT_EQ(MEK_GetBindRoadInfoEx(infos, 8), 1);  // the others lie 1 km and more away
  MEK_Release();
}

// A thread's first road searches with the C allocator refusing every block
// from the k-th on, k = 0, 1, ... until a search asks for no more: the room a
// search keeps between calls takes nothing from the C library on a new thread
// (a thread-local object with a destructor would have it register that
// destructor, and the C library ends the process when it cannot). Each search
// answers its road or its failure answer, and the thread's next search, with
// the memory back, the road.
TEST_F(ExportsTest, AThreadsFirstRoadSearchesShortOfMemoryAnswerAndTheProcessGoesOn) {
  mapwriter::DataRoot root;
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::WriteCityRoot(root, city, mapwriter::MakeCityMaps(city));
  ASSERT_EQ(MEK_Initialize(root.path().c_str(), root.path().c_str(), (root / "user/").c_str()), 1);
  struct Answer {
    int answer = -1;
    std::string road;
  };
  const auto nearest = [] {
    tagMEKBINDROAD* roads = nullptr;
    Answer a{MEK_GetNearestRoad(500, &roads, 116310000, 39850200, 1), ""};
    if (a.answer > 0 && roads != nullptr) a.road = roads[0].name;
    return a;
  };
  const auto bound = [] {
    tagMEKBINDROAD* roads = nullptr;
    Answer a{MEK_GetBindRoad(&roads, 116310000, 39850200, -1), ""};
    if (a.answer > 0 && roads != nullptr) a.road = roads[0].name;
    return a;
  };
  constexpr int kOneRoad = 1, kBoundRoads = 4, kFailed = 0;
  const std::string road = mapwriter::Gbk("南京路");
  ASSERT_EQ(nearest().answer, kOneRoad) << "the first thread's search, a room made";
  ASSERT_EQ(bound().answer, kBoundRoads);
  // Each attempt on a thread of its own, so that each search is its thread's first.
  for (const auto& [search, answered] : {std::pair{+nearest, kOneRoad}, std::pair{+bound, kBoundRoads}}) {
    for (long k = 0;; ++k) {
      SCOPED_TRACE(answered == kOneRoad ? "nearest road" : "bound road");
      SCOPED_TRACE(k);
      Answer shortOfMemory, next;
      long refused = 0;
      std::thread thread([&, search = search] {
        failalloc::Refuse(k, failalloc::Mode::kFromThenOn, failalloc::kCAllocator);
        shortOfMemory = search();
        refused = Stop();
        next = search();
      });
      thread.join();
      if (shortOfMemory.answer != kFailed) {
        EXPECT_EQ(shortOfMemory.answer, answered);
        EXPECT_EQ(shortOfMemory.road, road);
      }
      EXPECT_EQ(next.answer, answered);
      EXPECT_EQ(next.road, road);
      if (refused == 0 || HasFailure()) break;
    }
  }
  MEK_Release();
}

// The view objects of the main map object over the city, through the
// shipped library: lines and point labels at a street scale; a 2D object has
// no world points.
TEST_F(ExportsTest, ViewObjectsThroughTheShippedLibrary) {
  mapwriter::DataRoot root;
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
  mapwriter::CityViewObjects objects = mapwriter::MakeCityViewObjects();
  mapwriter::AddCityViewObjects(maps, &objects);
  mapwriter::WriteCityRoot(root, city, maps);
  ASSERT_EQ(MEK_Initialize(root.path().c_str(), root.path().c_str(), (root / "user/").c_str()), 1);
  tagMEKMAPOBJECT* view = MEK_GetViewMapObject(0, 1);
  MEK_SetMapViewParam(0, 480 | 272 << 16, view);
  MEK_MoveMap(view, 1, 116345000, 39896000);
  ASSERT_EQ(MEK_ZoomMap(view, 9), 1);
  const int32_t sizes[3] = {18, 18, 16};
  EXPECT_EQ(MEK_SetFontSize(sizes, 3), 1);
  const int32_t types[1] = {122800};
  EXPECT_EQ(MEK_SetUserPOITypes(0, types), 1);
  EXPECT_EQ(MEK_SetSpecialPoi(1, types), 1);
  const void* list = nullptr;
  EXPECT_GT(MEK_GetLineObject(&list, view), 0);
  tagMEKLABELOBJECT* labels = nullptr;
  const int count = MEK_GetPointObject(&labels, view);
  ASSERT_GT(count, 0);
  bool gas = false;
  for (int i = 0; i < count; ++i) gas = gas || std::string(labels[i].text) == mapwriter::Gbk("加油站");
  EXPECT_TRUE(gas);
  EXPECT_EQ(MEK_GetWorldPointObj(&labels, view), 0);
  tagMEKARROWOBJECT* arrows = nullptr;
  EXPECT_EQ(MEK_GetArrowObject(&arrows, view), 0);  // no one-way road of classes 10-14
  MEK_Release();
}

// The synthetic city's maps and both POI sets, as a start-up reads them.
void WriteStartUpData(const mapwriter::DataRoot& root) {
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::WriteSyntheticCity(root, city);  // data version 6: positions biased by 6
  mapwriter::WriteCityMaps(root, city, mapwriter::MakeCityMaps(city), 6);
  mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet());
  mapwriter::WritePoiData(root, mapwriter::SyntheticUserPoiSet(), "user/");
}

// Every allocation of a start-up fails once in turn: the call answers, the
// module that ran out stops, the others run. A case takes every
// kStartUpShares-th allocation from its own first one, so the program's
// shards share out the start-ups.
constexpr int kStartUpShares = 8;

class FailingStartUp : public ExportsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailingStartUp, EachAllocationOfItsShareFailsInTurn) {
  mapwriter::DataRoot root;
  WriteStartUpData(root);
  const std::string user = root / "user/";
  bool failed = true;
  for (long n = GetParam(); failed; n += kStartUpShares) {
    Refuse(n);
    const int started = MEK_Initialize(root.path().c_str(), root.path().c_str(), user.c_str());
    failed = Stop();
    ASSERT_EQ(started, 1) << n;
    if (MEK_GetAdmincode(116300000, 39950000) == 0) {
      EXPECT_TRUE(failed) << n;
    }
    MEK_SetCurAdarea(310101);
    MEK_Release();
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, FailingStartUp, ::testing::Range(0, kStartUpShares));

// The map module that runs out at start-up says so (without the common
// context nothing is said).
TEST_F(ExportsTest, TheMapModuleThatRunsOutAtStartUpSaysSo) {
  mapwriter::DataRoot root;
  WriteStartUpData(root);
  const std::string user = root / "user/";
  bool failed = true, mapStopped = false;
  for (long n = 0; failed && !mapStopped; ++n) {
    Refuse(n);
    MEK_Initialize(root.path().c_str(), root.path().c_str(), user.c_str());
    failed = Stop();
    mapStopped = MEK_GetAdmincode(116300000, 39950000) == 0 && MEK_GetLastError() == 0x1010000u;
    MEK_Release();
  }
  EXPECT_TRUE(mapStopped);
}

// A text mode switch rereads the POI tables: running out half way closes
// the POI data, whose answers are then empty, never half switched.
TEST_F(ExportsTest, TextModeSwitchSurvivesEachFailingAllocation) {
  mapwriter::DataRoot root;
  WriteStartUpData(root);
  const std::string user = root / "user/";
  bool failed = true;
  for (long n = 0; failed; ++n) {
    MEK_POI_Init(root.path().c_str(), root.path().c_str(), user.c_str());
    Refuse(n);
    MEK_SetParam(34, 2);
    failed = Stop();
    if (!failed) {
      EXPECT_EQ(MEK_GetParam(34), 2);
    }
    const int selected = MEK_SetCurAdarea(310101);
    EXPECT_TRUE(selected == 1 || (failed && MEK_GetLastError() == 0x6010000u)) << n;
    MEK_POI_Uninit();
  }
}

// A mesh whose load runs out of memory fails alone with the map module's
// memory code; the cache loads it again afterwards.
TEST_F(ExportsTest, AMeshLoadThatRunsOutOfMemoryFailsWithTheMemoryCode) {
  mapwriter::DataRoot root;
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::WriteSyntheticCity(root, city);  // data version 6: positions biased by 6
  mapwriter::WriteCityMaps(root, city, mapwriter::MakeCityMaps(city), 6);
  MEK_Initialize(root.path().c_str(), (root / "poi/").c_str(), (root / "user/").c_str());
  bool failed = true;
  for (long n = 0; failed; ++n) {
    ASSERT_EQ(MEK_MAP_FreeAllMeshData(), 1);
    Refuse(n);
    const int32_t code = MEK_GetAdmincode(116300000, 39950000);
    failed = Stop();
    if (failed) {
      EXPECT_EQ(MEK_GetLastError(), 0x1010000u) << n;
    } else {
      EXPECT_EQ(code, 110101) << n;
    }
  }
  MEK_Release();
}

}  // namespace
