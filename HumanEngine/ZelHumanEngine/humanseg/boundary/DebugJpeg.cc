#include "humanseg/boundary/DebugJpeg.h"

#include <cutils/properties.h>
#include <debugfile/debugfile.h>

#include <cctype>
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
  const bool ok = debugfile::Write(systemPath, encoded->data.ptr, static_cast<size_t>(encoded->cols) * encoded->rows);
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
