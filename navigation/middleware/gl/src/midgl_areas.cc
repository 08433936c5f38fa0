// Area painter of the GL ES frame: see guidemid/midgl_painters.h.
#include <cstddef>

#include "draw3d/qre.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"
#include "midgl_draw.h"

// The engine's area record is read by the drawing engine as a 2D polygon.
static_assert(offsetof(tagMEKAREAOBJECT, pointCount) == offsetof(MapArea2D, PointCount));
static_assert(offsetof(tagMEKAREAOBJECT, points) == offsetof(MapArea2D, Points));
static_assert(offsetof(tagMEKAREAOBJECT, triangles) == offsetof(MapArea2D, Triangles));
// The size must match as well as the offsets, because a whole array is passed and the engine steps
// through it by the size of its own record.
static_assert(sizeof(tagMEKAREAOBJECT) == sizeof(MapArea2D));

namespace {

constexpr int32_t kSettingNoAreas = 1;
constexpr int32_t kAreaFillSlot = 0;
constexpr int32_t kTopBit = 0x80;
constexpr int32_t kLastTopBitEntry = 4;
constexpr int32_t kSharpLevel = 2;
constexpr uint32_t kEngineWorldLayerParam = 0x43;
constexpr int32_t kMapMode25DView = 2;
constexpr int32_t kFirstWorldArea = 101;
constexpr int32_t kLastWorldArea = 103;
// Turns a world area class into its theme class: 101 + 151 = 252 and 103 + 151 = 254.
constexpr int32_t kWorldAreaThemeOffset = 151;
// Colour classes of the top-bit areas by their low bits.
constexpr int32_t kTopBitColours[kLastTopBitEntry + 1] = {2, 1, 2, 3, 1};

struct AreaStyle {
  int32_t colourClass;  // 0: not drawn
  int32_t mode;
};

// Maps an area class to a theme colour and a polygon mode. The level matters for classes 1 and 2
// alone: at level 2 they take modes 2 and 1, at other levels mode 0.
AreaStyle AreaStyleOf(int32_t areaClass, int32_t level) {
  switch (areaClass) {
    case 1: return {1, level == kSharpLevel ? 2 : 0};
    case 2: return {2, level == kSharpLevel ? 1 : 0};
    case 3: return {3, 1};
    case 4: return {1, 1};
    default: break;
  }
  // Clearing the top bit leaves the table index: 0x83 gives 3, so colour class 3 in mode 2. 0x85
  // gives 5, which is past the table, and falls through to the style that is not drawn.
  const int32_t low = areaClass & ~kTopBit;
  if ((areaClass & kTopBit) != 0 && low <= kLastTopBitEntry) return {kTopBitColours[low], 2};
  return {0, 0};
}

int32_t IsWorldRunClass(int32_t areaClass) { return areaClass >= kFirstWorldArea && areaClass <= kLastWorldArea; }

// Makes one polygon call per run, so the style is looked up once for the run's class. The run
// indexes point into the area array, which must be the one the runs were built from.
void DrawRuns(const tagMEKAREAOBJECT* areas, const MidGlAreaRuns& runs, AreaStyle (*styleOf)(int32_t, int32_t),
              int32_t level) {
  for (int32_t r = 0; r < runs.runCount; ++r) {
    const MidGlAreaRun& run = runs.runs[r];
    const AreaStyle style = styleOf(run.areaClass, level);
    if (style.colourClass == 0) continue;
    const uint16_t colour = MidView_GetColor(style.colourClass, kAreaFillSlot);
    QRE_DrawPolygon2DEx(reinterpret_cast<const MapArea2D*>(areas), run.indexes, run.count, colour, colour, 0,
                        style.mode);
  }
}

// Takes the level without using it, so that it fits the same function pointer as AreaStyleOf.
AreaStyle WorldStyleOf(int32_t areaClass, int32_t) {
  return {areaClass + kWorldAreaThemeOffset, areaClass == kLastWorldArea ? 1 : 0};
}

}  // namespace

extern "C" {

void MidGL_DrawAreas2D(const tagMEKAREAOBJECT* areas, int32_t count) {
  if (areas == nullptr || count <= 0 || MidView_GetSetting(kSettingNoAreas) != 0) return;
  // Kept between calls and rebuilt before it is drawn, which relies on there being one drawing
  // thread.
  static MidGlAreaRuns runs;
  MidGL_MakeAreaRuns(areas, count, nullptr, &runs, MidGL_WorkMemory());
  DrawRuns(areas, runs, AreaStyleOf, midgl::ScaleLevel());
}

void MidGL_DrawWorldAreas2D(const tagMEKAREAOBJECT* areas, int32_t count) {
  const MidViewState* view = MidView_Current();
  if (areas == nullptr || count <= 0 || view == nullptr || view->mapMode == kMapMode25DView ||
      MEK_GetParam(kEngineWorldLayerParam) <= 0) {
    return;
  }
  // The styled pass takes the whole array and comes before the runs, so the fills of classes
  // 101-103 are drawn after it.
  QRE_DrawStrArea2D(reinterpret_cast<const MapArea2D*>(areas), count);
  static MidGlAreaRuns runs;
  MidGL_MakeAreaRuns(areas, count, IsWorldRunClass, &runs, MidGL_WorkMemory());
  DrawRuns(areas, runs, WorldStyleOf, midgl::ScaleLevel());
}

}  // extern "C"
