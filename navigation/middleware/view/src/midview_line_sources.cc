// See guidemid/midview_line_sources.h.
#include "guidemid/midview_line_sources.h"

#include "guidemid/midview_frame_state.h"

namespace {

// Chooses by view kind which line records, arrows and path are to be drawn, and which route
// segments carry the traffic. The results only point into the view's records and overviews, so
// they own nothing and must not outlive them. A kind without data gives back the default result.
void FromOverview(const tagMEKOVERVIEWDATA* object, MidViewLineSources* sources) {
  if (object == nullptr) return;
  sources->lines = object->mapObjects.lines;
  sources->lineCount = object->mapObjects.lineCount;
  if (object->pathCount > 0) sources->path = object->paths;
}

MidViewRouteSegments OfPath(const tagMEKPATHOBJECT* path) {
  if (path == nullptr) return {};
  return {path->lines, path->lineCount};
}

MidViewRouteSegments OfOverview(const tagMEKOVERVIEWDATA* overview, int32_t index) {
  // The index may come from the view's selection, so it is checked against this overview's own
  // path count; one out of range gives an empty result.
  if (overview == nullptr || overview->paths == nullptr || index < 0 || index >= overview->pathCount) return {};
  return OfPath(&overview->paths[index]);
}

}  // namespace

MidViewLineSources MidView_LineSources(const MidViewState& view, int32_t kind) {
  MidViewLineSources sources;
  const MidViewFrameState& frame = view.frame;
  switch (kind) {
    case 0:
      sources = {view.lineObjects, view.lineCount, frame.oneWayArrows, frame.oneWayArrowCount, frame.mainPath};
      break;
    case 2:
      // The frame's flag decides whether the overview counts: when it is 0 a null is passed on and
      // the sources stay at their defaults, even if the view still holds an overview.
      FromOverview(frame.routeOverviewValid != 0 ? view.routeOverview : nullptr, &sources);
      break;
    case 3:
      FromOverview(frame.junctionOverviewValid != 0 ? view.junctionOverview : nullptr, &sources);
      break;
    case 8:
      if (frame.busMapValid != 0) sources = {view.lineObjects, view.lineCount};
      break;
    case 9:
      FromOverview(view.trafficOverview, &sources);
      break;
    case 12:
      // The journey pre-draw sets this flag once it has fetched the lines into the view, and
      // clears it when it has no map object.
      if (frame.kind12Lines == 1) sources = {view.lineObjects, view.lineCount};
      break;
    default:
      break;
  }
  return sources;
}

MidViewRouteSegments MidView_TrafficRoute(const MidViewState& view, int32_t kind) {
  switch (kind) {
    case 0: case 7: case 11: return OfPath(&view.routeEventPath);
    case 2: return OfOverview(view.routeOverview, 0);
    case 3: return OfOverview(view.junctionOverview, 0);
    case 5: case 6: return OfOverview(view.routeOverview6, view.selectedIndex);
    case 10: return OfOverview(view.overview10, view.selectedIndex);
    default: return {};
  }
}
