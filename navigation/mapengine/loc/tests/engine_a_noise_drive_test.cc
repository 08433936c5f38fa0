// Engine A (modes 0 and 1) on drives over the map module's roads with the
// noise a receiver really gives: a 220-road street grid with a same-name
// one-way auxiliary road 25 m beside its top main street, a 600 m tunnel and
// a curve of 10 m segments (grid_drive_network.h); nine routes with turns and
// U-turns; fixes at 1 Hz with unbounded Gaussian noise of 5, 10 and 20 m and
// azimuths 5 degrees off (standard deviation); a 30 s loss of the sky on the
// main road, one fix 60 m off and the fixes lost in the tunnel. Figures per
// drive go to the test log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "drive_sim.h"
#include "mapwriter/grid_drive_network.h"

namespace {

using loctest::DriveLeg;
using loctest::DriveOptions;
using loctest::DriveResult;
using loctest::FixOutcome;
using mapwriter::GridEastWestKey;
using mapwriter::GridNorthSouthKey;

constexpr double kFarRoad = 30;      // metres: a road this far from the car is plainly wrong
constexpr double kHeadingNoise = 5;  // degrees
constexpr int kBackWithin = 5;       // fixes to the true road after a gap, an outlier or the tunnel
const uint32_t kSeeds[] = {1, 2, 3};
constexpr double kSpeed = 10;     // m/s, the drives' own
constexpr int kUTurnBlocks = 9;   // where the second route turns back on the main road
// ms: 5 s past that U-turn, the car runs west against the auxiliary road's way
constexpr int32_t kWestwardFrom = int32_t(kUTurnBlocks * mapwriter::kGridBlockMetres / kSpeed * 1000) + 5000;

// Where a route runs: metres east and north of the grid's north-west corner.
struct Metres {
  double east, north;
};

class Route {
 public:
  explicit Route(const char* name) : name_(name) {}
  const char* name() const { return name_; }
  const std::vector<DriveLeg>& legs() const { return legs_; }

  // Along grid streets through the points (each next to the one before on
  // one street), one leg per block side with that side's road.
  Route& Streets(std::initializer_list<Metres> points) {
    for (const Metres& to : points) {
      const Metres from = end_;
      const bool eastWest = from.north == to.north;
      const double a = eastWest ? from.east : -from.north, b = eastWest ? to.east : -to.north;
      const double step = b > a ? 1 : -1;
      for (double at = a; at != b;) {
        const double block = step > 0 ? std::floor(at / kBlock) : std::ceil(at / kBlock) - 1;
        const double next = step > 0 ? std::min(b, (block + 1) * kBlock) : std::max(b, block * kBlock);
        const int street = static_cast<int>(std::lround((eastWest ? -from.north : from.east) / kBlock));
        const int32_t key = eastWest ? GridEastWestKey(street, static_cast<int>(block))
                                     : GridNorthSouthKey(street, static_cast<int>(block));
        Add(eastWest ? Metres{next, from.north} : Metres{from.east, -next}, key);
        at = next;
      }
    }
    return *this;
  }
  // East through the tunnel from the grid's north-east corner, round the
  // curve and north to `north`; or back the same way when westward.
  Route& TunnelAndCurve(double north, bool westward = false) {
    std::vector<std::pair<Metres, int32_t>> way{{{mapwriter::kGridCurveEast, 0}, mapwriter::kGridTunnel}};
    for (int k = 1; k <= mapwriter::kGridCurveSegments; ++k) {
      const double a = k * (kQuarterTurn / mapwriter::kGridCurveSegments) - kQuarterTurn;
      way.push_back({{mapwriter::kGridCurveEast + mapwriter::kGridCurveRadius * std::cos(a),
                      mapwriter::kGridCurveNorth + mapwriter::kGridCurveRadius * std::sin(a)},
                     mapwriter::kGridCurve});
    }
    way.push_back({{way.back().first.east, north}, mapwriter::kGridCurveExit});
    if (!westward) {
      for (const auto& [to, key] : way) Add(to, key);
      return *this;
    }
    for (size_t i = way.size() - 1; i > 0; --i) Add(way[i - 1].first, way[i].second);
    Add({mapwriter::kGridEast, 0}, mapwriter::kGridTunnel);
    return *this;
  }

