// Traffic painters of the GL ES frame: see guidemid/midgl_painters.h.
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "guidemid/midgl_lists.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_line_sources.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "midgl_draw.h"

// The stretch lines of the traffic overview carry their state where a route
// segment does.
static_assert(offsetof(tagMEKLINEOBJECT, unused4) == offsetof(tagMEKPATHLINE, trafficState));
static_assert(offsetof(tagMEKLINEOBJECT, pointCount) == offsetof(tagMEKPATHLINE, pointCount));
static_assert(offsetof(tagMEKLINEOBJECT, points) == offsetof(tagMEKPATHLINE, points));
static_assert(sizeof(tagMEKLINEOBJECT) == sizeof(tagMEKPATHLINE));
static_assert(offsetof(tagMEKPATHLINE3D, trafficState) == offsetof(tagMEKPATHLINE, trafficState));
static_assert(sizeof(tagMEKPATHLINE3D) == sizeof(tagMEKPATHLINE));

namespace {

using namespace midgl;

constexpr int32_t kTrafficFromEngine = 0;  // parameter 0x601
// Colour and width classes of the four state lists (state 1, 2-3, 4, 5);
// the product variant draws state 5 in class 405.
constexpr int32_t kStateClasses[kMidGlStateLists] = {403, 402, 401, 401};
constexpr int32_t kVariantBlockedClass = 405;

Style StateStyle(int32_t list) {
  const int32_t themeClass = list == kMidGlStateLists - 1 && ProductVariant() ? kVariantBlockedClass
                                                                               : kStateClasses[list];
  return StyleOf(themeClass, kFillSlot);
}

// Sorts records whose state is their second word and draws the four lists.
template <typename Segment>
bool DrawStates(const Segment* segments, int32_t count, ListDraw draw) {
  if (segments == nullptr || count <= 0) return false;
  const tagMEKPATHLINE* records = reinterpret_cast<const tagMEKPATHLINE*>(segments);
  static MidGlStateLists lists;
  MidGL_CountPathTraffic(records, count, &lists);
  MidGL_ListPathTraffic(records, count, &lists, MidGL_WorkMemory());
  for (int32_t i = 0; i < kMidGlStateLists; ++i) draw(segments, lists.lists[i], StateStyle(i), 0);
  return true;
}

// The engine's traffic lines as segments of the flat (2D) or ground (2.5D)
// points; a line without those points keeps state 0 and is left out.
template <typename Segment>
bool Convert(const tagMEKTRAFFICLINE* lines, int32_t count, std::vector<Segment>* out) {
  try {
    out->resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return false;  // no memory for the records: this painter draws nothing, the frame goes on
  }
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKTRAFFICLINE& line = lines[i];
    Segment& segment = (*out)[size_t(i)];
    segment = Segment{};
    segment.roadClass = line.roadClass;
    segment.pointCount = line.pointCount;
    if constexpr (std::is_same_v<Segment, tagMEKPATHLINE3D>) {
      segment.points = line.floatPoints;
    } else {
      segment.points = line.points;
    }
    segment.trafficState = segment.points != nullptr && line.pointCount > 0 ? line.state : 0;
  }
  return true;
}

// The route whose traffic states the frame kind shows; kind 9 the traffic
// stretch's lines, read as path segments.
MidViewRouteSegments RouteOfKind(const MidViewState& view, int32_t kind) {
  if (kind != 9) return MidView_TrafficRoute(view, kind);
  const tagMEKOVERVIEWDATA* stretch = view.trafficOverview;
  if (stretch == nullptr) return {};
  return {reinterpret_cast<const tagMEKPATHLINE*>(stretch->mapObjects.lines), stretch->mapObjects.lineCount};
}

void DrawEngineTraffic2D(const MidViewFrameState& frame) {
  std::vector<tagMEKPATHLINE> segments;
  if (frame.trafficLines == nullptr || frame.trafficLineCount <= 0 ||
      !Convert(frame.trafficLines, frame.trafficLineCount, &segments)) {
    return;
  }
  DrawStates(segments.data(), int32_t(segments.size()), DrawList);
}

}  // namespace

extern "C" {

void MidGL_DrawTraffic2D(int32_t kind) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || MidView_GetSetting(kSettingTrafficShown) == 0 || Param(kParamRouteHidden) != 0 ||
      Param(kParamTrafficShown) == 0) {
    return;
  }
  if (Param(kParamTrafficSource) == kTrafficFromEngine) {
    DrawEngineTraffic2D(view->frame);
  } else if (Param(kParamRouteTraffic) == 1) {
    const MidViewRouteSegments route = RouteOfKind(*view, kind);
    DrawStates(route.lines, route.count, DrawList);
  }
}

int32_t MidGL_DrawTrafficLinks25D(const tagMEKPATHLINE3D* links, int32_t count) {
  if (Param(kParamTrafficShown) == 0) return 0;
  GreyModeOff grey;
  return DrawStates(links, count, DrawList25D) ? 1 : 0;
}

int32_t MidGL_DrawTrafficInfo25D(const tagMEKTRAFFICLINE* lines, int32_t count) {
  if (Param(kParamTrafficShown) == 0 || lines == nullptr || count <= 0) return 0;
  GreyModeOff grey;
  std::vector<tagMEKPATHLINE3D> segments;
  if (!Convert(lines, count, &segments)) return 1;
  DrawStates(segments.data(), int32_t(segments.size()), DrawList25D);
  return 1;
}

}  // extern "C"
