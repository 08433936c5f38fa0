// Saved guide routes: a route saved while guiding, the guidance state
// dropped and made again, the route loaded and guided on to the same next
// maneuver; damaged files refused; a failed save keeps the previous file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "comm/file_sum.h"
#include "comm/last_error.h"
#include "guide/guidance.h"
#include "guide/route_progress.h"
#include "guide/saved_route.h"
#include "mapengine/mapengine_guide.h"
#include "mapwriter/saved_guide_route.h"
#include "failalloc/failalloc.h"
#include "route_fixture.h"
#include "sim/simulator.h"

namespace saved_route_test {

using guidetest::CityRoutes;
using guidetest::RoutePtr;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
}

// The file's sum made to hold again after a change.
void Resum(std::vector<uint8_t>* data) {
  uint32_t sum = 0;
  COMM_CalcByteSum(data->data() + 4, data->size() - 4, 0, &sum);
  for (int b = 0; b < 4; ++b) (*data)[b] = static_cast<uint8_t>(sum >> (8 * b));
}

// Two routes hold the same points: roads, codes, shapes and names.
void ExpectSamePoints(const tagMEKROUTE& a, const tagMEKROUTE& b) {
  ASSERT_EQ(a.pointCount, b.pointCount);
  for (int32_t i = 0; i < a.pointCount; ++i) {
    const tagMEKGUIDEPOINT &p = a.points[i], &q = b.points[i];
    EXPECT_EQ(p.guideRoadNo, q.guideRoadNo) << i;
    EXPECT_EQ(p.maneuver, q.maneuver) << i;
    EXPECT_EQ(p.length, q.length) << i;
    ASSERT_EQ(p.shapeCount, q.shapeCount) << i;
    EXPECT_EQ(0, std::memcmp(p.shape, q.shape, sizeof(int32_t) * 2 * p.shapeCount)) << i;
    EXPECT_EQ(p.nameBytes, q.nameBytes) << i;
  }
  EXPECT_EQ(0, std::memcmp(a.joinPoint, b.joinPoint, sizeof a.joinPoint));
  EXPECT_EQ(a.planKind, b.planKind);
  EXPECT_EQ(a.statistic.length, b.statistic.length);
}

class SavedRoute : public CityRoutes {
 protected:
  void SetUp() override {
    CityRoutes::SetUp();
    ASSERT_TRUE(guide::CreateState());
    route_ = Plan(3, {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05), On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7)});
    ASSERT_NE(route_, nullptr);
    path_ = root_ / "route.gd";
  }
  void TearDown() override {
    guide::DropState();
    CityRoutes::TearDown();
  }
  RoutePtr route_;
  std::string path_;
};

TEST_F(SavedRoute, GuidanceGoesOnToTheSameManeuverAfterARestart) {
  guide::Guidance* g = guide::State();
  ASSERT_EQ(g->StartGuide(route_.get()), 1);
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 2);
  car.Start(route_->points, route_->pointCount);
  tagMEKLOCINFO loc{};
  for (int i = 0; i < 110; ++i) {
    ASSERT_EQ(car.Step(&loc), 1);
    g->SetLocInfo(&loc, nullptr);
  }
  const tagMEKGUIDEINFO before = g->Info();
  ASSERT_GT(before.maneuverPoint, 0);  // past the first turn
  ASSERT_EQ(guide::SaveGuideRoute(g->Current(), path_), 1);
  g->StopGuide();

  guide::DropState();  // the engine stops and starts again
  ASSERT_TRUE(guide::CreateState());
  g = guide::State();
  RoutePtr loaded(guide::LoadGuideRoute(path_));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->pointCount, route_->pointCount);
  for (int32_t i = 0; i < loaded->pointCount; ++i) {
    const tagMEKGUIDEPOINT &a = loaded->points[i], &b = route_->points[i];
    EXPECT_EQ(a.guideRoadNo, b.guideRoadNo);
    EXPECT_EQ(a.maneuver, b.maneuver);
    ASSERT_EQ(a.shapeCount, b.shapeCount);
    EXPECT_EQ(0, std::memcmp(a.shape, b.shape, sizeof(int32_t) * 2 * a.shapeCount));
    EXPECT_EQ(a.nameBytes, b.nameBytes);
  }
  EXPECT_EQ(loaded->statistic.ahead[0], route_->statistic.length);
  ASSERT_EQ(g->StartGuide(loaded.get()), 1);
  EXPECT_EQ(g->SetLocInfo(&loc, nullptr), 1);
  EXPECT_EQ(g->Info().maneuverPoint, before.maneuverPoint);
  EXPECT_EQ(g->Info().maneuver, before.maneuver);
  EXPECT_NEAR(g->Info().maneuverDistance, before.maneuverDistance, 2);
  g->StopGuide();
}

