// Watershed marker repair and mask boundary marking at the working size.
#include <opencv2/core/core_c.h>
#include <zellog/zellog.h>

#include <algorithm>
#include <cstddef>

#include "humanseg/region/RegionToolkit.h"

namespace {

constexpr int kNeighbourDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kNeighbourDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// The label a boundary pixel takes: the first positive label among its eight
// neighbours (coordinates clamped into the image), else the south-east one.
int RepairedLabel(const int* markers, int step, int width, int height, int x, int y) {
  int v = markers[y * step + x];
  if (v != -1) return v;
  for (int k = 0; k < 8; ++k) {
    int nx = std::clamp(x + kNeighbourDx[k], 0, width - 1);
    int ny = std::clamp(y + kNeighbourDy[k], 0, height - 1);
    int label = markers[ny * step + nx];
    if (label > 0) return label;
  }
  return markers[std::min(y + 1, height - 1) * step + std::min(x + 1, width - 1)];
}

bool IsImage(const IplImage* image, int depth, int channels) {
  return image && image->depth == depth && image->nChannels == channels && image->width > 0 && image->height > 0;
}

}  // namespace

void CRegionToolkit::UpdateWatershedMarkers(IplImage* markers, int n) {
  if (n <= 0 || !IsImage(markers, IPL_DEPTH_32S, 1) || !m_imgRegionIdx) return;
  int width = markers->width, height = markers->height;
  // The label image holds the working size; larger markers do not fit.
  if (static_cast<long>(width) * height > static_cast<long>(m_width) * m_height) {
    ZLOGE(m_log, "UpdateWatershedMarkers: %dx%d markers exceed the label image\n", width, height);
    return;
  }
  const int* data = reinterpret_cast<const int*>(markers->imageData);
  int step = markers->widthStep / static_cast<int>(sizeof(int));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      m_imgRegionIdx[y * width + x] = RepairedLabel(data, step, width, height, x, y);
    }
  }
}

int CRegionToolkit::FindValidWatershedIdx(IplImage* markers, int x, int y) {
  if (!IsImage(markers, IPL_DEPTH_32S, 1) || x < 0 || y < 0 || x >= markers->width || y >= markers->height) {
    return -1;
  }
  return RepairedLabel(reinterpret_cast<const int*>(markers->imageData),
                       markers->widthStep / static_cast<int>(sizeof(int)), markers->width, markers->height, x, y);
}

void CRegionToolkit::SetBoundaryPixels(unsigned char* mask, IplImage* out) {
  if (!mask || !out || !out->imageData || m_width < 3 || m_height < 3 ||
      out->imageSize < static_cast<long>(m_width) * m_height) {
    return;
  }
  auto* dst = reinterpret_cast<unsigned char*>(out->imageData);
  for (int y = 1; y < m_height - 1; ++y) {
    for (int x = 1; x < m_width - 1; ++x) {
      size_t i = static_cast<size_t>(y) * m_width + x;
      if (mask[i] != 255) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (mask[i + dy * m_width + dx] == 0) {
            edge = true;
            break;
          }
        }
      }
      if (edge) dst[i] = 255;
    }
  }
}
