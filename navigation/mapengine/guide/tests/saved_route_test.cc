// Saved guide routes: a route saved while guiding, the guidance state
// dropped and made again, the route loaded and guided on to the same next
// maneuver; damaged files refused; a failed save keeps the previous file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "comm/file_sum.h"
#include "comm/last_error.h"
#include "guide/guidance.h"
#include "guide/saved_route.h"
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

}  // namespace saved_route_test
