/*
 * Builds a synthetic street network over a rectangle of meshes and writes it to a data root. Each
 * mesh gets equally many east-west and north-south streets, cut into three-point roads at the
 * crossings and the mesh borders. Roads are added to the maps first and each mesh block is built
 * from its content afterwards, so a road added after that step would be absent from the block that
 * gets written.
 */
#include "mapwriter/generated_network.h"

#include <random>
#include <utility>
#include <vector>

namespace mapwriter {
namespace {

constexpr int32_t kMeshWidth = 125000, kMeshHeight = 83334;  // 31250 x 4, 27778 x 3 units
constexpr int32_t kFirstCountryId = 100001;
constexpr int32_t kMaxBend = 300;
constexpr int32_t kOffsetBias = 6;

// Class, direction code of street k of a mesh.
void StreetCodes(int k, CityRoad* road) {
  // Streets 0, 4, 8 and so on get class 2. The codes depend on k alone, so the pieces of one
  // street agree.
  road->roadClass = k % 4 == 0 ? 2 : 8;
  road->direction = k == 3 ? 2 : k == 5 ? 3 : 1;
}

}  // namespace

GeneratedNetwork MakeMeshGridNetwork(int32_t northWestMesh, int columns, int rows, int streetsPerMesh, unsigned seed) {
  const GridLevel grid = DefaultGridLevel(0);
  GeneratedNetwork network;
  network.area.areaFolder = "c9901";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) network.area.meshes[0].push_back(northWestMesh + c + r * grid.columns);
  }
  network.maps = EmptyMeshes(network.area.meshes[0]);
  std::mt19937 rng(seed);
  // rng() % 601 - 300 gives -300..300. Draws follow the loop order, so the same arguments and seed
  // repeat the same bends.
  auto bend = [&] { return static_cast<int32_t>(rng() % (2 * kMaxBend + 1)) - kMaxBend; };
  const PoiDictionary noNames;
  int32_t countryId = kFirstCountryId;
  const int n = streetsPerMesh;
  for (size_t i = 0; i < network.area.meshes[0].size(); ++i) {
    const int32_t ox = network.maps.meshes[i].originX, oy = network.maps.meshes[i].originY;
    // Street positions, and the cuts along a street: the borders and the crossings.
    std::vector<int32_t> xs{ox}, ys{oy};
    for (int k = 0; k < n; ++k) {
      // The half step keeps streets off the borders: with n = 2 they lie 31250 and 93750 east of
      // the origin.
      xs.push_back(ox + static_cast<int32_t>((k + 0.5) * kMeshWidth / n));
      ys.push_back(oy - static_cast<int32_t>((k + 0.5) * kMeshHeight / n));
    }
    xs.push_back(ox + kMeshWidth);
    ys.push_back(oy - kMeshHeight);
    for (int k = 0; k < n; ++k) {
      // A street has n + 1 pieces, so a mesh holds 2 * n * (n + 1) roads, 12 for n = 2.
      for (size_t j = 0; j + 1 < xs.size(); ++j) {
        CityRoad eastWest;
        StreetCodes(k, &eastWest);
        eastWest.countryId = countryId++;
        // Entry 0 is the border, so street k is at k + 1.
        const int32_t y = ys[size_t(k) + 1];
        // Just the middle point bends; the ends stay on the cuts, where neighbouring pieces and
        // crossing streets must meet exactly.
        std::vector<Point> shape{{xs[j], y}, {(xs[j] + xs[j + 1]) / 2, y + bend()}, {xs[j + 1], y}};
        eastWest.points = std::move(shape);
        AddCityRoad(network.maps, eastWest, false, noNames);
      }
      for (size_t j = 0; j + 1 < ys.size(); ++j) {
        CityRoad northSouth;
        StreetCodes(k, &northSouth);
        northSouth.countryId = countryId++;
        const int32_t x = xs[size_t(k) + 1];
        std::vector<Point> shape{{x, ys[j]}, {x + bend(), (ys[j] + ys[j + 1]) / 2}, {x, ys[j + 1]}};
        northSouth.points = std::move(shape);
        AddCityRoad(network.maps, northSouth, false, noNames);
      }
    }
  }
  for (CityMeshBlock& m : network.maps.meshes) m.built = BuildMeshBlock(grid, m.originX, m.originY, m.content);
  return network;
}

void WriteGeneratedNetwork(const DataRoot& root, const GeneratedNetwork& network) {
  WriteSyntheticCity(root, network.area);
  for (const CityMeshBlock& m : network.maps.meshes) {
    WriteMeshBlock(root, network.area, 0, m.mesh, m.built.unpacked, kOffsetBias);
  }
}

}  // namespace mapwriter
