/*
 * DriveToZoomObject starts the simulation once, then loops over NextSimulatedFix and asks for the
 * zoom object after each fix; the position along the route is kept by the engine, not here.
 */
#include "frametest/city_drive.h"

#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_sim.h"

namespace frametest {

bool NextSimulatedFix() {
  constexpr int32_t kSpeedKmh = 50;
  tagMEKLOCINFO location{};
  if (MEK_Simulating(&location, 0) != 1) return false;
  MEK_MAP_SetLocInfo(&location, MEK_GetMainMapObject());
  tagMEKGPSPOINT gps{};
  gps.speedKmh = kSpeedKmh;
  MEK_GUIDE_SetLocInfo(&location, &gps);
  return true;
}

bool DriveToZoomObject(int32_t zoomKind, int32_t fixLimit) {
  if (MEK_StartSimulate() != 1) return false;
  for (int32_t fix = 0; fix < fixLimit; ++fix) {
    if (!NextSimulatedFix()) return false;
    tagMEKZOOMOBJECT zoom{};
    // Zoom objects of other kinds are driven past.
    if (MEK_GetZoomObject(&zoom) == 1 && zoom.kind == zoomKind) return true;
  }
  return false;
}

}  // namespace frametest
