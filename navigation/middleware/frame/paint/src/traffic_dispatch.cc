// The traffic step of a frame kind: see guidemid/midpaint_route.h.
#include <new>
#include <vector>

#include "guidemid/midcfg.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_line_sources.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine_rtic.h"
#include "paint_common.h"

namespace {

using namespace midpaint;

// Decides which traffic lines a frame paints, and collects the engine's lines for it.
// MidPaint_FetchTrafficInfo stores the engine's pointer and count in the current view, and
// MidPaint_Traffic paints from that pair, so the fetch has to run first. For any other source it
// paints the route segments of the frame kind, or for kind 9 the overview stretch converted to
// segments.
constexpr int32_t kTrafficFromEngine = 0;  // parameter 0x601
constexpr int32_t kTrafficConfigured = 1;

// The traffic stretch's lines, whose fourth word is the state of the road.
bool DrawStretchLines(const tagMEKOVERVIEWDATA* stretch) {
  if (stretch == nullptr || stretch->mapObjects.lines == nullptr || stretch->mapObjects.lineCount < 1) return false;
  std::vector<tagMEKPATHLINE> segments;
  try {
    segments.resize(size_t(stretch->mapObjects.lineCount));
  } catch (const std::bad_alloc&) {
    return false;  // no memory for the segments: the stretch is not drawn, the frame goes on
  }
  for (size_t i = 0; i < segments.size(); ++i) {
    const tagMEKLINEOBJECT& line = stretch->mapObjects.lines[i];
    // The link painter takes path lines, so each line is repacked, with unused4 carrying the
    // traffic state. Only the pointer to the points is copied; they still belong to the stretch.
    segments[i] = tagMEKPATHLINE{line.roadClass, line.flags, 0, 0, line.unused4, line.pointCount, line.points};
  }
  return MidPaint_TrafficLinks(segments.data(), int32_t(segments.size())) == 1;
}

}  // namespace

extern "C" int32_t MidPaint_FetchTrafficInfo(const tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  MidViewFrameState& frame = view->frame;
  // Cleared before anything can return early, so that a later paint never uses lines from an
  // earlier fetch.
  frame.trafficLines = nullptr;
  frame.trafficLineCount = 0;
  if (MidCfg_GetTmcFlag() != kTrafficConfigured) return 0;
  tagMEKTRAFFICLINE* lines = nullptr;
  // A null map object falls back to the view's main one. The lines stay in the engine's memory:
  // the view keeps just the pointer.
  const int32_t count = MEK_GetTrafficInfo(&lines, mapObject != nullptr ? mapObject : view->mainMapObject);
  if (count > 0 && lines != nullptr) {
    frame.trafficLines = lines;
    frame.trafficLineCount = count;
  }
  return frame.trafficLineCount;
}

extern "C" void MidPaint_Traffic(int32_t kind) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || Param(kParamRouteHidden) == 1 || MidView_GetSetting(kSettingTrafficShown) == 0) return;
  if (Param(kParamTrafficSource) == kTrafficFromEngine) {
    MidPaint_TrafficInfo(view->frame.trafficLines, view->frame.trafficLineCount);
    return;
  }
  // This parameter applies to route and stretch traffic only; the engine's own lines were handled
  // above without it.
  if (Param(kParamRouteTraffic) != 1) return;
  if (kind == 9) {
    DrawStretchLines(view->trafficOverview);
    return;
  }
  const MidViewRouteSegments segments = MidView_TrafficRoute(*view, kind);
  MidPaint_TrafficLinks(segments.lines, segments.count);
}
