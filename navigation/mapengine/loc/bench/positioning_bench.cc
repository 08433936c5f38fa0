// The cost a caller sees per positioning call: a drive along a street grid of
// 2,000 roads (one full packet) with the samples a handset delivers (a GPS fix
// of status, speed, position and azimuth every second; a gyro burst and an
// odometer sample every 100 ms) handed to LOC_SetSignInfo in GPS-only mode
// (engine A) and in gyro mode 15 (engine B), and LOC_GeneratePos at 4 frames a second. Every call is timed on its own
// (median and 99th percentile). The reference is the plain nearest-road snap
// of each fix: every segment of the same packet measured by its distance to
// the fix (brute force), the work a matcher cannot do without. Ratios below
// 1 mean a call costs less than that snap.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "loc/geometry.h"
#include "loc/positioning.h"
#include "mapwriter/road_packet.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr mapwriter::Point kOrigin{116400000, 39900000};
constexpr int kPointsPerRoad = 3;  // inner points 3 m aside: segments within 5 degrees of the street
constexpr double kBlockMetres = 80;
constexpr int kSeconds = 240;        // four minutes, 2.4 km: across the grid
constexpr double kSpeed = 10;        // m/s, east along the first street

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p / 100 * (v.size() - 1) + 0.5))];
}

template <typename F>
double Time(F f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The nearest segment of any road to p: its road key.
int32_t NearestRoad(const tagMEKMAPLINEPACKET& packet, loc::Point p) {
  int32_t best = INT32_MAX, key = 0;
  for (int32_t i = 0; i < packet.count; ++i) {
    const tagMEKMAPLINE& r = packet.lines[i];
    for (int32_t k = 0; k + 1 < r.pointCount; ++k) {
      const loc::Point a{r.points[2 * k], r.points[2 * k + 1]}, b{r.points[2 * k + 2], r.points[2 * k + 3]};
      const int32_t d = loc::SegmentDistance(p, a, b, false);
      if (d < best) {
        best = d;
        key = r.chinaRoadId;
      }
    }
  }
  return key;
}

void Run(const mapwriter::RoadPacket& packet, int32_t mode) {
  auto module = std::make_unique<loc::Positioning>();
  const tagMEKLOCCONFIG config{mode, 4};
  const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kOrigin.x, kOrigin.y, 0};
  module->Init(&config, &storage);
  module->PacketDataFromMap(kOrigin.x, kOrigin.y, packet.packet());
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-4, 4);
  std::vector<double> sign, generate, snap;
  int32_t matched = 0;
  volatile int32_t sink = 0;
  for (int32_t ms = 0; ms < kSeconds * 1000; ms += 100) {
    const int32_t time = 100000 + ms;
    const mapwriter::Point truth = mapwriter::MetresFrom(kOrigin, kSpeed * ms / 1000.0, 0);
    tagMEKSIGNDATA s{};
    s.gyro = tagMEKSIGNGYRO{10, 0, {1, -1, 1, 0, -1, 0, 1, -1, 0, 0}, 10, time};
    sign.push_back(Time([&] { module->SetSignInfo(MEK_SIGN_GYRO, &s); }));
    s.pulse = tagMEKSIGNPULSE{10, 100, time};
    sign.push_back(Time([&] { module->SetSignInfo(MEK_SIGN_ODOMETER, &s); }));
    if (ms % 1000 == 0) {
      const double noiseEast = noise(random), noiseNorth = noise(random);
      const mapwriter::Point fix = mapwriter::MetresFrom(truth, noiseEast, noiseNorth);
      s.letter = tagMEKSIGNCHAR{'A', {}, time};
      sign.push_back(Time([&] { module->SetSignInfo(MEK_SIGN_STATUS, &s); }));
      s.value = tagMEKSIGNVALUE{3600, time};
      sign.push_back(Time([&] { module->SetSignInfo(MEK_SIGN_SPEED, &s); }));
      s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, fix.x, fix.y, fix.x, fix.y, time};
      sign.push_back(Time([&] { module->SetSignInfo(MEK_SIGN_POSITION, &s); }));
      s.value = tagMEKSIGNVALUE{9000, time};
      sign.push_back(Time([&] { module->SetSignInfo(MEK_SIGN_AZIMUTH, &s); }));
      tagMEKLOCINFO info;
      module->GetLocInfo(&info);
      matched += info.roadKey != 0;
      snap.push_back(Time([&] { sink = NearestRoad(*packet.packet(), {fix.x, fix.y}); }));
    }
    if (ms % 250 == 0) generate.push_back(Time([&] { module->GeneratePos(time); }));
  }
  const double snapMedian = Percentile(snap, 50), snapP99 = Percentile(snap, 99);
  std::printf("mode %d: fixes matched to a road: %d of %d\n", mode, matched, kSeconds);
  std::printf("nearest-road snap (reference): median %.0f ns, p99 %.0f ns\n", snapMedian, snapP99);
  std::printf("LOC_SetSignInfo: median %.0f ns, p99 %.0f ns; ratio median %.3f, p99 %.3f\n", Percentile(sign, 50),
              Percentile(sign, 99), Percentile(sign, 50) / snapMedian, Percentile(sign, 99) / snapP99);
  std::printf("LOC_GeneratePos: median %.0f ns, p99 %.0f ns; ratio median %.3f, p99 %.3f\n", Percentile(generate, 50),
              Percentile(generate, 99), Percentile(generate, 50) / snapMedian, Percentile(generate, 99) / snapP99);
}

}  // namespace

int main() {
  const mapwriter::RoadPacket packet(
      mapwriter::StreetGrid(kOrigin, loc::RoadTable::kMaxRoads, kPointsPerRoad, kBlockMetres));
  Run(packet, loc::kModeGps);
  Run(packet, loc::kModeGyroAuto);
  return 0;
}
