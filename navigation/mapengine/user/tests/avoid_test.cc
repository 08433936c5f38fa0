/*
 * Exercises the saved and temporary avoid lists, mostly through the exported MEK_ and USER_ calls.
 * A test that needs existing data writes the avoid file first and then calls Start, which loads
 * it. Results are checked twice, in memory through the fetched list and on disk by comparing the
 * file with bytes built by mapwriter. Fetching in mode 1 can itself change the lists, so the order
 * of the calls within a test matters.
 */
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "mapwriter/formats.h"
#include "mapwriter/route_network.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_road_ids.h"
#include "mapwriter/synthetic_city.h"
#include "mapwriter/user_data.h"
#include "modules/route.h"
#include "user/avoid_areas.h"
#include "user/errors.h"
#include "user_fixture.h"

namespace {

using user::AvoidAreas;
using Activity = AvoidAreas::Activity;

const char kAvoidFile[] = "trc/AvoidInfo.ai";

// The record is zeroed first, so its unset fields are predictable when whole files are compared.
// The name follows from the two numbers, as in "road 5-1" for Road(5, 1), which lets a test
// rebuild an identical record later.
tagMEKAVOIDINFO Road(int32_t mesh, int32_t road, uint32_t type = user::kAvoidAlways) {
  tagMEKAVOIDINFO r{};
  r.meshNo = mesh;
  r.roadNo = road;
  r.exclusion = static_cast<int32_t>(type);
  std::snprintf(r.name, sizeof r.name, "road %d-%d", mesh, road);
  return r;
}

// Bytes 0 to 2 of each limit hold the two-digit year, the month and the day. The hour and minute
// bytes stay 0.
tagMEKAVOIDINFO DateRange(int32_t road, std::tuple<int, int, int> from, std::tuple<int, int, int> to) {
  tagMEKAVOIDINFO r = Road(1, road, 1);
  r.validFrom[0] = uint8_t(std::get<0>(from));
  r.validFrom[1] = uint8_t(std::get<1>(from));
  r.validFrom[2] = uint8_t(std::get<2>(from));
  r.validTo[0] = uint8_t(std::get<0>(to));
  r.validTo[1] = uint8_t(std::get<1>(to));
  r.validTo[2] = uint8_t(std::get<2>(to));
  return r;
}

// Bytes 3 and 4 of each limit hold the hour and the minute. The date bytes stay 0, so the window
// belongs to no particular day.
tagMEKAVOIDINFO Daily(int32_t road, int sh, int sm, int eh, int em) {
  tagMEKAVOIDINFO r = Road(1, road, user::kAvoidDaily);
  r.validFrom[3] = uint8_t(sh);
  r.validFrom[4] = uint8_t(sm);
  r.validTo[3] = uint8_t(eh);
  r.validTo[4] = uint8_t(em);
  return r;
}

user::GpsTime At(int y, int mo, int d, int h = 12, int mi = 0) {
  user::GpsTime t;
  t.year = uint8_t(y);
  t.month = uint8_t(mo);
  t.day = uint8_t(d);
  t.hour = uint8_t(h);
  t.minute = uint8_t(mi);
  return t;
}

// Packs the date with the year in the lowest byte and the hour in the highest: (26, 12, 15, 12)
// gives 0x0C0F0C1A. Minutes are passed to MEK_SetGpsTime separately.
uint32_t DateWord(int y, int mo, int d, int h) { return uint32_t(y) | uint32_t(mo) << 8 | uint32_t(d) << 16 | uint32_t(h) << 24; }

std::vector<int32_t> Roads(const tagMEKAVOIDINFO* list, int count) {
  std::vector<int32_t> roads;
  for (int i = 0; i < count; ++i) roads.push_back(list[i].roadNo);
  return roads;
}

// Fetches in mode 0, which lists the saved records without using up the once-only ones, so it can
// be called between steps.
std::vector<int32_t> SavedRoads() {
  tagMEKAVOIDINFO* list = nullptr;
  const int n = MEK_GetAllAvoidInfo(&list, 0);
  return Roads(list, n);
}

TEST(AvoidValidity, DatesAndDailyWindows) {
  // The range crosses a year end, so months or days compared on their own would mislead: 5 January
  // lies inside it although month 1 is below month 12.
  const tagMEKAVOIDINFO yearEnd = DateRange(1, {26, 12, 20}, {27, 1, 10});
  const tagMEKAVOIDINFO march = DateRange(2, {27, 3, 1}, {27, 3, 31});
  // The start is later than the end, so the window wraps past midnight: 23:10 and 5:59 are inside,
  // 12:00 is outside. Both of its limit minutes, 22:00 and 6:00, count as inside.
  const tagMEKAVOIDINFO night = Daily(3, 22, 0, 6, 0);
  // Unlike the night window, this one is already over at its end minute: 17:14 is active and 17:15
  // is waiting.
  const tagMEKAVOIDINFO office = Daily(4, 8, 30, 17, 15);
  // Here both limit minutes are outside: 9:10 and 9:40 wait, while 9:11 and 9:39 are active.
  const tagMEKAVOIDINFO quarter = Daily(5, 9, 10, 9, 40);  // within one hour
  struct Case {
    const char* what;
    tagMEKAVOIDINFO record;
    user::GpsTime now;
    Activity expected;
  };
  const Case cases[] = {
      {"no time known", yearEnd, user::GpsTime{}, Activity::kActive},
      {"always", Road(1, 9), At(30, 1, 1), Activity::kActive},
      {"once", Road(1, 9, user::kAvoidOnce), At(30, 1, 1), Activity::kActive},
      {"before the year-end range", yearEnd, At(26, 12, 19), Activity::kWaiting},
      {"its first day", yearEnd, At(26, 12, 20), Activity::kActive},
      {"new year's eve", yearEnd, At(26, 12, 31), Activity::kActive},
      {"across the year end", yearEnd, At(27, 1, 5), Activity::kActive},
      {"its last day", yearEnd, At(27, 1, 10), Activity::kActive},
      {"the day after", yearEnd, At(27, 1, 11), Activity::kExpired},
      {"a future range waits", march, At(27, 2, 28), Activity::kWaiting},
      {"inside one month", march, At(27, 3, 15), Activity::kActive},
      {"a year later", march, At(28, 3, 15), Activity::kExpired},
      {"night window late", night, At(27, 1, 1, 23, 10), Activity::kActive},
      {"night window early", night, At(27, 1, 1, 5, 59), Activity::kActive},
      {"night window at noon", night, At(27, 1, 1, 12, 0), Activity::kWaiting},
      {"night window's start minute", night, At(27, 1, 1, 22, 0), Activity::kActive},
      {"night window's end minute", night, At(27, 1, 1, 6, 0), Activity::kActive},
      {"night window just after", night, At(27, 1, 1, 6, 1), Activity::kWaiting},
      {"night window just before", night, At(27, 1, 1, 21, 59), Activity::kWaiting},
      {"one hour's window at its start minute", quarter, At(27, 1, 1, 9, 10), Activity::kWaiting},
      {"one hour's window inside", quarter, At(27, 1, 1, 9, 11), Activity::kActive},
      {"one hour's window before its end", quarter, At(27, 1, 1, 9, 39), Activity::kActive},
      {"one hour's window at its end minute", quarter, At(27, 1, 1, 9, 40), Activity::kWaiting},
      {"office hours", office, At(27, 1, 1, 12, 0), Activity::kActive},
      {"office start minute", office, At(27, 1, 1, 8, 31), Activity::kActive},
      {"before office", office, At(27, 1, 1, 8, 29), Activity::kWaiting},
      {"office end minute", office, At(27, 1, 1, 17, 14), Activity::kActive},
      {"after office", office, At(27, 1, 1, 17, 15), Activity::kWaiting},
      {"daily windows never expire", office, At(99, 12, 31, 23, 0), Activity::kWaiting},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AvoidAreas::ActivityAt(c.record, c.now), c.expected) << c.what;
  }
}

