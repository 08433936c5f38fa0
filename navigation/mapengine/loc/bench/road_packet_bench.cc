// Taking a road packet in: the road table built from a full packet of 2,000
// roads of 10 points (a street grid, roads meeting at its junctions), with
// its connections and guide marks, as LOC_PacketDataFromMap does on every new
// packet. The reference is the plain all-pairs comparison of every road's
// end points with every other road's, with the same exit and entry rules,
// giving the same connection lists. Each iteration takes a packet not seen
// for a while (fresh inputs); both sides read the same packets. Before timing
// the two lists are checked to be equal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "loc/road_table.h"
#include "mapwriter/road_packet.h"

namespace {

constexpr int kPointsPerRoad = 10;
constexpr double kBlockMetres = 80;
constexpr int32_t kMeet = loc::RoadTable::kMeetUnits;

using Link = std::tuple<int32_t, int32_t, int32_t>;  // road, neighbour, code

std::vector<mapwriter::PacketRoad> Roads() {
  return mapwriter::StreetGrid({116400000, 39900000}, loc::RoadTable::kMaxRoads, kPointsPerRoad, kBlockMetres);
}

benchratio::FreshInputs<mapwriter::RoadPacket>& Packets() {
  static benchratio::FreshInputs<mapwriter::RoadPacket> packets(
      mapwriter::RoadPacket(Roads()), loc::RoadTable::kMaxRoads * (sizeof(tagMEKMAPLINE) + 8 * kPointsPerRoad),
      [](const mapwriter::RoadPacket&) { return mapwriter::RoadPacket(Roads()); });
  return packets;
}

bool Meet(const int32_t* a, const int32_t* b) {
  return std::abs(int64_t(a[0]) - b[0]) <= kMeet && std::abs(int64_t(a[1]) - b[1]) <= kMeet;
}

// Every road's exits against every other road's entries.
void AllPairs(const tagMEKMAPLINEPACKET& p, std::vector<Link>* links) {
  links->clear();
  for (int32_t i = 0; i < p.count; ++i) {
    const tagMEKMAPLINE& ri = p.lines[i];
    if (ri.direction < 1 || ri.direction > 3 || ri.pointCount < 1) continue;
    const int32_t* iFirst = ri.points;
    const int32_t* iLast = ri.points + 2 * (ri.pointCount - 1);
    const bool exitFirst = ri.direction != 2, exitLast = ri.direction != 3;
    for (int32_t k = 0; k < p.count; ++k) {
      const tagMEKMAPLINE& rk = p.lines[k];
      if (k == i || rk.direction < 1 || rk.direction > 3 || rk.pointCount < 1) continue;
      const int32_t* kFirst = rk.points;
      const int32_t* kLast = rk.points + 2 * (rk.pointCount - 1);
      const bool enterFirst = rk.direction != 3, enterLast = rk.direction != 2;
      int32_t code = 0;
      if (exitFirst && enterFirst && Meet(kFirst, iFirst)) code = 1;
      else if (exitFirst && enterLast && Meet(kLast, iFirst)) code = 2;
      else if (exitLast && enterFirst && Meet(kFirst, iLast)) code = 3;
      else if (exitLast && enterLast && Meet(kLast, iLast)) code = 4;
      if (code != 0) links->emplace_back(i, k, code);
    }
  }
}

std::vector<Link> TableLinks(const loc::RoadTable& t) {
  std::vector<Link> links;
  for (int32_t i = 0; i < t.count(); ++i) {
    for (int32_t e = t.road(i).firstConnection; e >= 0; e = t.connection(e).next) {
      links.emplace_back(i, t.connection(e).road, t.connection(e).code);
    }
  }
  return links;
}

void Verify() {
  const mapwriter::RoadPacket packet(Roads());
  loc::RoadTable table;
  table.Build(packet.packet());
  std::vector<Link> reference;
  AllPairs(*packet.packet(), &reference);
  if (TableLinks(table) != reference || reference.empty()) {
    std::printf("check: the road table's connections differ from the all-pairs comparison\n");
    std::exit(1);
  }
  std::printf("check: %zu connections of %d roads agree\n", reference.size(), table.count());
}

// The module keeps one table and rebuilds it for every packet.
void BM_PacketDataFromMap(benchmark::State& state) {
  loc::RoadTable table;
  const int32_t guideKeys[] = {3, 50, 700};
  table.SetGuideKeys(3, guideKeys);
  for (auto _ : state) {
    table.Build(Packets().Next().packet());
    table.ApplyMarks();
    benchmark::DoNotOptimize(table.count());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * loc::RoadTable::kMaxRoads);
}
BENCHMARK(BM_PacketDataFromMap)->Unit(benchmark::kMicrosecond);

void BM_AllPairsEndPoints(benchmark::State& state) {
  std::vector<Link> links;
  links.reserve(4 * loc::RoadTable::kMaxRoads);
  for (auto _ : state) {
    AllPairs(*Packets().Next().packet(), &links);
    benchmark::DoNotOptimize(links.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * loc::RoadTable::kMaxRoads);
}
BENCHMARK(BM_AllPairsEndPoints)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Verify();
  Packets();  // made before timing starts
  return benchratio::Main(argc, argv, {{"BM_PacketDataFromMap", "BM_AllPairsEndPoints"}});
}
