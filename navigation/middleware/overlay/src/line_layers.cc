// The straight lines from the car: to the route's last destination and to
// the map cursor of a browsed map.
#include <algorithm>
#include <vector>

#include "guidemid/midcfg.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_view.h"
#include "frame_layer_words.h"

namespace {

using namespace midoverlay;

constexpr int32_t kMapMode3D = 2;
constexpr int32_t kCursorClass = 81;
constexpr uint32_t kDestinationColour = 0 << 16 | 160 << 8 | 230;
constexpr int32_t kSolid = 0;
constexpr int32_t kDashed = 1;
constexpr int32_t kMaxParts = 20;

// The line between two map points as the engine projects it on the map
// object: the points of its first piece, empty when it misses the view.
std::vector<MidRasterPoint> Project(tagMEKMAPOBJECT* mapObject, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t line[4] = {x1, y1, x2, y2};
  int32_t* out = nullptr;
  int32_t partCounts[kMaxParts] = {};
  tagMEKMAPOBJECT* object = mapObject != nullptr ? mapObject : MEK_GetMainMapObject();
  // The box's top is its northern (larger) y.
  const int32_t parts = MEK_LineToLine(line, 2, &out, partCounts, std::min(x1, x2), std::max(y1, y2),
                                       std::max(x1, x2), std::min(y1, y2), object);
  std::vector<MidRasterPoint> points;
  if (parts <= 0 || out == nullptr || partCounts[0] < 1) return points;
  for (int32_t i = 0; i < partCounts[0]; ++i) points.push_back({out[2 * i], out[2 * i + 1]});
  return points;
}

// A theme colour (RGB565) as 0x00RRGGBB.
uint32_t Widened(uint16_t c) {
  return uint32_t((c >> 8) & 0xF8) << 16 | uint32_t((c >> 3) & 0xFC) << 8 | uint32_t((c << 3) & 0xFF);
}

}  // namespace

extern "C" {

void MidFrame_DrawDestinationLine(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || OverlaysHidden() || MidView_ParamWord(kParamStartShown) == 0) return;
  tagMEKBINDROAD* destinations = nullptr;
  const int32_t count = MEK_GetDestinations(&destinations);
  if (count < 2 || destinations == nullptr) return;
  const tagMEKBINDROAD& last = destinations[count - 1];
  const bool variant = MidCfg_IsProductVariant() != 0;
  const int32_t carX = view->frame.car.mapX;
  const int32_t carY = view->frame.car.mapY;
  std::vector<MidRasterPoint> points =
      Project(mapObject, carX, carY, variant ? last.nearestX : last.x, variant ? last.nearestY : last.y);
  if (points.empty()) return;
  const bool gl = MidView_IsGlPath() != 0;
  // The line is moved onto the car's converted point. The engine clips and
  // converts with one camera, so today the move is nil for a car on the
  // screen, and a car off it does not convert (the clipped line stays).
  if (gl && view->mapMode == kMapMode3D && points.size() >= 2) {
    MidRasterPoint car{};
    int32_t mapX = carX;
    int32_t mapY = carY;
    if (MEK_ConvertCoord(1, &car.x, &car.y, &mapX, &mapY, mapObject) != 0) {
      const MidRasterPoint shift{car.x - points.front().x, car.y - points.front().y};
      points.front() = car;
      points.back().x += shift.x;
      points.back().y += shift.y;
    }
  }
  MidIcon_DrawLine(frame, points.data(), int32_t(points.size()), 1, kDestinationColour, gl ? kSolid : kDashed);
}

void MidFrame_DrawCursorLine(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || OverlaysHidden() || MidView_ParamWord(kParamCursorShown) == 0 ||
      MidView_GetObjectSlot(mapObject) != kBrowsedSlot) {
    return;
  }
  MidCarPosition car{};
  MidView_GetCarPosition(mapObject, &car);
  tagMEKMAPINFO centre{};
  MidView_GetMainMapInfo(&centre);
  std::vector<MidRasterPoint> points = Project(mapObject, car.x, car.y, centre.centerX, centre.centerY);
  if (points.empty()) return;
  tagMEKMAPOBJECTINFO info{};
  const bool mainMap = mapObject == nullptr || mapObject == MEK_GetMainMapObject() ||
                       (MEK_GetMapObjectInfo(mapObject, &info) != 0 && info.kind == 0);
  if (view->mapMode == kMapMode3D && mainMap) points.back() = {centre.screenX, centre.screenY};
  MidIcon_DrawLine(frame, points.data(), int32_t(points.size()), 1, Widened(MidView_GetClassColor(kCursorClass, 0)),
                   kSolid);
}

}  // extern "C"
