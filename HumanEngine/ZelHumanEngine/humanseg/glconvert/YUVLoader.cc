/*
 * Reads a raw 4:2:0 frame, width * height * 3 / 2 bytes, from disk and splits such a frame into
 * its luma plane and the chroma behind it. Each result is a new[] array that the caller must free
 * with delete[].
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "humanseg/glconvert/YUV2RGB.h"

unsigned char* YUVLoader::LoadYUV(const char* path, int width, int height) {
  if (!path || width <= 0 || height <= 0) return nullptr;
  const auto size = static_cast<unsigned>(width * height * 1.5);
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  std::unique_ptr<unsigned char[]> frame(new unsigned char[size]);
  const size_t got = std::fread(frame.get(), 1, size, f);
  std::fclose(f);
  // A short read returns null and unique_ptr frees the array; a longer file passes with its tail
  // unread.
  return got == size ? frame.release() : nullptr;
}

unsigned char* YUVLoader::getYBuffer(unsigned char* frame, int width, int height) {
  if (!frame || width <= 0 || height <= 0) return nullptr;
  const size_t size = size_t(width) * height;
  auto* out = new unsigned char[size];
  std::memcpy(out, frame, size);
  return out;
}

unsigned char* YUVLoader::getUVBuffer(unsigned char* frame, int width, int height) {
  if (!frame || width <= 0 || height <= 0) return nullptr;
  const size_t luma = size_t(width) * height;
  // Chroma takes half the luma size: a 4 x 2 frame has 8 luma bytes, then 4 chroma bytes from
  // offset 8.
  auto* out = new unsigned char[luma / 2];
  std::memcpy(out, frame + luma, luma / 2);
  return out;
}
