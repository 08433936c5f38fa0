// Junction views: a junction picture with the car placed on its trail, or a
// drawn close-up over the map module's junction map, each with the route's
// path object and the junction's arrow. The guided route's view is opened
// and dropped by the progress update through the hooks made here.
#include <algorithm>
#include <cstring>

#include "guide/guidance.h"
#include "guide/junction_view.h"
#include "guide/map_views.h"
#include "guide/route_progress.h"
#include "modules/icon.h"
#include "modules/map.h"
#include "modules/view.h"
#include "picture_trail.h"

namespace guide {
namespace {

constexpr int kPictureViewLevel = 5;
constexpr int32_t kCrossPicFromUserSet = 2;
constexpr int32_t kZoomViewParam = 1;
constexpr int8_t kLastZoomRoadClass = 20;

// The view block's junction view.
struct ZoomView {
  tagMEKZOOMOBJECT zoom{};
  tagMEKZOOMMAP map{};
  tagMEKMAPOBJECT view{};
  PictureTrail trail;
  bool built = false;
};

ZoomView& GuidedZoom() {
  static ZoomView kept;
  return kept;
}

void ClearZoom(tagMEKZOOMOBJECT* zoom) {
  std::memset(zoom, 0, sizeof *zoom);
  zoom->screenX = zoom->screenY = -1;
  zoom->pointIndex = -1;
}

// The map module's part of a close-up, handed to the zoom object's fields.
void TakeZoomMap(const tagMEKZOOMMAP& map, tagMEKZOOMOBJECT* zoom) {
  zoom->labelCount = map.exitCount;
  zoom->labels = map.exits;
  zoom->lineCount = map.lineCount;
  zoom->buffer = map.buffer;
  zoom->screenX = map.junctionScreenX;
  zoom->screenY = map.junctionScreenY;
  zoom->junctionX = map.junctionX;
  zoom->junctionY = map.junctionY;
}

// The route's next point after the junction, which picks the route's exit.
void NextRoutePoint(const tagMEKROUTE& route, int32_t r, int32_t* x, int32_t* y) {
  const tagMEKGUIDEPOINT& p = route.points[r];
  LastUsedShape(p, x, y);
  if (r + 1 < route.pointCount && route.points[r + 1].shape != nullptr && route.points[r + 1].shapeCount >= 2) {
    *x = route.points[r + 1].shape[2];
    *y = route.points[r + 1].shape[3];
  }
}

// Picture mode: the pictures, the kind by the set holding the first, a view
// at level 5 turned to the approach, and the trail (when asked for).
void BuildPictureView(const tagMEKROUTE& route, int32_t r, const Guidance& g, tagMEKZOOMOBJECT* zoom,
                      tagMEKMAPOBJECT* view, PictureTrail* trail) {
  const tagMEKGUIDEPOINT& p = route.points[r];
  std::copy(p.junctionPictures, p.junctionPictures + 3, zoom->pictures);
  int32_t count = 0;
  const tagMEKCROSSPOINT* points = nullptr;
  const int found = ICON_GetCrossPicBuf(0, p.junctionPictures[0], zoom->roadKey, &count, &points);
  zoom->kind = found == kCrossPicFromUserSet ? kMekZoomUserPicture : kMekZoomOtherPicture;
  if (trail != nullptr) {
    LoadPictureCarPath(p.junctionPictures[0], found == 1 ? points : nullptr, found == 1 ? count : 0, trail);
  }
  JunctionFrame f{};
  FrameJunction(route, r, g.Params().junctionWidth, g.Params().junctionHeight, &f);
  int32_t x = 0, y = 0;
  LastUsedShape(p, &x, &y);
  int32_t unitsX = 0, unitsY = 0;
  VIEW_GetLevelUnits(kPictureViewLevel, &unitsX, &unitsY);
  VIEW_BuildMapObject(x, y, 0, 0, g.Params().junctionWidth, g.Params().junctionHeight, unitsX, unitsY, -1, -1,
                      kMekViewHeadingUp, 0, double(f.angle), view);
}

// A drawn close-up: the map module's junction map over its zoom screen, at
// the scale that fits the junction's roads, turned to the approach.
bool BuildDrawnView(const tagMEKROUTE& route, int32_t r, tagMEKZOOMOBJECT* zoom, tagMEKZOOMMAP* map,
                    tagMEKMAPOBJECT* view) {
  const intptr_t screen = MAP_GetParam(kZoomViewParam);
  const int32_t width = int32_t(screen & 0xFFFF), height = int32_t(screen >> 16 & 0xFFFF);
  JunctionFrame f{};
  if (width <= 0 || height <= 0 || !FrameJunction(route, r, width, height, &f)) return false;
  int32_t jx = 0, jy = 0, nx = 0, ny = 0;
  LastUsedShape(route.points[r], &jx, &jy);
  NextRoutePoint(route, r, &nx, &ny);
  if (MAP_GetZoomMapData(f.x, f.y, f.units, kMekViewHeadingUp, f.angle, jx, jy, nx, ny, map) != 1) {
    MAP_FreeZoomObjectData(map);
    return false;
  }
  VIEW_BuildMapObject(f.x, f.y, 0, 0, width, height, f.units, f.units, -1, -1, kMekViewHeadingUp, 0, double(f.angle),
                      view);
  zoom->kind = kMekZoomDrawn;
  TakeZoomMap(*map, zoom);
  return true;
}

// The zoom object of junction point r (into a cleared record): the point's
// fields, then picture mode or a drawn close-up, and the route's path object
// in the view with r's arrow. False when a close-up could not be drawn.
bool BuildZoomObject(const tagMEKROUTE& route, int32_t r, tagMEKZOOMOBJECT* zoom, tagMEKZOOMMAP* map,
                     tagMEKMAPOBJECT* view, PictureTrail* trail) {
  const Guidance* g = State();
  tagMEKGUIDEPOINT& p = route.points[r];
  if (g == nullptr || p.shape == nullptr || p.shapeCount < 2) return false;
  zoom->signText = p.signText;
  zoom->roadClass = uint8_t(p.roadClass);
  zoom->maneuver = p.maneuver;
  zoom->roadKey = PictureRoadKey(p);
  zoom->pointIndex = r;
  if (HasJunctionPicture(&p) && g->Params().stored90 == 0) {
    BuildPictureView(route, r, *g, zoom, view, trail);
  } else if (!BuildDrawnView(route, r, zoom, map, view)) {
    return false;
  }
  if (!BuildPathObject(&route, &zoom->path, view, 1, 1)) return false;
  GUIDE_FreeArrow(&zoom->path.arrow);
  return GUIDE_BuildArrow(&route, &zoom->path.arrow, r, kJunctionArrowBack, kJunctionArrowForward, view) !=
         kArrowNoMemory;
}

void FreeZoom(tagMEKZOOMOBJECT* zoom, tagMEKZOOMMAP* map) {
  MAP_FreeZoomObjectData(map);
  GUIDE_FreePathObject(&zoom->path);
  ClearZoom(zoom);
}

bool OpenGuidedView(tagMEKROUTE* route, int32_t point) {
  ZoomView& kept = GuidedZoom();
  FreeZoom(&kept.zoom, &kept.map);
  kept.trail = PictureTrail{};
  kept.built = BuildZoomObject(*route, point, &kept.zoom, &kept.map, &kept.view, &kept.trail);
  if (!kept.built) FreeZoom(&kept.zoom, &kept.map);
  return kept.built;
}

void DropGuidedView() {
  ZoomView& kept = GuidedZoom();
  FreeZoom(&kept.zoom, &kept.map);
  kept.trail = PictureTrail{};
  kept.built = false;
}

// The road taken after point i: the first later point that is neither a
// connecting nor a roundabout road.
int32_t RoadTakenAfter(const tagMEKROUTE& route, int32_t i) {
  for (int32_t k = i + 1; k < route.pointCount; ++k) {
    if (!IsConnectingOrRoundabout(route.points[k])) return route.points[k].roadNo;
  }
  return i + 1 < route.pointCount ? route.points[i + 1].roadNo : 0;
}

}  // namespace

JunctionViewHooks ZoomViewHooks() {
  JunctionViewHooks hooks;
  hooks.open = OpenGuidedView;
  hooks.drop = DropGuidedView;
  return hooks;
}

}  // namespace guide

