// Writes the seeds of mapengine_tur_index_fuzz from the map data writer:
// make_tur_corpus <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "mapwriter/tour_data.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (uint8_t mode : {uint8_t(1), uint8_t(2)}) {
    const std::vector<uint8_t> seed = mapwriter::BuildTourIndex(mapwriter::SampleTourIndex(mode));
    const std::string path = std::string(argv[1]) + "/sample_mode" + std::to_string(mode);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
