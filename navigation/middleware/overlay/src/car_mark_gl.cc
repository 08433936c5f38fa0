// The car mark of the GL ES frame: the 3D car at the car's world point
// (mode 0) or the car picture as a rotated cache texture (mode 1).
#include <cstdint>

#include "draw3d/qre.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "overlay_resets.h"

namespace {

// Draws the car for the GL frame as the engine's 3D model or as a turned picture. The heading
// becomes a picture step, MidIcon_SelectCarMark turns the step into a picture and an angle, and
// the mode then picks the way of drawing. Selection may leave a picture in the shared decoder, so
// the 3D way drops it itself, while the picture way hands it to the upload.
constexpr int32_t kSettingCarShown = 11;
constexpr MidParamId kParamViewKind = 0x1105;
constexpr int32_t kBusView = 2;
constexpr MidParamId kParamPointMarks = 0xa00;
constexpr MidParamId kParamRotation = 0x401;
constexpr uint32_t kEngineHeadingSteps = 39;
constexpr uint32_t kParamCarFix = 3;  // the drawing engine's GPS-fix flag of the car mark
constexpr int32_t kCarSlot = 1;
constexpr int32_t kUploadCar = 0;
constexpr int32_t kTexturesReady = 1;
constexpr int32_t kQuarterTurn = 90;
constexpr int32_t kFullTurn = 360;

int32_t& TextureReady() {
  static int32_t ready = -1;
  return ready;
}

// Adds one turn at most, so it brings -360 to -1 into range and leaves values of 360 and above as
// they are.
int32_t WithinTurn(int32_t degrees) { return degrees < 0 ? degrees + kFullTurn : degrees; }

void DrawCar3D(tagMEKMAPOBJECT* mapObject, int32_t mapX, int32_t mapY, int32_t heading, int32_t pictureAngle,
               int32_t texture) {
  float world[3] = {};
  // The conversion comes first, so a point without a world position leaves the engine's fix flag
  // untouched.
  if (MEK_TransfTo3dWor(mapX, mapY, &world[0], &world[1], &world[2], mapObject) == 0) return;
  const int32_t marks = MidView_ParamWord(kParamPointMarks);
  tagQGPSINFO gps{};
  QZMID_GetGpsInfo(&gps);
  const int32_t rotation = MidView_ParamWord(kParamRotation);
  QRE_SetParam(kParamCarFix, gps.valid == 1 ? 1 : 0);
  // Wrapped after each subtraction, as one wrap adds a single turn: picture angle 0 gives -90,
  // then 270; a map rotation of 300 gives -30, then 330.
  const int32_t angle = WithinTurn(WithinTurn(pictureAngle - kQuarterTurn) - rotation);
  // Turns the heading back by 90 degrees and keeps it from going negative: 30 gives 300, 90 gives
  // 0.
  const int32_t carHeading = heading < kQuarterTurn ? heading - kQuarterTurn + kFullTurn : heading - kQuarterTurn;
  QRE_DrawCarMarkES3D(world, texture, float(carHeading), marks & 0xFF, float(angle), 1.0f);
}

void DrawCarPicture(uint32_t pictureId, int32_t x, int32_t y, int32_t pictureAngle) {
  if (TextureReady() != kTexturesReady) {
    const int32_t last = int32_t(pictureId) + int32_t(MEK_GetParam(kEngineHeadingSteps)) - 1;
    // For the car kind the upload uses just the decoded picture; the id range and position matter
    // to the centre and sky kinds.
    MidTex_UploadDecoded(int32_t(pictureId), int32_t(pictureId), last, 0, x, y, MidImg_GetDecodedWidth(),
                         MidImg_GetDecodedHeight(), kUploadCar);
  }
  QRE_DrawRotateCasheTex2D(kCarSlot, x, y, float(pictureAngle));
}

}  // namespace

namespace midoverlay {

// Part of MidIcon_ResetState; with -1 the next DrawCarPicture goes through the upload.
void ResetCarTextures() { TextureReady() = -1; }

}  // namespace midoverlay

extern "C" {

// Returns the setting's value when that is not 1, otherwise the selected angle, even if nothing is
// drawn.
int32_t MidView_DrawCarMarkGl(tagMEKMAPOBJECT* mapObject, int32_t screenPoint, int32_t mapX, int32_t mapY,
                              int32_t heading, int32_t kind, int32_t mode) {
  const int32_t shown = MidView_GetSetting(kSettingCarShown);
  if (shown != 1) return shown;
  uint32_t pictureId = 0;
  int32_t texture = 0;
  const int32_t step = MEK_GetCarId(heading, mapObject);
  const int32_t pictureAngle = MidIcon_SelectCarMark(mapObject, kind, step, &pictureId, &texture);
  if (MidView_Current() == nullptr || MidView_ParamWord(kParamViewKind) == kBusView) return pictureAngle;
  if (mode == 0) {
    DrawCar3D(mapObject, mapX, mapY, heading, pictureAngle, texture);
    MidImg_ResetDecoded();  // the 3D car is the drawing engine's model, not the picture
  } else if (mode == 1) {
    // The point packs x in the low half and y in the high half: 0x00C80064 is x 100, y 200. The
    // int16_t casts bring back the sign, so a half of 0xFFFF reads as -1 and the picture is
    // skipped.
    const int32_t x = int16_t(screenPoint & 0xFFFF);
    const int32_t y = int16_t(uint32_t(screenPoint) >> 16);
    if (x >= 0 && y >= 0) DrawCarPicture(pictureId, x, y, pictureAngle);
  }
  return pictureAngle;
}

}  // extern "C"
