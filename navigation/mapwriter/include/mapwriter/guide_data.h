// The guidance data files: dbdata/idx/guideidx0.dat (the area names and, per
// guide road number, the record's offset in its area's guide0.dat with the
// roundabout bit) and dbdata/<area>/guide0.dat (u32 length, then the record).
//
// Record layout (little-endian): class (low 5 bits), name size S (signed),
// kind, width byte (bit 7 wide deltas), skipped count K, u16 length in
// metres, u16 shape count C, u16 road number, u32 mesh number, S name bytes
// (u16 text indexes), K skipped bytes, first point (i32 x, y), C - 1 deltas
// (narrow: i8 dx, dy times 2; wide: i16 dx, dy), section flags F (bit 6
// links, bit 5 signs, bit 7 extra points), then the sections in that order.
// Links: count, per link u32 (next road | code << 24), byte E (bit 7 u32
// second junction picture, bit 6 u16 mark mask, bit 5 extra kind, size,
// bytes, bit 4 u32 signpost picture and u32 target road; bit 3 the travel
// the link applies to). Signs: count, per sign byte B (bit 0 travel, bits
// 1-2 point flags; bit 7 u32 junction picture, bit 6 text, bit 5 u32
// signpost picture and u16 sign shape index, bit 4 three u32 pictures then a
// skipped length-prefixed run, bit 3 u32 further value). Extra points:
// count, per entry byte P, u32 next road, when P is 1-127 i16 extra length
// and P - 1 narrow deltas.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"

namespace mapwriter {

struct GuideLinkRecord {
  uint32_t nextRoad = 0;
  uint8_t code = 0;
  uint8_t travel = 0;  // E bit 3
  std::optional<uint32_t> secondJunctionPicture;
  std::optional<uint16_t> markMask;
  std::optional<std::pair<uint8_t, std::vector<uint8_t>>> extra;  // kind, data
  std::optional<std::pair<uint32_t, uint32_t>> signpost;           // picture, target road
};

struct GuideSignRecord {
  uint8_t travel = 0;
  uint8_t pointFlags = 0;  // 0-3
  std::optional<uint32_t> junctionPicture;
  std::optional<std::string> text;
  std::optional<std::pair<uint32_t, uint16_t>> signpost;  // picture, sign shape index
  std::optional<std::vector<uint32_t>> pictures;          // three ids
  std::optional<uint32_t> value;
};

struct GuideExtraRecord {
  uint32_t nextRoad = 0;
  int16_t length = 0;
  std::vector<Point> deltas;  // from the road's last point, each step even and within +-254
};

struct GuideRoadRecord {
  uint32_t guideRoad = 0;  // its number in the index (from 1)
  uint16_t area = 0;       // index into the area names
  bool roundabout = false;
  uint8_t roadClass = 8;
  uint8_t kind = 0;
  uint8_t widthClass = 0;
  bool wide = true;        // wide (16-bit) shape deltas
  uint16_t length = 0;
  uint16_t roadNo = 0;
  uint32_t mesh = 0;
  std::vector<uint16_t> name;
  std::vector<uint8_t> skipped;
  std::vector<Point> shape;  // absolute, in stored order
  std::vector<GuideLinkRecord> links;
  std::vector<GuideSignRecord> signs;
  std::vector<GuideExtraRecord> extras;
};

// The L bytes of one record.
std::vector<uint8_t> GuideRecordBytes(const GuideRoadRecord& road);

// Writes guideidx0.dat and each area's guide0.dat. Guide road numbers
// without a record get offset 0.
void WriteGuideData(const DataRoot& root, const std::vector<std::string>& areas,
                    const std::vector<GuideRoadRecord>& roads);

// Guide road 7 in area 1: three shape points heading east, leaving into road
// 8 (code 30, a second junction picture, mark mask 3, a signpost to road 8,
// 12 m of extra points), into road 9 (code 14) and back into itself (code
// 12, for travel 1), with a sign "EXIT" for travel 0 (point flag 1, a
// junction picture, a signpost at shape point 1).
GuideRoadRecord GuideRoadWithEverySection();

}  // namespace mapwriter
