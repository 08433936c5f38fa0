// Unpacked mesh block of any data level; its layout is the map module's
// (mapengine/map/layout/map/mesh_block_layout.h).
#include "mapwriter/mesh_block.h"

#include <algorithm>
#include <stdexcept>

#include "bytes/bytes.h"
#include "map/mesh_block_layout.h"
#include "map/mesh_levels.h"

namespace mapwriter {
namespace {

constexpr int kCells = mapdata::kCellsPerMesh;
// Byte deltas are signed bytes of doubled steps.
constexpr int kMinDelta = -128 * meshlayout::kDeltaStep, kMaxDelta = 127 * meshlayout::kDeltaStep;
// BuildMeshBlock copies these arrays whole into buffers of the layout's size, so a longer record
// array would overrun the buffer and a shorter one would leave bytes unset.
static_assert(sizeof(LineRecord::head) == meshlayout::kLineHeadBytes &&
              sizeof(PointRecord::attributes) == meshlayout::kPointAttributeBytes);

struct Units {
  int16_t u, v;
};

// Turns a point into whole grid steps from the origin (ox, oy). v grows as y falls, hence the
// swapped subtraction. A point between steps throws instead of being rounded: with stepX 10, x =
// ox + 30 gives u = 3 and x = ox + 35 throws.
Units ToUnits(const GridLevel& grid, int32_t ox, int32_t oy, Point p) {
  if ((p.x - ox) % grid.stepX != 0 || (oy - p.y) % grid.stepY != 0) throw std::invalid_argument("point off the unit grid");
  return {static_cast<int16_t>((p.x - ox) / grid.stepX), static_cast<int16_t>((oy - p.y) / grid.stepY)};
}

// Writes the points; each expands to meshlayout::kExpandedPointBytes.
void PutPoints(bytes::Writer& out, const std::vector<Units>& units, bool steps) {
  // Starting from zero makes the first point's difference its full offset from the origin, so it
  // needs no case of its own.
  Units last{0, 0};
  for (size_t i = 0; i < units.size(); ++i) {
    if (steps || i == 0) {
      out.u16le(static_cast<uint16_t>(units[i].u - last.u));
      out.u16le(static_cast<uint16_t>(units[i].v - last.v));
    } else {
      // Taken as int, so the difference of two 16-bit values cannot wrap before the range check.
      int du = units[i].u - last.u, dv = units[i].v - last.v;
      // Rounding or clipping here would shift all later points too, since each is stored relative
      // to the one before it.
      if (du % meshlayout::kDeltaStep || dv % meshlayout::kDeltaStep || du < kMinDelta || du > kMaxDelta ||
          dv < kMinDelta || dv > kMaxDelta) {
        throw std::invalid_argument("delta");
      }
      // The cast through int8_t keeps the sign in two's complement: a delta of -kDeltaStep becomes
      // the byte 0xFF.
      out.u8(static_cast<uint8_t>(static_cast<int8_t>(du / meshlayout::kDeltaStep)));
      out.u8(static_cast<uint8_t>(static_cast<int8_t>(dv / meshlayout::kDeltaStep)));
    }
    last = units[i];
  }
}

// Every cell the record's box touches.
std::vector<int> CellsOf(const std::vector<Units>& units) {
  constexpr double kCellU = double(mapdata::kMeshUnitsWide) / mapdata::kCellsPerSide;
  constexpr double kCellV = double(mapdata::kMeshUnitsHigh) / mapdata::kCellsPerSide;
  std::vector<int> cells;
  if (units.empty()) return cells;
  // The ranges start inverted, so the first point sets both ends.
  int c0 = 3, c1 = 0, r0 = 3, r1 = 0;
  for (const Units& p : units) {
    // A point on the far edge divides to one past the last cell; the clamp puts it, and points
    // outside the mesh, into the outermost cell.
    const int c = std::clamp(static_cast<int>(p.u / kCellU), 0, 3), r = std::clamp(static_cast<int>(p.v / kCellV), 0, 3);
    c0 = std::min(c0, c);
    c1 = std::max(c1, c);
    r0 = std::min(r0, r);
    r1 = std::max(r1, r);
  }
  // Walks the whole box, so a diagonal line is also entered in cells it does not cross. Columns 1
  // to 2 and rows 0 to 1 give cells 1, 2, 5 and 6.
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) cells.push_back(c + 4 * r);
  }
  return cells;
}

}  // namespace

