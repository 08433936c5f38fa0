/*
 * Creates the GL objects and draws a frame in two passes. initializeCommon builds the mesh and the
 * mask target, and initShaders builds the programs; without both, RenderSceneMesh logs and draws
 * nothing. The first pass paints the face triangles into the mask texture and the second reads it
 * while blending the photos into targetFramebuffer. Both passes use movedVertices, so mask and
 * picture move together, and `saving` switches zoom and flip for off-screen frames.
 */
#include <algorithm>

#include "../Utils/ShaderUtils.h"
#include "BlendShaders.h"
#include "GlLimits.h"
#include "Log.h"
#include "MienblendRenderer.h"

namespace mienblend {

namespace {

// A 1280 x 720 view gets a 426 x 240 mask; linear filtering on the way back up softens its edge
// further.
constexpr int kMaskDivisor = 3;
constexpr int kMaskIndexCount = (kTriangles - kMaskFirstTriangle) * 3;  // 231
constexpr GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr GLfloat kWhite[4] = {1, 1, 1, 1};
constexpr GLfloat kControlPointColor[4] = {1, 0, 0, 1};
constexpr GLfloat kWireColor[4] = {0.7f, 0.7f, 0.7f, 0.3f};
// Half-width and half-height of a control point's marker, in clip units.
constexpr float kMarkerHalfWidth = 0.015f, kMarkerHalfHeight = 0.01f;

// Both programs get the same fixed locations, so PointAttribute works for either without looking
// anything up.
const SHADER_ATTRIBUTE kAttributes[] = {
    {"position", kPositionAttribute},
    {"texCoord", kTexCoordAttribute},
    {"texCoord0", kTexCoord0Attribute},
};

// Leaves the unit active, so texture calls made right after it act on this texture.
void BindTextureUnit(int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

// GL keeps the pointer and reads the vector at draw time, so the vector must not be resized or
// freed before the draw call.
void PointAttribute(GLuint location, int size, const std::vector<GLfloat>& data) {
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, data.data());
  glEnableVertexAttribArray(location);
}

}  // namespace

zellog::Gate& Log() {
  static zellog::Gate gate("Mienblend");
  return gate;
}

// matZoom starts as zeros, which would collapse every vertex, so it is built before a frame can be
// drawn.
MienblendRenderer::MienblendRenderer() { rebuildMatZoom(); }

MienblendRenderer::~MienblendRenderer() { releaseGlObjects(); }

// The mask and program names go back to 0, so a second call does not delete them again. texture0
// and texture1 are not deleted here.
void MienblendRenderer::releaseGlObjects() {
  releaseSaveTarget();
  if (saving) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  saving = 0;
  targetFramebuffer = 0;
  if (maskTexture) glDeleteTextures(1, &maskTexture);
  if (maskFramebuffer) glDeleteFramebuffers(1, &maskFramebuffer);
  if (blend_.id) glDeleteProgram(blend_.id);
  if (color_.id) glDeleteProgram(color_.id);
  maskTexture = maskFramebuffer = 0;
  blend_ = BlendProgram{};
  color_ = ColorProgram{};
}

void MienblendRenderer::releaseGeometry() {
  for (auto* v : {&baseVertices, &movedVertices, &texCoords0, &texCoords1, &controlPointVertices_,
                  &wireVertices_}) {
    v->clear();
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back.
    v->shrink_to_fit();
  }
  for (auto* p : {&fp0, &fp1, &alignedFp1}) {
    p->clear();
    p->shrink_to_fit();
  }
}

int MienblendRenderer::initializeCommon(GLuint tex0, int w0, int h0, GLuint tex1, int w1, int h1,
                                        int /*pointCount*/, const int* points0, const int* points1,
                                        int vw, int vh) {
  // Comes before any member is written, so a refused view leaves the earlier state whole.
  if (!glsize::TargetFits(vw, vh)) {
    MB_LOGE("initializeCommon fail - view %d x %d is over what GL takes", vw, vh);
    return 0;
  }
  viewWidth = vw;
  viewHeight = vh;
  texture0 = tex0;
  width0 = w0;
  height0 = h0;
  texture1 = tex1;
  width1 = w1;
  height1 = h1;
  const MeshPoints mesh0 = transectFP(points0, w0, h0);
  const MeshPoints mesh1 = transectFP(points1, w1, h1);
  fp0.assign(mesh0.begin(), mesh0.end());
  fp1.assign(mesh1.begin(), mesh1.end());
  // The alignment reads the photo sizes and points stored above, and genFaceLocalShift reads what
  // alignFace1 wrote. mixRatio is not applied here; that waits for updateVertex.
  getFaceAlignment();
  alignFace1();
  loadGeometry();
  genFaceLocalShift();
  // If the mask target fails, the new view and mesh remain set.
  return createMaskTarget() ? 1 : 0;
}

bool MienblendRenderer::createMaskTarget() {
  // A view narrower than three pixels still gets a one-pixel mask.
  maskWidth = std::max(viewWidth / kMaskDivisor, 1);
  maskHeight = std::max(viewHeight / kMaskDivisor, 1);
  glsize::ClearErrors();
  glGenTextures(1, &maskTexture);
  glBindTexture(GL_TEXTURE_2D, maskTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, maskWidth, maskHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Read straight after the storage call, so it reports on that and not on the parameters below.
  const bool made = glsize::NoErrors();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // OpenGL ES 2.0 treats a texture whose sides are not powers of two, such as 426 x 240, as
  // incomplete unless it clamps and has no mipmap filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &maskFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, maskFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, maskTexture, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    MB_LOGI("Mienblend FB OK");
  } else if (status == GL_FRAMEBUFFER_UNSUPPORTED) {
    MB_LOGE("Mienblend FB not OK");
  } else {
    MB_LOGE("Mienblend FB ERROR");
  }
  // Goes back to the current target, which is the save framebuffer during a save and not always 0.
  glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
  if (!made) MB_LOGE("Mienblend mask texture of %d x %d not made", maskWidth, maskHeight);
  return made && status == GL_FRAMEBUFFER_COMPLETE;
}

int MienblendRenderer::initShaders() {
  if (blend_.id) glDeleteProgram(blend_.id);
  if (color_.id) glDeleteProgram(color_.id);
  // The ids are 0 until each build succeeds, so if either program fails RenderSceneMesh refuses to
  // draw. Locations start at -1, which glUniform calls ignore.
  blend_ = BlendProgram{};
  color_ = ColorProgram{};
  GLuint blendId = 0, colorId = 0;
  if (!CompileShaderProgram(kMeshVertexShader, kBlendFragmentShader, &blendId, kAttributes, 3)) return 0;
  blend_.id = blendId;
  blend_.baseTexture0 = glGetUniformLocation(blendId, "BaseTexture0");
  blend_.baseTexture1 = glGetUniformLocation(blendId, "BaseTexture1");
  blend_.maskTexture = glGetUniformLocation(blendId, "MaskTexture");
  blend_.colorMapTexture = glGetUniformLocation(blendId, "ColorMapTexture");
  blend_.faceMapTexture = glGetUniformLocation(blendId, "FaceMapTexture");
  blend_.matZoom = glGetUniformLocation(blendId, "matZoom");
  blend_.flipRender = glGetUniformLocation(blendId, "flipRender");
  blend_.mixRatio = glGetUniformLocation(blendId, "MixRatio");
  blend_.maskStep = glGetUniformLocation(blendId, "MaskStep");
  if (!CompileShaderProgram(kMeshVertexShader, kColorFragmentShader, &colorId, kAttributes, 3)) return 0;
  color_.id = colorId;
  color_.matZoom = glGetUniformLocation(colorId, "matZoom");
  color_.flipRender = glGetUniformLocation(colorId, "flipRender");
  color_.color = glGetUniformLocation(colorId, "Color");
  return 1;
}

void MienblendRenderer::setColorProgram(const GLfloat* zoomMatrix, float flip, const GLfloat color[4]) {
  // glUniform calls act on the program in use, so this must come first.
  glUseProgram(color_.id);
  glUniformMatrix4fv(color_.matZoom, 1, GL_FALSE, zoomMatrix);
  glUniform1f(color_.flipRender, flip);
  glUniform4fv(color_.color, 1, color);
}

void MienblendRenderer::RenderSceneMesh() {
  MB_LOGI("MienblendRenderer::Render ++++");
  if (baseVertices.empty() || !blend_.id || !color_.id) {
    MB_LOGE("MienblendRenderer::Render - nothing to draw");
    MB_LOGI("MienblendRenderer::Render ----");
    return;
  }
  // The geometry lives in client arrays; no buffer object may stand in for them.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // The mask has to be finished before drawBlend samples it, and the wireframe comes last to lie
  // on top.
  drawMask();
  drawBlend();
  if (wireframe) drawWireframe();
  MB_LOGI("MienblendRenderer::Render ----");
}

void MienblendRenderer::drawMask() {
  // Without culling a triangle counts whichever way its corners run. The depth test is off because
  // this framebuffer has no depth attachment.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, maskFramebuffer);
  glViewport(0, 0, maskWidth, maskHeight);
  // Zero outside the face makes the blend shader's coverage 0 there. Blending may still be on from
  // the last frame, but white with alpha 1 is written in full.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // A save draws unzoomed and looks the mask up where the unzoomed vertex
  // lands, so the mask is drawn unzoomed for it too.
  setColorProgram(saving ? kIdentity : matZoom.data(), 0, kWhite);
  PointAttribute(kPositionAttribute, 4, movedVertices);
  PointAttribute(kTexCoordAttribute, 2, texCoords0);
  PointAttribute(kTexCoord0Attribute, 2, texCoords1);
  // Starts at index 363, the first corner of triangle 121, and runs to the end of the list.
  glDrawElements(GL_TRIANGLES, kMaskIndexCount, GL_UNSIGNED_SHORT, kMeshIndices + kMaskFirstTriangle * 3);
}

void MienblendRenderer::drawBlend() {
  glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
  glViewport(0, 0, viewWidth, viewHeight);
  glEnable(GL_DEPTH_TEST);
  // The whole mesh lies at z 0, so where triangles overlap the later one wins; GL_LESS would keep
  // the first.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glUseProgram(blend_.id);
  BindTextureUnit(0, texture0);
  BindTextureUnit(1, texture1);
  BindTextureUnit(2, maskTexture);
  BindTextureUnit(3, colorMapTexture);
  // Acts on the colour map, since unit 3 is still active. Nearest filtering keeps neighbouring
  // table entries from being mixed, so no other bind may slip in before these two lines.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  BindTextureUnit(4, faceMapTexture);
  // Samplers take the unit number, not the texture name.
  glUniform1i(blend_.baseTexture0, 0);
  glUniform1i(blend_.baseTexture1, 1);
  glUniform1i(blend_.maskTexture, 2);
  glUniform1i(blend_.colorMapTexture, 3);
  glUniform1i(blend_.faceMapTexture, 4);
  glUniformMatrix4fv(blend_.matZoom, 1, GL_FALSE, matZoom.data());
  // One step is two mask texels, so the outermost taps reach four texels, about 12 view pixels,
  // from the centre.
  glUniform4f(blend_.maskStep, 2.0f / static_cast<float>(maskWidth), 2.0f / static_cast<float>(maskHeight),
              1.0f / static_cast<float>(width0), 1.0f / static_cast<float>(height0));
  glUniform1f(blend_.mixRatio, mixRatio);
  glUniform1f(blend_.flipRender, static_cast<float>(saving));
  PointAttribute(kPositionAttribute, 4, movedVertices);
  PointAttribute(kTexCoordAttribute, 2, texCoords0);
  PointAttribute(kTexCoord0Attribute, 2, texCoords1);
  glDrawElements(GL_TRIANGLES, kTriangles * 3, GL_UNSIGNED_SHORT, kMeshIndices);
  // Leaves unit 0 active, so that later texture calls do not land on the face map's unit.
  glActiveTexture(GL_TEXTURE0);
}

void MienblendRenderer::drawWireframe() {
  // Sized on first use, so a renderer that never shows the wireframe does not pay for these
  // arrays.
  if (controlPointVertices_.empty()) controlPointVertices_.resize(kMovingPoints * 3 * 4);
  if (wireVertices_.empty()) wireVertices_.resize(kTriangles * 6 * 4);
  for (int i = 0; i < kMovingPoints; ++i) {
    const float x = movedVertices[4 * i], y = movedVertices[4 * i + 1];
    // A small triangle around the point in clip units before zoom, so markers grow with the
    // picture.
    const float corners[3][2] = {{x, y + kMarkerHalfHeight},
                                 {x - kMarkerHalfWidth, y - kMarkerHalfHeight},
                                 {x + kMarkerHalfWidth, y - kMarkerHalfHeight}};
    for (int c = 0; c < 3; ++c) {
      GLfloat* v = &controlPointVertices_[(3 * i + c) * 4];
      v[0] = corners[c][0];
      v[1] = corners[c][1];
      v[2] = 0;
      v[3] = 1;
    }
  }
  for (int t = 0; t < kTriangles; ++t) {
    for (int e = 0; e < 3; ++e) {
      // Edge 2 wraps round to corner 0. An edge shared by two triangles is stored, and drawn,
      // twice.
      const int ends[2] = {kMeshIndices[3 * t + e], kMeshIndices[3 * t + (e + 1) % 3]};
      for (int k = 0; k < 2; ++k) {
        // Triangle 1, edge 2, end 1 is vertex (3 + 2) x 2 + 1 = 11, which starts at float 44.
        std::copy_n(&movedVertices[4 * ends[k]], 4, &wireVertices_[((t * 3 + e) * 2 + k) * 4]);
      }
    }
  }
  glDisable(GL_DEPTH_TEST);
  // The texture coordinate arrays hold 116 points, but the draws below read 171 and 1188 vertices;
  // left enabled, GL would read past their end.
  glDisableVertexAttribArray(kTexCoordAttribute);
  glDisableVertexAttribArray(kTexCoord0Attribute);
  // The same matrix and flip as in drawBlend keep the overlay on the mesh, in a save too.
  setColorProgram(matZoom.data(), static_cast<float>(saving), kControlPointColor);
  PointAttribute(kPositionAttribute, 4, controlPointVertices_);
  glDrawArrays(GL_TRIANGLES, 0, kMovingPoints * 3);
  // The wire colour's alpha of 0.3 takes effect through the blending that drawBlend switched on.
  setColorProgram(matZoom.data(), static_cast<float>(saving), kWireColor);
  PointAttribute(kPositionAttribute, 4, wireVertices_);
  glDrawArrays(GL_LINES, 0, kTriangles * 6);
}

}  // namespace mienblend
