// The roads of the 2.5D map on the ground: see midgl_ground_roads.h.
#include "midgl_ground_roads.h"

#include "guidemid/midgl_lists.h"
#include "guidemid/midview.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "midgl_draw.h"

namespace midgl {
namespace {

// The plain form takes its width from this slot but its colour from the fill slot.
constexpr int32_t kGroundWidthSlot = 2;
constexpr int32_t kLastGroundOutlinedClass = 22;

int32_t FillMode(int32_t roadClass) {
  switch (roadClass) {
    case 21: case 26: return 1;
    case 24: case 32: return 3;
    case 39: return 2;
    default: return 0;
  }
}

// Gives 0 unless the view's frame class is 0 and the map object's slot is not the one that follows
// the car; then the parameter decides.
int32_t Flag2Switch(tagMEKMAPOBJECT* mapObject) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->frameClass != 0 || MidView_GetObjectSlot(mapObject) == kMidViewFollowsCar) return 0;
  return Param(kParamFlag2Switch);
}

}  // namespace

void DrawGroundRoads(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count, int32_t kind) {
  if (lines == nullptr || count <= 0) return;
  const int32_t level = ScaleLevel();
  const int32_t allClasses = MidView_GetSetting(kSettingAllClasses);
  // With setting 40 at 0 both highlight switches are passed as 0, since the plain form below draws
  // ordinary lists alone.
  const MidGlRoadOptions options{allClasses != 0 ? MidView_GetSetting(kSettingFlag4Switch) : 0,
                                 allClasses != 0 ? Flag2Switch(mapObject) : 0, allClasses, level};
  static MidGlRoadClassTable table;
  // Counting comes before listing, and both calls must get the same records, table and options.
  MidGL_CountWorldRoadClasses(lines, count, &table, &options);
  MidGL_ListWorldRoadClasses(lines, count, &table, &options, MidGL_WorkMemory());
  auto list = [&](int32_t c, int32_t k) -> const MidGlIndexList& { return *MidGL_RoadList(&table, c, k); };
  if (allClasses == 0) {
    // Class 14 goes first, so lower class numbers are drawn over higher ones.
    for (int32_t c = kLastPlainClass; c >= kMidGlFirstRoadClass; --c) {
      DrawList25D(lines, list(c, kMidGlOrdinary), {MidView_GetWidth(c, kGroundWidthSlot), MidView_GetColor(c, kFillSlot)},
                  0);
    }
    return;
  }
  // Level 8 gives mode 0, level 9 gives mode 4.
  const int32_t elevatedMode = level < kRaisedModeLevel ? 0 : 4;
  // Frame kinds 2, 5 and 6 get fills without outlines. For the others, ordinary outlines stop at
  // class 22, while elevated roads are outlined in every class.
  if (kind != 2 && kind != 5 && kind != 6) {
    for (int32_t c = kLastGroundOutlinedClass; c >= kMidGlFirstRoadClass; --c) {
      DrawList25D(lines, list(c, kMidGlOrdinary), StyleOf(c, kOutlineSlot), 0);
    }
    for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
      DrawList25D(lines, list(c, kMidGlElevated), StyleOf(c, kOutlineSlot), elevatedMode);
    }
  }
  // Elevated fills precede the ordinary ones, after both sets of outlines.
  for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
    DrawList25D(lines, list(c, kMidGlElevated), StyleOf(c, kFillSlot), elevatedMode);
  }
  // Highlights are drawn class by class, straight after the fill of their class, so the fill of
  // class 10 comes after the highlights of class 11.
  for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
    // Highlights reuse the fill width of the road and change just the colour, so they cover the
    // fill from edge to edge.
    const int32_t width = MidView_GetWidth(c, kFillSlot);
    DrawList25D(lines, list(c, kMidGlOrdinary), StyleOf(c, kFillSlot), FillMode(c));
    DrawList25D(lines, list(c, kMidGlFlag4), {width, MidView_GetColor(kFlag4Colour, kFillSlot)}, 0);
    DrawList25D(lines, list(c, kMidGlFlag2), {width, MidView_GetColor(kFlag2Colour, kFillSlot)}, 0);
  }
}

}  // namespace midgl
