// Debug drawing and the frame dump of the face detector.
#include <unistd.h>

#include <cstdio>
#include <string>

#include <debugfile/debugfile.h>

#include "face/detector/FaceDetector.h"

void FaceDetector::DrawRect(unsigned char* luma, int width, int height, int x, int y, int w, int h) {
  if (!luma || x <= 0 || y <= 0 || w <= 0 || h <= 0 || x + w >= width - 1 || y + h >= height - 1) {
    return;
  }
  auto put = [&](int col, int row) {
    if (row >= 1 && row <= height - 2 && col >= 1 && col <= width - 2) {
      luma[static_cast<size_t>(row) * width + col] = 255;
    }
  };
  for (int t = -1; t <= 1; ++t) {
    for (int col = x; col < x + w; ++col) {
      put(col, y + t);
      put(col, y + h + t);
    }
    for (int row = y; row < y + h; ++row) {
      put(x + t, row);
      put(x + w + t, row);
    }
  }
}

// Dumps only in the detector's debug mode, into the configured root, readable
// by the owner alone.
void FaceDetector::DumpImage(unsigned char* frame, int width, int height, int index) {
  if (!frame || index < 0 || width <= 0 || height <= 0 || !mDebugMode) return;
  printf("Dumping frame %d\n", index);
  const int fd = debugfile::OpenForWrite("/data/preview/" + std::to_string(index) + "_buffer.yuv");
  if (fd < 0) {
    printf("Cannot open file\n");
    return;
  }
  const size_t size = static_cast<size_t>(width) * height * 3 / 2;
  if (!debugfile::WriteAll(fd, frame, size)) printf("Error in data write\n");
  close(fd);
}
