// Map view objects guidance builds for the middleware: objects fitted to a
// world rectangle, and what guidance projects into them.
#pragma once

#include <cstdint>

#include "guide/junction_view.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_route_records.h"
#include "navi/mek_view_records.h"

namespace guide {

// Fitted views show 15 units a metre of the rectangle per pixel.
constexpr int64_t kFitUnitsPerMetre = 15;
// A junction's arrow on path objects and junction views: metres before and
// after the junction.
constexpr int32_t kJunctionArrowBack = 40, kJunctionArrowForward = 10;
// Slot routes an overview of the slots shows.
constexpr int kOverviewSlotRoutes = 4;

// A world rectangle in 1e-6 degree, least and greatest x and y.
struct WorldBox {
  int32_t left, bottom, right, top;
};
// The box of any two corners, in any order.
WorldBox BoxOfCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Units per pixel that show widthMetres x heightMetres in a screen of
// width x height pixels: 15 units per metre, rounded to the nearest pixel,
// the y scale 0.98 of the x scale, never below 3.
struct FitScales {
  int32_t x, y;
};
FitScales FitScalesFor(int64_t widthMetres, int64_t heightMetres, int32_t width, int32_t height);

// The point of the kept junction overview and the last point of the kept
// stretch overview (-1 when none was made).
int32_t KeptJunctionPoint();
int32_t KeptStretchLast();

// An arrow's tip at (tipX, tipY) on the screen of o (kMekArrowOffScreen when
// outside), its angle the direction from (fromX, fromY) on the screen
// (degrees counter-clockwise from the screen's right).
void SetArrowTip(int32_t fromX, int32_t fromY, int32_t tipX, int32_t tipY, const tagMEKMAPOBJECT& o,
                 tagMEKGUIDEARROW* arrow);

// How a junction's roads (point j's used shape and the connecting roads
// after it) fill a width x height screen: the centre, units per pixel (from
// the junction screen of the parameter block, 4 to 50 and at least the
// level-11 scale; centred on the junction when the roads do not fit) and the
// approach direction. False for a point without a shape.
struct JunctionFrame {
  int32_t x, y, units, angle;
};
bool FrameJunction(const tagMEKROUTE& route, int32_t j, int32_t width, int32_t height, JunctionFrame* out);

// A junction of a route: a maneuver point other than the destination.
bool IsJunctionPoint(const tagMEKGUIDEPOINT& p);

// The hooks that build and drop the guided route's junction view (the
// guidance state takes them at start-up).
JunctionViewHooks ZoomViewHooks();

}  // namespace guide

// Fills mapObject to show box in a width x height screen, turned so that the
// heading angle (degrees, counter-clockwise from east) points up when the
// view is close enough; 0 for a screen without area or a null object.
int GUIDE_FitMapObject(tagMEKMAPOBJECT* mapObject, int32_t width, int32_t height, int32_t angle,
                       const guide::WorldBox& box);
// A new map object of the kind showing rect (two corners: x, y, x, y in any
// order) in a width x height screen; null on failure. Freed by
// GUIDE_DestroyMapObject.
tagMEKMAPOBJECT* GUIDE_CreateMapObject(int32_t kind, int32_t width, int32_t height, int32_t angle,
                                       const int32_t* rect);
void GUIDE_DestroyMapObject(tagMEKMAPOBJECT* mapObject);

// The path object of a route in a map view object: its points whose box
// meets the view, clipped and projected (pieces of two or more points), the
// current route split at the car (bit 5 on what lies ahead), the maneuver
// icons on views below level 7, traffic event icons, the journey icons
// (start only with journeyIcons) and connectors. Lines and points are
// bounded by their buffers; a route longer than they hold is cut. The record
// is overwritten (free it first); the line count, 0 on failure (cleared).
int GUIDE_BuildPathObject(const tagMEKROUTE* route, tagMEKPATHOBJECT* path, const tagMEKMAPOBJECT* mapObject,
                          int journeyIcons, int current);
