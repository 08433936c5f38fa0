// The road-line pool: 32 slots of the scratch buffer, one per road class
// from 10, where QRE_DrawRoadLine2D queues a frame's roads until
// QRE_DrawRoadLine2DFlush draws each class in one call. The pool keeps its
// batches across calls; other primitives that use the scratch buffer
// overwrite it, so a frame flushes its roads before drawing other lines.
#pragma once

#include <cstdint>

namespace draw3d {

constexpr int32_t kRoadPoolSlots = 32;
constexpr int32_t kFirstRoadClass = 10;
constexpr int32_t kRoadBuckets = 30;  // classes 10 to 39 are drawn

// Forgets the pool and its batches (with the engine's GL state).
void ResetRoadLinePool();

// Vertices queued in the bucket of a road class (tests and the bench).
int32_t QueuedRoadVertices(int32_t roadClass);

}  // namespace draw3d
