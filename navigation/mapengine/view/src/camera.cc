// The perspective camera: a pinhole over the ground plane, tilted by the
// pitch, with a horizontal field of view of 42 angle units. It works in flat
// pixels about the map centre: the ground is the map at the centre's scale.
#include <algorithm>
#include <cmath>

#include "clamp/clamp.h"
#include "navi/view_record.h"
#include "view/fixed.h"
#include "view/matrix.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace view {
namespace {
constexpr double kFovUnits = 42.0;
constexpr int32_t kNearlyStraightDown = 89;
// The eye sits on the line towards the screen centre; a centre in the
// lower half or the middle is taken 2% of the height above the middle.
constexpr double kCentreAboveMiddle = -0.02;
// A top ray closer than this to the ground's slope is lowered.
constexpr double kTopRayGap = 0.02;
constexpr double kTopRayDrop = 0.009;
constexpr double kFarPlane = 10000.0;
constexpr double kFrustumScale = 100.0;
constexpr double kFarWidthScale = 2.5;
constexpr double kNearWidthScale = 2.0;
constexpr int32_t kWideGroundPitch = 50;
constexpr int32_t kNearMarginPixels = 300;
constexpr int32_t kFarLimitSteepPitchUnits = 20;
constexpr double kFarLimitSteep = 5000;
constexpr double kFarLimitLarge = 9800;
constexpr double kFarLimitSmall = 9500;
constexpr int32_t kLargeSide = 800;
constexpr double kDemoFarLimits[3][kSteps3D] = {
    {1200, 2400, 3200, 4800, 4800, 4800, 4800, 4800, 4800, 9600},
    {1500, 2000, 2400, 3600, 3600, 3600, 3800, 4200, 7200, 7200},
    {3600, 3600, 4500, 4500, 4500, 4500, 4500, 4500, 7200, 7200}};

struct Point2 {
  double x, y;
};

// Where y = s1 x + b1 meets y = s2 x + b2.
bool Meet(double s1, double b1, double s2, double b2, Point2* out) {
  const double d = s1 - s2;
  if (std::fabs(d) < 1e-12) return false;
  out->x = (b2 - b1) / d;
  out->y = s1 * out->x + b1;
  return true;
}

// Lengths are taken from 16.16 copies of the coordinates, as the fixed camera has them.
double FixedDistance(Point2 a, Point2 b) {
  const double dx = FixedToDouble(FixedFromDouble(a.x)) - FixedToDouble(FixedFromDouble(b.x));
  const double dy = FixedToDouble(FixedFromDouble(a.y)) - FixedToDouble(FixedFromDouble(b.y));
  return std::sqrt(dx * dx + dy * dy);
}

double FarLimit(const tagMEKMAPOBJECT& object, const SetupInput& input, double pitchUnits, double w, double h) {
  if (object.demoCamera == 1 && input.screenClass >= 0 && input.screenClass <= 2) {
    return kDemoFarLimits[input.screenClass][std::clamp<int>(object.step3D, 0, kSteps3D - 1)];
  }
  if (pitchUnits > kFarLimitSteepPitchUnits) return kFarLimitSteep;
  return w > kLargeSide || h > kLargeSide ? kFarLimitLarge : kFarLimitSmall;
}

// The screen row (from the view's top) of a side-view point (x forward, y
// up), seen from the eye the frames draw from.
double SideViewRow(double focal, double height, Point2 p) {
  return height / 2 - focal * p.y / (p.x - kViewEyeSetBack);
}

void CopyTo(const Affine3x4& a, double* out) { std::copy(a.begin(), a.end(), out); }
void CopyTo(const FixedAffine3x4& a, Fixed* out) { std::copy(a.begin(), a.end(), out); }
void CopyTo(const Matrix4& m, double* out) { std::copy(m.begin(), m.end(), out); }

}  // namespace

