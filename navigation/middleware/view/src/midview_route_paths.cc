// The guide routes' path objects of the main map object and the view's
// current traffic event type.
#include "guidemid/midview_route_paths.h"

#include <new>

#include "guidemid/midview.h"
#include "mapengine/mapengine_guide.h"

namespace {

// Fetches path objects from the engine, one for the view's route events and one for each listed
// guide route, and keeps them in the current view record. Each fetch frees the previous set first.
// The getter lends out the stored array without copying it, so its pointer is good until the next
// fetch or free.
constexpr int32_t kMostGuideRoutes = 10;

bool HoldsPieces(const tagMEKPATHOBJECT& path) {
  return path.iconCount > 0 || path.lineCount > 0 || path.line3DCount > 0 || path.labelCount > 0;
}

// The engine frees each path's contents before delete[] drops the array, the last place that
// refers to them. Clearing pointer and count together makes a repeated call harmless.
void FreeGuideRoutePaths(MidViewFrameState& frame) {
  for (int32_t i = 0; i < frame.routePathCount; ++i) MEK_FreePathObject(&frame.routePaths[i]);
  delete[] frame.routePaths;
  frame.routePaths = nullptr;
  frame.routePathCount = 0;
}

}  // namespace

extern "C" {

// A result of 0 leaves no guide routes stored, yet the event path may have been filled, as it is
// fetched first.
int32_t MidView_FetchRoutePaths(tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  if (HoldsPieces(view->routeEventPath)) MEK_FreePathObject(&view->routeEventPath);
  view->routeEventPath = tagMEKPATHOBJECT{};
  MEK_GetPathObject(nullptr, &view->routeEventPath, mapObject);
  FreeGuideRoutePaths(view->frame);
  tagMEKROUTE* routes[kMostGuideRoutes] = {};
  const int found = MEK_GetGuideRouteList(routes, kMostGuideRoutes);
  if (found <= 0) return 0;
  // Holds the count to the size of routes: 14 becomes 10, 3 stays 3.
  const int32_t count = found < kMostGuideRoutes ? found : kMostGuideRoutes;
  tagMEKPATHOBJECT* paths = new (std::nothrow) tagMEKPATHOBJECT[count]();
  if (paths == nullptr) return 0;
  for (int32_t i = 0; i < count; ++i) MEK_GetPathObject(routes[i], &paths[i], mapObject);
  view->frame.routePaths = paths;
  view->frame.routePathCount = count;
  return count;
}

void MidView_FreeRoutePaths(void) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  if (HoldsPieces(view->routeEventPath)) MEK_FreePathObject(&view->routeEventPath);
  view->routeEventPath = tagMEKPATHOBJECT{};
  FreeGuideRoutePaths(view->frame);
}

const tagMEKPATHOBJECT* MidView_GetRoutePaths(int32_t* count) {
  const MidViewState* view = MidView_Current();
  const bool any = view != nullptr && view->frame.routePaths != nullptr && view->frame.routePathCount > 0;
  if (count != nullptr) *count = any ? view->frame.routePathCount : 0;
  return any ? view->frame.routePaths : nullptr;
}

void MidView_SetCurrentEventType(int32_t type) {
  MidViewState* view = MidView_Current();
  if (view != nullptr) view->frame.currentEventType = type;
}

int32_t MidView_GetCurrentEventType(void) {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? view->frame.currentEventType : 0;
}

}  // extern "C"
