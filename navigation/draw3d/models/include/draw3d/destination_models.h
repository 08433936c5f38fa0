// The two built-in destination markers: model buffers of resource-pack
// entry 4, loaded into slots A and B at QRE_InitGLES and drawn spinning and
// pulsing at the caller's destinations.
//
// Entry 4, little-endian: +112 int32 item count; item i's record at
// +128 + 12i: int32 offset of its block from the entry start, int32 unpacked
// size, int32 packed size. A block is a compressed model buffer, inflated
// through the uncompress routine (parameter 1); its first model is the
// marker (item 0 slot A, item 1 slot B).
#pragma once

#include <cstdint>

#include "draw3d/model_render.h"
#include "navi/draw_records.h"

namespace draw3d {

enum DestinationSlotId { kDestinationA = 0, kDestinationB = 1 };
constexpr int32_t kDestinationKindB = 5;  // records of this kind show marker B
constexpr int32_t kDestinationsNotLoaded = 260;

// 1 when both items were taken (a marker whose block does not inflate
// whole or does not parse stays empty); 260 when an item cannot be had
// (no entry, no uncompress routine, fewer than two items, an item outside
// the entry or too large), and the items after it are not tried.
int32_t LoadDestinationModels();
// Frees both markers and starts their pulse and spin anew.
int32_t ClearDestinationSlots();
const ModelSlot& DestinationSlot(DestinationSlotId id);
// Draws a marker at each record (kind 0 skipped): 0 for null records or a
// record whose marker is not loaded (the records before it are drawn), else 1.
int32_t RenderDestinationModels(const DestinationRecord* records, int32_t count);

}  // namespace draw3d
