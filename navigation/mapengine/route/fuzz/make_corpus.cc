// Writes the route block fuzz target's seeds from the writer: the synthetic
// city's route blocks (level 0 without and with down lists, level 1 with
// its down lists) and a large level-2 mesh of a generated grid read trimmed,
// unpacked.
// Usage: make_route_corpus <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/generated_network.h"
#include "mapwriter/route_network.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(mapwriter::MakeCityMaps(city), city.areaFolder);
  mapwriter::AddUpperLevel(plan, 1);
  int n = 0;
  std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> seeds;  // content, modes
  for (const std::vector<uint8_t>& content : mapwriter::RouteBlockContents(plan, 0)) seeds.push_back({content, {0, 2}});
  for (const std::vector<uint8_t>& content : mapwriter::RouteBlockContents(plan, 1)) seeds.push_back({content, {2}});
  // Mode 0xFE: down lists kept, large meshes trimmed (to 300 links here).
  constexpr uint8_t kTrimmedWithDown = 63 << 2 | 2;
  constexpr uint16_t kKept = 300;
  const mapwriter::GeneratedNetwork grid = mapwriter::MakeMeshGridNetwork(110947, 3, 3, 8, 5);
  mapwriter::RouteNetworkPlan tiers = mapwriter::MakeRouteNetwork(grid.maps, grid.area.areaFolder);
  auto every = [](const mapwriter::RouteLink&) { return true; };
  mapwriter::AddUpperLevel(tiers, 1, every);
  mapwriter::AddUpperLevel(tiers, 2, every);
  for (mapwriter::RouteMeshPlan& m : tiers.levels[2]) m.keptLinks = kKept;
  for (const std::vector<uint8_t>& content : mapwriter::RouteBlockContents(tiers, 2)) {
    seeds.push_back({content, {kTrimmedWithDown}});
  }
  for (const auto& [content, modes] : seeds) {
    for (uint8_t mode : modes) {
      std::vector<uint8_t> seed{mode};
      seed.insert(seed.end(), content.begin(), content.end());
      const std::string path = std::string(argv[1]) + "/city_block" + std::to_string(n++) + ".bin";
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (f == nullptr) return 1;
      std::fwrite(seed.data(), 1, seed.size(), f);
      std::fclose(f);
    }
  }
  return 0;
}
