// Guidance records from outside bytes: decoding for a next road in either
// direction, and listing the links, never read past the record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "guide/guide_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const uint32_t next = data[0] | data[1] << 8;
  const int direction = data[2] & 1;
  const bool roundabout = (data[2] & 2) != 0;
  const uint32_t self = data[3] | data[4] << 8;
  guide::DecodedGuideRoad road;
  if (guide::DecodeGuideRecord(data + 5, size - 5, self, next, direction, roundabout, &road)) {
    if (road.shape.size() < 2 || road.usedIndex >= road.shape.size() / 2) __builtin_trap();
  }
  std::vector<guide::GuideLink> links;
  guide::ReadGuideLinks(data + 5, size - 5, &links);
  return 0;
}
