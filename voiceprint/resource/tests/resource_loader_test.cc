/*
 * Saves a payload through the resource writer, loads it back and compares the bytes, then covers a
 * host that cannot write and a heap too small for the payload. TestHost stands in for the file
 * system and records the messages that show the locking.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "resource_files.h"
#include "test_host.h"

namespace voxtest {
namespace {

TEST(ResourceLoader, SaveThenLoadRoundTripsUnderTheHostLock) {
  TestHost host;
  VxInitRecord r = host.Record();
  VxCommonObject* object = nullptr;
  ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
  const std::vector<uint8_t> payload = Payload(10000, 3);
  const uint16_t wideName[] = {'s', 'p', 'k', '1', '.', 'm', 'd', 'l', 0};
  // A successful save answers -1 and a failed one 0, unlike the kVx codes of the load.
  EXPECT_EQ(vxSaveResourceW(object, wideName, 0, payload.data(), static_cast<int32_t>(payload.size())), -1);
  ASSERT_EQ(host.files.count("spk1.mdl"), 1u);
  // Whole-file equality covers the header and its checksum as well as the payload.
  EXPECT_EQ(host.files["spk1.mdl"], ResourceFile(payload));

  host.messages.clear();
  void* data = nullptr;
  int32_t size = 0;
  ASSERT_EQ(vxLoadResourceW(object, wideName, 1, &size, &data), kVxOk);
  ASSERT_EQ(size, 10000);
  EXPECT_EQ(0, std::memcmp(data, payload.data(), payload.size()));
  // Since the messages were cleared after the save, first and last bracket the load alone.
  EXPECT_EQ(host.messages.front().id, kVxMsgLockEnter);
  EXPECT_EQ(host.messages.back().id, kVxMsgLockLeave);
  vxFree(object, data);

  // Without a write callback, both saving and opening a write stream must fail.
  r.write = nullptr;
  VxCommonObject* readOnly = nullptr;
  ASSERT_EQ(vxCreateCommon(&readOnly, &r, 0, 0, 0), kVxOk);
  EXPECT_EQ(vxSaveResource(readOnly, "x", 0, payload.data(), 10), 0);
  VxResourceStream* s = nullptr;
  EXPECT_EQ(vxStreamOpen(readOnly, "x", kVxStreamWrite, 0, 0, &s), kVxCannotOpen);
  vxDestroyCommon(readOnly);
  vxDestroyCommon(object);
  EXPECT_EQ(host.live_host_blocks, 0);
}

TEST(ResourceLoader, PayloadLargerThanTheHeapAnswersOutOfMemory) {
  TestHost host;
  VxInitRecord r = host.Record();
  host.AddAreas(&r, 64 * 1024);
  // With no host allocator only the 65536-byte areas remain, too small for 100000 bytes.
  r.alloc = nullptr;
  r.free = nullptr;
  VxCommonObject* object = nullptr;
  ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
  host.files["big"] = ResourceFile(Payload(100000));
  void* data = nullptr;
  EXPECT_EQ(vxLoadResource(object, "big", 1, nullptr, &data), kVxNoMemory);
  EXPECT_EQ(host.LogLines(), std::vector<std::string>{"Error: Load data is out of memory\n"});
  EXPECT_EQ(host.open_handles, 0);
  vxDestroyCommon(object);
}

}  // namespace
}  // namespace voxtest
