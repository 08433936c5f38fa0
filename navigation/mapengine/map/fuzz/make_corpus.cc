// Writes the fuzz target's seeds from the map data writer: each mesh block of
// the synthetic city, unpacked (levels 0-2, triangle blocks kept or not, road
// list A alone) and framed, each after its mesh origin. Usage: make_corpus <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/formats.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  const mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
  int n = 0;
  for (const mapwriter::CityMeshBlock& mesh : maps.meshes) {
    const uint8_t modes[] = {0x00, 0x05, 0x0A, 0x10};
    for (uint8_t mode : modes) {
      bytes::Writer lead;
      lead.u8(mode);
      lead.i32le(mesh.originX);
      lead.i32le(mesh.originY);
      std::vector<uint8_t> seed = lead.data();
      if (mode & 0x10) {
        bytes::Writer frame;
        mapwriter::PutFramedBlock(frame, mesh.built.unpacked);
        seed.insert(seed.end(), frame.data().begin(), frame.data().end());
      } else {
        seed.insert(seed.end(), mesh.built.unpacked.begin(), mesh.built.unpacked.end());
      }
      const std::string path = std::string(argv[1]) + "/city_mesh" + std::to_string(mesh.mesh) + "_mode" +
                               std::to_string(mode) + ".bin";
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        return 1;
      }
      ++n;
    }
  }
  std::printf("%d seeds\n", n);
  return 0;
}
