// The signs of the user's own safety points: the numbered marker at the
// point, the speed-limit mark, the kind badge and the centre icon.
#include <cstdio>

#include "guidemid/midicon.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midsafe_draw_services.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "safety_signs.h"

namespace {

using namespace midoverlay;

// Draws the signs of the user's own safety points: the numbered marker and the speed-limit mark at
// the point's map position, the badge and the centre icon in the sign area. The marker and its
// digits are loaded by icon id, while the other pictures are held by the view. The results differ
// in meaning: the mark returns 1 when drawn and 0 when not, so a caller can fall back to the
// marker, which returns 0 on success and -1 otherwise.
constexpr uint32_t kMarker = 0x09040005;
constexpr uint32_t kMarkerDigits = 0x09040004;
constexpr int32_t kMarkerDigitRegion = 0;
constexpr int32_t kMarkerNumberText = 16;
// The view's user point pictures: the speed-limit strip, the kind 4 badge
// (also the centre icon), the badge of kinds 5, 28 and 29.
constexpr int32_t kLimitStrip = kMidViewImageUserSafetyFirst;
constexpr int32_t kKind4Badge = kMidViewImageUserSafetyFirst + 1;
constexpr int32_t kOtherBadge = kMidViewImageUserSafetyFirst + 2;
constexpr uint32_t kLimitTextures = 3333;
constexpr int32_t kSpeedStep = 10;
// Cells of the limit strip and the speed of its first cell.
struct StripScale {
  int32_t cells, base;
};
// Ten cells cover 40 to 130 and fifteen cover 10 to 150, in steps of 10.
constexpr StripScale kStripScales[] = {{10, 40}, {15, 10}};

bool UserSignsAllowed(tagMEKMAPOBJECT* mapObject) {
  return !ObjectHidden(mapObject) && MainFrameClass() && SwitchOn(kParamSignsShown);
}

// The kinds of the point marker: 1-4, 28 and 29, and 5 with its display bit.
bool PointKindShown(int32_t kind) {
  if (kind == 5) return DisplayFlagSet(kShowKind5);
  return (kind >= 1 && kind <= 4) || kind == 28 || kind == 29;
}

// The kinds of the speed-limit mark: 1-3 with the limits' display bit, 4, 5
// with its bit, 28 and 29.
bool MarkKindShown(int32_t kind) {
  if (kind >= 1 && kind <= 3) return DisplayFlagSet(kShowLimits);
  return kind == 4 || kind == 28 || kind == 29 || (kind == 5 && DisplayFlagSet(kShowKind5));
}

void DrawViewPictureInArea(int32_t index) {
  const MidImage* picture = MidView_GetImage(index);
  if (picture == nullptr || picture->pixels == nullptr) return;
  int32_t centreX = 0;
  int32_t centreY = 0;
  SignAreaCentre(&centreX, &centreY);
  DrawCentred(*picture, centreX, centreY, picture->id);
}

}  // namespace

