// Small helpers of the view module: see guidemid/midview_utils.h.
#include "guidemid/midview_utils.h"

#include "clamp/clamp.h"

namespace {

constexpr int32_t kFullTurn = 360;

}  // namespace

extern "C" {

int32_t MidView_ParamWord(MidParamId id) {
  int32_t value = 0;
  MidParam_Get(id, &value);
  return value;
}

int32_t MidView_SpanOf(int32_t first, int32_t last) { return clamp::Saturate<int32_t>(int64_t(last) + 1 - first); }

int32_t MidView_AngleToOctant(int32_t degrees) {
  if (degrees > kFullTurn || degrees < -kFullTurn) degrees %= kFullTurn;
  if (degrees < 0) degrees += kFullTurn;
  if (degrees == 0 || degrees == kFullTurn) return 5;
  if (degrees < 90) return 1;
  if (degrees == 90) return 7;
  if (degrees < 180) return 2;
  if (degrees == 180) return 6;
  if (degrees < 270) return 3;
  if (degrees == 270) return 8;
  return 4;
}

}  // extern "C"
