// The registry word as the GL painters read it: 0 when the registry does
// not answer.
#pragma once

#include <stdint.h>

#include "guidemid/midparam.h"
#include "guidemid/midview_utils.h"

namespace midgl {

inline int32_t Param(MidParamId id) { return MidView_ParamWord(id); }

}  // namespace midgl
