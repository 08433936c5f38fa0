// What a POI data set holds while it is searched: its index tables, the
// selected area with its loaded buffers, the remembered keyword of the last
// run and the lists it hands out. The main data (PoiIndexState) and the user
// data (PoiUserState) both build on it, so the search cores read either
// through one type.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navi/mek_poi_records.h"
#include "poi/area_file.h"
#include "poi/index_file.h"

namespace poi {

struct AreaState {
  int32_t open = 0;
  Coding coding = Coding::kGbk;
  int32_t stop = 0;
  int32_t rememberedMatchCount = 0;
  int16_t lastKind = 0;
  int32_t lastCategory = 0;
  std::string rememberedKeyword;

  IndexHeader header;
  Dictionary dict;
  AdminTable admin;

  int32_t currentArea = 0;
  int16_t provinceSlot = 0, citySlot = 0;
  int32_t districtSlot = 0;
  AreaLocator locator;
  AreaHead areaHead;

  int32_t nameCapacity = 0, poiCapacity = 0, blockCapacity = 0;
  std::vector<uint8_t> names;
  std::vector<uint8_t> matchFlags;
  std::vector<uint16_t> flagWords;  // one entry descriptor per POI
  // Byte offsets of the loaded entries' names (one more: the end), computed
  // on first use and dropped whenever the area buffers change.
  mutable std::vector<size_t> nameOffsets;
  // The box (west, south, east, north) of each loaded block's POIs, the same way.
  mutable std::vector<std::array<int32_t, 4>> blockBounds;
  std::vector<BlockDescriptor> blocks;
  // With one block loaded the flag words and names are the block's: its
  // first entry's number in the area and the area's POI count;
  // loadedBlockAreaPois is -1 while a whole area is loaded.
  int32_t loadedBlockFirst = 0;
  int32_t loadedBlockAreaPois = -1;
  // The flag word of an entry numbered within the area.
  uint16_t FlagOf(int32_t poi) const {
    const int64_t k = int64_t(poi) - (loadedBlockAreaPois >= 0 ? loadedBlockFirst : 0);
    return k >= 0 && k < static_cast<int64_t>(flagWords.size()) ? flagWords[static_cast<size_t>(k)] : 0;
  }
  // Where an entry numbered within the area lies in the loaded flag words.
  size_t EntryIndex(int32_t poi) const {
    return static_cast<size_t>(int64_t(poi) - (loadedBlockAreaPois >= 0 ? loadedBlockFirst : 0));
  }
  // Taken in 64 bits: a damaged block's first entry plus its count may pass
  // the 32-bit range.
  bool HoldsEntry(int64_t poi) const {
    const int64_t k = poi - (loadedBlockAreaPois >= 0 ? loadedBlockFirst : 0);
    return k >= 0 && k < static_cast<int64_t>(flagWords.size());
  }

  // The next-character run: counts by character number and the list.
  std::vector<uint32_t> nextCounts;
  std::vector<tagMEKNEXTCHAR> nextList;
  // The list handed out when the user data's pairs join the main run's.
  std::vector<tagMEKNEXTCHAR> handedNextList;
  // The English words of the last word-set request.
  std::vector<tagMEKENGLISHWORD> englishWords;

  char separator = '/';
  // The selected area's data file.
  std::unique_ptr<DataFile> areaData;
};

}  // namespace poi
