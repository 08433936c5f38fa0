// Rotation coefficients, the flat part of the projection set-up and the
// per-point transforms.
#include "view/projection.h"

#include <algorithm>
#include <cmath>

#include "clamp/clamp.h"
#include "view/view_state.h"
#include "view/fixed.h"

namespace view {
namespace {
// In radians, as it is compared with the converted angle.
constexpr double kTinyAngle = 1e-6;
// Has to agree with kCoefficientScale: the products carry that scale, and the shift by 8 takes it
// out again by dividing by 256.
constexpr int kCoefficientShift = 8;
// The outer rectangle: 100 pixels of x and 80 of y around the screen box.
constexpr int32_t kOuterMarginX = 100;
constexpr int32_t kOuterMarginY = 80;
// The recompute's covering box: the screen box grown by 10 pixels.
constexpr int32_t kCoverMargin = 10;
// Build views wider or taller than this get 150 and 100 more pixels.
constexpr int32_t kWideScreen = 1200;
constexpr int32_t kWideMarginX = 150;
constexpr int32_t kWideMarginY = 100;
// Rounding of the true x units per pixel in the outer and covering boxes.
constexpr double kOuterRounding = 0.7;

int32_t NonZero(int32_t v) { return v == 0 ? 1 : v; }

// Starts inside out, so that the first Add sets all four sides. Sums stay in 64 bits and are
// saturated only in Rect.
struct Box {
  int64_t left = INT64_MAX, top = INT64_MIN, right = INT64_MIN, bottom = INT64_MAX;
  void Add(int64_t x, int64_t y) {
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
  WorldRect Rect() const {
    return {clamp::Saturate<int32_t>(left), clamp::Saturate<int32_t>(top), clamp::Saturate<int32_t>(right),
            clamp::Saturate<int32_t>(bottom)};
  }
};

// Fills the coefficients that both the forward and the backward turn read, with the map centre as
// the pivot.
void SetRotation(const tagMEKMAPOBJECT& object, double angle, ProjectionBlock* block) {
  const double a = angle * kPi / 180.0;
  // centerY is in millionths of a degree, so dividing by 1e6 gives the latitude of the centre. One
  // cosine serves the whole view.
  const double c = std::cos(object.centerY / 1e6 * kPi / 180.0);
  block->cosLatitude = c;
  block->rotCos = block->rotCosLat = clamp::Truncate<int32_t>(std::cos(a) * kCoefficientScale);
  block->rotSin = block->rotSinLat = clamp::Truncate<int32_t>(std::sin(a) * kCoefficientScale);
  // A degree of longitude is shorter than one of latitude by the cosine of the latitude. From this
  // level on, the coefficients applied to x offsets include it: at latitude 60 and angle 0, an x
  // offset of 1000 turns into about 500.
  if (object.level >= kFirstLatitudeLevel) {
    block->rotCosLat = clamp::Truncate<int32_t>(std::cos(a) * c * kCoefficientScale);
    block->rotSinLat = clamp::Truncate<int32_t>(std::sin(a) * c * kCoefficientScale);
  }
  // An angle of 0 is not enough to skip the turn. Higher levels keep it, because from
  // kFirstLatitudeLevel on the turn also carries the latitude scale.
  block->noRotation = std::fabs(a) < kTinyAngle && object.level <= 1 ? 1 : 0;
  block->rotationCenterX = object.centerX;
  block->rotationCenterY = object.centerY;
}

// The box around the given corners (offsets from the centre in pixels)
// turned back with the fixed coefficients, x scaled by k.
void AddFixedTurnedCorners(const tagMEKMAPOBJECT& object, const ProjectionBlock& block, const int64_t corners[4][2],
                           int64_t k, Box* box) {
  // The shift comes before the multiplication, so corners snap to whole pixels. With dx 100,
  // rotCosLat 128 and rotSin 0, the sum 12800 shifts to 50, and k 30 puts the corner 1500 units
  // from the centre.
  for (int i = 0; i < 4; ++i) {
    const int64_t dx = corners[i][0], dy = corners[i][1];
    box->Add(object.centerX + ((dy * block.rotSin + dx * block.rotCosLat) >> kCoefficientShift) * k,
             object.centerY + ((dy * block.rotCos - dx * block.rotSinLat) >> kCoefficientShift) * object.unitsPerPixelY);
  }
}

WorldRect QuarterInside(const WorldRect& r) {
  const int32_t w = static_cast<int32_t>((int64_t(r.right) - r.left) / 4);
  const int32_t h = static_cast<int32_t>((int64_t(r.top) - r.bottom) / 4);
  return {clamp::Saturate<int32_t>(int64_t(r.left) + w), clamp::Saturate<int32_t>(int64_t(r.top) + h),
          clamp::Saturate<int32_t>(int64_t(r.right) - w), clamp::Saturate<int32_t>(int64_t(r.bottom) - h)};
}

// A recompute turns the grown screen box back exactly, while the other variants use the outer
// rectangle and fixed coefficients. The latter path needs block.outerRect and block.cosLatitude to
// be filled already.
WorldRect FlatCoveringBox(const tagMEKMAPOBJECT& object, const SetupInput& input, const ProjectionBlock& block) {
  const WorldRect& unrotated = input.box;
  Box box;
  if (input.variant == SetupVariant::kRecompute) {
    const int64_t mx = int64_t(kCoverMargin) * object.unitsPerPixelX, my = int64_t(kCoverMargin) * object.unitsPerPixelY;
    const int64_t xs[2] = {unrotated.left - mx, unrotated.right + mx};
    const int64_t ys[2] = {unrotated.top + my, unrotated.bottom - my};
    for (int64_t x : xs) {
      for (int64_t y : ys) {
        int32_t wx, wy;
        // The box sides are in turned coordinates, so turning them back gives the world positions
        // that have to be covered.
        RotateBackExact(block, clamp::Truncate<int32_t>(double(x)), clamp::Truncate<int32_t>(double(y)), &wx, &wy);
        box.Add(wx, wy);
      }
    }
    // The box as given is added too, so the result is never smaller than it. Two opposite corners
    // are enough for an upright rectangle.
    box.Add(unrotated.left, unrotated.top);
    box.Add(unrotated.right, unrotated.bottom);
    return box.Rect();
  }
  const int32_t upp = NonZero(object.unitsPerPixelY);
  // Either side being over the limit grows both axes.
  const bool wide = object.screenRight - object.screenLeft > kWideScreen ||
                    object.screenBottom - object.screenTop > kWideScreen;
  const int64_t growX = wide ? int64_t(kWideMarginX) * object.unitsPerPixelX : 0;
  const int64_t growY = wide ? int64_t(kWideMarginY) * object.unitsPerPixelY : 0;
  const WorldRect& o = block.outerRect;
  // Sides become whole pixel offsets from the centre, with the y units used for both axes: a side
  // 3000 units away at 30 units per pixel is 100.
  const int64_t l = (o.left - growX - object.centerX) / upp, r = (o.right + growX - object.centerX) / upp;
  const int64_t t = (o.top + growY - object.centerY) / upp, b = (o.bottom - growY - object.centerY) / upp;
  const int64_t corners[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  // Adding 0.7 before truncating rounds up from a fraction of 0.3: 30 units at cosine 0.8 give
  // 37.5, then 38.2, then 38.
  AddFixedTurnedCorners(object, block, corners, clamp::Truncate<int32_t>(upp / block.cosLatitude + kOuterRounding),
                        &box);
  return box.Rect();
}

// Works from block.groundOuter, so it may only run after SetUpCamera has succeeded.
WorldRect PerspectiveCoveringBox(const tagMEKMAPOBJECT& object, const SetupInput& input, const ProjectionBlock& block) {
  constexpr double kRounding = 0.5;
  constexpr int32_t kWithOuterPitch = 46;
  const int32_t upp = NonZero(object.unitsPerPixelY);
  const WorldRect& g = block.groundOuter;
  const int64_t l = (int64_t(g.left) - object.centerX) / upp, r = (int64_t(g.right) - object.centerX) / upp;
  const int64_t t = (int64_t(g.top) - object.centerY) / upp, b = (int64_t(g.bottom) - object.centerY) / upp;
  const int64_t corners[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  Box box;
  AddFixedTurnedCorners(object, block, corners, clamp::Truncate<int32_t>(upp / block.cosLatitude + kRounding), &box);
  // From this pitch on, a turned view also covers the ground rectangle as it lies before turning
  // back.
  if (input.pitch >= kWithOuterPitch && block.noRotation == 0) {
    box.Add(g.left, g.top);
    box.Add(g.right, g.bottom);
  }
  return box.Rect();
}
}  // namespace

// The order matters. SetRotation supplies the cosine that the scales divide by, the outer
// rectangle must exist before the flat covering box is built, and the block is stored last, when
// it is complete. The return value is the world box to cover, which may be larger than input.box.
WorldRect SetUpProjection(tagMEKMAPOBJECT* object, const SetupInput& input) {
  ProjectionBlock block{};
  SetRotation(*object, input.angle, &block);
  object->unitsPerPixelXTrue = object->unitsPerPixelY / block.cosLatitude;
  object->unitsPerPixelYReal = object->unitsPerPixelY;
  block.clipRect = input.box;
  // A recompute derives the x units from the y units and the latitude; the other variants take
  // unitsPerPixelX as it stands in the object.
  const int64_t marginX =
      input.variant == SetupVariant::kRecompute
          ? int64_t(kOuterMarginX) *
                clamp::Truncate<int32_t>(object->unitsPerPixelY / block.cosLatitude + kOuterRounding)
          : int64_t(kOuterMarginX) * object->unitsPerPixelX;
  const int64_t marginY = int64_t(kOuterMarginY) * object->unitsPerPixelY;
  block.outerRect = {clamp::Truncate<int32_t>(double(input.box.left - marginX)),
                     clamp::Truncate<int32_t>(double(input.box.top + marginY)),
                     clamp::Truncate<int32_t>(double(input.box.right + marginX)),
                     clamp::Truncate<int32_t>(double(input.box.bottom - marginY))};
  WorldRect covering = input.box;
  block.innerRect = input.box;
  // If the camera cannot be set up, the view falls back to the flat branches and perspective stays
  // unset by this function. Below kFirstLatitudeLevel a flat view then covers just input.box.
  if (input.perspective && SetUpCamera(*object, input, &block)) {
    block.perspective = 1;
    covering = PerspectiveCoveringBox(*object, input, block);
    object->horizonY = State().horizonY;
  } else if (object->level >= kFirstLatitudeLevel) {
    covering = FlatCoveringBox(*object, input, block);
    block.innerRect = QuarterInside(input.box);
  }
  StoreProjection(object, block);
  return covering;
}

// Takes x and y by value, so the outputs may be the very variables that were passed in, as callers
// in this module do.
void RotateForward(const ProjectionBlock& block, int32_t x, int32_t y, bool preShift, int32_t* outX, int32_t* outY) {
  if (block.noRotation == 1) {
    *outX = x;
    *outY = y;
    return;
  }
  const int64_t dx = int64_t(x) - block.rotationCenterX, dy = int64_t(y) - block.rotationCenterY;
  int64_t rx, ry;
  // Shifting first keeps the products small but drops the low 8 bits of each offset: 100300 >> 8
  // is 391, and times 256 that is 100096. Only offsets beyond kPreShiftLimit are affected, so
  // callers that compare points should use the same preShift.
  if (preShift && (std::llabs(dx) > kPreShiftLimit || std::llabs(dy) > kPreShiftLimit)) {
    rx = (dx >> kCoefficientShift) * block.rotCosLat - (dy >> kCoefficientShift) * block.rotSin;
    ry = (dx >> kCoefficientShift) * block.rotSinLat + (dy >> kCoefficientShift) * block.rotCos;
  } else {
    // The sum is shifted once, which rounds down instead of towards zero: -300 >> 8 is -2.
    rx = (dx * block.rotCosLat - dy * block.rotSin) >> kCoefficientShift;
    ry = (dx * block.rotSinLat + dy * block.rotCos) >> kCoefficientShift;
  }
  *outX = clamp::Saturate<int32_t>(block.rotationCenterX + rx);
  *outY = clamp::Saturate<int32_t>(block.rotationCenterY + ry);
}

// Inverts the forward turn as a 2 by 2 matrix built from the same truncated coefficients, so it
// undoes what RotateForward applies and not the ideal angle.
void RotateBackExact(const ProjectionBlock& block, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
  const double a = block.rotCosLat / kCoefficientScale, b = -block.rotSin / kCoefficientScale;
  const double c = block.rotSinLat / kCoefficientScale, d = block.rotCos / kCoefficientScale;
  const double det = a * d - b * c;
  // The determinant is close to the cosine of the latitude, or to 1 without the latitude scale. If
  // it vanishes there is no inverse, and the point is returned unturned.
  if (block.noRotation == 1 || std::fabs(det) < 1e-12) {
    *outX = x;
    *outY = y;
    return;
  }
  const double dx = double(x) - block.rotationCenterX, dy = double(y) - block.rotationCenterY;
  // Adding 0.5 before floor rounds to the nearest unit on both sides of the pivot, where plain
  // truncation would pull towards it.
  const double ix = (d * dx - b * dy) / det, iy = (a * dy - c * dx) / det;
  *outX = clamp::Truncate<int32_t>(block.rotationCenterX + std::floor(ix + 0.5));
  *outY = clamp::Truncate<int32_t>(block.rotationCenterY + std::floor(iy + 0.5));
}

namespace {
// Truncating division; 32-bit where the offset allows, which is the common case.
int64_t Divide(int64_t offset, int32_t units) {
  // Units of -1 are left to the 64-bit division, since INT32_MIN / -1 overflows 32 bits. Zero must
  // be excluded by the caller, as FlatToScreen does with NonZero.
  if (units != -1 && offset >= INT32_MIN && offset <= INT32_MAX) return int32_t(offset) / units;
  return offset / units;
}
}  // namespace

// World y grows upwards and screen y downwards, hence the swapped difference for y. Division
// towards zero makes the centre pixel wider than the others: at 30 units per pixel, offsets from
// -29 to 29 all land on it.
void FlatToScreen(const tagMEKMAPOBJECT& object, int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = clamp::Saturate<int32_t>(Divide(int64_t(x) - object.centerX, NonZero(object.unitsPerPixelX)) +
                                 object.screenCenterX);
  *sy = clamp::Saturate<int32_t>(Divide(int64_t(object.centerY) - y, NonZero(object.unitsPerPixelY)) +
                                 object.screenCenterY);
}

namespace {
// The world point whose forward turn lands nearest (turnedX, turnedY): the
// exact inverse turn rounded, then its neighbours, as the forward turn drops
// fractions of a unit that the rounding may not give back. At street scales
// a unit spans most of a pixel near the bottom of a tilted view.
void TurnBackNearest(const ProjectionBlock& block, double turnedX, double turnedY, int32_t* x, int32_t* y) {
  int32_t bx, by;
  RotateBackExact(block, clamp::Truncate<int32_t>(std::floor(turnedX + 0.5)),
                  clamp::Truncate<int32_t>(std::floor(turnedY + 0.5)), &bx, &by);
  *x = bx;
  *y = by;
  // Without a turn the rounded point is already the answer, so no neighbours need trying.
  if (block.noRotation == 1) return;
  double best = -1;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int32_t cx = clamp::Saturate<int32_t>(int64_t(bx) + dx), cy = clamp::Saturate<int32_t>(int64_t(by) + dy);
      int32_t fx, fy;
      // Uses the pre-shift, so the candidates are measured with the same turn that
      // VIEW_WorldToScreen applies.
      RotateForward(block, cx, cy, true, &fx, &fy);
      const double miss = std::hypot(fx - turnedX, fy - turnedY);
      // A negative best means that no candidate has been measured. The strict comparison keeps the
      // first of several equally near ones.
      if (best < 0 || miss < best) {
        best = miss;
        *x = cx;
        *y = cy;
      }
    }
  }
}
}  // namespace

void ScreenToWorld(const tagMEKMAPOBJECT& object, double sx, double sy, int32_t* x, int32_t* y) {
  const ProjectionBlock block = ProjectionOf(object);
  double turnedX, turnedY;
  // The camera's points are truncated to whole pixels: a pixel stands for
  // the ground under its middle.
  if (block.perspective != 1 || !ScreenToGround(object, block, sx + 0.5, sy + 0.5, &turnedX, &turnedY)) {
    // The plain inverse of the flat projection, used for flat views and for perspective pixels to
    // which ScreenToGround assigns no ground. It takes the pixel without the half pixel shift, as
    // whole pixel offsets map straight to units.
    turnedX = (sx - object.screenCenterX) * object.unitsPerPixelX + object.centerX;
    turnedY = (object.screenCenterY - sy) * object.unitsPerPixelY + object.centerY;
  }
  TurnBackNearest(block, turnedX, turnedY, x, y);
}

}  // namespace view
