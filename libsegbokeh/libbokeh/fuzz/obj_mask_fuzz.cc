// The depth analysis on outside raw depth: the object mask (with the scene
// classification behind it) and the processed depth. The first byte picks the
// width (4 to 48) and whether a faces record is given; the rest are samples,
// at most 48 rows of them, so each case stays fast.
#include <zellog/zellog.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "libbokeh/CObjectBokeh.h"

namespace {

constexpr int kMinWidth = 4;
constexpr int kWidths = 45;
constexpr int kMaxRows = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zellog_set_mask("", 0), true);
  (void)silenced;
  if (size < 3) return 0;
  const int width = kMinWidth + data[0] % kWidths;
  const int rows = static_cast<int>(((size - 1) / 2) / width);
  if (rows < 1) return 0;
  const int height = rows < kMaxRows ? rows : kMaxRows;
  std::vector<uint8_t> depth(data + 1, data + 1 + 2 * static_cast<size_t>(width) * height);

  face_rect_t face{1, 1, 2, 2, data[0] * 4};
  face_rect_data_t faces{(data[0] >> 7) & 1, &face};
  CObjectBokeh engine;
  engine.mLandscape = (data[0] & 0x40) != 0;
  engine.CreateObjMaskByRawDepthHistogram(depth.data(), width, height, (data[0] & 0x20) ? nullptr : &faces, nullptr);
  IplImage* out = cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, 1);
  int longest = 0;
  int nearest = 0;
  engine.ProcessDepthMap(depth.data(), width, height, out, &longest, &nearest);
  cvReleaseImage(&out);
  return 0;
}
