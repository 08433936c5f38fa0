// The content layers of the frame paths that hand the frame's elements,
// lanes, sky and guide posts to their painters.
#include <cstring>

#include "guidemid/midcfg.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midoverlay_posts.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_utils.h"

namespace {

// Decides from the view state and the settings which content a frame shows, and passes it to the
// icon, lane, sky and guide post painters. Path elements reach one shared loop, either straight
// from a caller or through MidFrame_DrawElementIcons, which finds the list for the current
// channel. The other layers test their own conditions and then make their painter calls, reading
// the view without changing it.
constexpr MidParamId kParamOverlaysHidden = 0x417;
constexpr int32_t kSettingGuidePosts = 10;
constexpr int32_t kSettingLanes = 13;
constexpr int32_t kSettingPointTable = 32;
constexpr int32_t kSettingMarkedJunctionsOnly = 43;
constexpr int32_t kMapMode3D = 2;
constexpr int32_t kMaxLanes = 8;
constexpr int32_t kJunctionKind = 3;
constexpr uint32_t kFlagMark1 = 1u << 0;
constexpr uint32_t kFlagMark2 = 1u << 1;
constexpr uint32_t kFlagMarked = 1u << 5;
constexpr uint8_t kHighlighted = 0x80;

// Covers the path elements and the guide posts; lanes and sky do not ask it.
bool Hidden() { return MidView_ParamWord(kParamOverlaysHidden) == 1; }

// The point kind of a guide point element, 0 for none.
int32_t PointKind(int32_t kind, bool fullTable) {
  switch (kind) {
    case 1: return 0x36;
    case 2: return 0x38;
    case 3: return 0x39;
    case 10: return 0x37;
    // Without the full table, kinds 11 and 12 share the icon of kind 10, while 13 and 14 have
    // none.
    case 11: return fullTable ? 0x4B : 0x37;
    case 12: return fullTable ? 0x4C : 0x37;
    case 13: return fullTable ? 0x4D : 0;
    case 14: return fullTable ? 0x4E : 0;
    default: return 0;
  }
}

// The first path object's elements of an overview object.
void FirstList(const tagMEKOVERVIEWDATA* overview, const tagMEKPATHICON** elements, int32_t* count) {
  // On an early return the outputs keep the caller's values, so the caller must preset them to
  // null and 0.
  if (overview == nullptr || overview->pathCount < 1 || overview->paths == nullptr) return;
  *elements = overview->paths[0].icons;
  *count = overview->paths[0].iconCount;
}

}  // namespace

extern "C" {

void MidFrame_DrawGuidePointIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKPATHICON* elements,
                                  int32_t count, int32_t layer, int32_t filter) {
  if (Hidden() || elements == nullptr) return;
  // The settings and the overview state are read once, so one pass treats its elements alike.
  const bool fullTable = MidView_GetSetting(kSettingPointTable) != 0;
  const bool markedOnly = MidView_GetSetting(kSettingMarkedJunctionsOnly) != 0;
  const MidViewFrameState* state = MidView_FrameState();
  const bool overviewShown = state != nullptr && state->routeOverviewValid == 1;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKPATHICON& element = elements[i];
    // The record's byte after the kind is the element's layer.
    if (filter != 0 && element.widthClass != uint8_t(layer)) continue;
    const int32_t pointKind = PointKind(element.kind, fullTable);
    // Junctions disappear while a route overview is valid, or when marked ones alone are wanted
    // and bit 5 is clear. With that setting, flags 0x01 are skipped and 0x21 are drawn.
    if (element.kind == kJunctionKind &&
        (overviewShown || (markedOnly && (element.flags & kFlagMarked) == 0))) {
      continue;
    }
    // The icon goes first so that a junction's mark lands on top of it.
    MidIcon_DrawPointIcon(mapObject, frame, pointKind, element.screenX, element.screenY);
    if (element.kind != kJunctionKind) continue;
    // Mark 1 wins when both bits are set: flags 0x03 draw mark 1 and not mark 2.
    if ((element.flags & kFlagMark1) != 0) {
      MidIcon_DrawPointMark1(frame, element.screenX, element.screenY);
    } else if ((element.flags & kFlagMark2) != 0) {
      MidIcon_DrawPointMark2(frame, element.screenX, element.screenY);
    }
  }
}

void MidFrame_DrawElementIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || Hidden()) return;
  const tagMEKPATHICON* elements = nullptr;
  int32_t count = 0;
  // The main and POI frames share the route event path, the overview frames use their first path,
  // and other channels draw nothing.
  switch (MidView_GetElementChannel()) {
    case kMidFrameMain:
    case kMidFramePoiView:
      elements = view->routeEventPath.icons;
      count = view->routeEventPath.iconCount;
      break;
    case kMidFrameRouteOverview: FirstList(view->routeOverview, &elements, &count); break;
    case kMidFrameJunction: FirstList(view->junctionOverview, &elements, &count); break;
    default: return;
  }
  // A filter of 0 switches the layer test off, so the layer argument has no effect here.
  if (count > 0 && elements != nullptr) MidFrame_DrawGuidePointIcons(mapObject, frame, elements, count, 0, 0);
}

// Returns 0 when lanes do not apply to this frame, and 1 otherwise, even if there is no lane
// string.
int32_t MidFrame_DrawLanes(tagMEKMAPOBJECT* mapObject, int32_t) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || MidCfg_IsProductVariant() != 0 || MidView_GetSetting(kSettingLanes) == 0 ||
      view->zoomViewShown != 1) {
    return 0;
  }
  // The junction view's sign text is its lane string: one character a lane,
  // '0'-'9' and 'A'-'F', bit 7 set on a highlighted lane.
  const char* lanes = view->zoomObject.signText;
  if (lanes == nullptr) return 1;
  // The bounded length cuts the string at eight lanes and reads no further for a terminator.
  const int32_t count = int32_t(strnlen(lanes, kMaxLanes));
  for (int32_t i = 0; i < count; ++i) {
    // Read as unsigned so that the highlight bit does not make the value negative. 0xB3 is a
    // highlighted '3', code 3; 0x42 is a plain 'B', code 11.
    const uint8_t character = uint8_t(lanes[i]);
    const int32_t c = character & 0x7F;
    const int32_t code = c < 'A' ? c - '0' : c - 'A' + 10;
    MidIcon_DrawLane(mapObject, (character & kHighlighted) != 0 ? 1 : 0, code, i, count);
  }
  return 1;
}

void MidFrame_DrawSky(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const MidViewState* view = MidView_Current();
  if (view != nullptr && view->mapMode == kMapMode3D && frame != nullptr) MidIcon_DrawSky(mapObject, frame);
}

// Returns 0 just for a null frame, and 1 when posts are hidden, not wanted or drawn. The hidden
// test comes first, so hidden posts give 1 even without a frame.
int32_t MidFrame_DrawGuidePosts(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  if (Hidden()) return 1;
  if (frame == nullptr) return 0;
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->zoomViewShown != 0 || view->host.guidePostCount < 1 ||
      MidView_GetSetting(kSettingGuidePosts) != 1 || view->host.guidePostBlock != 0 ||
      view->frame.junctionPictureShown != 0) {
    return 1;
  }
  // The host's count is capped, so the painter is never told of more than kMidViewGuidePosts
  // posts.
  const int32_t count = view->host.guidePostCount < kMidViewGuidePosts ? view->host.guidePostCount
                                                                        : kMidViewGuidePosts;
  MidPost_DrawList(mapObject, frame, view->frame.guidePosts, count);
  return 1;
}

}  // extern "C"
