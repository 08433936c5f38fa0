// Road signs (the engine's user pictures under their logo labels) and the
// first event icon of a map view object.
#include <cstdint>

#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_labels.h"
#include "guidemid/midview.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_icon.h"

namespace {

// Draws a road sign's picture for its logo label and remembers which sign was drawn last, and
// separately draws the first event icon of a map view object. The picture comes from the engine by
// the label's picture number and the view's night mode. The remembered sign is shared by the
// drawing function and MidView_GetLastRoadSign.
constexpr MidParamId kParamRoadSigns = 0x4001;
constexpr int32_t kRoadSignPictures = 11;
constexpr int32_t kAnyGroup = -1;
constexpr int32_t kDecodePng = 1;
constexpr int32_t kNoSign = -1;

int32_t& LastSign() {
  static int32_t sign = kNoSign;
  return sign;
}

}  // namespace

extern "C" {

int32_t MidView_DrawRoadSign(const tagMEKLABELOBJECT* label, MidBitmap* target) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || label == nullptr || MidView_ParamWord(kParamRoadSigns) == 0) return 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  MEK_GetBMPBuf(kRoadSignPictures, label->picture, kAnyGroup, view->nightMode, &size, &data);
  // Returning here or above leaves the remembered sign as it was. The upper bound keeps the cast
  // to int32_t below from turning negative.
  if (data == nullptr || size == 0 || size > uint32_t(INT32_MAX)) return 0;
  const int32_t drawn = MidText_DrawLogoLabel(target, data, int32_t(size), label, kDecodePng);
  // A failed draw clears the remembered sign to -1.
  LastSign() = drawn != 0 ? label->picture : kNoSign;
  return drawn;
}

int32_t MidView_GetLastRoadSign(void) { return LastSign(); }

void MidView_DrawFirstEventIcon(MidRasterContext*, MidBitmap*, const tagMEKOVERVIEWDATA* object) {
  if (object == nullptr || object->pathCount < 1 || object->paths == nullptr) return;
  const tagMEKPATHOBJECT& list = object->paths[0];
  // Only the first path is looked at; if it has no icons, later paths are not searched.
  if (list.iconCount < 1 || list.icons == nullptr) return;
  MidIcon_DrawPointEventIcon(list.icons[0].kind, list.icons[0].screenX, list.icons[0].screenY);
}

}  // extern "C"
