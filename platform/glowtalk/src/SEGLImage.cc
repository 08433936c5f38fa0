/*
 * Owns the zero-filled memory of an image with four bytes per pixel and a stride counted in
 * pixels; a failed Create leaves it empty, and GetData then returns null.
 */
#include "glowtalk/SEGLImage.h"

#include <new>

namespace android {

int SEGLImage::Create(int width, int height, int stride) {
  Destroy();
  if (width <= 0 || height <= 0 || stride < width) return -1;
  try {
    m_data.assign(static_cast<size_t>(stride) * height * 4, 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  m_nWidth = width;
  m_nHeight = height;
  m_nStride = stride;
  return 0;
}

void SEGLImage::Destroy() {
  std::vector<unsigned char>().swap(m_data);
  m_nWidth = m_nHeight = m_nStride = 0;
}

unsigned char* SEGLImage::GetData() { return m_data.empty() ? nullptr : m_data.data(); }

}  // namespace android
