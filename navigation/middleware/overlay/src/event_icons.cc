// Traffic event icons by event code and point event type, anchored on their
// screen points: top-left placement on the software frame, centred cache
// textures keyed by the icon id on the GL path.
#include <cstdint>

#include "guidemid/midicon.h"
#include "guidemid/midparam.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"

namespace {

// Turns event codes into icon ids, loads the icons and places them on the screen. Frame points
// arrive through MidIcon_DrawPointEvents, which sends each one to the point event icons or to the
// code table, and both end in DrawAnchored. Route events start from map coordinates instead, so
// they are converted first and centred without an anchor. The icon id also serves as the texture
// id on GL.
constexpr uint32_t kPointEventIconBase = 0x04050000;
constexpr int32_t kPointEventTypes = 7;
constexpr int32_t kEventPointKind = 16;
constexpr uint32_t kRoadEventCodes[] = {3, 4};  // drawn as point event icons
constexpr MidParamId kParamEventIcons = 0x1114;
constexpr MidParamId kParamTraffic = 0x600;

// A parameter that cannot be read counts as off.
bool ParamIsOne(MidParamId id) {
  int32_t value = 0;
  return MidParam_Get(id, &value) == kMidParamDone && value == 1;
}

struct EventIcon {
  uint32_t code;
  uint32_t icon;
};

// Codes are compared whole, so an ending of FF is no wildcard: 0x2108FF has an entry, while
// 0x210802 finds none.
constexpr EventIcon kEventIcons[] = {
    {0x210801, 0x13010003}, {0x210901, 0x13010003}, {0x240F01, 0x13010003}, {0x241101, 0x13010003},
    {0x270201, 0x13010003}, {0x270801, 0x13010003}, {0x271901, 0x13010003}, {0x2108FF, 0x11090001},
    {0x2109FF, 0x11010001}, {0x22FF01, 0x12170001}, {0x22FFFF, 0x12010001}, {0x230401, 0x13050002},
    {0x230501, 0x13060002}, {0x23FF01, 0x13010002}, {0x23FFFF, 0x13010001}, {0x240FFF, 0x12130001},
    {0x2411FF, 0x260B0001}, {0x290100, 0x04050004}, {0x290200, 0x04050005},
};

// Places the icon's anchor on (x, y).
void DrawAnchored(const MidImage& icon, uint32_t id, int32_t x, int32_t y) {
  // The middle of the picture is the anchor unless its first region supplies one.
  int32_t anchorX = icon.width / 2;
  int32_t anchorY = icon.height / 2;
  if (icon.regionCount >= 1 && icon.regions != nullptr) {
    anchorX = icon.regions[0].values[2];
    anchorY = icon.regions[0].values[3];
  }
  // The anchor comes from the pack: a position past 32 bits lies far off the
  // frame and is not drawn.
  const bool gl = MidView_IsGlPath() != 0;
  // GL draws around a centre, so half the size is added back. For an icon 40 wide with anchor 10
  // at x 100, software gets left 90; GL gets 110 and MidIcon_DrawCached takes off 20, which is 90
  // again. The sums are 64-bit so that the range check sees the true value.
  const int64_t left = int64_t{x} - anchorX + (gl ? icon.width / 2 : 0);
  const int64_t top = int64_t{y} - anchorY + (gl ? icon.height / 2 : 0);
  if (left < INT32_MIN || left > INT32_MAX || top < INT32_MIN || top > INT32_MAX) return;
  if (gl) {
    MidIcon_DrawCached(&icon, int32_t(left), int32_t(top), icon.width, icon.height, 0, 0, id, icon.width, icon.height);
  } else {
    MidIcon_Draw(&icon, int32_t(left), int32_t(top), icon.width, icon.height, 0, 0);
  }
}

}  // namespace

extern "C" {

// Returns 0 for a code without an entry, which the callers take as nothing to draw.
uint32_t MidIcon_EventIconId(uint32_t code) {
  for (const EventIcon& entry : kEventIcons) {
    if (entry.code == code) return entry.icon;
  }
  return 0;
}

int32_t MidIcon_DrawEventAt(uint32_t code, int32_t x, int32_t y) {
  const uint32_t id = MidIcon_EventIconId(code);
  MidImage icon{};
  if (id == 0 || MidImg_LoadIcon(&icon, id) != 1) return 0;
  DrawAnchored(icon, id, x, y);
  return 1;
}

void MidIcon_DrawPointEventIcon(int32_t type, int32_t x, int32_t y) {
  if (type < 1 || type > kPointEventTypes) return;
  // Type 3 gives 0x04050003; the check above keeps the sum within the seven ids after the base.
  const uint32_t id = kPointEventIconBase + uint32_t(type);
  MidImage icon{};
  if (MidImg_LoadIconImage(&icon, id) != 1) return;
  DrawAnchored(icon, id, x, y);
  // The image from MidImg_LoadIconImage is released here, after drawing has finished with its
  // pixels and regions.
  MidImg_Destroy(&icon);
}

void MidIcon_DrawPointEvents(const MidFramePoint* points, int32_t count) {
  if (points == nullptr || count <= 0 || !ParamIsOne(kParamEventIcons) || !ParamIsOne(kParamTraffic)) return;
  for (int32_t i = 0; i < count; ++i) {
    const MidFramePoint& point = points[i];
    if (point.kind != kEventPointKind) continue;
    // Codes 3 and 4 are already point event types and go straight to that icon range; they have no
    // entry in the table.
    if (point.code == kRoadEventCodes[0] || point.code == kRoadEventCodes[1]) {
      MidIcon_DrawPointEventIcon(int32_t(point.code), point.x, point.y);
    } else {
      MidIcon_DrawEventAt(point.code, point.x, point.y);
    }
  }
}

// Only a negative index is turned away, so the caller must keep it below the number of events.
// Returns 1 once the icon has been handed to drawing.
int32_t MidIcon_DrawRouteEvent(const tagMEKTMCEVENT* events, int32_t index) {
  if (events == nullptr || index < 0) return 0;
  const tagMEKTMCEVENT& event = events[index];
  const uint32_t id = MidIcon_EventIconId(event.kind);
  MidImage icon{};
  if (id == 0 || MidImg_LoadIcon(&icon, id) != 1) return 0;
  int32_t mapX = event.x;
  int32_t mapY = event.y;
  int32_t x = 0;
  int32_t y = 0;
  if (MEK_ConvertCoord(1, &x, &y, &mapX, &mapY, MEK_GetMainMapObject()) == 0) return 0;
  if (MidView_IsGlPath() != 0) {
    MidIcon_DrawCached(&icon, x, y, icon.width, icon.height, 0, 0, id, icon.width, icon.height);
  } else {
    // Software wants the corner: an icon 32 wide at x 200 starts at 184.
    MidIcon_Draw(&icon, x - icon.width / 2, y - icon.height / 2, icon.width, icon.height, 0, 0);
  }
  return 1;
}

}  // extern "C"