// The full form keeps each point's sign text and link extra bytes: off the
// highway at the exit (its sign "EXIT") and on to a turn whose link carries
// an exit text, saved and read back byte for byte.
TEST_F(SavedRoute, TheFullFormKeepsSignTextsAndExtraBytes) {
  const mapwriter::CityRoad& highway = Road(116.26, 39.838, 116.29, 39.838);
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  RewriteLinks(north, east, 74, "北京路");
  RoutePtr planned = Plan(0, {On(highway, 0, 0.3), On(east, 0, 0.5)});
  ASSERT_NE(planned, nullptr);
  int signs = 0, extras = 0;
  for (int32_t i = 0; i < planned->pointCount; ++i) {
    signs += planned->points[i].signTextLength > 0;
    extras += planned->points[i].extraSize > 0;
  }
  ASSERT_GT(signs, 0) << "the exit's sign";
  ASSERT_GT(extras, 0) << "the turn's exit text";
  ASSERT_EQ(guide::SaveGuideRoute(planned.get(), path_, guide::SavedForm::kFull), 1);
  RoutePtr loaded(guide::LoadGuideRoute(path_));
  ASSERT_NE(loaded, nullptr);
  ExpectSamePoints(*loaded, *planned);
  for (int32_t i = 0; i < loaded->pointCount; ++i) {
    SCOPED_TRACE(testing::Message() << "point " << i);
    const tagMEKGUIDEPOINT &a = loaded->points[i], &b = planned->points[i];
    ASSERT_EQ(a.signTextLength, b.signTextLength);
    if (b.signTextLength > 0) {
      EXPECT_EQ(std::string(a.signText, size_t(a.signTextLength)), std::string(b.signText, size_t(b.signTextLength)));
      EXPECT_EQ(a.signText[a.signTextLength], '\0') << "terminated";
    }
    ASSERT_EQ(a.extraSize, b.extraSize);
    EXPECT_EQ(a.extraKind, b.extraKind);
    if (b.extraSize > 0) {
      EXPECT_EQ(0, std::memcmp(a.extra, b.extra, size_t(b.extraSize)));
    }
    if (b.nameBytes > 0) {
      EXPECT_EQ(0, std::memcmp(a.name, b.name, size_t(b.nameBytes)));
    }
  }
}

