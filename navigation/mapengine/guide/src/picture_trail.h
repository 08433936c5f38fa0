// The car's trail on a junction picture and where the car stands on it.
#pragma once

#include <cstdint>

#include "navi/mek_icon_records.h"

namespace guide {

constexpr int32_t kTrailPoints = 9;        // taken from the picture module, at most
constexpr int32_t kTrailEntryRow = 800;    // the trail enters the picture across this row
constexpr int32_t kTrailMetres = 200;      // the car walks the trail over the last 200 m

// A junction picture's trail from its entry point (where it crosses row 800,
// or its first point when it does not), with its segment lengths.
struct PictureTrail {
  int32_t picture = 0;  // the junction picture it belongs to
  int32_t count = 0;    // points, the entry point first
  tagMEKCROSSPOINT points[kTrailPoints + 1] = {};
  double lengths[kTrailPoints] = {};
  double total = 0;
};

// Stores up to kTrailPoints points of a trail; false (trail empty) when fewer
// than two are given.
bool LoadPictureCarPath(int32_t picture, const tagMEKCROSSPOINT* points, int32_t count, PictureTrail* out);

struct CarOnPicture {
  int16_t x = -1, y = -1;
  int16_t angle = 0;  // 360 less the segment's direction (clockwise on the picture)
  int32_t sector = 0;
};
// The car `distance` metres before the junction: not placed above 200 m (-1,
// -1), below 1 m at the trail's end, else at (200 - distance) / 200 of the
// trail's length, facing along the segment there; false when not placed.
bool PlaceCarOnPicture(const PictureTrail& trail, int32_t distance, int32_t sectors, CarOnPicture* out);

}  // namespace guide
