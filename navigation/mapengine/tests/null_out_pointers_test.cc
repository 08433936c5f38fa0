// The map module's exports that hand a result out through a pointer, given a
// null pointer, through the shipped library over the writer's city: each
// answers 0 (nothing handed over), where the same call with a real pointer
// answers its result.
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dynsyms/dynsyms.h"
#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_icon.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_m3d.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_rtic.h"
#include "mapengine/mapengine_sim.h"
#include "mapengine/mapengine_tur.h"
#include "mapengine/mapengine_ugc.h"
#include "mapengine/mapengine_user.h"
#include "mapengine/mapengine_view.h"
#include "mapengine/mapengine_wrn.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"

namespace {

// On 南京路 of the writer's city.
constexpr int32_t kRoadX = 116310000;
// The lookups by point below take this pair and no view. SetUp moves the view to another point
// (116345000, 39896000), so changing that move leaves their input as it is, while changing this
// pair can take the road away from under them.
constexpr int32_t kRoadY = 39850200;

// Each test gets its own fixture object, so the city is written and the engine started anew for
// each one. The MEK_ calls take no engine handle: the session is state of the process, opened by
// SetUp and closed by TearDown, and a test body may call exports only between the two.
class NullOutPointers : public ::testing::Test {
 protected:
  // The order matters: the data has to be on disk before the engine is pointed at it, and the
  // engine has to be running before it can give a view to set up. A failed ASSERT here makes gtest
  // skip the test body, so the bodies can rely on a started engine and on a view that took its
  // zoom.
  void SetUp() override {
    const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
    mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
    mapwriter::CityViewObjects objects = mapwriter::MakeCityViewObjects();
    // This comes before WriteCityRoot because that call is given the city and the maps but not
    // these objects: what they add to the written data has to be in the maps by then.
    mapwriter::AddCityViewObjects(maps, &objects);
    mapwriter::WriteCityRoot(root_, city, maps);
    // The same folder serves as both the first and the second path, and the user path lies below
    // it, so whatever the engine reads or writes by these paths stays inside the fixture's own
    // root. Any answer but 1 ends SetUp here, before a view is asked for.
    ASSERT_EQ(MEK_Initialize(root_.path().c_str(), root_.path().c_str(), (root_ / "user/").c_str()), 1);
    // The engine hands this pointer out and the fixture never frees it; it is used only until
    // MEK_Release in TearDown. Rows that take a view work on this one object, so a call that
    // changes it changes it for the rows that follow in the same test.
    view_ = MEK_GetViewMapObject(0, 1);
    // Two numbers travel in one argument. The shift binds tighter than the or, so this is 480 |
    // (272 << 16) = 480 + 17825792 = 17826272: 480 sits in the low 16 bits and 272 in the bits
    // above them.
    MEK_SetMapViewParam(0, 480 | 272 << 16, view_);
    MEK_MoveMap(view_, 1, 116345000, 39896000);
    // Of the view calls only this last one is checked. The rows that ask for area, line and point
    // objects need a view that shows part of the city, so a refused zoom stops the test here
    // instead of surfacing later as rows with no result.
    ASSERT_EQ(MEK_ZoomMap(view_, 9), 1);
  }
  // gtest runs this even when an ASSERT in SetUp has failed, so MEK_Release is also reached after
  // a start that did not answer 1. The members are destroyed only after TearDown returns, so root_
  // still exists while the engine shuts down.
  void TearDown() override { MEK_Release(); }

