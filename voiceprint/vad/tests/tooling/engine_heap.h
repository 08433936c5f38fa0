// An engine heap served by the test host's counted blocks; the destructor
// checks that every block came back.
#pragma once

#include <gtest/gtest.h>

#include "test_host.h"
#include "voxprint/common.h"

namespace voxtest {

struct EngineHeap {
  TestHost host;
  VxCommonObject* object = nullptr;
  EngineHeap() {
    VxInitRecord r = host.Record();
    EXPECT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
  }
  ~EngineHeap() {
    vxDestroyCommon(object);
    EXPECT_EQ(host.live_host_blocks, 0);
  }
  EngineHeap(const EngineHeap&) = delete;
  EngineHeap& operator=(const EngineHeap&) = delete;
};

}  // namespace voxtest
