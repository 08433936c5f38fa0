// An image of the GPU beautification library: 4 bytes a pixel, rows `stride`
// pixels apart. The library keeps two: the RGB image (red, green, blue, a
// fourth byte nobody reads) and the HSI image (hue 0-255 for 0-360 degrees,
// saturation 0-255, intensity 0-255, region label).
#pragma once

#include <cstddef>
#include <vector>

namespace android {

class SEGLImage {
 public:
  SEGLImage() = default;
  SEGLImage(const SEGLImage&) = delete;
  SEGLImage& operator=(const SEGLImage&) = delete;

  // Makes a zeroed image; 0, or -1 for a bad size or when memory is short.
  int Create(int width, int height, int stride);
  void Destroy();

  // The first byte of the first pixel; null before Create.
  unsigned char* GetData();
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetStride() const { return m_nStride; }  // pixels
  size_t GetSize() const { return m_data.size(); }

 private:
  std::vector<unsigned char> m_data;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nStride = 0;
};

}  // namespace android
