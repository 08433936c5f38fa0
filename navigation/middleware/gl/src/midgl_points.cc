// The GL frame's point painter: see guidemid/midgl_points.h.
#include <cstddef>
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midcfg.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_points.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midrgb565.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_point_type.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_icon.h"
#include "guidemid/midview_utils.h"
#include "midgl_point_rules.h"

// The drawing engine reads the engine's point records as display records.
static_assert(sizeof(tagMEKLABELOBJECT) == sizeof(DisplayRecord));
static_assert(offsetof(tagMEKLABELOBJECT, anchorX) == offsetof(DisplayRecord, ScreenX));
static_assert(offsetof(tagMEKLABELOBJECT, anchorY) == offsetof(DisplayRecord, ScreenY));
static_assert(offsetof(tagMEKLABELOBJECT, textY) == offsetof(DisplayRecord, LabelStartY));
static_assert(offsetof(tagMEKLABELOBJECT, text) == offsetof(DisplayRecord, Text));

namespace {

using midgl::Between;

constexpr uint32_t kCityIcon = 0x04060001;
constexpr int32_t kCityIconsShown = 2;  // parameter 0x419
constexpr int32_t kCommonOnly = 1;  // parameter 0x420
constexpr int32_t kSingleIconKind = 9;
constexpr int32_t kTypePictureKind = 10;
constexpr uint32_t kTypePictureIds = 0x40000000;
constexpr uint32_t kTypeIdMask = 0x1FFFFFFF;
constexpr int32_t kAnySubNumber = -1;
constexpr int32_t kSettingSingleIcons = 30;
constexpr int32_t kSettingLargePoints = 31;
constexpr int32_t kShieldClassBias = 53;
constexpr uint32_t kEngineTextLift = 11;  // engine parameter: high 16 bits
constexpr int32_t kCityIconLevel = 4;     // the city icon shows above this level
constexpr int32_t kMapMode25D = 2;
constexpr int32_t kNameMode = 7;
constexpr int32_t kPlaceMode = 57;
constexpr int32_t kPlaceModeLists = 10;
constexpr uint16_t kIconKey = (153 >> 3) << 11 | (255 >> 2) << 5 | (187 >> 3);

// Label colour classes.
constexpr int32_t kFirstCityClass = 98;
constexpr int32_t kCapitalClass = 67;
constexpr int32_t kWorldCapitalClass = 65;
constexpr int32_t kFirstPlaceClass = 108;
constexpr int32_t kOtherClass = 62;

const DisplayRecord* AsRecords(const tagMEKLABELOBJECT* points) {
  return reinterpret_cast<const DisplayRecord*>(points);
}

// Whether a point of summary type t gets no icon, shield or picture.
bool IconHidden(int32_t t, int32_t otherPoints) {
  if (otherPoints == kCommonOnly && Between(t, 10, 20)) return true;
  return (otherPoints == kCommonOnly || otherPoints == midgl::kHidden) && Between(t, 26, 60);
}

// Setting 31 off ends the icons at the first point of stored type 37-53.
int32_t IconEnd(const tagMEKLABELOBJECT* points, int32_t count) {
  if (MidView_GetSetting(kSettingLargePoints) != 0) return count;
  for (int32_t i = 0; i < count; ++i) {
    if (Between(points[i].type, 37, 53)) return i;
  }
  return count;
}

MidImage* CityIcon() {
  MidGlOverlayState* overlay = MidGL_Overlay();
  if (overlay->pointIcon == nullptr) {
    overlay->pointIcon = static_cast<MidImage*>(MidSys_Calloc(1, int32_t(sizeof(MidImage))));
    if (overlay->pointIcon == nullptr) return nullptr;
  }
  if (!midgl::HasPixels(overlay->pointIcon)) {
    MidImg_LoadIconImage(overlay->pointIcon, kCityIcon);
    MidImg_ReleaseDecoders();
  }
  return overlay->pointIcon;
}

// An engine picture of the point (kind, id), decoded with the key colour and
// queued at the point under the atlas id given.
void DrawEnginePicture(const tagMEKLABELOBJECT& point, int32_t kind, int32_t id, uint32_t atlasId, bool gated) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  if (MEK_GetBMPBuf(kind, id, kAnySubNumber, MidView_IsNight(), &size, &data) == 0 || data == nullptr ||
      size == 0 || size > uint32_t(INT32_MAX)) {
    return;
  }
  if (gated && MidView_GetSetting(kSettingSingleIcons) == 0) return;
  MidImage decoded{};
  if (MidImg_DecodeBmpJpeg(data, int32_t(size), kIconKey, 0, &decoded) == 1 && decoded.pixels != nullptr) {
    QRE_Draw2DIcon2(point.anchorX, point.anchorY, decoded.pixels, decoded.width, decoded.height, atlasId);
  }
  MidImg_ReleaseDecoders();
}

