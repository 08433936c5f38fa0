// The drawing engine's stages around one frame kind: a render pass cleared
// in the kind's colour, the 3D stage with the map engine's view matrix and,
// where 2D overlays follow, a 2D stage; closed in the reverse order when the
// scope ends, the draw busy flag held meanwhile.
#pragma once

#include <stdint.h>

#include <array>

#include "guidemid/midparam.h"
#include "guidemid/midview.h"

namespace midglcompose {

// x, y, width, height of a stage.
struct StageRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};
// A screen rectangle of the registry (left, top, right, bottom words).
StageRect RectOf(MidParamId id);

class Stages {
 public:
  Stages(MidViewState* view, tagMEKMAPOBJECT* mapObject, const std::array<uint8_t, 4>& clearBgra, StageRect rect);
  ~Stages();
  Stages(const Stages&) = delete;
  Stages& operator=(const Stages&) = delete;
  void Begin2D();
  // A 2D stage on another rectangle than the 3D one.
  void Begin2D(StageRect rect);

 private:
  MidViewState* view_;
  MidScopedWord busy_;  // the draw busy flag, lowered even when a stage throws
  StageRect rect_;
  bool twoD_ = false;
};

}  // namespace midglcompose
