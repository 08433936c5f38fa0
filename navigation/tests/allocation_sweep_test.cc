// Memory running short at every step of the calls a host makes: each export
// call of the table runs again and again with its k-th allocation refused,
// k = 0, 1, 2, ..., until it completes without a refusal. No exception may
// leave the call, its answer is success or one of its failure answers, and the
// next call with the memory back succeeds. Over the shipped libraries, their
// allocations going through the program's failing allocator; leaks show at
// exit under LeakSanitizer.
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "city_root.h"
#include "gtest/gtest.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midstartup.h"
#include "guidemid/midview_frames.h"
#include "mektest/failing_allocator.h"

namespace {

// An export call and what it may answer.
struct ExportCall {
  std::string name;
  std::function<void()> arrange;  // before each attempt, with all the memory it asks
  std::function<int64_t()> call;  // the call whose allocations are refused
  int64_t success = 0;
  std::set<int64_t> failures;
  std::function<void()> restore = [] {};  // after each attempt
};

struct SweepFigures {
  long refused = 0;  // attempts that had an allocation refused
};

SweepFigures Sweep(const ExportCall& c) {
  SweepFigures figures;
  for (long k = 0;; ++k) {
    c.arrange();
    mektest::FailAllocation(k);
    const int64_t answer = c.call();
    const bool refused = mektest::StopFailing();
    c.restore();
    if (!refused) {
      EXPECT_EQ(answer, c.success) << c.name << " with every allocation granted";
      return figures;
    }
    ++figures.refused;
    EXPECT_TRUE(answer == c.success || c.failures.count(answer) != 0)
        << c.name << " with allocation " << k << " refused answered " << answer;
    c.arrange();
    EXPECT_EQ(c.call(), c.success) << c.name << " after allocation " << k << " was refused";
    c.restore();
    if (::testing::Test::HasFailure()) return figures;
  }
}

class AllocationSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { city_ = guidejnitest::WriteCityRoot("127.0.0.1:9").release(); }
  static void TearDownTestSuite() {
    delete city_;
    city_ = nullptr;
  }
  static void Report(const std::string& name, const SweepFigures& figures) {
    std::printf("sweep: %s: %ld refused allocations\n", name.c_str(), figures.refused);
  }

  static guidejnitest::CityRoot* city_;
};
guidejnitest::CityRoot* AllocationSweep::city_ = nullptr;

void CleanUp() { QZMID_Cleanup(); }
void Start() { ASSERT_EQ(QZMID_Startup(guidejnitest::kCityBase), 0); }
void StartWithView() {
  Start();
  ASSERT_EQ(QZMID_CreateView(0), 0);
}

int32_t Deg(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1e6)); }
tagQPOI Poi(double x, double y) {
  tagQPOI poi{};
  poi.x = Deg(x);
  poi.y = Deg(y);
  return poi;
}
// Start and destination of the city's route: north, east along 39.97 N and south.
void StartWithJourney() {
  StartWithView();
  const tagQPOI start = Poi(116.29, 39.955), end = Poi(116.33, 39.962);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
}
void StartWithGuideRoute() {
  StartWithJourney();
  int route = 0, count = 0;
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  ASSERT_EQ(QZMID_AddGuideRoute(route), 0);
  ASSERT_EQ(QZMID_GuideTheRoute(route), 0);
}

tagQSEARCHCONDITION AroundThePois() {
  constexpr int32_t kAroundAPoint = 3, kRadius = 50000;
  const std::array<int32_t, 2> centre = guidejnitest::PoiCentre();
  tagQSEARCHCONDITION condition{};
  condition.searchType = kAroundAPoint;
  condition.radius = kRadius;
  condition.centerX = centre[0];
  condition.centerY = centre[1];
  return condition;
}

// Start-up, the view, a frame on the software path, a route plan and
// guidance, a POI search.
TEST_F(AllocationSweep, MiddlewareCalls) {
  const std::vector<ExportCall> calls = {
      {"QZMID_Startup", [] {}, [] { return QZMID_Startup(guidejnitest::kCityBase); }, 0, {2}, CleanUp},
      {"QZMID_CreateView", Start, [] { return QZMID_CreateView(0); }, 0, {3}, CleanUp},
      {"QZMID_PreDrawMap", StartWithView, [] { return QZMID_PreDrawMap(0); }, 0, {-1}, CleanUp},
      {"QZMID_DrawMap",
       [] {
         StartWithView();
         ASSERT_EQ(QZMID_PreDrawMap(0), 0);
       },
       [] { return QZMID_DrawMap(0); }, 0, {-1}, CleanUp},
      {"QZMID_StartRouteCalculation", StartWithJourney,
       [] {
         int route = 0, count = 0;
         return QZMID_StartRouteCalculation(0, &route, &count, 0);
       },
       0, {-1}, CleanUp},
      {"QZMID_StartGuidance", StartWithGuideRoute, [] { return QZMID_StartGuidance(); }, 0, {-1}, CleanUp},
      {"QZMID_StartSearchPOI",
       [] {
         Start();
         const tagQSEARCHCONDITION condition = AroundThePois();
         ASSERT_EQ(QZMID_InitSearchCondition(&condition), 0);
       },
       [] {
         const tagQSEARCHCONDITION condition = AroundThePois();
         return QZMID_StartSearchPOI(&condition);
       },
       0, {-1}, CleanUp},
  };
  for (const ExportCall& c : calls) Report(c.name, Sweep(c));
}

}  // namespace
