// A point record's summary type as the painters sort it: the type itself,
// or for a negative type the engine's summary type (the type again when
// the engine has none).
#pragma once

#include <stdint.h>

#include "mapengine/mapengine_icon.h"

inline int32_t MidView_SummaryType(int32_t type) {
  int32_t summary = type;
  if (type < 0) MEK_GetSumType(type, &summary);
  return summary;
}
