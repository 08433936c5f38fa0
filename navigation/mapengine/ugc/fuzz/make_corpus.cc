// Writes the seeds of mapengine_ugc_file_fuzz from the map data writer:
// make_ugc_corpus <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "mapwriter/ugc_data.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::vector<uint8_t> seed = mapwriter::BuildUgcPoiFile("UGC 1.0", mapwriter::SampleUgcPois());
  const std::string path = std::string(argv[1]) + "/sample";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
