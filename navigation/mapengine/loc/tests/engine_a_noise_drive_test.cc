// Engine A (modes 0 and 1) on drives over the map module's roads with the
// noise a receiver really gives: unbounded Gaussian fixes of 5, 10 and 20 m
// and azimuths 5 degrees off (standard deviation), a 30 s loss of the sky on
// an ordinary road and one fix 60 m off. Figures per drive go to the test log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "drive_sim.h"

namespace {

using loctest::DriveLeg;
using loctest::DriveOptions;
using loctest::DriveResult;
using loctest::FixOutcome;

constexpr double kFarRoad = 30;      // metres: a road this far from the car is plainly wrong
constexpr double kBesideRoad = 25;   // metres: the true road or the one beside it
constexpr double kHeadingNoise = 5;  // degrees
const uint32_t kSeeds[] = {1, 2, 3, 4, 5};

struct NoisyRoute {
  const char* name;
  std::vector<DriveLeg> legs;
};

// East along the main road beside its auxiliary road, then north; east and
// back west on the main road (a U-turn); north onto the one-way pair.
std::vector<NoisyRoute> NoisyRoutes() {
  using namespace mapwriter;
  return {{"east then north",
           {{200, 0, kDriveMainWest}, {400, 0, kDriveMainMiddle}, {600, 0, kDriveMainEast}, {600, 400, kDriveNorth}}},
          {"U-turn on the main road",
           {{200, 0, kDriveMainWest}, {400, 0, kDriveMainMiddle}, {550, 0, kDriveMainEast}, {400, 0, kDriveMainEast},
            {200, 0, kDriveMainMiddle}, {50, 0, kDriveMainWest}}},
          {"north onto the one-way pair",
           {{200, 0, kDriveMainWest}, {400, 0, kDriveMainMiddle}, {600, 0, kDriveMainEast}, {600, 400, kDriveNorth},
            {590, 420, kDriveNorthbound}, {590, 800, kDriveNorthbound}}}};
}

DriveResult DriveEngineAIn(int32_t mode, DriveOptions options, std::vector<DriveLeg> legs) {
  const tagMEKLOCCONFIG config{mode, 4};
  const tagMEKLOCSTORAGE storage{0, 0, 0, 0, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, 0};
  options.legs = std::move(legs);
  return loctest::DriveOverMap(config, storage, options);
}

DriveOptions Noisy(uint32_t seed, double sigma) {
  DriveOptions o;
  o.seed = seed;
  o.noiseSigma = sigma;
  o.headingSigma = kHeadingNoise;
  return o;
}

// Fixes from the first one shown on a road.
struct RoadTally {
  int fixes = 0;
  int onTrueRoad = 0;
  int onFarRoad = 0;
  double worst = 0;

  void Add(const DriveResult& r) {
    bool acquired = false;
    for (const FixOutcome& o : r.outcomes) {
      acquired = acquired || o.shownRoad != 0;
      if (!acquired) continue;
      ++fixes;
      if (o.shownRoad == o.trueRoad) ++onTrueRoad;
      if (o.shownRoadOff > kFarRoad) ++onFarRoad;
      worst = std::max(worst, o.shownRoadOff);
    }
  }
  double Share() const { return fixes > 0 ? 100.0 * onTrueRoad / fixes : 0; }
};

// Fixes from `from` ms until the shown road passes `back`; -1 never.
template <typename Back>
int FixesUntil(const DriveResult& r, int32_t from, Back back) {
  int n = 0;
  for (const FixOutcome& o : r.outcomes) {
    if (o.elapsed < from) continue;
    ++n;
    if (back(o)) return n;
  }
  return -1;
}

bool OnTrueRoad(const FixOutcome& o) { return o.shownRoad == o.trueRoad; }
bool OnOrBesideTrueRoad(const FixOutcome& o) { return o.shownRoad != 0 && o.shownRoadOff <= kBesideRoad; }

// Over three routes and five seeds each. Mode 0 used to carry noisy fixes up
// to 250 m along a bearing the noise set (45% on the true road at 10 m, 192
// fixes on roads over 30 m away, the worst 777 m off); both modes now stay
// on a road near the car. Runs whose acquisition took the auxiliary road 20 m
// beside the start used to keep it for the whole main road (an unconnected
// road had to be 40 m nearer to rank first): 87% on the true road at 10 m.
// Now the main road takes over once it has been 15 m nearer for two fixes.
// Lowest share on the true road by noise (the 20 m drives may leave for the
// road beside).
struct NoiseFloor {
  double sigma;
  double share;
};
constexpr NoiseFloor kNoiseFloors[] = {{5, 94.5}, {10, 95}, {20, 85}};

TEST(EngineANoiseDriveTest, GaussianFixesStayOnTheTrueRoad) {
  for (const int32_t mode : {0, 1}) {
    for (const auto [sigma, minShare] : kNoiseFloors) {
      RoadTally tally;
      for (const NoisyRoute& route : NoisyRoutes()) {
        for (const uint32_t seed : kSeeds) {
          RoadTally run;
          const DriveResult r = DriveEngineAIn(mode, Noisy(seed, sigma), route.legs);
          run.Add(r);
          tally.Add(r);
          std::printf("  mode %d, noise %.0f m, %s, seed %u: %.1f%% on the true road\n", mode, sigma, route.name, seed,
                      run.Share());
        }
      }
      std::printf("mode %d, noise %.0f m: %d fixes, %.1f%% on the true road, %d on a road over 30 m away, worst %.0f m\n",
                  mode, sigma, tally.fixes, tally.Share(), tally.onFarRoad, tally.worst);
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", noise " << sigma << " m");
      EXPECT_GE(tally.Share(), minShare);
      if (sigma <= 10) {
        EXPECT_EQ(tally.onFarRoad, 0);
      } else {
        EXPECT_LE(tally.onFarRoad, tally.fixes / 100);
      }
    }
  }
}

