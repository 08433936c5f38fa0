/*
 * Draws a thick 3D polyline as one textured, tinted triangle strip. DrawRibbon tessellates the
 * points into a single shared strip and, when that gives a result above zero, calls
 * Tess_DrawMiterStrip, which reads the same strip back. The strip has to be drawn before another
 * polyline is tessellated into it.
 */
#include "draw3d/client_arrays.h"
#include "draw3d/ribbon.h"

#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/road_textures.h"
#include "draw_helpers.h"

namespace draw3d {

MiterStrip& EngineMiterStrip() {
  static MiterStrip strip;
  return strip;
}

void Tess_DrawMiterStrip(uint32_t colour) {
  const MiterStrip& strip = EngineMiterStrip();
  if (!GlReady() || strip.count == 0) return;
  const GLESEntryTable& gl = Gl();
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetDepthTest(false);
  GLState_SetBlend(true);
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(RoadTexture(0));
  GLState_SetTexEnvMode(GL_MODULATE);
  SetColourWord(colour);
  {
    const ClientArrays arrays({3, GL_FLOAT, sizeof(LaneVertex3D), strip.vertices},
                              {2, GL_FLOAT, sizeof(LaneVertex3D), &strip.vertices[0].u});
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, strip.count);
  }
  // Later drawing finds texturing and blending off and the depth test on.
  GLState_SetTexture2D(false);
  GLState_SetBlend(false);
  GLState_SetDepthTest(true);
}

void DrawRibbon(const MapPoint3D* points, int32_t count, float halfWidth, uint32_t colour) {
  if (Tess_MiterPolyline3D(points, count, halfWidth, &EngineMiterStrip()) > 0) Tess_DrawMiterStrip(colour);
}

// Packs as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456.
uint32_t ColourWord(DrawColour c) { return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }
uint32_t ColourWordFromBgr(const uint8_t* bgr) { return uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0]; }

}  // namespace draw3d
