// The parameter store behind QRE_GetParam and QRE_SetParam: ids 0 to 14 with
// their defaults at load; values survive QRE_CleanAQRE.
#pragma once

#include <cstdint>

namespace draw3d {

enum ParamId : uint32_t {
  kParamTextureSet = 0,     // 1: first texture set (pack entries 0 and 5), else the second
  kParamUncompress = 1,     // the uncompress routine
  kParamKept2 = 2,
  kParamCarMark = 3,
  kParamBuildingMode = 4,
  kParamKept5 = 5,          // set only
  kParamModelCulling = 6,   // set only
  kParamModelGeometry = 7,
  kParamModelOpacity = 8,   // 0-255, stored at most 255
  kParamBuildingOpacity = 9,
  kParamBuildingDraw = 10,
  kParamDoubleViewport = 11,
  kParamStrArea = 12,
  kParamAdvanceTable = 13,  // get only
  kParamTextOutline = 14,
};
constexpr uint32_t kParamCount = 15;
constexpr int32_t kNoTextureSet = -1;
constexpr int32_t kMaxOpacity = 255;

// Called as zlib's uncompress: dest holds destLen bytes; on return destLen is
// what was produced. 0 means success.
using UnCompressFunc = int (*)(uint8_t* dest, uint32_t* destLen, const uint8_t* src, uint32_t srcLen);

int32_t Param(ParamId id);
// Stores without the side effects QRE_SetParam has.
void StoreParam(ParamId id, int32_t value);
UnCompressFunc Uncompress();  // null until parameter 1 is set

}  // namespace draw3d
