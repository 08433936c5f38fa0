/*
 * Draws the debug pictures and hands them to debugimage::Write, which puts them on disk. Each
 * drawing function wraps the caller's pixels in OpenCV headers and turns an OpenCV exception into
 * a false return, so debugging cannot throw that error into the matting. Callers ask Enabled
 * first, since the drawing functions do not test the property themselves.
 */
#include "humanseg/boundary/DebugJpeg.h"

#include <debugimage/debugimage.h>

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

bool WriteGray(const std::string& systemPath, unsigned char* buffer, int width, int height) {
  try {
    // The matrix and the IplImage header only borrow buffer, so it must outlive the write.
    cv::Mat image(height, width, CV_8UC1, buffer);
    IplImage ipl = cvIplImage(image);
    debugimage::Write(systemPath, &ipl);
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
    // Sums saturate at 255; with both weights 0.5, a mask value of 255 over a colour value of 101
    // gives 178.
    cv::addWeighted(mask3, maskWeight, cv::cvarrToMat(colour), colourWeight, 0.0, blend);
    IplImage ipl = cvIplImage(blend);
    debugimage::Write(systemPath, &ipl);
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

}  // namespace humanseg_debug