TEST_F(UserTest, EmptyAvoidFileIsWrittenAtStart) {
  ASSERT_EQ(Start(), 1);
  const std::vector<uint8_t> file = ReadUserFile(kAvoidFile);
  EXPECT_EQ(file, mapwriter::BuildAvoidFile({}));
  // A file without records takes 120 bytes; the later size checks add 248 for each record.
  EXPECT_EQ(file.size(), 120u);
  tagMEKAVOIDINFO* list = nullptr;
  EXPECT_EQ(MEK_GetAllAvoidInfo(&list, 0), 0);
}

TEST_F(UserTest, SavedAreasAreReadAndWrittenInOrder) {
  // The file has to be in place before Start, which reads it into the list.
  root_.Write(std::string("user/") + kAvoidFile, mapwriter::BuildAvoidFile({Road(5, 1), Road(5, 2)}));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(SavedRoads(), (std::vector<int32_t>{1, 2}));
  // Adding a road again replaces it and makes it the newest.
  tagMEKAVOIDINFO again = Road(5, 1);
  // A different name shows that the stored record is replaced, not merely moved to the end.
  std::strcpy(again.name, "renamed");
  EXPECT_EQ(MEK_AddAvoidInfo(again), 1);
  EXPECT_EQ(MEK_AddAvoidInfo(Road(5, 3)), 1);
  EXPECT_EQ(SavedRoads(), (std::vector<int32_t>{2, 1, 3}));
  tagMEKAVOIDINFO stored[3] = {Road(5, 2), again, Road(5, 3)};
  EXPECT_EQ(ReadUserFile(kAvoidFile), mapwriter::BuildAvoidFile({stored[0], stored[1], stored[2]}));
  // Change keeps the caller's route ids; delete removes one road.
  tagMEKAVOIDINFO changed = Road(5, 2);
  changed.routeLinkId[0] = 77;
  EXPECT_EQ(MEK_ChgAvoidInfo(changed), 1);
  EXPECT_EQ(MEK_ChgAvoidInfo(Road(5, 9)), 0);
  EXPECT_EQ(MEK_DelAvoidInfo(Road(5, 1)), 1);
  EXPECT_EQ(MEK_DelAvoidInfo(Road(5, 1)), 0);
  // A change also moves its road to the end: {2, 1, 3} becomes {1, 3, 2}, and deleting road 1
  // leaves {3, 2}. The refused calls for roads 9 and 1 alter nothing.
  EXPECT_EQ(SavedRoads(), (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(ReadUserFile(kAvoidFile), mapwriter::BuildAvoidFile({stored[2], changed}));
  EXPECT_EQ(MEK_AddAvoidInfo(Road(5, 4, 7)), 0);  // no type 7
  EXPECT_EQ(MEK_DelAllAvoidInfo(), 1);
  EXPECT_EQ(ReadUserFile(kAvoidFile).size(), 120u);
}

TEST_F(UserTest, OldAndDamagedAvoidFilesAreRepairedAtStart) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<int32_t> roads;
    // The answer expected from Start. Damaged files are still a successful start with an empty
    // list; only the rows with an honest count above 200 expect 0.
    int started = 1;
  };
  std::vector<uint8_t> flipped = mapwriter::BuildAvoidFile({Road(5, 1)});
  // Changes one bit inside the single record, leaving the file's length and count as they were.
  flipped[200] ^= 0x10;
  std::vector<uint8_t> lyingCount = mapwriter::BuildAvoidFileV1({Road(5, 1)});
  lyingCount[112] = 2;  // one record in the bytes
  std::vector<uint8_t> shortCount = mapwriter::BuildAvoidFileV1({Road(5, 1), Road(5, 2)});
  shortCount[112] = 1;  // two records in the bytes
  std::vector<tagMEKAVOIDINFO> tooMany;
  // One record more than the saved list can hold.
  for (int road = 1; road <= 201; ++road) tooMany.push_back(Road(5, road));
  std::vector<uint8_t> longLyingCount = mapwriter::BuildAvoidFile(tooMany);
  // Only the count is lowered. The file is then handled as damaged and emptied with a successful
  // start, whereas the same 201 records counted correctly make Start answer 0.
  longLyingCount[112] = 200;  // 201 records in the bytes
  const Case cases[] = {
      {"V 1.00 layout", mapwriter::BuildAvoidFileV1({Road(5, 1), Road(5, 2)}), {1, 2}},
      {"a flipped byte", flipped, {}},
      {"a count above the records", lyingCount, {}},
      {"a count below the records", shortCount, {}},
      {"a truncated file", std::vector<uint8_t>(flipped.begin(), flipped.begin() + 150), {}},
      {"more than 200 entries", mapwriter::BuildAvoidFile(tooMany), {}, 0},
      {"V 1.00 layout of more than 200 entries", mapwriter::BuildAvoidFileV1(tooMany), {}, 0},
      {"201 records counted as 200", longLyingCount, {}},
  };
  for (const Case& c : cases) {
    root_.Write(std::string("user/") + kAvoidFile, c.file);
    // Clears the code left by an earlier row; otherwise the mismatch of an overfull file would
    // still be there when the last row expects 0.
    COMM_SetLastError(0);
    // Too many entries fail the track part alone: the start answers 0 for
    // the mismatch with the favourites.
    EXPECT_EQ(Start(), c.started) << c.what;
    EXPECT_EQ(COMM_GetLastError(), c.started == 1 ? 0u : user::kErrLoadMismatch) << c.what;
    EXPECT_EQ(SavedRoads(), c.roads) << c.what;
    std::vector<tagMEKAVOIDINFO> expected;
    for (int32_t road : c.roads) expected.push_back(Road(5, road));
    // The file is rewritten in every row, even where Start answers 0: as an upgraded list for the
    // older layout with two roads, as an empty file for the rest.
    EXPECT_EQ(ReadUserFile(kAvoidFile), mapwriter::BuildAvoidFile(expected)) << c.what;
    // Ends this round so that the next Start loads the next row's file.
    USER_Release();
  }
}

