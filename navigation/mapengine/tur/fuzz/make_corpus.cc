// Writes the seeds of the tour fuzz targets from the map data writer:
// make_tur_corpus <index corpus folder> <area corpus folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "mapwriter/tour_data.h"

namespace {

// Builds sample tour files in memory and writes each as one seed, stopping at the first failure;
// fopen creates no folders, so both must exist.
bool WriteSeed(const std::string& path, const std::vector<uint8_t>& seed) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // The close is checked too, since buffered bytes may reach the disk only then.
  if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string index = argv[1], area = argv[2];
  for (uint8_t mode : {uint8_t(1), uint8_t(2)})
    if (!WriteSeed(index + "/sample_mode" + std::to_string(mode),
                   mapwriter::BuildTourIndex(mapwriter::SampleTourIndex(mode))))
      return 1;
  // The area target chooses its directory walk by layout mode, so each mode gets a seed.
  for (uint8_t mode : {uint8_t(1), uint8_t(2), uint8_t(3)})
    if (!WriteSeed(area + "/poi_mode" + std::to_string(mode),
                   mapwriter::BuildTourPoiFile(mode, "V", {mapwriter::SampleTourArea()})))
      return 1;
  // That target also reads its input as a picture file.
  if (!WriteSeed(area + "/pictures", mapwriter::BuildTourPicFile(1, "V", {mapwriter::SampleTourPicture("p")})))
    return 1;
  return 0;
}
