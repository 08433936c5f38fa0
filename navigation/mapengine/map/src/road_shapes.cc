/*
 * Turns a slot's road records into shapes with bounding boxes and sorts them into two cell grids,
 * so a search can look at a few cells instead of the whole list. The first request for a slot
 * reads the roads, derives a latitude bound, builds both grids and keeps the result in the slot.
 * Latitude terms per point and running distances join that kept result only when first asked for.
 * Unreadable roads hold their place, so one road number fits the records, shapes and bind shapes
 * alike.
 */
#include "map/road_shapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "comm/geometry.h"
#include "map/rhumb_series.h"

namespace mapdata {
namespace {

// Lists each box's road in every cell the box overlaps, cells counted first.
template <typename CellsOf>
void FillCells(size_t roadCount, CellsOf cellsOf, CellLists* g) {
  // cellsOf runs twice per road and must name the same cells both times, all below kSide * kSide;
  // otherwise the second pass would write into another cell's range.
  constexpr size_t kCells = size_t(CellLists::kSide) * CellLists::kSide;
  g->cellStart.assign(kCells + 1, 0);
  g->roads.clear();
  for (size_t i = 0; i < roadCount; ++i) cellsOf(i, [&](size_t cell) { ++g->cellStart[cell + 1]; });
  // Counts were stored one place late, so the running sum turns them into starts: two roads in
  // cell 0 and one in cell 1 give 0, 2, 1 and then 0, 2, 3.
  for (size_t c = 0; c < kCells; ++c) g->cellStart[c + 1] += g->cellStart[c];
  g->roads.resize(g->cellStart[kCells]);
  // The write positions advance in a copy, which leaves cellStart intact. Roads are placed by
  // rising index, so a cell's list is in ascending order.
  std::vector<uint32_t> next(g->cellStart.begin(), g->cellStart.end() - 1);
  for (size_t i = 0; i < roadCount; ++i) cellsOf(i, [&](size_t cell) { g->roads[next[cell]++] = uint32_t(i); });
}

void BuildGrid(RoadShapes* shapes) {
  RoadGrid& g = shapes->grid;
  constexpr int kCells = RoadGrid::kSide * RoadGrid::kSide;
  int64_t west = INT32_MAX, east = INT32_MIN, south = INT32_MAX, north = INT32_MIN;
  for (const RoadShape& s : shapes->roads) {
    if (!s.readable || s.road.points.empty()) continue;
    west = std::min<int64_t>(west, s.west);
    east = std::max<int64_t>(east, s.east);
    south = std::min<int64_t>(south, s.south);
    north = std::max<int64_t>(north, s.north);
  }
  // Empty lists are set before the early return, so with no usable road the cells read as empty,
  // while extent, origin and cell size keep their earlier values.
  g.cellStart.assign(kCells + 1, 0);
  g.roads.clear();
  if (west > east) return;
  shapes->extent = {int32_t(west), int32_t(east), int32_t(south), int32_t(north)};
  g.west = static_cast<int32_t>(west);
  g.north = static_cast<int32_t>(north);
  // The + 1 keeps the width above zero and the east edge inside the last column: were kSide 10, a
  // span of 100 would give width 11, and 100 / 11 is column 9.
  g.cellWidth = (east - west) / RoadGrid::kSide + 1;
  g.cellHeight = (north - south) / RoadGrid::kSide + 1;
  FillCells(
      shapes->roads.size(),
      [&](size_t i, auto&& use) {
        const RoadShape& s = shapes->roads[i];
        if (!s.readable || s.road.points.empty()) return;
        // Rows count southward from the north edge, so the box's north side gives the first row.
        for (int row = g.Row(s.north); row <= g.Row(s.south); ++row) {
          for (int column = g.Column(s.west); column <= g.Column(s.east); ++column) {
            use(size_t(row * RoadGrid::kSide + column));
          }
        }
      },
      &g);
}

// A box's extent along one axis, its ends in order (a damaged box may have
// them swapped; widened by a margin it can still hold a point).
struct Extent {
  int32_t low, high;
};
Extent UExtent(const RecordIndex& b) { return {std::min<int32_t>(b.uMin, b.uMax), std::max<int32_t>(b.uMin, b.uMax)}; }
Extent VExtent(const RecordIndex& b) { return {std::min<int32_t>(b.vMin, b.vMax), std::max<int32_t>(b.vMin, b.vMax)}; }

// Widens the box to hold another (an empty one, west > east, adds nothing).
void Extend(PointBox* box, const PointBox& other) {
  box->west = std::min(box->west, other.west);
  box->east = std::max(box->east, other.east);
  box->south = std::min(box->south, other.south);
  box->north = std::max(box->north, other.north);
}

void BuildIndexGrid(const std::vector<RecordIndex>& boxes, const std::vector<RoadShape>& shapes, IndexBoxGrid* g) {
  constexpr int kSide = IndexBoxGrid::kSide;
  int32_t uLow = INT16_MAX, uHigh = INT16_MIN, vLow = INT16_MAX, vHigh = INT16_MIN;
  for (const RecordIndex& b : boxes) {
    uLow = std::min(uLow, UExtent(b).low);
    uHigh = std::max(uHigh, UExtent(b).high);
    vLow = std::min(vLow, VExtent(b).low);
    vHigh = std::max(vHigh, VExtent(b).high);
  }
  g->uLow = uLow;
  g->vLow = vLow;
  // Without boxes the high end stays below the low one; a width of 1 then keeps the divisor valid.
  g->cellU = uHigh >= uLow ? (uHigh - uLow) / kSide + 1 : 1;
  g->cellV = vHigh >= vLow ? (vHigh - vLow) / kSide + 1 : 1;
  const auto cell = [](int32_t v, int32_t low, int32_t width) { return std::clamp((v - low) / width, 0, kSide - 1); };
  FillCells(
      boxes.size(),
      [&](size_t i, auto&& use) {
        // Roads turned away here appear in no cell, though their boxes still counted towards the
        // grid's range above.
        if (!BindableRoad(shapes[i])) return;
        const Extent u = UExtent(boxes[i]), v = VExtent(boxes[i]);
        for (int row = cell(v.low, g->vLow, g->cellV); row <= cell(v.high, g->vLow, g->cellV); ++row) {
          for (int column = cell(u.low, g->uLow, g->cellU); column <= cell(u.high, g->uLow, g->cellU); ++column) {
            use(size_t(row * kSide + column));
          }
        }
      },
      g);
  g->cellRoads.resize(g->roads.size());
  for (size_t k = 0; k < g->roads.size(); ++k) {
    const RecordIndex& b = boxes[g->roads[k]];
    // Entry k matches roads[k]. The box ends are copied as stored, possibly swapped, although the
    // cells were chosen from the ordered ends.
    g->cellRoads[k] = {b.uMin, b.vMax, b.uMax, b.vMin, g->roads[k]};
  }
  // With its limits inverted, the first Extend takes over the other box whole, and a cell without
  // roads keeps west > east.
  constexpr PointBox kEmpty{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
  g->cellSpans.assign(size_t(kSide) * kSide, IndexBoxGrid::CellSpan{});
  g->rowPoints.assign(size_t(kSide), kEmpty);
  for (size_t c = 0; c < g->cellSpans.size(); ++c) {
    IndexBoxGrid::CellSpan& span = g->cellSpans[c];
    PointBox& box = span;
    box = kEmpty;
    // The span covers whole road shapes in map coordinates, not the index boxes that chose the
    // cell, so it may reach past the cell.
    for (uint32_t k = g->cellStart[c]; k < g->cellStart[c + 1]; ++k) Extend(&box, shapes[g->roads[k]]);
    Extend(&g->rowPoints[c / kSide], box);
    span.first = g->cellStart[c];
    span.end = g->cellStart[c + 1];
  }
}

}  // namespace

int RoadGrid::Column(int32_t x) const {
  // Two int32 coordinates can differ by more than an int32 holds, hence the 64-bit subtraction. An
  // x outside the grid gets the border column.
  return static_cast<int>(std::clamp<int64_t>((int64_t(x) - west) / cellWidth, 0, kSide - 1));
}
int RoadGrid::Row(int32_t y) const {
  return static_cast<int>(std::clamp<int64_t>((int64_t(north) - y) / cellHeight, 0, kSide - 1));
}
double RoadGrid::RingGap(int r) const {
  // A point may lie at the very edge of its cell, so only the cells in between count: r = 3
  // guarantees two cell sides, r = 1 nothing.
  return r <= 1 ? 0.0 : (r - 1) * std::min(cellWidth * kMetresPerUnitX, cellHeight * kMetresPerUnitY);
}

double RoadGrid::GapFrom(RoadPoint p) const {
  // These edges are those of the full cells, which reach beyond the roads because the cell size
  // was rounded up, so the gap never exceeds that to the roads' box.
  const int64_t east = west + kSide * cellWidth, south = north - kSide * cellHeight;
  const double dx = double(std::max<int64_t>({int64_t(west) - p.x, p.x - east, 0})) * kMetresPerUnitX;
  const double dy = double(std::max<int64_t>({south - p.y, int64_t(p.y) - north, 0})) * kMetresPerUnitY;
  return std::sqrt(dx * dx + dy * dy);
}

const RoadShapes& RoadShapesOf(const MeshSlot& slot) {
  if (!slot.roadShapes) {
    auto shapes = std::make_shared<RoadShapes>();
    shapes->roads.resize(slot.roadsA.size());
    for (size_t i = 0; i < slot.roadsA.size(); ++i) {
      RoadShape& s = shapes->roads[i];
      // ReadRoad can fail in the name after filling the points, so later loops must test readable
      // and not just whether points exist.
      s.readable = ReadRoad(slot, slot.roadsA[i], &s.road);
      s.west = s.south = INT32_MAX;
      s.east = s.north = INT32_MIN;
      for (const RoadPoint& p : s.road.points) {
        s.west = std::min(s.west, p.x);
        s.east = std::max(s.east, p.x);
        s.south = std::min(s.south, p.y);
        s.north = std::max(s.north, p.y);
      }
    }
    double farthestLatitude = 0;
    for (const RoadShape& s : shapes->roads) {
      if (!s.readable || s.road.points.empty()) continue;
      // One unit of slack is added on both sides: south -5 and north 3 give 6 and 4, so 6 counts.
      // Converting to double first avoids overflow at the int32 limits.
      const double far = std::max(std::abs(double(s.south) - 1), std::abs(double(s.north) + 1)) * kRadiansPerUnit;
      farthestLatitude = std::max(farthestLatitude, far);
    }
    shapes->farthestLatitude = farthestLatitude;
    shapes->farthestShrink = LatitudeShrink(farthestLatitude);
    BuildGrid(shapes.get());
    BuildIndexGrid(slot.roadsA, shapes->roads, &shapes->indexGrid);
    // Stored only once both grids are complete, so the slot never holds a half-built result.
    slot.roadShapes = std::move(shapes);
  }
  return *slot.roadShapes;
}

const BindShape* BindShapesOf(const RoadShapes& shapes) {
  if (shapes.bindShapes.size() != shapes.roads.size()) {
    size_t total = 0;
    for (const RoadShape& s : shapes.roads) total += s.readable ? s.road.points.size() : 0;
    // Both arrays get their full size before pointers into them are handed out, since a later
    // resize could move them. The total must skip the same roads as the loop below.
    shapes.pointTerms.resize(total);
    shapes.pointCosines.resize(total);
    shapes.bindShapes.assign(shapes.roads.size(), BindShape{});
    double* terms = shapes.pointTerms.data();
    double* cosines = shapes.pointCosines.data();
    for (size_t i = 0; i < shapes.roads.size(); ++i) {
      const RoadShape& s = shapes.roads[i];
      if (!s.readable) continue;
      const std::vector<RoadPoint>& points = s.road.points;
      for (size_t k = 0; k < points.size(); ++k) {
        terms[k] = COMM_RhumbTerm(points[k].y);
        cosines[k] = COMM_LatitudeCosine(points[k].y);
      }
      // The entry borrows its arrays: roads of 3 and 2 points use offsets 0 and 3 of the shared
      // terms. Changing a road's points afterwards would leave it dangling.
      shapes.bindShapes[i] = {s, points.data(), terms, cosines, uint32_t(points.size()), s.road.form};
      terms += points.size();
      cosines += points.size();
    }
  }
  return shapes.bindShapes.data();
}

// Replaces the summing loop of AlongDistance with kept totals; bind must be this shape's own entry
// from BindShapesOf, as its cosines are indexed by the same point.
int32_t SphereAlongDistance(const RoadShape& shape, const BindShape& bind, int segment, RoadPoint p) {
  const std::vector<RoadPoint>& points = shape.road.points;
  if (shape.sphereAlong.size() != points.size()) {
    shape.sphereAlong.assign(points.size(), 0);
    for (size_t i = 1; i < points.size(); ++i) {
      // Entry i is the distance from the first point to point i: steps of 30 and 45 give 0, 30,
      // 75.
      shape.sphereAlong[i] = shape.sphereAlong[i - 1] +
                             COMM_CalcDistance(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
  }
  // The last step (none when p is the point itself) by the series from the
  // shape point, made from its kept cosine: the measure with its kept
  // Mercator term in whole metres, p's term made only when the series cannot
  // answer.
  const size_t k = size_t(segment);
  // Only the start point is read, because NearestByProjection may return the last point's index as
  // the segment, where no next point exists.
  const RoadPoint start = points[k];
  if (p.x == start.x && p.y == start.y) return shape.sphereAlong[k];
  const RhumbSeries fromStart(start.y, bind.cosines[k]);
  return shape.sphereAlong[k] + fromStart.Distance(start.x, start.y, p.x, p.y, [&] { return COMM_RhumbTerm(p.y); });
}

double FlatDistanceBelow(const PointBox& shape, RoadPoint p) {
  // The x gap is scaled alike at all latitudes; no shrink is applied here.
  const double dx = WidenedGap(p.x, shape.west, shape.east) * kMetresPerUnitX;
  const double dy = WidenedGap(p.y, shape.south, shape.north) * kMetresPerUnitY;
  return std::sqrt(dx * dx + dy * dy);
}

// The cosine falls from the equator to the poles, so the shrink of the
// farther of two latitudes is the smaller shrink.
double LatitudeShrink(double latitude) { return std::max(std::cos(std::min(latitude, 1.5707963267948966)), 0.0); }

}  // namespace mapdata
