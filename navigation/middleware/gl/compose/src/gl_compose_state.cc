// The GL ES frame's kept words and parameter helpers.
#include "gl_compose_state.h"

#include "guidemid/midgl_compose.h"

#include "guidemid/midcfg.h"
#include "guidemid/midview_utils.h"

namespace midglcompose {

// Keeps one function-local static record, built on first use, so every caller shares it and a
// write through the returned reference lasts until the next reset.
GlComposeState& State() {
  static GlComposeState state;
  return state;
}

int32_t Param(MidParamId id) { return MidView_ParamWord(id); }

void SetParam(MidParamId id, int32_t value) { MidParam_Set(id, &value); }

bool ThreeDLevel(int32_t level) {
  constexpr int32_t kVariantTopFlatLevel = 7;
  constexpr int32_t kTopFlatLevel = 8;
  // Strictly above: level 8 passes only for the product variant.
  return level > (MidCfg_IsProductVariant() == 1 ? kVariantTopFlatLevel : kTopFlatLevel);
}

}  // namespace midglcompose

extern "C" void MidGL_ResetComposeState(void) { midglcompose::State() = midglcompose::GlComposeState{}; }