// The compact form keeps only the roads: the points come back from the
// guidance data, the waypoint split made again; both forms also read in the
// older image layout.
TEST_F(SavedRoute, BothFormsAndTheOlderLayoutReadBackTheSameRoute) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  const mapwriter::CityRoad& onward = Road(116.33, 39.88, 116.33, 39.91);
  RoutePtr planned = Plan(3, {On(north, 0, 0.5), On(east, 0, 0.5, 0, 300), On(onward, 0, 0.5)});
  ASSERT_NE(planned, nullptr);
  ASSERT_EQ(planned->pointCount, 4);  // the east road split at the waypoint
  guide::RouteSource source;
  source.root = root_.path();

  ASSERT_EQ(guide::SaveGuideRoute(planned.get(), path_, guide::SavedForm::kCompact), 1);
  const std::vector<uint8_t> compact = ReadFile(path_);
  ASSERT_EQ(compact.size(), 6840u + 4 * 4);
  const int32_t continuation = int32_t(compact[6848] | compact[6849] << 8 | compact[6850] << 16 | compact[6851] << 24);
  EXPECT_EQ(continuation, -1);
  EXPECT_EQ(compact[4], 0);  // the form word
  RoutePtr fromCompact(guide::LoadGuideRoute(path_, source));
  ASSERT_NE(fromCompact, nullptr);
  ExpectSamePoints(*fromCompact, *planned);
  EXPECT_EQ(fromCompact->points[1].maneuver, 86);

  ASSERT_EQ(guide::SaveGuideRoute(planned.get(), path_, guide::SavedForm::kFull), 1);
  const std::vector<uint8_t> full = ReadFile(path_);
  // An older compact file of fewer than seven points is shorter than any
  // file that is read (6,840 bytes): four waypoints make a route of seven.
  RoutePtr longer = Plan(3, {On(north, 0, 0.2), On(north, 0, 0.5, 200), On(east, 0, 0.3, 0, 200),
                             On(east, 0, 0.6, 0, -200), On(onward, 0, 0.3, 200), On(onward, 0, 0.7)});
  ASSERT_NE(longer, nullptr);
  ASSERT_EQ(longer->pointCount, 7);
  ASSERT_EQ(guide::SaveGuideRoute(longer.get(), path_, guide::SavedForm::kCompact), 1);
  const std::vector<uint8_t> longCompact = ReadFile(path_);
  ASSERT_GE(longCompact.size(), 6840u + 28);
  const std::vector<uint8_t> shortOlder = mapwriter::OlderSavedGuideRoute(compact);
  ASSERT_EQ(shortOlder.size(), compact.size() - 28);
  WriteFile(path_, shortOlder);
  EXPECT_EQ(guide::LoadGuideRoute(path_, source), nullptr);

  const struct {
    const std::vector<uint8_t>* file;
    const tagMEKROUTE* route;
  } cases[] = {{&full, planned.get()}, {&longCompact, longer.get()}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> older = mapwriter::OlderSavedGuideRoute(*c.file);
    ASSERT_EQ(older.size(), c.file->size() - 28);
    WriteFile(path_, older);
    RoutePtr fromOlder(guide::LoadGuideRoute(path_, source));
    ASSERT_NE(fromOlder, nullptr) << (c.file == &full ? "full" : "compact");
    ExpectSamePoints(*fromOlder, *c.route);
    EXPECT_EQ(0, std::memcmp(fromOlder->journey, c.route->journey, sizeof c.route->journey));
    EXPECT_EQ(0, std::memcmp(fromOlder->journeyPois, c.route->journeyPois, sizeof c.route->journeyPois));
  }
}

// A passed waypoint has lost its position; loading gives it back from its
// journey POI (moved by the POI's entrance offset), so that the compact form
// can split its road again.
TEST_F(SavedRoute, PassedWaypointsGetTheirPositionFromTheirPoi) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  const mapwriter::CityRoad& onward = Road(116.33, 39.88, 116.33, 39.91);
  const tagMEKBINDROAD waypoint = On(east, 0, 0.5, 0, 300);
  RoutePtr planned = Plan(3, {On(north, 0, 0.5), waypoint, On(onward, 0, 0.5)});
  ASSERT_NE(planned, nullptr);
  tagMEKPOI pois[3] = {};
  pois[1].x = waypoint.x - 40;
  pois[1].y = waypoint.y - 25;
  pois[1].secondDx = 40;
  pois[1].secondDy = 25;
  guide::SetGuideRouteJourneyPoints(planned.get(), pois, 3);
  planned->journey[1].x = planned->journey[1].y = 0;  // passed
  guide::RouteSource source;
  source.root = root_.path();
  for (guide::SavedForm form : {guide::SavedForm::kFull, guide::SavedForm::kCompact}) {
    ASSERT_EQ(guide::SaveGuideRoute(planned.get(), path_, form), 1);
    RoutePtr loaded(guide::LoadGuideRoute(path_, source));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->journey[1].x, waypoint.x);
    EXPECT_EQ(loaded->journey[1].y, waypoint.y);
    EXPECT_EQ(loaded->journeyPois[1].secondDx, 40);
    EXPECT_EQ(loaded->pointCount, 4);
    EXPECT_EQ(loaded->joinPoint[1], 1);
  }
}