// Fills the four lists in separate writers first, because the header and the cell table in front
// of them need their counts, sizes and record numbers. List 0 holds the lines with listA set, list
// 1 the other lines, list 2 the areas and list 3 the points.
BuiltBlock BuildMeshBlock(const GridLevel& grid, int32_t ox, int32_t oy, const MeshContent& content) {
  BuiltBlock built;
  bytes::Writer lists[meshlayout::kListCount];
  // Record numbers per cell for lists 0 to 2. Points need none: they are sorted by cell, so a
  // first and end number describe them.
  std::vector<int32_t> cellRecords[kCells][3];
  int32_t counts[meshlayout::kListCount] = {};
  // Sizes after expansion, not as written: a point counts kExpandedPointBytes even where it is
  // stored as two delta bytes.
  int32_t sizeA = 0, sizeB = 0, sizeAreas = 0, sizePoints = 0;
  // One pass per list over the same lines, so that record numbers start at 0 in each list.
  for (int list = 0; list < 2; ++list) {
    for (const LineRecord& line : content.lines) {
      if (line.listA != (list == 0)) continue;
      std::vector<Units> units;
      for (Point p : line.points) units.push_back(ToUnits(grid, ox, oy, p));
      // The count before its increment is this record's number; a line that spans several cells is
      // entered in each of them.
      for (int c : CellsOf(units)) cellRecords[c][list].push_back(counts[list]);
      uint8_t head[meshlayout::kLineHeadBytes];
      std::copy(std::begin(line.head), std::end(line.head), head);
      // The lengths and the encoding bit are overwritten in the copied head so that they agree
      // with the body written below. Names hold 16-bit numbers, so their byte length is twice the
      // count.
      head[meshlayout::kLineNameLengthAt] = static_cast<uint8_t>(line.name.size() * 2);
      head[meshlayout::kLinePointCountAt] = static_cast<uint8_t>(units.size());
      head[meshlayout::kLinePointCountAt + 1] = static_cast<uint8_t>(units.size() >> 8);
      head[meshlayout::kLineEncodingAt] =
          static_cast<uint8_t>((head[meshlayout::kLineEncodingAt] & ~meshlayout::kLineStepsBit) |
                               (line.stepEncoding ? meshlayout::kLineStepsBit : 0));
      bytes::Writer& out = lists[list];
      out.bytes(head, meshlayout::kLineHeadBytes);
      PutPoints(out, units, line.stepEncoding);
      const size_t n = units.size();
      // Half the number of edges, rounded down, and none for a single edge: 3 points give 1, 4
      // give 1 and 5 give 2.
      const size_t segments = n > 2 ? (n - 1) / 2 : 0;
      if (line.segmentBytes.empty()) {
        out.zeros(segments);
      } else {
        if (line.segmentBytes.size() != segments) throw std::invalid_argument("segment bytes");
        out.bytes(line.segmentBytes.data(), segments);
      }
      for (uint16_t i : line.name) out.u16le(i);
      out.u16le(static_cast<uint16_t>(line.anchors.size()));
      for (uint16_t a : line.anchors) out.u16le(a);
      // The lone 2 is the anchor count word, which is written even when there are no anchors.
      int32_t expanded = static_cast<int32_t>(meshlayout::kLineHeadBytes + meshlayout::kExpandedPointBytes * n +
                                              segments + 2 * line.name.size() + 2 + 2 * line.anchors.size());
      (list == 0 ? sizeA : sizeB) += expanded;
      ++counts[list];
    }
  }
  for (const AreaRecord& area : content.areas) {
    std::vector<Units> units;
    for (Point p : area.points) units.push_back(ToUnits(grid, ox, oy, p));
    for (int c : CellsOf(units)) cellRecords[c][2].push_back(counts[2]);
    bytes::Writer& out = lists[2];
    out.u8(area.kind);
    out.u8(static_cast<uint8_t>(area.name.size() * 2));
    out.u16le(static_cast<uint16_t>(units.size()));
    // Doubling moves the code up one bit and so frees the lowest bit of the word.
    out.u32le(static_cast<uint32_t>(area.code) * 2u | (area.stepEncoding ? meshlayout::kAreaStepsBit : 0u));
    PutPoints(out, units, area.stepEncoding);
    for (uint16_t i : area.name) out.u16le(i);
    // The indices are a flat list, three to a triangle; an incomplete last triple is not written.
    const size_t m = area.triangles.size() / 3;
    out.u8(area.wideTriangles ? 1 : 0);
    out.u8(0);
    out.u16le(static_cast<uint16_t>(m));
    for (size_t t = 0; t < m; ++t) {
      for (int k = 0; k < 3; ++k) {
        const uint16_t index = area.triangles[3 * t + size_t(k)];
        if (area.wideTriangles) {
          out.u16le(index);
        } else {
          out.u8(static_cast<uint8_t>(index));
        }
      }
      // Pads three one-byte indices to four bytes.
      if (!area.wideTriangles) out.u8(0);
    }
    const int32_t triangles = static_cast<int32_t>(
        meshlayout::kTriangleHeadBytes +
        (area.wideTriangles ? meshlayout::kWideTriangleBytes : meshlayout::kNarrowTriangleBytes) * m);
    // Triangle bytes are reported on their own and also counted in the area size below.
    built.triangleBytes += triangles;
    sizeAreas += static_cast<int32_t>(meshlayout::kAreaHeadBytes + meshlayout::kExpandedPointBytes * units.size() +
                                      2 * area.name.size()) +
                 triangles;
    ++counts[2];
  }
  // Points go cell by cell.
  std::vector<std::pair<int, const PointRecord*>> byCell;
  for (const PointRecord& p : content.points) {
    Units u = ToUnits(grid, ox, oy, p.at);
    // A single point always yields exactly one cell, so element 0 exists.
    byCell.emplace_back(CellsOf({u})[0], &p);
  }
  // The first and end numbers work only if a cell's points are contiguous; the stable sort also
  // keeps their given order within the cell.
  std::stable_sort(byCell.begin(), byCell.end(), [](auto& a, auto& b) { return a.first < b.first; });
  int32_t first[kCells] = {}, end[kCells] = {};
  for (int c = 0; c < kCells; ++c) {
    first[c] = counts[3];
    for (auto& [cell, p] : byCell) {
      if (cell != c) continue;
      Units u = ToUnits(grid, ox, oy, p->at);
      uint8_t attributes[meshlayout::kPointAttributeBytes];
      std::copy(std::begin(p->attributes), std::end(p->attributes), attributes);
      // Point names are plain bytes, so unlike line and area names their length is not doubled.
      attributes[meshlayout::kPointNameLengthAt] = static_cast<uint8_t>(p->name.size());
      lists[3].bytes(attributes, meshlayout::kPointAttributeBytes);
      lists[3].i16le(u.u);
      lists[3].i16le(u.v);
      lists[3].bytes(p->name.data(), p->name.size());
      sizePoints +=
          static_cast<int32_t>(meshlayout::kPointAttributeBytes + meshlayout::kExpandedPointBytes + p->name.size());
      ++counts[3];
    }
    // A cell without points gets first equal to end.
    end[c] = counts[3];
  }
  bytes::Writer cells;
  for (int c = 0; c < kCells; ++c) {
    // The three counts come first because the record numbers after them vary in length from cell
    // to cell.
    for (int k = 0; k < 3; ++k) cells.i32le(static_cast<int32_t>(cellRecords[c][k].size()));
    cells.i32le(first[c]);
    cells.i32le(end[c]);
    for (int k = 0; k < 3; ++k) {
      for (int32_t r : cellRecords[c][k]) cells.i32le(r);
    }
  }
  built.roadsASize = sizeA;
  built.expandedSize = sizeA + sizeB + sizeAreas + sizePoints;
  bytes::Writer block;
  block.i32le(0);
  block.i32le(built.expandedSize);
  block.i32le(built.roadsASize);
  for (int32_t c : counts) block.i32le(c);
  // Offsets count from the start of the block, so the first list begins after the header and the
  // cell table. An empty list shares its offset with the next one.
  int32_t offset = static_cast<int32_t>(meshlayout::kBlockHeaderBytes + cells.size());
  for (const bytes::Writer& list : lists) {
    block.i32le(offset);
    offset += static_cast<int32_t>(list.size());
  }
  block.bytes(cells.data().data(), cells.size());
  for (const bytes::Writer& list : lists) block.bytes(list.data().data(), list.size());
  built.unpacked = block.data();
  return built;
}

}  // namespace mapwriter
