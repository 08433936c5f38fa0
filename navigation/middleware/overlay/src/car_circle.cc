// The car's accuracy circle, GL frames only.
#include <cstdint>

#include "draw3d/qre.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_car.h"
#include "mapengine/mapengine.h"
#include "overlay_words.h"

namespace {

// Draws a filled, outlined circle around the car's current position, as a world circle on the 3D
// map and a screen circle otherwise. It answers 0 when the engine took the circle or the radius
// asks for none, and -1 when the view, the position or the drawing fails.
constexpr int32_t kCircleOutlineWidth = 2;

// The top byte goes last: 0x80112233 gives 0x11, 0x22, 0x33, 0x80.
DrawColour CircleColour(uint32_t value) {
  return DrawColour{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), uint8_t(value >> 24)};
}

}  // namespace

extern "C" {

int32_t MidView_DrawCarCircle(uint32_t firstColour, uint32_t secondColour, float radius) {
  // The negated test also turns away a NaN radius, which radius <= 0 would let through.
  if (!(radius > 0)) return 0;
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return -1;
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  if (view->mapMode == midoverlay::kMode3D) {
    MapCircle3D circle{};
    if (MEK_TransfTo3dWor(car.x, car.y, &circle.x, &circle.y, &circle.z, MEK_GetMainMapObject()) == 0) return -1;
    circle.Radius = radius;
    circle.OutlineWidth = kCircleOutlineWidth;
    circle.Outline = CircleColour(firstColour);
    circle.Fill = CircleColour(secondColour);
    return QRE_Draw3DCircle(&circle, 1) == 1 ? 0 : -1;
  }
  if (car.screenX == kMidOffScreen || car.screenY == kMidOffScreen || car.screenX == 0 || car.screenY == 0) return -1;
  MapCircle2D circle{float(car.screenX), float(car.screenY), radius, kCircleOutlineWidth,
                     CircleColour(firstColour), CircleColour(secondColour)};
  return QRE_Draw2DCircle(&circle, 1) == 1 ? 0 : -1;
}

}  // extern "C"