bool SetUpCamera(const tagMEKMAPOBJECT& object, const SetupInput& input, ProjectionBlock* block) {
  double width = double(object.screenRight) - object.screenLeft;
  const double height = double(object.screenBottom) - object.screenTop;
  if (width < 1 || height < 1) return false;
  const int32_t pitch = input.pitch == kStraightDown ? kNearlyStraightDown : input.pitch;
  const Fixed pitchAngle = AngleFromDegrees(pitch);
  const double pitchUnits = pitch * double(kUnitsPerTurn) / 360.0;
  const double halfFov = FixedToDouble(FixedTan(FixedFromDouble(kFovUnits / 2)));

  double ratio = (double(object.screenCenterX) - object.screenLeft) / width;
  if (object.no3DLayer) {
    ratio = 0.5;
    width = 2.0 * std::max(double(object.screenCenterX) - object.screenLeft, double(object.screenRight) - object.screenCenterX);
    if (width < 1) return false;
  }
  block->centerRatioX = ratio;

  RealCamera& real = block->cameraReal;
  real.fov = kFovUnits;
  real.aspect = width / height;
  const Affine3x4 perspective = Camera({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, kFovUnits, real.aspect);
  CopyTo(perspective, real.perspective);
  CopyTo(perspective, real.perspectiveCopy);
  block->cameraFixed.fov = FixedFromDouble(kFovUnits);
  block->cameraFixed.aspect = FixedFromDouble(real.aspect);
  CopyTo(ToFixed(perspective), block->cameraFixed.perspective);

  // Side view: x along the ground away from the screen's bottom, y up.
  const double focal = width / 2 / halfFov;
  const double tanPitch = FixedToDouble(FixedTan(pitchAngle));
  const double intercept = -height / 2 - focal * tanPitch;
  double g = 0.5 - (double(object.screenCenterY) - object.screenTop) / height;
  if (g >= 0) g = kCentreAboveMiddle;
  Point2 eye;
  if (!Meet(tanPitch, intercept, g * height / focal, 0, &eye)) return false;
  real.pitchUnits = pitchUnits;
  real.viewWidth = width;
  real.viewHeight = height;
  real.focalDistance = focal;
  real.tanPitch = tanPitch;
  real.groundIntercept = intercept;
  real.focalX = focal;
  real.halfHeightNeg = -height / 2;
  real.eyeSide = 0;
  real.eyeHeight = eye.y;
  real.eyeForward = eye.x;

  const double sinPitch = FixedToDouble(FixedSin(pitchAngle)), cosPitch = FixedToDouble(FixedCos(pitchAngle));
  const Affine3x4 pose{1, 0, 0, 0, cosPitch, sinPitch, 0, -sinPitch, cosPitch, 0, eye.y, eye.x};
  CopyTo(pose, real.pose);
  CopyTo(AffineMultiply(perspective, pose), real.combined);
  CopyTo(ToFixed(pose), block->cameraFixed.pose);
  block->cameraFixed.eye[0] = 0;
  block->cameraFixed.eye[1] = FixedFromDouble(eye.y);
  block->cameraFixed.eye[2] = FixedFromDouble(eye.x);

  const double nearPlane = std::trunc(width / (2 * halfFov)) / kFrustumScale;
  Matrix4 projection = Frustum(-(width / kFrustumScale) * (1 - ratio), (width / kFrustumScale) * ratio,
                               -height / (2 * kFrustumScale), height / (2 * kFrustumScale), nearPlane, kFarPlane);
  Transpose(&projection);
  CopyTo(projection, block->projectionMatrix);
  const double pitchRadians = pitch * kPi / 180.0;
  Matrix4 view = Multiply(RotationFromAngles(pitchRadians, 0, 0),
                          RotationTranslation(double(float(kPi)), 0, 0, {0, eye.y, kViewEyeSetBack - eye.x}));
  if (!Invert(&view)) return false;
  Transpose(&view);
  CopyTo(view, block->viewMatrix);

  // How far the ground reaches: the top ray against the ground line.
  const double limit = FarLimit(object, input, pitchUnits, width, height);
  double topY = height / 2;
  double topSlope = topY / focal;
  if (tanPitch - topSlope < kTopRayGap && tanPitch >= 0) {
    topY = (tanPitch - kTopRayGap) * focal - kTopRayDrop * height;
    topSlope = topY / focal;
  }
  real.topRaySlope = topSlope;
  real.topRayIntercept = 0;
  Point2 q;
  if (!Meet(topSlope, 0, tanPitch, intercept, &q)) return false;
  const Point2 bottom{focal, -height / 2};
  const double farWidth = FixedDistance(q, {0, 0}) / std::hypot(focal, topY) * width;
  const double eyeToFar = FixedDistance(q, eye), eyeToNear = FixedDistance(eye, bottom);
  const double far = eyeToFar + eyeToNear;
  if (!(far > 0)) return false;
  FarRecord& record = block->farRecord;
  int32_t horizon;
  if (far > limit) {
    record.farWidth = clamp::Truncate<int32_t>(limit / far * (farWidth - width)) + clamp::Truncate<int32_t>(width);
    record.farDistance = clamp::Truncate<int32_t>(limit);
    record.farRatio = (limit - eyeToNear) / limit;
    const Point2 farPoint{focal + limit * cosPitch, limit * sinPitch - height / 2};
    horizon = clamp::Truncate<int32_t>(SideViewRow(focal, height, farPoint));
  } else {
    record.farWidth = clamp::Truncate<int32_t>(farWidth);
    record.farDistance = clamp::Truncate<int32_t>(far);
    record.farRatio = eyeToFar / far;
    horizon = clamp::Truncate<int32_t>(SideViewRow(focal, height, q));
  }
  record.nearWidth = clamp::Truncate<int32_t>(width);
  State().horizonY = horizon;

  // The ground the camera sees, in world units: a trapezoid, wide far away.
  int64_t fw = record.farWidth, nw = record.nearWidth, df = record.farDistance;
  if (pitch >= kWideGroundPitch) {
    fw = int64_t(fw * kFarWidthScale);
    nw = int64_t(nw * kNearWidthScale);
    df = df * pitch / kWideGroundPitch;
  }
  const int64_t uppX = object.unitsPerPixelX, uppY = object.unitsPerPixelY;
  const int64_t farY = object.centerY + uppY * int64_t(df * record.farRatio);
  const int64_t nearY = object.centerY - uppY * int64_t(df * (1 - record.farRatio));
  auto rect = [&](int64_t w) {
    return WorldRect{
        clamp::Truncate<int32_t>(double(object.centerX - (w / 2) * uppX)), clamp::Truncate<int32_t>(double(farY)),
        clamp::Truncate<int32_t>(double(object.centerX + (w / 2) * uppX)), clamp::Truncate<int32_t>(double(nearY))};
  };
  block->groundOuter = rect(fw);
  block->groundInner = rect(nw);
  const WorldRect& a = block->groundOuter;
  const WorldRect& b = block->groundInner;
  block->leftEdge = LineThrough(a.left, a.top, b.left, b.bottom);
  block->rightEdge = LineThrough(a.right, a.top, b.right, b.bottom);
  const int32_t corners[4][2] = {{a.left, a.top}, {a.right, a.top}, {b.right, b.bottom}, {b.left, b.bottom}};
  for (int i = 0; i < 4; ++i) {
    block->groundCorners[3 * i] = float((int64_t(corners[i][0]) - object.centerX) / (uppX ? uppX : 1));
    block->groundCorners[3 * i + 1] = 0;
    block->groundCorners[3 * i + 2] = float((int64_t(corners[i][1]) - object.centerY) / (uppY ? uppY : 1));
  }
  block->clipRect = a;
  block->clipRect.bottom = clamp::Truncate<int32_t>(double(a.bottom - kNearMarginPixels * uppY));
  const int32_t quarterW = static_cast<int32_t>((int64_t(b.right) - b.left) / 4);
  const int32_t quarterH = static_cast<int32_t>((int64_t(b.top) - b.bottom) / 4);
  block->innerRect = {clamp::Truncate<int32_t>(double(int64_t(b.left) + quarterW)),
                      clamp::Truncate<int32_t>(double(int64_t(b.top) + quarterH)),
                      clamp::Truncate<int32_t>(double(int64_t(b.right) - quarterW)),
                      clamp::Truncate<int32_t>(double(int64_t(b.bottom) - quarterH))};
  block->viewport[0] = 0;
  block->viewport[1] = object.screenTop;
  block->viewport[2] = clamp::Truncate<int32_t>(width);
  block->viewport[3] = clamp::Truncate<int32_t>(height);
  block->perspective = 1;

  double farEdgeX, farEdgeScreenY;
  tagMEKMAPOBJECT probe = object;
  probe.horizonY = horizon;
  if (GroundToScreen(probe, *block, object.centerX, clamp::Truncate<int32_t>(double(farY)), &farEdgeX,
                     &farEdgeScreenY)) {
    State().farEdgeY = clamp::Truncate<int32_t>(farEdgeScreenY);
  }
  return true;
}

Vec3 CameraToHomogeneous(const tagMEKMAPOBJECT& object, const ProjectionBlock& block, double x, double y,
                         double z) {
  // The combined 3x4 matrix, with the eye set back along its axis as the
  // view matrix and the drawing engine's camera have it: without that the
  // ground would be scaled about the frame's middle against the GL frame
  // and the off-centre view.
  const RealCamera& real = block.cameraReal;
  const double* m = real.combined;
  const double* axis = real.perspective;
  const double cx = m[0] * x + m[1] * y + m[2] * z + m[9] - kViewEyeSetBack * axis[2];
  const double cy = m[3] * x + m[4] * y + m[5] * z + m[10] - kViewEyeSetBack * axis[5];
  const double cz = m[6] * x + m[7] * y + m[8] * z + m[11] - kViewEyeSetBack * axis[8];
  const double centerX = object.screenLeft + real.viewWidth / 2;
  const double middleY = object.screenTop + real.viewHeight / 2;
  return {centerX * cz + cx * real.viewWidth / 2, middleY * cz + cy * real.viewHeight / 2, cz};
}

double EyeForwardOfFrames(const ProjectionBlock& block) { return block.cameraReal.eyeForward - kViewEyeSetBack; }

namespace {
// The camera as a map of the ground plane onto the screen: a ground point
// (X, Z) in flat pixels about the centre gives the homogeneous screen point
// (u, v, w), drawn at (u / w, v / w); w is its depth in front of the eye.
// Both directions go through it, so that a screen point turns back into the
// ground point the camera drew there.
Vec3 GroundToHomogeneous(const tagMEKMAPOBJECT& object, const ProjectionBlock& block, double groundX,
                         double groundZ) {
  if (std::fabs(block.centerRatioX - 0.5) < kTiny) return CameraToHomogeneous(object, block, groundX, 0, groundZ);
  Matrix4 view, projection;
  std::copy(block.viewMatrix, block.viewMatrix + 16, view.begin());
  std::copy(block.projectionMatrix, block.projectionMatrix + 16, projection.begin());
  const int32_t viewport[4] = {0, 0, block.viewport[2], block.viewport[3]};
  return ProjectHomogeneous(view, projection, viewport, {groundX, 0, groundZ});
}

// The combined matrix draws only what lies in front of the eye; the view and
// projection matrices everything off the eye plane.
bool Drawable(const ProjectionBlock& block, double depth) {
  if (std::fabs(block.centerRatioX - 0.5) < kTiny) return depth >= kTiny;
  return std::fabs(depth) >= kTiny;
}
}  // namespace

bool GroundToScreen(const tagMEKMAPOBJECT& object, const ProjectionBlock& block, int32_t x, int32_t y, double* sx,
                    double* sy) {
  const int64_t uppX = object.unitsPerPixelX ? object.unitsPerPixelX : 1;
  const int64_t uppY = object.unitsPerPixelY ? object.unitsPerPixelY : 1;
  const double groundX = double((int64_t(object.centerX) - x) / uppX);
  const double groundZ = double((int64_t(y) - object.centerY) / uppY);
  const Vec3 h = GroundToHomogeneous(object, block, groundX, groundZ);
  if (!Drawable(block, h[2])) return false;
  *sx = h[0] / h[2];
  *sy = h[1] / h[2];
  return true;
}

bool ScreenToGround(const tagMEKMAPOBJECT& object, const ProjectionBlock& block, double sx, double sy, double* x,
                    double* y) {
  // The ground point (X, Z) drawn at (sx, sy) solves X a + Z b + c = w s with
  // s = (sx, sy, 1), the columns a, b, c of the plane map and w its depth.
  const Vec3 c = GroundToHomogeneous(object, block, 0, 0);
  const Vec3 alongX = GroundToHomogeneous(object, block, 1, 0);
  const Vec3 alongZ = GroundToHomogeneous(object, block, 0, 1);
  const Vec3 a{alongX[0] - c[0], alongX[1] - c[1], alongX[2] - c[2]};
  const Vec3 b{alongZ[0] - c[0], alongZ[1] - c[1], alongZ[2] - c[2]};
  const Vec3 s{-sx, -sy, -1};
  const Vec3 rhs{-c[0], -c[1], -c[2]};
  auto det = [](const Vec3& p, const Vec3& q, const Vec3& r) {
    return p[0] * (q[1] * r[2] - q[2] * r[1]) - q[0] * (p[1] * r[2] - p[2] * r[1]) + r[0] * (p[1] * q[2] - p[2] * q[1]);
  };
  const double d = det(a, b, s);
  if (std::fabs(d) < kTiny) return false;
  const double depth = det(a, b, rhs) / d;
  // A ray that meets the ground behind the eye, or not at all, looks into the sky.
  if (depth < kTiny) return false;
  const double groundX = det(rhs, b, s) / d, groundZ = det(a, rhs, s) / d;
  *x = double(object.centerX) - groundX * object.unitsPerPixelX;
  *y = double(object.centerY) + groundZ * object.unitsPerPixelY;
  return true;
}

}  // namespace view