// A point of the POI types with neither an icon id nor a place on the merged
// sheet (the upper levels' points carry none) shows its type's picture, as
// the software frame draws it.
bool ShowsTypePicture(const tagMEKLABELOBJECT& point) {
  return point.picture <= 0 && point.type >= 0 && Between(MidView_SummaryType(point.type), 26, 60);
}

// The drawing engine keeps each picture of its icon atlas under the id it
// was queued with and uploads no other picture for that id. The engine hands
// a point a day or a night picture under the same icon id, so the atlas id
// carries the night flag: a day picture is not drawn by night.
uint32_t NightBit() { return uint32_t(MidView_IsNight() != 0) << 29; }

// A single icon (icon ids below 0x8000) as the atlas keeps it.
uint32_t SingleIconId(int16_t icon) { return NightBit() | uint32_t(icon); }

// Type pictures share the atlas with the single icons under ids of their own.
uint32_t TypePictureId(int32_t type) { return kTypePictureIds | NightBit() | (uint32_t(type) & kTypeIdMask); }

void DrawIcons(const tagMEKLABELOBJECT* points, int32_t count, int32_t end, int32_t otherPoints) {
  if (otherPoints != kCommonOnly && otherPoints != midgl::kHidden) QRE_Draw2DIconMerged(AsRecords(points), 0, count);
  for (int32_t i = 0; i < end; ++i) {
    const tagMEKLABELOBJECT& point = points[i];
    if (IconHidden(MidView_SummaryType(point.type), otherPoints)) continue;
    if (point.type == midgl::kUserMapType) continue;
    if (point.picture > 0) {
      DrawEnginePicture(point, kSingleIconKind, point.picture, SingleIconId(point.picture), true);
    } else if (ShowsTypePicture(point)) {
      DrawEnginePicture(point, kTypePictureKind, point.type, TypePictureId(point.type), false);
    }
  }
  QRE_Draw2DIconFlush();
}

// Road shields of types 90-97 (numbers in the shields' label grey) and the
// road sign pictures of type 61.
void DrawShieldsAndSigns(MidBitmap* frame, const tagMEKLABELOBJECT* points, int32_t end, int32_t otherPoints) {
  const int32_t slot = MidGL_LabelSizeSlot();
  for (int32_t i = 0; i < end; ++i) {
    const tagMEKLABELOBJECT& point = points[i];
    const int32_t t = MidView_SummaryType(point.type);
    if (IconHidden(t, otherPoints)) continue;
    if (point.type == midgl::kUserMapType) {
      MidView_DrawRoadSign(&point, frame);
      continue;
    }
    if (!Between(t, 90, 97)) continue;
    MidOverlay_RoadShield(frame, char(t), point.anchorX, point.anchorY, point.text,
                          int32_t(strnlen(point.text, sizeof point.text)), MidView_GetWidth(t + kShieldClassBias, slot),
                          MidRgb565_Pack(kMidShieldTextRgb));
  }
}

