// The map root's index files from outside, read through the map module over
// the synthetic city: the first byte chooses the file the rest replaces,
//   0 idx/areaidx.dat   the area folder list of a code and its neighbours
//   1 idx/adcode.dat    the administrative code grid, given compact: its
//                       120-byte head, the entry positions of the city's
//                       four level-0 meshes (i32 each), then the entries,
//                       which land behind the grid's position table
//   2 the index record (24 bytes) of one of the city's level-0 meshes
//   3 china/china.dat   the country data
// Damage must be refused without reading or writing past any buffer; what is
// listed stays within what the caller gave room for.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "map/map_module.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"
#include "modules/map.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;
constexpr int kListRoom = 16;
constexpr size_t kIndexRecordBytes = 24;
constexpr size_t kIndexRecords = 120;
constexpr size_t kGridHead = 120;
constexpr size_t kGridCells = 576 * 576;  // level-0 meshes of the data root's grid
constexpr size_t kCityMeshes = 4;

struct City {
  mapwriter::DataRoot root;
  mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  City() {
    mapwriter::WriteSyntheticCity(root, city);
    mapwriter::WriteCityMaps(root, city, mapwriter::MakeCityMaps(city));
    if (MAP_Init(root.path().c_str()) != 1) std::abort();
  }
};

// Writes the code grid from its compact form (see the top of this file).
void WriteCodeGrid(const City& c, const std::vector<uint8_t>& compact) {
  std::vector<uint8_t> head(compact.begin(), compact.begin() + long(std::min(compact.size(), kGridHead)));
  std::vector<std::pair<size_t, std::vector<uint8_t>>> pieces{{0, head}};
  size_t at = kGridHead;
  for (size_t i = 0; i < kCityMeshes && at < compact.size(); ++i, at += 4) {
    std::vector<uint8_t> word(compact.begin() + long(at), compact.begin() + long(std::min(compact.size(), at + 4)));
    pieces.emplace_back(kGridHead + 4 * size_t(c.city.meshes[0][i] - 1), word);
  }
  const size_t entriesAt = kGridHead + 4 * kGridCells;
  std::vector<uint8_t> entries(compact.begin() + long(std::min(compact.size(), at)), compact.end());
  const size_t size = entriesAt + entries.size();
  pieces.emplace_back(entriesAt, std::move(entries));
  c.root.WriteSparse("dbdata/idx/adcode.dat", size, pieces);
}

// Replaces a file of the data root, at no more cost than the write itself.
void Replace(const City& c, const std::string& relative, const std::vector<uint8_t>& bytes) {
  const int fd = open((c.root / relative).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
  close(fd);
}

void ListAreas(const City& c) {
  std::vector<tagMEKAREADIR> list(kListRoom + 1);
  for (int32_t code : {110100}) {
    std::memset(&list[kListRoom], 0x5A, sizeof list[kListRoom]);
    const int n = MEK_DAT_GetAdareaDirList(c.root.path().c_str(), code, list.data(), kListRoom);
    if (n < 0 || n > kListRoom || list[kListRoom].kind != 0x5A5A5A5A) std::abort();
    for (int i = 0; i < n; ++i)
      if (std::memchr(list[size_t(i)].path, 0, sizeof list[size_t(i)].path) == nullptr) std::abort();
  }
}

// One point in each of the city's four level-0 meshes (2 x 2, north-west first).
void ReadCodes(const City& c) {
  const mapwriter::SyntheticCity& city = c.city;
  const int32_t midX = (city.west + city.east) / 2, midY = (city.north + city.south) / 2;
  for (int32_t x : {(city.west + midX) / 2, (midX + city.east) / 2}) {
    for (int32_t y : {(city.north + midY) / 2, (midY + city.south) / 2})
      mapdata::MAP_ReadAdcodeGrid(x, y, c.root.path().c_str());
  }
  mapdata::MAP_GetAdmincodeByMapIndex(city.west + 1, city.north - 1);
}

// The north-west mesh alone, whose record the case replaced.
void LoadMeshes(const City& c) {
  std::vector<mapdata::MeshRequest> requests(mapdata::kMeshSlots);
  const mapwriter::SyntheticCity& city = c.city;
  const int32_t x = city.west + 1, y = city.north - 1;
  const int n = mapdata::MAP_LoadMeshesForRect(0, requests.data(), x, y, x + 1, y - 1);
  if (n < 0 || n > int(mapdata::kMeshSlots)) std::abort();
  mapdata::MAP_FreeAllMeshSlots();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static City c;
  if (size < 1 || size > kMaxInput) return 0;
  const std::vector<uint8_t> rest(data + 1, data + size);
  switch (data[0] % 4) {
    case 0:
      Replace(c, "dbdata/idx/areaidx.dat", rest);
      ListAreas(c);
      break;
    case 1:
      WriteCodeGrid(c, rest);
      ReadCodes(c);
      break;
    case 2: {
      std::vector<uint8_t> record(rest);
      record.resize(kIndexRecordBytes);
      const size_t mesh = size_t(c.city.meshes[0][0]);
      c.root.Patch("dbdata/idx/mapidx0.dat", kIndexRecords + kIndexRecordBytes * (mesh - 1), record);
      LoadMeshes(c);
      break;
    }
    default:
      Replace(c, "dbdata/china/china.dat", rest);
      mapdata::MAP_LoadCountryData();
      MAP_FreeChinaSlot();
      break;
  }
  return 0;
}
