// The signs of the current safety alert: the blinking position mark, the
// sign at the alert's position, the kind badge with its distance, the
// speed-limit sign and the numbered value sign.
#include <cstdio>

#include "guidemid/midicon.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midsafe_draw_services.h"
#include "guidemid/midview_startup.h"
#include "overlay_resets.h"
#include "safety_signs.h"

namespace {

using namespace midoverlay;

// Draws the signs of a safety alert; every entry point checks its own switches, display bits and
// kind first and leaves without drawing when one fails. The blinking mark and the sign are placed
// at the alert's map position through ToScreen and DrawAtPoint, while the badge, limit and value
// signs are centred in the sign area. The mark's picture is held by the view; the other signs load
// theirs by icon id. The blink phase in g_blink is the one thing kept between calls, and
// ResetAlertBlink puts it back to its start.
constexpr int32_t kBlinkPeriod = 999;  // ticks between the mark's two pictures
constexpr uint32_t kSignIconBase = 0x09060000;
constexpr uint32_t kLimitIconBase = 0x09010000;
constexpr int32_t kLimitStep = 5;  // km/h per limit picture
constexpr uint32_t kValueBackground = 0x09010021;
constexpr uint32_t kValueDigitsShort = 0x09010020;
constexpr uint32_t kValueDigitsLong = 0x0901001F;
constexpr int32_t kLongValue = 3;  // characters from which the long strip is used
constexpr int32_t kValueDigitRegion = 1;
constexpr int32_t kNumberText = 16;

struct Blink {
  int32_t on = 0;
  int32_t changedAt = 0;
};
Blink g_blink;

struct Badge {
  int32_t kind, bit;
  uint32_t icon;
  bool digits;
};
constexpr Badge kBadges[] = {
    {4, kShowKind4, 0x09020001, true},
    {5, kShowKind5, 0x09020003, true},
    {28, kShowKind28, 0x09020002, false},
    {29, kShowKind29, 0x09020004, true},
};

// A kind without a display bit counts as displayed: kind 70 gets 0 from DisplayBitOf and passes
// here, whereas DisplayFlagSet(0) alone would be false.
bool KindDisplayed(int32_t kind) {
  const int32_t bit = DisplayBitOf(kind);
  return bit == 0 || DisplayFlagSet(bit);
}

// The limit and value signs share this gate, so a limit sign refused here is refused as a value
// sign too.
bool ValueSignAllowed(tagMEKMAPOBJECT* mapObject, int32_t kind) {
  return !ObjectHidden(mapObject) && MainFrameClass() && SwitchOn(kParamSignsShown) && IsLimitKind(kind) &&
         DisplayFlagSet(kShowLimits);
}

}  // namespace

namespace midoverlay {
// After this the next mark drawn at a tick above 999 flips at once, because changedAt is 0 again.
void ResetAlertBlink() { g_blink = Blink{}; }
}  // namespace midoverlay

