// The words of the view record that the host's view exports keep: the
// journey overview rectangle, the animation step counts, the traffic event
// and junction picture to frame, the viewed POI, the parallel roads handed
// to the host and the frame's guide-post and junction words the car point
// is placed by. One instance, inside MidViewState.
#pragma once

#include <stdint.h>

#include "navi/bridge_requests.h"
#include "navi/mek_view_records.h"

inline constexpr int32_t kMidPoiNameSize = 129;
inline constexpr int32_t kMidParallelRoads = 4;

struct MidViewHostState {
  // Layer 9 (the journey overview), set by QZMID_ShowMapView.
  int32_t overviewHeight;
  int32_t overviewWidth;
  int32_t overviewValid;
  int32_t overviewX;
  int32_t overviewY;
  int32_t frameMax[2];            // [1]: the steps of the view-mode animation
  int32_t trafficEventIndex;      // -1 none
  int32_t positioningAccuracy[3];  // GLES path only
  int32_t crossIndex;             // the junction picture to show, -1 none
  char poiName[kMidPoiNameSize];
  int32_t poiX;
  int32_t poiY;
  int32_t poiShown;  // 1 while a viewed POI or special point is shown
  int32_t viewedPoiKind;  // -1 none
  tagQPARALLELROAD parallelRoads[kMidParallelRoads];
  // The frame's guide posts and junction picture, which decide where the car
  // sits on the screen; cleared by every pre-draw before the frame objects
  // are fetched.
  int32_t guidePostCount;
  int32_t guidePostBlock;         // not 0: the guide posts are not shown
  int32_t junctionPictureSource;  // not 0 while a junction picture is framed
};

// The record's host words at their initial values.
inline void MidView_InitHostState(MidViewHostState* state) {
  *state = MidViewHostState{};
  state->trafficEventIndex = -1;
  state->crossIndex = -1;
  state->viewedPoiKind = -1;
}
