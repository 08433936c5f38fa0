// The scanline polygon fill of the raster library: edges and their sorted
// table in the line point buffer, rows written by the span writers. A pair
// of active edges fills from the column after the left edge's (column 0
// when the left edge is in column 0) to the right edge's column, and only
// runs of at least two columns are written; the solid fill of the rounded
// road bodies also writes the one-column run of a row whose edges fall in
// one column or two neighbouring ones. A run wholly left or right of the
// target is not written (the span writers would clamp it onto the edge
// column).
#include <algorithm>
#include <cstdint>

#include "edge_scan.h"
#include "scan_fill.h"
#include "guidemid/midraster.h"
#include "line_buffer.h"
#include "raster_surfaces.h"

namespace {

typedef void (*SpanFn)(uint8_t*, const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       uint32_t);

struct FillJob {
  midraster::Target target;
  SpanFn span;
  uint32_t colour;
  bool oneColumnRuns;
};

void FillPair(void* context, int32_t row, const MidRasterEdge& left, const MidRasterEdge& right) {
  const auto* job = static_cast<const FillJob*>(context);
  const int32_t leftColumn = midraster::FixedColumn(left.x);
  const int64_t start = leftColumn == 0 ? 0 : int64_t{leftColumn} + 1;
  const int32_t end = midraster::FixedColumn(right.x);
  int64_t first = start;
  if (job->oneColumnRuns && right.x >= left.x) {
    first = std::min<int64_t>(start, end);
  } else if (start >= end) {
    return;
  }
  const midraster::Target& t = job->target;
  // The span writers clamp a run's columns to the target: a run wholly
  // beside it would land on the edge column, a line no outline holds.
  if (end < 0 || first >= t.width()) return;
  job->span(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, static_cast<int32_t>(first), row, end, row,
            job->colour);
}

void ScanFill(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip, int32_t channelOrder,
              int32_t format, const MidRasterPoint* points, int32_t count, uint32_t colour, bool oneColumnRuns) {
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  if (buffer == nullptr || pixels == nullptr || size == nullptr) return;
  int32_t ymin = 0;
  int32_t ymax = 0;
  const int32_t edges =
      midraster::BuildEdgeTable(points, count, buffer->edges, kMidRasterFillEdges, buffer->table, &ymin, &ymax);
  if (edges <= 0 || ymax < ymin) return;
  SpanFn span = nullptr;
  if (format == kMidRasterFormat565) span = MidRaster_FillSpan565;
  if (format == kMidRasterFormat24) span = MidRaster_FillSpan24;
  if (span == nullptr) return;  // an unknown format writes nothing
  FillJob job{midraster::Target{pixels, size, stride, rowFlip, channelOrder}, span, colour, oneColumnRuns};
  midraster::ScanEdgeTable(buffer->table, ymin, ymax, 0, size[1] - 1, FillPair, &job);
}

}  // namespace

namespace midraster {

void ScanFillSolid565(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                      int32_t count, uint32_t colour) {
  ScanFill(pixels, size, stride, 0, 1, kMidRasterFormat565, points, count, colour, true);
}

}  // namespace midraster

extern "C" {

void MidRaster_ScanFillPolygon(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                               int32_t channelOrder, int32_t format, const MidRasterPoint* points, int32_t count,
                               uint32_t colour) {
  ScanFill(pixels, size, stride, rowFlip, channelOrder, format, points, count, colour, false);
}

}  // extern "C"