TEST_F(SavedRoute, DamagedFilesAreRefused) {
  ASSERT_EQ(guide::SaveGuideRoute(route_.get(), path_), 1);
  const std::vector<uint8_t> good = ReadFile(path_);
  ASSERT_GT(good.size(), 6840u);
  RoutePtr fine(guide::LoadGuideRoute(path_));
  ASSERT_NE(fine, nullptr);

  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> cases;
  std::vector<uint8_t> d = good;
  d[7000] ^= 1;
  cases.push_back({"a byte changed, the sum left", d});
  d = good;
  d.resize(6839);
  Resum(&d);
  cases.push_back({"shorter than the header and image", d});
  d = good;
  d.resize(good.size() - 3);
  Resum(&d);
  cases.push_back({"the last point cut short", d});
  d = good;
  d[116] = 0xFF;  // point count 255 (little-endian low byte)
  Resum(&d);
  cases.push_back({"a point count past the end", d});
  d = good;
  d[6840 + 30] = 0xFF;  // the first point's shape count
  d[6840 + 31] = 0x7F;
  Resum(&d);
  cases.push_back({"a shape count past the end", d});
  d = good;
  d[6840 + 43] = 0x81;  // the first point's name bytes: negative
  Resum(&d);
  cases.push_back({"a negative text length", d});
  d = good;
  d[9] = '7';
  Resum(&d);
  cases.push_back({"another version", d});
  d = good;
  d.push_back(0);
  Resum(&d);
  cases.push_back({"bytes after the last point", d});
  for (const Damage& c : cases) {
    WriteFile(path_, c.bytes);
    EXPECT_EQ(guide::LoadGuideRoute(path_), nullptr) << c.what;
  }

  ASSERT_EQ(guide::SaveGuideRoute(route_.get(), path_, guide::SavedForm::kCompact), 1);
  const std::vector<uint8_t> compact = ReadFile(path_);
  guide::RouteSource source;
  source.root = root_.path();
  RoutePtr fromCompact(guide::LoadGuideRoute(path_, source));
  ASSERT_NE(fromCompact, nullptr);
  std::vector<Damage> compactCases;
  d = compact;
  d.resize(compact.size() - 4);
  Resum(&d);
  compactCases.push_back({"one road word fewer than the image's points", d});
  d = compact;
  for (int b = 0; b < 4; ++b) d[6840 + b] = 0xFF;
  Resum(&d);
  compactCases.push_back({"a continuation before any road", d});
  d = compact;
  for (int b = 0; b < 4; ++b) d[6840 + b] = 0;
  Resum(&d);
  compactCases.push_back({"road 0", d});
  d = compact;
  d[6840] = 0xFE;
  d[6841] = 0xFF;
  d[6842] = 0x0F;
  d[6843] = 0;
  Resum(&d);
  compactCases.push_back({"a road without guidance data", d});
  d = compact;
  d[4] = 2;
  Resum(&d);
  compactCases.push_back({"an unknown form", d});
  for (const Damage& c : compactCases) {
    WriteFile(path_, c.bytes);
    EXPECT_EQ(guide::LoadGuideRoute(path_, source), nullptr) << c.what;
  }
}

// A loaded route whose shape crosses latitudes off the globe (80 and 100
// degrees north: no rhumb line joins them) has legs that read as the farthest
// distance; the distances along the shape stay held at the most their 16-bit
// table holds.
TEST_F(SavedRoute, ShapePointsOffTheGlobeHoldTheirDistancesAtTheTablesMost) {
  ASSERT_EQ(guide::SaveGuideRoute(route_.get(), path_), 1);
  std::vector<uint8_t> d = ReadFile(path_);
  // The first point with two legs, walked over the points' 100-byte heads,
  // shapes and texts as the file's layout gives them.
  size_t at = 6840;
  int point = 0;
  auto shapeCount = [&] { return d[at + 30] | d[at + 31] << 8; };
  for (; point < route_->pointCount && shapeCount() < 3; ++point) {
    at += 100 + size_t(shapeCount()) * 8 + d[at + 42] + d[at + 43] + d[at + 45];
  }
  ASSERT_LT(point, route_->pointCount) << "the route needs a point with two legs";
  const int32_t latitudes[] = {80000000, 100000000, 80000000};
  for (size_t i = 0; i < 3; ++i) {
    for (int b = 0; b < 4; ++b) d[at + 100 + 8 * i + 4 + size_t(b)] = static_cast<uint8_t>(latitudes[i] >> (8 * b));
  }
  Resum(&d);
  WriteFile(path_, d);
  RoutePtr loaded(guide::LoadGuideRoute(path_));
  ASSERT_NE(loaded, nullptr);
  const uint16_t* along = guide::ShapeDistances(loaded->points[point]);
  EXPECT_EQ(along[1], 0xFFFF);
  EXPECT_EQ(along[2], 0xFFFF);
}

