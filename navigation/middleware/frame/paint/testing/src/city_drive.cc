#include "frametest/city_drive.h"

#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_sim.h"

namespace frametest {

namespace {

constexpr int32_t kHundredthsPerDegree = 100;

}  // namespace

bool NextSimulatedFix() {
  constexpr int32_t kSpeedKmh = 50;
  tagMEKLOCINFO location{};
  if (MEK_Simulating(&location, 0) != 1) return false;
  // The simulation's heading is in 1/100 degree; the map takes whole degrees.
  tagMEKLOCINFO onMap = location;
  onMap.heading /= kHundredthsPerDegree;
  MEK_MAP_SetLocInfo(&onMap, MEK_GetMainMapObject());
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
    if (MEK_GetZoomObject(&zoom) == 1 && zoom.kind == zoomKind) return true;
  }
  return false;
}

}  // namespace frametest
