/*
 * Holds the state behind the blend's view: viewport size, zoom and translation, the mix ratio with
 * the bounds on it, and the offscreen target a picture is saved through. Zooming and moving both
 * end in rebuildMatZoom, so the matrix follows the state. Face constraints go through updateBounds
 * into mixRatioScaler, which takes effect only when setMixRatio is next called. A save runs as
 * prepareSave, a frame rendered by the caller, then finishSave, which brings back the view size
 * noted at the start. The GL calls need the renderer's context current.
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "GlLimits.h"
#include "Log.h"
#include "MienblendRenderer.h"

namespace mienblend {

namespace {

constexpr int kEyebrowLeft = 25, kEyebrowRight = 31;
constexpr int kViewEyeLeft = 48, kViewEyeRight = 49;
// Floor of the scaler: faces whose bounds fall to 0 still mix at 0.7 of the ratio asked for.
constexpr float kMixRatioScalerMin = 0.7f;

// Clamps *value to [-limit, limit]; true when it had to.
bool ClampTranslation(float* value, float limit) {
  const float clamped = std::clamp(*value, -limit, limit);
  // Landing exactly on the limit is not a hit: with limit 1, 1.0 gives false while 1.2 becomes 1
  // and gives true.
  const bool met = clamped != *value;
  *value = clamped;
  return met;
}

// Whether every value is a finite number: one NaN or infinity taken into the
// view's state would answer every later zoom and move wrongly for good.
bool Finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

float Distance(FacePoint a, FacePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

bool MienblendRenderer::setViewSize(int width, int height) {
  if (!glsize::TargetFits(width, height)) {
    MB_LOGE("set View size %d %d refused - over what GL takes, the view stays %d %d", width, height, viewWidth,
            viewHeight);
    return false;
  }
  viewWidth = width;
  viewHeight = height;
  glViewport(0, 0, width, height);
  MB_LOGI("set View size to %d %d", width, height);
  return true;
}

void MienblendRenderer::setMixRatio(float value) {
  if (!Finite({value})) {
    MB_LOGE("Mienblend mix ratio %f refused", value);
    return;
  }
  mixRatio = faceUsable ? value * mixRatioScaler : 0;
  MB_LOGI("Mienblend mix ratio after eyeMoveRatio : %2.4f", mixRatio);
  // The moved vertices follow mixRatio, so they are rebuilt after it is set.
  updateVertex();
}

void MienblendRenderer::rebuildMatZoom() {
  matZoom.fill(0);
  // Column-major, as GL reads it: a clip x becomes zoom * x + translateX, so the translation
  // itself is not scaled.
  matZoom[0] = zoom;
  matZoom[5] = zoom;
  matZoom[10] = 1;
  matZoom[15] = 1;
  matZoom[12] = translateX;
  matZoom[13] = translateY;
}

bool MienblendRenderer::moveImage(float dx, float dy) {
  // The sums are checked too, since two finite floats can add up to infinity.
  if (!Finite({dx, dy, translateX + dx, translateY + dy})) return false;
  translateX += dx;
  translateY += dy;
  bool met = false;
  if (zoom < 1) {
    translateX = translateY = 0;
  } else {
    // The picture spans -zoom to zoom, so a shift of at most zoom - 1 keeps the view covered. Both
    // axes are clamped before the ||, which would otherwise skip y once x had met its limit.
    const bool metX = ClampTranslation(&translateX, zoom - 1);
    const bool metY = ClampTranslation(&translateY, zoom - 1);
    met = metX || metY;
  }
  rebuildMatZoom();
  return met;
}

bool MienblendRenderer::zoomImage(float factor) {
  const float wanted = zoom * factor;
  if (!Finite({factor, wanted})) return false;
  // The inner min keeps the clamp valid when the lower bound is over the upper one; the upper then
  // wins.
  zoom = std::clamp(wanted, std::min(zoomBoundMin, zoomBoundMax), zoomBoundMax);
  // A capped zoom keeps the translation, apart from the clamp below.
  if (zoom != wanted) factor = 1;
  bool met = false;
  if (zoom >= 1) {
    // Equals factor * (t + pivot) - pivot, so what is drawn at minus the pivot stays put: factor
    // 2, pivot 0.5 and t 0 give 0.5.
    translateX = factor * translateX + (factor - 1) * zoomPivotX;
    translateY = factor * translateY + (factor - 1) * zoomPivotY;
    const bool metX = ClampTranslation(&translateX, zoom - 1);
    const bool metY = ClampTranslation(&translateY, zoom - 1);
    met = metX || metY;
  } else {
    translateX = translateY = 0;
  }
  rebuildMatZoom();
  return met;
}

void MienblendRenderer::setZoomPivot(float x, float y) {
  MB_LOGI("Mienblend setZoomPivot +++");
  if (!Finite({x, y})) return;
  zoomPivotX = x;
  zoomPivotY = y;
  MB_LOGI("Mienblend setZoomPivot ---");
}

void MienblendRenderer::setFaceConstrains(float y0, float y1, float c3, float c4, float light) {
  if (!Finite({y0, y1, c3, c4, light})) return;
  yaw0 = y0;
  yaw1 = y1;
  constraint3 = c3;
  constraint4 = c4;
  faceLight = light;
  updateBounds();
}

void MienblendRenderer::updateBounds() {
  if (fp0.empty() || alignedFp1.empty()) return;
  const float moved = Distance(fp0[kEyebrowLeft], alignedFp1[kEyebrowLeft]) +
                      Distance(fp0[kEyebrowRight], alignedFp1[kEyebrowRight]);
  const float eyeWidth = std::fabs(fp0[kViewEyeRight].x - fp0[kViewEyeLeft].x);
  // Without an eye width any brow movement counts as the most there is.
  const float c = eyeWidth > 0 ? std::min(moved * 2.5f / eyeWidth, 1.0f) : 1.0f;
  eyebrowBound = 1 - c * c;
  MB_LOGI("Mienblend eyebrowMoveScaler: %2.4f  ... %2.4f", eyebrowBound, c);

  MB_LOGI("Mienblend Yaw2: %2.4f, %2.4f", yaw0, yaw1);
  // k falls from 1 at yaw 0 to 0 at 15, and the allowance with it from 1 to 0.5. At yaw0 0 a
  // difference of 10 gives s = 10 / 20 = 0.5 and a bound of 0.875.
  const float k = 1 - std::fabs(yaw0) / 15;
  const float allowance = k < 0 ? 0.5f : 0.5f + 0.5f * k;
  const float s = std::min(std::fabs(yaw0 - yaw1) / (allowance * 20), 1.0f);
  angleBound = 1 - s * s * s;
  MB_LOGI("Mienblend YawScaler: %2.4f .... %2.4f, %2.4f", angleBound, yaw0, yaw1);

  faceLightBound = faceLight;
  mixRatioScaler = std::clamp(std::min({faceLight, eyebrowBound, angleBound}), kMixRatioScalerMin, 1.0f);
}

void MienblendRenderer::prepareSave(int sizeX, int sizeY) {
  MB_LOGI("MienblendRenderer::prepareSave - sizeX: %d, sizeY: %d", sizeX, sizeY);
  if (sizeX <= 0 || sizeY <= 0) return;
  if (!glsize::TargetFits(sizeX, sizeY)) {
    MB_LOGE("prepareSave fail - %d x %d is over what GL takes", sizeX, sizeY);
    return;
  }
  // Built in locals, so a failure leaves a save already under way with its own target.
  GLuint texture = 0, framebuffer = 0;
  if (!createSaveTarget(sizeX, sizeY, &texture, &framebuffer)) {
    MB_LOGE("prepareSave fail - GL gave no %d x %d target", sizeX, sizeY);
    if (texture) glDeleteTextures(1, &texture);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    return;
  }
  if (saving) {
    releaseSaveTarget();
  } else {
    // Only the first prepareSave notes the view size; on a repeat viewWidth already holds the
    // save's.
    savedViewWidth = viewWidth;
    savedViewHeight = viewHeight;
  }
  saveTexture = texture;
  saveFramebuffer = framebuffer;
  targetFramebuffer = saveFramebuffer;
  viewWidth = sizeX;
  viewHeight = sizeY;
  glViewport(0, 0, sizeX, sizeY);
  saving = 1;
}

bool MienblendRenderer::createSaveTarget(int sizeX, int sizeY, GLuint* texture, GLuint* framebuffer) {
  glsize::ClearErrors();
  glGenTextures(1, texture);
  glBindTexture(GL_TEXTURE_2D, *texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sizeX, sizeY, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  return glsize::NoErrors() && complete;
}

void MienblendRenderer::releaseSaveTarget() {
  if (saveTexture) glDeleteTextures(1, &saveTexture);
  if (saveFramebuffer) glDeleteFramebuffers(1, &saveFramebuffer);
  saveTexture = saveFramebuffer = 0;
}

void MienblendRenderer::finishSave() {
  if (!saving) return;
  releaseSaveTarget();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  targetFramebuffer = 0;
  setViewSize(savedViewWidth, savedViewHeight);
  saving = 0;
}

}  // namespace mienblend
