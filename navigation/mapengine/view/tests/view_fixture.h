// A started view module, and the double-precision reference of the
// projection that the tests hold the view to.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "gtest/gtest.h"
#include "modules/view.h"
#include "view/projection.h"
#include "view/view_state.h"
#include "view/fixed.h"

namespace view {


class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(VIEW_Init(), 1); }
  void TearDown() override { VIEW_Release(); }

 public:
  // A view built over a 480 x 272 screen centred on (x, y).
  static tagMEKMAPOBJECT Built(int32_t x, int32_t y, int32_t units, int mode, double heading,
                               int32_t width = 480, int32_t height = 272) {
    tagMEKMAPOBJECT o{};
    VIEW_BuildMapObject(x, y, 0, 0, width, height, units, units, -1, -1, mode, 0, heading, &o);
    return o;
  }
};

struct ScreenPoint {
  double x, y;
};

// Where the view should draw a world point, in double: the turn by the map
// angle with x shortened by cos(latitude) from level 2 (the view's 8-bit
// coefficients, or exact trigonometry), the scale, and for perspective views
// a pinhole camera over the ground, rebuilt here from its geometry: eye on
// the line from the screen centre, set back 20 units along its axis (as the
// drawing engine's camera has it), tilted by the pitch (on the half angle
// unit grid), horizontal field of view 42 units.
struct Reference {
  bool exactTrig = false;

  void Turn(const tagMEKMAPOBJECT& o, int32_t x, int32_t y, double* tx, double* ty) const {
    const ProjectionBlock b = ProjectionOf(o);
    const double dx = double(x) - o.centerX, dy = double(y) - o.centerY;
    double cosLat = b.rotCosLat / 256.0, sinLat = b.rotSinLat / 256.0, c = b.rotCos / 256.0, s = b.rotSin / 256.0;
    if (exactTrig) {
      const double a = o.angle * kPi / 180, lat = o.level >= 2 ? std::cos(o.centerY * kPi / 180e6) : 1.0;
      c = std::cos(a);
      s = std::sin(a);
      cosLat = c * lat;
      sinLat = s * lat;
    }
    if (b.noRotation == 1) {
      cosLat = c = 1;
      sinLat = s = 0;
    }
    *tx = dx * cosLat - dy * s;
    *ty = dx * sinLat + dy * c;
    if (b.perspective == 1 && !exactTrig) {
      // The camera takes the turned point in whole units, as the turn's
      // arithmetic shift leaves it.
      *tx = std::floor(*tx);
      *ty = std::floor(*ty);
    }
  }

  ScreenPoint Project(const tagMEKMAPOBJECT& o, int32_t x, int32_t y) const {
    double tx, ty;
    Turn(o, x, y, &tx, &ty);
    const ProjectionBlock b = ProjectionOf(o);
    if (b.perspective != 1) {
      return {o.screenCenterX + tx / o.unitsPerPixelX, o.screenCenterY - ty / o.unitsPerPixelY};
    }
    const double w = o.screenRight - o.screenLeft, h = o.screenBottom - o.screenTop;
    const int32_t pitch = o.pitch == 90 ? 89 : o.pitch;
    const double p = std::round(pitch * 256.0 / 360 * 2) / 2 * kPi / 128;
    const double focal = w / 2 / (37126 / 65536.0);  // the camera's half field of view, tan(21 units)
    double g = 0.5 - (o.screenCenterY - o.screenTop) / h;
    if (g >= 0) g = -0.02;
    const double intercept = -h / 2 - focal * std::tan(p);
    const double eyeForward = intercept / (g * h / focal - std::tan(p));
    const double eyeHeight = g * h / focal * eyeForward;
    // One flat pixel is the ground's unit.
    const double groundX = std::trunc(-tx / o.unitsPerPixelX), groundZ = std::trunc(ty / o.unitsPerPixelY);
    constexpr double kEyeSetBack = 20;
    const double depth = groundZ * std::cos(p) + eyeForward - kEyeSetBack;
    return {o.screenLeft + w / 2 - focal * groundX / depth,
            o.screenTop + h / 2 - focal * (groundZ * std::sin(p) + eyeHeight) / depth};
  }
};

}  // namespace view
