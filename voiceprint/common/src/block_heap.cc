// Area and host blocks of the engine heap.
//
// An area list tiles its area: consecutive list entries are neighbours in
// memory, so merging needs no address arithmetic beyond the list.
#include "block_heap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kMinBlock = 32;
// Blocks up to this size are cut from the end of a free block, larger ones
// from its start, so small and large blocks gather at opposite ends.
constexpr uint32_t kCutFromEndLimit = 131072;

uintptr_t RoundUp16(uintptr_t v) { return (v + 15) & ~uintptr_t{15}; }


VxBlockHeader* Place(void* at, uint8_t kind, uint32_t size, VxBlockHeader* next) {
  return new (at) VxBlockHeader{kind, 0, 0, size, next};
}

// Merges `block` with its list successor, which must be free.
void AbsorbNext(VxBlockHeader* block) {
  VxBlockHeader* next = block->next;
  block->size += kVxBlockHeaderSize + next->size;
  block->next = next->next;
}

VxBlockHeader* FindWithPrevious(VxBlockHeader* list, VxBlockHeader* target, VxBlockHeader** previous) {
  *previous = nullptr;
  for (VxBlockHeader* b = list; b; *previous = b, b = b->next)
    if (b == target) return b;
  return nullptr;
}

}  // namespace

VxBlockHeader* vxInitArea(void* area, int32_t size) {
  if (!area || size <= 0) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(area);
  const uintptr_t header = RoundUp16(start);
  const uint64_t lost = (header - start) + kVxBlockHeaderSize;
  if (uint64_t(size) < lost + kMinBlock) return nullptr;
  // Payload sizes stay multiples of 16 so every cut keeps headers aligned.
  const uint32_t payload = static_cast<uint32_t>((uint64_t(size) - lost) & ~uint64_t{15});
  return Place(reinterpret_cast<void*>(header), kVxBlockFree, payload, nullptr);
}

void* vxAreaAlloc(VxBlockHeader** list, uint32_t size, uint8_t kind) {
  if (size > kVxMaxRequest) return nullptr;
  const uint32_t need = vxAreaNeed(size);
  VxBlockHeader* best = nullptr;
  for (VxBlockHeader* b = *list; b; b = b->next)
    if (b->kind == kVxBlockFree && b->size >= need && (!best || b->size < best->size)) best = b;
  if (!best) return nullptr;

  if (!vxWorthSplitting(best->size, need)) {
    best->kind = kind;
    return vxPayloadOf(best);
  }
  if (need <= kCutFromEndLimit) {
    best->size -= need + kVxBlockHeaderSize;
    VxBlockHeader* taken = Place(vxPayloadOf(best) + best->size, kind, need, best->next);
    best->next = taken;
    return vxPayloadOf(taken);
  }
  VxBlockHeader* rest =
      Place(vxPayloadOf(best) + need, kVxBlockFree, best->size - need - kVxBlockHeaderSize, best->next);
  best->kind = kind;
  best->size = need;
  best->next = rest;
  return vxPayloadOf(best);
}

void vxAreaFree(VxBlockHeader** list, void* block) {
  VxBlockHeader* previous = nullptr;
  VxBlockHeader* b = FindWithPrevious(*list, vxHeaderOf(block), &previous);
  if (!b || b->kind == kVxBlockFree) return;
  b->kind = kVxBlockFree;
  if (b->next && b->next->kind == kVxBlockFree) AbsorbNext(b);
  if (previous && previous->kind == kVxBlockFree) AbsorbNext(previous);
}

void* vxHostBlockAlloc(VxCommonObject* object, uint32_t size) {
  if (!object->init.alloc || size > kVxMaxRequest) return nullptr;
  void* raw = object->init.alloc(object->init.hostContext, nullptr, static_cast<int32_t>(size + kVxHostSlack));
  if (!raw) return nullptr;
  const uintptr_t base = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t header = RoundUp16(base);
  const uint8_t offset = static_cast<uint8_t>(header - base);
  // The payload runs to the end of the host's block.
  VxBlockHeader* h = Place(reinterpret_cast<void*>(header), kVxBlockHost, size + 15 - offset, object->hostBlocks);
  h->alignOffset = offset;
  object->hostBlocks = h;
  return vxPayloadOf(h);
}

void vxHostBlockFree(VxCommonObject* object, void* block) {
  VxBlockHeader* previous = nullptr;
  VxBlockHeader* h = FindWithPrevious(object->hostBlocks, vxHeaderOf(block), &previous);
  if (!h) return;
  (previous ? previous->next : object->hostBlocks) = h->next;
  if (object->init.free)
    object->init.free(object->init.hostContext, reinterpret_cast<uint8_t*>(h) - h->alignOffset);
}
