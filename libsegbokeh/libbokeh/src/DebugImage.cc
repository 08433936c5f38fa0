#include <cstring>
#include <string>

#include "BokehCommon.h"
#include "ImageUtil.h"
#include "cvbridge/cvbridge.h"
#include "debugfile/debugfile.h"

namespace bokeh {

void SaveDebugImage(const char* path, IplImage* image) {
  if (!path || !image) return;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return;
  CvMat* encoded = cvEncodeImage(dot, image, nullptr);
  if (!encoded) {
    ZLOGE(Log(), "[Dual][Bokeh] cannot encode debug image %s\n", path);
    return;
  }
  if (!debugfile::Write(path, encoded->data.ptr, static_cast<size_t>(encoded->cols) * encoded->rows)) {
    ZLOGE(Log(), "[Dual][Bokeh] cannot write debug image %s\n", path);
  }
  cvReleaseMat(&encoded);
}

}  // namespace bokeh
