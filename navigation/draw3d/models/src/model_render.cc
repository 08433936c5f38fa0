/*
 * Turns a model buffer into GL textures and vertex arrays, and draws a slot from them.
 * BuildModelGeometry parses, uploads the textures while the caller's pixels are still there, drops
 * the pointers to them and then builds the arrays. Texture names and vertex arrays share the
 * material index, which is how drawing pairs them. FreeModelGeometry deletes the textures before
 * it releases the geometry that holds their names.
 */
#include "draw3d/client_arrays.h"
#include "draw3d/model_render.h"

#include <new>

#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/params.h"
#include "draw3d/projection.h"

namespace draw3d {
namespace {

constexpr float kAngleUnitsPerTurn = 256.0f;

void UploadTextures(ModelGeometry* geometry) {
  // Every material gets an entry, even without GL, so drawing can index this list directly. The
  // name 0 means no texture.
  geometry->textureNames.assign(geometry->model.materials.size(), 0);
  if (!GlReady()) return;
  const GLESEntryTable& gl = Gl();
  for (size_t i = 0; i < geometry->model.materials.size(); ++i) {
    const ModelMaterial& material = geometry->model.materials[i];
    if (material.textured != 1) continue;
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    SetTextureParameters(GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR);
    for (size_t level = 0; level < material.levels.size(); ++level) {
      const ModelTextureLevel& l = material.levels[level];
      TexImage(GLint(level), GL_RGB, l.width, l.height, GL_UNSIGNED_SHORT_5_6_5, l.pixels);
    }
    geometry->textureNames[i] = name;
  }
}

void DeleteTextures(ModelGeometry* geometry) {
  if (GlReady())
    for (GLuint name : geometry->textureNames)
      if (name != 0) Gl().glDeleteTextures(1, &name);
  // With the list emptied, a second call has no names to delete.
  geometry->textureNames.clear();
}

void SetModelLighting(const GLESEntryTable& gl) {
  const int32_t opacity = Param(kParamModelOpacity);
  // At full opacity blending is off and the scene lighting applies. Below it, the constant colour
  // carries the alpha: half of kMaxOpacity gives 0.5.
  if (opacity >= kMaxOpacity) {
    GLState_SetBlend(false);
    GLState_SetSceneLighting();
  } else {
    GLState_SetBlend(true);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glColor4f(1, 1, 1, float(opacity) / float(kMaxOpacity));
  }
}

}  // namespace

std::unique_ptr<ModelGeometry> BuildModelGeometry(const uint8_t* buffer, size_t size, int32_t index) {
  // Declared outside the try block so that the handler can still reach the uploaded texture names.
  std::unique_ptr<ModelGeometry> geometry;
  // A model whose memory cannot be had does not load; the textures it has
  // uploaded go with it.
  try {
    geometry = std::make_unique<ModelGeometry>();
    if (!ParseModelBuffer(buffer, size, index, &geometry->model)) return nullptr;
    UploadTextures(geometry.get());
    // The levels point into the caller's buffer, which may be gone after this call, so they are
    // dropped once uploaded.
    for (ModelMaterial& material : geometry->model.materials) material.levels.clear();
    geometry->arrays = BuildModelVertexArrays(geometry->model);
  } catch (const std::bad_alloc&) {
    if (geometry != nullptr) DeleteTextures(geometry.get());
    return nullptr;
  }
  return geometry;
}

void FreeModelGeometry(ModelSlot* slot) {
  if (slot->geometry == nullptr) return;
  DeleteTextures(slot->geometry.get());
  slot->geometry.reset();
}

void RenderModelSlot(const ModelSlot& slot) {
  const GLESEntryTable& gl = Gl();
  SetModelLighting(gl);
  // The lighting was set up before this test, so the early return has to switch it off again, as
  // the normal path does at its end.
  if (slot.inUse != 1 || slot.geometry == nullptr) {
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_LIGHT0);
    return;
  }
  gl.glGetError();
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glPushMatrix();
  // GL applies these to a vertex in reverse order: scale, then turn, then move to the position.
  gl.glTranslatef(slot.position[0], slot.position[1], slot.position[2]);
  // The view angle counts 256 units to a turn, the heading is in degrees. An angle of 64 with
  // heading 20 turns by 90 - 20 = 70 degrees.
  gl.glRotatef(ViewCopy().angle * 360.0f / kAngleUnitsPerTurn - slot.heading, 0.0f, 1.0f, 0.0f);
  gl.glScalef(slot.scale, slot.scale, slot.scale);
  GLState_SetDepthTest(true);
  GLState_SetCullFace(GL_CW, GL_BACK, true);
  GLState_SetTexEnvMode(GL_MODULATE);
  GLState_SetTexture2D(true);
  // glScalef also affects the normals, so GL must bring them back to unit length or the lighting
  // would change with the scale.
  gl.glEnable(GL_NORMALIZE);
  const ModelGeometry& geometry = *slot.geometry;
  for (size_t i = 0; i < geometry.arrays.size(); ++i) {
    const std::vector<ModelVertex>& array = geometry.arrays[i];
    if (array.empty()) continue;
    GLState_BindTexture2D(geometry.textureNames[i]);
    // The pointers lead into the interleaved vertices in client memory, so the array must stay
    // unchanged until glDrawArrays returns.
    const ClientArrays arrays({3, GL_FLOAT, sizeof(ModelVertex), &array[0].x},
                              {2, GL_FLOAT, sizeof(ModelVertex), &array[0].u},
                              {3, GL_FLOAT, sizeof(ModelVertex), &array[0].nx});
    gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(array.size()));
  }
  gl.glDisable(GL_LIGHTING);
  gl.glDisable(GL_LIGHT0);
  GLState_SetTexture2D(false);
  gl.glPopMatrix();
}

}  // namespace draw3d
