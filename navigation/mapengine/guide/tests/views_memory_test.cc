// Each allocation of the guided route's views refused in turn: the call
// answers 0 and hands out nothing (the sanitized build reports anything left
// allocated), and the call after it, with nothing refused, builds the view.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "mektest/failing_allocator.h"
#include "mapped_fixture.h"

namespace views_memory_test {

using guideviews::MappedDrive;

constexpr int32_t kWidth = 320, kHeight = 240;

struct MapObjectFree {
  void operator()(tagMEKMAPOBJECT* o) const { MEK_DestroyMapObject(o); }
};
using MapObjectPtr = std::unique_ptr<tagMEKMAPOBJECT, MapObjectFree>;

// Refuses the n-th allocation of call for n = 0, 1, ... until call makes
// fewer; check(answer, refused) judges each answer.
template <typename Call, typename Check>
void RefuseEachAllocation(Call call, Check check) {
  bool refused = true;
  for (long n = 0; refused; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    mektest::FailAllocation(n);
    const auto answer = call();
    refused = mektest::StopFailing();
    check(answer, refused);
  }
}

TEST_F(MappedDrive, EachAllocationOfAViewFailsInTurn) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  // A close-up made while an allocation is refused may lack a road name or
  // an arrow, never its roads or the route over them.
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_FALSE(maneuvers.empty());
  tagMEKZOOMOBJECT whole;
  ASSERT_EQ(MEK_GetZoomObjectEx(&whole, maneuvers.front() + 1, nullptr), 1);
  const int32_t roads = whole.lineCount, routeLines = whole.path.lineCount;
  MEK_FreeZoomObjectEx(&whole);
  ASSERT_GT(roads, 0);
  ASSERT_GT(routeLines, 0);
  RefuseEachAllocation(
      [&] {
        tagMEKZOOMOBJECT z;
        int32_t road = -7;
        const int made = MEK_GetZoomObjectEx(&z, maneuvers.front() + 1, &road);
        const bool empty = z.buffer == nullptr && z.pointIndex == -1 && z.path.lines == nullptr && road == -7;
        const bool complete = z.lineCount == roads && z.path.lineCount == routeLines;
        MEK_FreeZoomObjectEx(&z);
        return std::make_tuple(made, empty, complete);
      },
      [](std::tuple<int, bool, bool> got, bool refused) {
        EXPECT_EQ(std::get<0>(got) == 0, std::get<1>(got));
        if (std::get<0>(got) == 1) {
          EXPECT_TRUE(std::get<2>(got));
        }
        if (!refused) {
          EXPECT_EQ(std::get<0>(got), 1);
        }
      });

  int fixes = 0;
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) { return ++fixes < 60; });

  const int32_t rect[4] = {r->bound[0], r->bound[3], r->bound[2], r->bound[1]};
  RefuseEachAllocation([&] { return MapObjectPtr(MEK_CreateMapObject(1, kWidth, kHeight, 0, rect)); },
                       [](const MapObjectPtr& o, bool refused) { EXPECT_EQ(o == nullptr, refused); });
  MapObjectPtr o(MEK_CreateMapObject(1, kWidth, kHeight, 0, rect));
  ASSERT_NE(o, nullptr);

  RefuseEachAllocation(
      [&] {
        tagMEKPATHOBJECT path;
        const int n = MEK_GetPathObject(r.get(), &path, o.get());
        const bool empty = path.lineCount == 0 && path.lines == nullptr;
        MEK_FreePathObject(&path);
        return std::make_pair(n, empty);
      },
      [](std::pair<int, bool> got, bool refused) {
        EXPECT_EQ(got.first > 0, !refused);
        if (refused) {
          EXPECT_TRUE(got.second);
        }
      });

  tagMEKMAPOBJECT source{};
  source.screenRight = kWidth;
  source.screenBottom = kHeight;
  source.mode = kMekViewNorthUp;
  RefuseEachAllocation(
      [&] {
        tagMEKOVERVIEWDATA* view = nullptr;
        const int made = MEK_GetPathView(r.get(), &source, 5, 0, &view);
        return std::make_pair(made, view != nullptr);
      },
      [](std::pair<int, bool> got, bool refused) {
        EXPECT_EQ(got.first, refused ? 0 : 1);
        EXPECT_EQ(got.second, !refused);
      });

  RefuseEachAllocation(
      [&] {
        tagMEKOVERVIEWDATA* view = nullptr;
        const int made = MEK_GetOverview(&view, 1, 1, o.get());
        const bool handed = view != nullptr;
        MEK_FreeMapViewObject(&view);
        return std::make_pair(made, handed);
      },
      [](std::pair<int, bool> got, bool refused) {
        EXPECT_EQ(got.first, refused ? 0 : 1);
        EXPECT_EQ(got.second, !refused);
      });
}

}  // namespace views_memory_test
