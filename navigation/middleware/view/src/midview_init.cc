// The view's initialisation at map start-up and its release: the view
// record, the work buffer, the frame bitmaps (pixels and raster state on the
// software path only), the picture decoder, the view's pictures from the icon
// pack; the GL flag chosen at start-up and the unit table.
#include <cstring>

#include "draw3d/qre.h"
#include "exportguard/export_guard.h"
#include "guidemid/midcfg.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midparam.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"

namespace {

constexpr MidParamId kParamGlFlag = 0x1109;
constexpr MidParamId kParamElevation = 0x402;
constexpr MidParamId kParamMainScreen = 0x100;
constexpr MidParamId kParamSecondScreen = 0x102;
constexpr int32_t kWorkBufferSize = 102400;
constexpr int32_t kBytesPerPixel = 2;
constexpr int32_t kBitsPerPixel = 16;
// View settings the initialisation sets.
constexpr int32_t kSettingInit15a = 0x32;
constexpr int32_t kSettingInit15b = 0x33;
constexpr int32_t kSettingInit0 = 0x31;
constexpr int32_t kInitValue15 = 15;
constexpr int32_t kUnitSteps = 255;

constexpr uint32_t kLaneSheetIcon = 0xb010001;
// The shield rows in the order their pictures follow one another.
constexpr uint32_t kShieldRowIcons[kMidViewShieldRows] = {0x6010001, 0x6020001, 0x6040001, 0x6030001, 0x6050001};
constexpr uint32_t kGaugeIcons[kMidViewGaugePictures] = {0xc010001, 0xc010002, 0xc010005, 0xc010006};
constexpr uint32_t kBadgeDigitsIcon = 0x9050001;
constexpr uint32_t kEmbeddedIcon = 0xa030011;
constexpr uint32_t kAlertMarkIcons[kMidViewAlertMarks] = {0x9030001, 0x9030002};
constexpr uint32_t kUserSafetyIcons[kMidViewUserSafetyPictures] = {0x9040001, 0x9040003, 0x9040002};

int32_t g_glPath = 0;
// Degrees, until the view initialisation reads the registry.
constexpr int32_t kInitialElevation = 20;
int32_t g_elevation = kInitialElevation;
uint8_t* g_workBuffer = nullptr;
float g_unitTable[kMidViewUnitTableSize];

MidBitmap* NewBitmap() {
  return static_cast<MidBitmap*>(MidSys_Calloc(1, static_cast<int32_t>(sizeof(MidBitmap))));
}

// Sizes a bitmap from an inclusive screen rectangle: 16-bit pixels, rows
// 2 x width bytes apart.
void SizeBitmap(MidBitmap* bitmap, const int32_t* rect) {
  bitmap->width = MidView_SpanOf(rect[0], rect[2]);
  bitmap->height = MidView_SpanOf(rect[1], rect[3]);
  bitmap->bytesPerPixel = kBytesPerPixel;
  bitmap->stride = kBytesPerPixel * bitmap->width;
  bitmap->bitsPerPixel = kBitsPerPixel;
}

// Zeroed pixels for the bitmap's rows; false for a size that does not fit or
// no memory.
bool AllocatePixels(MidBitmap* bitmap) {
  const int64_t bytes = int64_t(bitmap->stride) * bitmap->height;
  if (bitmap->width < 1 || bitmap->height < 1 || bytes > INT32_MAX) return false;
  bitmap->pixels = static_cast<uint8_t*>(MidSys_Calloc(1, static_cast<int32_t>(bytes)));
  return bitmap->pixels != nullptr;
}

bool MakeBitmaps(MidViewState* view, bool gl) {
  view->frameBitmap = NewBitmap();
  if (view->frameBitmap == nullptr) return false;
  if (!gl && (view->secondBitmap = NewBitmap()) == nullptr) return false;
  int32_t rect[4] = {};
  MidParam_Get(kParamMainScreen, rect);
  SizeBitmap(view->frameBitmap, rect);
  if (!gl) {
    if (!AllocatePixels(view->frameBitmap)) return false;
    auto* state = MidRaster_NewState();
    view->rasterState = state;
    if (state == nullptr) return false;
    MidRaster_InitContext(state, view->frameBitmap, static_cast<MidRasterContext*>(view->rasterContext), rect[0],
                          rect[1], rect[2], rect[3]);
  }
  MidParam_Get(kParamSecondScreen, rect);
  if (!gl) {
    SizeBitmap(view->secondBitmap, rect);
    if (!AllocatePixels(view->secondBitmap)) return false;
  }
  return true;
}

// Loads one picture; on the GL path a picture kept only for its size lets
// its buffers go again.
bool Load(int32_t index, uint32_t icon, bool dropBuffers) {
  MidImage* image = MidView_GetImage(index);
  if (MidImg_LoadIconImage(image, icon) != 1) return false;
  if (dropBuffers) MidImg_FreeImageBuffers(image);
  return true;
}

bool LoadPictures(bool gl) {
  if (!Load(kMidViewImageLaneSheet, kLaneSheetIcon, false)) return false;
  for (int32_t row = 0; row < kMidViewShieldRows; ++row) {
    for (int32_t i = 0; i < kMidViewShieldsPerRow; ++i) {
      const int32_t index = kMidViewImageShieldFirst + row * kMidViewShieldsPerRow + i;
      if (!Load(index, kShieldRowIcons[row] + static_cast<uint32_t>(i), gl)) return false;
    }
  }
  // The rest may be missing from the pack.
  for (int32_t i = 0; i < kMidViewGaugePictures; ++i) Load(kMidViewImageGaugeFirst + i, kGaugeIcons[i], false);
  Load(kMidViewImageBadgeDigits, kBadgeDigitsIcon, false);
  if (gl) Load(kMidViewImageEmbedded, kEmbeddedIcon, true);
  for (int32_t i = 0; i < kMidViewAlertMarks; ++i) Load(kMidViewImageAlertMarkFirst + i, kAlertMarkIcons[i], false);
  for (int32_t i = 0; i < kMidViewUserSafetyPictures; ++i) {
    Load(kMidViewImageUserSafetyFirst + i, kUserSafetyIcons[i], false);
  }
  return true;
}

void FreeBitmap(MidBitmap** holder) {
  if (*holder == nullptr) return;
  MidSys_Free((*holder)->pixels);
  MidSys_Free(*holder);
  *holder = nullptr;
}

}  // namespace

