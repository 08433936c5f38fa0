/*
 * Checks the byte ring on a buffer of only 10 bytes, small enough to follow each wrap by hand.
 * Letters and digits serve as data, so the expected strings show both order and loss. The tests
 * also look at count and free directly, since those decide what is accepted.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "test_host.h"
#include "voxprint/data_ring.h"

namespace voxtest {
namespace {

class DataRing : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host_.Record();
    ASSERT_EQ(vxCreateCommon(&object_, &r, 0, 0, 0), kVxOk);
    // scDRInit refuses a ring without a heap, so this has to come first.
    ring_.heap = object_;
    ASSERT_EQ(scDRInit(&ring_, 10), kVxOk);
  }
  void TearDown() override {
    EXPECT_EQ(scDRFini(&ring_), kVxOk);
    vxDestroyCommon(object_);
    EXPECT_EQ(host_.live_host_blocks, 0);
  }
  std::string Get(int32_t n) {
    // Sixteen bytes hold even a full ring, so kScDRAll cannot overrun the buffer; n comes back as
    // the number really read.
    std::string out(16, '\0');
    EXPECT_EQ(scDRGetData(&ring_, &n, out.data()), kVxOk);
    return out.substr(0, static_cast<size_t>(n));
  }
  TestHost host_;
  VxCommonObject* object_ = nullptr;
  scDR ring_{};
};

TEST_F(DataRing, CheckedInputWrapsAndRefusesWhatDoesNotFit) {
  ASSERT_EQ(scDRInputData(&ring_, "abcdefg", 7, kScDRChecked), kVxOk);
  EXPECT_EQ(Get(5), "abcde");
  // The write offset is 7, so "hij" fills offsets 7 to 9 and "klm" goes to 0 to 2.
  ASSERT_EQ(scDRInputData(&ring_, "hijklm", 6, kScDRChecked), kVxOk);  // wraps past the end
  EXPECT_EQ(ring_.count, 8);
  EXPECT_EQ(ring_.free, 2);
  EXPECT_EQ(scDRInputData(&ring_, "nop", 3, kScDRChecked), kVxFull);
  EXPECT_EQ(ring_.count, 8);
  EXPECT_EQ(Get(kScDRAll), "fghijklm");
  EXPECT_EQ(Get(4), "");
}

TEST_F(DataRing, ShiftReadsGiveOverlappingFrames) {
  ASSERT_EQ(scDRInputData(&ring_, "0123456789", 10, kScDRChecked), kVxOk);
  std::string frame(4, '\0');
  std::string frames;
  // The short read ends the loop. Each call releases 2 bytes, so the fifth finds just "89" and
  // sets n to 2.
  for (int32_t n = 4; n == 4;) {
    ASSERT_EQ(scDRGetShiftData(&ring_, &n, 2, frame.data()), kVxOk);
    frames += frame.substr(0, static_cast<size_t>(n)) + "|";
  }
  EXPECT_EQ(frames, "0123|2345|4567|6789|89|");
}

TEST_F(DataRing, UncheckedInputOverwritesAndClamps) {
  ASSERT_EQ(scDRInputData(&ring_, "abcdefgh", 8, kScDRChecked), kVxOk);
  // Twelve bytes in a ring of 10: "ZW" lands on "ab", and the count is cut to 10.
  ASSERT_EQ(scDRInputData(&ring_, "XYZW", 4, kScDRClamped), kVxOk);
  EXPECT_EQ(ring_.count, 10);
  EXPECT_EQ(ring_.free, 0);
  const std::string longer = "0123456789ABCDEFGHIJ";
  // The mode 5 stands for any value other than kScDRChecked; all of them overwrite.
  ASSERT_EQ(scDRInputData(&ring_, longer.data(), 20, 5), kVxOk);  // only the last 10 bytes survive
  EXPECT_EQ(ring_.count, 10);
  std::string all(10, '\0');
  // In a full ring the write pointer marks the oldest byte, so copying from there gives the data
  // in order.
  ASSERT_EQ(scDRCopyData(&ring_, ring_.write, 10, all.data()), kVxOk);
  EXPECT_EQ(all, "ABCDEFGHIJ");
}

TEST_F(DataRing, PositionsCopiesAndReleases) {
  ASSERT_EQ(scDRInputData(&ring_, "abcdefgh", 8, kScDRChecked), kVxOk);
  ASSERT_EQ(scDRReleaseDataBySize(&ring_, 6), kVxOk);
  ASSERT_EQ(scDRInputData(&ring_, "ijkl", 4, kScDRChecked), kVxOk);  // "ghijkl", wrapped
  // Reading starts at offset 6, so this is offset 8, and the four bytes from it cross the end.
  uint8_t* third = scDRMoveData(&ring_, ring_.read, 2);
  EXPECT_EQ(scDRGetBufferSize(&ring_, third), 2);
  EXPECT_EQ(scDRGetLeftSize(&ring_, third), 4);
  std::string copy(4, '\0');
  ASSERT_EQ(scDRCopyData(&ring_, third, 4, copy.data()), kVxOk);
  EXPECT_EQ(copy, "ijkl");
  EXPECT_EQ(ring_.count, 6);  // copying consumes nothing
  ASSERT_EQ(scDRReleaseDataByPtr(&ring_, third), kVxOk);
  EXPECT_EQ(Get(kScDRAll), "ijkl");
  // One past the last byte is already outside the ring.
  EXPECT_EQ(scDRCopyData(&ring_, ring_.base + 10, 1, copy.data()), kVxBadArgument);
  EXPECT_EQ(scDRMoveData(&ring_, ring_.base + 9, 3), ring_.base + 2);
  EXPECT_EQ(scDRMoveData(&ring_, ring_.base + 1, -3), ring_.base + 8);
}

TEST_F(DataRing, CopyBetweenRingsIsChecked) {
  scDR other{};
  other.heap = object_;
  ASSERT_EQ(scDRInit(&other, 4), kVxOk);
  ASSERT_EQ(scDRInputData(&ring_, "abcdef", 6, kScDRChecked), kVxOk);
  // Neither refusal touches the source, so the copy of 3 below still starts at "a".
  EXPECT_EQ(scDRCopyDRData(&other, &ring_, 5), kVxFull);
  EXPECT_EQ(scDRCopyDRData(&other, &ring_, 7), kVxBadArgument);
  ASSERT_EQ(scDRCopyDRData(&other, &ring_, 3), kVxOk);
  EXPECT_EQ(Get(kScDRAll), "def");
  std::string moved(3, '\0');
  int32_t n = 3;
  ASSERT_EQ(scDRGetData(&other, &n, moved.data()), kVxOk);
  EXPECT_EQ(moved, "abc");
  EXPECT_EQ(scDRFini(&other), kVxOk);
  // scDRFini clears the ring, so later calls find no buffer and refuse.
  int32_t none = 1;
  EXPECT_EQ(scDRGetData(&other, &none, moved.data()), kVxWrongState);
}

}  // namespace
}  // namespace voxtest
