// Writes the fuzz targets' seeds from the map data writer: resource packs
// (plain and compressed entries, 16- and 32-bit textures, a mip chain, the
// string background, the road texture set) and the test vector font (without its map, stc_seed.h).
//   make_draw3d_corpus <respack folder> <stc folder> [<model folder>]
#include <cstdio>
#include <string>
#include <vector>

#include "mapwriter/model_buffer.h"
#include "mapwriter/respack.h"
#include "mapwriter/road_textures.h"
#include "stc_seed.h"
#include "test_stc_font.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <respack folder> <stc folder> [<model folder>]\n", argv[0]);
    return 2;
  }
  using mapwriter::PackEntryData;
  const std::vector<uint8_t> small16 = mapwriter::TextureRecord(16, 1, 2, 2, std::vector<uint8_t>(8, 0x5A));
  const std::vector<uint8_t> mip32 = mapwriter::TextureRecord(32, 3, 4, 2, std::vector<uint8_t>(4 * (8 + 2 + 1), 7));
  std::vector<uint8_t> both = small16;
  both.insert(both.end(), mip32.begin(), mip32.end());
  const int32_t layout[5] = {1, 2, 3, 4, 5};
  std::vector<PackEntryData> plain(7), packed(7);
  plain[0] = {0, 2, both, false};
  plain[2] = {0, 1, mapwriter::StringBackground(layout, 2, 2, std::vector<uint8_t>(16, 9)), false};
  plain[5] = {0, 1, small16, false};
  packed[1] = {0, 2, both, true};
  packed[6] = {0, 2, both, true};
  packed[2] = {0, 1, mapwriter::StringBackground(layout, 3, 1, std::vector<uint8_t>(12, 3)), true};
  // Eleven road textures: luminance-alpha ones and an RGBA mip chain.
  std::vector<mapwriter::RoadTexture> road;
  for (int i = 0; i < mapwriter::kRoadTextureCount; ++i) road.push_back(mapwriter::PlainRoadTexture(uint8_t(20 * i), 200));
  road[1] = {4, 2, 2, mapwriter::kRoadFormatRgba | mapwriter::kRoadFlagMipmaps, 32, 1, 52,
             std::vector<uint8_t>((8 + 2 + 1) * 4, 0x33)};
  std::vector<PackEntryData> roads(4);
  roads[3] = {0, mapwriter::kRoadTextureCount, mapwriter::RoadTextureEntry(road), false};
  const std::string respack = argv[1], stc = argv[2];
  const bool ok = Write(respack + "/plain.dat", mapwriter::BuildResPack(plain)) &&
                  Write(respack + "/compressed.dat", mapwriter::BuildResPack(packed)) &&
                  Write(respack + "/road_textures.dat", mapwriter::BuildResPack(roads)) &&
                  Write(stc + "/test_font.stc", draw3d_fuzz::WithoutMap(draw3d::TestStcFont()));
  const bool models = argc != 4 || (Write(std::string(argv[3]) + "/sample.bin", mapwriter::SampleModelBuffer()) &&
                                    Write(std::string(argv[3]) + "/kind1.bin", mapwriter::SampleModelBuffer(1)));
  return ok && models ? 0 : 1;
}
