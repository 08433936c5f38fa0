// What the line pass of one frame kind draws, read from the view: the road
// lines, the one-way arrows and the route's path object, and the route whose
// traffic states it shows. The software and GL painters both start from it.
#pragma once

#include <stdint.h>

#include "guidemid/midview.h"

struct MidViewLineSources {
  const tagMEKLINEOBJECT* lines = nullptr;
  int32_t lineCount = 0;
  const tagMEKARROWOBJECT* oneWays = nullptr;
  int32_t oneWayCount = 0;
  const tagMEKPATHOBJECT* path = nullptr;
};

// Kind 0 the view's lines, one-way arrows and main path; 2 and 3 the route
// and junction overviews while their frame words say valid; 9 the traffic
// overview; 8 and 12 the view's lines while the bus map or the kind-12 word
// allows; nothing for the other kinds.
MidViewLineSources MidView_LineSources(const MidViewState& view, int32_t kind);

struct MidViewRouteSegments {
  const tagMEKPATHLINE* lines = nullptr;
  int32_t count = 0;
};

// The route whose traffic states a frame kind shows: kinds 0, 7 and 11 the
// route event path; 2 and 3 the first path of the route and junction
// overviews; 5, 6 and 10 the path at the view's selected index of their
// overviews; none for the others (kind 9's traffic stretch is the caller's).
MidViewRouteSegments MidView_TrafficRoute(const MidViewState& view, int32_t kind);
