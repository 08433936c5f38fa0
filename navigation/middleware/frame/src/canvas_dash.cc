// The canvas's dashed stroke: see guidemid/midcanvas_dash.h.
#include "guidemid/midcanvas_dash.h"

#include "guidemid/midcanvas.h"

namespace {

constexpr int32_t kJoinBevel = 2;
constexpr int32_t kCapButt = 0;

}  // namespace

extern "C" {

void MidCanvas_StrokeDashed(const MidRasterPoint* points, int32_t count, double on, double off) {
  if (points == nullptr) return;
  const double dashes[2] = {on, off};
  // Keeps dash, join and cap to this stroke; later strokes would otherwise stay dashed.
  MidCanvas_Save();
  MidCanvas_SetDash(dashes, 2, 0.0);
  MidCanvas_SetLineJoin(kJoinBevel);
  // The round caps set at bind would lengthen each dash by the line width: at width 4, a gap of 6
  // shrinks to 2.
  MidCanvas_SetLineCap(kCapButt);
  MidCanvas_StrokePolyline(points, count);
  MidCanvas_Restore();
}

}  // extern "C"
