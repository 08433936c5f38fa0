// The positioning diagnosis on the map: the sensor fusion's position and the
// receiver's raw position as heading marks beside the car, while the
// diagnosis mask or parameter 0x415 asks for them.
#include <cmath>
#include <cstdint>

#include "guidemid/midicon.h"
#include "guidemid/midloc.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midutil.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "navi/bridge_records.h"

namespace {

constexpr MidParamId kParamShowDiagnosis = 0x415;
constexpr int kDiagnoseMarksBit = 1 << 2;
constexpr int32_t kCarMarkKind = 0;
constexpr int32_t kMarkSteps = 36;
constexpr uint32_t kSensorMark = 0xe010009;
constexpr uint32_t kRawGpsMark = 0xe020009;

// The record's course in whole degrees; a course that is no number counts
// as none (negative).
int32_t HeadingOf(const tagQGPSDATA& gps) {
  if (!std::isfinite(gps.course)) return -1;
  return int32_t(std::fmod(gps.course, 360.0));
}

// The mark turned to the record's heading on the record's screen point; 0
// when the point does not convert or the icon cannot be loaded.
bool DrawMarkAt(const tagQGPSDATA& gps, uint32_t icon, int32_t slot) {
  int32_t mapX = gps.x;
  int32_t mapY = gps.y;
  int32_t x = 0;
  int32_t y = 0;
  if (MEK_ConvertCoord(1, &x, &y, &mapX, &mapY, MEK_GetMainMapObject()) == 0) return false;
  MidImage mark{};
  if (MidImg_LoadIcon(&mark, icon) != 1) return false;
  MidIcon_DrawHeadingIcon(&mark, MidView_HeadingToStep(HeadingOf(gps), kMarkSteps), x, y, slot);
  return true;
}

}  // namespace

extern "C" {

void MidIcon_DrawDiagnosticMarks(int32_t, int32_t carMarkKind) {
  if (carMarkKind != kCarMarkKind) return;
  if ((QZMID_GetDiagnoseMask() & kDiagnoseMarksBit) == 0 && MidView_ParamWord(kParamShowDiagnosis) != 1) return;
  tagQGPSDATA sensor{};
  MidLoc_GetSensorLocInfo(&sensor);
  tagQGPSDATA raw{};
  MidLoc_GetOriginalGpsInfo(&raw);
  DrawMarkAt(sensor, kSensorMark, kMidSlotSensor);
  if (raw.x != 0 || raw.y != 0) DrawMarkAt(raw, kRawGpsMark, kMidSlotRawGps);
}

}  // extern "C"