TEST_F(UserTest, ExpiredRangesLeaveTheListAndFutureOnesWait) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(MEK_AddAvoidInfo(DateRange(1, {26, 12, 1}, {26, 12, 10})), 1);
  ASSERT_EQ(MEK_AddAvoidInfo(DateRange(2, {26, 12, 20}, {27, 1, 10})), 1);
  ASSERT_EQ(MEK_AddAvoidInfo(Daily(3, 22, 0, 6, 0)), 1);
  // At noon on 15 December the first range has been over since the 10th, the second begins on the
  // 20th, and the nightly window opens at 22:00.
  ASSERT_EQ(MEK_SetGpsTime(DateWord(26, 12, 15, 12), 0), 1);
  tagMEKAVOIDINFO* list = nullptr;
  // Mode 1 lists what route planning avoids now: nothing; the expired range
  // is gone from the list and the file, the waiting ones stay.
  EXPECT_EQ(MEK_GetAllAvoidInfo(&list, 1), 0);
  EXPECT_EQ(SavedRoads(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(ReadUserFile(kAvoidFile).size(), 120u + 2 * 248);
  // The second argument is the minute, so this is 23:10 on 2 January: inside the year-end range
  // and inside the nightly window.
  ASSERT_EQ(MEK_SetGpsTime(DateWord(27, 1, 2, 23), 10), 1);
  int n = MEK_GetAllAvoidInfo(&list, 1);
  EXPECT_EQ(Roads(list, n), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(MEK_CheckAvoidRoad(1, 2), 1);
  EXPECT_EQ(MEK_CheckAvoidRoad(1, 1), 0);
  // A two-digit year of 11 or less switches the filter off; impossible times fail.
  EXPECT_EQ(MEK_SetGpsTime(DateWord(11, 1, 1, 0), 0), 1);
  EXPECT_EQ(MEK_SetGpsTime(DateWord(27, 13, 1, 0), 0), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadGpsTime);
  // Each refused call breaks one field only: month 13 above, then minute 61, day 32 and hour 24.
  EXPECT_EQ(MEK_SetGpsTime(DateWord(27, 1, 1, 0), 61), 0);
  EXPECT_EQ(MEK_SetGpsTime(DateWord(27, 1, 32, 0), 0), 0);
  EXPECT_EQ(MEK_SetGpsTime(DateWord(27, 1, 1, 24), 0), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadGpsTime);
  // The failed calls leave the time as it was (the filter off).
  n = MEK_GetAllAvoidInfo(&list, 1);
  EXPECT_EQ(Roads(list, n), (std::vector<int32_t>{2, 3}));
}

// Adding, changing or deleting walks the saved list and drops the expired
// date ranges it meets, writing the file even when the road asked for is
// not held; a daily window outside its hours stays.
TEST_F(UserTest, ASearchForAnyRoadDropsTheExpiredRanges) {
  const tagMEKAVOIDINFO expired = DateRange(1, {26, 12, 1}, {26, 12, 10});
  const tagMEKAVOIDINFO always = Road(1, 2);
  const tagMEKAVOIDINFO night = Daily(4, 22, 0, 6, 0);
  const tagMEKAVOIDINFO added = Road(1, 3);
  const struct {
    const char* request;
    std::function<int()> call;
    int result;
    std::vector<tagMEKAVOIDINFO> kept;
  } cases[] = {
      {"delete an unheld road", [] { return MEK_DelAvoidInfo(Road(1, 9)); }, 0, {always, night}},
      {"change an unheld road", [] { return MEK_ChgAvoidInfo(Road(1, 9)); }, 0, {always, night}},
      {"add a new road", [&] { return MEK_AddAvoidInfo(added); }, 1, {always, night, added}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    // Written anew for each request, since the previous round dropped the expired record from the
    // file.
    root_.Write(std::string("user/") + kAvoidFile, mapwriter::BuildAvoidFile({expired, always, night}));
    ASSERT_EQ(Start(), 1);
    // On this date the range that ended on 10 December is expired, while the nightly window is
    // merely outside its hours and must survive.
    ASSERT_EQ(MEK_SetGpsTime(DateWord(26, 12, 15, 12), 0), 1);
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(ReadUserFile(kAvoidFile), mapwriter::BuildAvoidFile(c.kept));
    USER_Release();
  }
}

TEST_F(UserTest, OnceOnlyRoadsAreConsumedByRoutePlanning) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(MEK_AddAvoidInfo(Road(5, 1, user::kAvoidOnce)), 1);
  ASSERT_EQ(MEK_AddAvoidInfo(Road(5, 2)), 1);
  tagMEKAVOIDINFO* list = nullptr;
  // This fetch in mode 0 must not consume the once-only road; the mode 1 fetch below still returns
  // it.
  EXPECT_EQ(MEK_GetAllAvoidInfo(&list, 0), 2);
  EXPECT_EQ(MEK_GetAllAvoidInfo(&list, 2), 0);
  EXPECT_EQ(MEK_GetAllAvoidInfo(nullptr, 0), 0);
  int n = MEK_GetAllAvoidInfo(&list, 1);
  EXPECT_EQ(Roads(list, n), (std::vector<int32_t>{1, 2}));
  // The mode 1 fetch handed out both roads and then removed the once-only one from the list and
  // from the file.
  EXPECT_EQ(SavedRoads(), (std::vector<int32_t>{2}));
  EXPECT_EQ(ReadUserFile(kAvoidFile).size(), 120u + 248);
}

TEST_F(UserTest, TheSavedListHoldsTwoHundredRoads) {
  ASSERT_EQ(Start(), 1);
  for (int road = 1; road <= 200; ++road) ASSERT_EQ(MEK_AddAvoidInfo(Road(9, road)), 1);
  // Replacing a held road needs no free place, so it succeeds even when the list is full.
  EXPECT_EQ(MEK_AddAvoidInfo(Road(9, 7)), 1);  // held already
  // A full list answers 2, which sets it apart from the 0 of other refusals.
  EXPECT_EQ(MEK_AddAvoidInfo(Road(9, 201)), 2);
  EXPECT_EQ(COMM_GetLastError(), user::kErrAvoidListFull);
  EXPECT_EQ(SavedRoads().size(), 200u);
  EXPECT_EQ(ReadUserFile(kAvoidFile).size(), 120u + 200 * 248);
}

TEST_F(UserTest, TemporaryListKeepsItsRulesAndIsNeverSaved) {
  ASSERT_EQ(Start(), 1);
  tagMEKAVOIDINFO info = Road(7, 3, user::kAvoidOnce);
  EXPECT_EQ(USER_AddTempAvoidInfo(info), 1);
  EXPECT_EQ(USER_AddTempAvoidInfo(info), 1);  // held already: not added again
  info.exclusion = -1;
  EXPECT_EQ(USER_AddTempAvoidInfo(info), 0);
  info.exclusion = 0;
  // Roads 10 to 28 are 19 more records. With road 3, which counts once although it was added
  // twice, they make exactly 20.
  for (int road = 10; road < 29; ++road) {
    info.roadNo = road;
    EXPECT_EQ(USER_AddTempAvoidInfo(info), 1);
  }
  info.roadNo = 99;
  EXPECT_EQ(USER_AddTempAvoidInfo(info), 0);  // 20 held
  EXPECT_EQ(MEK_CheckAvoidRoad(7, 3), 0);    // the temporary list is not the saved one
  EXPECT_EQ(ReadUserFile(kAvoidFile).size(), 120u);
  tagMEKAVOIDINFO* list = nullptr;
  // Nothing was saved in this test, so all 20 records come from the temporary list. The fetch
  // empties it, and the same call then finds none.
  EXPECT_EQ(MEK_GetAllAvoidInfo(&list, 1), 20);
  EXPECT_EQ(list[0].roadNo, 3);
  EXPECT_EQ(MEK_GetAllAvoidInfo(&list, 1), 0);  // emptied by the fetch
}

// An avoid record names its road by number (from 1, its level-0 link
// position); its route network ids are the level-1 link holding that link and
// the level-2 link holding that one, as the writer's plan says. Roads whose
// next link lies on another upper link (or on none) tell a number from an
// index. List-B lines between a mesh's roads keep the numbers apart from
// the roads' list positions.
TEST_F(UserTest, AvoidRecordsCarryTheirRouteNetworkIds) {
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
  mapwriter::PutListBLinesBetween(maps);
  mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(maps, city.areaFolder);
  mapwriter::AddUpperLevel(plan, 1);
  mapwriter::AddUpperLevel(plan, 2);
  constexpr uint16_t kDataVersion = 6;
  mapwriter::WriteRouteNetwork(root_, plan, kDataVersion);
  // The route network has to be loaded before the avoid records are added for their ids to be
  // found in it.
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), kDataVersion), 1);
  ASSERT_EQ(Start(), 1);
  struct Ids {
    int32_t mesh, road, level1, level2;
  };
  std::vector<Ids> expected;
  for (const mapwriter::RouteMeshPlan& m : plan.levels[0]) {
    const int32_t upperMesh = mapwriter::LevelOneMesh(m.mesh, plan.columns);
    for (const mapwriter::RouteLink& l : m.links) {
      // Follows the links upwards: l.up is the position of a level-1 link in the upper mesh, and
      // that link's own up value is the level-2 id. It stays 0 where the chain ends at level 1.
      int32_t level2 = 0;
      for (const mapwriter::RouteMeshPlan& u : plan.levels[1]) {
        for (const mapwriter::RouteLink& k : u.links) {
          if (u.mesh == upperMesh && l.up != 0 && k.position == l.up) level2 = k.up;
        }
      }
      // Roads without a level-1 link are left out, so every expected record has a nonzero first
      // id.
      if (l.up != 0) expected.push_back({m.mesh, l.position, l.up, level2});
    }
  }
  ASSERT_GT(expected.size(), 3u);
  // Counts the roads that can expose a lookup off by one. If road 4 belongs to link 2 and road 5
  // to link 3, reading the next road's entry for road 4 gives 3 instead of 2.
  int telling = 0, onLevelTwo = 0;
  for (const Ids& e : expected) {
    int32_t nextLevel1 = 0;
    // Keeps 0 when the mesh has no next road in the list, which also differs from the road's own
    // id and so counts as telling.
    for (const Ids& n : expected) nextLevel1 = n.mesh == e.mesh && n.road == e.road + 1 ? n.level1 : nextLevel1;
    telling += nextLevel1 != e.level1;
    onLevelTwo += e.level2 != 0;
  }
  // Without such roads the id checks below could pass while proving little, so the city must
  // supply some of both kinds.
  ASSERT_GT(telling, 0);
  ASSERT_GT(onLevelTwo, 0);

  // Added in the order of the expected list, so that position i of the fetched list pairs with
  // expected[i].
  for (const Ids& e : expected) ASSERT_EQ(MEK_AddAvoidInfo(Road(e.mesh, e.road)), 1);
  // The same road also goes into the temporary list, under the once-only type, which is how it is
  // recognised in the combined list below.
  ASSERT_EQ(USER_AddTempAvoidInfo(Road(expected[0].mesh, expected[0].road, user::kAvoidOnce)), 1);
  tagMEKAVOIDINFO* list = nullptr;
  ASSERT_EQ(MEK_GetAllAvoidInfo(&list, 0), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(std::to_string(expected[i].mesh) + "/" + std::to_string(expected[i].road));
    EXPECT_EQ(list[i].routeLinkId[0], expected[i].level1);
    EXPECT_EQ(list[i].routeLinkId[1], expected[i].level2);
  }
  // The temporary record too (mode 1 lists it with the saved ones).
  const int listed = MEK_GetAllAvoidInfo(&list, 1);
  ASSERT_GT(listed, 0);
  int temporary = 0;
  for (int i = 0; i < listed; ++i) {
    if (list[i].exclusion != static_cast<int32_t>(user::kAvoidOnce)) continue;
    ++temporary;
    EXPECT_EQ(list[i].routeLinkId[0], expected[0].level1);
    EXPECT_EQ(list[i].routeLinkId[1], expected[0].level2);
  }
  // Makes sure the loop really met the temporary record; otherwise its id checks might never have
  // run.
  EXPECT_EQ(temporary, 1);

  // A road number of 0 names no road: no ids.
  ASSERT_EQ(MEK_AddAvoidInfo(Road(expected[0].mesh, 0)), 1);
  ASSERT_EQ(MEK_GetAllAvoidInfo(&list, 0), static_cast<int>(expected.size()) + 1);
  // The newest record stands last, at the position just after the expected roads.
  EXPECT_EQ(list[expected.size()].routeLinkId[0], 0);
  EXPECT_EQ(list[expected.size()].routeLinkId[1], 0);
  ROUTE_Release();
}

TEST_F(UserTest, AFailedAvoidSaveKeepsTheFileAndReportsIt) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(MEK_AddAvoidInfo(Road(5, 1)), 1);
  const std::vector<uint8_t> before = ReadUserFile(kAvoidFile);
  // The limit lasts as long as this object, so it covers the failing add and the checks after it.
  const ownedpath::WriteLimit full(0);  // the save cannot write
  // The answer is 0 because of the failed write alone: road 2 is already in the list in memory,
  // which is now ahead of the file.
  EXPECT_EQ(MEK_AddAvoidInfo(Road(5, 2)), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrFileOpen);
  EXPECT_EQ(ReadUserFile(kAvoidFile), before);
  EXPECT_EQ(SavedRoads(), (std::vector<int32_t>{1, 2}));  // memory keeps the change
}

}  // namespace
