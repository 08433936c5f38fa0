// Where the car sits on the screen: the car points of the map modes kept in
// the view settings (from the configured layout points, or all at the main
// one), the free camera, and the point placed for each frame.
#include "exportguard/export_guard.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midview.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "view_params.h"

using namespace viewparams;

namespace {

constexpr int32_t kLayoutPoints = 4;
constexpr MidParamId kLayoutPointIds[kLayoutPoints] = {0x300, 0x301, 0x302, 0x306};
constexpr int32_t kMapModes = 3;

constexpr MidParamId kLayoutSet = 0x0;
constexpr MidParamId kRouteScreen = 0x101;       // the screen of the route frames
constexpr MidParamId kCameraPresets = 0x40a;     // not 0: the car stays at the first inset point
constexpr MidParamId kGuidePostsShown = 0x40d;  // 1: guide posts are shown
constexpr int32_t kRouteFrameClass = 2;
constexpr int32_t kRouteFrameClass6 = 6;
constexpr int32_t kModelDemo = 1;
constexpr float kLookAheadStretch = 4.0f / 3.0f;

// The ratio table holds four floats a point: x on set 0's screen, on set
// 1's, y on set 0's, on set 1's.
constexpr int32_t kRatiosPerPoint = 4;

void ReadPoint(MidParamId id, int32_t* x, int32_t* y) {
  int32_t point[2] = {};
  QZMID_GetParam(id, point);
  *x = point[0];
  *y = point[1];
}

// The car points of layout point k in map modes 0, 1 and 2: as configured,
// then lower on the screen in the modes that look ahead.
void SetModePoints(int32_t k, int32_t x, int32_t y) {
  MidView_SetSettingPair(3 * k, x, y);
  MidView_SetSettingPair(3 * k + 1, x, int32_t(uint32_t(y) * 4 / 3));
  MidView_SetSettingPair(3 * k + 2, x, int32_t(double(float(y) * 0.75f) * 2.0));
}

int32_t Stretch(int32_t y) { return int32_t(float(y) * kLookAheadStretch); }

// Ratio point 1-3 for placement kinds 0-2, the main car point (0) otherwise.
int32_t RatioPoint(int32_t kind) { return kind >= kMidCarAtFirstInset && kind <= kMidCarAtJunction ? kind + 1 : 0; }

int32_t PlacementKind(const MidViewState& view, tagMEKMAPOBJECT* object) {
  int32_t presets, postsShown;
  Read(kCameraPresets, &presets);
  Read(kGuidePostsShown, &postsShown);
  if (presets != 0) return kMidCarAtFirstInset;
  if (MidView_GetObjectSlot(object) == kMidViewBrowsed) return kMidCarAtCentre;
  if (view.zoomViewShown != 0) return kMidCarAtFirstInset;
  const MidViewHostState& host = view.host;
  if (host.guidePostCount > 0 && postsShown == 1 && host.guidePostBlock == 0) return kMidCarAtGuidePosts;
  if (host.junctionPictureSource != 0) return kMidCarAtJunction;
  return kMidCarAtMainPoint;
}

}  // namespace

extern "C" {

int QZMID_SetCarPosition(int mode) try {
  if (mode == 0) {
    for (int32_t k = 0; k < kLayoutPoints; ++k) {
      int32_t x, y;
      ReadPoint(kLayoutPointIds[k], &x, &y);
      SetModePoints(k, x, y);
    }
  } else if (mode == 1) {
    int32_t x, y;
    ReadPoint(kLayoutPointIds[0], &x, &y);
    for (int32_t pair = 0; pair < kLayoutPoints * kMapModes; ++pair) MidView_SetSettingPair(pair, x, y);
  }
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int32_t QZMID_SetFreeCamera(int32_t on) try {
  int32_t x, y;
  ReadPoint(kLayoutPointIds[0], &x, &y);
  const bool free = on == 1;
  MEK_SetParam(kEngineFreeCamera, free ? 1 : 0);
  if (free) {
    for (int32_t mode = 0; mode < kMapModes; ++mode) MidView_SetSettingPair(mode, x, y);
  } else {
    SetModePoints(0, x, y);
  }
  return kDone;
} EXPORT_GUARD(kEngineFailed)

void MidView_GetCarScreenPoint(int32_t* point, tagMEKMAPOBJECT* object, int32_t mapMode, const int32_t* rect,
                               int32_t kind) {
  point[0] = point[1] = 0;
  if (MidView_Current() == nullptr || rect == nullptr) return;
  const int64_t left = rect[0], top = rect[1];
  const int64_t width = int64_t(rect[2]) + 1 - left, height = int64_t(rect[3]) + 1 - top;
  int32_t x, y;
  if (kind == kMidCarAtCentre) {
    x = int32_t(left + width / 2);
    y = int32_t(top + height / 2);
  } else {
    int32_t layoutSet;
    Read(kLayoutSet, &layoutSet);
    const int32_t set = layoutSet == 0 ? 0 : 1;
    const float* ratios = MidView_GetScreenRatios() + RatioPoint(kind) * kRatiosPerPoint;
    x = int32_t(float(width) * ratios[set] + float(left));
    y = int32_t(float(height) * ratios[2 + set] + float(top));
  }
  if (mapMode == kThreeD && kind == kMidCarAtCentre) {
    tagMEKMAPOBJECTINFO info{};
    MEK_GetMapObjectInfo(object != nullptr ? object : MEK_GetMainMapObject(), &info);
    y += info.horizonWord / 2;
  } else if ((mapMode == kHeadingUp || mapMode == kThreeD) && kind != kMidCarAtCentre) {
    y = Stretch(y);
  }
  point[0] = x;
  point[1] = y;
}

void MidView_ApplyCarPoint(tagMEKMAPOBJECT* object) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  if (object == nullptr) object = MEK_GetMainMapObject();
  const bool routeFrame = view->frameClass == kRouteFrameClass || view->frameClass == kRouteFrameClass6;
  int32_t rect[4] = {};
  QZMID_GetParam(routeFrame ? kRouteScreen : kMainScreen, rect);
  int32_t mapMode;
  Read(kMapMode, &mapMode);
  int32_t point[2];
  MidView_GetCarScreenPoint(point, object, mapMode, rect, PlacementKind(*view, object));
  if (view->demoKind == kModelDemo) point[1] += MidDemo_GetVerticalOffset();
  // x in the low half, y in the high half; a negative x does not reach y.
  const uint32_t packed = (uint32_t(point[1]) << 16) | (uint32_t(point[0]) & 0xFFFFu);
  MEK_SetMapViewParam(kEngineCarPoint, int32_t(packed), object);
}

}  // extern "C"
