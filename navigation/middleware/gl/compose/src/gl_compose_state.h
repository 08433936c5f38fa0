// What the GL ES frame keeps between calls, and the words it reads.
#pragma once

#include <stdint.h>

#include "guidemid/midframe_zoom_steps.h"
#include "guidemid/midparam.h"
#include "navi/view_record.h"

namespace midglcompose {

inline constexpr MidParamId kParamSuspend = 2;
inline constexpr MidParamId kParamMapRect = 0x100;
inline constexpr MidParamId kParamOverviewRect = 0x107;
inline constexpr MidParamId kParamMapMode = 0x400;
inline constexpr MidParamId kParamLevel = 0x403;
inline constexpr MidParamId kParamNoTmcIcons = 0xa00;
inline constexpr uint32_t kEngineWorldView = 0x55;
inline constexpr int32_t kMapMode25D = 2;
inline constexpr int32_t kSettingLanes = 13;
inline constexpr int32_t kNoManeuver = -1;  // the host chose no junction

inline constexpr int32_t kDone = 0;
inline constexpr int32_t kNotDrawn = 3;
inline constexpr int32_t kBusy = 5;

struct GlComposeState {
  ViewRecord matrix{};              // the engine's view matrix of this draw
  int32_t sentDayNight = -1;        // the day/night word the 2D styles went with
  int32_t frameDone = 0;
  midcompose::ZoomPictureKey zoomPicture;  // what the zoom picture was decoded for
};
GlComposeState& State();

int32_t Param(MidParamId id);
void SetParam(MidParamId id, int32_t value);
// Whether the main map is drawn as the 3D map at the level in map mode 2:
// above 7 for the product variant, above 8 otherwise.
bool ThreeDLevel(int32_t level);

}  // namespace midglcompose
