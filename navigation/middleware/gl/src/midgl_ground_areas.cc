// World areas on the 2.5D ground: see guidemid/midgl_painters.h.
#include "draw3d/qre.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "midgl_world_areas.h"

namespace {

constexpr int32_t kSettingNoAreas = 1;
constexpr int32_t kAreaFillSlot = 0;
constexpr int32_t kLastGroundClass = 3;  // classes 1-3 take the theme class of their number

}  // namespace

extern "C" {

int32_t MidGL_DrawGroundAreas(const tagMEKWORLDAREAOBJ* areas, int32_t count) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  static MidGlAreaRuns runs;
  view->frame.worldAreaRunCount = MidGL_MakeGroundAreaRuns(areas, count, &runs, MidGL_WorkMemory());
  if (runs.runCount == 0 || MidView_GetSetting(kSettingNoAreas) != 0) return runs.runCount;
  const MapArea3D* records = midgl::GroundAreasOf(areas, count);
  if (records == nullptr) return runs.runCount;
  // The drawing engine's 2.5D polygon call takes one colour and no mode, so
  // class 1's mode (by level, setting 26 and the view's setting 20) has
  // nothing to choose.
  for (int32_t r = 0; r < runs.runCount; ++r) {
    const MidGlAreaRun& run = runs.runs[r];
    if (run.areaClass < 1 || run.areaClass > kLastGroundClass) continue;
    QRE_DrawPolygon25DEx(records, run.indexes, run.count, MidView_GetColor(run.areaClass, kAreaFillSlot));
  }
  return runs.runCount;
}

}  // extern "C"
