// Writes the POI fuzz target's seeds from the writer: the synthetic set's
// index (without its cell table), its dictionary section and its area data
// file. Usage: make_poi_corpus <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "mapwriter/poi_data.h"

namespace {

bool WriteSeed(const std::string& path, uint8_t mode, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> seed{mode};
  seed.insert(seed.end(), body.begin(), body.end());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  std::vector<uint8_t> index = mapwriter::BuildPoiIndexFile(set);
  const size_t cellTable = size_t(index[120]) | size_t(index[121]) << 8 | size_t(index[122]) << 16 |
                           size_t(index[123]) << 24;
  index.resize(cellTable);
  const bool ok = WriteSeed(dir + "/index.bin", 0, index) &&
                  WriteSeed(dir + "/dictionary.bin", 1, mapwriter::BuildPoiDictionary(set)) &&
                  WriteSeed(dir + "/area_layout0.bin", 2, mapwriter::BuildPoiAreaFile(set));
  return ok ? 0 : 1;
}