extern "C" {

void MidIcon_DrawAlertPoint(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t kind, int32_t x,
                            int32_t y) {
  if (!SwitchOn(kParamAlertsShown) || ObjectHidden(mapObject) || active == 0 || !KindDisplayed(kind)) return;
  const int32_t tick = MidLoc_GetLastTick();
  // The difference is taken in 64 bits so that it cannot overflow. A call flips the phase at most
  // once, however long the mark was not drawn, and a hidden alert leaves the phase alone because
  // the checks above return first.
  if (int64_t{tick} - g_blink.changedAt > kBlinkPeriod) {
    g_blink.on = g_blink.on == 0 ? 1 : 0;
    g_blink.changedAt = tick;
  }
  const MidImage* mark = MidView_GetImage(kMidViewImageAlertMarkFirst + (g_blink.on == 1 ? 0 : 1));
  int32_t screenX = 0;
  int32_t screenY = 0;
  if (mark == nullptr || mark->pixels == nullptr || !ToScreen(x, y, &screenX, &screenY)) return;
  DrawAtPoint(*mark, screenX, screenY, mark->id);
}

void MidIcon_DrawAlertSign(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t kind, int32_t x,
                           int32_t y) {
  if (ObjectHidden(mapObject) || active == 0 || !IsSignKind(kind) || !DisplayFlagSet(kShowSigns)) return;
  int32_t screenX = 0;
  int32_t screenY = 0;
  if (!ToScreen(x, y, &screenX, &screenY)) return;
  // IsSignKind has limited the kind to 6-27 and 30-66, so kind 6 loads 0x09060006.
  const uint32_t id = kSignIconBase + uint32_t(kind);
  MidImage sign{};
  if (MidImg_LoadIcon(&sign, id) != 1) return;
  DrawAtPoint(sign, screenX, screenY, id);
}

void MidIcon_DrawAlertBadge(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t, int32_t kind, int32_t,
                            int32_t, int32_t distance) {
  // A distance of zero or less suppresses the whole badge, not just its digits. Above 9999 the
  // badge still appears, but MidIcon_DrawDistanceDigits draws nothing.
  if (ObjectHidden(mapObject) || active == 0 || distance <= 0 || !SwitchOn(kParamSignsShown)) return;
  for (const Badge& badge : kBadges) {
    if (badge.kind != kind) continue;
    MidImage picture{};
    if (!DisplayFlagSet(badge.bit) || MidImg_LoadIcon(&picture, badge.icon) != 1) return;
    int32_t centreX = 0;
    int32_t centreY = 0;
    SignAreaCentre(&centreX, &centreY);
    DrawCentred(picture, centreX, centreY, badge.icon);
    if (badge.digits) MidIcon_DrawDistanceDigits(MidView_GetImage(kMidViewImageBadgeDigits), distance);
    return;
  }
}

int32_t MidIcon_DrawAlertLimit(tagMEKMAPOBJECT* mapObject, int32_t, int32_t kind, int32_t speed, int32_t) {
  if (!ValueSignAllowed(mapObject, kind) || speed / kLimitStep < 1) return 0;
  // The division truncates, so 60 and 63 both give 12 and load 0x0901000C. Speeds below 5 have
  // returned 0 above, which lets the caller try the value sign.
  const uint32_t id = kLimitIconBase + uint32_t(speed / kLimitStep);
  MidImage sign{};
  const int32_t loaded = MidImg_LoadIcon(&sign, id);
  // A load result other than 1 is passed on unchanged, so the caller can tell it from a drawn
  // sign.
  if (loaded != 1) return loaded;
  int32_t centreX = 0;
  int32_t centreY = 0;
  SignAreaCentre(&centreX, &centreY);
  DrawCentred(sign, centreX, centreY, id);
  return 1;
}

int32_t MidIcon_DrawAlertValue(tagMEKMAPOBJECT* mapObject, int32_t value, int32_t kind) {
  if (!ValueSignAllowed(mapObject, kind) || value < 0) return -1;
  char text[kNumberText];
  const int32_t length = std::snprintf(text, sizeof text, "%d", value);
  MidImage background{};
  if (MidImg_LoadIcon(&background, kValueBackground) != 1) return -1;
  int32_t centreX = 0;
  int32_t centreY = 0;
  SignAreaCentre(&centreX, &centreY);
  DrawCentred(background, centreX, centreY, kValueBackground);
  // The value 60 has two characters and takes the short strip, 120 has three and takes the long
  // one. The background is already drawn by now, so -1 from here on does not mean an untouched
  // frame.
  const uint32_t stripId = length < kLongValue ? kValueDigitsShort : kValueDigitsLong;
  MidImage strip{};
  if (MidImg_LoadIcon(&strip, stripId) != 1) return -1;
  DrawStripNumber(strip, text, centreX, centreY, kValueDigitRegion, stripId);
  return 0;
}

}  // extern "C"
