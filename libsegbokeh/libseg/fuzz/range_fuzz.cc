// The segmentation engine's object mask, object range and refined point on
// outside raw depth read as whole 16-bit words (a word above 1023 is invalid
// input here), on the same small maps as the bokeh engine's object mask.
#include <zellog/zellog.h>

#include <cstddef>
#include <cstdint>

#include "libseg/CObjectSegment.h"
#include "raw_depth_case.h"

namespace {

constexpr int kHole = 1023;
constexpr int kDepthBits = 0x3FF;
constexpr int kHoleFrom = 1003;
constexpr int kBandBase = 300;
constexpr int kBandWidth = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zellog_set_mask("", 0), true);
  (void)silenced;
  bokeh_fuzz::RawDepthCase input;
  if (!bokeh_fuzz::DecodeRawDepthCase(data, size, &input)) return 0;

  // Each word becomes one of 12 depths, a hole (about 2 % of words) or, when
  // its high byte is 0xFF, an invalid word above 1023 as it came: the Otsu
  // search is quadratic in its window, and a case must stay fast.
  for (size_t i = 0; i + 1 < input.depth.size(); i += 2) {
    const int word = input.depth[i] | input.depth[i + 1] << 8;
    if (input.depth[i + 1] == 0xFF) continue;
    const int low = word & kDepthBits;
    const int folded = low >= kHoleFrom ? kHole : kBandBase + low % kBandWidth;
    input.depth[i] = static_cast<uint8_t>(folded & 0xFF);
    input.depth[i + 1] = static_cast<uint8_t>(folded >> 8);
  }
  CObjectSegment engine(input.width, input.height, DM_MODE_640X360, SEG_MODE_856X480, 0);
  uint8_t* raw = input.depth.data();
  engine.CreateObjMaskByRawDepthHistogram(raw, input.width, input.height, nullptr);
  const int x = input.switches % input.width;
  const int y = (input.switches >> 3) % input.height;
  int avg = 0, max = 0, min = 0, var = 0, mask = 0;
  engine.GetObjectRangeByRawDepthMap(raw, x, y, input.width, input.height, &avg, &max, &min, &var, &mask);
  int px = -1, py = -1;
  engine.RefineROIbyNoRefocus(raw, input.width, input.height, px, py, input.switches & 1);
  return 0;
}
