// Writes the seeds of mapengine_icon_files_fuzz from the map data writer:
// make_icon_corpus <folder>.
#include <string>

#include "mapwriter/formats.h"
#include "mapwriter/fuzz_seed.h"
#include "mapwriter/icon_data.h"

// Exits with 2 on a wrong argument count, 1 when a seed fails to write and 0 once all are written.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = std::string(argv[1]) + "/";
  const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // Width 4 at one byte per pixel already meets BMP's four-byte row alignment, so 4 x 4 needs
  // exactly 16 bytes.
  const std::vector<uint8_t> bmp = mapwriter::Bmp8(4, 4, std::vector<uint8_t>(16, 1), colours);
  mapwriter::NamedIndexFile index;
  // Must equal the set index FuzzNamedIndex passes to ReadPictureSource, which takes it off the
  // stored fields.
  index.resourceSet = 2;
  index.palettes = {colours};
  index.pictures = {{mapwriter::PlainPicture(bmp), {}, {}, 0},
                    {mapwriter::PalettedPicture(bmp, 1, 1), {}, {{1, 2}, {3, 4}}, 5}};
  // Copied before the flag is set, so `index` still builds the plain seeds.
  mapwriter::NamedIndexFile junctions = index;
  junctions.junctions = true;
  const int32_t words[9] = {0, 1, 2, 2, 2, 5, 6, 0, 0};
  // Each number matches the fuzz target's selector byte: 4 reaches ReadLogoRecord, where "-7"
  // exercises the sign and the empty picture zero sizes.
  bool ok = mapwriter::WriteFuzzSeed(dir + "named_index", 0, mapwriter::BuildNamedIndex(index)) &&
            mapwriter::WriteFuzzSeed(dir + "picture_data", 1, mapwriter::BuildPictureData(index)) &&
            mapwriter::WriteFuzzSeed(dir + "junction_data", 2, mapwriter::BuildPictureData(junctions)) &&
            mapwriter::WriteFuzzSeed(dir + "flat_table", 3, mapwriter::BuildFlatTable({{bmp, ""}, {{1, 2}, ""}})) &&
            mapwriter::WriteFuzzSeed(dir + "logos", 4, mapwriter::BuildFlatTable({{bmp, "150100"}, {{}, "-7"}})) &&
            mapwriter::WriteFuzzSeed(dir + "merged_sheet", 6, mapwriter::BuildMergedSheet(words, {1, 2, 3, 4})) &&
            mapwriter::WriteFuzzSeed(dir + "user_cross", 7,
                                     mapwriter::BuildUserCross({{0, 0, bmp}, {1, 0, bmp}, {1, 2, {7}}})) &&
            mapwriter::WriteFuzzSeed(dir + "single_picture", 8,
                                     mapwriter::BuildSinglePicture(0, {{1, 2}, {3, 4}}, mapwriter::PlainPicture(bmp)));
  // The && chain stops at the first failure, leaving later seeds unwritten.
  return ok ? 0 : 1;
}
