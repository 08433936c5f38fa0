// Debug images of the still segmenter: written only when the debug property
// asks for them, into the configured preview folder, readable by the owner
// alone, under names built from characters that cannot leave the folder.
#include <cstdio>
#include <string>

#include <debugfile/debugfile.h>
#include <cvbridge/cvbridge.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "base/Properties.h"
#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

namespace {

constexpr const char* kDebugProperty = "persist.debug.camera.stillseg";
const char* const kExtensions[] = {"jpg", "bmp", "txt"};

bool DumpsWanted() { return base::DebugSwitchOn(kDebugProperty); }

std::string SafePart(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) c = '_';
  }
  return out;
}

bool WriteEncoded(const std::string& path, const char* ext, const cv::Mat& image) {
  IplImage header = cvIplImage(image);
  CvMat* encoded = cvEncodeImage((std::string(".") + ext).c_str(), &header, nullptr);
  if (!encoded) return false;
  const bool ok = debugfile::Write(path, encoded->data.ptr, static_cast<size_t>(encoded->rows) * encoded->cols);
  cvReleaseMat(&encoded);
  return ok;
}

cv::Mat ToColour(const cv::Mat& m) {
  cv::Mat out;
  if (m.channels() == 1) {
    cv::cvtColor(m, out, cv::COLOR_GRAY2BGR);
  } else {
    out = m.clone();
  }
  return out;
}

void Caption(cv::Mat& image, const char* caption) {
  cv::putText(image, caption, cv::Point(50, image.rows - 100), cv::FONT_HERSHEY_DUPLEX, 1.0, cv::Scalar(0, 0, 255),
              2, cv::LINE_AA);
}

}  // namespace

void CStillHumanSegment::DumpDebugInfo(int kind, void* data, int width, int height, char* tag, bool blend,
                                       IplImage* background, int ext, char* caption, int, void*) {
  if (!data || width <= 0 || height <= 0 || ext < 0 || ext > 2 || (kind != 1 && kind != 3) || !DumpsWanted()) {
    return;
  }
  std::string name = m_debugPath + SafePart(m_frontImageName) + "_" + SafePart(tag) + "_" +
                     std::to_string(m_dumpIndex++) + "." + kExtensions[ext];
  ZLOGI(stillseg::kHumanLog, "(vq) save mask = %s", name.c_str());
  // A text dump has no image writer.
  if (ext == 2) return;
  try {
    cv::Mat bg = background ? cv::cvarrToMat(background) : cv::Mat();
    bool mix = blend && !bg.empty() && bg.cols == width && bg.rows == height;
    cv::Mat out;
    if (kind == 1) {
      cv::Mat mask(height, width, CV_8UC1, data);
      if (caption || mix) {
        out = ToColour(mask);
        if (mix) cv::addWeighted(out, 0.5, ToColour(bg), 0.5, 0, out);
        if (caption) Caption(out, caption);
      } else {
        out = mask;
      }
    } else {
      cv::Mat image;
      cv::resize(ToColour(cv::cvarrToMat(static_cast<IplImage*>(data))), image, cv::Size(width, height));
      if ((caption && !bg.empty()) || mix) {
        out = ToColour(bg);
        if (mix) cv::addWeighted(out, 0.5, image, 0.5, 0, out);
        if (caption) Caption(out, caption);
      } else {
        out = image;
      }
    }
    if (!WriteEncoded(name, kExtensions[ext], out)) {
      ZLOGE(stillseg::kHumanLog, "DumpDebugInfo: cannot write %s", name.c_str());
    }
  } catch (const cv::Exception&) {
    ZLOGE(stillseg::kHumanLog, "DumpDebugInfo: cannot draw %s", name.c_str());
  }
}
