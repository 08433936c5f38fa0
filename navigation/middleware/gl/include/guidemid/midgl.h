// The drawing engine's life cycle on the OpenGL ES path and the per-class
// styles the view sends it: one engine per process, created with the view and
// destroyed with it. Every call runs on the thread that holds the GL context.
#pragma once

#include <stdint.h>

#include "guidemid/midgl_services.h"

extern "C" {

// What the engine side of the view keeps: the frame the engine draws into
// (pixels, width, height, row stride of the view's frame bitmap), three view
// state words, the engine-ready flag the GL frame tests before it draws, and
// the day/night word the styles were last sent for (-1: send them again).
struct MidGlState {
  int32_t engineHandle;
  int32_t engineReady;
  uint8_t* framePixels;
  int32_t frameWidth;
  int32_t frameHeight;
  int32_t frameStride;
  int32_t stateWords[3];
  int32_t lastSentDayNight;
};
MidGlState* MidGL_State(void);

// Fills a DrawInitInfo (each path must fit its 256-byte field with its
// terminator), starts the engine with it and keeps the engine's handle, loads
// the font and hands the engine's 128 ASCII advance widths to the map
// engine. Returns the kept handle: above 0 when the engine started; 0 when a
// path does not fit (nothing is started) or the engine refused.
int32_t MidGL_CreateEngine(const char* resPackPath, const char* fontPath, const char* logPath, int32_t glFlag,
                           int32_t textureSet, int32_t reserved);
// The handle MidGL_CreateEngine kept (0 before, and after a failed start).
int32_t MidGL_GetEngineHandle(void);
// Hands the engine the map engine's decompression routine and the day flag,
// sets GL ES up for the view's frame bitmap and marks the engine ready.
void MidGL_InitGLES(void);
// Tears the engine down when the view exists and the engine is ready; cleans
// the font in every case and returns what that gives (1 success).
int32_t MidGL_DestroyEngine(void);

// What the GL ES frame keeps between frames: the distance bar's maximum,
// background icon (the one wanted and the one loaded) and last zoom kind;
// texture slots (positive: upload then draw; the frame stores the negated
// slot once uploaded) of the distance bar's background, marker and fill, of
// the junction background and of the junction picture; the junction
// picture's cached day/night word and parameter 0; the cached overview items
// of frame kinds 3 and 9; the point icon picture and two further buffers.
struct MidImage;
struct MidGlOverlayState {
  int32_t distanceBarMaximum;
  int32_t distanceBarIcon;
  int32_t distanceBarLoadedIcon;
  int32_t distanceBarZoomKind;
  int32_t distanceBarSlots[3];
  int32_t junctionBackgroundSlot;
  int32_t junctionPictureSlot;
  int32_t junctionDayNight;
  int32_t overviewItems[2];
  int32_t junctionParam0;
  MidImage* pointIcon;
  void* buffers[2];
};
MidGlOverlayState* MidGL_Overlay(void);
// Frees the point icon and the two buffers and puts every word back.
void MidGL_ResetState(void);

// MidGL_ApplyStyles and the 2D styles: see guidemid/midgl_services.h.
void MidGL_SendLineStyles(void);
void MidGL_SendAreaStyles(void);
void MidGL_SendBuildingStyles(void);

}  // extern "C"
