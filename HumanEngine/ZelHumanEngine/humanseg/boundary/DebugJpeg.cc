#include "humanseg/boundary/DebugJpeg.h"

#include <debugfile/debugfile.h>

#include <cctype>
#include <cstdlib>
#include <new>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include "base/Properties.h"
#include "cvbridge/cvbridge.h"

namespace humanseg_debug {

bool Enabled() {
  return base::DebugSwitchOn("persist.debug.camera.humanseg");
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

bool WriteGray(const std::string& systemPath, unsigned char* buffer, int width, int height) {
  try {
    cv::Mat image(height, width, CV_8UC1, buffer);
    IplImage ipl = cvIplImage(image);
    WriteJpeg(systemPath, &ipl);
    return true;
  } catch (const cv::Exception&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool WriteMaskOverColour(const std::string& systemPath, const IplImage* colour, unsigned char* mask, int width,
                         int height, float colourWeight, float maskWeight) {
  try {
    cv::Mat gray(height, width, CV_8UC1, mask), mask3, blend;
    cv::cvtColor(gray, mask3, cv::COLOR_GRAY2BGR);
    cv::addWeighted(mask3, maskWeight, cv::cvarrToMat(colour), colourWeight, 0.0, blend);
    IplImage ipl = cvIplImage(blend);
    WriteJpeg(systemPath, &ipl);
    return true;
  } catch (const cv::Exception&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool PutText(IplImage* image, const char* text, CvScalar colour) {
  try {
    CvFont font;
    cvInitFont(&font, CV_FONT_HERSHEY_PLAIN, 2.0, 2.0, 0, 2, CV_AA);
    cvPutText(image, text ? text : "", cvPoint(10, 50), &font, colour);
    return true;
  } catch (const cv::Exception&) {
    return false;
  }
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
