// Debug drawing and the frame dump of the face detector.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <platform/root_path.h>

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
  std::string dir = platform::RootPath("/data/preview");
  mkdir(dir.c_str(), 0755);
  printf("Dumping frame %d\n", index);
  std::string path = dir + "/" + std::to_string(index) + "_buffer.yuv";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    printf("Cannot open file\n");
    return;
  }
  size_t size = static_cast<size_t>(width) * height * 3 / 2;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, frame + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      printf("Error in data write\n");
      break;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
}
