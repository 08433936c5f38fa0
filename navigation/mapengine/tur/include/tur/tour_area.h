// The tour POI file "tpoi.tdt" and picture file "tpic.tdt" of an area
// (layout in layout/tur/tour_layout.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "comm/data_file.h"
#include "tur/tour_index.h"
#include "tur/tour_layout.h"

namespace tur {

constexpr uint64_t kAreaDirectoryOffset = tourlayout::kAreaDirectoryAt;
constexpr size_t kLevelLists = tourlayout::kLevelLists;
constexpr size_t kRouteList = tourlayout::kRouteList;
constexpr size_t kMaxSightNameBytes = 128;
constexpr size_t kMaxRouteRefs = 8;  // what fits between byte 8 and the name at 40
constexpr size_t kMaxRouteNameBytes = 120;
constexpr size_t kMaxProvinceEntries = 40;
constexpr size_t kMaxTextBytes = 1u << 20;  // a description or detail text

struct AreaEntry {
  int32_t code = 0;
  uint32_t offset = 0;
};

struct LevelEntry {
  uint8_t level = 0;
  uint16_t count = 0;
  uint32_t offset = 0;
};

struct AreaBlock {
  uint32_t total = 0;
  std::array<LevelEntry, kLevelLists + 1> levels{};
  uint16_t descriptionValue = 0;
  uint32_t descriptionBytes = 0;
  uint64_t descriptionAt = 0;
};

struct Sight {
  int32_t y = 0, x = 0;
  uint32_t third = 0, fourth = 0;
  uint8_t cls = 0, subClass = 0;
  uint32_t first = 0, second = 0;
  Ids name;  // at most kMaxSightNameBytes / 2 ids
};

struct Route {
  uint8_t cls = 0;
  uint32_t value = 0;
  std::vector<uint32_t> refs;  // at most kMaxRouteRefs
  Ids name;
};

// A directory (count and entries) at offset; false when cut short.
bool ReadAreaDirectory(const comm::DataFile& file, uint64_t offset, size_t limit, std::vector<AreaEntry>* out);
bool ReadAreaBlock(const comm::DataFile& file, uint64_t offset, AreaBlock* out);
// The sights of one level list, in order; stops (false) at the first sight
// that is cut short, keeping those before it.
bool ReadLevelList(const comm::DataFile& file, const LevelEntry& entry, std::vector<Sight>* out);
bool ReadRoutes(const comm::DataFile& file, const LevelEntry& entry, std::vector<Route>* out);
// A text (32-bit byte length, ids) at offset, at most kMaxTextBytes.
bool ReadTextIds(const comm::DataFile& file, uint64_t offset, Ids* out);

// The picture directory of tpic.tdt: offsets of pictures 1..count.
bool ReadPictureDirectory(const comm::DataFile& file, std::vector<uint32_t>* out);
// The parts of the picture at offset.
bool ReadPictureParts(const comm::DataFile& file, uint32_t offset, std::vector<std::vector<uint8_t>>* out);

}  // namespace tur