  // Made before SetUp runs and destroyed after TearDown, so it covers the whole engine session. It
  // has to stay a member: as a local of SetUp it would be gone before the test body made its first
  // call.
  mapwriter::DataRoot root_;
  // Null until SetUp has fetched the view. It is passed to the rows at the time of the call or of
  // building the table, both of which happen after SetUp.
  tagMEKMAPOBJECT* view_ = nullptr;
};

// One export checked from two sides. Both calls take the view, even for exports that have no use
// for it, so that one loop can run every row in the same way; lambdas that don't need it leave the
// parameter unnamed.
struct Row {
  // Everything up to the first space must be the exact name of the export, because the table test
  // cuts there and looks the rest up in the library. "MEK_GetRoadInfo kind" and "MEK_GetRoadInfo
  // form" both count as MEK_GetRoadInfo; the word after the space only tells the two rows apart in
  // a failure message.
  const char* name;
  // The call with a null out pointer, and (where the city gives a result
  // there) the same call with a real one.
  std::function<int(tagMEKMAPOBJECT*)> withNull;
  // Given as nullptr where the city has no result to show, which leaves the std::function empty.
  // The test must ask whether it is set before calling it, since calling an empty std::function
  // throws. A row that has it must get an answer above 0, so a plain 1 and a count both pass.
  std::function<int(tagMEKMAPOBJECT*)> withPointer;
};

// The exports whose result the city gives at the road: each row's call with
// a null out pointer, and the same call with a real one where it answers.
std::vector<Row> HandedOverRows(int32_t roadId) {
  // Static, so the row that uses it refers to this one array instead of carrying a copy, and the
  // array is still there when the row runs, which is after this function has returned.
  static const int32_t point[3] = {kRoadX, kRoadY, 0};
  // Building the table calls no export: each entry only stores lambdas, and those that need roadId
  // hold their own copy of it. That is why the table test can ask for the rows with roadId 0 and
  // no running engine, just to read their names.
  return {
      {"MEK_CalDistByCarInfo", [=](auto*) { return MEK_CalDistByCarInfo(kRoadX, kRoadY, roadId, 90, nullptr); },
       [=](auto*) {
         // A real place to write to, alive for this one call. The value that lands in it is not
         // looked at; the test judges the answer alone, here and in the other calls with a real
         // pointer.
         int32_t distance = 0;
         return MEK_CalDistByCarInfo(kRoadX, kRoadY, roadId, 90, &distance);
       }},
      {"MEK_GetAreaObject", [](auto* v) { return MEK_GetAreaObject(nullptr, v); },
       [](auto* v) {
         // The out argument is the address of this pointer, not the pointer itself. A real call
         // may therefore pass a pointer that holds null, while the null row passes no address at
         // all; only the latter is the case under test.
         const void* list = nullptr;
         return MEK_GetAreaObject(&list, v);
       }},
      {"MEK_GetLineObject", [](auto* v) { return MEK_GetLineObject(nullptr, v); },
       [](auto* v) {
         const void* list = nullptr;
         return MEK_GetLineObject(&list, v);
       }},
      {"MEK_GetWorldAreaObj", [](auto* v) { return MEK_GetWorldAreaObj(nullptr, v); }, nullptr},
      {"MEK_GetWorldLineObj", [](auto* v) { return MEK_GetWorldLineObj(nullptr, v); }, nullptr},
      {"MEK_GetPointObject", [](auto* v) { return MEK_GetPointObject(nullptr, v); },
       [](auto* v) {
         tagMEKLABELOBJECT* list = nullptr;
         return MEK_GetPointObject(&list, v);
       }},
      {"MEK_GetWorldPointObj", [](auto* v) { return MEK_GetWorldPointObj(nullptr, v); }, nullptr},
      {"MEK_GetArrowObject", [](auto* v) { return MEK_GetArrowObject(nullptr, v); }, nullptr},
      {"MEK_GetMapLine", [](auto*) { return MEK_GetMapLine(500, kRoadX, kRoadY, nullptr); },
       [](auto*) {
         tagMEKMAPLINEPACKET* packet = nullptr;
         return MEK_GetMapLine(500, kRoadX, kRoadY, &packet);
       }},
      {"MEK_GetBindRoad", [](auto*) { return MEK_GetBindRoad(nullptr, kRoadX, kRoadY, -1); },
       [](auto*) {
         tagMEKBINDROAD* found = nullptr;
         return MEK_GetBindRoad(&found, kRoadX, kRoadY, -1);
       }},
      {"MEK_GetNearestRoad", [](auto*) { return MEK_GetNearestRoad(500, nullptr, kRoadX, kRoadY, 1); },
       [](auto*) {
         tagMEKBINDROAD* found = nullptr;
         // The same arguments as the lookup that opens the first test, so this row is known to
         // have a road to find. The null row differs from it in the out pointer alone.
         return MEK_GetNearestRoad(500, &found, kRoadX, kRoadY, 1);
       }},
      {"MEK_GetNearestRoadEx", [](auto*) { return MEK_GetNearestRoadEx(500, nullptr, kRoadX, kRoadY, 1); },
       [](auto*) {
         tagMEKBINDROAD* found = nullptr;
         return MEK_GetNearestRoadEx(500, &found, kRoadX, kRoadY, 1);
       }},
      {"MEK_GetBindRoadbyName",
       [](auto*) { return MEK_GetBindRoadbyName(nullptr, kRoadX, kRoadY, 1, "\xC4\xCF\xBE\xA9\xC2\xB7"); },
       nullptr},
      {"MEK_GetRoadInfo kind", [=](auto*) {
         // This export has two out pointers, so it has two rows, each with one null and the other
         // real. With both null in a single row, a check of only one of them would be enough to
         // pass.
         int32_t form = 0;
         return MEK_GetRoadInfo(kRoadX, kRoadY, roadId, nullptr, &form);
       }, nullptr},
      {"MEK_GetRoadInfo form", [=](auto*) {
         // The mirror of the row above: kind is real here and form is null, so the 0 has to come
         // from the second pointer.
         int32_t kind = 0;
         return MEK_GetRoadInfo(kRoadX, kRoadY, roadId, &kind, nullptr);
       }, nullptr},
      {"MEK_GetBindRoadbyChinaId", [=](auto*) { return MEK_GetBindRoadbyChinaId(nullptr, kRoadX, kRoadY, -1, roadId); },
       nullptr},
      {"MEK_GetParallelRoad", [=](auto*) { return MEK_GetParallelRoad(point, nullptr); }, nullptr},
      {"MEK_GetBindRoadInfoEx", [](auto*) { return MEK_GetBindRoadInfoEx(nullptr, 8); }, nullptr},
      {"MEK_GetNearByInfo", [](auto*) { return MEK_GetNearByInfo(kRoadX, kRoadY, 0, nullptr); }, nullptr},
      {"MEK_GetMapDetailInfo", [](auto* v) { return MEK_GetMapDetailInfo(nullptr, v); }, nullptr},
      {"MEK_GetAvoidRoadInfo", [](auto*) {
         // Only the first of the three out pointers is null. The list and the count get real
         // places, so the answer 0 is down to the missing first one.
         tagMEKAVOIDLINE* lines = nullptr;
         int32_t count = 0;
         return MEK_GetAvoidRoadInfo(nullptr, &lines, &count, kRoadX, kRoadY);
       }, nullptr},
      {"MEK_GetCurRoadName", [=](auto*) { return MEK_GetCurRoadName(nullptr, 64, roadId); }, nullptr},
  };
}

// First finds a road at the chosen point, then builds the rows around its id and runs them in
// table order. All rows share one engine session, so what an earlier call leaves behind in the
// engine is there for the later ones.
TEST_F(NullOutPointers, AnswerNothingHandedOver) {
  tagMEKBINDROAD* roads = nullptr;
  // An ASSERT and not an EXPECT, because the next line reads roads[0]: without a road that read
  // would have nothing valid behind it. The answer has to be exactly 1 here, where the table's row
  // for the same export accepts anything above 0.
  ASSERT_EQ(MEK_GetNearestRoad(500, &roads, kRoadX, kRoadY, 1), 1);
  // The table is built once, before the first row runs, and the id is copied into the rows. Later
  // rows call MEK_GetNearestRoad again, but whatever that does to the records behind roads, the id
  // they were given stays the same.
  for (const Row& row : HandedOverRows(roads[0].chinaRoadId)) {
    // Neither expectation below says which export it is about; the trace adds the row's name to
    // any failure inside this pass of the loop.
    SCOPED_TRACE(row.name);
    if (row.withPointer) {
      // Run before the null call, this shows that the city does have a result for these very
      // arguments. Only then does the 0 below say something about the null pointer; without it, a
      // point with no data would answer 0 just as well.
      EXPECT_GT(row.withPointer(view_), 0) << "the city gives a result here";
    }
    // Exactly 0 is wanted, so a negative error code would fail too. As an EXPECT it lets the loop
    // go on, and one run reports every row that is off.
    EXPECT_EQ(row.withNull(view_), 0);
  }
}

// A zeroed room for the arguments a row does not give null: large enough
// for any record or list an export fills.
template <typename Pointer>
Pointer Room() {
  // Each Pointer type has its own static room of 1 << 16 = 65536 bytes. Two arguments of the same
  // type in one call therefore get the same address: in "MEK_WGSToQZ 1" the three int32_t* rooms
  // are one. That is enough here because only the answer is compared, but the rooms can't be used
  // to tell two outputs apart. The alignment of 16 lets the bytes stand in for records, pointers
  // and numbers alike.
  alignas(16) static unsigned char room[1 << 16];
  // Cleared on every request, so what one row's export wrote is not taken as input by the next
  // row. Arguments are all evaluated before the export is entered, so asking for the same room
  // twice in one call only clears it twice. Since room is an array and not a pointer, sizeof gives
  // the full 65536.
  std::memset(room, 0, sizeof room);
  // The storage is static, so the address stays valid after the call, but the next request for the
  // same type wipes the contents. Nothing that must last may be kept in a room.
  return reinterpret_cast<Pointer>(room);
}

// Unlike Row, this holds no counterpart with a real pointer: the expected answer is written down
// in the row. Each row makes one pointer null, so an export with three out pointers, such as
// MEK_TransfTo3dWor, has three rows.
struct FailureRow {
  // The place is counted from zero over all arguments, not just the pointers: "MEK_GetBMPBuf 4"
  // gives null as the fifth argument, after four zeros. As in Row, the table test reads the part
  // before the first space as the export's name.
  const char* name;  // the export and the place of its null argument
  // Takes no arguments: the view was copied into the lambda when the table was built. The answer
  // is widened to long so that exports with different return types fit one signature;
  // MEK_LOC_GetLocInfo, which returns a pointer, is turned into 0 for null and 1 for anything
  // else.
  std::function<long()> call;
  // Kept per row because the exports don't agree on one value. Most answer 0, but
  // MEK_GetNextCharSet and MEK_GetRoadShapePoint answer -1 and MEK_Uncompress -2, and the calls
  // for which the pointer is optional answer 1. Similar names are no guide:
  // MEK_GetAdareaNextCharSet answers 0.
  long failure;  // what the export answers for "nothing handed over"
};

// Every other export with an out pointer, given null for that pointer alone,
// with zeros and zeroed rooms for the rest. Codes, points and view as the
// city's start-up leaves them: several of these find their result there
// (the first province's point and status, its sub-areas, the category list,
// the user safety points, positioning's request) and answered it with
// nothing to hand it through. Optional outs answer what the call did: a
// gate picture freed (1 also for none), the safety module's own version
// given without the data version, safety points cleared without the
// remaining count.
std::vector<FailureRow> FailureRows(tagMEKMAPOBJECT* view) {
  // The casts spell out the parameter's type where a bare nullptr would fit any pointer, so a
  // changed type in a header shows up here as a compile error. Room is called inside the lambdas,
  // which means the rooms are cleared when a row runs and not when the table is built. A null view
  // is fine as long as the rows are only read for their names.
  return {
      {"MEK_DAT_GetAdareaDirList 2", [=] { return long(MEK_DAT_GetAdareaDirList(Room<const char*>(), 0, static_cast<tagMEKAREADIR*>(nullptr), 0)); }, 0},
      {"MEK_FreePoiGatePicBuf 0", [=] { return long(MEK_FreePoiGatePicBuf(static_cast<tagMEKPOIGATEPIC*>(nullptr))); }, 1},
      {"MEK_Get3DObjectBuf 1", [=] { return long(MEK_Get3DObjectBuf(0, static_cast<uint32_t*>(nullptr), Room<const uint8_t**>())); }, 0},
      {"MEK_Get3DObjectBuf 2", [=] { return long(MEK_Get3DObjectBuf(0, Room<uint32_t*>(), static_cast<const uint8_t**>(nullptr))); }, 0},
      {"MEK_GetAdareaAddedInfo 1", [=] { return long(MEK_GetAdareaAddedInfo(0, static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetAdareaCoordPoint 1", [=] { return long(MEK_GetAdareaCoordPoint(0, static_cast<int32_t*>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_GetAdareaCoordPoint 2", [=] { return long(MEK_GetAdareaCoordPoint(0, Room<int32_t*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetAdareaDataStatus 1", [=] { return long(MEK_GetAdareaDataStatus(0, static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetAdareaInfo 1", [=] { return long(MEK_GetAdareaInfo(0, static_cast<const tagMEKADAREAITEM**>(nullptr))); }, 0},
      {"MEK_GetAdareaInfoEx 1", [=] { return long(MEK_GetAdareaInfoEx(0, static_cast<tagMEKADAREA*>(nullptr))); }, 0},
      {"MEK_GetAdareaInfoExChn 1", [=] { return long(MEK_GetAdareaInfoExChn(0, static_cast<tagMEKADAREA*>(nullptr))); }, 0},
      {"MEK_GetAdareaNextCharSet 1", [=] { return long(MEK_GetAdareaNextCharSet(tagMEKSEARCHCOND{}, static_cast<int32_t*>(nullptr), Room<const tagMEKNEXTCHAR**>())); }, 0},
      {"MEK_GetAdareaNextCharSet 2", [=] { return long(MEK_GetAdareaNextCharSet(tagMEKSEARCHCOND{}, Room<int32_t*>(), static_cast<const tagMEKNEXTCHAR**>(nullptr))); }, 0},
      {"MEK_GetAllAvoidInfo 0", [=] { return long(MEK_GetAllAvoidInfo(static_cast<tagMEKAVOIDINFO**>(nullptr), 0)); }, 0},
      {"MEK_GetBMPBuf 4", [=] { return long(MEK_GetBMPBuf(0, 0, 0, 0, static_cast<uint32_t*>(nullptr), Room<const uint8_t**>())); }, 0},
      {"MEK_GetBMPBuf 5", [=] { return long(MEK_GetBMPBuf(0, 0, 0, 0, Room<uint32_t*>(), static_cast<const uint8_t**>(nullptr))); }, 0},
      {"MEK_GetBMPBufForNetWork 4", [=] { return long(MEK_GetBMPBufForNetWork(0, 0, 0, 0, static_cast<uint32_t*>(nullptr), Room<const uint8_t**>())); }, 0},
      {"MEK_GetBMPBufForNetWork 5", [=] { return long(MEK_GetBMPBufForNetWork(0, 0, 0, 0, Room<uint32_t*>(), static_cast<const uint8_t**>(nullptr))); }, 0},
      {"MEK_GetBlockDataInfo 2", [=] { return long(MEK_GetBlockDataInfo(0, 0, static_cast<int32_t*>(nullptr), 0)); }, 0},
      {"MEK_GetBlockDatabyMeshNo 3", [=] { return long(MEK_GetBlockDatabyMeshNo(0, 0, 0, static_cast<uint32_t*>(nullptr), Room<const uint8_t**>())); }, 0},
      {"MEK_GetBlockDatabyMeshNo 4", [=] { return long(MEK_GetBlockDatabyMeshNo(0, 0, 0, Room<uint32_t*>(), static_cast<const uint8_t**>(nullptr))); }, 0},
      {"MEK_GetBmpBufByRealType 1", [=] { return long(MEK_GetBmpBufByRealType(0, static_cast<uint32_t*>(nullptr), Room<const uint8_t**>())); }, 0},
      {"MEK_GetBmpBufByRealType 2", [=] { return long(MEK_GetBmpBufByRealType(0, Room<uint32_t*>(), static_cast<const uint8_t**>(nullptr))); }, 0},
      {"MEK_GetCurAdareaInfoEx 0", [=] { return long(MEK_GetCurAdareaInfoEx(static_cast<tagMEKADAREA*>(nullptr))); }, 0},
      {"MEK_GetDataByMeshNo 2", [=] { return long(MEK_GetDataByMeshNo(0, 0, static_cast<int32_t*>(nullptr), Room<tagMEKMESHDATA**>())); }, 0},
      {"MEK_GetDataByMeshNo 3", [=] { return long(MEK_GetDataByMeshNo(0, 0, Room<int32_t*>(), static_cast<tagMEKMESHDATA**>(nullptr))); }, 0},
      {"MEK_GetDataVer 1", [=] { return long(MEK_GetDataVer(Room<const char*>(), static_cast<tagMEKVERSION*>(nullptr))); }, 0},
      {"MEK_GetDataVerByAdaCode 1", [=] { return long(MEK_GetDataVerByAdaCode(0, static_cast<tagMEKVERSION*>(nullptr))); }, 0},
      {"MEK_GetDestinations 0", [=] { return long(MEK_GetDestinations(static_cast<tagMEKBINDROAD**>(nullptr))); }, 0},
      {"MEK_GetEnglishWordSet 1", [=] { return long(MEK_GetEnglishWordSet(tagMEKSEARCHCOND{}, static_cast<int32_t*>(nullptr), Room<const tagMEKENGLISHWORD**>())); }, 0},
      {"MEK_GetEnglishWordSet 2", [=] { return long(MEK_GetEnglishWordSet(tagMEKSEARCHCOND{}, Room<int32_t*>(), static_cast<const tagMEKENGLISHWORD**>(nullptr))); }, 0},
      {"MEK_GetEventInfo 0", [=] { return long(MEK_GetEventInfo(static_cast<tagMEKTMCEVENT**>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_GetEventInfo 1", [=] { return long(MEK_GetEventInfo(Room<tagMEKTMCEVENT**>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetFavorite 0", [=] { return long(MEK_GetFavorite(static_cast<tagMEKFAVORITE**>(nullptr), 0)); }, 0},
      {"MEK_GetFavoriteByTag 0", [=] { return long(MEK_GetFavoriteByTag(static_cast<tagMEKFAVORITE*>(nullptr), Room<const char*>())); }, 0},
      {"MEK_GetFavoriteEx 0", [=] { return long(MEK_GetFavoriteEx(static_cast<tagMEKFAVORITE**>(nullptr), Room<const int32_t*>(), 0)); }, 0},
      {"MEK_GetFavoriteObject 0", [=] { return long(MEK_GetFavoriteObject(static_cast<tagMEKFAVORITEOBJECT**>(nullptr), view)); }, 0},
      {"MEK_GetFavoriteStatus 0", [=] { return long(MEK_GetFavoriteStatus(static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetGuideArrow 0", [=] { return long(MEK_GetGuideArrow(static_cast<tagMEKGUIDEARROW**>(nullptr), 0, 0, 0, view)); }, 0},
      {"MEK_GetGuidePost 0", [=] { return long(MEK_GetGuidePost(static_cast<tagMEKGUIDEPOST*>(nullptr), 0)); }, 0},
      {"MEK_GetGuideRoadID 3", [=] { return long(MEK_GetGuideRoadID(0, 0, 0, static_cast<int32_t*>(nullptr), 0)); }, 0},
      {"MEK_GetGuideRoadList 1", [=] { return long(MEK_GetGuideRoadList(Room<tagMEKROUTE*>(), static_cast<tagMEKGUIDEROAD**>(nullptr), 0)); }, 0},
      {"MEK_GetGuideRouteCityList 0", [=] { return long(MEK_GetGuideRouteCityList(static_cast<int32_t*>(nullptr), 0)); }, 0},
      {"MEK_GetGuideRouteInfo 1", [=] { return long(MEK_GetGuideRouteInfo(Room<const tagMEKROUTE*>(), static_cast<tagMEKGUIDEROUTEINFO*>(nullptr))); }, 0},
      {"MEK_GetGuideRouteJourneyPoints 1", [=] { return long(MEK_GetGuideRouteJourneyPoints(Room<tagMEKROUTE*>(), static_cast<tagMEKPOI**>(nullptr))); }, 0},
      {"MEK_GetGuideRouteList 0", [=] { return long(MEK_GetGuideRouteList(static_cast<tagMEKROUTE**>(nullptr), 0)); }, 0},
      {"MEK_GetHasDBAdareaList 0", [=] { return long(MEK_GetHasDBAdareaList(static_cast<tagMEKADAREAITEM*>(nullptr), 0, 0)); }, 0},
      {"MEK_GetKeywordMatchInfo 3", [=] { return long(MEK_GetKeywordMatchInfo(0, Room<const char*>(), Room<const char*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetManeuvers 0", [=] { return long(MEK_GetManeuvers(static_cast<tagMEKMANEUVER*>(nullptr), 0, 0)); }, 0},
      {"MEK_GetMapCode4Trask 1", [=] { return long(MEK_GetMapCode4Trask(Room<const char*>(), static_cast<char*>(nullptr))); }, 0},
      {"MEK_GetMapDataInfo 2", [=] { return long(MEK_GetMapDataInfo(0, 0, static_cast<int32_t*>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_GetMapDataInfo 3", [=] { return long(MEK_GetMapDataInfo(0, 0, Room<int32_t*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetMapEngineVer 0", [=] { return long(MEK_GetMapEngineVer(static_cast<tagMEKVERSION*>(nullptr))); }, 0},
      {"MEK_GetMapObjectInfo 1", [=] { return long(MEK_GetMapObjectInfo(view, static_cast<tagMEKMAPOBJECTINFO*>(nullptr))); }, 0},
      {"MEK_GetMapOffset 1", [=] { return long(MEK_GetMapOffset(Room<const char*>(), static_cast<int32_t*>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_GetMapOffset 2", [=] { return long(MEK_GetMapOffset(Room<const char*>(), Room<int32_t*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetMatrixInfo 0", [=] { return long(MEK_GetMatrixInfo(static_cast<ViewRecord*>(nullptr), view)); }, 0},
      {"MEK_GetMultPathStatisticInfo 0", [=] { return long(MEK_GetMultPathStatisticInfo(static_cast<tagMEKPATHSTATISTIC*>(nullptr))); }, 0},
      {"MEK_GetMultiRoutePlan 1", [=] { return long(MEK_GetMultiRoutePlan(Room<const tagMEKROUTEREQUEST*>(), static_cast<tagMEKROUTE**>(nullptr))); }, 0},
      {"MEK_GetNaviSound 0", [=] { return long(MEK_GetNaviSound(static_cast<tagMEKVOICEPROMPT*>(nullptr), Room<char*>())); }, 0},
      {"MEK_GetNaviSound 1", [=] { return long(MEK_GetNaviSound(Room<tagMEKVOICEPROMPT*>(), static_cast<char*>(nullptr))); }, 0},
      {"MEK_GetNavigateInfo 0", [=] { return long(MEK_GetNavigateInfo(static_cast<tagMEKGUIDEINFO*>(nullptr), Room<tagMEKVOICEPROMPT*>(), Room<char*>(), 0, 0)); }, 0},
      {"MEK_GetNavigateInfo 1", [=] { return long(MEK_GetNavigateInfo(Room<tagMEKGUIDEINFO*>(), static_cast<tagMEKVOICEPROMPT*>(nullptr), Room<char*>(), 0, 0)); }, 0},
      {"MEK_GetNavigateInfo 2", [=] { return long(MEK_GetNavigateInfo(Room<tagMEKGUIDEINFO*>(), Room<tagMEKVOICEPROMPT*>(), static_cast<char*>(nullptr), 0, 0)); }, 0},
      {"MEK_GetNearestPOI 1", [=] { return long(MEK_GetNearestPOI(tagMEKSEARCHCOND{}, static_cast<tagMEKPOI*>(nullptr))); }, 0},
      {"MEK_GetNextCharSet 1", [=] { return long(MEK_GetNextCharSet(tagMEKSEARCHCOND{}, static_cast<int32_t*>(nullptr), Room<const tagMEKNEXTCHAR**>())); }, -1},
      {"MEK_GetNextCharSet 2", [=] { return long(MEK_GetNextCharSet(tagMEKSEARCHCOND{}, Room<int32_t*>(), static_cast<const tagMEKNEXTCHAR**>(nullptr))); }, -1},
      {"MEK_GetOverview 0", [=] { return long(MEK_GetOverview(static_cast<tagMEKOVERVIEWDATA**>(nullptr), 0, 0, view)); }, 0},
      {"MEK_GetPathObject 1", [=] { return long(MEK_GetPathObject(Room<const tagMEKROUTE*>(), static_cast<tagMEKPATHOBJECT*>(nullptr), view)); }, 0},
      {"MEK_GetPathStatisticInfo 1", [=] { return long(MEK_GetPathStatisticInfo(Room<tagMEKROUTE*>(), static_cast<tagMEKPATHSTATISTIC*>(nullptr), 0)); }, 0},
      {"MEK_GetPathView 4", [=] { return long(MEK_GetPathView(Room<const tagMEKROUTE*>(), view, 0, 0, static_cast<tagMEKOVERVIEWDATA**>(nullptr))); }, 0},
      {"MEK_GetPoiCategoryInfo 1", [=] { return long(MEK_GetPoiCategoryInfo(0, static_cast<const tagMEKCATEGORYITEM**>(nullptr))); }, 0},
      {"MEK_GetPoiGateInfo 2", [=] { return long(MEK_GetPoiGateInfo(0, 0, static_cast<const tagMEKPOIGATE**>(nullptr), Room<tagMEKPOIGATEPIC*>())); }, 0},
      {"MEK_GetPoiGateInfo 3", [=] { return long(MEK_GetPoiGateInfo(0, 0, Room<const tagMEKPOIGATE**>(), static_cast<tagMEKPOIGATEPIC*>(nullptr))); }, 0},
      {"MEK_GetRelationShipPoi 2", [=] { return long(MEK_GetRelationShipPoi(0, 0, static_cast<int32_t*>(nullptr), Room<const tagMEKRELATEDPOI**>())); }, 0},
      {"MEK_GetRelationShipPoi 3", [=] { return long(MEK_GetRelationShipPoi(0, 0, Room<int32_t*>(), static_cast<const tagMEKRELATEDPOI**>(nullptr))); }, 0},
      {"MEK_GetRoadPicInfo 0", [=] { return long(MEK_GetRoadPicInfo(static_cast<tagMEKROADPICINFO**>(nullptr), 0, 0)); }, 0},
      {"MEK_GetRoadShapePoint 0", [=] { return long(MEK_GetRoadShapePoint(static_cast<int32_t**>(nullptr), Room<int32_t*>(), Room<int32_t*>(), 0, 0)); }, -1},
      {"MEK_GetRoadShapePoint 1", [=] { return long(MEK_GetRoadShapePoint(Room<int32_t**>(), static_cast<int32_t*>(nullptr), Room<int32_t*>(), 0, 0)); }, -1},
      {"MEK_GetRoadShapePoint 2", [=] { return long(MEK_GetRoadShapePoint(Room<int32_t**>(), Room<int32_t*>(), static_cast<int32_t*>(nullptr), 0, 0)); }, -1},
      {"MEK_GetRoutePathCityList 2", [=] { return long(MEK_GetRoutePathCityList(Room<const tagMEKBINDROAD*>(), 0, static_cast<const uint32_t**>(nullptr))); }, 0},
      {"MEK_GetSettAreaInsidePoi 2", [=] { return long(MEK_GetSettAreaInsidePoi(0, 0, static_cast<const tagMEKAREAMEMBER**>(nullptr))); }, 0},
      {"MEK_GetSettAreaPoiInfo 2", [=] { return long(MEK_GetSettAreaPoiInfo(0, 0, static_cast<tagMEKAREAMEMBER*>(nullptr))); }, 0},
      {"MEK_GetShapNodeInfo 0", [=] { return long(MEK_GetShapNodeInfo(static_cast<tagMEKSHAPENODE**>(nullptr), 0, Room<const tagMEKPATHNODE*>())); }, 0},
      {"MEK_GetSignPost 0", [=] { return long(MEK_GetSignPost(static_cast<tagMEKSIGNPOST*>(nullptr), 0, 0)); }, 0},
      {"MEK_GetStartDirection 0", [=] { return long(MEK_GetStartDirection(static_cast<int32_t*>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_GetStartDirection 1", [=] { return long(MEK_GetStartDirection(Room<int32_t*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetSumType 1", [=] { return long(MEK_GetSumType(0, static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetTagObject 0", [=] { return long(MEK_GetTagObject(static_cast<tagMEKFAVORITEOBJECT**>(nullptr), view)); }, 0},
      {"MEK_GetTextByIndex 2", [=] { return long(MEK_GetTextByIndex(Room<const uint16_t*>(), 0, static_cast<char*>(nullptr), 0)); }, 0},
      {"MEK_GetTrackInfo 1", [=] { return long(MEK_GetTrackInfo(Room<const char*>(), static_cast<tagMEKTRACKINFO*>(nullptr))); }, 0},
      {"MEK_GetTrackObject 0", [=] { return long(MEK_GetTrackObject(static_cast<tagMEKTRACKOBJECT**>(nullptr), view)); }, 0},
      {"MEK_GetTrafficInfo 0", [=] { return long(MEK_GetTrafficInfo(static_cast<tagMEKTRAFFICLINE**>(nullptr), view)); }, 0},
      {"MEK_GetTrafficStreamEventPos 2", [=] { return long(MEK_GetTrafficStreamEventPos(Room<const tagMEKROUTE*>(), 0, static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_GetUserDataVersion 0", [=] { return long(MEK_GetUserDataVersion(static_cast<tagMEKVERSION*>(nullptr))); }, 0},
      {"MEK_GetVersion 1", [=] { return long(MEK_GetVersion(Room<const char*>(), static_cast<tagMEKDATAINFO*>(nullptr))); }, 0},
      {"MEK_GetZoomObject 0", [=] { return long(MEK_GetZoomObject(static_cast<tagMEKZOOMOBJECT*>(nullptr))); }, 0},
      {"MEK_GetZoomObjectEx 0", [=] { return long(MEK_GetZoomObjectEx(static_cast<tagMEKZOOMOBJECT*>(nullptr), 0, Room<int32_t*>())); }, 0},
      {"MEK_GetZoomObjectEx 2", [=] { return long(MEK_GetZoomObjectEx(Room<tagMEKZOOMOBJECT*>(), 0, static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_IsDeviation 0", [=] { return long(MEK_IsDeviation(static_cast<tagMEKTRACKNAVIINFO*>(nullptr))); }, 0},
      {"MEK_LOC_ExtendedData 1", [=] { return long(MEK_LOC_ExtendedData(0, static_cast<int32_t*>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_LOC_ExtendedData 2", [=] { return long(MEK_LOC_ExtendedData(0, Room<int32_t*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_LOC_GetConnectRoad 0", [=] { return long(MEK_LOC_GetConnectRoad(static_cast<tagMEKCONNECTROAD*>(nullptr), 0, 0)); }, 0},
      {"MEK_LOC_GetDateTime 0", [=] { return long(MEK_LOC_GetDateTime(static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_LOC_GetLocInfo 0", [] { return MEK_LOC_GetLocInfo(nullptr) == nullptr ? 0L : 1L; }, 0},
      {"MEK_LOC_GetLogString 0", [=] { return long(MEK_LOC_GetLogString(static_cast<char*>(nullptr), 0)); }, 0},
      {"MEK_LOC_GetParallelRoad 0", [=] { return long(MEK_LOC_GetParallelRoad(static_cast<tagMEKPARALLELROAD*>(nullptr), 0)); }, 0},
      {"MEK_LOC_GetStorage 0", [=] { return long(MEK_LOC_GetStorage(static_cast<tagMEKLOCSTORAGE*>(nullptr))); }, 0},
      {"MEK_LOC_IsNeedPacketData 0", [=] { return long(MEK_LOC_IsNeedPacketData(static_cast<int32_t*>(nullptr), Room<int32_t*>(), Room<int32_t*>())); }, 0},
      {"MEK_LOC_IsNeedPacketData 1", [=] { return long(MEK_LOC_IsNeedPacketData(Room<int32_t*>(), static_cast<int32_t*>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_LOC_IsNeedPacketData 2", [=] { return long(MEK_LOC_IsNeedPacketData(Room<int32_t*>(), Room<int32_t*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_LineToLine 2", [=] { return long(MEK_LineToLine(Room<const int32_t*>(), 0, static_cast<int32_t**>(nullptr), Room<int32_t*>(), 0, 0, 0, 0, view)); }, 0},
      {"MEK_LineToLine 3", [=] { return long(MEK_LineToLine(Room<const int32_t*>(), 0, Room<int32_t**>(), static_cast<int32_t*>(nullptr), 0, 0, 0, 0, view)); }, 0},
      {"MEK_LoadMergIcon 0", [=] { return long(MEK_LoadMergIcon(static_cast<tagMEKMERGICON*>(nullptr), Room<const uint16_t**>())); }, 0},
      {"MEK_LoadMergIcon 1", [=] { return long(MEK_LoadMergIcon(Room<tagMEKMERGICON*>(), static_cast<const uint16_t**>(nullptr))); }, 0},
      {"MEK_LoadTrack 1", [=] { return long(MEK_LoadTrack(Room<const char*>(), static_cast<tagMEKTRACKPOS*>(nullptr))); }, 0},
      {"MEK_OLR_RouteRun 4", [=] { return long(MEK_OLR_RouteRun(0, 0, 0, 0, static_cast<const tagMEKOLRLINK**>(nullptr))); }, 0},
      {"MEK_POI_GetIndexVersion 1", [=] { return long(MEK_POI_GetIndexVersion(Room<const char*>(), static_cast<tagMEKVERSION*>(nullptr))); }, 0},
      {"MEK_RTIC_GetCityMesh 1", [=] { return long(MEK_RTIC_GetCityMesh(0, static_cast<int32_t*>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_RTIC_GetCityMesh 2", [=] { return long(MEK_RTIC_GetCityMesh(0, Room<int32_t*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_RTIC_GetLinkPosition 0", [=] { return long(MEK_RTIC_GetLinkPosition(static_cast<tagMEKRTICLINKPOS*>(nullptr), 0)); }, 0},
      {"MEK_SPCodeToWorld 0", [=] { return long(MEK_SPCodeToWorld(static_cast<int32_t*>(nullptr), Room<int32_t*>(), Room<const char*>())); }, 0},
      {"MEK_SPCodeToWorld 1", [=] { return long(MEK_SPCodeToWorld(Room<int32_t*>(), static_cast<int32_t*>(nullptr), Room<const char*>())); }, 0},
      {"MEK_SearchAdareaInfo 1", [=] { return long(MEK_SearchAdareaInfo(tagMEKSEARCHCOND{}, static_cast<const tagMEKADAREAITEM**>(nullptr))); }, 0},
      {"MEK_Simulating 0", [=] { return long(MEK_Simulating(static_cast<tagMEKLOCINFO*>(nullptr), 0)); }, 0},
      {"MEK_StartTrackReplay 1", [=] { return long(MEK_StartTrackReplay(Room<const char*>(), static_cast<tagMEKTRACKPOS*>(nullptr))); }, 0},
      {"MEK_TUR_GetAdminDetail 1", [=] { return long(MEK_TUR_GetAdminDetail(0, static_cast<char**>(nullptr))); }, 0},
      {"MEK_TUR_GetChnNextCharSet 1", [=] { return long(MEK_TUR_GetChnNextCharSet(tagMEKTOURSEARCH{}, static_cast<tagMEKNEXTCHAR**>(nullptr))); }, 0},
      {"MEK_TUR_GetClassInfo 1", [=] { return long(MEK_TUR_GetClassInfo(0, static_cast<tagMEKTOURCLASS**>(nullptr))); }, 0},
      {"MEK_TUR_GetLevelInfo 1", [=] { return long(MEK_TUR_GetLevelInfo(0, static_cast<tagMEKTOURCLASS**>(nullptr))); }, 0},
      {"MEK_TUR_GetPicData 2", [=] { return long(MEK_TUR_GetPicData(0, 0, static_cast<tagMEKTOURPICPART**>(nullptr))); }, 0},
      {"MEK_TUR_GetStrSplitFlg 1", [=] { return long(MEK_TUR_GetStrSplitFlg(Room<const char*>(), static_cast<tagMEKTOURSPLIT**>(nullptr))); }, 0},
      {"MEK_TUR_GetSubAdmin 1", [=] { return long(MEK_TUR_GetSubAdmin(0, static_cast<tagMEKTOURADMIN**>(nullptr))); }, 0},
      {"MEK_TUR_GetTDataVer 2", [=] { return long(MEK_TUR_GetTDataVer(Room<const char*>(), 0, static_cast<tagMEKVERSION*>(nullptr))); }, 0},
      {"MEK_TUR_GetTourDetail 2", [=] { return long(MEK_TUR_GetTourDetail(0, 0, static_cast<char**>(nullptr), 0)); }, 0},
      {"MEK_TUR_GetVersion 2", [=] { return long(MEK_TUR_GetVersion(0, 0, static_cast<char*>(nullptr))); }, 0},
      {"MEK_TUR_IsClsHaveData 2", [=] { return long(MEK_TUR_IsClsHaveData(0, 0, static_cast<tagMEKTOURLEVELCOUNT**>(nullptr))); }, 0},
      {"MEK_TmcCityInfo 0", [=] { return long(MEK_TmcCityInfo(static_cast<tagMEKTMCCITY**>(nullptr))); }, 0},
      {"MEK_TrackReplaying 0", [=] { return long(MEK_TrackReplaying(static_cast<tagMEKTRACKPOS*>(nullptr))); }, 0},
      {"MEK_TransfTo3dWor 2", [=] { return long(MEK_TransfTo3dWor(0, 0, static_cast<float*>(nullptr), Room<float*>(), Room<float*>(), view)); }, 0},
      {"MEK_TransfTo3dWor 3", [=] { return long(MEK_TransfTo3dWor(0, 0, Room<float*>(), static_cast<float*>(nullptr), Room<float*>(), view)); }, 0},
      {"MEK_TransfTo3dWor 4", [=] { return long(MEK_TransfTo3dWor(0, 0, Room<float*>(), Room<float*>(), static_cast<float*>(nullptr), view)); }, 0},
      {"MEK_UGC_GetAdareaList 0", [=] { return long(MEK_UGC_GetAdareaList(static_cast<tagMEKUGCAREA**>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_UGC_GetAdareaList 1", [=] { return long(MEK_UGC_GetAdareaList(Room<tagMEKUGCAREA**>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_UGC_GetAllPOI 0", [=] { return long(MEK_UGC_GetAllPOI(static_cast<tagMEKUGCPOI**>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_UGC_GetAllPOI 1", [=] { return long(MEK_UGC_GetAllPOI(Room<tagMEKUGCPOI**>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_UGC_GetDataVersion 0", [=] { return long(MEK_UGC_GetDataVersion(static_cast<char*>(nullptr))); }, 0},
      {"MEK_UGC_GetUploadPOI 0", [=] { return long(MEK_UGC_GetUploadPOI(static_cast<tagMEKUGCPOI**>(nullptr))); }, 0},
      {"MEK_UGC_SearchPOI 7", [=] { return long(MEK_UGC_SearchPOI(0, 0, 0u, 0, 0, 0, Room<const char*>(), static_cast<tagMEKUGCPOI**>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_UGC_SearchPOI 8", [=] { return long(MEK_UGC_SearchPOI(0, 0, 0u, 0, 0, 0, Room<const char*>(), Room<tagMEKUGCPOI**>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_WGSToQZ 1", [=] { return long(MEK_WGSToQZ(0, static_cast<int32_t*>(nullptr), Room<int32_t*>(), Room<int32_t*>(), Room<int32_t*>())); }, 0},
      {"MEK_WGSToQZ 2", [=] { return long(MEK_WGSToQZ(0, Room<int32_t*>(), static_cast<int32_t*>(nullptr), Room<int32_t*>(), Room<int32_t*>())); }, 0},
      {"MEK_WGSToQZ 3", [=] { return long(MEK_WGSToQZ(0, Room<int32_t*>(), Room<int32_t*>(), static_cast<int32_t*>(nullptr), Room<int32_t*>())); }, 0},
      {"MEK_WGSToQZ 4", [=] { return long(MEK_WGSToQZ(0, Room<int32_t*>(), Room<int32_t*>(), Room<int32_t*>(), static_cast<int32_t*>(nullptr))); }, 0},
      {"MEK_WRN_ClearUserData 1", [=] { return long(MEK_WRN_ClearUserData(0, static_cast<int32_t*>(nullptr))); }, 1},
      {"MEK_WRN_GetEVersion 0", [=] { return long(MEK_WRN_GetEVersion(static_cast<char*>(nullptr), Room<char*>())); }, 0},
      {"MEK_WRN_GetEVersion 1", [=] { return long(MEK_WRN_GetEVersion(Room<char*>(), static_cast<char*>(nullptr))); }, 1},
      {"MEK_WRN_GetUserData 0", [=] { return long(MEK_WRN_GetUserData(static_cast<int32_t*>(nullptr), Room<tagMEKUSERSAFEPOINT**>(), 0)); }, 0},
      {"MEK_WRN_GetUserData 1", [=] { return long(MEK_WRN_GetUserData(Room<int32_t*>(), static_cast<tagMEKUSERSAFEPOINT**>(nullptr), 0)); }, 0},
      {"MEK_WRN_SearchInDataWithString 5", [=] { return long(MEK_WRN_SearchInDataWithString(0u, 0, 0, 0, Room<const int32_t*>(), static_cast<char*>(nullptr), Room<tagMEKSAFEALERT*>(), Room<int32_t*>(), Room<tagMEKSAFEALERT**>())); }, 0},
      {"MEK_WRN_SearchInDataWithString 6", [=] { return long(MEK_WRN_SearchInDataWithString(0u, 0, 0, 0, Room<const int32_t*>(), Room<char*>(), static_cast<tagMEKSAFEALERT*>(nullptr), Room<int32_t*>(), Room<tagMEKSAFEALERT**>())); }, 0},
      {"MEK_WRN_SearchInDataWithString 7", [=] { return long(MEK_WRN_SearchInDataWithString(0u, 0, 0, 0, Room<const int32_t*>(), Room<char*>(), Room<tagMEKSAFEALERT*>(), static_cast<int32_t*>(nullptr), Room<tagMEKSAFEALERT**>())); }, 0},
      {"MEK_WRN_SearchInDataWithString 8", [=] { return long(MEK_WRN_SearchInDataWithString(0u, 0, 0, 0, Room<const int32_t*>(), Room<char*>(), Room<tagMEKSAFEALERT*>(), Room<int32_t*>(), static_cast<tagMEKSAFEALERT**>(nullptr))); }, 0},
      {"MEK_WRN_SearchUserData 5", [=] { return long(MEK_WRN_SearchUserData(0u, 0, 0, 0, 0, static_cast<int32_t*>(nullptr), Room<tagMEKUSERSAFEPOINT**>(), Room<char*>(), Room<tagMEKUSERSAFEPOINT*>())); }, 0},
      {"MEK_WRN_SearchUserData 6", [=] { return long(MEK_WRN_SearchUserData(0u, 0, 0, 0, 0, Room<int32_t*>(), static_cast<tagMEKUSERSAFEPOINT**>(nullptr), Room<char*>(), Room<tagMEKUSERSAFEPOINT*>())); }, 0},
      {"MEK_WRN_SearchUserData 7", [=] { return long(MEK_WRN_SearchUserData(0u, 0, 0, 0, 0, Room<int32_t*>(), Room<tagMEKUSERSAFEPOINT**>(), static_cast<char*>(nullptr), Room<tagMEKUSERSAFEPOINT*>())); }, 0},
      {"MEK_WRN_SearchUserData 8", [=] { return long(MEK_WRN_SearchUserData(0u, 0, 0, 0, 0, Room<int32_t*>(), Room<tagMEKUSERSAFEPOINT**>(), Room<char*>(), static_cast<tagMEKUSERSAFEPOINT*>(nullptr))); }, 0},
      {"MEK_WorldAreaClip 2", [=] { return long(MEK_WorldAreaClip(Room<const float*>(), 0, static_cast<int32_t**>(nullptr), Room<int32_t*>(), view)); }, 0},
      {"MEK_WorldAreaClip 3", [=] { return long(MEK_WorldAreaClip(Room<const float*>(), 0, Room<int32_t**>(), static_cast<int32_t*>(nullptr), view)); }, 0},
      {"MEK_WorldToSPCode 2", [=] { return long(MEK_WorldToSPCode(0, 0, static_cast<char*>(nullptr))); }, 0},
      // Screen to world on the city's view: 1 with every pointer given.
      {"MEK_ConvertCoord 1", [=] { return long(MEK_ConvertCoord(0, nullptr, Room<int32_t*>(), Room<int32_t*>(), Room<int32_t*>(), view)); }, 0},
      {"MEK_ConvertCoord 2", [=] { return long(MEK_ConvertCoord(0, Room<int32_t*>(), nullptr, Room<int32_t*>(), Room<int32_t*>(), view)); }, 0},
      {"MEK_ConvertCoord 3", [=] { return long(MEK_ConvertCoord(0, Room<int32_t*>(), Room<int32_t*>(), nullptr, Room<int32_t*>(), view)); }, 0},
      {"MEK_ConvertCoord 4", [=] { return long(MEK_ConvertCoord(0, Room<int32_t*>(), Room<int32_t*>(), Room<int32_t*>(), nullptr, view)); }, 0},
      // zlib's Z_STREAM_ERROR (-2): nothing to inflate into.
      {"MEK_Uncompress 0", [=] { return long(MEK_Uncompress(nullptr, Room<uint32_t*>(), Room<const uint8_t*>(), 8)); }, -2},
      {"MEK_Uncompress 1", [=] { return long(MEK_Uncompress(Room<uint8_t*>(), nullptr, Room<const uint8_t*>(), 8)); }, -2},
  };
}

// Needs the fixture because many of these exports would find something to hand over in the started
// city. That makes the expected failure an effect of the null pointer and not of an engine with no
// data.
TEST_F(NullOutPointers, EveryOtherExportAnswersItsFailure) {
  // The rows run from top to bottom in one session with no restart in between. A new row that
  // changes engine state can affect the ones below it, so its place in the table matters.
  for (const FailureRow& row : FailureRows(view_)) {
    // The row's name goes into the message, export and argument place together, and the loop
    // carries on after a mismatch. A call that crashes ends the whole run instead, with the later
    // rows not reached.
    EXPECT_EQ(row.call(), row.failure) << row.name;
  }
  // It can't be a row, since a row's call has to yield a number to compare. Coming back from the
  // call is the whole check, and WorksOn lists the export so that the table test accepts it
  // without a row.
  MEK_GetMapInfo(nullptr, view_);  // nothing to answer: returns without writing
}

// The exports whose pointers to something not const are no out of a
// result: what they work on, fill as the caller asked or free.
const std::map<std::string, std::string>& WorksOn() {
  // These three reasons are shared by several entries. The map copies the text, so the strings may
  // go when the function returns.
  const std::string route = "the route worked on";
  const std::string view = "the map object worked on";
  const std::string freed = "the records handed back to be freed";
  // Built on the first call and kept from then on, so each call returns a reference to the same
  // map. The table test depends on this: it compares an iterator from one call with end() from
  // another, which is valid only within a single container.
  static const std::map<std::string, std::string> reasons = {
      {"MEK_AddGuideRoute", route},
      {"MEK_DelGuideRoute", route},
      {"MEK_RemoveGuideRoute", route},
      {"MEK_SetGuideRouteJourneyPoints", route},
      {"MEK_StartGuide", route},
      {"MEK_DestroyMapObject", view},
      {"MEK_GetCarId", view},
      {"MEK_MAP_SetLocInfo", view},
      {"MEK_MoveMap", view},
      {"MEK_SetMapAngle", view},
      {"MEK_SetMapMode", view},
      {"MEK_SetMapMovieAngle", view},
      {"MEK_SetMapMovieScale", view},
      {"MEK_SetMapViewParam", view},
      {"MEK_ZoomMap", view},
      {"MEK_FreeGuideRoadList", freed},
      {"MEK_FreeMapViewObject", freed},
      {"MEK_FreePathObject", freed},
      {"MEK_FreeRoadPicInfo", freed},
      {"MEK_FreeShapNodeInfo", freed},
      {"MEK_FreeZoomObjectEx", freed},
      {"MEK_GetMapInfo", "answers nothing: given null it returns without writing (called after the failure table)"},
  };
  return reasons;
}

// Every export with a pointer to something not const has its rows in the
// tables above, or takes that pointer as what it works on (named below with
// the reason); every row names an export.
TEST(NullOutPointersTable, EveryExportWithAWritablePointerHasARowOrItsReason) {
  // Plain TEST, with no city and no engine: the tables are built for their names and none of their
  // calls is made. Being a set, it folds the rows of one export together, so "MEK_TransfTo3dWor
  // 2", "3" and "4" leave one entry.
  std::set<std::string> rows;
  // Cuts at the first space: "MEK_GetRoadInfo kind" becomes MEK_GetRoadInfo. A name without a
  // space, such as MEK_GetBindRoad, makes find return npos, and substr then keeps the whole
  // string.
  for (const Row& row : HandedOverRows(0)) rows.insert(std::string(row.name).substr(0, std::string(row.name).find(' ')));
  for (const FailureRow& row : FailureRows(nullptr)) {
    // The same cut drops the argument place: in "MEK_GetBMPBuf 4" the space is at position 13,
    // which leaves the 13 letters of MEK_GetBMPBuf.
    rows.insert(std::string(row.name).substr(0, std::string(row.name).find(' ')));
  }
  // The names come from the built library itself, not from the headers, so the checks below
  // compare three separate sources: what is exported, what is declared and what the tables cover.
  const std::set<std::string> exported = dynsyms::DefinedNames(MAPENGINE_LIBRARY);
  // Stops here on an empty list. Going on would skip every declaration in the loop below and then
  // report each row as no export, burying the real cause.
  ASSERT_FALSE(exported.empty()) << "nm -D listed nothing for " << MAPENGINE_LIBRARY;
  // Counts the functions that pass the export filter, so that the end of the test can tell a
  // thorough comparison from one that had nothing to compare.
  size_t withPointers = 0;
  for (const auto& [name, parameters] : dynsyms::WritablePointerParameters(MAPENGINE_HEADER_FOLDER)) {
    // A function that is declared in the headers but not exported can't be called through the
    // library, so it needs neither a row nor a reason.
    if (exported.count(name) == 0) continue;
    // Counted before the look into the tables, so exports with a row, with a reason or with
    // neither all add to the total.
    ++withPointers;
    // The match is by export name, and one row is enough to pass. When an export gains a second
    // out pointer, its row has to be added by hand; this test won't ask for it.
    if (rows.count(name) != 0) continue;
    const auto reason = WorksOn().find(name);
    // The message gives the first of the export's writable parameters as a hint for the missing
    // row. Being an EXPECT, it lists all uncovered exports in one run. To settle one, add rows for
    // its out pointers, or an entry in WorksOn if the pointer is not there to receive a result.
    EXPECT_TRUE(reason != WorksOn().end()) << name << " (" << parameters.front() << ") has no row and no reason";
  }
  // A floor of at least 151, not an exact count. If the header folder were read wrongly and gave
  // few functions or none, the loop above would have little to object to and would pass; this
  // makes that case fail.
  EXPECT_GT(withPointers, 150u);
  // The opposite direction: a row whose name is misspelt, or whose export has left the library,
  // covers nothing and is reported here.
  for (const std::string& name : rows) EXPECT_EQ(exported.count(name), 1u) << name << " is no export";
  for (const auto& [name, reason] : WorksOn()) {
    // An export belongs to one side only. Once it has rows, its reason in WorksOn is out of date
    // and has to go; otherwise, removing the rows later would go unnoticed, since the reason would
    // still excuse it.
    EXPECT_EQ(rows.count(name), 0u) << name << " has rows and a reason";
    // Reasons are held to the same rule as rows, so an entry for an export that was renamed or
    // removed can't linger in WorksOn.
    EXPECT_EQ(exported.count(name), 1u) << name << " is no export";
  }
}

}  // namespace