extern "C" {

int32_t MidView_IsGlPath(void) { return g_glPath; }

void MidView_ChooseGlPath(void) { g_glPath = MidView_ParamWord(kParamGlFlag) != 0 ? 1 : 0; }

void MidView_FillUnitTable(void) {
  for (int32_t i = 0; i < kMidViewUnitTableSize; ++i) g_unitTable[i] = static_cast<float>(i) / kUnitSteps;
}

const float* MidView_GetUnitTable(void) { return g_unitTable; }

int32_t MidView_GetElevationAngle(void) { return g_elevation; }
void MidView_SetElevationAngle(int32_t angle) { g_elevation = angle; }

int32_t MidView_Init(const char* resourceFolder) {
  // A null folder fails before the view is opened, so the view stays closed:
  // the start-up always passes the configuration's resource path, and readers
  // of an open view would take a record no one initialised for a started one.
  if (resourceFolder == nullptr) return 0;
  MidViewState* view = MidView_Open();
  const bool gl = g_glPath != 0;
  g_elevation = MidView_ParamWord(kParamElevation);
  MidView_SetSetting(kSettingInit15a, kInitValue15);
  MidView_SetSetting(kSettingInit15b, kInitValue15);
  MidView_SetSetting(kSettingInit0, 0);
  MidSys_Free(g_workBuffer);
  g_workBuffer = static_cast<uint8_t*>(MidSys_Calloc(1, kWorkBufferSize));
  if (g_workBuffer == nullptr) return 0;
  if (!gl && (view->rasterContext = MidRaster_CreateContext()) == nullptr) return 0;
  if (!MakeBitmaps(view, gl)) return 0;
  if (MidImg_Init() != 1) return 0;
  // The blit target is always taken (1): the refusal below is never met.
  if (!gl && MidImg_SetBlitTarget(view->frameBitmap->width, view->frameBitmap->height,
                                  reinterpret_cast<uint16_t*>(view->frameBitmap->pixels)) != 1) {
    return 0;
  }
  if (MidView_AllocImages() != 1 || MidView_OpenPack(resourceFolder) != 1) return 0;
  return LoadPictures(gl) ? 1 : 0;
}

void MidView_ReleaseInit(void) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  auto* context = static_cast<MidRasterContext*>(view->rasterContext);
  MidRaster_DestroyContext(&context);
  view->rasterContext = nullptr;
  auto* state = static_cast<MidRasterState*>(view->rasterState);
  MidRaster_FreeState(&state);
  view->rasterState = nullptr;
  FreeBitmap(&view->frameBitmap);
  FreeBitmap(&view->secondBitmap);
}

int32_t MidView_SetGlesSize(int32_t width, int32_t height) {
  if (g_glPath == 0) return 0;
  QRE_SetGLES_Size(width, height);
  return 1;
}

int32_t QZMID_IsChinaMap(int32_t* dx, int32_t* dy) try {
  if (dx == nullptr || dy == nullptr) return 0;
  MEK_GetMapOffset(MidCfg_GetDataPath(), dx, dy);
  return *dx == 0 && *dy == 0 ? 1 : 0;
} EXPORT_GUARD(0)

void MidView_ClearStartupState(void) {
  MidSys_Free(g_workBuffer);
  g_workBuffer = nullptr;
  g_glPath = 0;
  std::memset(g_unitTable, 0, sizeof g_unitTable);
}

}  // extern "C"
