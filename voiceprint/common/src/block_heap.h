// Heap internals shared by the object's creation and the allocation calls.
#pragma once

#include <cstdint>

#include "voxprint/block_header.h"
#include "voxprint/common.h"

// Lays one free block over a host-given area; null when the area cannot hold
// a header and a minimum block.
VxBlockHeader* vxInitArea(void* area, int32_t size);

// Best fit from an area list; the block takes `kind`. Null when nothing fits.
void* vxAreaAlloc(VxBlockHeader** list, uint32_t size, uint8_t kind);
// Frees a block of the list and merges it with free neighbours; a block that is
// not on the list is left alone.
void vxAreaFree(VxBlockHeader** list, void* block);

void* vxHostBlockAlloc(VxCommonObject* object, uint32_t size);
void vxHostBlockFree(VxCommonObject* object, void* block);

// A free block larger than need + 16 + min(need, 1024) is split; a smaller
// surplus stays with the block.
inline bool vxWorthSplitting(uint32_t blockSize, uint32_t need) {
  return blockSize > need + kVxBlockHeaderSize + (need < 1024 ? need : 1024);
}

// Area requests are rounded up to 16 bytes, at least 32.
inline uint32_t vxAreaNeed(uint32_t size) {
  const uint32_t rounded = (size + 15) & ~15u;
  return rounded < 32 ? 32 : rounded;
}

// Host blocks are asked for this much more than the payload: the header and
// the worst alignment.
constexpr uint32_t kVxHostSlack = 31;

// Requests above this can never be served (sizes stay far from 32-bit wrap).
constexpr uint32_t kVxMaxRequest = 0x7FFF0000u;
