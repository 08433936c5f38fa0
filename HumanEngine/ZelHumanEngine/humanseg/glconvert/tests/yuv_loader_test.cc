/*
 * Checks the loader and the plane copies on 4 x 2 frames of 12 bytes, where each byte's value
 * reveals the offset it came from.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "humanseg/glconvert/YUV2RGB.h"

namespace {

TEST(YUVLoaderTest, PlanesAreCopiedFromTheirOffsets) {
  unsigned char frame[12];
  for (int i = 0; i < 12; ++i) frame[i] = static_cast<unsigned char>(i);
  std::unique_ptr<unsigned char[]> y(YUVLoader::getYBuffer(frame, 4, 2));
  std::unique_ptr<unsigned char[]> uv(YUVLoader::getUVBuffer(frame, 4, 2));
  ASSERT_TRUE(y && uv);
  // Luma fills bytes 0..7 and chroma 8..11, so these checks hit the last luma byte and both ends
  // of the chroma.
  EXPECT_EQ(y[7], 7);
  EXPECT_EQ(uv[0], 8);
  EXPECT_EQ(uv[3], 11);
  EXPECT_EQ(YUVLoader::getYBuffer(nullptr, 4, 2), nullptr);
  EXPECT_EQ(YUVLoader::getUVBuffer(frame, 0, 2), nullptr);
  EXPECT_EQ(YUVLoader::getUVBuffer(frame, 4, -2), nullptr);
}

TEST(YUVLoaderTest, LoadsWholeFramesAndRefusesShortFiles) {
  // The process id keeps test runs in parallel processes from writing to the same file.
  const std::string path = testing::TempDir() + "yuv_loader_frame_" + std::to_string(getpid()) + ".yuv";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 12; ++i) std::fputc(100 + i, f);
  std::fclose(f);

  std::unique_ptr<unsigned char[]> frame(YUVLoader::LoadYUV(path.c_str(), 4, 2));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame[0], 100);
  EXPECT_EQ(frame[11], 111);
  EXPECT_EQ(YUVLoader::LoadYUV(path.c_str(), 4, 4), nullptr);  // 24 bytes wanted
  EXPECT_EQ(YUVLoader::LoadYUV((path + ".missing").c_str(), 4, 2), nullptr);
  std::remove(path.c_str());
}

}  // namespace
