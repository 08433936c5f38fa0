/*
 * Checks the byte size and status computed for each format, then the lock protocol: one holder at
 * a time, the same address each time, and no lock on a buffer that failed to initialise.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ui/GraphicBuffer.h"

namespace {

using android::GraphicBuffer;
using android::sp;

TEST(GraphicBufferTest, SizesFollowTheFormat) {
  // The 1920x1088 NV21 row is 2088960 pixels * 3 / 2 = 3133440 bytes.
  struct Case {
    uint32_t w, h;
    int format;
    android::status_t status;
    size_t size;
  } cases[] = {
      {4, 2, HAL_PIXEL_FORMAT_RGBA_8888, android::OK, 32},
      {4, 2, HAL_PIXEL_FORMAT_YCrCb_420_SP, android::OK, 12},
      {1920, 1088, HAL_PIXEL_FORMAT_YCrCb_420_SP, android::OK, 3133440},
      {5, 2, HAL_PIXEL_FORMAT_YCrCb_420_SP, android::BAD_VALUE, 0},
      {0, 2, HAL_PIXEL_FORMAT_RGBA_8888, android::BAD_VALUE, 0},
      {4, 2, 99, android::BAD_VALUE, 0},
  };
  for (const auto& c : cases) {
    // 0x130 is SW_WRITE_OFTEN | HW_TEXTURE.
    sp<GraphicBuffer> b = new GraphicBuffer(c.w, c.h, c.format, 0x130);
    EXPECT_EQ(b->initCheck(), c.status) << c.w << "x" << c.h << " format " << c.format;
    EXPECT_EQ(b->getSize(), c.size);
  }
}

TEST(GraphicBufferTest, LockGivesTheSameMemoryOnceAtATime) {
  sp<GraphicBuffer> b = new GraphicBuffer(2, 2, HAL_PIXEL_FORMAT_RGBA_8888, 0x130);
  void* p = nullptr;
  ASSERT_EQ(b->lock(0x30, &p), android::OK);
  // 2 * 2 * 4 = 16 bytes fill the whole buffer, so index 15 below is its last byte.
  std::memset(p, 7, 16);
  void* q = nullptr;
  EXPECT_EQ(b->lock(0x3, &q), android::INVALID_OPERATION);
  EXPECT_EQ(b->unlock(), android::OK);
  EXPECT_EQ(b->unlock(), android::INVALID_OPERATION);
  ASSERT_EQ(b->lock(0x3, &q), android::OK);
  EXPECT_EQ(q, p);
  EXPECT_EQ(static_cast<unsigned char*>(q)[15], 7);
  b->unlock();

  sp<GraphicBuffer> bad = new GraphicBuffer(3, 3, HAL_PIXEL_FORMAT_YCrCb_420_SP, 0x130);
  // The odd size left BAD_VALUE in initCheck(), but lock() reports it as INVALID_OPERATION.
  EXPECT_EQ(bad->lock(0x30, &q), android::INVALID_OPERATION);
}

}  // namespace
