// The list-A roads of a mesh slot decoded once for the nearest-road and
// binding searches: each road's record with its points and name numbers, and
// the box of its points in coordinates. Built at the first search that walks
// the slot and dropped with the slot.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "comm/geometry.h"
#include "map/mesh_slot.h"
#include "map/roads.h"

namespace mapdata {

// A box of points in coordinates.
struct PointBox {
  int32_t west = 0, east = 0, south = 0, north = 0;
};

struct RoadShape : PointBox {  // the box of the road's points
  bool readable = false;       // the record fits the slot's buffer
  Road road;
  // Spherical whole metres from the first point to each point, summed segment
  // by segment as AlongDistance sums them; made at the first use.
  mutable std::vector<int32_t> sphereAlong;
  // Each point's COMM_RhumbTerm, made at the first spherical measure.
  mutable std::vector<double> rhumbTerms;
};

// A grid of kSide x kSide cells (row by row), each listing the roads whose
// box overlaps it, in list order.
struct CellLists {
  static constexpr int kSide = 16;
  std::vector<uint32_t> cellStart;  // kSide * kSide + 1 positions into roads
  std::vector<uint32_t> roads;
};

// The roads' boxes over a grid of cells covering all their points.
struct RoadGrid : CellLists {
  int32_t west = 0, north = 0;
  int64_t cellWidth = 1, cellHeight = 1;  // coordinate units
  int Column(int32_t x) const;
  int Row(int32_t y) const;
  // Metres every point of a cell r rings away is at least from a point in
  // (or clamped to) the centre cell: r - 1 cells.
  double RingGap(int r) const;
  // Flat metres from p to the grid (0 inside): no road of the grid is nearer.
  double GapFrom(RoadPoint p) const;
};

// The roads' index boxes (list A, index units) over a grid of cells.
struct IndexBoxGrid : CellLists {
  int32_t uLow = 0, vLow = 0;
  int32_t cellU = 1, cellV = 1;  // index units
  // Per cell, the box of the points of its readable roads (west > east: none).
  std::vector<PointBox> cellPoints;
  // What the earlier passes of one search learnt of each cell: 1 when the
  // cell is done with (refused, and the limit only shrinks; or every road of
  // it taken), else 0.
  using CellMarks = std::array<uint8_t, size_t(kSide) * kSide>;
  // Calls use(road) for the roads of the cells that a box widened by the
  // margin needs to overlap to hold q (a superset of those BoxHolds takes; a
  // road may come more than once, in no set order), leaving out the cells
  // whose points box wanted(box) refuses and those marked. use returns true
  // for a road left for a wider margin; a cell with none left is marked.
  template <class Wanted, class Use>
  void ForEachNear(IndexPoint q, int32_t margin, CellMarks& marks, Wanted&& wanted, Use&& use) const {
    if (roads.empty()) return;
    const int firstColumn = Cell(int64_t(q.u) - margin, uLow, cellU, 0);
    const int lastColumn = Cell(int64_t(q.u) + margin, uLow, cellU, -1);
    const int firstRow = Cell(int64_t(q.v) - margin, vLow, cellV, 0);
    const int lastRow = Cell(int64_t(q.v) + margin, vLow, cellV, -1);
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int column = firstColumn; column <= lastColumn; ++column) {
        const size_t c = size_t(row * kSide + column);
        if (marks[c] != 0) continue;
        if (cellStart[c] == cellStart[c + 1] || !wanted(cellPoints[c])) {
          marks[c] = 1;
          continue;
        }
        bool left = false;
        for (uint32_t k = cellStart[c]; k < cellStart[c + 1]; ++k) left = use(roads[k]) || left;
        if (!left) marks[c] = 1;
      }
    }
  }

 private:
  // The cell of v, kept inside the grid; before the first cell: `before`.
  static int Cell(int64_t v, int32_t low, int32_t width, int before) {
    if (v < low) return before;
    return int(std::min<int64_t>((v - low) / width, kSide - 1));
  }
};

struct RoadShapes {
  std::vector<RoadShape> roads;  // in list-A order
  RoadGrid grid;
  IndexBoxGrid indexGrid;
  PointBox extent{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};  // of the readable roads' points
  // The east-west shrink (LatitudeShrink) at the readable point farthest from
  // the equator.
  double farthestShrink = 1;
};

// The shape's points' Mercator terms (RoadShape::rhumbTerms).
const double* RhumbTermsOf(const RoadShape& shape);

// AlongDistance(shape.road, segment, p, false), from the kept sums.
int32_t SphereAlongDistance(const RoadShape& shape, int segment, RoadPoint p);

// The decoded list-A roads of the slot.
const RoadShapes& RoadShapesOf(const MeshSlot& slot);

// Lower bounds of the distances the searches measure from p to any point of
// the shape's box (one unit wider on each side, for truncated feet): flat
// metres (COMM_CalcFlatDistance), and whether the spherical measure
// (COMM_CalcSphereDistance, with the east-west shrink of the slot's roads and
// p from SphereShrink) cannot come below a limit.
double FlatDistanceBelow(const PointBox& box, RoadPoint p);
// Along a rhumb line the x step shrinks by at least the cosine of the latitude
// (radians, either side of the equator) farthest from the equator between the
// two points: the shrink of one latitude, 0 from the poles on.
double LatitudeShrink(double latitude);
// The shrink between p (its LatitudeShrink given) and any road of the slot.
inline double SphereShrink(const RoadShapes& shapes, double pointShrink) {
  return std::min(pointShrink, shapes.farthestShrink);
}
// Units from v to [low, high] widened by one unit each way.
inline double WidenedGap(int32_t v, int32_t low, int32_t high) {
  return double(std::max<int64_t>({int64_t(low) - 1 - v, int64_t(v) - high - 1, 0}));
}
// Inline, and compared squared: the searches take it for every cell, road,
// segment and end they weigh. True when no point of the box can measure
// below the limit (whole metres; the measure truncates, so one at or above
// it never counts). A hair of safety covers the rounding of the bound.
inline bool SphereNotBelow(const PointBox& box, RoadPoint p, double shrink, int64_t limit) {
  if (limit <= 0) return true;
  constexpr double kScale = kEarthRadiusMetres * (1 - 1e-6);
  const double dlat = WidenedGap(p.y, box.south, box.north) * kRadiansPerUnit;
  const double dlon = WidenedGap(p.x, box.west, box.east) * kRadiansPerUnit * shrink;
  const double l = double(limit);
  return (dlat * dlat + dlon * dlon) * (kScale * kScale) >= l * l;
}

}  // namespace mapdata
