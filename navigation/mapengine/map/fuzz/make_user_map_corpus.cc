// Writes the user map fuzz seeds from the map data writer:
//   make_user_map_corpus <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/formats.h"

namespace {

// The lead byte goes in front of the body, so an empty body still gives a one-byte file.
void Save(const std::string& path, uint8_t lead, const std::vector<uint8_t>& body) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fputc(lead, f);
  std::fwrite(body.data(), 1, body.size(), f);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  int n = 0;
  // Each mesh yields two seeds from the same records under one number: the framed block after a 0
  // byte and the bare records after a 1, so the second mesh gives frame1 and records1.
  for (const mapwriter::UserMapMesh& mesh : mapwriter::CityUserMapLayer(mapwriter::MakeSyntheticCity())) {
    const std::vector<uint8_t> records = mapwriter::BuildUserMapBlock(mesh.records);
    bytes::Writer frame;
    mapwriter::PutFramedBlock(frame, records);
    Save(folder + "/frame" + std::to_string(n), 0, frame.data());
    Save(folder + "/records" + std::to_string(n), 1, records);
    ++n;
  }
  return 0;
}
