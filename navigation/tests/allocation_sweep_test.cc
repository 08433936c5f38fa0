// Memory running short at every step of the calls a host makes: each export
// call of the table runs again and again with its k-th block refused,
// k = 0, 1, 2, ..., until it completes without a refusal, once with only that
// block refused and once with every block from it on refused (memory that
// stays short). Blocks of operator new and of the C allocator (malloc,
// calloc, realloc) are counted and refused alike. No exception may leave the
// call, its answer is success or one of its failure answers, and the next
// call with the memory back succeeds; each attempt is followed by the host's
// clean-up and the next one starts the libraries again, and LeakSanitizer
// then finds nothing left behind. Over the shipped libraries, their
// allocations going through the program's failing allocator, which refuses on
// the test's thread only.
//
// The GL driver (Mesa) allocates on the calling thread too, some of it in
// C++: a refusal inside the driver would unwind through its C code and leave
// its locks held. So the driver runs without LLVM (softpipe, no LLVM vertex
// path), and a frame is drawn before the GL sweep so that the driver's
// one-time work is done by then.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "city_root.h"
#include "codec_fields.h"
#include "draw3d/qre.h"
#include "draw3d_testing/gles_frame.h"
#include "gtest/gtest.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc_exports.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midsafe_exports.h"
#include "guidemid/midstartup.h"
#include "guidemid/midtmc.h"
#include "guidemid/midview_frames.h"
#include "guidenet/evr_event.h"
#include "guidenet/mly_layer.h"
#include "guidenet/prb_upload.h"
#include "guidenet/qz_common.h"
#include "guidenet/qznet.h"
#include "guidenet/rt_traffic.h"
#include "guidenet/user_archive.h"
#include "guidenet/user_poi.h"
#include "guidenet/vas_flight.h"
#include "guidenet/vas_places.h"
#include "mapengine/mapengine_guide.h"
#include "mapwriter/respack.h"
#include "failalloc/failalloc.h"
#include "failalloc/sweep.h"
#include "platform/root_testing.h"
#include "rt_encoder.h"
#include "whole_stack_city.h"

