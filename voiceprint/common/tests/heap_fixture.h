// A CommonObject over a test host, with the object itself in a second area so
// the first area starts as one free block of a chosen payload size.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "test_host.h"
#include "voxprint/block_header.h"
#include "voxprint/common.h"

namespace voxtest {

constexpr int32_t kObjectArea = 1024;

struct Heap {
  TestHost host;
  VxCommonObject* object = nullptr;

  // firstPayload: payload of the first area's single free block (0: no area).
  explicit Heap(int32_t firstPayload, bool hostBlocks = true) {
    VxInitRecord r = host.Record();
    host.AddAreas(&r, firstPayload ? firstPayload + 16 : 0, kObjectArea);
    if (!firstPayload) r.firstArea = nullptr;
    if (!hostBlocks) r.alloc = nullptr, r.free = nullptr;
    EXPECT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
  }
  ~Heap() { vxDestroyCommon(object); }

  // (kind, payload size) of every first-area block in address order.
  std::vector<std::pair<int, uint32_t>> Layout() const {
    std::vector<std::pair<int, uint32_t>> out;
    for (const VxBlockHeader* b = object->firstAreaBlocks; b; b = b->next) out.emplace_back(b->kind, b->size);
    return out;
  }
  int FreeBlocks() const {
    int n = 0;
    for (const VxBlockHeader* b = object->firstAreaBlocks; b; b = b->next) n += b->kind == kVxBlockFree;
    return n;
  }
  static uint32_t PayloadSize(void* p) { return vxHeaderOf(p)->size; }
  static int Kind(void* p) { return vxHeaderOf(p)->kind; }
};

using Layout = std::vector<std::pair<int, uint32_t>>;

}  // namespace voxtest
