// Moving a traffic line to the right-hand side of its direction of travel,
// with directions in 1/256 turn (0 east, 64 north, 128 west, 192 south) and
// the integer sine and tangent tables the engine draws with.
#pragma once

#include <cstdint>

namespace rtic {

// Direction of the vector (dx, dy) in 1/256 turn.
int Direction256(int64_t dx, int64_t dy);
// sin and cos of a direction in 1/256 turn, times 16384.
int32_t Sine256(int direction);
int32_t Cosine256(int direction);
// Moves each segment of a polyline of count x, y pairs by offset units to the
// right of its travel; the first point takes the moved start of the first
// segment, each later point the moved end of the segment before it. Fewer
// than two points are left alone.
void OffsetPolyline(int32_t* points, int count, int32_t offset);

}  // namespace rtic
