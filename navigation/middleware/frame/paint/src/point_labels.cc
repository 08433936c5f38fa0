// The one- and two-line point labels: see guidemid/midpaint_points.h.
#include "draw3d/qre.h"
#include "guidemid/mid_pending_parts.h"
#include "guidemid/midimage.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midtext.h"
#include "guidemid/midview_services.h"
#include "label_layout.h"
#include "mapengine/mapengine_icon.h"
#include "paint_common.h"
#include "point_shield.h"

namespace {

using namespace midpaint;

constexpr int32_t kLabelWidthLimit = 36;  // full-width characters
constexpr int32_t kCentred = 2;
constexpr int32_t kHidden = 3;
constexpr int32_t kOnlyCommon = 2;

constexpr int32_t kShieldLevel = 4;        // the shield shows above this level
constexpr uint32_t kEngineTextLift = 11;   // engine parameter: high 16 bits a text offset

// The shield picture centred on x above a city label, its bottom on the top
// of the last line lifted by twice the engine's text offset.
void DrawShield(int32_t t, int32_t cityPoints, bool threeD, const LabelLayout& layout, int32_t x) {
  const MidImage& shield = ShieldImage();
  if (cityPoints != kShieldsShown || !Between(t, 10, 20) || threeD || Param(kParamLevel) <= kShieldLevel ||
      shield.width == 0 || shield.height == 0 || layout.lineCount == 0) {
    return;
  }
  const int32_t lift = int32_t(uint32_t(MEK_GetParam(kEngineTextLift)) >> 16);
  const int32_t bottom = layout.lines[layout.lineCount - 1].top + 2 * lift;
  MidImg_BlitImage(&shield, x - shield.width / 2, bottom - shield.height, shield.width, shield.height, 0, 0,
                   kMidBlitModeDraw);
}

// Whether the name of a point of summary type t is written.
bool Labelled(int32_t t, int32_t cityPoints, int32_t otherPoints, int32_t largePoints) {
  if (t == 61 || Between(t, 90, 97)) return false;
  if (Between(t, 10, 20) && cityPoints == kHidden) return false;
  if (t > 20 && otherPoints == kHidden) return false;
  if (t >= 37 && otherPoints == kOnlyCommon) return false;
  return !(Between(t, 37, 53) && largePoints == 0);
}

}  // namespace

extern "C" {

void MidPaint_PointLabels(MidBitmap* target, const tagMEKLABELOBJECT* points, int32_t count) {
  if (target == nullptr || target->pixels == nullptr || points == nullptr) return;
  const int32_t cityPoints = Param(kParamCityPoints);
  const int32_t otherPoints = Param(kParamOtherPoints);
  const int32_t largePoints = MidView_GetSetting(kSettingLargePoints);
  const bool threeD = Param(kParamMapMode) == kMapModeThreeD;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKLABELOBJECT& point = points[i];
    const int32_t t = SummaryType(point.type);
    if (!Labelled(t, cityPoints, otherPoints, largePoints)) continue;
    if (point.text[0] == '\0' || MidText_IsWiderThan(point.text, kLabelWidthLimit) != 0) continue;
    uint16_t colour = 0;
    uint16_t outline = 0;
    MidView_GetLabelColors(&point, &colour, &outline);
    int32_t gw = 0;
    int32_t gh = 0;
    MidView_GetLabelFontSize(&point, &gw, &gh);
    const LabelLayout layout = LayOutLabel(point.text, point.anchorX, threeD ? point.anchorY : point.textY, gw, gh);
    for (int32_t k = 0; k < layout.lineCount; ++k) {
      const LabelLine& line = layout.lines[k];
      QRE_DrawTextEx(reinterpret_cast<uint16_t*>(target->pixels), target->width, target->height,
                     target->bytesPerPixel, target->stride, colour, layout.text + line.first, line.length, line.left,
                     line.top, line.right, line.bottom, kCentred, gw, gh);
    }
    DrawShield(t, cityPoints, threeD, layout, point.anchorX);
  }
}

}  // extern "C"
