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

// Style tables: line and area styles and 2D render infos for classes 0-149,
// building styles for 0-99; 0 for an index out of range (or a null out).
QRE_API int32_t QRE_SetLineInfo(int32_t index, DrawLineStyle style);
QRE_API int32_t QRE_GetLineInfo(int32_t index, DrawLineStyle* out);
QRE_API int32_t QRE_SetAreaInfo(int32_t index, DrawAreaStyle style);  // keeps the default textures
QRE_API int32_t QRE_GetAreaInfo(int32_t index, DrawAreaStyle* out);
QRE_API int32_t QRE_SetBuildingInfo(int32_t index, DrawBuildingStyle style);  // kind and colours only
QRE_API int32_t QRE_GetBuildingInfo(int32_t index, DrawBuildingStyle* out);
QRE_API int32_t QRE_Set2DStrLineRendInfo(int32_t index, DrawStrLineInfo info);
QRE_API int32_t QRE_Set2DStrAreaRendInfo(int32_t index, DrawStrAreaInfo info);
QRE_API int32_t QRE_Get2DStrLineRendInfo(int32_t index, DrawStrLineInfo* out);
QRE_API int32_t QRE_Get2DStrAreaRendInfo(int32_t index, DrawStrAreaInfo* out);

// Road lines and polylines. Colours are RGB 5-6-5; a road texture number
// selects one of the 11 road textures (0 also allows thin GL lines). Roads
// queue per class (10-39) until the flush; the other calls draw at once.
QRE_API int32_t QRE_DrawRoadLine2D(const MapLine2D* road, int32_t width, uint16_t colour, int32_t texture);
QRE_API int32_t QRE_DrawRoadLine2DFlush();
QRE_API int32_t QRE_DrawOnePixelStrLine2D(const MapLine2D* lines, int32_t count);
QRE_API int32_t QRE_DrawPolygonLine2D(const MapPoint2D* points, int32_t count, int32_t width, uint16_t colour,
                                      int32_t texture);
QRE_API int32_t QRE_DrawPolygonLineStreet2D(const MapLine2D* line, int32_t width, uint16_t colour, int32_t texture);
QRE_API int32_t QRE_DrawPolygonLines2D(const MapPolyline* lines, const int32_t* order, int32_t orderCount,
                                       int32_t width, uint16_t colour, int32_t texture);
QRE_API int32_t QRE_DrawPolygonLine25D(const MapPoint3D* points, int32_t count, int32_t width, uint16_t colour,
                                       int32_t texture);
QRE_API int32_t QRE_DrawPolygonLines25D(const MapPolyline* lines, const int32_t* order, int32_t orderCount,
                                        int32_t width, uint16_t colour, int32_t texture);
QRE_API int32_t QRE_DrawLineES2(const MapLine3D* lines, int32_t count);  // always 0

// Areas, polygons, rectangles and circles.
QRE_API int32_t QRE_DrawStrArea2D(const MapArea2D* areas, int32_t count);
QRE_API int32_t QRE_DrawAreaES2(const MapArea3D* areas, int32_t count);
QRE_API int32_t QRE_DrawPolygon2DEx(const MapArea2D* polygons, const int32_t* order, int32_t orderCount,
                                    uint16_t fill, uint16_t outline, int32_t unused, int32_t outlineWidth);  // 0
QRE_API int32_t QRE_DrawPolygon25DEx(const MapArea3D* polygons, const int32_t* order, int32_t orderCount,
                                     uint16_t colour);  // 0
QRE_API int32_t QRE_DrawPolygon2D();                    // 0, draws nothing
QRE_API int32_t QRE_DrawRectangle2D(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t fill, uint16_t border,
                                    int32_t withBorder);
QRE_API int32_t QRE_Draw2DCircle(MapCircle2D* circles, int32_t count);
QRE_API int32_t QRE_Draw3DCircle(MapCircle3D* circles, int32_t count);

// Guide arrows, route paths and traffic ribbons. Colour bytes are blue,
// green, red; colour words hold red in bits 16-23, green 8-15, blue 0-7.
QRE_API int32_t QRE_DrawGuideArrow2D(const GuideArrow2D* arrows, int32_t count, int32_t width, int32_t unused,
                                     uint16_t fill, uint16_t outline);
