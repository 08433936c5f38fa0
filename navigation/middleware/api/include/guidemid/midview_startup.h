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

enum { kMidViewImageCount = 51, kMidViewScreenRatioCount = 16 };

// Frees each picture record that exists and makes a zeroed one in its place:
// 1, or 0 when an allocation fails (the records made so far stay).
int32_t MidView_AllocImages(void);
// Frees every picture record (and what it holds).
void MidView_FreeImages(void);
// The picture record at index 0-50, or null (outside, or not allocated).
MidImage* MidView_GetImage(int32_t index);
// Destroys a picture record and frees it; null is allowed.
void MidImg_Free(MidImage* image);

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
