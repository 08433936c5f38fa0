// Debug images of the still segmenter: written only when the debug property
// asks for them, into the configured preview folder, readable by the owner
// alone, under names built from characters that cannot leave the folder.
#include <cstdio>
#include <string>

#include <debugimage/debugimage.h>
#include <cvbridge/cvbridge.h>
#include <exportguard/export_guard.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "base/Properties.h"
#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

namespace {

// Writes a mask or an image to a numbered picture file, optionally mixed half and half with a
// background and captioned. The arguments and the debug switch are checked first, then the name is
// built, the picture composed in a local matrix and handed to the writer. Drawing is done on
// copies made by ToColour, so the caller's pixels stay unchanged. A drawing or writing failure is
// logged and goes no further.
constexpr const char* kDebugProperty = "persist.debug.camera.stillseg";
// Indexed by the ext argument, so the order must agree with the range check and the writer's
// format choice in DumpDebugInfo.
const char* const kExtensions[] = {"jpg", "bmp", "txt"};

bool DumpsWanted() { return base::DebugSwitchOn(kDebugProperty); }

cv::Mat ToColour(const cv::Mat& m) {
  cv::Mat out;
  if (m.channels() == 1) {
    cv::cvtColor(m, out, cv::COLOR_GRAY2BGR);
  } else {
    // A clone, because a plain assignment would share pixels and the caption would land in the
    // caller's image.
    out = m.clone();
  }
  return out;
}

// Needs a three-channel image for the text to be red. The baseline lies 100 rows above the lower
// edge, so on a lower picture the text falls outside or is cut.
void Caption(cv::Mat& image, const char* caption) {
  cv::putText(image, caption, cv::Point(50, image.rows - 100), cv::FONT_HERSHEY_DUPLEX, 1.0, cv::Scalar(0, 0, 255),
              2, cv::LINE_AA);
}

}  // namespace

void CStillHumanSegment::DumpDebugInfo(int kind, void* data, int width, int height, char* tag, bool blend,
                                       IplImage* background, int ext, char* caption, int, void*) try {
  // For kind 1 data is width x height mask bytes, for kind 3 an IplImage. The property is asked
  // last, only for a call that could produce a dump.
  if (!data || width <= 0 || height <= 0 || ext < 0 || ext > 2 || (kind != 1 && kind != 3) || !DumpsWanted()) {
    return;
  }
  // The index moves on with each name built, text dumps and failed writes included, so one object
  // does not repeat a number.
  std::string name = m_debugPath + debugimage::SafeNamePart(m_frontImageName) + "_" + debugimage::SafeNamePart(tag) + "_" +
                     std::to_string(m_dumpIndex++) + "." + kExtensions[ext];
  ZLOGI(stillseg::kHumanLog, "(vq) save mask = %s", name.c_str());
  // A text dump has no image writer.
  if (ext == 2) return;
  try {
    cv::Mat bg = background ? cv::cvarrToMat(background) : cv::Mat();
    // addWeighted needs equal sizes, so a background of another size is not mixed in.
    bool mix = blend && !bg.empty() && bg.cols == width && bg.rows == height;
    cv::Mat out;
    if (kind == 1) {
      cv::Mat mask(height, width, CV_8UC1, data);
      if (caption || mix) {
        out = ToColour(mask);
        // Half of each: a mask value of 255 over a background value of 55 gives 155.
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
    // The header only borrows the pixels of out, which must live until the write is done.
    IplImage header = cvIplImage(out);
    if (!debugimage::Write(name, &header, ext == 0 ? ".jpg" : ".bmp")) {
      ZLOGE(stillseg::kHumanLog, "DumpDebugInfo: cannot write %s", name.c_str());
    }
  } catch (const cv::Exception&) {
    ZLOGE(stillseg::kHumanLog, "DumpDebugInfo: cannot draw %s", name.c_str());
  }
} EXPORT_GUARD_VOID()
