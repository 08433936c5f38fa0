// The first road of a guide road list that is a given map road (the road id
// word and the 16-bit road value), or null.
#pragma once

#include <stdint.h>

#include "navi/mek_guide_records.h"

namespace midguide {

inline const tagMEKGUIDEROAD* FindGuideRoad(const tagMEKGUIDEROAD* roads, int32_t count, int32_t roadId,
                                           int32_t roadValue) {
  for (int32_t r = 0; r < count; ++r) {
    if (static_cast<int32_t>(roads[r].meshNo) == roadId && roads[r].roadNo == static_cast<int16_t>(roadValue)) {
      return &roads[r];
    }
  }
  return nullptr;
}

}  // namespace midguide