// The city icon above each city name, mirrored about the point from the
// name's start.
void DrawCityIcons(const tagMEKLABELOBJECT* points, const MidGlLabelLists& lists) {
  if (MidView_ParamWord(midgl::kParamCityPoints) != kCityIconsShown || MidView_ParamWord(midgl::kParamMapMode) == kMapMode25D ||
      MidView_ParamWord(midgl::kParamLevel) <= kCityIconLevel) {
    return;
  }
  const MidImage* icon = MidGL_Overlay()->pointIcon;
  if (!midgl::HasPixels(icon)) return;
  const int32_t lift = int32_t(uint32_t(MEK_GetParam(kEngineTextLift)) >> 16);
  for (int32_t list = 0; list < kMidGlCityLabelLists; ++list) {
    const MidGlIndexList& names = lists.lists[list];
    for (int32_t k = 0; k < names.filled; ++k) {
      const tagMEKLABELOBJECT& point = points[names.indexes[k]];
      MidIcon_Draw(icon, point.anchorX, 2 * point.anchorY - icon->height / 2 - point.textY + lift, icon->width,
                   icon->height, 0, 0);
    }
  }
}

void DrawList(const tagMEKLABELOBJECT* points, const MidGlIndexList& list, int32_t colourClass, int32_t mode) {
  if (list.filled <= 0) return;
  QRE_SetFontColor(MidView_GetColor(colourClass, 0), MidView_GetColor(colourClass, 1));
  QRE_Draw2DStringES2(AsRecords(points), list.indexes, list.filled, MidGL_LabelSizes()->fonts, mode);
}

void DrawLabels(const tagMEKLABELOBJECT* points, const MidGlLabelLists& lists) {
  const MidViewFrameState* state = MidView_FrameState();
  const bool threeDData = MidGL_FrameObjects()->threeDData == 1;
  const bool worldDrawing = state != nullptr && state->worldDrawing == 1;
  const bool citiesSkipped =
      MidCfg_IsProductVariant() != 0 && MidView_ParamWord(midgl::kParamMapMode) == kMapMode25D && threeDData;
  if (!citiesSkipped) {
    for (int32_t i = 0; i < kMidGlCityLabelLists; ++i) {
      int32_t colourClass = kFirstCityClass + i;
      if (i == kMidGlCityLabelLists - 1) colourClass = worldDrawing ? kWorldCapitalClass : kCapitalClass;
      DrawList(points, lists.lists[i], colourClass, kNameMode);
    }
  }
  for (int32_t j = 0; j < kMidGlPlaceLabelLists; ++j) {
    DrawList(points, lists.lists[kMidGlCityLabelLists + j], kFirstPlaceClass + j,
             j < kPlaceModeLists ? kPlaceMode : kNameMode);
  }
  DrawList(points, lists.lists[kMidGlOtherLabelList], kOtherClass, kNameMode);
}

}  // namespace

extern "C" {

void MidGL_DrawPoints(MidBitmap* frame, const tagMEKLABELOBJECT* points, int32_t count) {
  const int32_t cityPoints = MidView_ParamWord(midgl::kParamCityPoints);
  const int32_t otherPoints = MidView_ParamWord(midgl::kParamOtherPoints);
  if (cityPoints == kCityIconsShown && !midgl::HasPixels(MidGL_Overlay()->pointIcon)) CityIcon();
  if (points == nullptr || count <= 0) return;
  const int32_t end = IconEnd(points, count);
  if (cityPoints != midgl::kHidden || otherPoints != midgl::kHidden) DrawIcons(points, count, end, otherPoints);
  DrawShieldsAndSigns(frame, points, end, otherPoints);
  static MidGlLabelLists lists;
  MidGL_SortPointLabels(points, count, &lists, MidGL_WorkMemory());
  MidGL_FillLabelSizes(MidGL_LabelSizes());
  DrawCityIcons(points, lists);
  DrawLabels(points, lists);
}

}  // extern "C"
