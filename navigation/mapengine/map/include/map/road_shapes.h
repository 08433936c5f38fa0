// The list-A roads of a mesh slot decoded once for the nearest-road and
// binding searches: each road's record with its points and name numbers, and
// the box of its points in coordinates. Built at the first search that walks
// the slot and dropped with the slot.
#pragma once

#include <algorithm>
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
};

// What binding reads of a road, side by side for the roads of a mesh: the box
// of its points, the points, their Mercator terms (COMM_RhumbTerm) and their
// latitude cosines (COMM_LatitudeCosine).
struct BindShape : PointBox {
  const RoadPoint* points = nullptr;
  const double* terms = nullptr;
  const double* cosines = nullptr;
  uint32_t count = 0;
  int form = 0;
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

// A road a binding can take: readable, numbered, not inside a junction, with
// a segment.
inline bool BindableRoad(const RoadShape& shape) {
  const Road& road = shape.road;
  return shape.readable && road.id != 0 && road.form != kFormJunctionInner && road.points.size() >= 2;
}

// A road of a cell with its index box as stored (RecordIndex's corners), so
// that the walk reads the cell's list alone.
struct CellRoad {
  int16_t uMin, vMax, uMax, vMin;
  uint32_t road;  // list-A position
};

// The bindable roads' index boxes (list A, index units) over a grid of cells.
struct IndexBoxGrid : CellLists {
  int32_t uLow = 0, vLow = 0;
  int32_t cellU = 1, cellV = 1;  // index units
  std::vector<CellRoad> cellRoads;  // beside CellLists::roads, one for one
  // Per cell, what the walk reads of it in one place: the box of the points
  // of its roads (west > east: none) and its roads' positions in cellRoads.
  struct CellSpan : PointBox {
    uint32_t first = 0, end = 0;
  };
  std::vector<CellSpan> cellSpans;
  // Per row of cells, the box of its cells' boxes.
  std::vector<PointBox> rowPoints;
  // The cells that a box widened by a margin needs to overlap to hold q.
  struct CellRange {
    int firstColumn, lastColumn, firstRow, lastRow;
  };
  CellRange CellsNear(IndexPoint q, int32_t margin) const {
    return {Cell(int64_t(q.u) - margin, uLow, cellU, 0), Cell(int64_t(q.u) + margin, uLow, cellU, -1),
            Cell(int64_t(q.v) - margin, vLow, cellV, 0), Cell(int64_t(q.v) + margin, vLow, cellV, -1)};
  }
  // Calls use(cellRoad) for the roads of the cells of `cells` outside `inner`
  // (the cells of a smaller margin, walked before), leaving out the cells
  // whose points box (or their row's) wanted(box) refuses. With the margins of one search
  // growing, every cell is walked once: the cells of a margin hold every road
  // whose box BoxHolds takes at that margin (a road may come more than once,
  // in no set order).
  template <class Wanted, class Use>
  void ForEachNewNear(const CellRange& cells, const CellRange& inner, Wanted&& wanted, Use&& use) const {
    if (roads.empty()) return;
    const auto walk = [&](int row, int firstColumn, int lastColumn) {
      for (int column = firstColumn; column <= lastColumn; ++column) {
        const CellSpan& cell = cellSpans[size_t(row * kSide + column)];
        if (cell.first == cell.end || !wanted(static_cast<const PointBox&>(cell))) continue;
        for (uint32_t k = cell.first; k < cell.end; ++k) use(cellRoads[k]);
      }
    };
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
      if (!wanted(rowPoints[size_t(row)])) continue;
      if (row < inner.firstRow || row > inner.lastRow || inner.firstColumn > inner.lastColumn) {
        walk(row, cells.firstColumn, cells.lastColumn);
        continue;
      }
      // The row crosses the inner cells: the columns either side of them.
      walk(row, cells.firstColumn, std::min(cells.lastColumn, inner.firstColumn - 1));
      walk(row, std::max(cells.firstColumn, inner.lastColumn + 1), cells.lastColumn);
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
  // The latitude (radians, either side of the equator) of the readable point
  // farthest from the equator, and its east-west shrink (LatitudeShrink).
  double farthestLatitude = 0;
  double farthestShrink = 1;
  // One per road in list-A order (those of unreadable roads empty) and the
  // terms and cosines they point into; made at the mesh's first binding
  // (BindShapesOf).
  mutable std::vector<BindShape> bindShapes;
  mutable std::vector<double> pointTerms;
  mutable std::vector<double> pointCosines;
};

// The slot's roads as binding reads them (RoadShapes::bindShapes).
const BindShape* BindShapesOf(const RoadShapes& shapes);

// AlongDistance(shape.road, segment, p, false), from the kept sums and the
// road's BindShape (its points' terms and cosines).
int32_t SphereAlongDistance(const RoadShape& shape, const BindShape& bind, int segment, RoadPoint p);

// The decoded list-A roads of the slot.
const RoadShapes& RoadShapesOf(const MeshSlot& slot);

// Lower bounds of the distances the searches measure from p to any point of
// the shape's box (one unit wider on each side, for truncated feet): flat
// metres (COMM_CalcFlatDistance), and whether the spherical measure
// (COMM_CalcSphereDistance, with the east-west shrink of the slot's roads and
// p from SphereShrinkAt) cannot come below a limit.
double FlatDistanceBelow(const PointBox& box, RoadPoint p);
// Along a rhumb line the x step shrinks by at least the cosine of the latitude
// (radians, either side of the equator) farthest from the equator between the
// two points: the shrink of one latitude, 0 from the poles on.
double LatitudeShrink(double latitude);
// The shrink between p and any road of the slot, from p's latitude (radians,
// either side of the equator); p's own LatitudeShrink is asked for
// (pointShrink()) only when p lies farther from the equator than every road.
template <class PointShrink>
double SphereShrinkAt(const RoadShapes& shapes, double pointLatitude, PointShrink&& pointShrink) {
  if (pointLatitude <= shapes.farthestLatitude) return shapes.farthestShrink;
  return std::min(pointShrink(), shapes.farthestShrink);
}
// Units from v to [low, high] widened by one unit each way.
inline double WidenedGap(int32_t v, int32_t low, int32_t high) {
  const int64_t below = int64_t(low) - 1 - v, above = int64_t(v) - high - 1;
  return double(std::max(std::max(below, above), int64_t{0}));
}
// Inline, and compared squared: the searches take it for every cell, road,
// segment and end they weigh. True when no point of the box can measure
// below the limit (whole metres; the measure truncates, so one at or above
// it never counts). A hair of safety covers the rounding of the bound.
// SphereGapSquared(box, p, shrink) is the square of that bound in metres.
inline double SphereGapSquared(const PointBox& box, RoadPoint p, double shrink) {
  constexpr double kScale = kEarthRadiusMetres * (1 - 1e-6);
  const double dlat = WidenedGap(p.y, box.south, box.north) * kRadiansPerUnit;
  const double dlon = WidenedGap(p.x, box.west, box.east) * kRadiansPerUnit * shrink;
  return (dlat * dlat + dlon * dlon) * (kScale * kScale);
}
inline bool GapNotBelow(double gapSquared, int64_t limit) {
  const double l = double(limit);
  return limit <= 0 || gapSquared >= l * l;
}
inline bool SphereNotBelow(const PointBox& box, RoadPoint p, double shrink, int64_t limit) {
  if (limit <= 0) return true;
  return GapNotBelow(SphereGapSquared(box, p, shrink), limit);
}

}  // namespace mapdata