// A saved route of 40,000 points of 65,535 m each, as a file may hold: its
// metres pass int's end from the 32,769th point on. Guided, the whole length
// reads at int's most, the road shapes ahead stop at the point that reaches
// int's most (32,769 points of 65,535 m), and a detour over int's metres is
// set.
TEST_F(SavedRoute, ARouteLongerThanIntsMetresHoldsItsSumsAtIntsEnd) {
  constexpr int32_t kPoints = 40000;
  constexpr uint16_t kMetres = 65535;
  constexpr int32_t kPointsToIntsEnd = 32769;  // the least n with n x 65,535 >= 2^31 - 1
  ASSERT_EQ(guide::SaveGuideRoute(route_.get(), path_), 1);
  const std::vector<uint8_t> long_route = mapwriter::LongSavedGuideRoute(ReadFile(path_), kPoints, kMetres);
  ASSERT_FALSE(long_route.empty());
  WriteFile(path_, long_route);
  RoutePtr loaded(MEK_LoadGuideData(path_.c_str()));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->pointCount, kPoints);
  ASSERT_EQ(MEK_StartGuide(loaded.get()), 1);

  tagMEKPATHSTATISTIC s{};
  EXPECT_EQ(MEK_GetPathStatisticInfo(nullptr, &s, 1), 1);
  EXPECT_EQ(s.length, INT_MAX);
  EXPECT_EQ(s.ahead[0], INT_MAX);

  std::vector<int32_t*> shapes(kPoints);
  std::vector<int32_t> counts(kPoints);
  int32_t n = 0;
  EXPECT_EQ(MEK_GetRoadShapePoint(shapes.data(), counts.data(), &n, 0, INT_MAX), 0);
  EXPECT_EQ(n, kPointsToIntsEnd);

  EXPECT_EQ(MEK_SetDetour(INT_MAX), 1);
  MEK_StopGuide();
}

// A saved route whose points say they start at one of int's ends, as a file
// may hold: guided and driven along, the distance driven stays at that end,
// so the length the route keeps ahead reads none (all driven) or int's most;
// the road list and the signposts ahead are had without overflowing.
TEST_F(SavedRoute, PointsStartingAtIntsEndsHoldTheDistanceDriven) {
  const struct {
    int32_t start;
    int32_t ahead;
  } cases[] = {{INT_MAX, 0}, {INT_MIN, INT_MAX}};
  ASSERT_EQ(guide::SaveGuideRoute(route_.get(), path_), 1);
  const std::vector<uint8_t> saved = ReadFile(path_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    std::vector<uint8_t> d = saved;
    // Each point's start distance, walked over the points' 100-byte heads,
    // shapes and texts as the file's layout gives them.
    size_t at = 6840;
    for (int32_t point = 0; point < route_->pointCount; ++point) {
      for (size_t b = 0; b < 4; ++b) d[at + 48 + b] = static_cast<uint8_t>(static_cast<uint32_t>(c.start) >> (8 * b));
      at += 100 + size_t(d[at + 30] | d[at + 31] << 8) * 8 + d[at + 42] + d[at + 43] + d[at + 45];
    }
    ASSERT_EQ(at, d.size());
    Resum(&d);
    WriteFile(path_, d);
    RoutePtr loaded(MEK_LoadGuideData(path_.c_str()));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(MEK_StartGuide(loaded.get()), 1);
    sim::Simulator car;
    car.SetParam(sim::kParamSpeed, 2);
    car.Start(route_->points, route_->pointCount);
    tagMEKLOCINFO loc{};
    for (int i = 0; i < 110; ++i) {
      ASSERT_EQ(car.Step(&loc), 1);
      guide::State()->SetLocInfo(&loc, nullptr);
    }
    EXPECT_EQ(loaded->statistic.ahead[0], c.ahead);
    tagMEKGUIDEROAD* list = nullptr;
    const int32_t roads = MEK_GetGuideRoadList(nullptr, &list, 1);
    EXPECT_GT(roads, 0);
    MEK_FreeGuideRoadList(&list, roads);
    tagMEKSIGNPOST posts[8];
    MEK_GetSignPost(posts, 8, 0);
    MEK_StopGuide();
  }
}

