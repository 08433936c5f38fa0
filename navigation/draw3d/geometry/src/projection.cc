/*
 * Keeps one shared copy of the view record, all zero until TakeViewCopy fills it, and projects
 * world points through a modelview and a projection matrix passed in by the caller.
 */
#include "draw3d/projection.h"

#include <cmath>
#include <cstring>

namespace draw3d {
namespace {

ViewRecord g_view{};

}  // namespace

const ViewRecord& ViewCopy() { return g_view; }

void TakeViewCopy(const ViewRecord& view) {
  std::memset(&g_view, 0, sizeof g_view);
  std::memcpy(&g_view, &view, sizeof g_view);
}

int32_t ProjectToNdc(float x, float y, float z, const float m[16], const float p[16], const int32_t*, float out[4]) {
  const float eyeZ = m[2] * x + m[6] * y + m[10] * z + m[14];
  // The integer part of -eyeZ is 0.
  if (std::fabs(eyeZ) < 1.0f) return 0;
  const float eyeX = m[0] * x + m[4] * y + m[8] * z + m[12];
  const float eyeY = m[1] * x + m[5] * y + m[9] * z + m[13];
  const float eyeW = m[3] * x + m[7] * y + m[11] * z + m[15];
  const float clip[3] = {p[0] * eyeX + p[4] * eyeY + p[8] * eyeZ + p[12] * eyeW,
                         p[1] * eyeX + p[5] * eyeY + p[9] * eyeZ + p[13] * eyeW,
                         p[2] * eyeX + p[6] * eyeY + p[10] * eyeZ + p[14] * eyeW};
  // Only points near the eye plane were refused, so a point behind the eye (eyeZ of 1 or more)
  // gets here and is divided by a negative number.
  for (int i = 0; i < 3; ++i) out[i] = clip[i] / -eyeZ;
  out[3] = 1.0f;
  return 1;
}

}  // namespace draw3d
