// Memory running out at each allocation of a change to the user data: the
// call answers as with memory to spare, or 0 with the memory error (0x8010000),
// and what it changes (the lists, the files) is either all done or not done
// at all, when the same call then works. The avoided roads are the one
// exception: as when their file cannot be written, the list keeps a change
// its file did not get.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mapwriter/user_data.h"
#include "failalloc/failalloc.h"
#include "user/errors.h"
#include "user_fixture.h"

namespace {

// Far more allocations than one change makes; past the first ones every
// fifth is tried.
constexpr long kMostAllocations = 4000;
constexpr long kEveryOneUpTo = 60;
constexpr long kStride = 5;

tagMEKFAVORITE Home(int i, const char* name = "a home with a long name") {
  tagMEKFAVORITE f{};
  f.x = usertest::kX + i * 100;
  f.y = usertest::kY;
  std::strcpy(f.name, name);
  return f;
}

tagMEKAVOIDINFO Road(int32_t road) {
  tagMEKAVOIDINFO r{};
  r.meshNo = 3;
  r.roadNo = road;
  r.exclusion = 5;  // always
  return r;
}

// What a change can touch: the home list (x offsets and names, newest
// first), the capacities, the avoided roads, and every file it writes.
struct Seen {
  std::vector<std::string> homes;
  std::vector<int32_t> capacities, roads;
  std::vector<uint8_t> address, avoid;
  int loaded = 0;
  // The parts that differ from o, named; empty when none does.
  std::string Differences(const Seen& o) const {
    std::string d;
    if (homes != o.homes) d += " homes(" + std::to_string(homes.size()) + " vs " + std::to_string(o.homes.size()) + ")";
    if (capacities != o.capacities) d += " capacities";
    if (roads != o.roads) d += " roads(" + std::to_string(roads.size()) + " vs " + std::to_string(o.roads.size()) + ")";
    if (address != o.address) d += " address file";
    if (avoid != o.avoid) d += " avoid file";
    if (loaded != o.loaded) d += " loaded";
    return d;
  }
};

class UserMemoryTest : public UserTest {
 protected:
  // A started module over three homes, two avoided roads and a track.
  void StartFresh() {
    USER_Release();
    mapwriter::AddressEntryPlan homes[3];
    for (int i = 0; i < 3; ++i) {
      homes[i].x = usertest::kX + i * 100;
      homes[i].y = usertest::kY;
      homes[i].name = homes[i].tag = "a home with a long name " + std::to_string(i);
    }
    root_.Write("user/address/address0.addr",
                mapwriter::BuildAddressFile("V 6.10", "OFTEN_HOME", 200, {homes[0], homes[1], homes[2]}));
    root_.Write("user/trc/AvoidInfo.ai", mapwriter::BuildAvoidFile({Road(1), Road(2)}));
    root_.Write("user/trc/walk.dat",
                mapwriter::BuildTrackFile(mapwriter::StraightTrack("walk", 30, usertest::kX, usertest::kY, 200)));
    ASSERT_EQ(Start(), 1);
  }
  Seen Look() {
    Seen s;
    tagMEKFAVORITE* list = nullptr;
    const int n = MEK_GetFavorite(&list, 0);
    for (int k = 0; k < n; ++k) s.homes.push_back(std::to_string(list[k].x - usertest::kX) + " " + list[k].name);
    int32_t status[18] = {};
    MEK_GetFavoriteStatus(status);
    s.capacities.assign(status, status + 18);
    tagMEKAVOIDINFO* roads = nullptr;
    const int r = MEK_GetAllAvoidInfo(&roads, 0);
    for (int k = 0; k < r; ++k) s.roads.push_back(roads[k].roadNo);
    s.address = ReadUserFile("address/address0.addr");
    s.avoid = ReadUserFile("trc/AvoidInfo.ai");
    s.loaded = MEK_TrackIsLoaded("walk.dat");
    return s;
  }
};

TEST_F(UserMemoryTest, AChangeIsWholeOrNotMadeWhenMemoryRunsOut) {
  const auto none = [] {};
  const auto addOne = [] { ASSERT_EQ(MEK_AddFavorite(Home(7)), 1); };
  const auto deleteOne = [] { ASSERT_EQ(MEK_DelFavorite(0, 0), 1); };
  const struct {
    const char* change;
    std::function<void()> before;
    std::function<int()> call;
    bool listFirst = false;  // the avoided roads: the list may keep the change alone
  } changes[] = {
      {"add a home", none, [] { return MEK_AddFavorite(Home(7)); }},
      {"rename a home", none, [] { return MEK_AddFavorite(Home(1, "a home renamed at length")); }},
      {"add a tagged home", none, [] { return MEK_AddTagToFavorite(Home(8), "a tag longer than most"); }},
      {"save an added home", addOne, [] { return MEK_SaveFavorite(0); }},
      {"save after a deletion", deleteOne, [] { return MEK_SaveFavorite(0); }},
      {"save all homes", none, [] { return MEK_SaveAllFavorite(0); }},
      {"fewer homes", none, [] { return MEK_SetMaxFavoriteNum(0, 2); }},
      {"avoid a road", none, [] { return MEK_AddAvoidInfo(Road(9)); }, true},
      {"stop avoiding a road", none, [] { return MEK_DelAvoidInfo(Road(1)); }, true},
      {"load a track", none, [] {
         tagMEKTRACKPOS first{};
         return MEK_LoadTrack("walk", &first);
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    StartFresh();
    c.before();
    const Seen before = Look();
    const int answer = c.call();
    ASSERT_GT(answer, 0);
    const Seen after = Look();
    Seen listOnly = before;
    listOnly.roads = after.roads;
    int failures = 0;
    for (long n = 0; n < kMostAllocations; n += n < kEveryOneUpTo ? 1 : kStride) {
      StartFresh();
      c.before();
      COMM_ClearLastError();
      failalloc::Refuse(n);
      const int got = c.call();
      if (!failalloc::Stop()) {
        EXPECT_EQ(got, answer);
        break;  // the change made fewer than n + 1 allocations
      }
      ++failures;
      const Seen seen = Look();
      if (got == answer) {
        EXPECT_EQ(seen.Differences(after), "") << "allocation " << n;
        continue;
      }
      EXPECT_EQ(got, 0) << "allocation " << n;
      EXPECT_EQ(COMM_GetLastError(), user::kErrMemory) << "allocation " << n;
      if (c.listFirst && seen.Differences(listOnly).empty()) continue;
      EXPECT_EQ(seen.Differences(before), "") << "allocation " << n << ", after:" << seen.Differences(after);
      EXPECT_EQ(c.call(), answer) << "allocation " << n << ", called again";
    }
    EXPECT_GT(failures, 0);
  }
}

// Without memory for its turn list, track navigation starts anyway (answer
// 0, the memory error) and guides without turns: the destination and the
// distance to it as with a straight track.
TEST_F(UserMemoryTest, TrackNavigationRunsWithoutTurnsWhenTheirListCannotBeMade) {
  // 30 points east, then 30 north: one turn.
  mapwriter::TrackPlan bend = mapwriter::StraightTrack("bend", 30, usertest::kX, usertest::kY, 200);
  for (int i = 1; i <= 30; ++i) {
    mapwriter::TrackPointPlan p = bend.points[29];
    p.y += i * 200;
    bend.points.push_back(p);
  }
  root_.Write("user/trc/bend.dat", mapwriter::BuildTrackFile(bend));
  ASSERT_EQ(Start(), 1);
  tagMEKTRACKPOS first{};
  ASSERT_EQ(MEK_LoadTrack("bend", &first), 1);
  tagMEKLOCINFO car{};
  car.x = bend.points[10].x;
  car.y = bend.points[10].y;
  USER_SetLocInfo(&car);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  tagMEKTRACKNAVIINFO withTurns{};
  ASSERT_EQ(MEK_IsDeviation(&withTurns), 1);
  ASSERT_EQ(MEK_StopTrackNavi(), 1);
  ASSERT_EQ(MEK_LoadTrack("bend", &first), 1);
  COMM_ClearLastError();
  failalloc::Refuse(0);
  const int started = MEK_StartTrackNavi(1);
  ASSERT_TRUE(failalloc::Stop());
  EXPECT_EQ(started, 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrMemory);
  tagMEKTRACKNAVIINFO info{};
  ASSERT_EQ(MEK_IsDeviation(&info), 1);
  EXPECT_EQ(info.state, 0);
  EXPECT_EQ(info.forward, 1);
  EXPECT_EQ(info.destX, bend.points.back().x);
  EXPECT_EQ(info.destY, bend.points.back().y);
  EXPECT_EQ(info.remaining, withTurns.remaining);
  EXPECT_EQ(info.toNextTurn, info.remaining);  // no turn: the distance to the end
  EXPECT_EQ(info.turn, 0);
  EXPECT_NE(withTurns.toNextTurn, withTurns.remaining);
  ASSERT_EQ(MEK_StopTrackNavi(), 1);
}

}  // namespace
