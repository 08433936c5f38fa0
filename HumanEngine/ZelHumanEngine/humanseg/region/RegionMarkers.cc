// Watershed marker repair and mask boundary marking at the working size.
#include <opencv2/core/core_c.h>
#include <zellog/zellog.h>

#include <algorithm>
#include <cstddef>

#include "humanseg/region/RegionToolkit.h"

namespace {

constexpr int kNeighbourDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kNeighbourDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// The first positive label among the eight neighbours of (x, y), each
// neighbour's coordinates clamped into the image (a pixel outside it too;
// its sums are taken in long so that no coordinate overflows), else the
// south-east neighbour's label as it is.
int NeighbourLabel(const int* markers, int step, int width, int height, int x, int y) {
  int label = 0;
  for (int k = 0; k < 8; ++k) {
    const long nx = std::clamp(static_cast<long>(x) + kNeighbourDx[k], 0L, static_cast<long>(width) - 1);
    const long ny = std::clamp(static_cast<long>(y) + kNeighbourDy[k], 0L, static_cast<long>(height) - 1);
    label = markers[ny * step + nx];
    if (label > 0) return label;
  }
  return label;  // the south-east neighbour, last in the order
}

// The label the boundary repair gives a pixel: a boundary pixel (-1) takes
// its neighbours' label, any other keeps its own.
int RepairedLabel(const int* markers, int step, int width, int height, int x, int y) {
  const int v = markers[y * step + x];
  return v != -1 ? v : NeighbourLabel(markers, step, width, height, x, y);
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

// The neighbour search of the repair for any pixel, its own label not read
// and coordinates outside the image clamped into it: the neighbour toolkit's
// contract, which for a boundary pixel is the label the repair gives it.
int CRegionToolkit::FindValidWatershedIdx(IplImage* markers, int x, int y) {
  if (!IsImage(markers, IPL_DEPTH_32S, 1)) return -1;
  return NeighbourLabel(reinterpret_cast<const int*>(markers->imageData),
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
