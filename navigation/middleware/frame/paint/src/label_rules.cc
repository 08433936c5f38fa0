// The point label painters' shared rules: see label_rules.h.
#include "label_rules.h"

#include "guidemid/midimage.h"
#include "guidemid/midoverlay_labels.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine_icon.h"
#include "paint_common.h"
#include "point_shield.h"

namespace midpaint {

namespace {

// Decides which point names are written, gathers their colours and glyph size, and places the city
// shield. A painter reads the switches first and passes the same copy to the later calls, so one
// pass over the points follows one set of rules.
constexpr int32_t kHidden = 3;
constexpr int32_t kOnlyCommon = 2;
constexpr int32_t kShieldLevel = 4;       // the shield shows above this level
constexpr uint32_t kEngineTextLift = 11;  // engine parameter: high 16 bits a text offset

}  // namespace

LabelSwitches ReadLabelSwitches() {
  return LabelSwitches{Param(kParamCityPoints), Param(kParamOtherPoints), MidView_GetSetting(kSettingLargePoints),
                       Param(kParamMapMode) == kMapModeThreeD};
}

bool Labelled(int32_t t, const LabelSwitches& switches) {
  // These types are refused whatever the switches say, so the test comes first.
  if (t == 61 || Between(t, 90, 97)) return false;
  if (Between(t, 10, 20) && switches.cityPoints == kHidden) return false;
  if (t > 20 && switches.otherPoints == kHidden) return false;
  // Value 2 hides types from 37 up but keeps 21 to 36: type 30 passes and type 40 does not.
  if (t >= 37 && switches.otherPoints == kOnlyCommon) return false;
  // Types 37 to 53 that got this far also need setting 31 to be other than 0.
  return !(Between(t, 37, 53) && switches.largePoints == 0);
}

LabelStyle StyleOf(const tagMEKLABELOBJECT& point) {
  LabelStyle style{};
  MidText_GetLabelColours(&point, &style.colour, &style.outline);
  int32_t glyph[2] = {};
  MidText_GetLabelSize(&point, glyph);
  style.glyphWidth = glyph[0];
  style.glyphHeight = glyph[1];
  return style;
}

void DrawCityShield(int32_t t, const LabelSwitches& switches, int32_t lastTop, int32_t x) {
  const MidImage& shield = ShieldImage();
  if (switches.cityPoints != kShieldsShown || !Between(t, 10, 20) || switches.threeD ||
      Param(kParamLevel) <= kShieldLevel || shield.width == 0 || shield.height == 0) {
    return;
  }
  // The cast to unsigned before the shift keeps a set top bit from spreading: 0x00030000 gives a
  // lift of 3.
  const int32_t lift = int32_t(uint32_t(MEK_GetParam(kEngineTextLift)) >> 16);
  // With a last line top of 100 and a lift of 3 the shield ends at 106, so a picture 20 high
  // starts at 86.
  const int32_t bottom = lastTop + 2 * lift;
  MidImg_BlitImage(&shield, x - shield.width / 2, bottom - shield.height, shield.width, shield.height, 0, 0,
                   kMidBlitModeDraw);
}

}  // namespace midpaint
