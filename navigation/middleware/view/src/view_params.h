// The middleware parameters the view exports read and write, by the
// registry's exports (which hand them on to the map engine), and the frame
// size the car points are placed in.
#pragma once

#include <stdint.h>

#include <algorithm>

#include "guidemid/midcfg.h"
#include "guidemid/midparam.h"

namespace viewparams {

inline constexpr MidParamId kMapMode = 0x400;
inline constexpr MidParamId kRotation = 0x401;   // 16-bit
inline constexpr MidParamId kElevation = 0x402;  // 16-bit
inline constexpr MidParamId kScaleLevel = 0x403;
inline constexpr MidParamId kThreeDScaleLevel = 0x404;
inline constexpr MidParamId kAnimatedZoom = 0x40e;
inline constexpr MidParamId kMainScreen = 0x100;

// The view exports' results.
inline constexpr int kDone = 0;
inline constexpr int kBadArgument = 1;
inline constexpr int kNoResult = 3;
inline constexpr int kEngineFailed = -1;
inline constexpr int32_t kNone = -1;

inline constexpr int32_t kNorthUp = 0;
inline constexpr int32_t kHeadingUp = 1;
inline constexpr int32_t kThreeD = 2;
inline constexpr int32_t kFlat = 90;  // degrees of pitch: looking straight down
inline constexpr int32_t kMovieRotation = 0;
inline constexpr int32_t kMoviePitch = 1;

// Engine parameters.
inline constexpr uint32_t kEnginePitch = 5;
inline constexpr uint32_t kEngineScaleLevel = 8;
inline constexpr uint32_t kEngineCarPoint = 10;
inline constexpr uint32_t kEnginePitchLevels = 64;
inline constexpr uint32_t kEngineZoomPitch = 65;
inline constexpr uint32_t kEngineFreeCamera = 85;

inline constexpr int32_t kTopScaleLevel = 12;
inline constexpr int32_t kTopPitchLevel = 9;  // engine pitch levels 0-9
inline constexpr int32_t kPoiViewKind = 4;    // the view map objects of a shown POI
inline constexpr int32_t kSpViewKind = 5;     // and of a shown special point
inline constexpr int32_t kThreeDLevel = 11;

// Product variants 3 and 4 zoom and show points their own way.
inline bool IsVariant() { return MidCfg_IsProductVariant() != 0; }

// The registry's result; the value is 0 when the id is not handled.
inline int32_t Read(MidParamId id, int32_t* value) {
  *value = 0;
  return QZMID_GetParam(id, value);
}
inline int32_t Write(MidParamId id, int32_t value) { return QZMID_SetParam(id, &value); }
// Rotation and elevation are 16-bit parameters.
inline int32_t WriteShort(MidParamId id, int32_t value) {
  const int16_t narrow = int16_t(value);
  return QZMID_SetParam(id, &narrow);
}

// A sum of host and engine values, held to the range without overflowing.
inline int32_t Clamp(int64_t value, int32_t low, int32_t high) { return int32_t(std::clamp<int64_t>(value, low, high)); }

}  // namespace viewparams
