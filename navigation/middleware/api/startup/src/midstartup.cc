// The start-up chain, the clean-up and the host view's drawing engine.

#include <sys/stat.h>

#include <new>
#include <string>

#include "exportguard/export_guard.h"
#include "guidemid/midarea.h"
#include "guidemid/midbus.h"
#include "guidemid/midcategory.h"
#include "guidemid/midcfg.h"
#include "guidemid/middealer.h"
#include "guidemid/middemo.h"
#include "guidemid/middetour.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_compose.h"
#include "guidemid/midguide.h"
#include "guidemid/midicon.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc.h"
#include "guidemid/midlog.h"
#include "guidemid/midmap_startup.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midpoi_net.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midpriority_category.h"
#include "guidemid/midprobe.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midsearch_lifecycle.h"
#include "guidemid/midstartup.h"
#include "guidemid/midtmc.h"
#include "guidemid/midtour.h"
#include "guidemid/midugc.h"
#include "guidemid/midtrack.h"
#include "guidemid/midview.h"
#include "guidemid/midview_overlay_reset.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_rtic.h"

namespace {

constexpr int32_t kStartupFailed = 1;
constexpr int32_t kStartupNoMemory = 2;
constexpr int32_t kViewFailed = 3;
constexpr int32_t kTrafficOn = 1;
constexpr int32_t kMapViewCreated = 1;
constexpr int32_t kFontCleaned = 1;
constexpr int32_t kTextureSet = 1;

int32_t g_started = 0;

// The engine starts on any folder, even a missing one, and then holds no
// map: a map data folder that is not there fails the start-up instead.
bool IsFolder(const char* path) {
  struct stat info {};
  return path != nullptr && path[0] != '\0' && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Everything a session holds, in the clean-up's order: the configuration
// (saved at a clean-up, dropped unsaved after a failed start-up), the POI
// module with its network, area and category lists, the journey and its
// routes, guidance, the favourites, the view and every module the start-up
// chain runs, then the engine. Each step is a no-op for a module that never
// started, so a start-up that failed part way releases with the same list
// and the next start-up begins from nothing.
void ReleaseSession(bool saveConfiguration) {
  if (saveConfiguration) {
    MidCfg_Cleanup();
  } else {
    MidCfg_Unload();
  }
  MidPoi_Cleanup();
  MidPoiNet_Cleanup();
  MidArea_Cleanup();
  MidCategory_Cleanup();
  MidJourney_Cleanup();
  MidGuide_Cleanup();
  MidFavorite_Cleanup();
  MidView_FreeSettings();
  MidMap_Cleanup();
  MidSafe_Cleanup();
  MidTrack_Reset();
  MidDetour_Reset();
  MidDemo_Cleanup();
  MidDealer_Cleanup();
  MidTour_Cleanup();
  MidLoc_ResetState();
  MidBus_Cleanup();  // only with the bus flag
  MidProbe_Cleanup();
  MidPriority_ResetList();
  MidSafe_FreeUserList();
  MidTmc_Cleanup();
  MidUgc_Cleanup();
  MidTmcPrompt_Cleanup();
  MEK_Release();
  g_started = 0;
  MidImg_ClosePack();
}

// The chain after the engine: a failing view settings table or map part
// ends it with its code; otherwise the free camera's answer is the result.
// The detours live in the engine's user data, so they have no step here.
bool RunModuleChain(int32_t* result) {
  if ((*result = MidView_InitSettings()) != 0) return false;
  MidPoi_Cleanup();
  if ((*result = QZMIDMap_Startup()) != 0) return false;
  reportMemoryStatus("After QZMIDMap_Startup");
  MidSafe_Init();  // out of memory leaves the alerts off; the chain goes on
  MidPoi_Cleanup();
  MidFavorite_Cleanup();
  MidGuide_Reset();
  MidJourney_Reset();
  MidTrack_Reset();
  MidDetour_Reset();
  MidDemo_Cleanup();
  MidDealer_Cleanup();
  MidTour_Cleanup();
  MidLoc_InitGps();
  MidSearch_Startup();
  MidProbe_Init();
  MidSafe_FreeUserList();
  MidPriority_ResetList();
  MidTmc_Cleanup();
  MidTmcPrompt_Reset();
  // The free camera fails only when memory runs out (its guard's -1): a
  // start-up answering that with every module running would leave a host
  // that takes the answer as failure a half-started session, so the chain
  // ends there as out of memory and releases like any other failure.
  if ((*result = QZMID_SetFreeCamera(0)) != 0) {
    *result = kStartupNoMemory;
    return false;
  }
  return true;
}

int32_t Start(const char* basePath) {
  if (MidCfg_Load(basePath) != 0) return kStartupFailed;
  try {
    MidLoc_Startup();
    if (!IsFolder(MidCfg_GetDataPath()) ||
        MEK_Initialize(MidCfg_GetDataPath(), MidCfg_GetPoiPath(), MidCfg_GetUserPath()) == 0) {
      ReleaseSession(false);
      return kStartupFailed;
    }
    if (MidCfg_GetTmcFlag() != kTrafficOn) MEK_TrafficFinal();
    reportMemoryStatus("After MEK_Initialize");
    MidCfg_PushToEngine();
    int32_t result = 0;
    if (!RunModuleChain(&result)) {
      ReleaseSession(false);
      return result;
    }
    g_started = 1;
    return result;
  } catch (...) {
    // Memory ran short part way (the guard answers it): what was made so far
    // goes first, so that the next start-up begins from nothing.
    ReleaseSession(false);
    throw;
  }
}

// The drawing engine's three files: the pack in the texture folder the host
// set (else the resource folder), the font and the debug log in the resource
// folder.
void StartDrawingEngine() {
  char texturePath[kMidPathSize];
  MidView_GetTexturePath(texturePath);
  const std::string resources = MidCfg_GetResPath();
  const std::string packFolder = texturePath[0] != '\0' ? std::string(texturePath) : resources;
  const std::string pack = packFolder + "RESPACK.DAT";
  const std::string font = resources + (MidCfg_IsProductVariant() ? "lanting.ttf" : "simhei.ttf");
  const std::string log = resources + "debug3d.log";
  MidGL_CreateEngine(pack.c_str(), font.c_str(), log.c_str(), MidView_IsGlPath(), kTextureSet, 0);
}

}  // namespace

int32_t QZMID_Startup(const char* basePath) try {
  if (basePath != nullptr) MidLog_Reset(basePath);
  reportMemoryStatus("QZMID_Startup Enter");
  // While the host runs the POI module alone nothing else starts.
  const int32_t result = MidPoi_IsStandAlone() || g_started ? 0 : Start(basePath);
  reportMemoryStatus("QZMID_Startup Leave");
  return result;
} EXPORT_GUARD(2)

int32_t QZMID_Cleanup(void) try {
  reportMemoryStatus("QZMID_Cleanup Enter");
  ReleaseSession(true);
  return 0;
} EXPORT_GUARD(-1)

int32_t QZMID_CreateView(int32_t hostValue) try {
  if (MidPoi_IsStandAlone()) return 0;
  StartDrawingEngine();
  int32_t result = kViewFailed;
  if (MidGL_GetEngineHandle() != 0 && MidMap_CreateView(hostValue, MidView_GetFrameBitmap()) == kMapViewCreated) {
    result = 0;
  }
  MidMap_SetMergedIconSize();
  return result;
} EXPORT_GUARD(kViewFailed)

int32_t QZMID_DestroyView(void) try {
  MidGL_ResetState();
  MidIcon_ResetState();
  MidView_ResetOverlayState();
  MidFrame_ResetComposeState();
  MidGL_ResetComposeState();
  return MidGL_DestroyEngine() == kFontCleaned ? 0 : -1;
} EXPORT_GUARD(-1)

int32_t MidStartup_IsStarted(void) { return g_started; }