namespace guide {
// The same, telling a path object that could not be made (no memory, or no
// route or view: the record is then cleared) from one with no line in the
// view, which the line count alone cannot.
bool BuildPathObject(const tagMEKROUTE* route, tagMEKPATHOBJECT* path, const tagMEKMAPOBJECT* mapObject,
                     int journeyIcons, int current);
}  // namespace guide
// The path object of a route, or of the current route (null), which shows the car.
int GUIDE_GetPathObject(const tagMEKROUTE* route, tagMEKPATHOBJECT* path, const tagMEKMAPOBJECT* mapObject);
// Frees a path object's arrays and clears it; a cleared record or null is harmless.
void GUIDE_FreePathObject(tagMEKPATHOBJECT* path);

// The arrow of junction point `point`: the route from back metres before the
// end of its used shape to forward metres after it (both doubled on views of
// level 10), one part per road piece, clipped and projected; the tip is the
// stretch's last point (kMekArrowOffScreen when off the screen), its angle
// the last segment's direction on the screen. The record is overwritten; the
// part count, or kArrowNoMemory (the record left empty) when memory runs out:
// the view holding the arrow then fails as a whole rather than show the
// junction without it.
constexpr int kArrowNoMemory = -1;
int GUIDE_BuildArrow(const tagMEKROUTE* route, tagMEKGUIDEARROW* arrow, int32_t point, int32_t back, int32_t forward,
                     const tagMEKMAPOBJECT* mapObject);
// Frees an arrow's parts.
void GUIDE_FreeArrow(tagMEKGUIDEARROW* arrow);
// While guiding: arrows of up to n (1 to the point count) junctions from the
// next maneuver on, kept by guidance until the next call; the count.
int32_t GUIDE_GetGuideArrow(tagMEKGUIDEARROW** out, int32_t n, int32_t back, int32_t forward,
                            const tagMEKMAPOBJECT* mapObject);

// The overview map object of a request (kinds 1, 3, 6, 7 and 8), kept by
// guidance and rebuilt by the next request of its kind; null when the
// request has no screen, no route to show or an unknown kind.
tagMEKMAPOBJECT* GUIDE_GetOverviewMapObject(const tagMEKOVERVIEWREQUEST* request);
// The kept overview map object of a kind, or null.
tagMEKMAPOBJECT* GUIDE_GetCurOverviewMapObject(int32_t kind);
// The drawing data for an overview map object by its kind into a new record
// (*out, freed with GUIDE_FreeMapViewObject): kind 1 the guided route's path
// object (without the driven part when withDriven is 0); 3 and 8 the path
// objects of up to four slot routes; 6 the guided route's with the
// junction's arrow; 7 with an arrow tip at the stretch's last point; the map
// module's objects for kinds 3, 6 and 8 with withMapObjects. 1, or 0 with
// *out null.
int GUIDE_GetOverview(tagMEKOVERVIEWDATA** out, int32_t withMapObjects, int32_t withDriven,
                      const tagMEKMAPOBJECT* mapObject);
// Frees drawing data and clears the holder; null or a cleared holder is harmless.
void GUIDE_FreeMapViewObject(tagMEKOVERVIEWDATA** holder);

// The path view of a route (null: the guided one) around the car, or its
// start when not guided: a view of the source's screen and mode at scale
// level 0-12 (clamped), turned to heading angle (below 0: the car's heading),
// and the route's path object in it. *out is guidance's (one path object and
// the car) until the next call; 1, or 0 with *out null without a route.
int GUIDE_GetPathView(const tagMEKROUTE* route, const tagMEKMAPOBJECT* source, int32_t level, int32_t angle,
                      tagMEKOVERVIEWDATA** out);

// The guided route's open junction view (while guiding, the view open and
// shown and the current road of class 20 or less): the path object rebuilt
// when the car is in the view, the distance to the junction, in picture mode
// the car on the picture's trail (-1, -1 when not placed). *out stays
// guidance's (never freed by the caller); 1, or 0 with *out cleared.
int GUIDE_GetZoomObject(tagMEKZOOMOBJECT* out);
// The junction view of point n - 1 (n from 1 to the guided route's point
// count, the point a junction) into the caller's record, freed with
// GUIDE_FreeZoomObjectEx; *outRoad the road number taken after it (connecting
// and roundabout roads skipped). 1, or 0 with *out cleared.
int GUIDE_GetZoomObjectEx(tagMEKZOOMOBJECT* out, int32_t n, int32_t* outRoad);
// Frees what GUIDE_GetZoomObjectEx put in a record and clears it; a cleared
// record or null is harmless.
void GUIDE_FreeZoomObjectEx(tagMEKZOOMOBJECT* zoom);
