/*
 * Encodes an image in memory and hands the bytes to debugfile::Write, so a picture that cannot be
 * encoded leaves an existing file as it was.
 */
#include "debugimage/debugimage.h"

#include <cvbridge/cvbridge.h>
#include <debugfile/debugfile.h>

#include <cctype>
#include <new>

#include <opencv2/core.hpp>

namespace debugimage {

bool Write(const std::string& systemPath, const CvArr* image, const char* ext) {
  if (!image || !ext) return false;
  CvMat* encoded = nullptr;
  try {
    encoded = cvEncodeImage(ext, image, nullptr);
  } catch (const cv::Exception&) {
    encoded = nullptr;
  } catch (const std::bad_alloc&) {
    encoded = nullptr;
  }
  if (!encoded) return false;
  const bool ok =
      debugfile::Write(systemPath, encoded->data.ptr, static_cast<size_t>(encoded->cols) * encoded->rows);
  cvReleaseMat(&encoded);
  return ok;
}

std::string SafeNamePart(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127.
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '_') c = '_';
  }
  return out;
}

}  // namespace debugimage
