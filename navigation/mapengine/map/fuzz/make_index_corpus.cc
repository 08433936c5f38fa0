// Writes the index fuzz target's seeds from the map data writer: the city's
// area index, code grid and country data, and the index record of each of
// its level-0 meshes, each after the byte that chooses it.
// Usage: make_index_corpus <folder>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/adcode_layout.h"
#include "map/mesh_index_layout.h"
#include "map/mesh_levels.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/fuzz_seed.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"

using mapwriter::WriteFuzzSeed;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path, size_t offset = 0, size_t size = 0) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), {});
  if (offset >= all.size()) return {};
  const size_t end = size == 0 || offset + size > all.size() ? all.size() : offset + size;
  return std::vector<uint8_t>(all.begin() + long(offset), all.begin() + long(end));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  mapwriter::DataRoot root;
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::WriteSyntheticCity(root, city);
  mapwriter::WriteCityMaps(root, city, mapwriter::MakeCityMaps(city));
  // The code grid in the fuzz target's compact form: head, the city's four
  // entry positions, the entries behind the 576 x 576 position table.
  const std::string grid = root / "dbdata/idx/adcode.dat";
  std::vector<uint8_t> compact = ReadFile(grid, 0, adcodelayout::kSubGridPositions);
  for (size_t i = 0; i < 4; ++i) {
    const std::vector<uint8_t> word = ReadFile(grid, adcodelayout::SubGridPositionAt(city.meshes[0][i]), 4);
    compact.insert(compact.end(), word.begin(), word.end());
  }
  constexpr int32_t kMeshes = mapdata::kDefaultGridColumns * mapdata::kDefaultGridRows;
  const std::vector<uint8_t> entries = ReadFile(grid, adcodelayout::SubGridPositionAt(kMeshes + 1));
  compact.insert(compact.end(), entries.begin(), entries.end());
  bool ok = WriteFuzzSeed(out + "/areaidx", 0, ReadFile(root / "dbdata/idx/areaidx.dat")) &&
            WriteFuzzSeed(out + "/adcode", 1, compact) &&
            WriteFuzzSeed(out + "/china", 3, ReadFile(root / "dbdata/china/china.dat"));
  for (int32_t mesh : city.meshes[0]) {
    ok = ok && WriteFuzzSeed(out + "/mesh_index_" + std::to_string(mesh), 2,
                             ReadFile(root / "dbdata/idx/mapidx0.dat", meshindexlayout::RecordAt(mesh),
                                      meshindexlayout::kRecordBytes));
  }
  return ok ? 0 : 1;
}
