// The 3D cursor of a browsed map on the GL path: the cross mark at the
// cursor's world point and the distance from the car beside the screen
// centre.
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_overview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "frame_layer_words.h"

namespace {

using namespace midoverlay;

// Turns a screen point of the browsed map into a world point, marks it with a cross, then writes
// the car's distance to the map centre as flat text. The cross is drawn in 3D, so the text needs a
// switch to a 2D pass and a switch back. One viewport reading serves both passes.
constexpr MidParamId kParamLargeFonts = 0x40f;
constexpr int32_t kLiveCar = 0;
constexpr uint16_t kNightColour = 0xFFFF;
constexpr uint16_t kDayColour = 0x3186;
constexpr int32_t kLargeFont = 22;
constexpr int32_t kSmallFont = 16;
constexpr int32_t kLeftVertCentre = 9;
constexpr int32_t kTextSize = 32;

}  // namespace

extern "C" {

void MidFrame_DrawCursor3D(tagMEKMAPOBJECT* mapObject, int32_t x, int32_t y) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || MidView_IsGlPath() == 0 || MidView_GetObjectSlot(mapObject) != kBrowsedSlot ||
      MidView_ParamWord(kParamCursorShown) == 0) {
    return;
  }
  float world[3] = {};
  // When the point has no world position, nothing is drawn and the engine's pass is left as it
  // was.
  if (MEK_TransfTo3dWor(x, y, &world[0], &world[1], &world[2], mapObject) == 0) return;
  QRE_DrawCrossMarkES3D(world, 0, 1.0f);

  MidCarPosition car{};
  MidView_GetPositionOf(nullptr, kLiveCar, &car);
  tagMEKMAPINFO centre{};
  MidView_GetMainMapInfo(&centre);
  char text[kTextSize];
  const int32_t length =
      MidText_FormatDistance(MidMap_CalcDistance(car.x, car.y, centre.centerX, centre.centerY), text, kTextSize);
  const uint16_t colour = view->nightMode == 1 ? kNightColour : kDayColour;
  const int32_t size = MidView_ParamWord(kParamLargeFonts) != 0 ? kLargeFont : kSmallFont;

  const Viewport viewport = ReadViewport();
  Begin2D(viewport);
  // The box hangs off the map centre's screen point, not off x and y: a centre at (400, 240) gives
  // 443 to 630 across and 230 to 250 down.
  QRE_Draw2DTextES(text, length, centre.screenX + 43, centre.screenY - 10, centre.screenX + 230, centre.screenY + 10,
                   kLeftVertCentre, 0, size, size, colour);
  QRE_EndDraw2D();
  // Leaves the engine in 3D with the map object's matrix, so that later 3D drawing does not land
  // in the text's 2D pass.
  Begin3D(mapObject, viewport);
}

}  // extern "C"
