// The table of the registry's plain ids (midparam_fields.cc), which the
// dispatcher of midparam.cc asks after its own ids, and what both read.
#pragma once

#include <cstdint>

#include "guidemid/midcfg.h"
#include "guidemid/midparam.h"
#include "mapengine/mapengine.h"

namespace midparam {

// The configuration values in use, and an engine parameter as a word.
inline uint8_t* Live() { return MidCfg_LiveBlock(); }
inline int32_t EngineWord(uint32_t id) { return static_cast<int32_t>(MEK_GetParam(id)); }

// False when the id is not one of the plain ids.
bool GetField(MidParamId id, void* value);
bool SetField(MidParamId id, const void* value);

}  // namespace midparam
