// The words of the view record that the frame paths and the overlays keep:
// the frame's point objects, road events and guide posts, the junction
// picture request, the car display block, the traffic events of the frame,
// the lane queue of the GL ES path, the bus map object, the journey display
// flag, the marker words the overlay reset puts back, the route list words
// of the route painter, the junction picture's scaled car point flag and the
// frame's traffic list. One instance, inside MidViewState; painters reach it
// through the accessors below.
#pragma once

#include <stdint.h>

#include "navi/mek_guide_objects.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_rtic_records.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

inline constexpr int32_t kMidViewGuidePosts = 3;
inline constexpr int32_t kMidViewJunctionBlockSize = 60;
inline constexpr int32_t kMidViewLaneQueueEntries = 8;
inline constexpr int32_t kMidViewMarkerWords = 4;
inline constexpr int32_t kMidViewKeptPairs = 5;

// One lane picture queued for the GL ES frame: where it lies in the lane
// sheet and where it goes on the screen.
struct MidLaneQueueEntry {
  int16_t sourceX;
  int16_t sourceY;
  int16_t sourceWidth;
  int16_t sourceHeight;
  int16_t targetX;
  int16_t targetY;
  int16_t targetWidth;
  int16_t targetHeight;
};

inline constexpr int32_t kMidViewAreaPatterns = 2;

// A fill pattern of the area painters, owned by whoever installs it.
struct MidViewAreaPattern {
  const uint16_t* pixels;
  int32_t width;
  int32_t height;
};

// Where the frame paths put the car this frame.
struct MidCarDisplay {
  int32_t screenPoint;  // y << 16 | x
  int32_t mapX;
  int32_t mapY;
  int32_t word;
  int32_t heading;
  int16_t screen3D[2];  // x, y on the 3D map
  int32_t cursorPoint;
};

struct MidViewFrameState {
  // Per frame: cleared by every pre-draw before the objects are fetched.
  void* pointObjects;
  int32_t pointCount;
  uint8_t* roadEvents;  // 240-byte entries, a 16-bit type first
  int32_t roadEventCount;
  tagMEKGUIDEPOST guidePosts[kMidViewGuidePosts];
  uint8_t junctionPicture[kMidViewJunctionBlockSize];  // distance and the two picture ids shown
  int32_t junctionPictureShown;

  // Flags of the engine objects of the frame classes and the bus scheme's
  // map object (class 8) with its information.
  int32_t routeOverviewValid;
  int32_t routeOverview6Valid;
  int32_t junctionOverviewValid;
  tagMEKMAPOBJECT* busMapObject;
  tagMEKMAPOBJECTINFO busMapInfo;
  int32_t busMapValid;

  MidCarDisplay car;
  // The traffic events of the GL ES frame: list, count and the engine's answer.
  void* trafficEvents;
  int32_t trafficEventCount;
  int32_t trafficEventResult;
  int32_t labelFontSize;
  int32_t roadEventsHidden;  // not 0: no road event icons
  int32_t setting20Copy;     // setting 20 as the pre-draw found it

  // Marker words of the shields and textures: -1 at start-up but the third,
  // which only the overlay reset sets to -1.
  int32_t markerWords[kMidViewMarkerWords];
  MidLaneQueueEntry laneQueue[kMidViewLaneQueueEntries];
  int32_t laneQueueCount;

  // Value pairs kept by MidView_KeepValuePair (at most five).
  int32_t keptPairs[kMidViewKeptPairs][2];
  int32_t keptPairCount;
  int32_t journeyDisplay;  // 1: the journey points are drawn as journey marks, not point icons

  int32_t lastZoomKindDrawn;  // -1 none
  int32_t lastZoomKindCompanion;

  // The area fill patterns (RGB565, rows top-down): the first for area
  // class 2, the second for class 3; none while the pixels are null.
  MidViewAreaPattern areaPatterns[kMidViewAreaPatterns];

  // What the pre-draw of the main map (kind 0) fetched for the line pass:
  // the one-way arrows and the main path object (null: none); the kind-12
  // frame paints the view's lines only while its flag is 1.
  tagMEKARROWOBJECT* oneWayArrows;
  int32_t oneWayArrowCount;
  const tagMEKPATHOBJECT* mainPath;
  int32_t kind12Lines;

  // The guide routes in the main map object: one path object a route, in
  // the engine's guide route order (midview_route_paths.h).
  tagMEKPATHOBJECT* routePaths;
  int32_t routePathCount;
  // The traffic event type the view shows; its class names the element
  // channel of the route congestion.
  int32_t currentEventType;

  // The route list the route painter draws: 1 only while a route list is
  // painted, with the current route's id; 1 while the junction zoom view is
  // drawn. All 0 at start.
  int32_t multiRoute;
  int32_t currentRouteId;
  int32_t zoomViewDrawing;
  // 1 once a junction picture's frame has scaled the car point of the
  // view's zoom object to its rectangle (in place); 0 again with each zoom
  // object the pre-draw fetches (midframe_zoom_steps.h).
  int32_t zoomCarPointScaled;

  // The engine's traffic lines of the frame's map object (engine-owned), as
  // MidPaint_FetchTrafficInfo last fetched them; empty while traffic is off.
  tagMEKTRAFFICLINE* trafficLines;
  int32_t trafficLineCount;

  // The GL ES frame's world-drawing flag (1 while world objects are drawn).
  int32_t worldDrawing;

  // The GL ES main map's words: the number of class runs of the 2.5D
  // ground's world areas last drawn, and the sign flag (1 from the 3D city
  // scene until a flat map or the ground has drawn its sign picture).
  int32_t worldAreaRunCount;
  int32_t signFlag;
};

extern "C" {

// The record's frame words at their start-up values.
void MidView_InitFrameState(MidViewFrameState* state);
// The frame words of the current view, or null without a view.
MidViewFrameState* MidView_FrameState(void);
// The frame's guide posts (up to three, nearest first) and their count;
// null and 0 without a view.
const tagMEKGUIDEPOST* MidView_GetGuidePosts(int32_t* count);
// Flag 0 empties the kept pairs; any other flag appends the pair while
// fewer than five are kept. The number kept; 0 without a view.
int32_t MidView_KeepValuePair(int32_t flag, int32_t first, int32_t second);
// Installs fill pattern 0 or 1 (null pixels or a side below 1 remove it);
// nothing without a view or for another index. The view keeps the pointer.
void MidView_SetAreaPattern(int32_t index, const uint16_t* pixels, int32_t width, int32_t height);
// Pattern 0 or 1, or null when none is installed or without a view.
const MidViewAreaPattern* MidView_GetAreaPattern(int32_t index);
// Puts the overlay's marker words back as the host's destruction of its view
// wants them (all four -1).
void MidView_ResetMarkerWords(void);

}  // extern "C"
