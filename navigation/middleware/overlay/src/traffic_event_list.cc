// The frame's traffic event list on the map: each event's icon on its map
// position, narrowed by the host's filter (event codes, events on the guide
// route only).
#include <cstdint>

#include "guidemid/midguide_services.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midtmc.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_utils.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_rtic_records.h"

namespace {

// Draws the icons of the frame's traffic events after narrowing them by the host's filter. The
// function first checks the view, scale level, event list and switches, then fetches the guide
// route's roads if the filter asks for route events, and finally walks the list once. Event codes
// and the route restriction work alone or together, and with neither in force every event is
// drawn.
constexpr MidParamId kParamTrafficShown = 0x600;
constexpr MidParamId kParamEventIconsShown = 0x1114;
constexpr int32_t kLowestEventScale = 5;
constexpr int32_t kRouteOnlyMode = 1;
constexpr int32_t kGuideRoadMode = 1;

struct RouteRoads {
  const tagMEKGUIDEROAD* list = nullptr;
  int32_t count = 0;
};

bool OnRoad(const tagMEKTMCEVENT& event, const tagMEKGUIDEROAD& road) {
  // Mesh and road number must both match, so the same road number in another mesh is a different
  // road.
  return event.mesh == int32_t(road.meshNo) && event.road == road.roadNo;
}

bool OnRoute(const tagMEKTMCEVENT& event, const RouteRoads& roads) {
  for (int32_t r = 0; r < roads.count; ++r) {
    if (OnRoad(event, roads.list[r])) return true;
  }
  return false;
}

bool Listed(const MidTmcEventFilter& filter, uint32_t code) {
  for (int32_t i = 0; i < filter.count; ++i) {
    if (uint32_t(filter.types[i]) == code) return true;
  }
  return false;
}

}  // namespace

extern "C" {

void MidIcon_DrawTrafficEvents(void) {
  const MidViewState* view = MidView_Current();
  const MidViewFrameState* frame = MidView_FrameState();
  if (view == nullptr || frame == nullptr) return;
  const MidTmcEventFilter filter = MidTmc_GetEventFilter();
  if (view->scaleLevel < kLowestEventScale || frame->trafficEvents == nullptr || frame->trafficEventCount <= 0 ||
      frame->trafficEventResult == 0 || MidView_ParamWord(kParamTrafficShown) == 0 ||
      MidView_ParamWord(kParamEventIconsShown) != 1)
    return;
  RouteRoads roads;
  if (filter.mode == kRouteOnlyMode) {
    tagMEKGUIDEROAD* list = nullptr;
    roads.count = MidGuide_GetRoadList(nullptr, &list, kGuideRoadMode);
    roads.list = list;
    // A missing list or a negative count becomes no roads at all, which the test below relies on.
    if (roads.list == nullptr || roads.count < 0) roads.count = 0;
  }
  // With route mode set but no roads found, the restriction is dropped: events anywhere are drawn,
  // subject still to the codes.
  const bool routeOnly = filter.mode == kRouteOnlyMode && roads.count > 0;
  const bool byCode = filter.types != nullptr && filter.count > 0;
  const auto* events = static_cast<const tagMEKTMCEVENT*>(frame->trafficEvents);
  for (int32_t i = 0; i < frame->trafficEventCount; ++i) {
    const tagMEKTMCEVENT& event = events[i];
    if (byCode) {
      // With codes in force an event is drawn at most once, even if it matches several route
      // roads. For codes 3 and 7, an event of kind 7 passes, and one of kind 4 is left out whether
      // or not it lies on the route.
      if (Listed(filter, event.kind) && (!routeOnly || OnRoute(event, roads))) MidIcon_DrawRouteEvent(events, i);
    } else if (routeOnly) {
      // Once for every route road the event lies on.
      for (int32_t r = 0; r < roads.count; ++r) {
        if (OnRoad(event, roads.list[r])) MidIcon_DrawRouteEvent(events, i);
      }
    } else {
      MidIcon_DrawRouteEvent(events, i);
    }
  }
}

}  // extern "C"
