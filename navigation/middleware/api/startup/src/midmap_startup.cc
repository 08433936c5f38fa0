// The map part's start-up, its clean-up and the creation of the host's map
// view over the frame bitmap.
#include "guidemid/midmap_startup.h"

#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midcanvas.h"
#include "guidemid/midcfg.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_scene.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midparam.h"
#include "guidemid/midraster.h"
#include "guidemid/midtheme_state.h"
#include "guidemid/midview.h"
#include "guidemid/midview_hostviews.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_pixels.h"
#include "guidemid/midview_screen.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"

namespace {

constexpr int32_t kNoMemory = 2;
constexpr int32_t kThemeFailed = 3;
constexpr MidParamId kParamLayoutSet = 0;
constexpr MidParamId kParamThemeReady = 0x417;
constexpr MidParamId kParamDayNightMode = 0x500;
constexpr MidParamId kParamDayStyle = 0x501;
constexpr MidParamId kParamNightStyle = 0x502;
constexpr MidParamId kParamTextureLevel = 0x409;
constexpr const char* kThemeFile = "Theme50.dat";
constexpr const char* kThemeFile3D = "Theme50_3d.dat";
constexpr uint32_t kEngineFontWidths = 13;
constexpr uint32_t kEngineDrawing = 7;
constexpr uint32_t kDrawTextures = 12;
constexpr int32_t kSafetyAlertKinds = 1;
constexpr int32_t kSafetyAlertKindsValue = 3;

// Settings the start-up gives their first values.
struct SettingValue {
  int32_t id;
  int32_t value;
};
constexpr SettingValue kSettingsBeforeSafety[] = {{0x2e, 0}, {0x34, 15}, {0x35, 15}, {0x20, 1}};
constexpr SettingValue kSettingsAfterSafety[] = {{0x12, 0}, {0x3a, 1}};

// The style set of the day/night mode: the day set, the night set, or the
// one the sun at the car chooses (automatic).
int32_t ChooseStyleSet(int32_t mode) {
  bool night = mode == kMidNight;
  if (mode != kMidDay && mode != kMidNight) {
    int32_t isNight = 0;
    MidTheme_IsNightNow(&isNight);
    night = isNight == 1;
  }
  return static_cast<int16_t>(MidView_ParamWord(night ? kParamNightStyle : kParamDayStyle));
}

// Steps of the start-up with their failure codes.
int32_t StartView(bool gl) {
  if (MidView_Init(MidCfg_GetResPath()) != 1) return kNoMemory;
  MidMap_StartPositioning();
  if (MidTheme_Create() != 1) return kNoMemory;
  if (MidTheme_Load(MidCfg_GetResPath(), gl ? kThemeFile3D : kThemeFile) == 0) return kThemeFailed;
  const int32_t mode = MidView_ParamWord(kParamDayNightMode);
  if (MidView_ApplyDayNightMode(ChooseStyleSet(mode), mode) == 0) return kThemeFailed;
  if (MidView_LayoutScreen(MidView_ParamWord(kParamLayoutSet)) == 0) return kThemeFailed;
  return 0;
}

void DestroyMapObject(tagMEKMAPOBJECT** object) {
  if (*object != nullptr) MEK_DestroyMapObject(*object);
  *object = nullptr;
}

// The engine objects the view holds, each handle cleared after it.
void ReleaseEngineObjects(MidViewState* view) {
  MEK_FreeMapViewObject(&view->routeOverview);
  MEK_FreeMapViewObject(&view->routeOverview6);
  MEK_FreeMapViewObject(&view->junctionOverview);
  DestroyMapObject(&view->frame.busMapObject);  // class 8
  tagMEKPATHOBJECT& path = view->routeEventPath;
  // Any list of the path may own memory: one with lines but no icons is freed too.
  if (path.iconCount > 0 || path.lineCount > 0 || path.line3DCount > 0) MEK_FreePathObject(&path);
  std::memset(static_cast<void*>(&path), 0, sizeof path);
  MEK_FreeMapViewObject(&view->trafficOverview);
  MEK_FreeMapViewObject(&view->overview10);
}

}  // namespace

extern "C" {

int32_t QZMIDMap_Startup(void) {
  MidView_ChooseGlPath();
  const bool gl = MidView_IsGlPath() != 0;
  const int32_t zero = 0;
  MidParam_Set(kParamThemeReady, &zero);
  MidView_FillUnitTable();
  const int32_t result = StartView(gl);
  if (result != 0) return result;
  MidView_ApplyFontSizes();
  if (!gl) {
    MidRaster_AllocLineBuffer();
    MidCanvas_Create();
  }
  MEK_SetParam(kEngineFontWidths, 1);
  for (const SettingValue& s : kSettingsBeforeSafety) MidView_SetSetting(s.id, s.value);
  MidSafe_SetSystemParam(kSafetyAlertKinds, kSafetyAlertKindsValue);
  for (const SettingValue& s : kSettingsAfterSafety) MidView_SetSetting(s.id, s.value);
  MidView_ComputeScreenRatios();
  QRE_SetParam(kDrawTextures, MidView_ParamWord(kParamTextureLevel) > 0 ? 1 : 0);
  return 0;
}

// QZMID_CreateView hands on one host value and the frame bitmap: the view
// keeps no host handle, GL flag copy or extra value, which no caller has and
// nothing reads.
int32_t MidMap_CreateView(int32_t hostValue, MidBitmap* frame) {
  MidGL_SceneWords()->sceneFlag = hostValue;  // the host's word: the 3D city scene on (non-zero) or off
  MidViewState* view = MidView_Current();
  if (view != nullptr) view->frameBitmap = frame;
  MEK_SetParam(kEngineDrawing, 1);
  if (MidView_IsGlPath()) {
    MidGL_ApplyStyles();
    MidGL_Send2DAreaStyles();
    MidGL_Send2DLineStyles();
    MidGL_InitGLES();
    const MidImage* lanes = MidView_GetImage(kMidViewImageLaneSheet);
    if (lanes != nullptr) {
      QRE_InitLaneMarkTexture(lanes->pixels, lanes->alpha, lanes->pixelSize, lanes->alphaSize, lanes->width,
                              lanes->height);
    }
  }
  return 1;
}

void MidMap_Cleanup(void) {
  const bool gl = MidView_IsGlPath() != 0;
  MidView_FreeZoomViewCopy();
  MidView_FreePathViewCopy();
  MidView_ClosePack();
  MidView_FreeImages();
  MidIcon_ResetGauge();
  MidView_ReleaseJourneyOverview();
  MidImg_Cleanup();
  MidView_FreeImageSlot(kMidViewImageSlots);
  MidTheme_Free();
  if (!gl) {
    MidRaster_FreeLineBuffer();
    MidCanvas_Destroy();
  }
  MidViewState* view = MidView_Current();
  if (view != nullptr) {
    if (gl) MidMap_UnloadMergedIcon();
    MidView_ReleaseInit();
    ReleaseEngineObjects(view);
  }
  MidView_Close();
  MidGL_State()->engineReady = 0;
  *MidGL_SceneWords() = MidGlSceneWords{};
  MidView_ClearStartupState();
}

}  // extern "C"
