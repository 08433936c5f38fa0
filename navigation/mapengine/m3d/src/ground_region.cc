/*
 * Tests world boxes against the ground a view shows, given as an outer and an inner box.
 * GroundRegionOf builds that region and the three tests only read it; y grows toward the far side,
 * so top is above bottom.
 */
#include "m3d/ground_region.h"

#include "view/projection_block.h"

namespace m3d {
namespace {

// With inner.right 600 and outer.right 900 the limit is 800.
constexpr double kSideReach = 2.0 / 3.0;  // of the way from the inner to the outer side
constexpr double kFarQuarter = 0.25;
constexpr double kFarFifth = 0.2;
constexpr int32_t kLastCulledStep = 20;

WorldBox BoxOf(const view::WorldRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The far y less a share of the region's depth.
double FarShare(const GroundRegion& g, double share) {
  // With top 1000, bottom 0 and a share of 0.25 this gives 750.
  return g.outer.top - (double(g.outer.top) - g.outer.bottom) * share;
}

}  // namespace

GroundRegion GroundRegionOf(const tagMEKMAPOBJECT& o) {
  const view::ProjectionBlock block = view::ProjectionOf(o);
  return {BoxOf(block.groundOuter), BoxOf(block.groundInner), block.noRotation == 0};
}

bool AwayFromScreenGround(const GroundRegion& g, const WorldBox& t, int32_t step3D) {
  const double rightLimit = g.inner.right + kSideReach * (double(g.outer.right) - g.inner.right);
  const double leftLimit = g.inner.left - kSideReach * (double(g.inner.left) - g.outer.left);
  if (t.left > rightLimit || t.right < leftLimit || t.top < g.inner.bottom || t.bottom > g.inner.top) return true;
  // Step 0 switches the far cull off, as do steps above 20.
  const bool stepCulls = step3D != 0 && step3D <= kLastCulledStep;
  return g.rotated && stepCulls && t.bottom >= FarShare(g, kFarQuarter);
}

bool MissesOuterGround(const GroundRegion& g, const WorldBox& t) {
  // Strict comparisons, so boxes that only touch do not miss.
  return t.right < g.outer.left || t.left > g.outer.right || t.top < g.outer.bottom || t.bottom > g.outer.top;
}

bool InFarFifth(const GroundRegion& g, const WorldBox& t) { return t.bottom >= FarShare(g, kFarFifth); }

}  // namespace m3d
