// The car mark drawn: on the GL path a rotated cache texture (slot 1 for the
// car, 2 for the second car mark) uploaded only when the picture changes; on
// the software path the view's car picture blitted centred on the car,
// through a rotated copy when the angle is not a whole turn.
#include <cstdint>

#include "draw3d/qre.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "overlay_resets.h"
#include "overlay_words.h"
#include "turned_picture.h"

namespace midoverlay {

void DrawTurnedCentred(const MidImage* image, int32_t x, int32_t y, int32_t angle) {
  if (image == nullptr || image->pixels == nullptr) return;
  if (angle % 360 == 0) {
    MidIcon_Draw(image, x - image->width / 2, y - image->height / 2, image->width, image->height, 0, 0);
    return;
  }
  MidImage* turned = MidImg_NewRotated(image, angle);
  if (turned == nullptr) return;
  MidIcon_Draw(turned, x - turned->width / 2, y - turned->height / 2, turned->width, turned->height, 0, 0);
  MidImg_Destroy(turned);
  MidSys_Free(turned);
}

}  // namespace midoverlay

namespace {

using midoverlay::DrawTurnedCentred;
using midoverlay::kMode3D;
using midoverlay::kModeHeadingUp;
using midoverlay::kParamPositionSource;

constexpr uint32_t kEngineCarModel = 85;  // the engine draws a 3D car model
constexpr int32_t kCarSlot = 1;
constexpr int32_t kSecondCarSlot = 2;
constexpr int32_t kSkySlot = 4;
constexpr int32_t kCentreSlot = 3;
constexpr int32_t kSecondPictureScale = 3;  // scale levels above it
constexpr int32_t kRecentreSlot = 1;        // the car position slot the map returns to
constexpr int32_t kMoveToMapPoint = 1;
constexpr int32_t kFollowCar = 2;

enum UploadKind : int32_t { kUploadCar = 0, kUploadCentre = 1, kUploadSky = 2, kUploadSecondCar = 3 };

// The ids uploaded into cache slots 1 and 2 (-1: none yet).
uint32_t& UploadedId(int32_t kind) {
  static uint32_t ids[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  return ids[kind == 1 ? 1 : 0];
}

tagMEKMAPOBJECTINFO InfoOf(tagMEKMAPOBJECT* mapObject) {
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(mapObject != nullptr ? mapObject : MEK_GetMainMapObject(), &info);
  return info;
}

// The GL car: the picture of the id is loaded and uploaded when the id is
// not the slot's (loaded here, as the decoder may hold another mark's
// picture after a refused upload); on the 3D map the car of kind 0 above the
// horizon (by a quarter of the picture) is neither drawn nor kept, so the
// next call tests again.
void DrawCarGl(int32_t kind, uint32_t id, int32_t angle, int32_t x, int32_t y, bool horizonTest, int32_t horizon) {
  const int32_t slot = kind == 1 ? kSecondCarSlot : kCarSlot;
  if (id != UploadedId(kind)) {
    MidImg_ResetDecoded();
    if (MidImg_LoadPackPicture(id) == 0) return;
    if (horizonTest && y < horizon + MidImg_GetDecodedHeight() / 4) {
      MidImg_ResetDecoded();
      return;
    }
    // A picture the engine could not take is loaded and offered again next time.
    if (MidTex_UploadDecoded(0, 0, 0, 0, 0, 0, 0, 0, kind == 1 ? kUploadSecondCar : kUploadCar) == 1) {
      UploadedId(kind) = id;
    }
  }
  QRE_DrawRotateCasheTex2D(slot, x, y, float(angle));
}

// After a map rotation the main map, unless browsed, is brought back onto
// the car of the second position slot, whose heading then gives the car
// picture.
void RecentreAfterRotation(tagMEKMAPOBJECT* mapObject, int32_t* carIndex) {
  if (MidView_GetObjectSlot(mapObject) != kMidViewFollowsCar || MidView_TakeRotationChanged() == 0) return;
  const tagMEKLOCINFO& car = MidView_Current()->carSlots[kRecentreSlot];
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MEK_MoveMap(main, kMoveToMapPoint, car.x, car.y);
  *carIndex = MEK_GetCarId(car.heading, main);
  MEK_MoveMap(main, kFollowCar, 0, 0);
}

void DrawCar(tagMEKMAPOBJECT* mapObject, int32_t kind, int32_t carIndex, int32_t x, int32_t y, bool threeD) {
  if (x < 0 || y < 0 || MidView_Current() == nullptr) return;
  if (threeD && kind == 0 && MEK_GetParam(kEngineCarModel) != 0) return;
  RecentreAfterRotation(mapObject, &carIndex);
  uint32_t id = 0;
  const int32_t angle = MidIcon_SelectCarMark(mapObject, kind, carIndex, &id, nullptr);
  if (angle == -1) return;
  const tagMEKMAPOBJECTINFO info = InfoOf(mapObject);
  if (MidView_IsGlPath() != 0) {
    DrawCarGl(kind, id, angle, x, y, threeD && kind == 0, info.horizonWord);
    return;
  }
  const MidViewState* view = MidView_Current();
  MidImage* car = MidView_GetImage(kMidImageCar);
  if (threeD) {
    if (kind == 0 && car != nullptr && y < info.horizonWord + car->height / 4) return;
    DrawTurnedCentred(car, x, y, angle);
    return;
  }
  tagQGPSINFO gps{};
  QZMID_GetGpsInfo(&gps);
  if (kind == 0 && view->mapMode == kModeHeadingUp && view->scaleLevel > kSecondPictureScale &&
      MidIcon_UsesSecondCarPicture(kind, view->mapMode, MidView_GetObjectSlot(mapObject), gps.valid == 1 ? 1 : 0,
                                   MidView_ParamWord(kParamPositionSource)) != 0) {
    DrawTurnedCentred(MidView_GetImage(kMidImageSecondCar), x, y, 0);
    return;
  }
  DrawTurnedCentred(car, x, y, angle);
}

}  // namespace

namespace midoverlay {

void ResetCarUploads() { UploadedId(0) = UploadedId(1) = 0xFFFFFFFFu; }

}  // namespace midoverlay

extern "C" {

int32_t MidTex_UploadDecoded(int32_t value, int32_t rangeStart, int32_t rangeEnd, int32_t word, int32_t x,
                             int32_t y, int32_t width, int32_t height, int32_t kind) {
  if (MidView_IsGlPath() == 0) return 0;
  uint16_t* pixels = MidImg_GetDecodedPixels();
  if (pixels == nullptr) return 0;
  const int32_t slot = kind == kUploadCentre ? kCentreSlot
                       : kind == kUploadSky  ? kSkySlot
                       : kind == kUploadSecondCar ? kSecondCarSlot
                                                  : kCarSlot;
  const int32_t uploaded = QRE_UpdataCasheTex(slot, pixels, MidImg_GetDecodedAlpha(), MidImg_GetDecodedSize(),
                                              MidImg_GetDecodedAlphaSize(), MidImg_GetDecodedWidth(),
                                              MidImg_GetDecodedHeight());
  if (kind == kUploadCentre) QRE_DrawCrossMark2D(value, rangeStart, rangeEnd, word, x, y);
  if (kind == kUploadSky) QRE_DrawSky25D(x, y, width, height);
  MidImg_ResetDecoded();
  return uploaded;
}

void MidIcon_DrawCar2D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t carIndex, int32_t x,
                       int32_t y) {
  DrawCar(mapObject, kind, carIndex, x, y, false);
}

void MidIcon_DrawCar3D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t carIndex, int32_t x,
                       int32_t y) {
  DrawCar(mapObject, kind, carIndex, x, y, true);
}

}  // extern "C"
