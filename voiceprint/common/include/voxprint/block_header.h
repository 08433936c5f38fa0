// The 16-byte header in front of every heap block's payload.
#pragma once

#include <cstdint>

enum VxBlockKind : uint8_t {
  kVxBlockFree = 0,      // area lists only
  kVxBlockFirstArea = 1,
  kVxBlockHost = 2,
  kVxBlockSecondArea = 3,
  kVxBlockBorrowed = 4,  // never freed or resized
};

struct VxBlockHeader {
  uint8_t kind;
  uint8_t alignOffset;  // host blocks: distance from the host's block to this header
  uint16_t reserved;
  uint32_t size;        // payload bytes
  VxBlockHeader* next;  // area lists: address order; host list: a stack
};
static_assert(sizeof(VxBlockHeader) == 16, "block headers keep payloads 16-aligned");

constexpr uint32_t kVxBlockHeaderSize = sizeof(VxBlockHeader);

inline VxBlockHeader* vxHeaderOf(void* payload) {
  return reinterpret_cast<VxBlockHeader*>(static_cast<uint8_t*>(payload) - kVxBlockHeaderSize);
}
inline uint8_t* vxPayloadOf(VxBlockHeader* header) {
  return reinterpret_cast<uint8_t*>(header) + kVxBlockHeaderSize;
}
