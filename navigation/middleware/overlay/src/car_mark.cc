// The car mark choice: which pack picture shows the car (by the position
// source, the GPS fix, the mark kind, the zoom view and the 3D map), loaded
// once into the view's car picture (software path) or the decoder (GL path)
// and reloaded only when what it depends on changes; the rotation from the
// heading step; and the overlay caches' reset.
#include <cstdint>

#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "overlay_words.h"
#include "overlay_resets.h"

namespace {

using midoverlay::kMode3D;
using midoverlay::kModeHeadingUp;
using midoverlay::kParamPositionSource;

constexpr MidParamId kParamCarPictureOffset = 0x1107;
constexpr MidParamId kParamMapMode = 0x400;
constexpr MidParamId kParamRotation = 0x401;
constexpr uint32_t kEngineHeadingSteps = 39;
constexpr int32_t kSecondCarKind = 1;
constexpr int32_t kBandScale = 4;  // scale levels below it load the first picture only

// Pictures by state (no fix, fix, second source): kind 1 without zoom view,
// any kind with it (kind 1 only), other kinds on a 3D map, other kinds.
struct CarPictures {
  uint32_t kindOne;
  uint32_t zoomed;
  uint32_t threeD;
  uint32_t flat;
};
constexpr CarPictures kCarPictures[] = {
    {0x01010009, 0x01070001, 0x01040001, 0x01010009},  // kMidCarNoFix
    {0x01020009, 0x01070001, 0x01050001, 0x01020009},  // kMidCarFix
    {0x01030009, 0x01070001, 0x01060001, 0x01030009},  // kMidCarSecondSource
};

// What the loaded car picture was chosen for.
struct CarCache {
  int32_t band = -1;  // 1 loaded for scale levels below 4, 0 above, -1 not yet
  uint32_t id = 0xFFFFFFFFu;
  int32_t mapMode = -1;
  int32_t browseState = -1;
  int32_t kind = -1;
  int32_t zoomFlag = -1;
  uint32_t glIdKindOne = 0xFFFFFFFFu;  // decoded on the GL path, by kind class
  uint32_t glIdOther = 0xFFFFFFFFu;
};

CarCache& Cache() {
  static CarCache cache;
  return cache;
}

int32_t HasFix() {
  tagQGPSINFO info{};
  QZMID_GetGpsInfo(&info);
  return info.valid == 1 ? 1 : 0;
}

int32_t LoadInto(int32_t slot, uint32_t id) {
  MidImage* record = MidView_GetImage(slot);
  if (record == nullptr) return 0;
  MidImg_Destroy(record);
  return MidImg_LoadIconImage(record, id);
}

// The software path's load; 0 when the picture cannot be loaded.
int32_t LoadSoftware(const MidViewState& view, int32_t kind, uint32_t id, int32_t browseState, int32_t fix,
                     int32_t source, int32_t zoomFlag) {
  CarCache& cache = Cache();
  if (view.scaleLevel < kBandScale) {
    if (id != cache.id || view.mapMode != cache.mapMode || cache.band != 1) {
      cache.band = 1;
      if (LoadInto(kMidImageCar, id) == 0) return 0;
      cache.id = id;
      cache.mapMode = view.mapMode;
      cache.browseState = browseState;
    }
    return 1;
  }
  const bool overviewHeld = view.routeOverview != nullptr || view.routeOverview6 != nullptr;
  if (id != cache.id || view.mapMode != cache.mapMode || browseState != cache.browseState || kind != cache.kind ||
      (kind == kSecondCarKind && zoomFlag != cache.zoomFlag) || cache.band == 1 || overviewHeld) {
    const bool second = MidIcon_UsesSecondCarPicture(kind, view.mapMode, browseState, fix, source) != 0;
    const int32_t slot = second ? kMidImageSecondCar : kMidImageCar;
    if (LoadInto(slot, id) == 0) return 0;
    cache.id = id;
    cache.mapMode = view.mapMode;
    cache.browseState = browseState;
    cache.kind = kind;
    if (kind == kSecondCarKind) cache.zoomFlag = zoomFlag;
  }
  cache.band = 0;
  return 1;
}

int32_t LoadGl(int32_t kind, uint32_t id) {
  uint32_t& remembered = kind == kSecondCarKind ? Cache().glIdKindOne : Cache().glIdOther;
  if (id == remembered) return 1;
  MidImg_ResetDecoded();
  if (MidImg_LoadPackPicture(id) == 0) return 0;
  remembered = id;
  return 1;
}

// Degrees per heading step of the engine's car pictures; none without steps.
int32_t DegreesPerStep() {
  const intptr_t steps = MEK_GetParam(kEngineHeadingSteps);
  return steps > 0 ? int32_t(360 / steps) : 0;
}

}  // namespace

extern "C" {

int32_t MidIcon_UsesSecondCarPicture(int32_t kind, int32_t mapMode, int32_t browseState, int32_t fix,
                                     int32_t source) {
  if (kind != 0 || mapMode != kModeHeadingUp) return 0;
  const bool following = browseState == kMidViewFollowsCar;
  return (following && fix == 1) || (following && fix == 0 && (source == 0 || source == 1)) ||
                 (!following && fix == 0 && source == 0)
             ? 1
             : 0;
}

int32_t MidView_HeadingToStep(int32_t heading, int32_t steps) {
  if (steps < 1) return 0;
  int32_t angle = heading < 0 ? 90 : (heading <= 90 ? 90 - heading : 450 - heading);
  if (MidView_ParamWord(kParamMapMode) != 0) {
    angle += MidView_ParamWord(kParamRotation);
    if (angle > 359) angle -= 360;
  }
  return int32_t(angle / (360.0 / steps));
}

int32_t MidIcon_SelectCarMark(tagMEKMAPOBJECT* mapObject, int32_t kind, int32_t step, uint32_t* pictureId,
                              int32_t* state) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return -1;
  const uint32_t offset = uint32_t(MidView_ParamWord(kParamCarPictureOffset));
  const int32_t source = MidView_ParamWord(kParamPositionSource);
  const int32_t fix = HasFix();
  const int32_t zoomFlag = MidView_GetZoomViewFlag();
  if (source <= 0) Cache().zoomFlag = -1;
  const int32_t carState = source >= 1 ? kMidCarSecondSource : (fix == 1 ? kMidCarFix : kMidCarNoFix);
  const CarPictures& pictures = kCarPictures[carState];
  uint32_t id = pictures.flat;
  if (kind == kSecondCarKind) {
    id = zoomFlag != 0 ? pictures.zoomed : pictures.kindOne;
  } else if (view->mapMode == kMode3D) {
    id = pictures.threeD;
  }
  id += offset;
  if (pictureId != nullptr) *pictureId = id;
  if (state != nullptr) *state = carState;

  const int32_t loaded = MidView_IsGlPath() != 0
                             ? LoadGl(kind, id)
                             : LoadSoftware(*view, kind, id, MidView_GetObjectSlot(mapObject), fix, source, zoomFlag);
  if (loaded == 0) return -1;
  if (kind == kSecondCarKind && zoomFlag != 0) return 0;
  return DegreesPerStep() * step - 90;
}

void MidIcon_ResetState(void) {
  Cache() = CarCache{};
  midoverlay::ResetAlertBlink();
  midoverlay::ResetMarks();
  midoverlay::ResetCarTextures();
  midoverlay::ResetCarUploads();
  MidIcon_ResetSky();
}

}  // extern "C"
