// The sky above the horizon of the 3D map: the day or night picture with its
// bottom row on the horizon. On GL the picture is a screen texture, loaded
// into the drawing engine again after a new picture (texture state 2) and
// drawn from it afterwards (-2); with a pack of layout 1 the drawing engine
// draws its own sky on a 3D pass over the map's viewport instead, and the
// 2D pass the overlays draw on is opened again after it.
#include <algorithm>

#include "draw3d/qre.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "frame_layer_words.h"
#include "mapengine/mapengine.h"

namespace {

constexpr uint32_t kDaySky = 0x7010001;
constexpr uint32_t kNightSky = 0x7020001;
constexpr int32_t kTextureReload = 2;
constexpr int32_t kTextureDrawn = -2;
constexpr int32_t kEngineSkyLayout = 1;

struct SkyState {
  int64_t loadedId = -1;
  int32_t textureState = kTextureReload;
  int32_t height = 100;
  int32_t width = 0;
};

SkyState& Sky() {
  static SkyState state;
  return state;
}

}  // namespace

extern "C" {

void MidIcon_ResetSky(void) { Sky() = SkyState{}; }

void MidIcon_DrawSky(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const MidViewState* view = MidView_Current();
  MidImage* sky = MidView_GetImage(kMidViewImageSky);
  if (mapObject == nullptr) mapObject = MEK_GetMainMapObject();  // the main map's frames pass null
  if (view == nullptr || sky == nullptr || mapObject == nullptr) return;
  SkyState& state = Sky();
  const uint32_t id = view->nightMode != 0 ? kNightSky : kDaySky;
  if (int64_t{id} != state.loadedId || sky->pixels == nullptr) {
    MidImage loaded{};
    if (MidImg_LoadIconImage(&loaded, id) != 1) return;  // the old picture and id stay
    MidImg_Destroy(sky);
    *sky = loaded;
    state.loadedId = id;
    state.textureState = kTextureReload;
    state.height = sky->height;
    state.width = sky->width;
  }
  const int32_t horizon = mapObject->horizonY;
  if (horizon <= 0) return;
  const int32_t drawn = std::min(horizon, state.height);
  const int32_t offset = std::max(state.height - horizon, 0);
  if (MidView_IsGlPath() == 0) {
    if (frame == nullptr) return;
    MidIcon_Draw(sky, 0, 0, sky->width, sky->height, 0, offset);
    return;
  }
  if (MidImg_PackLayout() == kEngineSkyLayout) {
    if (drawn > 0) {
      const midoverlay::Viewport viewport = midoverlay::ReadViewport();
      midoverlay::Begin3D(mapObject, viewport);
      QRE_DrawSkyES();
      QRE_EndDraw3D();
      midoverlay::Begin2D(viewport);
    }
    state.textureState = kTextureDrawn;
    return;
  }
  const int32_t frameWidth = frame != nullptr ? frame->width : sky->width;
  const ScreenRect target{0, 0, frameWidth, drawn};
  const ScreenRect source{0, offset, frameWidth, drawn + offset};
  QRE_Draw2DTexEx(state.textureState, &target, &source, 1, sky->pixels, sky->alpha, sky->pixelSize, sky->alphaSize,
                  sky->width, sky->height);
  state.textureState = kTextureDrawn;
}

}  // extern "C"
