// The edge-table scanline walk the polygon fills share. Edges carry x and
// slope with 12 fraction bits; the table is sorted by top row, x and slope
// in the order of edge_order.h (which among equal edges decides what some
// outlines draw). Each row inserts
// the edges that start on it into the active list (ordered by x, then
// slope, never re-sorted), removes those whose bottom row it reaches, and
// hands the active edges on in pairs; each pair's x values then advance by
// their slopes (an unpaired last edge stays where it is).
#pragma once

#include <stdint.h>

#include "clamp/clamp.h"
#include "guidemid/midraster_types.h"

namespace midraster {

inline constexpr int32_t kFractionBits = 12;

// The pixel column of a fixed-point x (rounded toward minus infinity),
// saturated to 32 bits.
inline int32_t FixedColumn(int64_t fixedX) { return clamp::Saturate<int32_t>(fixedX >> kFractionBits); }

// Builds an edge from each point's predecessor (the last point's for the
// first) to the point, horizontal edges left out, then fills and sorts the
// null-terminated table. Returns the number of edges, or -1 when the
// outline has more than `capacity` of them (nothing is built). ymin and
// ymax bound the rows; ymax < ymin when there is no edge.
int32_t BuildEdgeTable(const MidRasterPoint* points, int32_t count, MidRasterEdge* edges, int32_t capacity,
                       MidRasterEdge** table, int32_t* ymin, int32_t* ymax);

// Called for each pair of active edges on a row; may read, not change, them.
typedef void (*EdgePairFn)(void* context, int32_t row, const MidRasterEdge& left, const MidRasterEdge& right);

// Walks rows ymin..ymax, calling `pair` only for rows within
// [firstRow, lastRow]: rows above firstRow are stepped in jumps from one
// insertion or removal to the next, rows below lastRow are not walked. What
// reaches `pair` is exactly what a row-by-row walk would give.
void ScanEdgeTable(MidRasterEdge** table, int32_t ymin, int32_t ymax, int32_t firstRow, int32_t lastRow,
                   EdgePairFn pair, void* context);

}  // namespace midraster
