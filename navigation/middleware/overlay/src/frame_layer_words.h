// What the frame's own layers share: the parameters they read, the browse
// flag value of a cursor map, the text format, and the drawing engine's 2D
// and 3D passes over the viewport of parameter 0x100.
#pragma once

#include "draw3d/qre.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "navi/view_record.h"

namespace midoverlay {

inline constexpr MidParamId kParamOverlaysHidden = 0x417;  // 1: the overlays are hidden
inline constexpr MidParamId kParamMapMode = 0x400;
inline constexpr MidParamId kParamViewport = 0x100;
inline constexpr MidParamId kParamStartShown = 0xa00;    // start and destination line shown
inline constexpr MidParamId kParamCursorShown = 0x413;
inline constexpr int32_t kBrowsedSlot = 1;          // a map object's kind setting while browsed with a cursor
inline constexpr int32_t kTopLeftVertCentre = 10;   // text format: left aligned, vertically centred

inline bool OverlaysHidden() { return MidView_ParamWord(kParamOverlaysHidden) == 1; }

// The viewport as (left, top, width, height).
struct Viewport {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};
inline Viewport ReadViewport() {
  int32_t rect[4] = {};
  MidParam_Get(kParamViewport, rect);
  return {rect[0], rect[1], rect[2] + 1 - rect[0], rect[3] + 1 - rect[1]};
}
inline void Begin2D(const Viewport& v) { QRE_BeginDraw2D(v.left, v.top, v.width, v.height); }
// The 3D pass with the engine's matrix of the map object.
inline void Begin3D(tagMEKMAPOBJECT* mapObject, const Viewport& v) {
  ViewRecord matrix{};
  MEK_GetMatrixInfo(&matrix, mapObject);
  QRE_BeginDraw3D(&matrix, v.left, v.top, v.width, v.height);
}

}  // namespace midoverlay
