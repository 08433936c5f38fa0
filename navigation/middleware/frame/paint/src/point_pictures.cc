// The point pictures: see guidemid/midpaint_points.h.
#include <cstring>

#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midraster.h"
#include "guidemid/midrgb565.h"
#include "guidemid/midview.h"
#include "guidemid/midview_point_type.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine_icon.h"
#include "paint_common.h"
#include "point_shield.h"

namespace {

using namespace midpaint;

constexpr uint32_t kShieldIcon = 0x04060001;
constexpr int32_t kLogoPictures = 10;   // engine picture kinds
constexpr int32_t kMarkPictures = 9;
constexpr int32_t kAnySubNumber = -1;
constexpr int32_t kUserMapType = 61;
constexpr int32_t kSettingSecondFirst = 30;
constexpr int32_t kSettingPicturesDrawn = 38;
constexpr uint32_t kWrappedLabels = 0x22;  // engine parameter
constexpr int32_t kFirstShieldType = 90;
constexpr int32_t kLastShieldType = 97;
constexpr int32_t kShieldClassBias = 53;  // a shield type's palette class

struct EnginePicture {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  bool Exists() const { return data != nullptr && size > 0; }
};

EnginePicture Picture(int32_t kind, int32_t index) {
  EnginePicture picture;
  if (MEK_GetBMPBuf(kind, index, kAnySubNumber, MidView_IsNight(), &picture.size, &picture.data) == 0) return {};
  return picture;
}

bool PictureHidden(int32_t t, int32_t cityPoints, int32_t otherPoints) {
  if (otherPoints == 3 && cityPoints == 3) return true;
  if (otherPoints == 1 && (Between(t, 10, 20) || Between(t, 26, 60))) return true;
  return otherPoints == 3 && Between(t, 26, 60);
}

// Decodes the picture (the key colour transparent) and blits it centred on
// x, its bottom on y in map mode 2, else centred on y.
void DrawPicture(const EnginePicture& picture, int32_t id, const tagMEKLABELOBJECT& point, bool threeD) {
  const uint16_t key = MidRaster_PackRgb565(153, 255, 187);
  if (picture.size > uint32_t(INT32_MAX) ||
      MidImg_DecodeImage(picture.data, int32_t(picture.size), key, id, nullptr) == 0) {
    MidImg_ReleaseDecoders();
    return;
  }
  const int32_t w = MidImg_GetDecodedWidth();
  const int32_t h = MidImg_GetDecodedHeight();
  MidImg_BlitPixels(point.anchorX - w / 2, threeD ? point.anchorY - h : point.anchorY - h / 2, w, h, 0, 0,
                    kMidBlitModeDraw);
  MidImg_ReleaseDecoders();
}

// A point of summary type 90-97 without pictures: the road shield of its
// kind ('Z' to 'a') with its name in the shields' text colour, in the width
// of the shield's class. The
// class is the summary type's + 53: a negative record type names no class.
void DrawRoadShield(MidBitmap* target, const tagMEKLABELOBJECT& point) {
  const int32_t t = MidView_SummaryType(point.type);
  if (!Between(t, kFirstShieldType, kLastShieldType)) return;
  const int32_t length = int32_t(strnlen(point.text, sizeof point.text));
  MidOverlay_RoadShield(target, char(t), point.anchorX, point.anchorY, point.text, length,
                        MidView_GetWidth(t + kShieldClassBias, kSlotInner), MidRgb565_Pack(kMidShieldTextRgb));
}

}  // namespace

namespace midpaint {

MidImage& ShieldImage() {
  static MidImage shield{};
  return shield;
}

}  // namespace midpaint

extern "C" {

void MidPaint_Points(MidBitmap* target, const tagMEKLABELOBJECT* points, int32_t count) {
  const int32_t cityPoints = Param(kParamCityPoints);
  const int32_t otherPoints = Param(kParamOtherPoints);
  MidImage& shield = ShieldImage();
  if (cityPoints == kShieldsShown && (shield.width == 0 || shield.height == 0)) {
    MidImg_LoadIconImage(&shield, kShieldIcon);
    MidImg_ReleaseDecoders();
  }
  if (points == nullptr || count < 1) return;
  const int32_t largePoints = MidView_GetSetting(kSettingLargePoints);
  const bool secondFirst = MidView_GetSetting(kSettingSecondFirst) != 0;
  MidView_SetSetting(kSettingPicturesDrawn, 0);
  const bool threeD = Param(kParamMapMode) == kMapModeThreeD;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKLABELOBJECT& point = points[i];
    // Setting 31 off ends the pictures at the first point of types 37-53.
    if (largePoints == 0 && Between(point.type, 37, 53)) break;
    if (PictureHidden(MidView_SummaryType(point.type), cityPoints, otherPoints)) continue;
    if (point.type == kUserMapType) {
      MidView_DrawRoadSign(&point, target);
      continue;
    }
    const EnginePicture main = Picture(kLogoPictures, point.type);
    const EnginePicture second = point.picture > 0 ? Picture(kMarkPictures, point.picture) : EnginePicture{};
    if (secondFirst && second.Exists()) {
      DrawPicture(second, point.picture, point, threeD);
    } else if (main.Exists()) {
      DrawPicture(main, point.type, point, threeD);
    } else if (!second.Exists()) {
      DrawRoadShield(target, point);
    }
  }
  if (MEK_GetParam(kWrappedLabels) == 1) {
    MidPaint_PointLabelsWrapped(target, points, count);
  } else {
    MidPaint_PointLabels(target, points, count);
  }
}

}  // extern "C"
