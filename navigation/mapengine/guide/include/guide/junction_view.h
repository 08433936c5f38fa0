// The junction view guidance opens before a junction of the guided route:
// where it starts and ends on the route, the junction picture test of a
// point, and the hooks through which the progress update has the view built
// and dropped (the builder lives with the other map views, above guidance).
#pragma once

#include <cstdint>

#include "navi/mek_route_records.h"

namespace guide {

// The open junction view of the guided route.
struct JunctionView {
  int32_t point = -1;  // the junction's point; -1 when none is open
  int32_t start = 0;   // route distance of the junction (the end of the point's used shape)
  int32_t end = 0;     // route distance past which the view closes
};

// open builds the view of a point of the route (false: it could not be built
// and is dropped); drop frees what the last one held.
struct JunctionViewHooks {
  bool (*open)(tagMEKROUTE* route, int32_t point) = nullptr;
  void (*drop)() = nullptr;
};

// Where the view of junction point r starts and ends: the end of r's used
// shape, and 5 m into the first road after r that is neither a connecting
// nor a roundabout road (a waypoint point ends the search).
JunctionView JunctionViewAt(const tagMEKROUTE& route, int32_t r);

// The road key of a point's junction pictures: road number << 1 | direction.
int32_t PictureRoadKey(const tagMEKGUIDEPOINT& p);

// Whether a point has a junction picture, its ids checked once against the
// picture module (a check clears the ids it does not find).
bool HasJunctionPicture(tagMEKGUIDEPOINT* p);

}  // namespace guide