 private:
  static constexpr double kBlock = mapwriter::kGridBlockMetres;
  static constexpr double kQuarterTurn = 1.5707963267948966;
  void Add(Metres to, int32_t key) {
    legs_.push_back({to.east, to.north, key});
    end_ = to;
  }
  const char* name_;
  std::vector<DriveLeg> legs_;
  Metres end_{0, 0};
};

// The nine routes, all from the grid's north-west corner. Streets 1 and 3
// run one way (east and west, south and north), 0, 4 and 8 are main roads.
std::vector<Route> GridRoutes() {
  constexpr double B = mapwriter::kGridBlockMetres;
  return {
      Route("east beside the auxiliary road, tunnel, curve").Streets({{10 * B, 0}}).TunnelAndCurve(500),
      Route("east, U-turn, west against the auxiliary road").Streets({{kUTurnBlocks * B, 0}, {B, 0}}),
      Route("U-turn mid-block, then a one-way street south").Streets({{5.5 * B, 0}, {B, 0}, {B, -3 * B}}),
      Route("east, south, east, south").Streets({{4 * B, 0}, {4 * B, -4 * B}, {8 * B, -4 * B}, {8 * B, -8 * B}}),
      Route("south, east, north").Streets({{0, -8 * B}, {6 * B, -8 * B}, {6 * B, -2 * B}}),
      Route("one-way streets with their flow")
          .Streets({{0, -B}, {5 * B, -B}, {5 * B, -3 * B}, {B, -3 * B}, {B, -5 * B}}),
      Route("U-turn on a two-way street").Streets({{0, -2 * B}, {3.5 * B, -2 * B}, {0.5 * B, -2 * B}}),
      Route("U-turn at a junction")
          .Streets({{0, -4 * B}, {4 * B, -4 * B}, {4 * B, -8 * B}, {4 * B, -4 * B}, {8 * B, -4 * B}}),
      Route("through the tunnel and back")
          .Streets({{10 * B, 0}})
          .TunnelAndCurve(300)
          .TunnelAndCurve(mapwriter::kGridCurveNorth, true)
          .Streets({{6 * B, 0}}),
  };
}

DriveResult DriveEngineAIn(int32_t mode, DriveOptions options, const Route& route) {
  const tagMEKLOCCONFIG config{mode, 4};
  const tagMEKLOCSTORAGE storage{0, 0, 0, 0, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, 0};
  options.legs = route.legs();
  options.network = mapwriter::GridDriveNetwork();
  options.outageRoad = mapwriter::kGridTunnel;
  return loctest::DriveOverMap(config, storage, options);
}

DriveOptions Noisy(uint32_t seed, double sigma) {
  DriveOptions o;
  o.speed = kSpeed;
  o.seed = seed;
  o.noiseSigma = sigma;
  o.headingSigma = kHeadingNoise;
  return o;
}

// Fixes from the first one shown on a road, those in the tunnel (the car
// carried on without fixes) and just after it included.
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

bool OnTrueRoad(const FixOutcome& o) { return o.shownRoad == o.trueRoad; }

// Fixes from `from` ms until the car is shown on its true road; -1 never.
int FixesUntilOnTrueRoad(const DriveResult& r, int32_t from) {
  int n = 0;
  for (const FixOutcome& o : r.outcomes) {
    if (o.elapsed < from) continue;
    ++n;
    if (OnTrueRoad(o)) return n;
  }
  return -1;
}

// Mode 0 used to carry noisy fixes up to 250 m along a bearing the noise set
// (45% on the true road at 10 m, fixes on roads over 30 m away, the worst
// 777 m off), and its fixes stepped ahead before matching reached the next
// road 10 to 15 m early at every junction; both modes now stay on a road near
// the car. In and by the tunnel too: the car entering it used to be carried
// on from the gliding display 30 m behind the last match (shown on the curve
// 33 m back), and a noisy step just after it threw a fix back into it. The lowest share on the true road by noise, over these seeds: at
// 20 m a fix lies nearer the road beside as often as not. Westward on the
// main road the car is never shown on the one-way auxiliary road beside it.
struct NoiseFloor {
  double sigma;
  double share;
  std::vector<uint32_t> seeds;
};

TEST(EngineANoiseDriveTest, GaussianFixesStayOnTheTrueRoad) {
  const NoiseFloor floors[] = {{5, 95, {1}}, {10, 95, {1, 2, 3}}, {20, 85, {1}}};
  const std::vector<Route> routes = GridRoutes();
  for (const int32_t mode : {0, 1}) {
    for (const NoiseFloor& floor : floors) {
      RoadTally tally;
      int againstTheOneWay = 0;
      for (const Route& route : routes) {
        for (const uint32_t seed : floor.seeds) {
          RoadTally run;
          const DriveResult r = DriveEngineAIn(mode, Noisy(seed, floor.sigma), route);
          run.Add(r);
          tally.Add(r);
          if (&route == &routes[1]) {
            againstTheOneWay += static_cast<int>(std::count_if(r.outcomes.begin(), r.outcomes.end(), [](const auto& o) {
              return o.elapsed >= kWestwardFrom && o.shownRoad == mapwriter::kGridAuxiliary;
            }));
          }
          std::printf("  mode %d, noise %.0f m, %s, seed %u: %.1f%% on the true road, %d on a road over 30 m away\n",
                      mode, floor.sigma, route.name(), seed, run.Share(), run.onFarRoad);
        }
      }
      std::printf("mode %d, noise %.0f m: %d fixes, %.1f%% on the true road, %d on a road over 30 m away, worst %.0f m\n",
                  mode, floor.sigma, tally.fixes, tally.Share(), tally.onFarRoad, tally.worst);
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", noise " << floor.sigma << " m");
      EXPECT_GE(tally.Share(), floor.share);
      EXPECT_EQ(againstTheOneWay, 0);
      if (floor.sigma <= 10) {
        EXPECT_EQ(tally.onFarRoad, 0);
      } else {
        EXPECT_LE(tally.onFarRoad, tally.fixes / 100);
      }
    }
  }
}

