// The crossing search (category 190200): road crossings of a city found by
// the names of the roads that meet there. The city's crossing data is its
// road list (area selection mode 2): per road its name length, crossing
// count and first crossing record; the names; 16-byte crossing records (u16
// other road, u16 district, u8 type, u8 -, u16 value, i32 x, i32 y), road
// by road, so each crossing is listed under both of its roads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "poi/poi_state.h"
#include "poi/search.h"

namespace poi {

constexpr size_t kCrossingRecordBytes = 16;
// The keyword's split between road A and road B: the full-width hyphen, or
// '-' among initials; and the longest road-and-crossing-road text matched.
constexpr uint16_t kRoadHyphen = 0xA3AD, kInitialsHyphen = '-';
constexpr size_t kMaxPairUnits = 64;

struct Crossing {
  uint16_t otherRoad = 0;
  uint16_t district = 0;
  uint8_t type = 0;
  uint16_t value = 0;
  int32_t x = 0, y = 0;
};

// The loaded road list, every field checked against the loaded buffers.
class RoadList {
 public:
  explicit RoadList(const PoiIndexState& s) : s_(s) {}
  int32_t roads() const;
  // Crossings [*first, *first + *count) of road r (0-based); false when they
  // lie outside the loaded records.
  bool CrossingsOf(int32_t road, int32_t* first, int32_t* count) const;
  bool At(int32_t index, Crossing* out) const;

 private:
  const PoiIndexState& s_;
};

// Builds the records of the first count candidates (score, crossing index,
// road through which it was found) into the result buffer, the same
// crossing found through both of its roads once: 1, or 0.
int BuildCrossingRecords(PoiIndexState& s, int count);

// Kind 0 (names), 2 (initials), 4 (around the point) and every other kind
// (the whole list) over the crossings of the request's city.
int32_t SearchCrossings(PoiIndexState& s, const SearchRequest& r);
// The characters (kind 2: letters) that follow the keyword in road names
// and in road-and-crossing-road pairs; as the next-character runs of names.
int32_t NextCharsOfCrossings(PoiIndexState& s, const SearchRequest& r);

}  // namespace poi
