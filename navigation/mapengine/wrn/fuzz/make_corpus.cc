// Writes the seeds of mapengine_wrn_files_fuzz from the map data writer:
// make_wrn_corpus <folder>.
#include <string>

#include "mapwriter/fuzz_seed.h"
#include "mapwriter/safety_data.h"

// Builds one small mesh and one user point in memory and writes three seeds into the given folder:
// a bare mesh block, a user point file, and a whole safety file holding that same block. The seed
// numbers 0, 1 and 2 match the modes the fuzz target picks by its first byte. Exits with 2 on a
// wrong argument count and 1 when a write fails.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = std::string(argv[1]) + "/";
  mapwriter::SafetyMesh mesh;
  mesh.mesh = 1;
  mesh.originX = 116400000;
  mesh.originY = 39900000;
  mesh.points = {{4, 60, 0, 7, 0, -450}, {101, 80, 0, 8, 0, -240}, {12, 0, 360, 9, 0, -360}, {22, 0, 360, 10, 0, -180}};
  const std::vector<uint8_t> block = mapwriter::BuildSafetyMeshBlock(mesh);
  // A small safedata.pat: header, entries for meshes 0..2, mesh 1's block.
  std::vector<uint8_t> file(112 + 3 * 4, 0);
  const uint32_t start = uint32_t(file.size()), end = start + uint32_t(block.size());
  // Little-endian, at entries 1 and 2 of the offset table: start is 112 + 12 = 124. Entry 0 stays
  // 0, so mesh 0 has no data.
  for (int i = 0; i < 4; ++i) {
    file[112 + 4 + i] = uint8_t(start >> (8 * i));
    file[112 + 8 + i] = uint8_t(end >> (8 * i));
  }
  file.insert(file.end(), block.begin(), block.end());
  tagMEKUSERSAFEPOINT point{};
  point.type = 4;
  point.x = 116400000;
  point.y = 39900000;
  const bool ok = mapwriter::WriteFuzzSeed(dir + "mesh_block", 0, block) &&
                  mapwriter::WriteFuzzSeed(dir + "user_points", 1, mapwriter::BuildUserSafetyFile({point, point})) &&
                  mapwriter::WriteFuzzSeed(dir + "safety_file", 2, file);
  return ok ? 0 : 1;
}