QRE_API int32_t QRE_Arrow2(const GuideArrow3D* arrow, int32_t count, float width, float outerWidth, int32_t type,
                           const uint8_t* fill, const uint8_t* outline);
QRE_API int32_t QRE_Arrow(const GuideArrow3D* arrows, int32_t count, float width, int32_t tilt, int32_t type,
                          const uint8_t* fill, const uint8_t* outline);  // 0 drawn
QRE_API int32_t QRE_PolyPathRE3D2(const RoutePath* path, float width, uint32_t fill, uint32_t outline,
                                  uint32_t secondFill, uint32_t secondOutline, int32_t unused);  // 0 drawn
QRE_API int32_t QRE_PolyLineRE3D(const MapPoint3D* points, int32_t count, float width, uint32_t colour);  // 0
QRE_API int32_t QRE_DrawTrafficInfoES(const TrafficLine* lines, int32_t count, int32_t level);

// GL text: a text box, labels of display records (by class, with a font
// entry of its class) and one-character labels in the 3D scene; colours are
// RGB 5-6-5 in the low 16 bits.
QRE_API int32_t QRE_Draw2DTextES(const char* gbkText, int32_t len, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, int32_t flags, int32_t wrapMode, int32_t width, int32_t height,
                                 int32_t colour);
QRE_API int32_t QRE_DrawStringES(const DisplayRecord* records, int32_t count);  // the GL error code
QRE_API int32_t QRE_Draw2DStringES2(const DisplayRecord* records, const int32_t* indices, int32_t indexCount,
                                    const DrawLabelFont* fonts, int32_t maxChars);
QRE_API int32_t QRE_SetFontFormat(int32_t format, int32_t unused);  // returns the format
QRE_API int32_t QRE_SetFontSize(int32_t size);                      // label size in pixels
QRE_API int32_t QRE_SetFontColor(int32_t colour, int32_t outlineColour);  // returns the colour
QRE_API int32_t QRE_GLFlush();
QRE_API int32_t QRE_Draw2DStringES();
QRE_API int32_t QRE_Draw2DStringEX();

// Icons and screen textures, in screen pixels of the 2D projection. Slots
// 1-40 of QRE_Draw2DTexEx are (re)loaded from the pixels given, -1 to -40
// draw with what the slot holds, 0 deletes all 40. Pixels: RGB 5-6-5 with an
// optional 5-bit alpha byte each, run-length pairs when a size is not plain.
QRE_API int32_t QRE_Draw2DTexEx(int32_t slot, const ScreenRect* dst, const ScreenRect* src, int32_t count,
                                const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize, int32_t alphaSize,
                                int32_t width, int32_t height);
QRE_API int32_t QRE_Draw2DTex(int32_t slot, int32_t x, int32_t y, const uint16_t* rgb, const uint8_t* alpha,
                              int32_t rgbSize, int32_t alphaSize, int32_t width, int32_t height, int32_t drawnWidth,
                              int32_t drawnHeight);
QRE_API int32_t QRE_Draw2DIconEx(int32_t x, int32_t y, const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize,
                                 int32_t alphaSize, int32_t width, int32_t height, int32_t sx, int32_t sy, int32_t sw,
                                 int32_t sh);
QRE_API int32_t QRE_Draw2DIcon(int32_t x, int32_t y, const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize,
                               int32_t alphaSize, int32_t width, int32_t height);
QRE_API int32_t QRE_Draw2DIconFreq(uint32_t id, const ScreenRect* dst, const ScreenRect* src, int32_t count,
                                   const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize, int32_t alphaSize,
                                   int32_t width, int32_t height);
// Queued icons of RGBA 4-4-4-4 pixels, at most 32 x 32, drawn at the flush.
QRE_API int32_t QRE_Draw2DIcon2(int32_t x, int32_t y, const uint16_t* rgba4444, int32_t width, int32_t height,
                                uint32_t id);
QRE_API int32_t QRE_Draw2DIconFlush();
QRE_API int32_t QRE_Draw2DIconMerged(const DisplayRecord* records, int32_t unused, int32_t count);
QRE_API int32_t QRE_Draw2DIconRoad(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height);
QRE_API int32_t QRE_DrawLaneMark2D(const LaneMarkQuad* quads, int32_t count);
QRE_API int32_t QRE_DrawCrossMark2D(int32_t value, int32_t minimum, int32_t maximum, int32_t unused, int32_t x,
                                    int32_t y);
