// The heap calls the engine makes: allocation with realloc semantics, free by
// block kind, second-area allocation and owned copies.
#include <algorithm>
#include <cstring>

#include "block_heap.h"

namespace {

// Null when target heads the list. For a target that is not on the list this returns the last
// entry, so callers must check membership themselves.
VxBlockHeader* PreviousOf(VxBlockHeader* list, VxBlockHeader* target) {
  VxBlockHeader* previous = nullptr;
  for (VxBlockHeader* b = list; b && b != target; b = b->next) previous = b;
  return previous;
}

bool OnList(VxBlockHeader* list, VxBlockHeader* target) {
  for (VxBlockHeader* b = list; b; b = b->next)
    if (b == target) return true;
  return false;
}

// Cuts the surplus of a grown block off its end as a free block, merged with a
// free successor.
void TrimGrown(VxBlockHeader* block, uint32_t need) {
  // With need 64, a 160-byte block is split because 160 > 64 + 16 + 64, leaving a free block of 80
  // bytes; a 144-byte block stays whole.
  if (!vxWorthSplitting(block->size, need)) return;
  auto* rest = reinterpret_cast<VxBlockHeader*>(vxPayloadOf(block) + need);
  *rest = VxBlockHeader{kVxBlockFree, 0, 0, block->size - need - kVxBlockHeaderSize, block->next};
  block->size = need;
  block->next = rest;
  // After growth into the previous block, the old successor may itself be free. Merging here keeps
  // two free blocks from standing side by side.
  if (rest->next && rest->next->kind == kVxBlockFree) {
    rest->size += kVxBlockHeaderSize + rest->next->size;
    rest->next = rest->next->next;
  }
}

// Grows a first-area block into a free neighbour; null when neither fits.
void* GrowInPlace(VxCommonObject* object, VxBlockHeader* block, uint32_t need) {
  VxBlockHeader* previous = PreviousOf(object->firstAreaBlocks, block);
  VxBlockHeader* next = block->next;
  // A neighbour that is not free counts as 0, which never fits because need is at least 32. The
  // sums are 64-bit so they cannot wrap.
  const uint64_t withPrevious =
      previous && previous->kind == kVxBlockFree ? uint64_t{previous->size} + kVxBlockHeaderSize + block->size : 0;
  const uint64_t withNext =
      next && next->kind == kVxBlockFree ? uint64_t{block->size} + kVxBlockHeaderSize + next->size : 0;
  const bool previousFits = withPrevious >= need;
  const bool nextFits = withNext >= need;
  if (!previousFits && !nextFits) return nullptr;

  // When both neighbours fit, the smaller result wins, and a tie goes to the previous block.
  if (previousFits && (!nextFits || withPrevious <= withNext)) {
    // The size and successor must be read before the move, since the payload slides down and can
    // overwrite the block's own header.
    const uint32_t oldSize = block->size;
    previous->kind = block->kind;
    previous->size = static_cast<uint32_t>(withPrevious);
    previous->next = block->next;
    std::memmove(vxPayloadOf(previous), vxPayloadOf(block), oldSize);
    block = previous;
  } else {
    block->size = static_cast<uint32_t>(withNext);
    block->next = next->next;
  }
  TrimGrown(block, need);
  return vxPayloadOf(block);
}

// Tries the cheapest way first: the block as it is, then a free neighbour, another place in the
// area, and last a host block. A smaller request keeps the block at its full size. On null the old
// block is untouched.
void* ReallocFirstArea(VxCommonObject* object, void* payload, uint32_t size) {
  VxBlockHeader* block = vxHeaderOf(payload);
  if (!OnList(object->firstAreaBlocks, block)) return nullptr;
  const uint32_t need = vxAreaNeed(size);
  if (block->size >= need) return payload;
  if (void* grown = GrowInPlace(object, block, need)) return grown;
  void* moved = vxAreaAlloc(&object->firstAreaBlocks, size, kVxBlockFirstArea);
  if (!moved) moved = vxHostBlockAlloc(object, size);
  if (!moved) return nullptr;
  // The whole old payload fits: area sizes are multiples of 16 and this one is below need, so it
  // is also below size.
  std::memcpy(moved, payload, block->size);
  vxAreaFree(&object->firstAreaBlocks, payload);
  return moved;
}

void* ReallocHost(VxCommonObject* object, void* payload, uint32_t size) {
  VxBlockHeader* block = vxHeaderOf(payload);
  VxBlockHeader* previous = PreviousOf(object->hostBlocks, block);
  // Rejects a block that is not on the host list, including the case where PreviousOf ran to the
  // end.
  if (!(previous ? previous->next == block : object->hostBlocks == block)) return nullptr;
  // Everything needed from the old header is saved now, because the host's realloc may release
  // that memory.
  const uint32_t oldSize = block->size;
  const uint8_t oldOffset = block->alignOffset;
  uint8_t* oldBase = reinterpret_cast<uint8_t*>(block) - oldOffset;
  VxBlockHeader* rest = block->next;

  uint8_t* base = static_cast<uint8_t*>(
      object->init.alloc(object->init.hostContext, oldBase, static_cast<int32_t>(size + kVxHostSlack)));
  // A failed realloc leaves the old block valid and linked, so a fresh block can still be tried
  // and filled from it.
  if (!base) {
    void* fresh = vxHostBlockAlloc(object, size);
    if (!fresh) return nullptr;
    std::memcpy(fresh, payload, std::min(oldSize, size));
    vxHostBlockFree(object, payload);
    return fresh;
  }
  // The host kept the bytes from its block's start: the header and payload may
  // now sit at another distance from a 16-byte boundary.
  const uintptr_t at = reinterpret_cast<uintptr_t>(base);
  const uint8_t offset = static_cast<uint8_t>(((at + 15) & ~uintptr_t{15}) - at);
  // For size 100 and offset 8 the host block has 131 bytes: 8 skipped, 16 of header and 107 of
  // payload.
  const uint32_t newSize = size + 15 - offset;
  const uint32_t available = size + kVxHostSlack - oldOffset - kVxBlockHeaderSize;  // old payload place in new block
  // The move must come before the header is written: going from offset 0 to 8, the new header
  // covers bytes 8 to 23 while the old payload starts at 16.
  std::memmove(base + offset + kVxBlockHeaderSize, base + oldOffset + kVxBlockHeaderSize,
               std::min({oldSize, newSize, available}));
  auto* header = reinterpret_cast<VxBlockHeader*>(base + offset);
  *header = VxBlockHeader{kVxBlockHost, offset, 0, newSize, rest};
  (previous ? previous->next : object->hostBlocks) = header;
  return vxPayloadOf(header);
}

}  // namespace