// A saved route whose length words read INT_MIN, as a file may hold: guided
// and driven along, the lengths ahead read none instead of overflowing.
TEST_F(SavedRoute, LengthWordsAtIntsLowestLeaveNoneAhead) {
  ASSERT_EQ(guide::SaveGuideRoute(route_.get(), path_), 1);
  std::vector<uint8_t> d = ReadFile(path_);
  constexpr size_t kStatisticAt = 116 + 1632;  // the route image's ten words of the whole route
  for (size_t k = 0; k < 10; ++k) {
    for (size_t b = 0; b < 4; ++b) d[kStatisticAt + 4 * k + b] = static_cast<uint8_t>(uint32_t{0x80000000u} >> (8 * b));
  }
  Resum(&d);
  WriteFile(path_, d);
  RoutePtr loaded(MEK_LoadGuideData(path_.c_str()));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->statistic.length, INT_MIN);
  ASSERT_EQ(MEK_StartGuide(loaded.get()), 1);
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 2);
  car.Start(route_->points, route_->pointCount);
  tagMEKLOCINFO loc{};
  for (int i = 0; i < 110; ++i) {
    ASSERT_EQ(car.Step(&loc), 1);
    guide::State()->SetLocInfo(&loc, nullptr);
  }
  tagMEKPATHSTATISTIC s{};
  EXPECT_EQ(MEK_GetPathStatisticInfo(nullptr, &s, 1), 1);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(s.ahead[k], 0) << "word " << k;
  MEK_StopGuide();
}

TEST_F(SavedRoute, AFailedSaveKeepsThePreviousFile) {
  ASSERT_EQ(guide::SaveGuideRoute(route_.get(), path_), 1);
  const std::vector<uint8_t> previous = ReadFile(path_);
  // A point without road number: nothing is written.
  const uint16_t road = route_->points[1].roadNo;
  route_->points[1].roadNo = 0;
  COMM_SetLastError(0);
  EXPECT_EQ(guide::SaveGuideRoute(route_.get(), path_), 0);
  EXPECT_EQ(COMM_GetLastError(), guide::kErrNothingToSave);
  route_->points[1].roadNo = road;
  EXPECT_EQ(guide::SaveGuideRoute(nullptr, path_), 0);
  // A file that cannot be replaced (a folder in its place): the temporary goes.
  const std::string folder = root_ / "taken";
  ASSERT_TRUE(std::filesystem::create_directories(folder + "/inside"));
  COMM_SetLastError(0);
  EXPECT_EQ(guide::SaveGuideRoute(route_.get(), folder), 0);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kGuideSaveFile);
  EXPECT_FALSE(std::ifstream(folder + ".tmp").good());
  EXPECT_EQ(ReadFile(path_), previous);
}

// Each allocation of a save in either form fails once in turn: the save
// answers 0 with the memory error (or the file error when the file could not
// be made), and the previous file stays whole.
TEST_F(SavedRoute, ASaveThatRunsOutOfMemorySaysSo) {
  ASSERT_EQ(MEK_SaveGuideData(route_.get(), path_.c_str(), 1), 1);
  std::vector<uint8_t> previous = ReadFile(path_);
  for (int32_t full : {1, 0}) {
    bool failed = true;
    for (long n = 0; failed; ++n) {
      COMM_SetLastError(0);
      failalloc::Refuse(n);
      const int saved = MEK_SaveGuideData(route_.get(), path_.c_str(), full);
      failed = failalloc::Stop();
      if (failed) {
        EXPECT_EQ(saved, 0) << full << ", allocation " << n;
        const uint32_t error = COMM_GetLastError();
        EXPECT_TRUE(error == mekerr::kGuideMemory || error == mekerr::kGuideSaveFile)
            << std::hex << error << " " << full << ", allocation " << n;
        EXPECT_EQ(ReadFile(path_), previous) << full << ", allocation " << n;
      } else {
        EXPECT_EQ(saved, 1) << full;
        previous = ReadFile(path_);
      }
    }
  }
}

// Each allocation of a load of the full form fails once in turn: the load
// gives no route and the memory error.
TEST_F(SavedRoute, ALoadThatRunsOutOfMemorySaysSo) {
  ASSERT_EQ(MEK_SaveGuideData(route_.get(), path_.c_str(), 1), 1);
  bool failed = true;
  for (long n = 0; failed; ++n) {
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    tagMEKROUTE* loaded = MEK_LoadGuideData(path_.c_str());
    failed = failalloc::Stop();
    const RoutePtr owned(loaded);
    if (failed) {
      EXPECT_EQ(loaded, nullptr) << "allocation " << n;
      EXPECT_EQ(COMM_GetLastError(), mekerr::kGuideMemory) << "allocation " << n;
    } else {
      ASSERT_NE(loaded, nullptr);
      ExpectSamePoints(*route_, *loaded);
    }
  }
}

}  // namespace saved_route_test