// 30 s without the sky on the main road, and one fix 60 m north of it. The
// first fix after the gap lies 300 m from the last one held and is refused;
// it used to stay the point every later fix was held against, so the car
// froze for the rest of the drive (mode 0 also threw it off on the outlier).
// Now the next fix is taken. That one fix may lie nearer the auxiliary road
// beside: the road it picks is unconfirmed, and the true road takes it back
// once nearer for two fixes (it used to have to be 15 m nearer twice, which
// took up to 17 fixes at 10 m noise).
TEST(EngineANoiseDriveTest, BackOnTheRoadAfterAGapOrAnOutlier) {
  const std::vector<DriveLeg> legs = NoisyRoutes()[0].legs;
  constexpr int32_t kGapAt = 15000, kGap = 30000, kOutlierAt = 20000;
  // The street north, but for the fixes next to its junctions (ms).
  constexpr int32_t kNorthFrom = 64000, kNorthTo = 97000;
  for (const int32_t mode : {0, 1}) {
    for (const double sigma : {5.0, 10.0}) {
      for (const uint32_t seed : kSeeds) {
        DriveOptions gap = Noisy(seed, sigma);
        gap.gapAtMs = kGapAt;
        gap.gapMs = kGap;
        DriveOptions outlier = Noisy(seed, sigma);
        outlier.outlierAtMs = kOutlierAt;
        outlier.outlierMetres = 60;
        const DriveResult afterGap = DriveEngineAIn(mode, gap, legs);
        const DriveResult afterOutlier = DriveEngineAIn(mode, outlier, legs);
        const int gapNear = FixesUntil(afterGap, kGapAt + kGap, OnOrBesideTrueRoad);
        const int gapTrue = FixesUntil(afterGap, kGapAt + kGap, OnTrueRoad);
        const int outlierNear = FixesUntil(afterOutlier, kOutlierAt + 1, OnOrBesideTrueRoad);
        const int outlierTrue = FixesUntil(afterOutlier, kOutlierAt + 1, OnTrueRoad);
        std::printf("mode %d, noise %.0f m, seed %u: after the gap near the road at fix %d, on it at fix %d; "
                    "after the outlier near at %d, on it at %d\n",
                    mode, sigma, seed, gapNear, gapTrue, outlierNear, outlierTrue);
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", noise " << sigma << " m, seed " << seed);
        EXPECT_GE(gapTrue, 1);
        EXPECT_LE(gapTrue, 5);
        EXPECT_GE(outlierTrue, 1);
        EXPECT_LE(outlierTrue, 5);
        const int offNorth = static_cast<int>(
            std::count_if(afterGap.outcomes.begin(), afterGap.outcomes.end(), [&](const FixOutcome& o) {
              return o.elapsed >= kNorthFrom && o.elapsed <= kNorthTo && !OnTrueRoad(o);
            }));
        EXPECT_EQ(offNorth, 0);
      }
    }
  }
}

}  // namespace
