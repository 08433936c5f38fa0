// The drawing engine's flat interface: the QRE_ functions libdraw3d exports.
// Every call comes from the thread that holds the caller's GL ES 1.1 context.
// Results: 1 (or a count) for success, 0 for refused arguments, unless a
// function says otherwise.
#pragma once

#include <cstdint>

#include "navi/draw_records.h"
#include "navi/view_record.h"

#define QRE_API extern "C" __attribute__((visibility("default")))

// Life cycle and parameters.
QRE_API int32_t QRE_InitAQRE(DrawInitInfo* info);  // 1, or -1 for a record it refuses
QRE_API int32_t QRE_CleanAQRE();
// Parameter 1 is the uncompress routine, a pointer-wide word; 13 copies the
// 128-entry advance table (512 bytes) to out.
QRE_API int32_t QRE_GetParam(uint32_t id, void* out);
QRE_API int32_t QRE_SetParam(uint32_t id, intptr_t value);
QRE_API const char* QRE_GetVersion();
QRE_API int32_t QRE_InitOpenGLES();
QRE_API int32_t QRE_GetOpenglES();

// Frame state.
QRE_API int32_t QRE_InitGLES(int32_t ignored, int32_t width, int32_t height);  // always 0
QRE_API void QRE_SetGLES_Size(int32_t width, int32_t height);
QRE_API int32_t QRE_BeginGLESRend(const uint8_t* colour);  // blue, green, red, alpha; null: white
QRE_API int32_t QRE_BeginDraw2D(int32_t x, int32_t y, int32_t w, int32_t h);
QRE_API int32_t QRE_BeginDraw3D(const ViewRecord* view, int32_t x, int32_t y, int32_t w, int32_t h);
QRE_API int32_t QRE_TransWorldCordToScr(float x, float y, float z, int32_t* sx, int32_t* sy);
QRE_API int32_t QRE_EndDraw2D();
QRE_API int32_t QRE_EndDraw3D();
QRE_API int32_t QRE_EndRend3DES();
QRE_API int32_t QRE_ClearGLES();

// Text into 16-bit RGB 5-6-5 pixel buffers.
QRE_API int32_t QRE_InitFont();
QRE_API int32_t QRE_CleanFont();
QRE_API int32_t QRE_DrawTextEx(uint16_t* pixels, int32_t width, int32_t height, int32_t pixelStride,
                               int32_t rowPitch, uint16_t colour, const char* gbkText, int32_t len,
                               int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t flags,
                               int32_t charWidth, int32_t charHeight);
QRE_API int32_t QRE_DrawTextGDI(uint16_t* pixels, int32_t width, int32_t height, int32_t pixelStride,
                                int32_t rowPitch, uint16_t colour, const char* gbkText, int32_t len,
                                int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t flags,
                                int32_t charWidth, int32_t charHeight, int32_t wrapMode, int32_t angle);

// Texture cache of the middleware's pictures (RGB 5-6-5 with a 5-bit alpha
// plane, raw or run-length encoded); index 5 is the merged icon atlas.
QRE_API int32_t QRE_UpdataCasheTexEx(int32_t index, const uint16_t* rgb565, const uint8_t* alpha,
                                     int32_t rgbSize, int32_t alphaSize, int32_t width, int32_t height,
                                     int32_t a7, int32_t cellW, int32_t cellH, int32_t gap, int32_t gap2,
                                     int32_t a12);
QRE_API int32_t QRE_UpdataCasheTex(int32_t index, const uint16_t* rgb565, const uint8_t* alpha,
                                   int32_t rgbSize, int32_t alphaSize, int32_t width, int32_t height);
QRE_API int32_t QRE_InitLaneMarkTexture(const uint16_t* rgb565, const uint8_t* alpha, int32_t rgbSize,
                                        int32_t alphaSize, int32_t width, int32_t height);
QRE_API int32_t QRE_UpdataCar2DTex(const uint16_t* rgb565, const uint8_t* alpha, int32_t rgbSize,
                                   int32_t alphaSize, int32_t width, int32_t height);