// 30 s without the sky on the main road beside the auxiliary road, one fix
// 60 m north of it, and the fixes lost in the tunnel. The first fix after
// the gap lies 300 m from the last one held and is refused; it used to stay
// the point every later fix was held against, so the car froze for the rest
// of the drive (mode 0 also threw it off on the outlier). Now the next fix
// is taken. That one fix may lie nearer the auxiliary road: the road it
// picks is unconfirmed, and the true road takes the car back once nearer for
// two fixes (it used to have to be 15 m nearer twice, which took up to 17
// fixes at 10 m noise).
TEST(EngineANoiseDriveTest, BackOnTheTrueRoadAfterAGapAnOutlierOrTheTunnel) {
  const Route route = GridRoutes()[0];
  constexpr int32_t kGapAt = 15000, kGap = 30000, kOutlierAt = 20000;
  constexpr int32_t kTunnelExit = int32_t(mapwriter::kGridCurveEast / kSpeed * 1000);
  for (const int32_t mode : {0, 1}) {
    for (const double sigma : {5.0, 10.0}) {
      for (const uint32_t seed : kSeeds) {
        DriveOptions gap = Noisy(seed, sigma);
        gap.gapAtMs = kGapAt;
        gap.gapMs = kGap;
        DriveOptions outlier = Noisy(seed, sigma);
        outlier.outlierAtMs = kOutlierAt;
        outlier.outlierMetres = 60;
        const DriveResult afterGap = DriveEngineAIn(mode, gap, route);
        const DriveResult afterOutlier = DriveEngineAIn(mode, outlier, route);
        const int gapBack = FixesUntilOnTrueRoad(afterGap, kGapAt + kGap);
        const int outlierBack = FixesUntilOnTrueRoad(afterOutlier, kOutlierAt + 1000);
        const int tunnelBack = FixesUntilOnTrueRoad(afterOutlier, kTunnelExit + 1000);
        std::printf("mode %d, noise %.0f m, seed %u: on the true road at fix %d after the gap, %d after the outlier, "
                    "%d after the tunnel\n",
                    mode, sigma, seed, gapBack, outlierBack, tunnelBack);
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", noise " << sigma << " m, seed " << seed);
        for (const int back : {gapBack, outlierBack, tunnelBack}) {
          EXPECT_GE(back, 1);
          EXPECT_LE(back, kBackWithin);
        }
      }
    }
  }
}

}  // namespace
