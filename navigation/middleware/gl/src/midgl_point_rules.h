// What the GL frame's point and junction painters share: the parameters
// they read, a point's summary type and whether a picture has pixels.
#pragma once

#include <stdint.h>

#include "guidemid/midgl_lists.h"
#include "guidemid/midimage.h"
#include "guidemid/midparam.h"

namespace midgl {

inline constexpr MidParamId kParamCityPoints = 0x419;
inline constexpr MidParamId kParamOtherPoints = 0x420;
inline constexpr MidParamId kParamMapMode = 0x400;
inline constexpr MidParamId kParamLevel = 0x403;
inline constexpr int32_t kUserMapType = 61;
inline constexpr int32_t kHidden = 3;  // parameters 0x419 and 0x420: none of the kind

bool Between(int32_t value, int32_t low, int32_t high);
// A point type's summary type (the engine's for a negative type).
int32_t SummaryType(int32_t type);

// Lists made in two passes of the same sort: sort(emit) calls emit(list,
// index) for each record it lists; the counts size the lists, carved from
// the memory, and the second pass fills them.
template <typename Sort>
void MakeLists(MidGlIndexList* lists, int32_t listCount, MidGlIndexMemory* memory, Sort sort) {
  sort([](MidGlIndexList* list, int32_t) { ++list->count; });
  MidGL_CarveLists(lists, listCount, memory);
  sort([](MidGlIndexList* list, int32_t index) {
    if (list->filled < list->count) list->indexes[list->filled++] = index;
  });
}

inline bool HasPixels(const MidImage* image) {
  return image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
}

}  // namespace midgl
