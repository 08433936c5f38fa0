// Writes the seeds of mapengine_m3d_block_fuzz from the map data writer:
// make_m3d_corpus <folder>.
#include <string>

#include "mapwriter/fuzz_seed.h"
#include "mapwriter/m3d_data.h"

// The numbers 0, 1 and 2 match the input kinds the fuzz target selects by its first byte. Writing
// stops at the first seed that fails and the exit code is 1; a wrong argument count gives 2.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = std::string(argv[1]) + "/";
  const mapwriter::M3dBlock block = mapwriter::SampleM3dData().blocks[0];
  const bool ok = mapwriter::WriteFuzzSeed(dir + "decoded_block", 0, mapwriter::BuildM3dBlock(block)) &&
                  mapwriter::WriteFuzzSeed(dir + "block_frame", 1, mapwriter::BuildM3dBlockFrame(block)) &&
                  mapwriter::WriteFuzzSeed(dir + "package_header", 2,
                                           mapwriter::BuildM3dPackageHeader(mapwriter::SampleM3dData(), 0));
  return ok ? 0 : 1;
}
