#include "humanseg/boundary/DebugJpeg.h"

#include <cutils/properties.h>
#include <fcntl.h>
#include <platform/root_path.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <opencv2/core.hpp>

#include "cvbridge/cvbridge.h"

namespace humanseg_debug {

bool Enabled() {
  char value[PROPERTY_VALUE_MAX] = {};
  return property_get("persist.debug.camera.humanseg", value, "0") > 0 && std::atoi(value) == 1;
}

bool WriteJpeg(const std::string& systemPath, const CvArr* image) {
  CvMat* encoded = nullptr;
  try {
    encoded = cvEncodeImage(".jpg", image, nullptr);
  } catch (const cv::Exception&) {
    encoded = nullptr;
  } catch (const std::bad_alloc&) {
    encoded = nullptr;
  }
  if (!encoded) return false;
  const std::string path = platform::RootPath(systemPath);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (ok) {
    const unsigned char* data = encoded->data.ptr;
    size_t left = static_cast<size_t>(encoded->cols) * encoded->rows;
    while (left > 0) {
      const ssize_t n = write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      data += n;
      left -= static_cast<size_t>(n);
    }
    close(fd);
  }
  cvReleaseMat(&encoded);
  return ok;
}

std::string SafeNamePart(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '.' && c != '-' && c != '_') c = '_';
  }
  return out;
}

}  // namespace humanseg_debug