int GUIDE_GetZoomObject(tagMEKZOOMOBJECT* out) try {
  using namespace guide;
  if (out == nullptr) return 0;
  std::memset(out, 0, sizeof *out);
  Guidance* g = State();
  ZoomView& kept = GuidedZoom();
  if (g == nullptr || !g->Guiding() || g->Current() == nullptr || !kept.built || g->OpenView().point < 0) return 0;
  const ParamBlock& params = g->Params();
  const ProgressState& s = g->Progress();
  const tagMEKROUTE& route = *g->Current();
  if (params.junctionOpen == 0 || params.junctionShown == 0 || s.currentPoint < 0 ||
      route.points[s.currentPoint].roadClass > kLastZoomRoadClass) {
    return 0;
  }
  int32_t car[2] = {};
  if (VIEW_WorldToScreen(s.x, s.y, car, &kept.view, 0) == 1) {
    GUIDE_FreePathObject(&kept.zoom.path);
    if (!BuildPathObject(&route, &kept.zoom.path, &kept.view, 1, 1)) return 0;  // rebuilt at the next call
  }
  kept.zoom.distance = std::max(g->OpenView().start - s.driven, 0);
  if (kept.zoom.kind != kMekZoomDrawn) {
    CarOnPicture placed;
    if (kept.trail.picture == kept.zoom.pictures[0] && kept.trail.count >= 2) {
      PlaceCarOnPicture(kept.trail, kept.zoom.distance, params.sectors, &placed);
    }
    kept.zoom.screenX = placed.x;
    kept.zoom.screenY = placed.y;
    kept.zoom.carAngle = placed.angle;
    kept.zoom.sector = placed.sector;
  }
  std::memcpy(out, &kept.zoom, sizeof *out);
  return 1;
} catch (...) {
  // Not reached: nothing above allocates but the path object, which answers
  // its own failures; kept as the export's guard.
  if (out != nullptr) std::memset(out, 0, sizeof *out);
  return 0;
}

