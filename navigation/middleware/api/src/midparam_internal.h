// The table of the registry's plain ids (midparam_fields.cc), which the
// dispatcher of midparam.cc asks after its own ids.
#pragma once

#include "guidemid/midparam.h"

namespace midparam {

// False when the id is not one of the plain ids.
bool GetField(MidParamId id, void* value);
bool SetField(MidParamId id, const void* value);

}  // namespace midparam
