/*
 * Fits face 1 onto face 0 and moves the mesh toward the result. The eye and nose lines give
 * centres, scales and an angle, alignFace1 applies them to the points, and genFaceLocalShift
 * compares where the inner face sits in each. The steps pass data through members, so they must
 * run in that order. updateVertex then mixes base and target positions and can run again for each
 * new ratio.
 */
#include <algorithm>
#include <cmath>

#include "../Utils/Geometry.h"
#include "Log.h"
#include "MienblendRenderer.h"

namespace mienblend {

namespace {

// Mesh points the alignment and the local shift rest on.
constexpr int kEyeLeft = 48, kEyeRight = 49;
constexpr int kNoseTop = 10, kNoseBottom = 11;
constexpr int kChin = 37;
constexpr int kForeheadLeft = 52, kForeheadRight = 54;

// A vector with x already multiplied by the photo's aspect, so both axes are in photo heights and
// lengths and angles come out true.
struct Vec {
  float x;
  float y;
};

float Length(Vec v) { return std::hypot(v.x, v.y); }

// The signed angle that turns `to` onto `from`.
float AngleBetween(Vec from, Vec to) {
  // Both lengths must be above zero; getFaceAlignment checks that first. The clamp below catches
  // rounding that would push the cosine past 1 and make acos return NaN.
  const float cosine = (from.x * to.x + from.y * to.y) / (Length(from) * Length(to));
  float a = std::acos(std::clamp(cosine, -1.0f, 1.0f));
  // With from (1, 0) and to (0, 1) the cross product is 1, so the angle is minus a quarter turn,
  // which carries `to` onto `from`.
  if (from.x * to.y - from.y * to.x > 0) a = -a;
  return a;
}

// In an 800 x 400 photo an x difference of 0.25 is 200 pixels, so it becomes 0.5 heights.
Vec Line(const std::vector<FacePoint>& p, int from, int to, float aspect) {
  return {aspect * (p[to].x - p[from].x), p[to].y - p[from].y};
}

// The inner face's place inside the face, in clip coordinates: how far the
// mean of points 0..37 lies along the eye line and along the forehead-to-chin line.
void InnerFacePosition(const std::vector<FacePoint>& clip, float* h, float* v) {
  FacePoint mean{0, 0};
  for (int i = 0; i < kShiftedPoints; ++i) {
    mean.x += clip[i].x / kShiftedPoints;
    mean.y += clip[i].y / kShiftedPoints;
  }
  const FacePoint forehead{(clip[kForeheadLeft].x + clip[kForeheadRight].x) / 2,
                           (clip[kForeheadLeft].y + clip[kForeheadRight].y) / 2};
  *h = getPointOnLineRatio(mean.x, mean.y, clip[kEyeLeft].x, clip[kEyeLeft].y, clip[kEyeRight].x,
                           clip[kEyeRight].y);
  *v = getPointOnLineRatio(mean.x, mean.y, forehead.x, forehead.y, clip[kChin].x, clip[kChin].y);
}

std::vector<FacePoint> ToClip(const std::vector<FacePoint>& points) {
  std::vector<FacePoint> clip(points.size());
  for (size_t i = 0; i < points.size(); ++i) clip[i] = {2 * points[i].x - 1, 2 * points[i].y - 1};
  return clip;
}

}  // namespace

void MienblendRenderer::getFaceAlignment() {
  const float a0 = static_cast<float>(width0) / static_cast<float>(height0);
  const float a1 = static_cast<float>(width1) / static_cast<float>(height1);
  srcCx = a0 * (fp0[kEyeLeft].x + fp0[kEyeRight].x) / 2;
  srcCy = (fp0[kEyeLeft].y + fp0[kEyeRight].y) / 2;
  dstCx = a1 * (fp1[kEyeLeft].x + fp1[kEyeRight].x) / 2;
  dstCy = (fp1[kEyeLeft].y + fp1[kEyeRight].y) / 2;
  const Vec e0 = Line(fp0, kEyeLeft, kEyeRight, a0), e1 = Line(fp1, kEyeLeft, kEyeRight, a1);
  const Vec f0 = Line(fp0, kNoseTop, kNoseBottom, a0), f1 = Line(fp1, kNoseTop, kNoseBottom, a1);
  MB_LOGI(" aligned face: srcCx %2.2f srcCy %2.2f", srcCx, srcCy);
  MB_LOGI(" aligned face: dstCx %2.2f dstCy %2.2f", dstCx, dstCy);
  // A face without an eye line or a nose line gives no scale or turn.
  faceUsable = Length(e0) > 0 && Length(e1) > 0 && Length(f0) > 0 && Length(f1) > 0;
  // Leaving here keeps zero lengths out of the divisions below.
  if (!faceUsable) {
    angle = 0;
    scaleX = scaleY = 1;
    MB_LOGE(" aligned face: unusable face, photo 0 is kept as it is");
    return;
  }
  scaleX = Length(e0) / Length(e1);
  // The vertical scale averages the eye and nose ratios: 1.2 and 1.0 give 1.1. The turn comes from
  // the eye line alone; angleV is just logged.
  scaleY = (scaleX + Length(f0) / Length(f1)) / 2;
  angle = AngleBetween(e0, e1);
  const float angleV = AngleBetween(f0, f1);
  MB_LOGI(" aligned face: RotH: %2.2f, RotV: %2.2f, SclX: %2.2f, SclY: %2.2f", angle, angleV, scaleX,
          scaleY);
}

void MienblendRenderer::alignFace1() {
  if (!faceUsable) {
    // With face 0 as its own target, the two inner face positions agree and the mesh has nowhere
    // to move.
    alignedFp1 = fp0;
    return;
  }
  const float a0 = static_cast<float>(width0) / static_cast<float>(height0);
  const float a1 = static_cast<float>(width1) / static_cast<float>(height1);
  const float c = std::cos(angle), s = std::sin(angle);
  alignedFp1.resize(fp1.size());
  for (size_t i = 0; i < fp1.size(); ++i) {
    const float u = a1 * fp1[i].x - dstCx;
    const float v = fp1[i].y - dstCy;
    // Offsets from face 1's eye midpoint are turned, scaled along photo 0's axes and set at face
    // 0's eye midpoint. Dividing by a0 takes x back to a fraction of the width.
    alignedFp1[i] = {(srcCx + (u * c - v * s) * scaleX) / a0, srcCy + (v * c + u * s) * scaleY};
  }
}

void MienblendRenderer::genFaceLocalShift() {
  float h0, v0, h1, v1;
  InnerFacePosition(ToClip(fp0), &h0, &v0);
  MB_LOGI("Mienblend Src center: H%2.3f  V%2.3f", h0, v0);
  InnerFacePosition(ToClip(alignedFp1), &h1, &v1);
  MB_LOGI("Mienblend DSt center: H%2.3f  V%2.3f", h1, v1);
  localShiftX = std::clamp(h1 - h0, -1.0f, 1.0f);
  localShiftY = std::clamp(v1 - v0, -1.0f, 1.0f);
}

void MienblendRenderer::updateVertex() {
  // The mesh is empty before loadGeometry and after releaseGeometry, and the points indexed below
  // may be empty too.
  if (baseVertices.empty()) return;
  const float r = mixRatio;
  // An eye distance of 0.2 and a local shift of 0.4 give 0.06 clip units.
  const float dx = 0.75f * std::fabs(fp0[kEyeRight].x - fp0[kEyeLeft].x) * localShiftX;
  const float dy = 0.75f * std::fabs(fp0[kChin].y - fp0[kForeheadRight].y) * localShiftY;
  for (int i = 0; i < kMovingPoints; ++i) {
    const float tx = 2 * alignedFp1[i].x - 1, ty = 2 * alignedFp1[i].y - 1;
    const float bx = baseVertices[4 * i], by = baseVertices[4 * i + 1];
    const float shiftX = i < kShiftedPoints ? dx : 0, shiftY = i < kShiftedPoints ? dy : 0;
    // Starts from the base position, so repeated calls do not add up. Base 0.1, target 0.3, shift
    // 0.06 and ratio 0.5 give 0.17.
    movedVertices[4 * i] = bx + (tx - bx - shiftX) * r;
    movedVertices[4 * i + 1] = by + (ty - by - shiftY) * r;
    // Photo 1 is sampled at its own unaligned points; the warp comes from the moved vertices.
    texCoords1[2 * i] = fp1[i].x;
    texCoords1[2 * i + 1] = 1 - fp1[i].y;
  }
}

}  // namespace mienblend
