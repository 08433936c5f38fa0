// The guided route's journey points for the parts below the journey.
#include "guidemid/midjourney.h"

int32_t MidJourney_GetRoutePoint(int32_t slot, int32_t* x, int32_t* y) {
  if (slot < 0 || slot >= kMidJourneySlots || x == nullptr || y == nullptr) return 0;
  const tagQPOI& point = MidJourney_RouteList()[slot];
  *x = point.x;
  *y = point.y;
  return 1;
}