// Callers hold the host lock. Size 0 does not free; it is served like any small request.
// Second-area and borrowed blocks cannot be resized and give null.
void* vxRealloc(VxCommonObject* object, void* block, int32_t size) {
  if (!object || size < 0 || static_cast<uint32_t>(size) > kVxMaxRequest) return nullptr;
  const uint32_t request = static_cast<uint32_t>(size);
  if (!block) {
    if (void* p = vxAreaAlloc(&object->firstAreaBlocks, request, kVxBlockFirstArea)) return p;
    return vxHostBlockAlloc(object, request);
  }
  switch (vxHeaderOf(block)->kind) {
    case kVxBlockFirstArea:
      return ReallocFirstArea(object, block, request);
    case kVxBlockHost:
      return ReallocHost(object, block, request);
    default:
      return nullptr;
  }
}

void* vxAlloc(VxCommonObject* object, void* block, int32_t size) {
  if (!object) return nullptr;
  VxLockScope lock(object);
  return vxRealloc(object, block, size);
}

// The kind in the header picks the list, so a block that moved from the first area to the host is
// still returned to the right place.
void vxFree(VxCommonObject* object, void* block) {
  if (!object || !block) return;
  VxLockScope lock(object);
  switch (vxHeaderOf(block)->kind) {
    case kVxBlockFirstArea:
      vxAreaFree(&object->firstAreaBlocks, block);
      break;
    case kVxBlockSecondArea:
      vxAreaFree(&object->secondAreaBlocks, block);
      break;
    case kVxBlockHost:
      vxHostBlockFree(object, block);
      break;
    default:  // borrowed blocks belong to someone else
      break;
  }
}

void* vxAllocSecond(VxCommonObject* object, int32_t size) {
  if (!object || size < 0) return nullptr;
  VxLockScope lock(object);
  if (void* p = vxAreaAlloc(&object->secondAreaBlocks, static_cast<uint32_t>(size), kVxBlockSecondArea)) return p;
  // The lock is already held, so this calls vxRealloc and not vxAlloc, which would enter it again.
  // The block then carries the first-area or host kind.
  return vxRealloc(object, nullptr, size);
}

// Blocks that are not borrowed come back unchanged, so the result may be the argument itself. Null
// for a borrowed block means the copy failed.
void* vxOwnCopy(VxCommonObject* object, void* block) {
  if (!object || !block || vxHeaderOf(block)->kind != kVxBlockBorrowed) return block;
  const uint32_t size = vxHeaderOf(block)->size;
  if (size > kVxMaxRequest) return nullptr;
  void* copy = vxAlloc(object, nullptr, static_cast<int32_t>(size));
  if (copy) std::memcpy(copy, block, size);
  return copy;
}

// Payload bytes of the largest free first-area block, or 0 when there is none. The second area and
// host memory are not counted, so larger requests may still succeed.
int32_t vxLargestFree(const VxCommonObject* object) {
  uint32_t largest = 0;
  if (object)
    for (const VxBlockHeader* b = object->firstAreaBlocks; b; b = b->next)
      if (b->kind == kVxBlockFree) largest = std::max(largest, b->size);
  return static_cast<int32_t>(largest);
}
