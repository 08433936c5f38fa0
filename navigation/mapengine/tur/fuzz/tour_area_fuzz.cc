// tpoi.tdt and tpic.tdt from outside: the readers must refuse damage without
// reading past the bytes and keep every name, reference list and text within
// its bound. The walk follows the directories as the module does, visiting a
// bounded number of blocks per input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tur/tour_area.h"

namespace {

constexpr size_t kMaxBlocks = 8;

void CheckBlock(const comm::DataFile& file, uint64_t offset) {
  tur::AreaBlock block;
  if (!tur::ReadAreaBlock(file, offset, &block)) return;
  std::vector<uint8_t> description;
  file.ReadAt(block.descriptionAt, block.descriptionBytes, &description);
  for (size_t e = 0; e < tur::kLevelLists; ++e) {
    std::vector<tur::Sight> sights;
    tur::ReadLevelList(file, block.levels[e], &sights);
    if (sights.size() > block.levels[e].count) __builtin_trap();
    for (const tur::Sight& s : sights) {
      if (s.name.size() > tur::kMaxSightNameBytes / 2) __builtin_trap();
      tur::Ids detail;
      if (tur::ReadTextIds(file, s.first, &detail) && detail.size() > tur::kMaxTextBytes / 2) __builtin_trap();
    }
  }
  std::vector<tur::Route> routes;
  tur::ReadRoutes(file, block.levels[tur::kRouteList], &routes);
  for (const tur::Route& r : routes)
    if (r.refs.size() > tur::kMaxRouteRefs || r.name.size() > tur::kMaxRouteNameBytes / 2) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<comm::DataFile> file = comm::DataFile::FromBytes(std::vector<uint8_t>(data, data + size));
  const uint8_t mode = size > 0 ? data[0] : 0;
  size_t visited = 0;
  auto visitCities = [&](uint64_t directory) {
    std::vector<tur::AreaEntry> cities;
    tur::ReadAreaDirectory(*file, directory, 255, &cities);
    for (const tur::AreaEntry& c : cities)
      if (visited++ < kMaxBlocks) CheckBlock(*file, c.offset);
  };
  if (mode == 3) {
    CheckBlock(*file, tur::kAreaDirectoryOffset);
  } else if (mode == 2) {
    visitCities(tur::kAreaDirectoryOffset);
  } else {
    std::vector<tur::AreaEntry> provinces;
    tur::ReadAreaDirectory(*file, tur::kAreaDirectoryOffset, tur::kMaxProvinceEntries, &provinces);
    if (provinces.size() > tur::kMaxProvinceEntries) __builtin_trap();
    for (const tur::AreaEntry& p : provinces) visitCities(p.offset);
  }
  // The same bytes as a picture file.
  std::vector<uint32_t> pictures;
  if (tur::ReadPictureDirectory(*file, &pictures)) {
    for (size_t i = 0; i < pictures.size() && i < kMaxBlocks; ++i) {
      std::vector<std::vector<uint8_t>> parts;
      tur::ReadPictureParts(*file, pictures[i], &parts);
    }
  }
  return 0;
}
