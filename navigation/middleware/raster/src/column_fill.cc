// The convex column fill of the raster context: the upper and lower chains
// of an outline are traced into the context's per-column row arrays, then
// each column is drawn from its upper to its lower row.
//
// Tracing follows the segment last set up in the context. An x-major
// segment writes one row per column from x0 to x1, the row being the
// Bresenham y before that column's step (err starts at 0, grows by |dy| a
// column and moves y when it reaches |dx|), shifted as the octant says. A
// y-major segment writes y0 at x0, then makes |dy| + 1 steps of y; x moves
// on the steps where the error (growing by |dx|) reaches |dy|, and the row
// of y before or after that step is written at the new column. Both are
// computed in closed form for the columns the array holds only (column j of
// the x-major walk has moved y floor(j |dy| / |dx|) times; the j-th x move
// of the y-major walk falls on step ceil(j |dy| / |dx|)), so a segment
// reaching far off the bitmap costs no more than one on it.
#include <stdint.h>

#include <algorithm>
#include <limits>

#include "context_bitmap.h"
#include "guidemid/midraster_draw.h"

namespace {

// Which row a chain writes for a segment of a given octant.
enum class ChainRow : uint8_t {
  kNone,        // the chain never runs this way: nothing written
  kAbove,       // x-major: y - 1
  kAt,          // x-major: y
  kBelow,       // x-major: y + 1
  kBeforeStep,  // y-major: the row before the y step
  kAfterStep,   // y-major: the row after the y step
};

constexpr ChainRow kUpperRows[kMidRasterOctants] = {ChainRow::kBelow, ChainRow::kAt,   ChainRow::kNone,
                                                    ChainRow::kNone,  ChainRow::kAfterStep, ChainRow::kNone,
                                                    ChainRow::kBeforeStep, ChainRow::kNone};
constexpr ChainRow kLowerRows[kMidRasterOctants] = {ChainRow::kAt,        ChainRow::kAbove,     ChainRow::kAt,
                                                    ChainRow::kAbove,     ChainRow::kAfterStep, ChainRow::kBeforeStep,
                                                    ChainRow::kAfterStep, ChainRow::kAfterStep};

int16_t RowValue(int64_t row) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(row, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// The steps j in [0, last] whose column x0 + step x j lies in the array.
bool ColumnWindow(int64_t x0, int32_t step, int32_t firstX, int64_t last, int64_t* from, int64_t* to) {
  const int64_t low = int64_t{firstX} - x0;                         // j for index 0 (step +1)
  const int64_t high = int64_t{firstX} + kMidRasterColumns - 1 - x0;  // j for the last index (step +1)
  *from = std::max<int64_t>(0, step > 0 ? low : -high);
  *to = std::min<int64_t>(last, step > 0 ? high : -low);
  return *from <= *to;
}

int32_t TraceChain(const MidRasterContext* context, int16_t* edge, int32_t firstX, const ChainRow* rows) {
  if (context == nullptr || edge == nullptr) return 0;
  if (context->x0 < firstX) return 0;
  const int32_t octant = context->octant;
  if (octant < 0 || octant >= kMidRasterOctants) return 1;
  const ChainRow row = rows[octant];
  if (row == ChainRow::kNone) return 1;
  const bool xMajor = octant < 4;
  const int32_t xStep = (xMajor ? octant < 2 : octant % 2 == 0) ? 1 : -1;
  const int32_t yStep = (xMajor ? octant % 2 == 0 : octant < 6) ? 1 : -1;
  const auto absDx = static_cast<uint64_t>(context->absDx);
  const auto absDy = static_cast<uint64_t>(context->absDy);
  auto put = [&](int64_t j, int64_t y) { edge[context->x0 + xStep * j - firstX] = RowValue(y); };
  int64_t from = 0;
  int64_t to = 0;
  if (xMajor) {
    if (!ColumnWindow(context->x0, xStep, firstX, static_cast<int64_t>(absDx), &from, &to)) return 1;
    const int64_t shift = row == ChainRow::kBelow ? 1 : (row == ChainRow::kAbove ? -1 : 0);
    for (int64_t j = from; j <= to; ++j) {
      const auto moves = static_cast<int64_t>(static_cast<uint64_t>(j) * absDy / absDx);  // j, |dy| < 2^33
      put(j, context->y0 + yStep * moves + shift);
    }
    return 1;
  }
  if (ColumnWindow(context->x0, xStep, firstX, 0, &from, &to)) put(0, context->y0);
  if (!ColumnWindow(context->x0, xStep, firstX, static_cast<int64_t>(absDx), &from, &to)) return 1;
  for (int64_t j = std::max<int64_t>(from, 1); j <= to; ++j) {
    const uint64_t product = static_cast<uint64_t>(j) * absDy;
    const auto step = static_cast<int64_t>(product / absDx + (product % absDx != 0 ? 1 : 0));
    put(j, context->y0 + yStep * (row == ChainRow::kAfterStep ? step : step - 1));
  }
  return 1;
}

// Draws column c of the traced outline with `run` (x, first row, last row),
// the column moved by the origin and clipped to the clip box taken
// inclusive.
template <typename Run>
void DrawColumns(MidRasterContext* context, const MidRasterPoint* outline, int32_t count, Run run) {
  if (context == nullptr || outline == nullptr || count < 2) return;
  const int32_t half = count / 2;
  const int64_t lastColumn = int64_t{outline[half].x} - outline[0].x;
  if (lastColumn >= kMidRasterColumns) return;  // wider than the row arrays
  for (int32_t i = 0; i < half; ++i) {
    if (MidRaster_SetupLine(context, outline[i].x, outline[i].y, outline[i + 1].x, outline[i + 1].y) == 1) {
      MidRaster_TraceUpperEdge(context, context->upperEdge, outline[0].x);
    }
  }
  for (int32_t i = half; i + 1 < count; ++i) {
    if (MidRaster_SetupLine(context, outline[i].x, outline[i].y, outline[i + 1].x, outline[i + 1].y) == 1) {
      MidRaster_TraceLowerEdge(context, context->lowerEdge, outline[0].x);
    }
  }
  if (context->target == nullptr) return;
  for (int64_t c = 0; c <= lastColumn; ++c) {
    const int64_t x = outline[0].x + c + context->originX;
    const int64_t top = int64_t{context->upperEdge[c]} + context->originY;
    const int64_t bottom = top + (context->lowerEdge[c] - context->upperEdge[c]);
    if (x < context->clipLeft || x > context->clipRight) continue;  // a bottom above the top draws nothing
    const int64_t first = std::max<int64_t>(top, context->clipTop);
    const int64_t last = std::min<int64_t>(bottom, context->clipBottom);
    if (first <= last) run(static_cast<int32_t>(x), static_cast<int32_t>(first), static_cast<int32_t>(last));
  }
}

}  // namespace

extern "C" {

int32_t MidRaster_TraceUpperEdge(MidRasterContext* context, int16_t* upperEdge, int32_t firstX) {
  return TraceChain(context, upperEdge, firstX, kUpperRows);
}

int32_t MidRaster_TraceLowerEdge(MidRasterContext* context, int16_t* lowerEdge, int32_t firstX) {
  return TraceChain(context, lowerEdge, firstX, kLowerRows);
}

void MidRaster_FillConvexColumns(MidRasterContext* context, const MidRasterPoint* outline, int32_t count,
                                 uint16_t colour) {
  DrawColumns(context, outline, count, [&](int32_t x, int32_t first, int32_t last) {
    MidRaster_FillVSpan(context, x, first, x, last, colour);
  });
}

void MidRaster_FillConvexColumnsPattern(MidRasterContext* context, const MidRasterPoint* outline, int32_t count,
                                        int32_t patternWidth, int32_t patternHeight, const uint16_t* pattern) {
  DrawColumns(context, outline, count, [&](int32_t x, int32_t first, int32_t last) {
    MidRaster_ClipPatternVSpan(context, x, first, last - first + 1, 0, patternWidth, patternHeight, pattern);
  });
}

}  // extern "C"