QRE_API int32_t QRE_DrawRotateCasheTex2D(int32_t index, int32_t x, int32_t y, float angle);
QRE_API int32_t QRE_DrawSky25D(int32_t x, int32_t y, int32_t width, int32_t height);
QRE_API int32_t QRE_DrawDirectionMark2D(const DirectionMark* marks, int32_t count, int32_t roadTexture, int32_t width,
                                        int32_t height, uint16_t colour);

// Surfaces of the 3D frame: the ground (building texture 17, else the
// colour: blue, green, red; 260 with neither), the sky band (1 when none is
// drawn), green belts of classes 67, 70, 71 and the lit buildings. The belt
// and building records are changed (belt heights, storeys capped at 49).
QRE_API int32_t QRE_DrawGroundES(const uint8_t* bgr);
QRE_API int32_t QRE_DrawSkyES();
QRE_API int32_t QRE_DrawGreenBelt(MapArea3D* belts, int32_t count, float opacity);
QRE_API int32_t QRE_DrawBuildingWithTexES3(MapArea3D* buildings, int32_t count, float unused);
QRE_API int32_t QRE_IsolationFence();
QRE_API int32_t QRE_IsolationPier();

// Marks in the 3D view (positions: three floats x, y, z) and the compass in
// its own viewport (screen pixels, top-left origin). Results: the GL error
// code, 260 for a null position or record, unless noted.
QRE_API int32_t QRE_DrawCarMarkES3D(const float* pos, int32_t kind, float heading, int32_t second,
                                    float secondHeading, float scale);
QRE_API int32_t QRE_DrawCarMarkES(const DisplayRecord* record, int32_t kind, float scale);
QRE_API int32_t QRE_DrawCarMarkES2(const DisplayRecord* record, int32_t kind, int32_t flag, float scale);
QRE_API int32_t QRE_DrawCrossMarkES3D(const float* pos, int32_t texture, float scale);
QRE_API int32_t QRE_DrawBuoyES(const DisplayRecord* record, int32_t texture, int32_t depthTest, float scale);  // 1 drawn
QRE_API int32_t QRE_DrawDestinationFlag(const DisplayRecord* records, int32_t count, int32_t depthTest, float scale);
// 0 drawn; 1 null record or image; 2 not a BMP or an unsupported depth; 3 size not above 0.
QRE_API int32_t QRE_Mark25D(const DisplayRecord* record, const uint8_t* bmp, float size, int32_t depthTest);
QRE_API int32_t QRE_DrawCompass3D(int32_t x, int32_t y, int32_t width, int32_t height);  // 1

// 3D models. Map models (landmarks from the map engine's 3D object buffers)
// live in 25 slots under the caller's key until the sweep of a frame that
// did not ask for them. The buffer comes without its size: it is read as a
// 3D object buffer, at most 8 MiB. Load results: 1 loaded, 0 negative
// index, 260 null buffer or no free slot, -1 a buffer that does not parse.
QRE_API int32_t QRE_LoadModelFronBuf_ES(const uint8_t* buffer, int32_t index, int32_t key);
QRE_API int32_t QRE_HasModelLoaded(int32_t key);  // 1 loaded (and kept through the next sweep)
QRE_API void QRE_SetModelPos(int32_t key, const float* xyz);
QRE_API void QRE_GetModelPos(int32_t key, float* xyz);
// Status 0 and 2 are kept only, 1 is the heading (degrees), 3 the scale
// (halved for models of kind 1).
QRE_API void QRE_SetModelStatus(int32_t key, int32_t id, float value);
QRE_API void QRE_GetModelStatus(int32_t key, int32_t id, float* value);
QRE_API int32_t QRE_RendModelOnMapES(int32_t key);  // 0 no model under the key
// The built-in destination markers at each record: 0 for null records or a
// marker that is not loaded.
QRE_API int32_t QRE_RendDestinationModelES(const DestinationRecord* records, int32_t count);
QRE_API int32_t QRE_DestroyModelsOutMapES();    // the sweep; 1
QRE_API int32_t QRE_DestroyAllModelsOnMapES();  // 1