extern "C" {

int32_t MidIcon_DrawUserSafePoint(tagMEKMAPOBJECT* mapObject, int32_t number, int32_t x, int32_t y, int32_t kind) {
  int32_t screenX = 0;
  int32_t screenY = 0;
  if (ObjectHidden(mapObject) || !ToScreen(x, y, &screenX, &screenY)) return -1;
  // The limits' display bit governs every marker kind here, so kind 5 needs both this bit and its
  // own.
  if (!UserSignsAllowed(mapObject) || number < 0 || !DisplayFlagSet(kShowLimits)) return -1;
  if (!PointKindShown(kind)) return -1;
  MidImage marker{};
  if (MidImg_LoadIcon(&marker, kMarker) != 1) return -1;
  DrawCentred(marker, screenX, screenY, kMarker);
  MidSafeDrawState state{};
  MidSafe_GetDrawState(&state);
  // While a found user point is pending, the marker stays without a number, and that still counts
  // as success.
  if (state.userFound > 0 && state.userPending != 0) return 0;
  MidImage strip{};
  if (MidImg_LoadIcon(&strip, kMarkerDigits) != 1) return -1;
  char text[kMarkerNumberText];
  std::snprintf(text, sizeof text, "%d", number);
  // With the digits starting at region 0, digit v has region v, and region 2 serves as both the
  // cell of digit 2 and the spacing.
  DrawStripNumber(strip, text, screenX, screenY, kMarkerDigitRegion, kMarkerDigits);
  return 0;
}

int32_t MidIcon_DrawUserSafeMark(tagMEKMAPOBJECT* mapObject, const MidBitmap* frameTarget, int32_t speed, int32_t x,
                                 int32_t y, int32_t kind) {
  if (!SwitchOn(kParamAlertsShown) || !UserSignsAllowed(mapObject) || frameTarget == nullptr) return 0;
  if (!MarkKindShown(kind)) return 0;
  const MidImage* strip = MidView_GetImage(kLimitStrip);
  if (strip == nullptr || strip->pixels == nullptr || strip->height < 1) return 0;
  const int32_t side = strip->height;
  // The cells are square, so the strip's height is also the cell width: 400 by 40 pixels makes 10
  // cells.
  const int32_t cells = strip->width / side;
  if (cells < 1) return 0;
  // A strip with a cell count missing from the table starts at speed 0.
  int32_t base = 0;
  for (const StripScale& scale : kStripScales) {
    if (scale.cells == cells) base = scale.base;
  }
  int32_t cell = (speed - base) / kSpeedStep;
  // On the ten-cell strip, speed 60 gives (60 - 40) / 10 = 2. Speed 20 gives -2 and is held at
  // cell 0, and 150 gives 11 and is held at cell 9.
  cell = cell < 0 ? 0 : (cell > cells - 1 ? cells - 1 : cell);
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t width = 0;
  int32_t height = 0;
  if (!ToScreen(x, y, &screenX, &screenY) || !FrameSize(&width, &height)) return 0;
  if (MidView_IsGlPath() != 0) {
    if (screenX < 0 || screenX >= width || screenY < 0 || screenY >= height) return 0;
    // Every speed cell has a texture id of its own, 3335 for cell 2.
    MidIcon_DrawCached(strip, screenX, screenY, side, side, cell * side, 0, kLimitTextures + uint32_t(cell), side,
                       side);
    return 1;
  }
  // The right and bottom limits move in by half a cell: with side 40 on a frame 800 wide, x must
  // be below 780. At the left and top it is enough that the centre is on the frame.
  if (screenX < 0 || screenX >= width - side / 2 || screenY < 0 || screenY >= height - side / 2) return 0;
  MidIcon_Draw(strip, screenX - side / 2, screenY - side / 2, side, side, cell * side, 0);
  return 1;
}

void MidIcon_DrawUserSafeBadge(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t kind) {
  if (active == 0 || !UserSignsAllowed(mapObject)) return;
  // Kind 4 has its own picture; 5, 28 and 29 share the other. Any other kind, or one whose display
  // bit is clear, draws nothing.
  if (kind == 4 && DisplayFlagSet(kShowKind4)) {
    DrawViewPictureInArea(kKind4Badge);
  } else if ((kind == 5 && DisplayFlagSet(kShowKind5)) || (kind == 28 && DisplayFlagSet(kShowKind28)) ||
             (kind == 29 && DisplayFlagSet(kShowKind29))) {
    DrawViewPictureInArea(kOtherBadge);
  }
}

void MidIcon_DrawUserSafeCenter(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t shown) {
  // Unlike the badge, the centre icon does not depend on the signs-shown switch, but it does need
  // the limits' display bit. It uses the same picture as the kind 4 badge.
  if (ObjectHidden(mapObject) || active == 0 || !MainFrameClass() || shown != 1 || !DisplayFlagSet(kShowLimits)) {
    return;
  }
  DrawViewPictureInArea(kKind4Badge);
}

}  // extern "C"