int GUIDE_GetZoomObjectEx(tagMEKZOOMOBJECT* out, int32_t n, int32_t* outRoad) {
  using namespace guide;
  if (out == nullptr) return 0;
  // The junction map is the record's until handed over: freed with it on
  // any failure, a throw included.
  tagMEKZOOMMAP map{};
  try {
    ClearZoom(out);
    const Guidance* g = State();
    if (g == nullptr || g->Current() == nullptr || g->Current()->points == nullptr) return 0;
    const tagMEKROUTE& route = *g->Current();
    if (n < 1 || n > route.pointCount || !IsJunctionPoint(route.points[n - 1])) return 0;
    tagMEKMAPOBJECT view{};
    if (!BuildZoomObject(route, n - 1, out, &map, &view, nullptr)) {
      FreeZoom(out, &map);
      return 0;
    }
    if (outRoad != nullptr) *outRoad = RoadTakenAfter(route, n - 1);
    return 1;
  } catch (...) {
    FreeZoom(out, &map);
    return 0;
  }
}

void GUIDE_FreeZoomObjectEx(tagMEKZOOMOBJECT* zoom) {
  if (zoom == nullptr) return;
  tagMEKZOOMMAP map{};
  if (zoom->kind == kMekZoomDrawn) {
    map.buffer = zoom->buffer;
    map.exits = zoom->labels;
  }
  guide::FreeZoom(zoom, &map);
}
