// Guidance progress per fix: a 1,000-point route (a staircase of 200 m roads
// turning right and left in turn) driven by the route simulation at 40 m a
// call; each iteration hands guidance the next recorded fix, as the client
// does with every position (matching, progress, guidance info and prompts).
// The reference is the floor of any progress update: one nearest-segment
// projection of the same fix onto the segment of the route polyline it lies
// on. Fixes wrap round to the route's start, where guidance restarts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchratio/benchratio.h"
#include "comm/geometry.h"
#include "guide/guidance.h"
#include "sim/simulator.h"

namespace {

constexpr int kPoints = 1000;
constexpr int32_t kStepUnits = 1800;  // about 200 m

struct Fix {
  tagMEKLOCINFO location;
  const int32_t* segment;  // the route segment the fix lies on
};

struct Drive {
  std::vector<int32_t> shapes;
  std::vector<uint16_t> distances;
  std::vector<tagMEKGUIDEPOINT> points;
  tagMEKROUTE route{};
  std::vector<Fix> fixes;

  Drive() : shapes(4 * kPoints), distances(2 * kPoints), points(kPoints) {
    int32_t x = 116000000, y = 39000000, length = 0;
    for (int i = 0; i < kPoints; ++i) {
      const bool east = i % 2 == 0;
      int32_t* s = &shapes[4 * size_t(i)];
      s[0] = x;
      s[1] = y;
      (east ? x : y) += kStepUnits;
      s[2] = x;
      s[3] = y;
      tagMEKGUIDEPOINT& p = points[size_t(i)];
      p.index = i;
      p.shapeCount = 2;
      p.lastShape = 1;
      p.shape = s;
      p.shapeDistances = &distances[2 * size_t(i)];
      p.shapeDistances[0] = 1;
      p.roadNo = 1;
      p.guideRoadNo = i + 1;
      p.roadClass = 14;
      p.maneuver = static_cast<int8_t>(east ? 78 : 74);
      p.startDistance = length;
      p.length = static_cast<uint16_t>(COMM_CalcDistance(s[0], s[1], s[2], s[3]));
      p.bound[0] = std::min(s[0], s[2]);
      p.bound[1] = std::max(s[1], s[3]);
      p.bound[2] = std::max(s[0], s[2]);
      p.bound[3] = std::min(s[1], s[3]);
      length += p.length;
    }
    route.pointCount = kPoints;
    route.points = points.data();
    route.statistic.length = length;
    route.bound[0] = 116000000;
    route.bound[1] = y;
    route.bound[2] = x;
    route.bound[3] = 39000000;
    sim::Simulator car;
    car.SetParam(sim::kParamSpeed, 2);
    car.Start(points.data(), kPoints);
    tagMEKLOCINFO loc;
    size_t on = 0;
    const int32_t* end = points.back().shape + 2;
    while (car.Step(&loc) == 1) {
      while (on + 1 < points.size() && !InBox(points[on], loc)) ++on;
      fixes.push_back({loc, points[on].shape});
      if (loc.x == end[0] && loc.y == end[1]) break;  // the drive starts again after it
    }
  }
  static bool InBox(const tagMEKGUIDEPOINT& p, const tagMEKLOCINFO& l) {
    return l.x >= p.bound[0] && l.x <= p.bound[2] && l.y >= p.bound[3] && l.y <= p.bound[1];
  }
};

Drive& TheDrive() {
  static Drive drive;
  return drive;
}

void BM_ProgressPerFix(benchmark::State& state) {
  Drive& d = TheDrive();
  if (!guide::CreateState()) std::abort();
  guide::Guidance& g = *guide::State();
  g.SetSimulating(true);
  g.StartGuide(&d.route);
  size_t next = 0;
  for (auto _ : state) {
    if (next == d.fixes.size()) {
      next = 0;
      g.Restart(0);
    }
    benchmark::DoNotOptimize(g.SetLocInfo(&d.fixes[next++].location, nullptr));
  }
  g.StopGuide();
  guide::DropState();
}

void BM_NearestSegmentProjection(benchmark::State& state) {
  Drive& d = TheDrive();
  size_t next = 0;
  for (auto _ : state) {
    if (next == d.fixes.size()) next = 0;
    const Fix& f = d.fixes[next++];
    int32_t x = f.location.x, y = f.location.y;
    const int found = COMM_FootOnSegment(f.segment[0], f.segment[1], f.segment[2], f.segment[3], &x, &y);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(COMM_CalcDistance(f.location.x, f.location.y, x, y));
  }
}

// Before timing: every recorded fix matches the route.
void Verify() {
  Drive& d = TheDrive();
  if (!guide::CreateState()) std::abort();
  guide::Guidance& g = *guide::State();
  g.SetSimulating(true);
  g.StartGuide(&d.route);
  for (const Fix& f : d.fixes) {
    if (g.SetLocInfo(&f.location, nullptr) != 1) {
      std::fprintf(stderr, "a fix of the drive did not match\n");
      std::abort();
    }
  }
  g.StopGuide();
  guide::DropState();
}

BENCHMARK(BM_ProgressPerFix);
BENCHMARK(BM_NearestSegmentProjection);

}  // namespace

int main(int argc, char** argv) {
  Verify();
  return benchratio::Main(argc, argv, {{"BM_ProgressPerFix", "BM_NearestSegmentProjection"}});
}
