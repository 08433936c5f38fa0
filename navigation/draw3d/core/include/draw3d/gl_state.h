// The GL state switches every primitive uses, and the one texture upload
// helper. Each switch clears the GL error it may leave (texturing excepted).
#pragma once

#include <GLES/gl.h>

#include <cstdint>

namespace draw3d {

void GLState_SetCullFace(GLenum frontFace, GLenum cullMode, bool enable);
void GLState_SetDepthTest(bool enable);
void GLState_SetTexture2D(bool enable);
void GLState_BindTexture2D(GLuint name);
void GLState_SetBlend(bool enable);
void GLState_SetTexEnvMode(GLint mode);
// The one light of the 3D scene, shared by buildings and models: lighting
// and GL_LIGHT0 on, a grey ambient light (0.6) shining from the upper left
// (direction -1, 1, 0), scene and material ambient 0.4.
void GLState_SetSceneLighting();
// The viewport of a screen rectangle whose y counts down from the top of the
// screen, doubled when the double-viewport parameter is 1. The caller's
// numbers may lie anywhere: each is held within GL's int.
void GLState_SetScreenViewport(int32_t x, int32_t y, int32_t width, int32_t height);
// GL colour from RGB 5-6-5 (top 5 bits x 8, middle 6 x 4, low 5 x 8), alpha 1.
void SetColour565(uint16_t colour);

// Wrap GL_REPEAT and the given filters on the bound texture.
void SetTextureParameters(GLint minFilter, GLint magFilter);
// glTexImage2D of tightly packed rows: every image the engine uploads has
// rows exactly width x bytes-per-pixel apart, whatever the width.
void TexImage(GLint level, GLenum format, GLsizei width, GLsizei height, GLenum type, const void* pixels);

}  // namespace draw3d
