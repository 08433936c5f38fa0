// Writes the guidance record fuzz target's seeds from the writer: a record
// with every section, decoded for each of its next roads in both directions.
// Seed layout: u16 next road, byte (bit 0 direction, bit 1 roundabout), u16
// own road, the record. Usage: make_guide_corpus <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "mapwriter/guide_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const mapwriter::GuideRoadRecord road = mapwriter::GuideRoadWithEverySection();
  const std::vector<uint8_t> record = mapwriter::GuideRecordBytes(road);
  int n = 0;
  for (uint8_t next : {0, 7, 8, 9}) {
    for (uint8_t mode : {0, 1}) {
      std::vector<uint8_t> seed{next, 0, mode, static_cast<uint8_t>(road.guideRoad), 0};
      seed.insert(seed.end(), record.begin(), record.end());
      const std::string path = std::string(argv[1]) + "/guide_record" + std::to_string(n++) + ".bin";
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (f == nullptr) return 1;
      std::fwrite(seed.data(), 1, seed.size(), f);
      std::fclose(f);
    }
  }
  return 0;
}
