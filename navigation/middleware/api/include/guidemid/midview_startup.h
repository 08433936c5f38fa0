// What the map part's start-up and clean-up use of the view: its 51 picture
// records, the icon pack of the resource folder, the map engine's font sizes
// from the theme, and positioning from the configured origin. Built in view/
// (guidemid_view_startup); declared here, below both, because the registry,
// the configuration and the start-up call them too.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API

struct MidImage;

extern "C" {

enum { kMidViewImageCount = 51, kMidViewScreenRatioCount = 16, kMidViewUnitTableSize = 256 };

// Where the view's pictures lie among its picture records; the twenty shield
// backgrounds are five rows of four.
enum {
  kMidViewShieldRows = 5,
  kMidViewShieldsPerRow = 4,
  kMidViewGaugePictures = 4,
  kMidViewAlertMarks = 2,
  kMidViewUserSafetyPictures = 3,
  kMidViewImageJunction = 0,
  kMidViewImageLaneSheet = 1,
  kMidViewImageShieldFirst = 2,
  kMidViewImageGaugeFirst = kMidViewImageShieldFirst + kMidViewShieldRows * kMidViewShieldsPerRow,  // 22
  kMidViewImageCarFirst = kMidViewImageGaugeFirst + kMidViewGaugePictures,                            // 26, two
  kMidViewImageCentreMark = kMidViewImageCarFirst + 2,
  kMidViewImageBadgeDigits,
  kMidViewImageSky,
  kMidViewImagePointMarkFirst,  // two
  kMidViewImageUserSafetyFirst = kMidViewImagePointMarkFirst + 2,  // 33, three
  kMidViewImagePostPanel = kMidViewImageUserSafetyFirst + kMidViewUserSafetyPictures,
  kMidViewImagePostKindFirst,  // three
  kMidViewImageEmbedded = kMidViewImagePostKindFirst + 3,  // 40
  kMidViewImageAlertMarkFirst,                             // two
  kMidViewImageStart = kMidViewImageAlertMarkFirst + kMidViewAlertMarks,
  kMidViewImageDestination,
  kMidViewImagePointMark,
  kMidViewImageDiagnostic,
  kMidViewImageCallout,
  kMidViewImageSpare,  // 48
};

// Frees each picture record that exists and makes a zeroed one in its place:
// 1, or 0 when an allocation fails (the records made so far stay).
int32_t MidView_AllocImages(void);
// Frees every picture record (and what it holds).
void MidView_FreeImages(void);
// The picture record at index 0-50, or null (outside, or not allocated).
MidImage* MidView_GetImage(int32_t index);
// Destroys a picture record and frees it; null is allowed.
void MidImg_Free(MidImage* image);
// Destroys the picture; flag 1 also frees the record, flag 0 leaves it
// zeroed. Null is allowed.
void MidImg_Release(MidImage* image, int32_t freeRecord);

// The GL flag chosen at map start-up: MidView_ChooseGlPath reads it from
// registry id 0x1109 (1 for any value other than 0); 0 before and after the
// map part runs.
int32_t MidView_IsGlPath(void);
void MidView_ChooseGlPath(void);
// The unit table: entry i = i / 255, filled at map start-up.
void MidView_FillUnitTable(void);
const float* MidView_GetUnitTable(void);
// The camera elevation angle (degrees): 20 at first, read at view
// initialisation (registry id 0x402), then moved by the elevation exports.
int32_t MidView_GetElevationAngle(void);
void MidView_SetElevationAngle(int32_t angle);

// The view's initialisation with the resource folder: the view record, the
// work buffer, the frame bitmap sized from the main screen (0x100; pixels,
// the second bitmap (0x102) and raster state on the software path only), the
// picture decoder and blit target, the view's pictures and icon pack, and
// the pictures loaded from it. 1, or 0 for a null folder (the record is not
// touched), no memory, no pack or a required picture missing; what was made
// stays for MidView_ReleaseInit.
int32_t MidView_Init(const char* resourceFolder);
// Frees the raster context and state, the frame bitmaps and their pixels.
void MidView_ReleaseInit(void);
// Forgets the GL flag, frees the work buffer and zeroes the unit table.
void MidView_ClearStartupState(void);
// On the GL path hands the size to the drawing engine (1); else nothing (0).
int32_t MidView_SetGlesSize(int32_t width, int32_t height);
// Writes the map data's offsets; 1 when both are 0, else 0 (also for a null
// pointer, when nothing is written).
GUIDEMID_API int32_t QZMID_IsChinaMap(int32_t* dx, int32_t* dy);

// Opens "<folder>QResource.dat" as the icon pack, in the layout its version
// text names: 1 when it opened; 0 for a null folder, a path over 259 bytes or
// a pack that cannot be opened.
int32_t MidView_OpenPack(const char* folder);
void MidView_ClosePack(void);

// Hands the map engine its 100 font sizes from the theme's class table at
// the current scale level, by the font size class (registry id 0x405); does
// nothing while there is no view.
void MidView_ApplyFontSizes(void);

// The screen ratio table: for the car point and the three inset points in
// turn, the x fraction on layout set 0's screen, on set 1's, the y fraction
// on set 0's, on set 1's (0 for a screen without width or height).
void MidView_ComputeScreenRatios(void);
const float* MidView_GetScreenRatios(void);

// Positioning from the configured origin, shifted by the map data's offset.
// MidLoc_Startup starts the positioning module only; MidMap_StartPositioning
// also feeds it the roads it asks for, sets the car, recentres the main map
// on it and tells the engine which frame path draws; MidMap_SetOriginCCP
// restarts positioning at a point (1e-6 degree, heading in degrees) and
// recentres.
void MidLoc_Startup(void);
void MidMap_StartPositioning(void);
void MidMap_SetOriginCCP(int32_t x, int32_t y, int32_t heading);

// The free camera on (1) or off (anything else): engine parameter 85 and the
// main view's car points of the three map modes, all at the configured car
// point when on, stretched down the screen in the modes that look ahead when
// off. 0. Built with the host's view exports (guidemid_view_host).
GUIDEMID_API int32_t QZMID_SetFreeCamera(int32_t on);

}  // extern "C"
