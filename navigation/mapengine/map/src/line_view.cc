// The view the line objects are clipped to: on a tall screen a low 3D camera
// sees far along the ground, where the roads crowd into a band under the
// horizon; there the far edge of the ground is drawn nearer for the lines.
#include "map/view_objects.h"
#include "view/projection_block.h"

namespace mapdata {
namespace {

// Below the first pitch (degrees) the far edge moves a third of the way to
// the near edge, below the second a fifth.
constexpr int32_t kThirdPitch = 25, kFifthPitch = 40;

int32_t Nearer(int32_t far, int32_t near, int part) {
  return static_cast<int32_t>(far + (int64_t(near) - far) / part);
}

}  // namespace

tagMEKMAPOBJECT MAP_LineObjectView(const tagMEKMAPOBJECT& o) {
  tagMEKMAPOBJECT view = o;
  const bool tall = int64_t(o.screenBottom) - o.screenTop > int64_t(o.screenRight) - o.screenLeft;
  if (o.mode != kMekView3D || !tall || o.pitch >= kFifthPitch) return view;
  const int part = o.pitch < kThirdPitch ? 3 : 5;
  view::ProjectionBlock block = view::ProjectionOf(o);
  // The far value (block word 100) is the far y of the clip rectangle; the
  // perspective clipper reads it from the ground rectangles, which share it.
  const int32_t far = Nearer(block.clipRect.top, block.clipRect.bottom, part);
  block.clipRect.top = far;
  block.groundOuter.top = far;
  block.groundInner.top = far;
  view::StoreProjection(&view, block);
  return view;
}

}  // namespace mapdata
