// The user's marks the engine keeps, made as a host makes them: a favourite
// added by the user, a track point recorded from a GPS fix.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "gtest/gtest.h"
#include "mapengine/mapengine_user.h"
#include "mapwriter/user_data.h"

namespace frametest {

inline void AddFavorite(int32_t x, int32_t y, uint32_t category) {
  tagMEKFAVORITE favorite{};
  favorite.x = x;
  favorite.y = y;
  favorite.category = category;
  std::strcpy(favorite.name, "home");
  ASSERT_EQ(MEK_AddFavorite(favorite), 1);
}

// A fix of 2026-12-15 10:00 at the second given.
inline void RecordTrackPoint(int32_t x, int32_t y, uint8_t second) {
  mapwriter::TrackPointPlan plan;
  plan.x = x;
  plan.y = y;
  plan.year = 26;
  plan.month = 12;
  plan.day = 15;
  plan.hour = 10;
  plan.second = second;
  const std::vector<uint8_t> bytes = mapwriter::TrackPointBytes(plan);
  tagMEKGPSPOINT point;
  std::memcpy(&point, bytes.data(), sizeof point);
  ASSERT_EQ(MEK_RecodeGpsData(&point, 0, 0), 1);
}

}  // namespace frametest