namespace {

using ExportCall = failalloc::SweepCall;
using failalloc::ExpectNothingLeft;
using failalloc::Sweep;
using failalloc::SweepFigures;
using codecfields::Fields;

class SweepFixture : public navtest::WholeStackCity<::testing::Test> {
 protected:
  static void Report(const std::string& name, failalloc::Mode mode, const SweepFigures& figures) {
    failalloc::ReportSweep(name, mode, figures);
  }
};

// Every block of every call costs the suite some 13 CPU minutes under the
// sanitizers, so the sweep is sampled (failalloc::Sampled): each call's
// first kWholeBlocks blocks (its start-up and first records) all run, and
// past them one block in kEvery; the parts of a call take different blocks
// of each round, so its slices and the two modes together reach blocks of
// every residue.
constexpr long kWholeBlocks = 16, kEvery = 8;

// The parts of a table of `calls`, each call sampled.
std::vector<failalloc::SweepPart> SampledParts(size_t calls, std::vector<long> sliced = {}) {
  std::vector<failalloc::SweepPart> parts = failalloc::SweepParts(calls, std::move(sliced));
  for (size_t call = 0; call < calls; ++call) parts = failalloc::Sampled(parts, call, kEvery, kWholeBlocks);
  return parts;
}

// One call of a table in one mode a test, so that no test runs long; a call
// whose attempts are costly is split further into slices of its refusals.
class AllocationSweep : public SweepFixture, public ::testing::WithParamInterface<failalloc::SweepPart> {
 protected:
  void SweepPart(const std::vector<ExportCall>& calls) { failalloc::SweepTablePart(calls, GetParam()); }
};
#define SWEEP_TABLE(table, ...)  \
  using table = AllocationSweep; \
  INSTANTIATE_TEST_SUITE_P(Parts, table, ::testing::ValuesIn(SampledParts(__VA_ARGS__)), failalloc::SweepPartName)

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
int g_guidedRoute = 0;  // the handle of the route StartWithGuideRoute guides
void StartWithGuideRoute() {
  StartWithJourney();
  int route = 0, count = 0;
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  g_guidedRoute = route;
  ASSERT_EQ(QZMID_AddGuideRoute(route), 0);
  ASSERT_EQ(QZMID_GuideTheRoute(route), 0);
}

void StartGuiding() {
  StartWithGuideRoute();
  ASSERT_EQ(QZMID_StartGuidance(), 0);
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

// The view and a frame on the software path.
SWEEP_TABLE(ViewAndSoftwareFrame, 4);
TEST_P(ViewAndSoftwareFrame, Call) {
  const std::vector<ExportCall> calls = {
      {"QZMID_CreateView", Start, [] { return QZMID_CreateView(0); }, 0, {3}, CleanUp,
       [] { return QZMID_PreDrawMap(0) == 0 && QZMID_DrawMap(0) == 0; }},
      {"QZMID_PreDrawMap", StartWithView, [] { return QZMID_PreDrawMap(0); }, 0, {3}, CleanUp,
       [] { return QZMID_DrawMap(0) == 0; }},
      {"QZMID_DrawMap",
       [] {
         StartWithView();
         ASSERT_EQ(QZMID_PreDrawMap(0), 0);
       },
       [] { return QZMID_DrawMap(0); }, 0, {3}, CleanUp},
      {"QZMID_StartGuidance", StartWithGuideRoute, [] { return QZMID_StartGuidance(); }, 0, {-1, 2}, CleanUp},
  };
  SweepPart(calls);
}

// The lists built from the guided route's roads: the maneuver texts, the
// guide road entries and the traffic stretches. A refusal while the engine
// reads the roads is its "no data" (6, or 3 for the stretches); one while a
// list is built is 2, and no half-built list stays for the next call.
SWEEP_TABLE(GuidedRouteLists, 3);
TEST_P(GuidedRouteLists, Call) {
  const std::vector<ExportCall> calls = {
      {"QZMID_GetManeuverTextList", StartWithGuideRoute,
       [] {
         tagQMANEUVERTEXTLIST* list = nullptr;
         const int answer = QZMID_GetManeuverTextList(0, &list);
         return answer == 0 && (list == nullptr || list->count < 1) ? -100 : answer;
       },
       0, {2, 6}, CleanUp},
      {"QZMID_GetGuideRoadList", StartWithGuideRoute,
       [] {
         tagQGUIDEROADLIST* list = nullptr;
         const int answer = QZMID_GetGuideRoadList(0, 1, &list);
         return answer == 0 && (list == nullptr || list->count < 1) ? -100 : answer;
       },
       0, {2, 6}, CleanUp},
      {"QZMID_GetGuideRoadTMCList", StartWithGuideRoute,
       [] {
         tagQGUIDETMCLIST list{};
         const int answer = QZMID_GetGuideRoadTMCList(&list);
         return answer == 0 && list.stretchCount < 1 ? -100 : answer;
       },
       0, {2, 3}, CleanUp},
  };
  SweepPart(calls);
  if (GetParam().call != 0) return;
  // The engine's roads are cached; a read the engine could not finish is not
  // kept as a route without roads, so the next call reads them again.
  for (const ExportCall& c : calls) {
    c.arrange();
    failalloc::Refuse(0);
    const int64_t refused = c.call();
    ASSERT_TRUE(failalloc::Stop()) << c.name;
    EXPECT_EQ(refused, *c.failures.rbegin()) << c.name << ": the engine's read refused is no data";
    EXPECT_EQ(c.call(), c.success) << c.name << " after the engine's read was refused";
    c.restore();
  }
}

// A traffic update whose events carry details with texts: the middleware
// copies them before the engine keeps them; short of memory it answers 2 and
// keeps no half-made copy.
SWEEP_TABLE(TrafficUpdateWithDetails, 1);
TEST_P(TrafficUpdateWithDetails, Call) {
  static char road[] = "\xc9\xee\xc4\xcf\xb4\xf3\xb5\xc0", closed[] = "closed";
  static TrafficEventDetail details[2] = {};
  details[0].messageId = 0x12340001;
  details[0].firstText = road;
  details[0].secondText = closed;
  details[1].messageId = 0x12340002;
  details[1].firstText = closed;
  static TrafficContent content[2] = {};
  content[0] = {0, 0x21, 1001, 0, 2, 0, 0, 0x210801, 0, &details[0]};
  content[1] = {0, 0x22, 1002, 1, 1, 0, 0, 0x22ff01, 0, &details[1]};
  const ExportCall call{"QZMID_TMC_Update", StartWithGuideRoute, [] { return QZMID_TMC_Update(content, 2); }, 0, {2, 3},
                        CleanUp};
  SweepPart({call});
}

// The records a host keeps between drives: the car's position, the guided
// route saved and read back (guided again and made the journey), a
// favourite, a safety point of the user's, and the clean-up itself. An answer
// of success is checked against what the host then reads.
SWEEP_TABLE(HostRecords, 7);
TEST_P(HostRecords, Call) {
  const std::string saved = city_->device.path() + guidejnitest::kCityBase + "sweep_route.sav";
  StartGuiding();
  ASSERT_EQ(QZMID_SaveGuideRoute(g_guidedRoute, saved.c_str(), 1), 0);
  CleanUp();
  constexpr int kFavouriteGroup = 3, kFavouriteKind = 5, kAllUserKinds = 256, kUserCamera = 4;
  const tagQPOI favourite = Poi(116.30, 39.96);
  tagQUSERSAFEINFO camera{};
  camera.kind = kUserCamera;
  camera.x = Deg(116.31);
  camera.y = Deg(39.97);
  camera.firstShort = 60;
  camera.secondShort = 360;
  std::snprintf(camera.name, sizeof camera.name, "%s", "gate");
  const std::vector<ExportCall> calls = {
      {"QZMID_SetLocCarPos", StartWithView,
       [] {
         const int car[4] = {Deg(116.30), Deg(39.97), 4500, 0};
         return QZMID_SetLocCarPos(car);
       },
       0, {-1, 1, 2}, CleanUp},
      {"QZMID_SaveGuideRoute", StartGuiding,
       [again = saved + ".2"] { return QZMID_SaveGuideRoute(g_guidedRoute, again.c_str(), 1); }, 0, {2, 6}, CleanUp,
       [again = saved + ".2"] {
         int route = 0;
         return QZMID_LoadGuideRoute(again.c_str(), &route) == 0 && route != 0;
       }},
      {"QZMID_LoadGuideRoute", StartWithView, [saved] { return QZMID_LoadGuideRoute(saved.c_str(), nullptr); }, 0, {2, 4},
       CleanUp, [] { return MEK_GetCurrentGuideRoute() != 0; }},
      {"QZMID_LoadGuideRoute (handle)", StartWithView,
       [saved] {
         int route = 0;
         const int answer = QZMID_LoadGuideRoute(saved.c_str(), &route);
         return answer == 0 && route == 0 ? -100 : answer;
       },
       0, {2, 4}, CleanUp},
      {"QZMID_AddFavorite", Start,
       [favourite] { return QZMID_AddFavorite(kFavouriteGroup, kFavouriteKind, &favourite); }, 0, {-1, 2},
       [] {
         QZMID_ClearFavorite(kFavouriteGroup);
         CleanUp();
       },
       [] {
         tagQFAVORITELIST* list = nullptr;
         return QZMID_GetFavoriteList(kFavouriteGroup, &list) == 0 && list != nullptr && list->count == 1;
       }},
      {"QZMID_AddUserSafeInfo", Start, [camera] { return QZMID_AddUserSafeInfo(&camera); }, 0, {-1, 2},
       [] {
         QZMID_ClearUserSafeInfo(kAllUserKinds);
         CleanUp();
       },
       [] {
         tagQUSERSAFEINFOLIST* list = nullptr;
         return QZMID_GetUserSafeInfoList(kAllUserKinds, &list) == 0 && list != nullptr && list->count == 1;
       }},
      {"QZMID_Cleanup", StartGuiding, [] { return QZMID_Cleanup(); }, 0, {-1}, CleanUp},
  };
  SweepPart(calls);
}

// Saved routes loaded one after another and not kept: the list of the routes
// the middleware frees later grows with each. Each load runs with its k-th
// block refused, k = 0, 1, ..., so that some refusal falls on the growth of
// that list: a load never answers success with a route no one frees (found by
// the leak check after the clean-up), and a failed load leaves no route.
TEST_F(SweepFixture, LoadedRoutesAreFreedWhileTheirListGrowsShortOfMemory) {
  const std::string saved = city_->device.path() + guidejnitest::kCityBase + "grown_list.sav";
  StartGuiding();
  ASSERT_EQ(QZMID_SaveGuideRoute(g_guidedRoute, saved.c_str(), 1), 0);
  CleanUp();
  StartWithView();
  constexpr int kLoads = 12;  // past the list's room for the routes of a plan
  int granted = 0;
  for (int load = 0; load < kLoads && !HasFailure(); ++load) {
    for (long k = 0;; ++k) {
      int route = 0;
      failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
      const int answer = QZMID_LoadGuideRoute(saved.c_str(), &route);
      const bool refused = failalloc::Stop() != 0;
      if (answer == 0) {
        EXPECT_NE(route, 0) << "load " << load << " with block " << k << " refused";
        ++granted;
      } else {
        EXPECT_TRUE(answer == kMidNoMemory || answer == kMidRouteFileFailed)
            << "load " << load << " with block " << k << " refused answered " << answer;
      }
      if (!refused) {
        EXPECT_EQ(answer, 0) << "load " << load << " with every block granted";
        break;
      }
      if (HasFailure()) break;
    }
  }
  EXPECT_GE(granted, kLoads);
  CleanUp();
  ExpectNothingLeft("QZMID_LoadGuideRoute while the list of routes to free grows");
}

// The calls with many allocations: start-up, a route plan and a POI search
// around the writer's POIs. Each one's refusals are split over a few tests
// (refusal slice, slice + slices, ...), so that no test runs long.
ExportCall LongCall(const std::string& name) {
  if (name == "QZMID_Startup") {
    // A host whose start-up failed does not clean up: the next start-up and
    // clean-up must find nothing left of the failed one.
    static int32_t answer = 0;
    return {name, [] {},
            [] {
              answer = QZMID_Startup(guidejnitest::kCityBase);
              return answer;
            },
            0, {1, 2, 3}, [] {
              if (answer == 0) CleanUp();
            }};
  }
  if (name == "QZMID_StartRouteCalculation") {
    static int route = 0, count = 0;
    return {name, StartWithJourney,
            [] {
              route = count = 0;
              return QZMID_StartRouteCalculation(0, &route, &count, 0);
            },
            0, {-1, 3, 6}, CleanUp,
            // The planned route is handed out and can be guided.
            [] { return route != 0 && count >= 1 && QZMID_AddGuideRoute(route) == 0; }};
  }
  const tagQSEARCHCONDITION search = AroundThePois();
  return {name,
          [search] {
            Start();
            ASSERT_EQ(QZMID_InitSearchCondition(&search), 0);
          },
          [search] { return QZMID_StartSearchPOI(&search); }, 0, {2, 3}, CleanUp,
          // The writer's POIs lie around the centre: a search that answers
          // success has found them.
          [] {
            const tagQPOIREQUEST window{0, 10};
            tagQPOIRESULT* page = nullptr;
            return QZMID_GetPOIResult(&window, &page) == 0 && page != nullptr && page->total > 0 && page->count > 0;
          }};
}

struct Slice {
  const char* call;
  failalloc::SweepPart part;
};
class SlicedSweep : public SweepFixture, public ::testing::WithParamInterface<Slice> {};

TEST_P(SlicedSweep, RefusalsOfOneSlice) {
  const failalloc::SweepPart& p = GetParam().part;
  Report(std::string(GetParam().call) + " slice " + std::to_string(p.slice), p.mode,
         Sweep(LongCall(GetParam().call), p.mode, p.slice, p.slices, failalloc::PartSampling(p)));
}
// Sampled like the tables; slices of about 10 s each under the sanitizers,
// each of both modes.
std::vector<Slice> LongCallSlices() {
  const std::pair<const char*, long> calls[] = {
      {"QZMID_Startup", 1}, {"QZMID_StartRouteCalculation", 1}, {"QZMID_StartSearchPOI", 2}};
  std::vector<Slice> slices;
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    for (const auto& [call, count] : calls) {
      for (long slice = 0; slice < count; ++slice) slices.push_back({call, {mode, 0, slice, count, kEvery, kWholeBlocks}});
    }
  }
  return slices;
}
INSTANTIATE_TEST_SUITE_P(LongCalls, SlicedSweep, ::testing::ValuesIn(LongCallSlices()));

// The drawing engine's pack in the city's resource folder: each building and
// 2D texture set of the day and of the night holds two 16 x 16 textures.
void WriteTextureSets(const std::string& deviceRoot) {
  constexpr int32_t kSide = 16;
  std::vector<uint8_t> set;
  for (int i = 0; i < 2; ++i) {
    const std::vector<uint8_t> record =
        mapwriter::TextureRecord(16, 1, kSide, kSide, std::vector<uint8_t>(kSide * kSide * 2, uint8_t(0x40 + i)));
    set.insert(set.end(), record.begin(), record.end());
  }
  std::vector<mapwriter::PackEntryData> entries(7);
  for (int entry : {0, 1, 5, 6}) entries[entry] = {0, 2, set, false};
  const std::string path = deviceRoot + guidejnitest::kCityBase + "res/RESPACK.DAT";
  const std::vector<uint8_t> pack = mapwriter::BuildResPack(entries);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
}

// What a callback of the engine's search throws (the result store or the
// host's heartbeat short of memory) is the search's own failure: 2, never a
// search that reads as done; the next search runs.
TEST_F(SweepFixture, PoiSearchWhoseCallbackThrowsAnswersNoMemory) {
  const tagQSEARCHCONDITION search = AroundThePois();
  Start();
  ASSERT_EQ(QZMID_InitSearchCondition(&search), 0);
  ASSERT_EQ(QZMID_RegisterPOIHeartbeat([](int32_t, int32_t, int32_t) -> int32_t { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(QZMID_StartSearchPOI(&search), 2);
  ASSERT_EQ(QZMID_RegisterPOIHeartbeat(nullptr), 0);
  EXPECT_EQ(QZMID_StartSearchPOI(&search), 0);
  CleanUp();
}

// A frame on the GL ES path: the configuration's GL flag on an 800 x 480
// screen, the program's Mesa pbuffer current. Every frame sets the drawing
// engine's texture set (its parameter 0), which loads the textures.
// The GL view's creation costs most (about 25 s of CPU under the sanitizers
// in each mode): two slices.
SWEEP_TABLE(GlFrame, 4, {2});
TEST_P(GlFrame, Call) {
  constexpr int kWidth = 800, kHeight = 480;
  constexpr uint32_t kTextureSet = 0;
  constexpr int32_t kDaySet = 1, kNightSet = 0;
  ASSERT_TRUE(draw3d_testing::SharedGlesFrame(kWidth, kHeight));
  guidejnitest::WriteConfiguration(*city_, guidejnitest::CityScreen{kWidth, kHeight, true});
  WriteTextureSets(city_->device.path());
  StartWithView();
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  CleanUp();
  const std::vector<ExportCall> calls = {
      {"QZMID_CreateView (GL)", Start, [] { return QZMID_CreateView(0); }, 0, {3}, CleanUp},
      {"QZMID_PreDrawMap (GL)", StartWithView, [] { return QZMID_PreDrawMap(0); }, 0, {3}, CleanUp},
      // Only operator new: the frame's GL calls run the driver's own C code,
      // which takes a null block from malloc in its draw path as a block
      // (a SEGV at address 0 in the first clear of QRE_BeginGLESRend).
      {"QZMID_DrawMap (GL)",
       [] {
         StartWithView();
         ASSERT_EQ(QZMID_PreDrawMap(0), 0);
       },
       [] { return QZMID_DrawMap(0); }, 0, {3}, CleanUp, [] { return true; }, failalloc::kOperatorNew},
      // The day and night texture sets, as every GL frame sets them.
      {"QRE_SetParam (texture set)",
       [] {
         StartWithView();
         ASSERT_EQ(QZMID_PreDrawMap(0), 0);
         ASSERT_EQ(QZMID_DrawMap(0), 0);
         ASSERT_EQ(QRE_SetParam(kTextureSet, kDaySet), 1);
       },
       [] { return QRE_SetParam(kTextureSet, kNightSet); }, 1, {0}, CleanUp},
  };
  SweepPart(calls);
  guidejnitest::WriteConfiguration(*city_, guidejnitest::CityScreen{});
}

// A codec list parse swept like any call: parse(&records, &count) answers its
// code. An answer of success must hold the records and fields of the answer
// read with every block granted (`records` of them by hand count), held from
// the call to that check and freed by release(records, count) after it; a
// failure hands out nothing (the leak check finds a list it did).
template <typename Record>
struct HeldList {
  Record* records = nullptr;
  int count = 0;
};
template <typename Record, typename Parse, typename Release>
ExportCall ListCall(const char* name, Parse parse, Release release, int records, std::set<int64_t> failures) {
  auto held = std::make_shared<HeldList<Record>>();
  const auto free = [held, release] { release(std::exchange(held->records, nullptr), std::exchange(held->count, 0)); };
  EXPECT_EQ(parse(&held->records, &held->count), QZ_OK) << name << " with every block granted";
  const std::string whole = Fields(held->records, held->count);
  EXPECT_EQ(whole.substr(0, whole.find(',')), std::to_string(records)) << name << ": the answer's records";
  free();
  return {name, [] {},
          [held, parse] {
            const int answer = parse(&held->records, &held->count);
            if (answer != QZ_OK) held->records = nullptr;
            return answer;
          },
          QZ_OK, std::move(failures), free, [held, whole] { return Fields(held->records, held->count) == whole; }};
}

// The POI search the same way: its total, its place, road and crossing lists
// and the suggestions it keeps.
ExportCall PoiSearchCall(const std::string& answer, int records) {
  auto held = std::make_shared<PoiSearchResult>();
  const auto parse = [held, answer] {
    return QZ_PoiSearch_Parse(answer.c_str(), static_cast<int>(answer.size()), held.get(), nullptr, nullptr);
  };
  const auto free = [held] { QZ_Free_PoiResult(held.get(), nullptr); };
  EXPECT_EQ(parse(), QZ_OK) << "QZ_PoiSearch_Parse with every block granted";
  const std::string whole = Fields(*held);
  EXPECT_EQ(whole.substr(0, whole.find(',')), std::to_string(records)) << "QZ_PoiSearch_Parse: the answer's records";
  free();
  return {"QZ_PoiSearch_Parse", [] {},
          [held, parse] {
            const int answer = parse();
            if (answer != QZ_OK) *held = PoiSearchResult{};
            return answer;
          },
          QZ_OK, {QZ_NO_CONTENT, QZ_NOT_WELL_FORMED}, free, [held, whole] { return Fields(*held) == whole; }};
}

std::string SourceFile(const std::string& path) {
  const char* source = std::getenv("HANDSET_SOURCE_DIR");
  std::ifstream in(std::string(source != nullptr ? source : ".") + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One answer of each family of the online service codec, read as it came
// (the fuzz targets' seed answers), and the trace written with the log on.
// The JSON and XML readers the codec is built on answer a block they could
// not get as text that does not parse (4, QZ_NOT_WELL_FORMED): a failure
// answer all the same. A list parse that answers success hands out the
// answer's whole list, the same records with the same fields as the parse
// with every block granted; a record that lost a field for memory makes it
// answer its failure.
SWEEP_TABLE(CodecCalls, 11);
TEST_P(CodecCalls, Call) {
  const std::string layers = SourceFile("navigation/netcodec/maplayer/fuzz/corpus/mly_answer/layers.xml");
  const std::string space = SourceFile("navigation/netcodec/user/fuzz/corpus/user_answer/myspace.xml").substr(1);
  const std::string parking = SourceFile("navigation/netcodec/xml/fuzz/corpus/ptx_parse/parking_list.xml");
  const std::string rawEvents = SourceFile("navigation/netcodec/event/fuzz/corpus/evr_json/raw_events.txt");
  const std::string events = rawEvents.substr(rawEvents.find('{'));
  const std::string logon = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response type=\"logon_v2\"><status>0"
                            "</status><pincode>P1</pincode><pid>4242</pid></response>";
  rttest::Message flow;
  flow.eventCode = 124;
  flow.location = 1;
  const std::vector<uint8_t> roadInfo = rttest::HttpDataAnswer(rttest::EncodeMessages({flow, flow}), 0);
  ASSERT_FALSE(layers.empty() || space.empty() || parking.empty() || events.empty());
  std::filesystem::create_directories(city_->device.path() + "/data");
  const char* const kTrace = "/data/codec_trace.txt";
  static const int kOn = 1;
  const auto none = [] {};
  // What a parse that answered success read: the records of the answer.
  static long read = 0;
  const auto readAll = [](long records) { return [records] { return read == records; }; };
  // Two flights, each with a fare.
  const std::string flights = "<?xml version=\"1.0\"?><flight><result>OK</result><outbound>"
                              "<item><number>MU1</number><departure><time>08:00</time></departure>"
                              "<price><fare><class>Y</class><amount>120</amount><desc>d</desc></fare></price></item>"
                              "<item><number>CA2</number><departure><time>09:00</time></departure>"
                              "<price><fare><class>F</class><amount>900</amount></fare></price></item>"
                              "</outbound></flight>";
  // The search answer: one place, one crossing and one suggestion.
  const std::string search = SourceFile("navigation/netcodec/user/fuzz/corpus/user_answer/poi_search.xml").substr(1);
  ASSERT_FALSE(search.empty());
  const std::vector<ExportCall> calls = {
      {"PRB_LogonParse", none, [&] { return PRB_LogonParse(logon.data(), static_cast<int>(logon.size())); }, 1, {0},
       none},
      {"EVR_GetTraffic_Event_Parse", none,
       [&] {
         EvrEventList list{};
         const int answer = EVR_GetTraffic_Event_Parse(events.c_str(), 1, &list);
         read = list.count > 0 ? 1 : 0;
         if (answer == 1) EVR_FreeGetTraffic(&list);
         return answer;
       },
       1, {0, 4}, none, readAll(1)},
      {"MLY_MapLayerSearchParse", [] { MLY_Parse_Init(); },
       [&] {
         char message[QZ_MESSAGE_TEXT_SIZE];
         MlyLayer* layer = nullptr;
         const int answer = MLY_MapLayerSearchParse(layers.c_str(), static_cast<int>(layers.size()), &layer, message);
         read = layer != nullptr ? layer->idCount : 0;
         if (answer == 1) MLY_RealeaseMayLayerUpdata(layer);
         return answer;
       },
       1, {0}, [] { MLY_Parse_Release(); }, readAll(2)},  // "1,2"
      {"RT_HttpRoadInfo_Parse", [] { RT_HttpParse_Init(); },
       [&] { return RT_HttpRoadInfo_Parse(roadInfo.data(), static_cast<uint32_t>(roadInfo.size())); }, 1, {0},
       [] { RT_HttpParse_Release(); },
       [] {
         TrafficContent* flows = nullptr;
         return RT_HttpGetRoadInfo(&flows) == 2 && flows != nullptr;  // the two flows encoded
       }},
      ListCall<ArchSpaceItem>(
          "Arch_MyspaceXml_Parse",
          [space](ArchSpaceItem** items, int* count) {
            int32_t totals[ARCH_FOLDER_TOTALS] = {};
            char message[QZ_MESSAGE_TEXT_SIZE];
            return Arch_MyspaceXml_Parse(space.c_str(), static_cast<int>(space.size()), items, count, totals, message);
          },
          [](ArchSpaceItem* items, int) { Arch_FreeMSITEMInfo(items); }, 1, {QZ_NOT_WELL_FORMED}),
      ListCall<ParkingLot>(
          "QZ_ParkInfo_Parse",
          [parking](ParkingLot** lots, int* count) {
            char message[QZ_MESSAGE_TEXT_SIZE];
            return QZ_ParkInfo_Parse(parking.c_str(), static_cast<int>(parking.size()), lots, count, message);
          },
          QZ_FreeParkInfo, 2, {QZ_NO_CONTENT, QZ_NOT_WELL_FORMED}),
      ListCall<FlightTicket>(
          "QZ_FlightTicket_Parse",
          [flights](FlightTicket** read, int* count) {
            return QZ_FlightTicket_Parse(flights.c_str(), static_cast<int>(flights.size()), read, count, nullptr);
          },
          QZ_Free_FlightTicket, 2, {QZ_NO_CONTENT, QZ_NOT_WELL_FORMED}),
      PoiSearchCall(search, 2),
      {"T_NaviLog", none, [&] { return T_NaviLog("sweep", kTrace); }, 1, {0}, none},
      {"QZNetParseSetParam (trace path)", none, [&] { return QZNetParseSetParam(QZNET_PARAM_TRACE_PATH, kTrace); }, 1,
       {0}, none},
      {"PlatFormLog (trace on)",
       [&] {
         QZNetParseSetParam(QZNET_PARAM_TRACE_ON, &kOn);
         ASSERT_EQ(QZNetParseSetParam(QZNET_PARAM_TRACE_PATH, kTrace), 1);
       },
       [] { return PlatFormLog("sweep %d", 1); }, 0, {}, [] { QZNetParseSetParam(QZNET_PARAM_TRACE_ON, nullptr); }},
  };
  SweepPart(calls);
}

}  // namespace
