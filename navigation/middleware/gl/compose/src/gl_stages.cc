// The drawing engine's stages around one frame kind.
#include "gl_stages.h"

#include "draw3d/qre.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "gl_compose_state.h"

namespace midglcompose {

StageRect RectOf(MidParamId id) {
  int32_t words[4] = {};
  MidParam_Get(id, words);
  // The host's words may lie more than an int apart: the size is held at INT_MAX.
  return StageRect{words[0], words[1], MidView_SpanOf(words[0], words[2]), MidView_SpanOf(words[1], words[3])};
}

Stages::Stages(MidViewState* view, tagMEKMAPOBJECT* mapObject, const std::array<uint8_t, 4>& clearBgra, StageRect rect)
    : view_(view), busy_(&view->drawBusy, 1, 0), rect_(rect) {
  constexpr uint32_t kEngineLevel = 5;
  GlComposeState& state = State();
  MEK_GetMatrixInfo(&state.matrix, mapObject != nullptr ? mapObject : MEK_GetMainMapObject());
  QRE_BeginGLESRend(clearBgra.data());
  QRE_SetParam(kEngineLevel, view_->scaleLevel);
  QRE_BeginDraw3D(&state.matrix, rect_.x, rect_.y, rect_.width, rect_.height);
}

void Stages::Begin2D() { Begin2D(rect_); }

void Stages::Begin2D(StageRect rect) {
  QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
  twoD_ = true;
}

Stages::~Stages() {
  if (twoD_) QRE_EndDraw2D();
  QRE_EndDraw3D();
  QRE_EndRend3DES();
}

}  // namespace midglcompose
